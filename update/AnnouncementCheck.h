// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWebEnginePage;
class QWidget;

namespace mervosk::update {

class TFrm_download;

/// The check that the main window runs from wb1DocumentComplete, each time the announcement pane has
/// loaded a document: it reads the page's global script variables app_ver, app_text and app_url, one
/// after another, and when app_ver is not exactly "1.2" shows app_text, hands app_url to the download
/// window and hides the main window. Any failure ends the check silently.
///
/// A check runs again inside the open notice when the pane loads meanwhile. Once a download has been
/// handed off, later checks still read and store the values but show and hand off nothing.
class AnnouncementCheck : public QObject {
    Q_OBJECT

public:
    /// The modal notice: owner, announcement text; returns when the user has dismissed it.
    using Notice = std::function<void(QWidget* owner, const QString& text)>;

    /// `download` null: the global Frm_download as it is when a check offers the update, so that the check
    /// may be made before the download window. `notice` defaults to the box captioned "发现新版本"
    /// (showUpdateNotice). Nothing is owned.
    AnnouncementCheck(QWidget* mainWindow, QWebEnginePage* page, TFrm_download* download,
                      Notice notice = defaultNotice(), QObject* parent = nullptr);

    /// Starts one check. The script reads are asynchronous, so it returns at once; ended() says when the
    /// check is over, whatever its outcome.
    void run();

    /// The values read last, each kept until a later read of the same variable succeeds.
    const QString& appVer() const { return m_appVer; }
    const QString& appText() const { return m_appText; }
    const QString& appUrl() const { return m_appUrl; }

    static Notice defaultNotice();

signals:
    void ended();

private:
    void read(const QString& name, std::function<void(const QString&)> then);
    void offer(const QString& version, const QString& text, const QString& address);

    QPointer<QWidget> m_mainWindow;
    QPointer<QWebEnginePage> m_page;
    TFrm_download* downloadWindow() const;

    QPointer<TFrm_download> m_download;
    bool m_globalDownload;
    Notice m_notice;
    QString m_appVer;
    QString m_appText;
    QString m_appUrl;
};

}  // namespace mervosk::update
