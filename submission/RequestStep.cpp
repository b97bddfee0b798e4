// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/RequestStep.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include "platform/http/BodyCallbacks.h"
#include "submission/linkcheck/AddressHost.h"
#include "submission/linkcheck/PageCheck.h"

namespace mervosk::submission {
namespace {

LinkVerdict unchecked(std::string why) {
    LinkVerdict verdict;
    verdict.kind = LinkVerdict::Kind::Unchecked;
    verdict.failure = std::move(why);
    return verdict;
}

// The check of one page; whatever it cannot do becomes its verdict, never the request's failure.
class CheckedPage {
public:
    explicit CheckedPage(const LinkDomain& domain) : m_domain(domain) {}

    void begin(const http::ResponseHead& head) noexcept {
        try {
            m_address = head.address;
            m_check.emplace(m_domain, head);
        } catch (const std::bad_alloc&) {
            m_failure = "内存不足，无法检查";
        } catch (const std::exception& error) {
            m_failure = std::string("无法开始检查页面：") + error.what();
        } catch (...) {
            m_failure = "无法开始检查页面";
        }
    }

    void feed(std::string_view piece) {
        // The body is not kept, so it is held to the limit of a body thrown away.
        m_bytes += piece.size();
        if (m_bytes > http::kThrownAwayBodyLimit) {
            throw http::HttpError(http::FailureKind::ResponseTooLarge);
        }
        if (m_check) {
            m_check->feed(piece);
            // A compressed body is held to the same limit once decoded, so a small bomb stops there too.
            if (m_check->decodedTooLarge()) {
                throw http::HttpError(http::FailureKind::ResponseTooLarge);
            }
        }
    }

    LinkVerdict finish() noexcept {
        if (m_check) {
            return m_check->finish();
        }
        return unchecked(m_failure.empty() ? "没有收到页面" : m_failure);
    }

    /// The address the page was fetched from, after the redirections followed; empty until its head came.
    const std::string& address() const { return m_address; }

private:
    const LinkDomain& m_domain;
    std::optional<PageCheck> m_check;
    std::string m_address;
    std::string m_failure;
    std::uint64_t m_bytes = 0;
};

// A page the redirections took back to the domain itself links to it, but is no backlink.
void markOwnSite(const LinkDomain& domain, const std::string& finalAddress, LinkVerdict& verdict) {
    const std::optional<std::string> host = hostOfLink(finalAddress);
    if (host && domain.matchesHost(*host)) {
        verdict.kind = LinkVerdict::Kind::OwnSite;
        verdict.linkHref.clear();
        verdict.linkRel.clear();
        verdict.failure.clear();
    }
}

}  // namespace

RequestStep::RequestStep(bool checkRobots) : m_robots(checkRobots ? std::make_shared<RobotsCache>() : nullptr) {}

void RequestStep::request(http::HttpClient& client, PendingRow& pending) const {
    ResultRow& row = pending.row;
    if (!pending.checkLink) {
        client.get(row.url);
        return;
    }
    if (!pending.linkDomain) {
        client.get(row.url);
        row.link = unchecked("输入的域名中没有可查找的主机名");
        return;
    }
    // The robots.txt read is part of the row: it has what the page left of the row's time.
    const RobotsCache::Deadline rowDeadline =
        m_robots && client.rowTimeout() > 0
            ? RobotsCache::Deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(client.rowTimeout()))
            : std::nullopt;
    CheckedPage page(*pending.linkDomain);
    client.get(
        row.url, [&](const http::ResponseHead& head) { page.begin(head); },
        [&](std::string_view piece) { page.feed(piece); }, http::WorkProgress{});
    LinkVerdict verdict = page.finish();
    markOwnSite(*pending.linkDomain, page.address(), verdict);
    if (m_robots) {
        const RobotsJudgement robots =
            m_robots->judge(client, page.address(), rowDeadline, client.cancellation().get());
        verdict.robotsDisallowed = robots == RobotsJudgement::Disallowed;
        verdict.robotsUnread = robots == RobotsJudgement::Unread;
    }
    row.link = std::move(verdict);
}

}  // namespace mervosk::submission
