// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/ReasonText.h"

#include <QRegularExpression>
#include <array>
#include <utility>

namespace mervosk::ui {
namespace {

struct Wording {
    const char* english;  ///< the reason, or its beginning when `prefix`
    const char* chinese;
    bool prefix;
};

// Longer beginnings first, so that the most specific one wins.
constexpr std::array kWordings{
    Wording{"address contains a line break", "网址含有换行符", false},
    Wording{"address has a character GBK cannot hold", "网址含有 GBK 无法表示的字符", false},
    Wording{"address has no scheme and host", "网址缺少协议和主机", false},
    Wording{"address has no host", "网址缺少主机", false},
    Wording{"empty address", "网址为空", false},
    Wording{"https not supported", "不支持 https 网址", false},
    Wording{"scheme ", "不支持的网址协议: ", true},
    Wording{"port is not a number", "端口不是数字", false},
    Wording{"port out of range", "端口超出范围", false},
    Wording{"host not found", "找不到主机", false},
    Wording{"host unreachable", "无法到达主机", false},
    Wording{"network unreachable", "网络不可达", false},
    Wording{"connection refused", "连接被拒绝", false},
    Wording{"connection reset", "连接被重置", false},
    Wording{"connect timed out", "连接超时", false},
    Wording{"read timed out", "等待回应超时", false},
    Wording{"connection lost while sending", "发送时连接中断", false},
    Wording{"send failed: ", "发送失败: ", true},
    Wording{"connection closed before headers", "回应头未完整前连接已关闭", false},
    Wording{"connection closed inside chunked body", "分块回应未完整前连接已关闭", false},
    Wording{"header line too long", "回应头的一行过长", false},
    Wording{"headers too large", "回应头过大", false},
    Wording{"bad status line", "无法读取回应状态行", false},
    Wording{"bad response: ", "回应格式错误: ", true},
    Wording{"response too large", "回应过大", false},
    Wording{"bad chunk size", "无法读取分块长度", false},
    Wording{"bad chunked body", "分块回应格式错误", false},
    Wording{"conflicting Content-Length", "回应的 Content-Length 互相矛盾", false},
    Wording{"too many interim responses", "临时回应过多", false},
    Wording{"wait failed: ", "等待失败: ", true},
    Wording{"redirect limit reached", "跳转次数已达上限", false},
    Wording{"redirect loop", "跳转形成循环", false},
    Wording{"redirect to ", "重定向到 ", true},
    Wording{"certificate expired", "服务器证书已过期", false},
    Wording{"certificate not yet valid", "服务器证书尚未生效", false},
    Wording{"certificate is for another host", "服务器证书属于其他主机", false},
    Wording{"certificate issuer unknown", "服务器证书的颁发者不受信任", false},
    Wording{"certificate revoked", "服务器证书已被吊销", false},
    Wording{"certificate not accepted: ", "服务器证书未被接受: ", true},
    Wording{"TLS handshake timed out", "TLS 握手超时", false},
    Wording{"TLS handshake failed: ", "TLS 握手失败: ", true},
    Wording{"TLS setup failed: ", "TLS 设置失败: ", true},
};

// How a reason names the redirections it went through: "HTTP 404 (redirects: http://b/ -> http://c/)".
const QString kChainStart = QStringLiteral(" (redirects: ");

// Where to turn on what a failed row lacked, for reasons that arise only with a setting off.
const QString kHttpsOffHint = QStringLiteral("未开启 https：在列表上点右键 →“设置…”");
const QString kRedirectsOffHint = QStringLiteral("未开启跟随跳转：在列表上点右键 →“设置…”");

QString wordingOf(const QString& reason) {
    static const QRegularExpression status(QStringLiteral("^HTTP (\\d{3})$"));
    if (const auto match = status.match(reason); match.hasMatch()) {
        return QStringLiteral("服务器回应状态 %1").arg(match.captured(1));
    }
    static const QRegularExpression otherScheme(QStringLiteral("^redirect to (\\S+) not allowed$"));
    if (const auto match = otherScheme.match(reason); match.hasMatch()) {
        return QStringLiteral("不允许跳转到 %1 网址").arg(match.captured(1));
    }
    for (const Wording& wording : kWordings) {
        const QString english = QString::fromUtf8(wording.english);
        if (!wording.prefix && reason == english) {
            return QString::fromUtf8(wording.chinese);
        }
        if (wording.prefix && reason.startsWith(english)) {
            return QString::fromUtf8(wording.chinese) + reason.mid(english.size());
        }
    }
    return reason;
}

QString hintFor(const QString& reason) {
    if (reason == QLatin1String("https not supported") ||
        reason.startsWith(QLatin1String("redirect to https not allowed"))) {
        return kHttpsOffHint;
    }
    // Unfollowed, a redirection fails naming its target and no chain.
    if (reason.startsWith(QLatin1String("redirect to ")) && !reason.contains(kChainStart)) {
        return kRedirectsOffHint;
    }
    return {};
}

}  // namespace

QString reasonInChinese(const QString& reason) {
    const qsizetype chainAt = reason.indexOf(kChainStart);
    if (chainAt >= 0 && reason.endsWith(QLatin1Char(')'))) {
        const qsizetype from = chainAt + kChainStart.size();
        const QString chain = reason.mid(from, reason.size() - from - 1);
        return wordingOf(reason.left(chainAt)) + QStringLiteral("（经过跳转: ") + chain + QStringLiteral("）");
    }
    return wordingOf(reason);
}

QString outcomeTooltip(bool success, const QString& reason) {
    if (success) {
        return QStringLiteral("请求成功");
    }
    if (reason.isEmpty()) {
        return QStringLiteral("请求失败");
    }
    const QString tooltip = QStringLiteral("请求失败: ") + reasonInChinese(reason);
    const QString hint = hintFor(reason);
    return hint.isEmpty() ? tooltip : tooltip + QLatin1Char('\n') + hint;
}

}  // namespace mervosk::ui
