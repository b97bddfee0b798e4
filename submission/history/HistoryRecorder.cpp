// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/HistoryRecorder.h"

#include <utility>

namespace mervosk::history {
namespace {

// Only failures get a cause; Proxy, Setup and Stop have their own texts, and every other cause is
// put down to the template.
std::optional<std::string> causeText(const submission::ResultRow& row) {
    if (row.status != submission::kStatusFailure) {
        return std::nullopt;
    }
    switch (row.cause) {
        case submission::FailureCause::Proxy:
            return kCauseProxy;
        case submission::FailureCause::Setup:
            return kCauseSetup;
        case submission::FailureCause::Stop:
            return kCauseStop;
        default:
            return kCauseTemplate;
    }
}

}  // namespace

HistoryRow historyRowOf(const submission::ResultRow& row) {
    HistoryRow kept;
    kept.sequence = row.sequence;
    kept.templateId = row.templateId;
    kept.templateText = row.templateText;
    kept.url = row.url;
    kept.status = row.status;
    kept.reason = row.reason;
    kept.cause = causeText(row);
    // Link fields are filled only when the page was checked, so an unchecked page keeps every one
    // of them none.
    if (row.link) {
        kept.linkVerdict = std::string(submission::verdictText(row.link->kind));
        kept.noindex = row.link->noindex;
        if (!row.link->robotsUnread) {
            kept.robots = row.link->robotsDisallowed;  // unread: it said neither
        }
        kept.canonical = row.link->canonical;
        // checkFailure is kept only for an Unchecked verdict with a non-empty failure text.
        if (row.link->kind == submission::LinkVerdict::Kind::Unchecked && !row.link->failure.empty()) {
            kept.checkFailure = row.link->failure;
        }
    }
    return kept;
}

submission::ResultRow resultRowOf(const HistoryRow& row) {
    submission::ResultRow shown;
    shown.sequence = row.sequence;
    shown.url = row.url;
    shown.status = row.status;
    shown.reason = row.reason;
    shown.templateId = row.templateId;
    shown.templateText = row.templateText;
    if (row.linkVerdict) {
        // A stored verdict that verdictKindOf does not know leaves link unset, so the row shows as
        // not checked; a missing noindex or robots reads as false.
        if (const auto kind = submission::verdictKindOf(*row.linkVerdict)) {
            shown.link = submission::LinkVerdict{.kind = *kind,
                                                 .noindex = row.noindex.value_or(false),
                                                 .robotsDisallowed = row.robots.value_or(false),
                                                 .canonical = row.canonical,
                                                 .failure = row.checkFailure.value_or("")};
        }
    }
    return shown;
}

HistoryRecorder::HistoryRecorder(std::shared_ptr<HistoryWriter> writer, HistoryRun run)
    : m_writer(std::move(writer)), m_run(std::move(run)) {}

void HistoryRecorder::runStarted() {
    // The key is stored with release so that rows and ends on other threads, which load it with
    // acquire, see it; until then it is 0.
    m_key.store(m_writer->beginRun(m_run), std::memory_order_release);
}

void HistoryRecorder::rowReported(const submission::ResultRow& row) {
    // The lock orders rows against the end: once runEnded or markStopped has told the end, later
    // rows are dropped, so the end's counts match the rows that were sent.
    const std::lock_guard lock(m_endLock);
    if (m_ended) {
        return;
    }
    ++m_rows;
    if (row.status == submission::kStatusSuccess) {
        ++m_successes;
    }
    // Only Link and Nofollow verdicts count as links, as in the reader's live count.
    if (row.link && (row.link->kind == submission::LinkVerdict::Kind::Link ||
                     row.link->kind == submission::LinkVerdict::Kind::Nofollow)) {
        ++m_links;
    }
    HistoryRow kept = historyRowOf(row);
    // A run that does not check robots keeps no robots value, even if the row carries one.
    if (!m_run.checkRobots) {
        kept.robots.reset();
    }
    m_writer->addRow(m_key.load(std::memory_order_acquire), std::move(kept));
}

void HistoryRecorder::runEnded(submission::RunEnd end, const std::string&) {
    const std::lock_guard lock(m_endLock);
    if (m_ended) {
        return;
    }
    m_ended = true;
    HistoryRunEnd how;
    // Stopped and Completed each set their own flag, and any other end leaves both false; links is
    // given only for link-checking runs and otherwise stays none.
    how.stopped = end == submission::RunEnd::Stopped;
    how.finished = end == submission::RunEnd::Completed;
    how.rows = m_rows;
    how.successes = m_successes;
    if (m_run.checkLinks) {
        how.links = m_links;
    }
    m_writer->endRun(m_key.load(std::memory_order_acquire), how);
}

void HistoryRecorder::markStopped() {
    const std::lock_guard lock(m_endLock);
    const HistoryWriter::RunKey key = m_key.load(std::memory_order_acquire);
    // With key 0 no start has been stored yet, so nothing is ended and m_ended stays false; a
    // later runEnded can still write the end.
    if (m_ended || key == 0) {
        return;
    }
    m_ended = true;
    HistoryRunEnd how;
    how.stopped = true;
    how.rows = m_rows;
    how.successes = m_successes;
    if (m_run.checkLinks) {
        how.links = m_links;
    }
    m_writer->endRun(key, how);
}

std::optional<std::int64_t> HistoryRecorder::recordedId() const {
    const HistoryWriter::RunKey key = m_key.load(std::memory_order_acquire);
    // The writer is asked only with a real key; 0 means the start has not been queued yet.
    return key == 0 ? std::nullopt : m_writer->recordedId(key);
}

}  // namespace mervosk::history
