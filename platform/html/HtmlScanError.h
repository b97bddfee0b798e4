// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace mervosk::html {

/// The scan of a page stopped before its end. The kind and the limit passed say why; the words for the user
/// are chosen by the caller, what() is for logs.
class HtmlScanError : public std::runtime_error {
public:
    enum class Kind {
        TooDeep,           ///< more elements open at once than `limit()`
        ConstructTooLong,  ///< a tag, comment, script or text run longer than `limit()` bytes that does not end
        TooSlow,           ///< the parser used more time than the page's size allows
        ParserFailed,      ///< the parser could not start
        ParserStopped,     ///< the parser gave up in the middle of the page
    };

    HtmlScanError(Kind kind, const std::string& message, std::size_t limit = 0)
        : std::runtime_error(message), m_kind(kind), m_limit(limit) {}

    Kind kind() const { return m_kind; }
    /// The limit passed: elements for TooDeep, bytes for ConstructTooLong; 0 otherwise.
    std::size_t limit() const { return m_limit; }

private:
    Kind m_kind;
    std::size_t m_limit;
};

}  // namespace mervosk::html
