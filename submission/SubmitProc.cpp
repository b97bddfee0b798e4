// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/SubmitProc.h"

#include "submission/RunCore.h"

namespace mervosk::submission {

void SubmitProc(const RunSetup& setup) {
    RunCore core(setup);
    core.walkInTurn();
    core.end();
}

}  // namespace mervosk::submission
