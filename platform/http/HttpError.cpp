// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/HttpError.h"

#include <utility>

#include "platform/http/FailureText.h"

namespace mervosk::http {

HttpError::HttpError(Failure failure)
    : std::runtime_error(failureText(failure)), m_failure(std::make_shared<const Failure>(std::move(failure))) {}

}  // namespace mervosk::http
