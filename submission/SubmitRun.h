// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include "submission/SubmitProc.h"

namespace mervosk::submission {

/// The run its settings ask for: SubmitProc for one job, ParallelSubmit for more. Never throws.
void SubmitRun(const RunSetup& setup);

}  // namespace mervosk::submission
