// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "submission/PendingRow.h"
#include "submission/RequestStep.h"
#include "submission/RunConnections.h"
#include "submission/RunProxies.h"
#include "submission/RunSetup.h"
#include "submission/RunTrust.h"

namespace mervosk::submission {

class RowRequester;

/// The steps every run takes, written once: each template formed into its row with the current domain, the
/// row's request (a RowRequester's, through the run's RequestStep), the row and its progress reported, the end of
/// the run or its store's failure. SubmitProc takes them with one client, ParallelSubmit with one per worker. The
/// setup's observers are told the start (here), every row reported and the end. No member throws.
class RunCore {
public:
    /// Loads the certificates an https run needs unless the setup carries them (see RunTrust), and reads the
    /// proxies every worker shares (see RunProxies).
    explicit RunCore(const RunSetup& setup);
    RunCore(const RunCore&) = delete;
    RunCore& operator=(const RunCore&) = delete;

    const RunSetup& setup() const { return m_setup; }
    /// A client for one worker, set up for this run.
    std::unique_ptr<RowRequester> makeRequester() const;

    /// Abandoned, or its window failed: nothing more reaches the window, and the template list is left alone.
    bool stopped() const;

    /// Walks the template list in run order (the store's, or the setup's), handing each formed row to `take`
    /// (false: stop walking), and closes the list at the end. A list that fails is closed and its message kept
    /// for end().
    void walkTemplates(const std::function<bool(PendingRow)>& take);
    /// Walks the list with one client on this thread, each row requested and reported before the next is formed,
    /// so that a domain edited meanwhile counts from the next template.
    void walkInTurn();
    /// Shows a finished row and then its progress, and tells the observers the row; nothing once the run has
    /// stopped. The notices of proxies left out since the last row go on this one. One call at a time, in run order.
    void report(const ResultRow& row);
    /// Tells the observers the end; then, unless the run has stopped, enables Submit and shows the completion
    /// notice or the store's message. Once, after every report().
    void end();

private:
    ListedTemplate currentTemplate() const;
    PendingRow formRow(std::int32_t sequence, const ListedTemplate& listed);
    /// The walk in the setup's order: the whole list read first, then the rows formed from it.
    void walkInOrder(const std::function<bool(PendingRow)>& take);
    /// The rows of the setup's order over `list`, which it may extend.
    void walkList(std::vector<ListedTemplate>& list, const std::function<bool(PendingRow)>& take);
    void markForCheck(PendingRow& pending, const std::string& typed);
    void closeHalfWalkedList();
    void show(const ResultRow& row);
    template <typename Call>
    void tellObservers(const Call& call);

    const RunSetup& m_setup;
    const RequestStep m_requestStep;
    const RunTrust m_trust;
    const RunProxies m_proxies;
    const RunConnections m_connections;
    // Set before any row is formed; rows reach report() only after that.
    std::int64_t m_total = 0;
    std::optional<std::string> m_storeFailure;
    // The domain the last row was checked for, and the text it was typed as: rows mostly share it.
    std::optional<std::string> m_checkedTyped;
    std::shared_ptr<const LinkDomain> m_checkedDomain;
    std::atomic<bool> m_windowFailed{false};
};

}  // namespace mervosk::submission
