// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/ParallelSubmit.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "submission/JobQueue.h"
#include "submission/RowRequester.h"
#include "submission/RowSequencer.h"
#include "submission/RunCore.h"
#include "submission/WorkerCrew.h"

namespace mervosk::submission {
namespace {

void work(const RunCore& core, JobQueue& queue, RowSequencer& rows) {
    const std::unique_ptr<RowRequester> requester = core.makeRequester();
    while (std::optional<PendingRow> job = queue.pop()) {
        // A stopped run still drains, so that the reader is never left waiting for room.
        if (!core.stopped()) {
            requester->request(*job);
            rows.finish(std::move(job->row));
        }
        queue.done();
    }
}

}  // namespace

void ParallelSubmit(const RunSetup& setup) {
    const int jobs = std::clamp(setup.settings.jobs, 1, kMaxJobs);
    RunCore core(setup);
    RowSequencer rows(core);
    JobQueue queue(static_cast<std::size_t>(jobs) * 4);
    WorkerCrew crew(jobs, [&] { work(core, queue, rows); });
    // Only when not even one worker could be started: this thread then requests each row itself.
    std::unique_ptr<RowRequester> inTurn;
    core.walkTemplates([&](PendingRow pending) {
        // The first row leaves as soon as one worker runs; another is started only when every one has a row, so
        // that a short list or quick sites take no more threads than they keep busy.
        if (queue.unfinished() >= crew.size()) {
            crew.addOne();
        }
        if (crew.size() > 0) {
            return queue.push(std::move(pending));
        }
        if (!inTurn) {
            inTurn = core.makeRequester();
        }
        inTurn->request(pending);
        rows.finish(std::move(pending.row));
        return true;
    });
    queue.close();
    crew.joinAll();
    core.end();
}

}  // namespace mervosk::submission
