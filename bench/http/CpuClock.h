// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

namespace mervosk::bench {

/// Processor time of the calling thread only, in ms: what that thread spends, whatever else the machine does.
double threadCpuMilliseconds();
/// Processor time of the whole process (user and system), in ms.
double processCpuMilliseconds();

}  // namespace mervosk::bench
