// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/html/ScriptStates.h"

namespace mervosk::html {
namespace {

// Only ASCII letters start or extend a tag name here; any other byte, including each byte of a
// UTF-8 sequence, sends the state back to the surrounding content.
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A tag name is complete at HTML whitespace, '/' or '>'; only then is it compared with "script".
bool endsName(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/' || c == '>';
}

}  // namespace

void ScriptStates::appendName(char c) {
    // Past the length of "script" the name can only differ from it.
    if (m_name.size() <= 6) {
        m_name.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
    }
}

bool ScriptStates::take(char c) {
    switch (m_state) {
        case State::Data:
            if (c == '<') {
                m_state = State::LessThan;
            }
            return false;
        case State::LessThan:
            if (c == '/') {
                // The caller checks the name after "</"; if it is not the end tag, resume() goes
                // back to Data.
                m_endTagFrom = State::Data;
                return true;
            }
            m_state = c == '!' ? State::EscapeStart : State::Data;
            // After "<!" the '!' is consumed. Any other character is read again in Data, so in
            // "<<" the second '<' starts a new LessThan.
            return c == '!' ? false : take(c);
        case State::EscapeStart:
            if (c == '-') {
                m_state = State::EscapeStartDash;
                return false;
            }
            m_state = State::Data;
            // The character is read again in Data, so in "<!<" the last '<' can still begin a tag.
            return take(c);
        case State::EscapeStartDash:
            if (c == '-') {
                m_state = State::EscapedDashDash;
                return false;
            }
            m_state = State::Data;
            return take(c);
        case State::Escaped:
        case State::EscapedDash:
            // A first dash moves to EscapedDash and a second to EscapedDashDash. '<' may begin a
            // tag, and anything else resets the dash count.
            m_state = c == '-'   ? (m_state == State::Escaped ? State::EscapedDash : State::EscapedDashDash)
                      : c == '<' ? State::EscapedLessThan
                                 : State::Escaped;
            return false;
        case State::EscapedDashDash:
            // "-->" ends the escaped run and the content returns to Data; further dashes keep the
            // count at two.
            m_state = c == '-'   ? State::EscapedDashDash
                      : c == '<' ? State::EscapedLessThan
                      : c == '>' ? State::Data
                                 : State::Escaped;
            return false;
        case State::EscapedLessThan:
            if (c == '/') {
                // If this "</" does not end the script, resume() returns to Escaped rather than
                // Data.
                m_endTagFrom = State::Escaped;
                return true;
            }
            if (isAsciiLetter(c)) {
                m_name.clear();
                appendName(c);
                m_state = State::DoubleEscapeStart;
                return false;
            }
            m_state = State::Escaped;
            return take(c);
        case State::DoubleEscapeStart:
            if (endsName(c)) {
                // For "<!--<script>", "script" is collected after '<' and the '>' ends the name,
                // so the run becomes DoubleEscaped.
                m_state = m_name == "script" ? State::DoubleEscaped : State::Escaped;
                return false;
            }
            if (isAsciiLetter(c)) {
                appendName(c);
                return false;
            }
            m_state = State::Escaped;
            return take(c);
        case State::DoubleEscaped:
        case State::DoubleEscapedDash:
            m_state = c == '-'
                          ? (m_state == State::DoubleEscaped ? State::DoubleEscapedDash : State::DoubleEscapedDashDash)
                      : c == '<' ? State::DoubleEscapedLessThan
                                 : State::DoubleEscaped;
            return false;
        case State::DoubleEscapedDashDash:
            m_state = c == '-'   ? State::DoubleEscapedDashDash
                      : c == '<' ? State::DoubleEscapedLessThan
                      : c == '>' ? State::Data
                                 : State::DoubleEscaped;
            return false;
        // Here "</" never returns true: inside a double-escaped run no end tag of the script may
        // stand.
        case State::DoubleEscapedLessThan:
            if (c == '/') {
                m_name.clear();
                m_state = State::DoubleEscapeEnd;
                return false;
            }
            m_state = State::DoubleEscaped;
            return take(c);
        case State::DoubleEscapeEnd:
            if (endsName(c)) {
                // "</script" followed by a name-ending character closes only the double-escaped
                // run, back to Escaped.
                m_state = m_name == "script" ? State::Escaped : State::DoubleEscaped;
                return false;
            }
            if (isAsciiLetter(c)) {
                appendName(c);
                return false;
            }
            m_state = State::DoubleEscaped;
            return take(c);
    }
    // Reached only if m_state holds none of the listed values.
    return false;
}

}  // namespace mervosk::html
