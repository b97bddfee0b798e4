// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/html/HtmlListener.h"
#include "platform/html/ScanLimits.h"
#include "submission/linkcheck/BodyInflater.h"
#include "submission/linkcheck/LinkAddress.h"
#include "submission/linkcheck/LinkDomain.h"
#include "submission/linkcheck/LinkVerdict.h"
#include "submission/linkcheck/RobotsWords.h"
#include "submission/linkcheck/TextMention.h"

namespace mervosk::http {
struct ResponseHead;
}

namespace mervosk::html {
class HtmlScanner;
}

namespace mervosk::submission {

/// Checks one page for a link to the domain while its body arrives; made for each response whose body is
/// read, fed its pieces, asked once for the verdict. The first that applies:
/// - "有链接": an <a href> or <area href> to the domain without rel nofollow, ugc or sponsored, on a page
///   that does not say nofollow;
/// - "nofollow": links to the domain, but each has such a rel, or the page says nofollow (a <meta
///   name="robots"> or name="googlebot", or an X-Robots-Tag header);
/// - "仅文字": no link, but the domain stands in the visible text as a whole name;
/// - "无": neither.
/// noindex is flagged from the same sources, for every crawler or googlebot. Links resolve against the
/// page's address, or the first <base href>. `canonical` is the address of the page's <link rel="canonical">
/// (or Link header) when it names another page. A gzip or deflate body is decoded as it arrives. Should the
/// scan fail (a page built past the limits of ScanLimits, another compression, no memory), the verdict is
/// "无法检查" with the reason.
///
///     std::optional<PageCheck> check;
///     client.get(url, [&](const http::ResponseHead& head) { check.emplace(domain, head); },
///                [&](std::string_view piece) { check->feed(piece); }, progress);
///     const LinkVerdict verdict = check->finish();
class PageCheck : private html::HtmlListener {
public:
    /// `head` is that of the response whose body follows: its address, Content-Type, Content-Encoding,
    /// X-Robots-Tag and Link count. `decodedLimit`: the bytes a compressed body may decode to.
    PageCheck(LinkDomain domain, const http::ResponseHead& head, const html::ScanLimits& limits = {},
              std::uint64_t decodedLimit = kDecodedLimit);
    ~PageCheck() override;
    PageCheck(const PageCheck&) = delete;
    PageCheck& operator=(const PageCheck&) = delete;

    /// The next piece of the body. Never throws: a fault of the scan shows in the verdict.
    void feed(std::string_view piece) noexcept;
    /// The body has ended. Never throws; later calls give the same verdict.
    LinkVerdict finish() noexcept;
    /// Whether a compressed body decoded to more than its limit; nothing more of it is read then.
    bool decodedTooLarge() const { return m_inflater && m_inflater->state() == BodyInflater::State::TooLarge; }

    /// A compressed body may decode to as much as a body nobody keeps may be long.
    static constexpr std::uint64_t kDecodedLimit = 1024ULL * 1024 * 1024;

private:
    void onLink(std::string_view href, std::string_view rel) override;
    void onMeta(std::string_view name, std::string_view content) override;
    void onCharsetDeclaration(std::string_view label) override;
    void onText(std::string_view text) override;
    void onTextBreak() override;
    void onBase(std::string_view href) override;
    void onHeadLink(std::string_view href, std::string_view rel) override;
    void takeCanonical(std::string_view href);
    void keepForBase(std::string_view href, std::string_view rel);

    void stop(std::string reason) noexcept;
    void failWithCurrentException() noexcept;

    LinkDomain m_domain;
    RobotsWords m_headerWords;
    RobotsWords m_pageWords;
    TextMention m_mention;
    std::unique_ptr<html::HtmlScanner> m_scanner;  // none once the scan has ended or failed
    std::unique_ptr<BodyInflater> m_inflater;      // for a compressed body
    std::optional<LinkAddress> m_pageAddress;
    std::optional<LinkAddress> m_base;  // what relative links resolve against
    bool m_baseSeen = false;
    bool m_baseOnDomain = false;
    bool m_canonicalSeen = false;
    std::optional<std::string> m_canonical;
    struct FoundLink {
        std::string href;
        std::string rel;
    };
    std::optional<FoundLink> m_firstLink;     // the first to the domain
    std::optional<FoundLink> m_creditedLink;  // the first to the domain whose rel withholds nothing
    // Before the <base>: the first link that takes the base's host, and the first such that is credited.
    std::optional<FoundLink> m_firstRelative;
    std::optional<FoundLink> m_creditedRelative;
    std::optional<std::string> m_failure;
    std::string m_encoding;
    bool m_finished = false;
};

}  // namespace mervosk::submission
