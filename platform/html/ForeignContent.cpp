// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/html/ForeignContent.h"

#include <algorithm>
#include <array>

namespace mervosk::html {
namespace {

// Start tags that close foreign content and are HTML's.
bool leavesForeignContent(std::string_view name) {
    static constexpr std::array<std::string_view, 44> kNames = {
        "b",     "big",   "blockquote", "body",   "br",   "center", "code",  "dd", "div",  "dl",   "dt",
        "em",    "embed", "h1",         "h2",     "h3",   "h4",     "h5",    "h6", "head", "hr",   "i",
        "img",   "li",    "listing",    "menu",   "meta", "nobr",   "ol",    "p",  "pre",  "ruby", "s",
        "small", "span",  "strong",     "strike", "sub",  "sup",    "table", "tt", "u",    "ul",   "var"};
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

// Elements whose content is HTML again.
bool holdsHtml(std::string_view root, std::string_view name) {
    if (root == "svg") {
        return name == "foreignobject" || name == "desc" || name == "title";
    }
    return name == "mi" || name == "mo" || name == "mn" || name == "ms" || name == "mtext";
}

}  // namespace

std::string_view ForeignContent::startTag(std::string_view name) {
    // Cleared on every start tag, so an action left pending never carries over to a later tag.
    m_opens = Opens::Nothing;
    // Outside foreign content, or inside an element holding HTML, only <svg> and <math> matter.
    // The root tag itself is written without a prefix.
    if (!active()) {
        if (name == "svg" || name == "math") {
            m_opens = Opens::Root;
            m_pendingName = name;
        }
        return {};
    }
    // Such a tag leaves all foreign content at once, however deep, and is written as HTML.
    if (leavesForeignContent(name)) {
        m_depth = 0;
        m_integration = 0;
        return {};
    }
    m_opens = holdsHtml(m_root, name) ? Opens::Integration : Opens::Element;
    m_pendingName = name;
    return m_prefix;
}

void ForeignContent::startTagEnded(bool selfClosing) {
    const Opens opens = m_opens;
    m_opens = Opens::Nothing;
    // A self-closing tag opens nothing, so the depth stays as it was.
    if (selfClosing || opens == Opens::Nothing) {
        return;
    }
    if (opens == Opens::Root) {
        // One inside an element holding HTML starts afresh: the outer one is not followed further.
        m_root = m_pendingName;
        m_prefix = m_root + ":";
        m_depth = 1;
        m_integration = 0;
        return;
    }
    // For example, <svg><g><foreignObject> ends with depth 3 and m_integration 3, so active()
    // turns false.
    ++m_depth;
    if (opens == Opens::Integration) {
        m_integration = m_depth;
        m_integrationName = m_pendingName;
    }
}

std::string_view ForeignContent::endTag(std::string_view name) {
    m_opens = Opens::Nothing;
    if (m_depth == 0) {
        return {};
    }
    // Inside an element holding HTML, only that element's own end tag counts. It returns the depth
    // to the parent's, for example from 3 back to 2, and is written with the prefix like its start
    // tag.
    if (m_integration > 0) {
        if (name != m_integrationName) {
            return {};  // HTML's own
        }
        m_depth = m_integration - 1;
        m_integration = 0;
        return m_prefix;
    }
    // </br>, </p> and the root's own end tag leave foreign content and are written as HTML.
    if (name == "br" || name == "p" || name == m_root) {
        m_depth = 0;
        return {};
    }
    // The depth does not drop below 1 here, so surplus end tags never end foreign content. Only
    // the cases above do.
    if (m_depth > 1) {
        --m_depth;
    }
    return m_prefix;
}

}  // namespace mervosk::html
