// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <memory>

#include "platform/http/HttpClient.h"
#include "submission/PendingRow.h"
#include "submission/RobotsCache.h"

namespace mervosk::submission {

/// The request of one formed row: the one place where a run sends an address and reads its answer, and where
/// what the answer tells goes on the row. One per run, used by every worker at once, so it keeps nothing of a
/// row between calls.
class RequestStep {
public:
    /// With `checkRobots`, each checked page's final address is judged by its host's robots.txt, read once per
    /// origin for the whole run, within the row's time: a row whose time runs out first is judged without it.
    explicit RequestStep(bool checkRobots = false);

    /// GET of the row's address, the body read to its end; throws when the request fails. When the row is to
    /// be checked, the body of the last response is scanned while it arrives and the verdict goes on the row;
    /// a fault of the scan never fails the request. A checked page whose final address is on the domain itself is
    /// "本站".
    void request(http::HttpClient& client, PendingRow& pending) const;

    /// The run's robots.txt rules; none unless they are checked.
    const std::shared_ptr<RobotsCache>& robots() const { return m_robots; }

private:
    std::shared_ptr<RobotsCache> m_robots;
};

}  // namespace mervosk::submission
