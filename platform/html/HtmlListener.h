// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string_view>

namespace mervosk::html {

/// Told what a scanned page holds, in document order. Every text is UTF-8 with character references
/// decoded; the views last only for the call.
class HtmlListener {
public:
    virtual ~HtmlListener() = default;

    /// An <a> or <area> with an href attribute; `rel` is empty when there is none.
    virtual void onLink(std::string_view href, std::string_view rel) = 0;
    /// A <meta> with both a name and a content attribute (the name as written).
    virtual void onMeta(std::string_view name, std::string_view content) = 0;
    /// A <meta charset> or <meta http-equiv="content-type" content="…; charset=…">: the label as written.
    virtual void onCharsetDeclaration(std::string_view label) = 0;
    /// A piece of the visible text: not scripts, styles, comments, attribute values or the content of
    /// iframe, noembed, noframes and template; the content of textarea, title, xmp and plaintext is text,
    /// markup in it included. A word may be split over several calls.
    virtual void onText(std::string_view text) = 0;
    /// The text before and after do not run together (an element such as <p>, <td> or <br> stands between).
    virtual void onTextBreak() = 0;
    /// A <base> with an href attribute.
    virtual void onBase(std::string_view /*href*/) {}
    /// A <link> with an href attribute; `rel` is empty when there is none.
    virtual void onHeadLink(std::string_view /*href*/, std::string_view /*rel*/) {}
};

}  // namespace mervosk::html
