// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mervosk::submission {

/// The form in which host names are compared: percent-escapes decoded, trailing dots dropped, an
/// internationalised name in its A-label form (xn--…, by IDNA with libidn2), lower case, and a leading
/// "www." dropped when a name with a dot is left. Nothing when no name is left or IDNA refuses a
/// non-ASCII name.
///
///     comparableHost("WWW.Example.COM.")  // "example.com"
///     comparableHost("例子.中国")          // "xn--fsqu00a.xn--fiqs8s"
std::optional<std::string> comparableHost(std::string_view host);

/// The Unicode form of a comparable name ("xn--fsqu00a.xn--fiqs8s" gives "例子.中国"); the name itself when
/// it has no A-label or one that does not decode.
std::string unicodeHost(const std::string& comparable);

}  // namespace mervosk::submission
