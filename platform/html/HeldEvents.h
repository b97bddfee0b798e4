// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/html/HtmlListener.h"

namespace mervosk::html {

/// What a scan told, kept to be told later to another listener, or dropped: the start of a page read in an
/// encoding that its own declaration may still change.
class HeldEvents : public HtmlListener {
public:
    void onLink(std::string_view href, std::string_view rel) override { hold(Kind::Link, href, rel); }
    void onMeta(std::string_view name, std::string_view content) override { hold(Kind::Meta, name, content); }
    void onCharsetDeclaration(std::string_view label) override { hold(Kind::Declaration, label, {}); }
    void onText(std::string_view text) override;
    void onTextBreak() override { hold(Kind::Break, {}, {}); }
    void onBase(std::string_view href) override { hold(Kind::Base, href, {}); }
    void onHeadLink(std::string_view href, std::string_view rel) override { hold(Kind::HeadLink, href, rel); }

    /// Tells `listener` everything held, in order, and holds nothing more.
    void tellTo(HtmlListener& listener);
    void clear();

private:
    enum class Kind { Link, Meta, Declaration, Text, Break, Base, HeadLink };
    struct Event {
        Kind kind;
        std::string first;
        std::string second;
    };

    void hold(Kind kind, std::string_view first, std::string_view second);

    std::vector<Event> m_events;
};

}  // namespace mervosk::html
