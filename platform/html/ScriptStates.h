// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>

namespace mervosk::html {

/// Where, in the content of a <script>, its end tag may stand, as HTML5's tokenizer reads script data: after
/// "<!--" the content is escaped, and within that a "<script" starts a double-escaped run in which "</script>"
/// ends nothing but the run. Nothing of the content is ever markup; this only finds its end.
class ScriptStates {
public:
    /// A script's content starts.
    void reset() { m_state = State::Data; }
    /// Takes the next character of the content; true when it is the '/' of a "</" that may start the end tag.
    bool take(char c);
    /// The "</" that take() told of did not end the script: its content goes on as before it.
    void resume() { m_state = m_endTagFrom; }
    /// Only a '<' can change anything: runs without one may be skipped.
    bool plain() const { return m_state == State::Data; }

private:
    enum class State {
        Data,
        LessThan,
        EscapeStart,
        EscapeStartDash,
        Escaped,
        EscapedDash,
        EscapedDashDash,
        EscapedLessThan,
        DoubleEscapeStart,
        DoubleEscaped,
        DoubleEscapedDash,
        DoubleEscapedDashDash,
        DoubleEscapedLessThan,
        DoubleEscapeEnd,
    };

    void appendName(char c);

    State m_state = State::Data;
    State m_endTagFrom = State::Data;
    std::string m_name;  // the tag name after "<" or "</" in escaped content, lower case, only as long as "script"
};

}  // namespace mervosk::html
