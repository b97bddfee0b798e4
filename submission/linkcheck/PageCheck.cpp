// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/linkcheck/PageCheck.h"

#include <new>
#include <utility>

#include "platform/html/HtmlScanError.h"
#include "platform/html/HtmlScanner.h"
#include "platform/http/answer/ResponseHead.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/Blanks.h"
#include "submission/linkcheck/LinkHeader.h"
#include "submission/linkcheck/LinkRel.h"
#include "submission/linkcheck/ScanStopReason.h"

namespace mervosk::submission {
namespace {

std::string lowerTrimmed(std::string_view text) {
    return text::asciiLower(text::trimBlanks(text, text::kSpaceTab));
}

html::HtmlScanner::Kind kindOf(const std::optional<std::string>& contentType) {
    if (!contentType) {
        return html::HtmlScanner::Kind::Html;
    }
    const std::string mediaType = lowerTrimmed(std::string_view(*contentType).substr(0, contentType->find(';')));
    return mediaType == "text/plain" ? html::HtmlScanner::Kind::PlainText : html::HtmlScanner::Kind::Html;
}

}  // namespace

PageCheck::PageCheck(LinkDomain domain, const http::ResponseHead& head, const html::ScanLimits& limits,
                     std::uint64_t decodedLimit)
    : m_domain(std::move(domain)), m_mention(m_domain.textForms()) {
    for (const std::string& value : head.robotsTags) {
        m_headerWords |= robotsWordsOfHeader(value);
    }
    m_pageAddress = resolveLink(head.address, std::nullopt);
    m_base = m_pageAddress;
    m_baseOnDomain = m_base && m_domain.matchesHost(m_base->host);
    for (const std::string& value : head.links) {
        if (const std::optional<std::string> canonical = canonicalOfLinkHeader(value)) {
            takeCanonical(*canonical);
            break;
        }
    }
    // The request asks for no compression; gzip and deflate sent all the same are undone here.
    std::optional<BodyInflater::Coding> coding;
    if (head.contentEncoding) {
        const std::string named = lowerTrimmed(*head.contentEncoding);
        coding = BodyInflater::codingOf(named);
        if (!coding && !named.empty() && named != "identity") {
            m_failure = "页面经过压缩（Content-Encoding: " + *head.contentEncoding + "），无法检查";
            return;
        }
    }
    html::HtmlListener& listener = *this;
    m_scanner =
        std::make_unique<html::HtmlScanner>(listener, head.contentType.value_or(""), kindOf(head.contentType), limits);
    if (coding) {
        m_inflater = std::make_unique<BodyInflater>(*coding, decodedLimit, [this](std::string_view decoded) {
            if (!m_scanner) {
                return;
            }
            try {
                m_scanner->feed(decoded);
            } catch (...) {
                failWithCurrentException();  // the inflater goes on, for the limit
            }
        });
    }
}

PageCheck::~PageCheck() = default;

void PageCheck::feed(std::string_view piece) noexcept {
    try {
        if (!m_inflater) {
            if (m_scanner) {
                m_scanner->feed(piece);
            }
            return;
        }
        // Decoded on after the scan has stopped, so that the limit on the decoded bytes still holds.
        if (m_inflater->state() != BodyInflater::State::Reading) {
            return;
        }
        m_inflater->feed(piece);
        if (m_inflater->state() == BodyInflater::State::Corrupt && !m_failure) {
            stop("页面的压缩数据有误（" + std::string(m_inflater->codingName()) + "），无法检查");
        }
    } catch (...) {
        failWithCurrentException();
    }
}

LinkVerdict PageCheck::finish() noexcept {
    if (!m_finished && m_scanner) {
        m_finished = true;
        try {
            m_scanner->finish();
            m_encoding = m_scanner->encoding();
            m_mention.breakText();
        } catch (...) {
            failWithCurrentException();
        }
        m_scanner.reset();
    }
    m_finished = true;

    LinkVerdict verdict;
    verdict.encoding = m_encoding;
    verdict.noindex = m_headerWords.noindex || m_pageWords.noindex;
    verdict.canonical = m_canonical;
    if (m_failure) {
        verdict.kind = LinkVerdict::Kind::Unchecked;
        verdict.failure = *m_failure;
        return verdict;
    }
    // Data cut short may have held the link: only a link found before the cut is an answer.
    if (m_inflater && m_inflater->cutShort() && !m_firstLink) {
        verdict.kind = LinkVerdict::Kind::Unchecked;
        verdict.failure = "页面的压缩数据不完整（" + std::string(m_inflater->codingName()) + "），无法检查";
        return verdict;
    }
    const bool pageSaysNofollow = m_headerWords.nofollow || m_pageWords.nofollow;
    const std::optional<FoundLink>& shown = m_creditedLink ? m_creditedLink : m_firstLink;
    if (shown) {
        verdict.kind = m_creditedLink && !pageSaysNofollow ? LinkVerdict::Kind::Link : LinkVerdict::Kind::Nofollow;
        verdict.linkHref = shown->href;
        verdict.linkRel = shown->rel;
    } else {
        verdict.kind = m_mention.found() ? LinkVerdict::Kind::TextOnly : LinkVerdict::Kind::None;
    }
    return verdict;
}

void PageCheck::onLink(std::string_view href, std::string_view rel) {
    if (m_creditedLink) {
        return;  // nothing a later link says changes the verdict
    }
    if (!m_baseSeen) {
        keepForBase(href, rel);
    }
    // Most links lead elsewhere; only those resolved against the domain need no name of it.
    if (!m_baseOnDomain && !m_domain.mayBeIn(href)) {
        return;
    }
    const std::optional<LinkAddress> target = resolveLink(href, m_base);
    if (!target || !m_domain.matchesHost(target->host)) {
        return;
    }
    FoundLink link{std::string(href), std::string(rel)};
    if (!m_firstLink) {
        m_firstLink = link;
    }
    if (!relWithholdsCredit(rel)) {
        m_creditedLink = std::move(link);
    }
}

// A <base> later in the page is the base of the links before it too; of those that take the base's host, the
// first and the first credited are all a verdict needs.
void PageCheck::keepForBase(std::string_view href, std::string_view rel) {
    if (m_firstRelative && (m_creditedRelative || relWithholdsCredit(rel))) {
        return;
    }
    bool fromBase = false;
    if (!resolveLink(href, m_base, &fromBase) || !fromBase) {
        return;
    }
    FoundLink link{std::string(href), std::string(rel)};
    if (!m_firstRelative) {
        m_firstRelative = link;
    }
    if (!m_creditedRelative && !relWithholdsCredit(rel)) {
        m_creditedRelative = std::move(link);
    }
}

void PageCheck::onMeta(std::string_view name, std::string_view content) {
    if (isRobotsMetaName(name)) {
        m_pageWords |= robotsWordsOf(content);
    }
}

void PageCheck::onCharsetDeclaration(std::string_view) {}

void PageCheck::onBase(std::string_view href) {
    // The first <base href> counts; one that leads nowhere leaves the page's own address.
    if (m_baseSeen) {
        return;
    }
    m_baseSeen = true;
    if (std::optional<LinkAddress> base = resolveLink(href, m_pageAddress)) {
        const bool wasOnDomain = m_baseOnDomain;
        m_base = std::move(base);
        m_baseOnDomain = m_domain.matchesHost(m_base->host);
        if (m_baseOnDomain && !wasOnDomain) {
            if (!m_firstLink) {
                m_firstLink = m_firstRelative;
            }
            if (!m_creditedLink) {
                m_creditedLink = m_creditedRelative;
            }
        }
    }
    m_firstRelative.reset();
    m_creditedRelative.reset();
}

void PageCheck::onHeadLink(std::string_view href, std::string_view rel) {
    if (relIsCanonical(rel)) {
        takeCanonical(href);
    }
}

// The first canonical address named counts (a Link header comes before the page).
void PageCheck::takeCanonical(std::string_view href) {
    if (m_canonicalSeen) {
        return;
    }
    m_canonicalSeen = true;
    const std::optional<LinkAddress> canonical = resolveLink(href, m_base);
    if (canonical && !(m_pageAddress && canonical->samePageAs(*m_pageAddress))) {
        m_canonical = canonical->text();
    }
}

void PageCheck::onText(std::string_view text) {
    // With a link found, the text no longer matters.
    if (!m_firstLink) {
        m_mention.feed(text);
    }
}

void PageCheck::onTextBreak() {
    if (!m_firstLink) {
        m_mention.breakText();
    }
}

void PageCheck::stop(std::string reason) noexcept {
    m_failure = std::move(reason);
    if (m_scanner) {
        m_encoding = m_scanner->encoding();
    }
    m_scanner.reset();  // gives its memory back at once
}

void PageCheck::failWithCurrentException() noexcept {
    try {
        throw;
    } catch (const html::HtmlScanError& error) {
        stop(scanStopReason(error));
    } catch (const std::bad_alloc&) {
        stop("检查页面时内存不足");
    } catch (const std::exception& error) {
        stop(std::string("检查页面时出错：") + error.what());
    } catch (...) {
        stop("检查页面时出错");
    }
}

}  // namespace mervosk::submission
