// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <memory>
#include <optional>

#include "platform/crypto/PublicKey.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;

namespace mervosk::http {
class HttpClient;
}

namespace mervosk::update {

class TMyThread;

/// The installer download window: created hidden at start-up, shown only when an update is handed to it.
/// The announcement check hands an update over by showing the window, putting the installer's address
/// into edt1 and clicking btn2. Cancel, closing the window and the quit timer end the whole program.
class TFrm_download : public QWidget {
    Q_OBJECT

public:
    /// Trusts the installers' public key the program was built with; none built in: nothing is trusted.
    explicit TFrm_download(QWidget* parent = nullptr);
    /// Trusts `trustedKey` only; nullopt: no installer is ever started.
    explicit TFrm_download(std::optional<crypto::PublicKey> trustedKey, QWidget* parent = nullptr);
    ~TFrm_download() override;

    QProgressBar* pb1;
    QLabel* lbl1;
    QPushButton* btn1;
    /// Lives as long as the window and as long as a download still uses it; cookies last that long.
    std::shared_ptr<http::HttpClient> idhtp1;
    QPushButton* btn2;
    QTimer* tmr1;
    QLineEdit* edt1;

    /// btn2 has started a download. Only the first start counts: later clicks of btn2 do nothing,
    /// so two transfers never share idhtp1.
    bool downloadHandedOff() const { return m_handedOff; }
    /// Cancel, closing the window or the quit timer has asked the program to end.
    bool endRequested() const { return m_ending->load(); }
    /// The download still running, or null; it deletes itself when its body ends.
    QThread* downloadThread() const;

public slots:
    void btn1Click();
    /// The transfer's progress: body bytes received so far in this GET.
    void idhtp1Work(qint64 workCount);
    void btn2Click();
    void tmr1Timer();
    void FormClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void endProgram();

    std::optional<crypto::PublicKey> m_trustedKey;
    /// Shared with the download thread, which outlives the window when the program ends mid-transfer.
    std::shared_ptr<std::atomic<bool>> m_ending = std::make_shared<std::atomic<bool>>(false);
    bool m_handedOff = false;
    QPointer<TMyThread> m_thread;
};

}  // namespace mervosk::update

/// The one download window, created by the program's start-up.
extern mervosk::update::TFrm_download* Frm_download;
