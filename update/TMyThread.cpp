// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "update/TMyThread.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <exception>
#include <future>
#include <limits>
#include <string>
#include <string_view>

#include "platform/crypto/SignedInstaller.h"
#include "platform/http/HttpClient.h"
#include "platform/os/DetachedStart.h"
#include "platform/os/ReplacingFile.h"
#include "update/U_download.h"

namespace mervosk::update {
namespace {

/// The body stops without a trace: the program is ending, or a step failed.
struct Stop {};

constexpr const char* kInstallerName = "setup.exe";
// pb1's range is 32 bits; a larger installer could not be shown, and is not held in memory either.
constexpr std::int64_t kLargestInstaller = std::numeric_limits<int>::max();

}  // namespace

TMyThread::TMyThread(TFrm_download* window, std::shared_ptr<http::HttpClient> client,
                     std::shared_ptr<const std::atomic<bool>> ending, std::optional<crypto::PublicKey> trustedKey)
    : m_window(window), m_client(std::move(client)), m_ending(std::move(ending)), m_trustedKey(trustedKey) {}

void TMyThread::run() {
    try {
        body();
    } catch (...) {
        // Any failure stalls the download silently: the window stays as it is until the user ends it.
    }
}

template <typename Change>
void TMyThread::onWindow(Change&& change) {
    if (m_ending->load()) {
        throw Stop{};
    }
    // The answer comes back through a promise that only the queued call owns: when the program ends
    // and the call is dropped unrun, the promise goes with it and the wait ends as "not carried out".
    // The GUI thread never waits for this thread, so the wait cannot deadlock.
    // The ending flag is set on the GUI thread only, so testing it there makes the test and the change
    // one step that Cancel cannot fall between.
    auto outcome = std::make_shared<std::promise<bool>>();
    std::future<bool> carriedOut = outcome->get_future();
    QMetaObject::invokeMethod(
        this,
        [this, &change, outcome = std::move(outcome)] {
            if (m_ending->load() || !m_window) {
                outcome->set_value(false);
                return;
            }
            try {
                change(*m_window);
                outcome->set_value(true);
            } catch (...) {
                outcome->set_exception(std::current_exception());
            }
        },
        Qt::QueuedConnection);
    bool done = false;
    try {
        done = carriedOut.get();
    } catch (const std::future_error& error) {
        if (error.code() != std::future_errc::broken_promise) {
            throw;
        }
    }
    if (!done) {
        throw Stop{};
    }
}

std::string TMyThread::readAddress() {
    std::string address;
    onWindow([&](TFrm_download& window) { address = window.edt1->text().toStdString(); });
    return address;
}

void TMyThread::body() {
    // The size probe.
    m_client->head(readAddress());
    const std::int64_t length = m_client->contentLength();
    m_client->disconnect();
    // Missing (-1), not a number or negative: the bar refuses a maximum below its minimum 0.
    if (length < 0 || length > kLargestInstaller) {
        throw Stop{};
    }
    onWindow([&](TFrm_download& window) { window.pb1->setMaximum(static_cast<int>(length)); });

    std::string buffer;
    m_client->get(
        readAddress(),
        [&](std::string_view piece) {
            if (m_ending->load()) {
                throw Stop{};  // cuts the transfer off: nothing of it is kept
            }
            if (static_cast<std::int64_t>(buffer.size() + piece.size()) > kLargestInstaller) {
                throw Stop{};
            }
            buffer.append(piece);
        },
        [&](std::int64_t count) { onWindow([&](TFrm_download& window) { window.idhtp1Work(count); }); });

    saveInstaller(buffer);
    std::string().swap(buffer);  // the file holds it now

    // Checked as saved, so what is started is what was verified.
    if (crypto::checkSignedInstallerFile(kInstallerName, m_trustedKey) != crypto::Verdict::Authentic) {
        throw Stop{};
    }
    onWindow([](TFrm_download&) {
        try {
            os::makeExecutable(kInstallerName);
            // By its path in the working folder, never looked up on PATH.
            os::startDetached(std::string("./") + kInstallerName, kInstallerName);
        } catch (const std::exception&) {
            // A failed start goes unnoticed: the program ends all the same.
        }
    });
    onWindow([](TFrm_download& window) { window.tmr1->start(); });
}

void TMyThread::saveInstaller(const std::string& bytes) {
    if (m_ending->load()) {
        throw Stop{};
    }
    // Written beside setup.exe first; only the rename, on the GUI thread, makes it setup.exe, so a Cancel
    // up to that moment leaves the folder as it was.
    os::ReplacingFile file(kInstallerName, bytes);
    onWindow([&](TFrm_download&) { file.commit(); });
}

}  // namespace mervosk::update
