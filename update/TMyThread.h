// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QPointer>
#include <QThread>
#include <atomic>
#include <memory>
#include <optional>

#include "platform/crypto/PublicKey.h"

namespace mervosk::http {
class HttpClient;
}

namespace mervosk::update {

class TFrm_download;

/// One download of the installer: HEAD for the size, GET into memory, "setup.exe" written to the working
/// folder, its signature checked, the installer started and the quit timer enabled. Any failure ends the
/// body silently and leaves the window as it is.
///
/// Every read or change of the window is carried out on the GUI thread while this thread waits, and only
/// while the program is not ending; once it is, the body stops at its next step and writes and starts
/// nothing. The thread holds the client and the ending flag itself, so the window may be gone first.
class TMyThread : public QThread {
    Q_OBJECT

public:
    TMyThread(TFrm_download* window, std::shared_ptr<http::HttpClient> client,
              std::shared_ptr<const std::atomic<bool>> ending, std::optional<crypto::PublicKey> trustedKey);

protected:
    void run() override;

private:
    void body();
    std::string readAddress();
    void saveInstaller(const std::string& bytes);
    /// Runs `change` on the GUI thread and waits for it; throws when the program is ending (then `change`
    /// has not run) and rethrows what `change` threw.
    template <typename Change>
    void onWindow(Change&& change);

    QPointer<TFrm_download> m_window;  // read on the GUI thread only
    std::shared_ptr<http::HttpClient> m_client;
    std::shared_ptr<const std::atomic<bool>> m_ending;
    std::optional<crypto::PublicKey> m_trustedKey;
};

}  // namespace mervosk::update
