// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/html/HtmlListener.h"
#include "platform/html/ScanLimits.h"

namespace mervosk::html {

/// Everything a scan told, in a form that compares: links as "href rel", metas as "name=content", <base> and
/// <link> as "base href" and "link href rel", text with blanks run together and "|" where it breaks.
struct ScanTranscript : HtmlListener {
    std::vector<std::string> links;
    std::vector<std::string> metas;
    std::vector<std::string> declarations;
    std::vector<std::string> heads;
    std::string text;

    void onLink(std::string_view href, std::string_view rel) override;
    void onMeta(std::string_view name, std::string_view content) override;
    void onCharsetDeclaration(std::string_view label) override;
    void onText(std::string_view piece) override;
    void onTextBreak() override;
    void onBase(std::string_view href) override;
    void onHeadLink(std::string_view href, std::string_view rel) override;

    /// The text, with no break or blank at either end.
    std::string visibleText() const;

    bool operator==(const ScanTranscript& other) const {
        return links == other.links && metas == other.metas && declarations == other.declarations &&
               heads == other.heads && visibleText() == other.visibleText();
    }
};

/// Scans `pieces` one after another and gives the transcript, the encoding used in front of it ("GB18030: ").
ScanTranscript scanPieces(const std::vector<std::string_view>& pieces, std::string_view contentType = {},
                          const ScanLimits& limits = {}, std::string* encoding = nullptr);

}  // namespace mervosk::html
