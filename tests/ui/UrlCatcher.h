// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace mervosk::testsupport {

/// Stands in for the desktop's browser and file opener while it lives: every address handed to
/// QDesktopServices is recorded instead of opened.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    UrlCatcher();
    ~UrlCatcher() override;

    QStringList opened;
    /// The same addresses as the bytes a browser is given.
    QList<QByteArray> encoded;

public slots:
    void open(const QUrl& url);
};

}  // namespace mervosk::testsupport
