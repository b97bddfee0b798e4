// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/RowSequencer.h"

#include <utility>

namespace mervosk::submission {

void RowSequencer::finish(ResultRow row) {
    const std::lock_guard lock(m_mutex);
    if (m_core.stopped()) {
        return;
    }
    m_waiting.emplace(row.sequence, std::move(row));
    // Sequences start at 1. With m_shown 2 and row 5 waiting, row 4 waits too; when row 3 arrives,
    // rows 3, 4 and 5 go out and m_shown becomes 5.
    for (auto next = m_waiting.find(m_shown + 1); next != m_waiting.end(); next = m_waiting.find(m_shown + 1)) {
        const ResultRow ready = std::move(next->second);
        m_waiting.erase(next);
        ++m_shown;
        m_core.report(ready);
        // Rows still waiting once the run stops are never reported.
        if (m_core.stopped()) {
            return;
        }
    }
}

}  // namespace mervosk::submission
