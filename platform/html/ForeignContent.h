// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>
#include <string_view>

namespace mervosk::html {

/// Whether the tags being read are inside <svg> or <math>, as HTML5's tree builder decides it, with a count
/// of the open elements rather than their names. An element of SVG or MathML is written with a prefix
/// ("svg:a") so that the HTML parser behind takes it for none of its own: an SVG <a> is a link by its href or
/// xlink:href, an SVG <title> or <script> holds markup, a MathML <meta> declares nothing. Tags HTML5 lets out
/// of foreign content (<p>, <div>, <table>…) close it; <foreignObject>, <desc> and <title> of SVG and the
/// text elements of MathML hold HTML.
class ForeignContent {
public:
    /// A start tag's name (lower case) has been read: the prefix to write it with, empty for an HTML element.
    std::string_view startTag(std::string_view name);
    /// The start tag ended; `selfClosing` when it ended with "/>".
    void startTagEnded(bool selfClosing);
    /// An end tag's name (lower case): the prefix to write it with.
    std::string_view endTag(std::string_view name);
    /// Tags and text are SVG's or MathML's (not HTML's, as in one of their elements that hold HTML).
    bool active() const { return m_depth > 0 && m_integration == 0; }

private:
    int m_depth = 0;        // open elements of SVG or MathML, the <svg> or <math> itself included
    int m_integration = 0;  // the depth of the element holding HTML now, 0 when none
    std::string m_root;     // "svg" or "math"
    std::string m_integrationName;
    // What the start tag being read does once it ends.
    enum class Opens { Nothing, Root, Element, Integration } m_opens = Opens::Nothing;
    std::string m_pendingName;
    std::string m_prefix;  // "svg:" or "math:"
};

}  // namespace mervosk::html
