// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mervosk::submission {

/// What the check of one page found, as a plain value that crosses threads.
struct LinkVerdict {
    enum class Kind {
        Link,      ///< "有链接": a link to the domain that search engines are not told to ignore
        Nofollow,  ///< "nofollow": links to the domain, each with rel nofollow/ugc/sponsored, or the page says nofollow
        TextOnly,  ///< "仅文字": no link, but the domain stands in the visible text
        None,      ///< "无": neither
        Unchecked,  ///< "无法检查": the page could not be read; `failure` says why
        OwnSite,    ///< "本站": the page, after the redirections followed, is on the domain itself; no backlink
    };

    Kind kind = Kind::None;
    bool noindex = false;  ///< the page asks to be kept out of search engines' index
    /// With the robots.txt check on: the host's robots.txt keeps crawlers off the page's final address.
    bool robotsDisallowed = false;
    /// With the robots.txt check on: the row's time ran out before the host's robots.txt was read, so the page was
    /// judged without it.
    bool robotsUnread = false;
    /// The page's canonical address, when it names another page than the page itself; none otherwise.
    std::optional<std::string> canonical{};
    std::string linkHref{};  ///< the link found: for Link the first that counts, for Nofollow the first one
    std::string linkRel{};   ///< that link's rel, as written
    std::string failure{};   ///< why the page could not be checked (Unchecked only)
    std::string encoding{};  ///< the iconv name the page was read in, once known

    bool operator==(const LinkVerdict&) const = default;
};

/// The verdict as the lists show it: "有链接", "nofollow", "仅文字", "无", "无法检查" or "本站".
std::string_view verdictText(LinkVerdict::Kind kind);
/// The kind whose verdictText() is `text`; none for any other text.
std::optional<LinkVerdict::Kind> verdictKindOf(std::string_view text);

/// The flags that may keep the page out of search engines' index, in the order "noindex", "robots", "canonical":
/// each name there when it applies.
std::vector<std::string_view> indexFlagNames(const LinkVerdict& verdict);

/// What a row says when its robots.txt was not read in time (LinkVerdict::robotsUnread).
inline constexpr std::string_view kRobotsUnreadText = "robots.txt 未读到";

/// The flags a row shows: the index flags, with kRobotsUnreadText where "robots" would stand when robots.txt was
/// not read.
std::vector<std::string_view> shownFlagNames(const LinkVerdict& verdict);

}  // namespace mervosk::submission
