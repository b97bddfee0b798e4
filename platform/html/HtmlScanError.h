// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <stdexcept>
#include <string>

namespace mervosk::html {

/// The scan of a page stopped before its end; what() says why, in words for the user.
class HtmlScanError : public std::runtime_error {
public:
    enum class Kind {
        TooDeep,           ///< more elements open at once than the limit
        ConstructTooLong,  ///< a tag, comment, script or text run longer than the limit that does not end
        TooSlow,           ///< the parser used more time than the page's size allows
        ParserFailed,      ///< the parser could not start or gave up
    };

    HtmlScanError(Kind kind, const std::string& message) : std::runtime_error(message), m_kind(kind) {}

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

}  // namespace mervosk::html
