// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

namespace mervosk::text {

/// The value (0 to 15) of the hexadecimal digit `c`: '0'-'9', 'a'-'f' or 'A'-'F'; -1 for any other character.
int hexValue(char c);

enum class HexLetters { Lower, Upper };

/// The hexadecimal digit of `value` (0 to 15), its letters in the case asked for.
char hexDigit(unsigned value, HexLetters letters);

}  // namespace mervosk::text
