// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/ReasonText.h"

#include "platform/http/FailureText.h"

namespace mervosk::ui {
namespace {

using http::Failure;
using http::FailureKind;

// Where to turn on what a failed row lacked, for reasons that arise only with a setting off.
const QString kHttpsOffHint = QStringLiteral("未开启 https：在列表上点右键 →“设置…”");
const QString kRedirectsOffHint = QStringLiteral("未开启跟随跳转：在列表上点右键 →“设置…”");
const QString kProxyHint = QStringLiteral("这是代理的问题，不是网站的：在列表上点右键 →“设置…”→“代理”中修改");

// fromStdString reads the bytes as UTF-8.
QString utf8(const std::string& text) {
    return QString::fromStdString(text);
}

// The client's own words without the redirections, for the few failures the window has no words for:
// the system's messages they carry are English anyway.
QString asTheClientSaysIt(const Failure& failure) {
    // The failure is copied so that the caller's redirections stay intact. reasonInChinese appends
    // the redirections once itself, so they must not also appear in the client's text.
    Failure alone = failure;
    alone.redirects.clear();
    return utf8(http::failureText(alone));
}

// What a SOCKS5 proxy's reply code says (RFC 1928).
QString socks5ReplyWords(int code) {
    // Codes 1 to 8 get words of their own. Any other code is shown as its number; 9, for example,
    // gives "回应代码 9".
    switch (code) {
        case 1:
            return QStringLiteral("代理出错");
        case 2:
            return QStringLiteral("代理的规则不允许这个连接");
        case 3:
            return QStringLiteral("网络不可达");
        case 4:
            return QStringLiteral("无法到达主机");
        case 5:
            return QStringLiteral("网站拒绝连接");
        case 6:
            return QStringLiteral("TTL 已过期");
        case 7:
            return QStringLiteral("不支持该命令");
        case 8:
            return QStringLiteral("不支持该地址类型");
        default:
            return QStringLiteral("回应代码 %1").arg(code);
    }
}

// The words for the failure itself; the redirections are added by the caller.
QString ownWords(const QString& reason, const Failure& f) {
    // Each FailureKind gets fixed Chinese words, filled in with the failure's scheme, proxy,
    // status, location or detail where the kind carries one. Other returns the caller's `reason`
    // unchanged, and the kinds listed together below fall back to the client's own text.
    switch (f.kind) {
        case FailureKind::Other:
            return reason;
        case FailureKind::AddressEmpty:
            return QStringLiteral("网址为空");
        case FailureKind::AddressLineBreak:
            return QStringLiteral("网址含有换行符");
        case FailureKind::AddressNotGbk:
            return QStringLiteral("网址含有 GBK 无法表示的字符");
        case FailureKind::AddressNoSchemeOrHost:
            return QStringLiteral("网址缺少协议和主机");
        case FailureKind::AddressNoHost:
            return QStringLiteral("网址缺少主机");
        case FailureKind::PortNotNumber:
            return QStringLiteral("端口不是数字");
        case FailureKind::PortOutOfRange:
            return QStringLiteral("端口超出范围");
        case FailureKind::HttpsNotEnabled:
            return QStringLiteral("不支持 https 网址");
        case FailureKind::SchemeNotSupported:
            // The scheme is followed by the client's English wording, so the row reads the same as
            // the client's message.
            return QStringLiteral("不支持的网址协议: \"%1\" not supported").arg(utf8(f.scheme));
        case FailureKind::HostNotFound:
            // A host lookup that carries a detail gets the client's text, which includes that
            // detail; without a detail it gets the short Chinese words.
            return f.detail.empty() ? QStringLiteral("找不到主机") : asTheClientSaysIt(f);
        case FailureKind::NameServerUnreachable:
        case FailureKind::ConnectFailed:
        case FailureKind::ReadFailed:
        case FailureKind::TlsReadFailed:
        case FailureKind::TrustUnloadable:
            return asTheClientSaysIt(f);
        case FailureKind::Refused:
            return QStringLiteral("连接被拒绝");
        case FailureKind::NetworkUnreachable:
            return QStringLiteral("网络不可达");
        case FailureKind::HostUnreachable:
            return QStringLiteral("无法到达主机");
        case FailureKind::ConnectTimedOut:
            return QStringLiteral("连接超时");
        case FailureKind::WaitFailed:
            return QStringLiteral("等待失败: ") + utf8(f.detail);
        case FailureKind::SendLost:
            return QStringLiteral("发送时连接中断");
        case FailureKind::SendFailed:
            return QStringLiteral("发送失败: ") + utf8(f.detail);
        case FailureKind::Reset:
            return QStringLiteral("连接被重置");
        case FailureKind::ReadTimedOut:
            return QStringLiteral("等待回应超时");
        case FailureKind::RowTimedOut:
            return QStringLiteral("整个请求超时");
        case FailureKind::ClosedBeforeHead:
            return QStringLiteral("回应头未完整前连接已关闭");
        case FailureKind::ClosedInsideChunkedBody:
            return QStringLiteral("分块回应未完整前连接已关闭");
        case FailureKind::HeaderLineTooLong:
            return QStringLiteral("回应头的一行过长");
        case FailureKind::HeadTooLarge:
            return QStringLiteral("回应头过大");
        case FailureKind::BadStatusLine:
            return QStringLiteral("无法读取回应状态行");
        case FailureKind::BadChunkSize:
            return QStringLiteral("无法读取分块长度");
        case FailureKind::BadChunkedBody:
            return QStringLiteral("分块回应格式错误");
        case FailureKind::ConflictingLength:
            return QStringLiteral("回应的 Content-Length 互相矛盾");
        case FailureKind::TooManyInterim:
            return QStringLiteral("临时回应过多");
        case FailureKind::ResponseTooLarge:
            return QStringLiteral("回应过大");
        case FailureKind::HttpStatus:
            // A status line may carry "000" to "099", which name no status.
            return f.status >= 100 ? QStringLiteral("服务器回应状态 %1").arg(f.status) : asTheClientSaysIt(f);
        case FailureKind::RedirectNotFollowed:
            return QStringLiteral("重定向到 ") + utf8(f.location);
        case FailureKind::RedirectLimit:
            return QStringLiteral("跳转次数已达上限");
        case FailureKind::RedirectLoop:
            return QStringLiteral("跳转形成循环");
        case FailureKind::RedirectHttpsNotEnabled:
            return QStringLiteral("不允许跳转到 https 网址");
        case FailureKind::RedirectSchemeNotAllowed:
            return QStringLiteral("不允许跳转到 %1 网址").arg(utf8(f.scheme));
        case FailureKind::CertificateExpired:
            return QStringLiteral("服务器证书已过期");
        case FailureKind::CertificateNotYetValid:
            return QStringLiteral("服务器证书尚未生效");
        case FailureKind::CertificateOtherHost:
            return QStringLiteral("服务器证书属于其他主机");
        case FailureKind::CertificateIssuerUnknown:
            return QStringLiteral("服务器证书的颁发者不受信任");
        case FailureKind::CertificateRevoked:
            return QStringLiteral("服务器证书已被吊销");
        case FailureKind::CertificateOther:
            return QStringLiteral("服务器证书未被接受: ") + utf8(f.detail);
        case FailureKind::TlsHandshakeTimedOut:
            return QStringLiteral("TLS 握手超时");
        case FailureKind::TlsHandshake:
            return QStringLiteral("TLS 握手失败: ") + utf8(f.detail);
        case FailureKind::TlsSetup:
            return QStringLiteral("TLS 设置失败: ") + utf8(f.detail);
        case FailureKind::ProxyNotFound:
            // The detail follows a colon only when there is one.
            return f.detail.empty() ? QStringLiteral("找不到代理 %1").arg(utf8(f.proxy))
                                    : QStringLiteral("找不到代理 %1: %2").arg(utf8(f.proxy), utf8(f.detail));
        case FailureKind::ProxyRefused:
            return QStringLiteral("代理 %1 拒绝连接").arg(utf8(f.proxy));
        case FailureKind::ProxyUnreachable:
            return QStringLiteral("无法到达代理 %1").arg(utf8(f.proxy));
        case FailureKind::ProxyTimedOut:
            return QStringLiteral("代理 %1 超时").arg(utf8(f.proxy));
        case FailureKind::ProxyConnectFailed:
            return QStringLiteral("无法连接代理 %1: %2").arg(utf8(f.proxy), utf8(f.detail));
        case FailureKind::ProxyClosed:
            return QStringLiteral("代理 %1 关闭了连接").arg(utf8(f.proxy));
        case FailureKind::ProxyBadAnswer:
            return QStringLiteral("无法理解代理 %1 的回应").arg(utf8(f.proxy));
        case FailureKind::ProxyAuthFailed:
            return QStringLiteral("代理 %1 的用户名或密码不被接受").arg(utf8(f.proxy));
        case FailureKind::ProxyConnectStatus:
            // The proxy fills %1 first, and the second arg then fills %2 with the status.
            return QStringLiteral("代理 %1 对 CONNECT 回应了 %2").arg(utf8(f.proxy)).arg(f.status);
        case FailureKind::Socks5NoAcceptableMethod:
            return QStringLiteral("SOCKS5 代理 %1 不接受我们提供的任何登录方式").arg(utf8(f.proxy));
        case FailureKind::Socks5Reply:
            // For this kind, `status` carries the proxy's SOCKS5 reply code.
            return QStringLiteral("SOCKS5 代理 %1: %2").arg(utf8(f.proxy), socks5ReplyWords(f.status));
        case FailureKind::Socks5HostTooLong:
            return QStringLiteral("网站主机名过长，SOCKS5 无法传送");
        case FailureKind::ProxyRequestFailed:
            return QStringLiteral("代理 %1 没有传回可读的回应（%2）")
                .arg(utf8(f.proxy), ownWords(reason, {.kind = f.cause, .detail = f.detail}));
        case FailureKind::ProxiesLeftOut:
            return QStringLiteral("已没有可用的代理");
        case FailureKind::TooManyOpenFiles:
            return QStringLiteral("打开的文件太多");
    }
    // This is reached only by a kind value outside the enumerators handled above, and it returns
    // the caller's reason.
    return reason;
}

QString hintFor(const Failure& failure) {
    // A hint is given only for failures that a setting could have avoided; every other failure
    // gets an empty string.
    switch (failure.kind) {
        case FailureKind::HttpsNotEnabled:
        case FailureKind::RedirectHttpsNotEnabled:
            return kHttpsOffHint;
        case FailureKind::RedirectNotFollowed:
            // After redirections, following was on: the last answer pointed on while it succeeded.
            return failure.redirects.empty() ? kRedirectsOffHint : QString();
        default:
            // Every kind that isProxyFailure counts as a proxy failure gets the hint to change the
            // proxy in the settings.
            return http::isProxyFailure(failure.kind) ? kProxyHint : QString();
    }
}

}  // namespace

// Redirections are appended in full-width brackets and joined by " -> ". For example, redirections
// a and b give "words（经过跳转: a -> b）".
QString reasonInChinese(const QString& reason, const http::Failure& failure) {
    QString words = ownWords(reason, failure);
    if (failure.redirects.empty()) {
        return words;
    }
    words += QStringLiteral("（经过跳转: ");
    for (std::size_t i = 0; i < failure.redirects.size(); ++i) {
        if (i > 0) {
            words += QStringLiteral(" -> ");
        }
        words += utf8(failure.redirects[i]);
    }
    return words + QStringLiteral("）");
}

QString outcomeTooltip(bool success, const QString& reason, const http::Failure& failure) {
    if (success) {
        return QStringLiteral("请求成功");
    }
    // An empty reason gives the bare "请求失败" with no words and no hint, whatever the failure's
    // kind.
    if (reason.isEmpty()) {
        return QStringLiteral("请求失败");
    }
    const QString tooltip = QStringLiteral("请求失败: ") + reasonInChinese(reason, failure);
    const QString hint = hintFor(failure);
    // The hint, when there is one, goes on a second line of the tooltip.
    return hint.isEmpty() ? tooltip : tooltip + QLatin1Char('\n') + hint;
}

}  // namespace mervosk::ui
