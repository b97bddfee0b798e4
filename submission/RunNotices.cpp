// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/RunNotices.h"

#include <utility>

namespace mervosk::submission {

void RunNotices::add(const std::string& notice) {
    const std::lock_guard lock(m_mutex);
    m_waiting.append(m_waiting.empty() ? "" : "\n").append(notice);
}

std::string RunNotices::take() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_waiting, std::string());
}

}  // namespace mervosk::submission
