// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QWidget>

namespace mervosk::update {

/// The installer download window: created hidden at start-up, shown only when an update is handed to it.
class TFrm_download : public QWidget {
    Q_OBJECT

public:
    explicit TFrm_download(QWidget* parent = nullptr);
};

}  // namespace mervosk::update

/// The one download window, created by the program's start-up.
extern mervosk::update::TFrm_download* Frm_download;
