// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/html/FramesetGate.h"

#include <algorithm>
#include <array>

namespace mervosk::html {
namespace {

// Start tags that stay in the head, or before the body, without opening it.
bool keepsBeforeBody(std::string_view name) {
    static constexpr std::array<std::string_view, 13> kNames = {"html",  "head",     "base",     "basefont", "bgsound",
                                                                "link",  "meta",     "noframes", "script",   "style",
                                                                "title", "noscript", "command"};
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

// Start tags in a body after which no frameset takes the page.
bool keepsTheBody(std::string_view name) {
    static constexpr std::array<std::string_view, 25> kNames = {
        "applet", "area",   "body",  "br",       "button",   "dd",  "dt",      "embed",   "hr",
        "iframe", "image",  "img",   "input",    "keygen",   "li",  "listing", "marquee", "object",
        "pre",    "select", "table", "template", "textarea", "wbr", "xmp"};
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

}  // namespace

// The three names that belong to a frameset page.
bool FramesetGate::countsInFrameset(std::string_view name) {
    return name == "frameset" || name == "frame" || name == "noframes";
}

FramesetGate::Change FramesetGate::close() {
    // Only a body still held in BodyMayGo is released. From BeforeBody the state becomes BodyStays
    // with no change reported.
    const bool held = m_state == State::BodyMayGo;
    m_state = State::BodyStays;
    return held ? Change::Release : Change::None;
}

FramesetGate::Change FramesetGate::startTag(std::string_view name) {
    switch (m_state) {
        case State::BeforeBody:
            if (name == "frameset") {
                m_state = State::Frameset;
                return Change::None;
            }
            // An explicit <body> or <template> settles the body at once.
            if (name == "body" || name == "template") {
                return close();
            }
            if (keepsBeforeBody(name)) {
                return Change::None;
            }
            // Any other tag opens the body implicitly. A body-keeping tag such as <img> settles it
            // at once and gives Release. A first tag of <div> leaves the state BodyMayGo, and a
            // later <frameset> then gives Discard.
            m_state = State::BodyMayGo;  // the tag opens the body
            return keepsTheBody(name) ? close() : Change::None;
        case State::BodyMayGo:
            if (name == "frameset") {
                m_state = State::Frameset;
                return Change::Discard;
            }
            return keepsTheBody(name) ? close() : Change::None;
        // Once the body is settled or a frameset has begun, no start tag changes anything.
        case State::BodyStays:
        case State::Frameset:
            return Change::None;
    }
    return Change::None;
}

FramesetGate::Change FramesetGate::endTag(std::string_view name) {
    // Before the body, </body>, </html> and </br> open it implicitly. Only </br> then settles it.
    const bool opensBody = name == "body" || name == "html" || name == "br";
    if (m_state == State::BeforeBody && opensBody) {
        m_state = State::BodyMayGo;
    }
    // "</br>" is read as <br>.
    return m_state == State::BodyMayGo && name == "br" ? close() : Change::None;
}

FramesetGate::Change FramesetGate::text(std::string_view text) {
    // Text after the body has settled, or inside a frameset, changes nothing.
    if (m_state != State::BeforeBody && m_state != State::BodyMayGo) {
        return Change::None;
    }
    // Text that is all blanks, or empty, changes nothing. Any other character settles the body
    // like a body-keeping tag.
    return std::all_of(text.begin(), text.end(), isBlank) ? Change::None : close();
}

FramesetGate::Change FramesetGate::overflow() {
    // Overflow settles the body like a body-keeping tag, giving Release only if the body was still
    // held.
    return close();
}

}  // namespace mervosk::html
