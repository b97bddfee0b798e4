// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QApplication>

namespace mervosk::app {

/// The application object: an error that escapes any event handler is shown in the standard error box,
/// and the program goes on.
class MervoskApplication : public QApplication {
public:
    MervoskApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace mervosk::app
