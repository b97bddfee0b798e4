// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "update/AnnouncementCheck.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWidget>

#include "config/BuildConfig.h"
#include "update/ScriptVariable.h"
#include "update/U_download.h"
#include "update/UpdateNotice.h"

namespace mervosk::update {

AnnouncementCheck::AnnouncementCheck(QWidget* mainWindow, QWebEnginePage* page, TFrm_download* download, Notice notice,
                                     QObject* parent)
    : QObject(parent),
      m_mainWindow(mainWindow),
      m_page(page),
      m_download(download),
      m_globalDownload(download == nullptr),
      m_notice(std::move(notice)) {}

TFrm_download* AnnouncementCheck::downloadWindow() const {
    return m_globalDownload ? ::Frm_download : m_download.data();
}

AnnouncementCheck::Notice AnnouncementCheck::defaultNotice() {
    return &showUpdateNotice;
}

void AnnouncementCheck::run() {
    // Each value is stored as soon as it is read, so a later failure leaves the earlier ones stored.
    read("app_ver", [this](const QString& version) {
        m_appVer = version;
        read("app_text", [this, version](const QString& text) {
            m_appText = text;
            read("app_url", [this, version, text](const QString& address) {
                m_appUrl = address;
                // Not from inside the page's answer: the browser runs nothing else of its own until that
                // returns, so a modal notice opened there would hold the pane (and any further check) still.
                QMetaObject::invokeMethod(
                    this, [this, version, text, address] { offer(version, text, address); }, Qt::QueuedConnection);
            });
        });
    });
}

void AnnouncementCheck::read(const QString& name, std::function<void(const QString&)> then) {
    if (!m_page) {
        emit ended();
        return;
    }
    // The answer may come after this object is gone, or never when the page goes first.
    QPointer<AnnouncementCheck> self(this);
    m_page->runJavaScript(scriptReadingVariable(name), QWebEngineScript::MainWorld,
                          [self, then = std::move(then)](const QVariant& answer) {
                              if (!self) {
                                  return;
                              }
                              const std::optional<QString> value = readScriptVariable(answer);
                              if (!value) {
                                  emit self->ended();
                                  return;
                              }
                              then(*value);
                          });
}

void AnnouncementCheck::offer(const QString& version, const QString& text, const QString& address) {
    QPointer<AnnouncementCheck> self(this);
    try {
        // Exactly equal or not: no trimming, no case folding, no numeric comparison.
        QPointer<TFrm_download> download = downloadWindow();
        if (version == QString::fromUtf8(config::kCurrentVersion) || !download || download->downloadHandedOff()) {
            emit ended();
            return;
        }
        if (m_notice) {
            m_notice(m_mainWindow.data(), text);
        }
        // The notice is modal: the pane may have loaded again meanwhile and handed a download off,
        // or the program may be ending or gone.
        if (!self) {
            return;
        }
        if (!download || download->downloadHandedOff() || download->endRequested()) {
            emit ended();
            return;
        }
        download->show();
        download->edt1->setText(address);
        download->btn2->click();
        // The download did not start: the main window stays, as after any failure of the hand-off.
        if (download->downloadHandedOff() && m_mainWindow) {
            m_mainWindow->hide();
        }
    } catch (...) {
        // A failed check ends silently; what was done before the failure stays done.
    }
    if (self) {
        emit ended();
    }
}

}  // namespace mervosk::update
