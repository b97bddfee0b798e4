// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/RunCore.h"

#include <algorithm>
#include <vector>

#include "submission/AddressForming.h"
#include "submission/RowFailure.h"
#include "submission/RowRequester.h"
#include "submission/RunTexts.h"

namespace mervosk::submission {

// Observers are told in the setup's order; one that throws does not keep the later ones from being
// told.
template <typename Call>
void RunCore::tellObservers(const Call& call) {
    for (const std::shared_ptr<RunObserver>& observer : m_setup.observers) {
        try {
            call(*observer);
        } catch (...) {
            // An observer's trouble is its own; the run goes on.
        }
    }
}

// Jobs are clamped to between 1 and kMaxJobs, so a zero or negative setting runs as one worker
// without shared idle connections. Robots are checked only when links are checked too.
RunCore::RunCore(const RunSetup& setup)
    : m_setup(setup),
      m_requestStep(setup.settings.checkLinks && setup.settings.checkRobots),
      m_trust(RunTrust::of(setup)),
      m_proxies(RunProxies::of(setup)),
      m_connections(RunConnections::forJobs(std::clamp(setup.settings.jobs, 1, kMaxJobs), setup.resolver)) {
    tellObservers([](RunObserver& observer) { observer.runStarted(); });
}

std::unique_ptr<RowRequester> RunCore::makeRequester() const {
    return std::make_unique<RowRequester>(m_setup, m_trust, m_proxies, m_requestStep, m_connections);
}

bool RunCore::stopped() const {
    return m_windowFailed.load(std::memory_order_acquire) || m_setup.handle->isAbandoned();
}

// m_total is set before the first row reaches take, so progress always has its total.
void RunCore::walkTemplates(const std::function<bool(PendingRow)>& take) {
    try {
        if (stopped()) {
            return;
        }
        // Without a store, rows come only from the setup's order, each of its positions failing as
        // beyond the empty list; with no order either, nothing is walked.
        if (!m_setup.store) {
            std::vector<ListedTemplate> none;
            walkList(none, take);
            return;
        }
        TemplateStore& store = *m_setup.store;
        store.openTemplateList();
        if (m_setup.order) {
            walkInOrder(take);
            return;
        }
        m_total = store.count();
        std::int32_t sequence = 0;
        while (!store.atEnd()) {
            // Stopped is checked again after take, since the row's request may have outlasted the
            // run: an abandoned run neither advances nor closes the list.
            if (stopped() || !take(formRow(++sequence, currentTemplate())) || stopped()) {
                return;
            }
            store.next();
        }
        if (stopped()) {
            return;
        }
        store.closeTemplateList();
    } catch (const std::exception& e) {
        // A stopped run's failure is dropped, and its list left open, like any other stopped
        // run's.
        if (!stopped()) {
            closeHalfWalkedList();
            m_storeFailure = e.what();
        }
    } catch (...) {
        if (!stopped()) {
            closeHalfWalkedList();
            m_storeFailure = "未知错误";
        }
    }
}

void RunCore::walkInOrder(const std::function<bool(PendingRow)>& take) {
    TemplateStore& store = *m_setup.store;
    std::vector<ListedTemplate> list;
    // A negative count reserves nothing.
    list.reserve(static_cast<std::size_t>(std::max<std::int64_t>(store.count(), 0)));
    while (!store.atEnd()) {
        // Returning here leaves the list open, as for any stopped run.
        if (stopped()) {
            return;
        }
        list.push_back(currentTemplate());
        store.next();
    }
    store.closeTemplateList();
    walkList(list, take);
}

void RunCore::walkList(std::vector<ListedTemplate>& list, const std::function<bool(PendingRow)>& take) {
    // Without an order no rows come from the list. m_total counts positions, repeats included.
    // Example: a list of 3 and positions [2, 5] give row 1 from list[2] and row 2 failed with a
    // StoreError, so sequence numbers still follow the positions.
    const std::vector<std::size_t> positions = m_setup.order ? m_setup.order(list) : std::vector<std::size_t>();
    m_total = static_cast<std::int64_t>(positions.size());
    std::int32_t sequence = 0;
    for (const std::size_t position : positions) {
        if (stopped()) {
            return;
        }
        ListedTemplate listed;
        if (position < list.size()) {
            listed = list[position];
        } else {
            listed.failure = std::make_exception_ptr(StoreError("模板不在模板库中"));
        }
        if (!take(formRow(++sequence, listed))) {
            return;
        }
    }
}

void RunCore::walkInTurn() {
    const std::unique_ptr<RowRequester> requester = makeRequester();
    // take always answers true, so the walk ends only at the list's end, a stop or a store
    // failure.
    walkTemplates([&](PendingRow pending) {
        requester->request(pending);
        report(pending.row);
        return true;
    });
}

ListedTemplate RunCore::currentTemplate() const {
    ListedTemplate listed;
    // A template that cannot be read fails only its own row: formRow rethrows the kept exception,
    // and the walk goes on.
    try {
        listed.id = m_setup.store->currentId();
        listed.text = m_setup.store->currentTemplate();
    } catch (...) {
        listed.failure = std::current_exception();
    }
    return listed;
}

PendingRow RunCore::formRow(std::int32_t sequence, const ListedTemplate& listed) {
    PendingRow pending;
    pending.row.sequence = sequence;
    pending.row.status = kStatusSuccess;
    pending.row.templateId = listed.id;
    pending.row.templateText = listed.text;
    try {
        // A template no longer in the store still shows which one it was.
        pending.row.url = listed.text.value_or("");
        if (listed.failure) {
            std::rethrow_exception(listed.failure);
        }
        // The domain is read from the window for each row; an address the list already carries is
        // used as it stands.
        const std::string domain = m_setup.window->domainText();
        pending.row.url = listed.address ? *listed.address : formAddress(pending.row.url, domain);
        if (m_setup.settings.checkLinks) {
            markForCheck(pending, domain);
        }
    } catch (const std::exception& e) {
        // A row that fails here is not requested, and is reported as it is.
        failRow(pending.row, e);
        pending.needsRequest = false;
    } catch (...) {
        failRowUnknown(pending.row);
        pending.needsRequest = false;
    }
    return pending;
}

void RunCore::markForCheck(PendingRow& pending, const std::string& typed) {
    // The parse is redone only when the typed text changed; the first call always parses. Text
    // that gives no LinkDomain still marks the row for checking, with a null domain.
    if (m_checkedTyped != typed) {
        std::optional<LinkDomain> domain = LinkDomain::fromTyped(typed);
        m_checkedDomain = domain ? std::make_shared<const LinkDomain>(std::move(*domain)) : nullptr;
        m_checkedTyped = typed;
    }
    pending.checkLink = true;
    pending.linkDomain = m_checkedDomain;
}

void RunCore::report(const ResultRow& row) {
    if (stopped()) {
        return;
    }
    // Notices are taken once per reported row; the row is copied only when there is one, joined
    // after any existing notice by a newline, so a row notice A and a taken notice B give A, a
    // newline, then B.
    std::string notice = m_proxies.notices->take();
    if (notice.empty()) {
        show(row);
        return;
    }
    ResultRow noted = row;
    noted.notice.append(noted.notice.empty() ? "" : "\n").append(notice);
    show(noted);
}

void RunCore::show(const ResultRow& row) {
    // Observers' throws stay in tellObservers, so this catch sees the window's; after it nothing
    // more reaches the window. A run stopped after the row is added gets no progress text.
    try {
        m_setup.window->AddResultRow(row);
        tellObservers([&](RunObserver& observer) { observer.rowReported(row); });
        if (stopped()) {
            return;
        }
        m_setup.window->SetProgressText(progressText(m_total, row.sequence));
    } catch (...) {
        // The window is gone: there is nobody left to show anything to.
        m_windowFailed.store(true, std::memory_order_release);
    }
}

void RunCore::end() {
    // Stopped wins over a store failure: a stopped run ends as Stopped even when the store failed
    // first.
    const bool stop = stopped();
    const RunEnd how = stop ? RunEnd::Stopped : m_storeFailure ? RunEnd::StoreFailed : RunEnd::Completed;
    const std::string message = how == RunEnd::StoreFailed ? *m_storeFailure : std::string();
    // Before the notice, which may stay open long after the run.
    tellObservers([&](RunObserver& observer) { observer.runEnded(how, message); });
    if (stop) {
        return;
    }
    try {
        m_setup.window->setSubmitEnabled(true);
        // The run may have stopped since the check above; then no notice is shown.
        if (stopped()) {
            return;
        }
        if (m_storeFailure) {
            m_setup.window->showStoreError(*m_storeFailure);
        } else {
            m_setup.window->showCompletionNotice(kCompletionNotice);
        }
    } catch (...) {
        // The window is gone: there is nobody left to tell.
    }
}

void RunCore::closeHalfWalkedList() {
    if (!m_setup.store) {
        return;
    }
    try {
        // Leave no half-walked list behind for the next run.
        m_setup.store->closeTemplateList();
    } catch (...) {
        // The run already failed; the first message is the one the user needs.
    }
}

}  // namespace mervosk::submission
