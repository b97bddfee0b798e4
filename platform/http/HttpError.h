// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <memory>
#include <stdexcept>

#include "platform/http/Failure.h"

namespace mervosk::http {

/// A request that did not succeed: its kind and details, and as what() the short English reason they
/// make (see failureText), e.g. "HTTP 404", "connect timed out", "https not supported".
class HttpError : public std::runtime_error {
public:
    explicit HttpError(Failure failure);
    explicit HttpError(FailureKind kind) : HttpError(Failure{.kind = kind}) {}

    const Failure& failure() const noexcept { return *m_failure; }
    FailureKind kind() const noexcept { return m_failure->kind; }

private:
    // Shared, so that copying the exception cannot throw.
    std::shared_ptr<const Failure> m_failure;
};

}  // namespace mervosk::http
