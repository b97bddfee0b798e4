// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include "platform/http/HttpError.h"

namespace mervosk::http {

/// The peer reset or dropped the connection while we sent or waited. On a kept connection, before any byte
/// of the response, this means the server had closed it meanwhile: the client connects anew once.
class ConnectionLost : public HttpError {
public:
    using HttpError::HttpError;
};

}  // namespace mervosk::http
