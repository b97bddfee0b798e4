// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/SubmitProc.h"

#include <exception>
#include <string>

#include "platform/http/HttpClient.h"
#include "submission/AddressForming.h"
#include "submission/RowFailure.h"
#include "submission/RunClient.h"
#include "submission/RunTexts.h"

namespace mervosk::submission {
namespace {

// Unwinds an abandoned run from wherever it is.
struct RunAbandoned {};

// Lets a call through to the window only while the run is not abandoned.
class GuardedWindow {
public:
    GuardedWindow(RunWindow& window, const RunHandle& handle) : m_window(window), m_handle(handle) {}

    RunWindow& operator()() const {
        ensureGoing();
        return m_window;
    }

    // A stopped run leaves the template list alone too.
    void ensureGoing() const {
        if (m_handle.isAbandoned()) {
            throw RunAbandoned{};
        }
    }

private:
    RunWindow& m_window;
    const RunHandle& m_handle;
};

void submitTemplates(const RunSetup& setup, http::HttpClient& client, const GuardedWindow& window) {
    TemplateStore& store = *setup.store;
    store.openTemplateList();
    const std::int64_t total = store.count();
    std::int32_t sequence = 0;
    while (!store.atEnd()) {
        ++sequence;
        ResultRow row{sequence, {}, kStatusSuccess, {}};
        try {
            row.url = store.currentTemplate();
            const std::string domain = window().domainText();
            row.url = formAddress(row.url, domain);
            configureRunClient(client, setup);
            client.get(row.url);
        } catch (const RunAbandoned&) {
            throw;
        } catch (const std::exception& e) {
            failRow(row, e);
        } catch (...) {
            failRowUnknown(row);
        }
        window().AddResultRow(row);
        window().SetProgressText(progressText(total, sequence));
        window.ensureGoing();
        store.next();
    }
    window.ensureGoing();
    store.closeTemplateList();
}

void reportStoreFailure(const RunSetup& setup, const GuardedWindow& window, const std::string& message) {
    window.ensureGoing();
    try {
        // Leave no half-walked list behind for the next run.
        setup.store->closeTemplateList();
    } catch (const std::exception&) {
        // The run already failed; the first message is the one the user needs.
    }
    window().setSubmitEnabled(true);
    window().showStoreError(message);
}

}  // namespace

void SubmitProc(const RunSetup& setup) {
    const GuardedWindow window(*setup.window, *setup.handle);
    try {
        http::HttpClient client;
        try {
            submitTemplates(setup, client, window);
        } catch (const RunAbandoned&) {
            throw;
        } catch (const std::exception& e) {
            reportStoreFailure(setup, window, e.what());
            return;
        }
        window().setSubmitEnabled(true);
        window().showCompletionNotice(kCompletionNotice);
    } catch (const RunAbandoned&) {
        // Nothing more of an abandoned run reaches the user.
    } catch (...) {
        // A window call failed (the window is gone): there is nobody left to tell.
    }
}

}  // namespace mervosk::submission
