// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include "platform/http/HttpClient.h"
#include "submission/SubmitProc.h"

namespace mervosk::submission {

/// Gives `client` the limits and options `setup` asks for. Throws HttpError when the trusted
/// certificates cannot be loaded.
void configureRunClient(http::HttpClient& client, const RunSetup& setup);

}  // namespace mervosk::submission
