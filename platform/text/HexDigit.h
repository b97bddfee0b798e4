// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

namespace mervosk::text {

/// The value (0 to 15) of the hexadecimal digit `c`: '0'-'9', 'a'-'f' or 'A'-'F'; -1 for any other character.
int hexValue(char c);

}  // namespace mervosk::text
