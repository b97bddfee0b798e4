// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "submission/history/HistoryRow.h"
#include "submission/history/HistoryRun.h"
#include "submission/history/HistoryWriter.h"

namespace mervosk::history {

/// Warnings a writer gave, from its own thread.
class WarningLog {
public:
    // The sink captures this log by pointer, so the log must outlive every writer handed the sink.
    // The mutex guards the list because the writer calls the sink from its own thread.
    HistoryWriter::WarningSink sink() {
        return [this](const std::string& warning) {
            const std::lock_guard lock(m_mutex);
            m_warnings.push_back(warning);
        };
    }
    // Returns a copy made under the lock, so a test can read it while the writer may still be
    // adding.
    std::vector<std::string> warnings() const {
        const std::lock_guard lock(m_mutex);
        return m_warnings;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_warnings;
};

/// Limits that keep the tests quick.
inline HistoryWriter::Limits quickLimits() {
    HistoryWriter::Limits limits;
    // Only the flush interval is shortened; every other limit keeps its default.
    limits.flushEvery = std::chrono::milliseconds(10);
    return limits;
}

inline HistoryRun runFor(const std::string& domain) {
    HistoryRun run;
    run.domain = domain;
    run.store = "/srv/stores/db1.mdb";
    return run;
}

// templateId is 100 minus sequence (sequence 1 gives 99). url is the text plus a site query. Any
// status other than 成功 gets reason HTTP 404. noindex is false when a link verdict is given and
// empty otherwise.
inline HistoryRow rowOf(std::int32_t sequence, const std::string& text, const std::string& status,
                        std::optional<std::string> link = std::nullopt) {
    HistoryRow row;
    row.sequence = sequence;
    row.templateId = 100 - sequence;
    row.templateText = text;
    row.url = text + "?site=example.com";
    row.status = status;
    row.reason = status == "成功" ? "" : "HTTP 404";
    row.noindex = link ? std::optional<bool>(false) : std::nullopt;
    row.linkVerdict = std::move(link);
    return row;
}

}  // namespace mervosk::history
