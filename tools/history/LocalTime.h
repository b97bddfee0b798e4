// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>

namespace mervosk::tools {

/// A time as the history keeps it (2026-05-02T10:11:12.345Z) in the local time zone, to the second:
/// 2026-05-02 18:11:12. A text of another form is returned as it is.
std::string localTimeText(const std::string& utc);

}  // namespace mervosk::tools
