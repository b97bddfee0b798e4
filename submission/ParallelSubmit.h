// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include "submission/RunSetup.h"

namespace mervosk::submission {

/// A submission run with up to the settings' `jobs` workers (clamped to 1..kMaxJobs), each with a client of its own
/// (its own kept connection and cookies), started as the rows come: the first request leaves as soon as one worker
/// runs, and a list shorter than the jobs, or sites that answer at once, take fewer. Templates are read and formed in
/// run order on the calling thread and taken by the workers in that order; rows and progress reach the window in run
/// order, each as soon as every row before it is out, so the window sees exactly what SubmitProc would show, only
/// sooner. Store failures, abandoning and the end of the run are handled as by SubmitProc. Never throws.
void ParallelSubmit(const RunSetup& setup);

}  // namespace mervosk::submission
