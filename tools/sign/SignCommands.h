// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdio>

#include "tools/sign/SignCommandLine.h"

namespace mervosk::tools::sign {

/// Writes a new secret key file and prints the public key's 64 hex digits on `out`. Throws SignError.
void keygen(const SignCommandLine& line, std::FILE* out);

/// Writes the signed file for the installer (replacing an older one in one step). Throws SignError.
void signFile(const SignCommandLine& line, std::FILE* out);

/// Says on `out` (yes) or `err` (no, and why) whether the signed file verifies; returns the exit code.
int verifyFile(const SignCommandLine& line, std::FILE* out, std::FILE* err);

}  // namespace mervosk::tools::sign
