// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tests/support/http/Script.h"

namespace mervosk::testsupport {

/// What a connection of the scripted server reports to, and takes its replies from. Called on the
/// server's thread.
class SessionHost {
public:
    virtual ~SessionHost() = default;
    virtual void recordBytes(std::size_t connection, std::string_view bytes) = 0;
    /// Records a complete request and returns the script that answers it.
    virtual Script takeReply(std::size_t connection, std::string request) = 0;
    virtual void recordClientClose(std::size_t connection) = 0;
    virtual void recordServerClose(std::size_t connection) = 0;
};

}  // namespace mervosk::testsupport
