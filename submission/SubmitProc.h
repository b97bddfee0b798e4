// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include "submission/RunSetup.h"

namespace mervosk::submission {

/// One submission run: every template of the store is formed with the current domain, requested once
/// with GET and reported as one result row and one progress text; then Submit is enabled again and
/// the completion notice shown. When the template list cannot be opened, counted, walked or closed,
/// the run stops, enables Submit and shows the store's message instead of the notice.
/// Once the handle is abandoned, the request under way ends at once, its connection closes, and the run
/// calls the window no more.
/// Never throws.
void SubmitProc(const RunSetup& setup);

}  // namespace mervosk::submission
