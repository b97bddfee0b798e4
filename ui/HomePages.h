// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QString>
#include <utility>

namespace mervosk::ui {

/// The maker's pages, all on one host over plain HTTP.
class HomePages {
public:
    /// `homeHost`: a host name, optionally with ":port".
    explicit HomePages(QString homeHost) : m_homeHost(std::move(homeHost)) {}

    const QString& homeHost() const { return m_homeHost; }
    QString home() const { return QStringLiteral("http://") + m_homeHost; }
    QString help() const { return home() + QStringLiteral("/article/31.html"); }
    /// The query follows the host directly, with no "/".
    QString update() const { return home() + QStringLiteral("?seo"); }
    QString announcement() const { return home() + QStringLiteral("/plindor/seo12.html"); }

private:
    QString m_homeHost;
};

/// Hands a web address to the user's default browser and returns at once. Only http and https
/// addresses are handed over: a file path or a program name in a result row must never be opened.
/// Returns whether the address was handed over; what the browser makes of it is not looked at.
bool openInBrowser(const QString& address);

/// Opens a result row's address so that the browser requests the bytes the run sent: its path, query and
/// fragment as percent-encoded GBK. Returns what openInBrowser returns.
bool openResultInBrowser(const QString& rowAddress);

}  // namespace mervosk::ui
