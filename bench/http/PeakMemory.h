// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

namespace mervosk::bench {

/// This process image's peak resident size in MiB (VmHWM), -1 when unknown. Unlike ru_maxrss of a child
/// started with vfork semantics, it never carries the parent's peak.
double peakResidentMebibytes();
/// The same of a running child, -1 when unknown (it has ended).
double peakResidentMebibytes(int pid);

}  // namespace mervosk::bench
