// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QString>

#include "platform/http/Failure.h"

namespace mervosk::ui {

/// The reason of a failed row in the window's language, chosen by the failure's kind and worded with its
/// details; `reason`, the row's own text, is shown as it is for a failure of no known kind.
QString reasonInChinese(const QString& reason, const http::Failure& failure);

/// The tooltip of a status cell: the reason and, where a setting that is off made the row fail, where to
/// turn it on.
QString outcomeTooltip(bool success, const QString& reason, const http::Failure& failure);

}  // namespace mervosk::ui
