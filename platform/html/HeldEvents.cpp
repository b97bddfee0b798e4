// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/html/HeldEvents.h"

namespace mervosk::html {

// Both views are copied into owned strings, since an event is kept past the call that gave it and
// the caller's buffer may be gone by then.
void HeldEvents::hold(Kind kind, std::string_view first, std::string_view second) {
    m_events.push_back({kind, std::string(first), std::string(second)});
}

void HeldEvents::onText(std::string_view text) {
    // Text comes in many small pieces: one event for a run of them.
    if (!m_events.empty() && m_events.back().kind == Kind::Text) {
        m_events.back().first.append(text);
        return;
    }
    // The first text, or text after any other kind of event, starts a new event that later pieces
    // are appended to.
    hold(Kind::Text, text, {});
}

void HeldEvents::tellTo(HtmlListener& listener) {
    // The events are moved out and the holder emptied before any is told, so the loop reads a
    // vector of its own and a later tellTo() tells none of them again.
    std::vector<Event> events = std::move(m_events);
    clear();
    for (const Event& event : events) {
        switch (event.kind) {
            case Kind::Link:
                listener.onLink(event.first, event.second);
                break;
            case Kind::Meta:
                listener.onMeta(event.first, event.second);
                break;
            case Kind::Declaration:
                listener.onCharsetDeclaration(event.first);
                break;
            case Kind::Text:
                listener.onText(event.first);
                break;
            case Kind::Break:
                listener.onTextBreak();
                break;
            case Kind::Base:
                listener.onBase(event.first);
                break;
            case Kind::HeadLink:
                listener.onHeadLink(event.first, event.second);
                break;
        }
    }
}

void HeldEvents::clear() {
    m_events.clear();
    // Besides emptying the vector, asks it to give back the storage a long held start of a page
    // may have grown.
    m_events.shrink_to_fit();
}

}  // namespace mervosk::html
