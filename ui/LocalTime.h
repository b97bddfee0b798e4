// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QString>
#include <string>

namespace mervosk::ui {

/// A time the history keeps (ISO 8601 in UTC) as "2026-05-02 18:11:12" in the desktop's time zone; a text
/// that is no such time comes back as it is.
QString localTime(const std::string& utc);

}  // namespace mervosk::ui
