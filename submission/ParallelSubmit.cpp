// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/ParallelSubmit.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "submission/JobQueue.h"
#include "submission/RowRequester.h"
#include "submission/RowSequencer.h"
#include "submission/RunCore.h"

namespace mervosk::submission {
namespace {

void work(const RunCore& core, JobQueue& queue, RowSequencer& rows) {
    const std::unique_ptr<RowRequester> requester = core.makeRequester();
    while (std::optional<PendingRow> job = queue.pop()) {
        if (core.stopped()) {
            continue;  // drain, so that the reader is never left waiting for room
        }
        requester->request(*job);
        rows.finish(std::move(job->row));
    }
}

}  // namespace

void ParallelSubmit(const RunSetup& setup) {
    const int jobs = std::clamp(setup.settings.jobs, 1, kMaxJobs);
    RunCore core(setup);
    RowSequencer rows(core);
    JobQueue queue(static_cast<std::size_t>(jobs) * 4);
    std::vector<std::thread> workers;
    for (int i = 0; i < jobs; ++i) {
        try {
            workers.emplace_back(work, std::cref(core), std::ref(queue), std::ref(rows));
        } catch (const std::system_error&) {
            break;  // fewer workers do the same work, only slower
        }
    }
    if (workers.empty()) {
        core.walkInTurn();
    } else {
        core.walkTemplates([&](PendingRow pending) { return queue.push(std::move(pending)); });
        queue.close();
        for (std::thread& worker : workers) {
            worker.join();
        }
    }
    core.end();
}

}  // namespace mervosk::submission
