// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/linkcheck/PageCheck.h"

#include <new>
#include <utility>

#include "platform/html/HtmlScanError.h"
#include "platform/html/HtmlScanner.h"
#include "platform/http/ResponseHead.h"
#include "submission/linkcheck/AddressHost.h"
#include "submission/linkcheck/LinkRel.h"

namespace mervosk::submission {
namespace {

std::string lowerTrimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

html::HtmlScanner::Kind kindOf(const std::optional<std::string>& contentType) {
    if (!contentType) {
        return html::HtmlScanner::Kind::Html;
    }
    const std::string mediaType = lowerTrimmed(std::string_view(*contentType).substr(0, contentType->find(';')));
    return mediaType == "text/plain" ? html::HtmlScanner::Kind::PlainText : html::HtmlScanner::Kind::Html;
}

}  // namespace

PageCheck::PageCheck(LinkDomain domain, const http::ResponseHead& head, const html::ScanLimits& limits)
    : m_domain(std::move(domain)), m_mention(m_domain.textForms()) {
    for (const std::string& value : head.robotsTags) {
        m_headerWords |= robotsWordsOf(value);
    }
    // The request asks for no compression; a body compressed all the same cannot be read here.
    if (head.contentEncoding) {
        const std::string coding = lowerTrimmed(*head.contentEncoding);
        if (!coding.empty() && coding != "identity") {
            m_failure = "页面经过压缩（Content-Encoding: " + *head.contentEncoding + "），无法检查";
            return;
        }
    }
    html::HtmlListener& listener = *this;
    m_scanner =
        std::make_unique<html::HtmlScanner>(listener, head.contentType.value_or(""), kindOf(head.contentType), limits);
}

PageCheck::~PageCheck() = default;

void PageCheck::feed(std::string_view piece) noexcept {
    if (!m_scanner) {
        return;
    }
    try {
        m_scanner->feed(piece);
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
    if (m_failure) {
        verdict.kind = LinkVerdict::Kind::Unchecked;
        verdict.failure = *m_failure;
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
    if (!m_domain.mayBeIn(href)) {
        return;
    }
    const std::optional<std::string> host = hostOfLink(href);
    if (!host || !m_domain.matchesHost(*host)) {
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

void PageCheck::onMeta(std::string_view name, std::string_view content) {
    if (isRobotsMetaName(name)) {
        m_pageWords |= robotsWordsOf(content);
    }
}

void PageCheck::onCharsetDeclaration(std::string_view) {}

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
        stop(error.what());
    } catch (const std::bad_alloc&) {
        stop("检查页面时内存不足");
    } catch (const std::exception& error) {
        stop(std::string("检查页面时出错：") + error.what());
    } catch (...) {
        stop("检查页面时出错");
    }
}

}  // namespace mervosk::submission
