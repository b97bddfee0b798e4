// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/SubmitRun.h"

#include "submission/ParallelSubmit.h"

namespace mervosk::submission {

void SubmitRun(const RunSetup& setup) {
    if (setup.settings.jobs <= 1) {
        SubmitProc(setup);
    } else {
        ParallelSubmit(setup);
    }
}

}  // namespace mervosk::submission
