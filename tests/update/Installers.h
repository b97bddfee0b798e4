// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <string>

#include "tests/support/http/Script.h"

namespace mervosk::testsupport {

/// The name of the file the test installer writes into its working folder once it runs.
inline constexpr const char* kInstallerMarker = "installer-ran";

/// A shell script installer that writes kInstallerMarker and ends with `exit`, so that a signature
/// trailer after it is never read.
std::string installerScript();

/// The answer to the size probe: status 200 and the given header lines (each ending in CR LF), no body.
Script headReply(const std::string& headerLines);
/// The answer to the size probe with "Content-Length: `length`".
Script headReply(std::size_t length);
/// The answer to the download: status 200, Content-Length and `body`.
Script getReply(const std::string& body);

}  // namespace mervosk::testsupport
