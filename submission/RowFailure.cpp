// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/RowFailure.h"

#include "platform/http/HttpError.h"
#include "platform/http/RequestCancelled.h"

namespace mervosk::submission {

// An http::HttpError keeps the request's failure details, and the cause comes from them through
// causeOf; any other exception gets empty details and counts as Stop when it is
// http::RequestCancelled, else as Template.
void failRow(ResultRow& row, const std::exception& e) {
    row.status = kStatusFailure;
    row.reason = e.what();
    row.link.reset();  // only a 成功 page has a verdict
    if (const auto* request = dynamic_cast<const http::HttpError*>(&e)) {
        row.failure = request->failure();
        row.cause = causeOf(row.failure);
    } else {
        row.failure = http::Failure{};
        row.cause =
            dynamic_cast<const http::RequestCancelled*>(&e) != nullptr ? FailureCause::Stop : FailureCause::Template;
    }
}

// Rethrown only to recover the exception's type; a null pointer and anything not derived from
// std::exception both end in failRowUnknown.
void failRow(ResultRow& row, const std::exception_ptr& failure) {
    if (!failure) {
        failRowUnknown(row);
        return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        failRow(row, e);
    } catch (...) {
        failRowUnknown(row);
    }
}

// Sets the same fields failRow does, with a fixed reason and the Template cause.
void failRowUnknown(ResultRow& row) {
    row.status = kStatusFailure;
    row.reason = "未知错误";
    row.failure = http::Failure{};
    row.cause = FailureCause::Template;
    row.link.reset();
}

}  // namespace mervosk::submission
