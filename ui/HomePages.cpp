// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/HomePages.h"

#include <QDesktopServices>
#include <QUrl>

#include "submission/BrowserAddress.h"

namespace mervosk::ui {

bool openInBrowser(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return false;
    }
    QDesktopServices::openUrl(url);
    return true;
}

bool openResultInBrowser(const QString& rowAddress) {
    // The encoded address is ASCII apart from the host, and QUrl keeps its escapes as they are.
    return openInBrowser(QString::fromStdString(submission::browserAddress(rowAddress.toStdString())));
}

}  // namespace mervosk::ui
