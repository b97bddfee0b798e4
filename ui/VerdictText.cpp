// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/VerdictText.h"

#include <string>
#include <string_view>

namespace mervosk::ui {
namespace {

using Kind = submission::LinkVerdict::Kind;

QString utf8(const std::string& text) {
    return QString::fromStdString(text);
}

// "：<href>" and "（rel="…"）" when the link has a rel; nothing when no link was named.
QString theLink(const submission::LinkVerdict& verdict) {
    // An empty href means no link was named, so nothing is added at all, even when a rel is set.
    if (verdict.linkHref.empty()) {
        return {};
    }
    QString text = QStringLiteral("：") + utf8(verdict.linkHref);
    if (!verdict.linkRel.empty()) {
        text += QStringLiteral("（rel=\"%1\"）").arg(utf8(verdict.linkRel));
    }
    return text;
}

// Each Kind gets one fixed sentence. Only Link and Nofollow append the link from theLink(), and
// Unchecked appends the failure text when there is one.
QString meaning(const submission::LinkVerdict& verdict) {
    switch (verdict.kind) {
        case Kind::Link:
            return QStringLiteral("页面中有指向该域名的链接") + theLink(verdict);
        case Kind::Nofollow:
            return QStringLiteral("页面中指向该域名的链接都标有 nofollow、ugc 或 sponsored，或页面要求不跟随链接") +
                   theLink(verdict);
        case Kind::TextOnly:
            return QStringLiteral("页面中没有指向该域名的链接，域名只以文字出现");
        case Kind::None:
            return QStringLiteral("页面中既没有指向该域名的链接，也没有提到该域名");
        case Kind::Unchecked:
            // With no failure text the sentence ends without the colon rather than with an empty
            // reason.
            return verdict.failure.empty() ? QStringLiteral("无法检查页面")
                                           : QStringLiteral("无法检查页面：") + utf8(verdict.failure);
        case Kind::OwnSite:
            return QStringLiteral("到达的页面就在该域名上（经重定向回到本站），不是外链");
    }
    // Reached only when kind matches none of the cases above; the result is then empty text.
    return {};
}

}  // namespace

QString verdictWord(submission::LinkVerdict::Kind kind) {
    const std::string_view word = submission::verdictText(kind);
    // A string_view need not end in a null, so its size is passed explicitly; the bytes are read
    // as UTF-8.
    return QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()));
}

QString verdictCellText(const submission::LinkVerdict& verdict) {
    QString text = verdictWord(verdict.kind);
    // Flags are appended in a fixed order: noindex, then robots, then canonical. For example,
    // noindex with robotsUnread gives the word followed by "（noindex）（robots.txt 未读到）".
    if (verdict.noindex) {
        text += QStringLiteral("（noindex）");
    }
    if (verdict.robotsDisallowed) {
        text += QStringLiteral("（robots.txt 禁止）");
    } else if (verdict.robotsUnread) {
        text += QStringLiteral("（robots.txt 未读到）");
    }
    if (verdict.canonical) {
        text += QStringLiteral("（规范网址指向别处）");
    }
    return text;
}

QString verdictTooltip(const submission::LinkVerdict& verdict) {
    // The tooltip uses the same flags in the same order as the cell, each on its own line after
    // the meaning.
    QString sentence = meaning(verdict);
    if (verdict.noindex) {
        sentence += QStringLiteral("\n页面要求搜索引擎不收录（noindex），其中的链接作用很小");
    }
    if (verdict.robotsDisallowed) {
        sentence += QStringLiteral("\n网站的 robots.txt 禁止搜索引擎抓取这个页面，其中的链接可能不被发现");
    } else if (verdict.robotsUnread) {
        sentence += QStringLiteral("\n在本行的时限内没能读到网站的 robots.txt，这个页面未按它判断");
    }
    if (verdict.canonical) {
        // Unlike the cell text, the tooltip names the canonical address itself.
        sentence += QStringLiteral("\n页面的规范网址指向别处：") + utf8(*verdict.canonical) +
                    QStringLiteral("，搜索引擎可能只收录那个网址");
    }
    return sentence;
}

}  // namespace mervosk::ui
