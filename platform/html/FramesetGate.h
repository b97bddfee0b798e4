// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string_view>

namespace mervosk::html {

/// Whether a <frameset> takes the page, as HTML5's tree builder decides it from the tags and text before it:
/// one before any content of the body takes it; so does one in a body that was not opened by its own tag and
/// holds no text and none of the elements that rule a frameset out (<img>, <br>, <table>…), and then that body
/// is dropped. Inside a frameset only <frameset>, <frame> and <noframes> count: links and text are dropped.
/// The caller holds back what the body gives while it may still be dropped.
class FramesetGate {
public:
    enum class Change {
        None,
        Release,  ///< what was held back is the page's: let it out
        Discard,  ///< what was held back is dropped: a frameset replaces the body
    };

    /// A start tag of HTML (not inside SVG or MathML), its name in lower case.
    Change startTag(std::string_view name);
    /// An end tag of HTML.
    Change endTag(std::string_view name);
    /// Characters of ordinary content (not of a title, textarea or raw text).
    Change text(std::string_view text);
    /// What is held back has grown too large to hold: it is let out, and no frameset takes the page then.
    Change overflow();

    /// The body may still be dropped: what it gives is to be held back.
    bool holds() const { return m_state == State::BodyMayGo; }
    /// Inside a frameset: only its own tags count.
    bool inFrameset() const { return m_state == State::Frameset; }
    /// Whether a tag counts inside a frameset.
    static bool countsInFrameset(std::string_view name);

private:
    enum class State {
        BeforeBody,  // nothing of the body yet
        BodyMayGo,   // a body opened without its tag, with nothing in it that keeps it
        BodyStays,   // a frameset can no longer take the page
        Frameset,
    };

    Change close();

    State m_state = State::BeforeBody;
};

}  // namespace mervosk::html
