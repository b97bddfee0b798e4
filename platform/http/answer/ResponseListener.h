// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string_view>

#include "platform/http/answer/ResponseHead.h"

namespace mervosk::http {

/// Told about a response as it is parsed: its final head once (interim 100 responses are skipped), then
/// every piece of its body straight from the read buffer.
class ResponseListener {
public:
    virtual ~ResponseListener() = default;
    virtual void onHead(const ResponseHead& head) = 0;
    virtual void onBody(std::string_view piece) = 0;
};

}  // namespace mervosk::http
