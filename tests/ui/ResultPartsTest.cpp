// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <set>
#include <vector>

#include "platform/http/FailureText.h"
#include "tests/support/files/TempFolder.h"
#include "tests/ui/GuiTestMain.h"
#include "ui/ReasonText.h"
#include "ui/ResultExport.h"
#include "ui/ResultListModel.h"
#include "ui/U_Main.h"

using mervosk::submission::LinkVerdict;
using mervosk::submission::ResultRow;
using mervosk::testsupport::TempFolder;
using mervosk::ui::ResultListModel;

Q_DECLARE_METATYPE(mervosk::http::Failure)
Q_DECLARE_METATYPE(mervosk::submission::LinkVerdict)

namespace {

using mervosk::http::Failure;
using mervosk::http::FailureKind;

const QString kHttpsOff = QStringLiteral("未开启 https：在列表上点右键 →“设置…”");
const QString kRedirectsOff = QStringLiteral("未开启跟随跳转：在列表上点右键 →“设置…”");

// The reason a row of this failure carries.
QString reasonOf(const Failure& failure) {
    return QString::fromStdString(mervosk::http::failureText(failure));
}

// The words of every kind of failure, as a run's row carries it: the Chinese reason and the hint.
const QString kProxyHint = QStringLiteral("这是代理的问题，不是网站的：在列表上点右键 →“设置…”→“代理”中修改");

struct KindWords {
    Failure failure;
    QString chinese;
    QString hint{};
};

std::vector<KindWords> everyKind() {
    return {
        {{.kind = FailureKind::Other, .detail = "数据库 db1.mdb 的表 seo_url 第 3 行的 p_url 为空"},
         "数据库 db1.mdb 的表 seo_url 第 3 行的 p_url 为空"},
        {{.kind = FailureKind::AddressEmpty}, "网址为空"},
        {{.kind = FailureKind::AddressLineBreak}, "网址含有换行符"},
        {{.kind = FailureKind::AddressNotGbk}, "网址含有 GBK 无法表示的字符"},
        {{.kind = FailureKind::AddressNoSchemeOrHost}, "网址缺少协议和主机"},
        {{.kind = FailureKind::AddressNoHost}, "网址缺少主机"},
        {{.kind = FailureKind::PortNotNumber}, "端口不是数字"},
        {{.kind = FailureKind::PortOutOfRange}, "端口超出范围"},
        {{.kind = FailureKind::HttpsNotEnabled}, "不支持 https 网址", kHttpsOff},
        {{.kind = FailureKind::SchemeNotSupported, .scheme = "ftp"}, "不支持的网址协议: \"ftp\" not supported"},
        {{.kind = FailureKind::HostNotFound}, "找不到主机"},
        {{.kind = FailureKind::NameServerUnreachable}, "host not found (name server not reachable)"},
        {{.kind = FailureKind::Refused}, "连接被拒绝"},
        {{.kind = FailureKind::NetworkUnreachable}, "网络不可达"},
        {{.kind = FailureKind::HostUnreachable}, "无法到达主机"},
        {{.kind = FailureKind::ConnectTimedOut}, "连接超时"},
        {{.kind = FailureKind::ConnectFailed, .detail = "Permission denied"}, "connect failed: Permission denied"},
        {{.kind = FailureKind::WaitFailed, .detail = "Bad file descriptor"}, "等待失败: Bad file descriptor"},
        {{.kind = FailureKind::SendLost}, "发送时连接中断"},
        {{.kind = FailureKind::SendFailed, .detail = "Message too long"}, "发送失败: Message too long"},
        {{.kind = FailureKind::Reset}, "连接被重置"},
        {{.kind = FailureKind::ReadTimedOut}, "等待回应超时"},
        {{.kind = FailureKind::ReadFailed, .detail = "Bad address"}, "read failed: Bad address"},
        {{.kind = FailureKind::ClosedBeforeHead}, "回应头未完整前连接已关闭"},
        {{.kind = FailureKind::ClosedInsideChunkedBody}, "分块回应未完整前连接已关闭"},
        {{.kind = FailureKind::HeaderLineTooLong}, "回应头的一行过长"},
        {{.kind = FailureKind::HeadTooLarge}, "回应头过大"},
        {{.kind = FailureKind::BadStatusLine}, "无法读取回应状态行"},
        {{.kind = FailureKind::BadChunkSize}, "无法读取分块长度"},
        {{.kind = FailureKind::BadChunkedBody}, "分块回应格式错误"},
        {{.kind = FailureKind::ConflictingLength}, "回应的 Content-Length 互相矛盾"},
        {{.kind = FailureKind::TooManyInterim}, "临时回应过多"},
        {{.kind = FailureKind::ResponseTooLarge}, "回应过大"},
        {{.kind = FailureKind::HttpStatus, .status = 503}, "服务器回应状态 503"},
        {{.kind = FailureKind::RedirectNotFollowed, .location = "http://a/中文"},
         "重定向到 http://a/中文",
         kRedirectsOff},
        {{.kind = FailureKind::RedirectLimit, .redirects = {"http://a/1"}}, "跳转次数已达上限（经过跳转: http://a/1）"},
        {{.kind = FailureKind::RedirectLoop, .redirects = {"http://a/"}}, "跳转形成循环（经过跳转: http://a/）"},
        {{.kind = FailureKind::RedirectHttpsNotEnabled, .redirects = {"https://a/"}},
         "不允许跳转到 https 网址（经过跳转: https://a/）",
         kHttpsOff},
        {{.kind = FailureKind::RedirectSchemeNotAllowed, .scheme = "mailto", .redirects = {"mailto:x@a"}},
         "不允许跳转到 mailto 网址（经过跳转: mailto:x@a）"},
        {{.kind = FailureKind::CertificateExpired}, "服务器证书已过期"},
        {{.kind = FailureKind::CertificateNotYetValid}, "服务器证书尚未生效"},
        {{.kind = FailureKind::CertificateOtherHost}, "服务器证书属于其他主机"},
        {{.kind = FailureKind::CertificateIssuerUnknown}, "服务器证书的颁发者不受信任"},
        {{.kind = FailureKind::CertificateRevoked}, "服务器证书已被吊销"},
        {{.kind = FailureKind::CertificateOther, .detail = "certificate has no signature"},
         "服务器证书未被接受: certificate has no signature"},
        {{.kind = FailureKind::TlsHandshakeTimedOut}, "TLS 握手超时"},
        {{.kind = FailureKind::TlsHandshake, .detail = "wrong version number"}, "TLS 握手失败: wrong version number"},
        {{.kind = FailureKind::TlsSetup, .detail = "malloc failure"}, "TLS 设置失败: malloc failure"},
        {{.kind = FailureKind::TlsReadFailed, .detail = "decryption failed"}, "TLS read failed: decryption failed"},
        {{.kind = FailureKind::TrustUnloadable, .file = "/etc/extra.pem", .detail = "no certificate"},
         "trusted certificates cannot be loaded from /etc/extra.pem: no certificate"},
        {{.kind = FailureKind::ProxyNotFound,
          .detail = "Temporary failure in name resolution",
          .proxy = "p.example:1080"},
         "找不到代理 p.example:1080: Temporary failure in name resolution",
         kProxyHint},
        {{.kind = FailureKind::ProxyRefused, .proxy = "127.0.0.1:1080"}, "代理 127.0.0.1:1080 拒绝连接", kProxyHint},
        {{.kind = FailureKind::ProxyUnreachable, .proxy = "10.0.0.1:3128"}, "无法到达代理 10.0.0.1:3128", kProxyHint},
        {{.kind = FailureKind::ProxyTimedOut, .proxy = "10.0.0.1:3128"}, "代理 10.0.0.1:3128 超时", kProxyHint},
        {{.kind = FailureKind::ProxyConnectFailed, .detail = "No buffer space", .proxy = "h:1"},
         "无法连接代理 h:1: No buffer space",
         kProxyHint},
        {{.kind = FailureKind::ProxyClosed, .proxy = "h:1"}, "代理 h:1 关闭了连接", kProxyHint},
        {{.kind = FailureKind::ProxyBadAnswer, .proxy = "h:1"}, "无法理解代理 h:1 的回应", kProxyHint},
        {{.kind = FailureKind::ProxyAuthFailed, .proxy = "h:1"}, "代理 h:1 的用户名或密码不被接受", kProxyHint},
        {{.kind = FailureKind::ProxyConnectStatus, .status = 403, .proxy = "h:3128"},
         "代理 h:3128 对 CONNECT 回应了 403",
         kProxyHint},
        {{.kind = FailureKind::Socks5NoAcceptableMethod, .proxy = "h:1080"},
         "SOCKS5 代理 h:1080 不接受我们提供的任何登录方式",
         kProxyHint},
        {{.kind = FailureKind::Socks5Reply, .status = 4, .proxy = "h:1080"},
         "SOCKS5 代理 h:1080: 无法到达主机",
         kProxyHint},
        {{.kind = FailureKind::Socks5HostTooLong}, "网站主机名过长，SOCKS5 无法传送"},
        {{.kind = FailureKind::ProxyRequestFailed, .proxy = "h:3128", .cause = FailureKind::BadStatusLine},
         "代理 h:3128 没有传回可读的回应（无法读取回应状态行）",
         kProxyHint},
        {{.kind = FailureKind::ProxiesLeftOut}, "已没有可用的代理", kProxyHint},
        {{.kind = FailureKind::TooManyOpenFiles}, "打开的文件太多"},
        {{.kind = FailureKind::RowTimedOut}, "整个请求超时"},
    };
}

// A verdict with the texts it names, every field set.
LinkVerdict verdict(LinkVerdict::Kind kind, bool noindex = false, const std::string& href = {},
                    const std::string& rel = {}, const std::string& failure = {}) {
    LinkVerdict made;
    made.kind = kind;
    made.noindex = noindex;
    made.linkHref = href;
    made.linkRel = rel;
    made.failure = failure;
    return made;
}

// A verdict with the robots.txt and canonical flags.
LinkVerdict flagged(LinkVerdict::Kind kind, bool robots, const std::optional<std::string>& canonical,
                    bool noindex = false) {
    LinkVerdict made = verdict(kind, noindex);
    made.robotsDisallowed = robots;
    made.canonical = canonical;
    return made;
}

// A verdict made without the robots.txt the row could not read in its time.
LinkVerdict unreadRobots(LinkVerdict::Kind kind) {
    LinkVerdict made = verdict(kind);
    made.robotsUnread = true;
    return made;
}

// A 成功 row of a run that checks links.
ResultRow checkedRow(int sequence, const std::string& url, LinkVerdict verdict) {
    return {sequence, url, "成功", "", {}, std::move(verdict)};
}

QString csvText(const ResultListModel& model) {
    TempFolder folder;
    const QString file = QString::fromStdString((folder / "out.csv").string());
    mervosk::ui::writeResultsCsv(model, file);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(in.readAll().mid(3));
}

}  // namespace

class ResultPartsTest : public QObject {
    Q_OBJECT

private slots:
    void reasonIsWordedInChinese_data() {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("chinese");
        const auto add = [](const char* name, const Failure& failure, const QString& chinese) {
            QTest::newRow(name) << failure << reasonOf(failure) << chinese;
        };
        add("status", {.kind = FailureKind::HttpStatus, .status = 404}, "服务器回应状态 404");
        add("timeout", {.kind = FailureKind::ReadTimedOut}, "等待回应超时");
        add("refused", {.kind = FailureKind::Refused}, "连接被拒绝");
        add("https", {.kind = FailureKind::HttpsNotEnabled}, "不支持 https 网址");
        add("redirect keeps its target", {.kind = FailureKind::RedirectNotFollowed, .location = "http://a/b"},
            "重定向到 http://a/b");
        add("send failure keeps its detail", {.kind = FailureKind::SendFailed, .detail = "Broken pipe"},
            "发送失败: Broken pipe");
        add("interim flood", {.kind = FailureKind::TooManyInterim}, "临时回应过多");
        QTest::newRow("unknown stays as it is") << Failure{} << "something new"
                                                << "something new";
        QTest::newRow("a store message is already Chinese") << Failure{} << "模板为空"
                                                            << "模板为空";
        QTest::newRow("not a status") << Failure{} << "HTTP 4040"
                                      << "HTTP 4040";
        QTest::newRow("a text without its kind is not translated") << Failure{} << "read timed out"
                                                                   << "read timed out";
        add("a status line's 000 to 099 name no status", {.kind = FailureKind::HttpStatus, .status = 7}, "HTTP 7");
        add("the resolver's own words", {.kind = FailureKind::HostNotFound, .detail = "Temporary failure"},
            "host not found: Temporary failure");
    }

    void reasonIsWordedInChinese() {
        QFETCH(Failure, failure);
        QFETCH(QString, reason);
        QFETCH(QString, chinese);
        QCOMPARE(mervosk::ui::reasonInChinese(reason, failure), chinese);
    }

    void tooltipNamesTheChainAndWhereToTurnOn_data() {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("tooltip");
        const auto add = [](const char* name, const Failure& failure, const QString& tooltip) {
            QTest::newRow(name) << failure << false << tooltip;
        };
        add("https off", {.kind = FailureKind::HttpsNotEnabled}, "请求失败: 不支持 https 网址\n" + kHttpsOff);
        add("redirect not followed", {.kind = FailureKind::RedirectNotFollowed, .location = "http://a/b"},
            "请求失败: 重定向到 http://a/b\n" + kRedirectsOff);
        add("redirect to https with https off",
            {.kind = FailureKind::RedirectHttpsNotEnabled, .redirects = {"https://a/"}},
            "请求失败: 不允许跳转到 https 网址（经过跳转: https://a/）\n" + kHttpsOff);
        add("limit", {.kind = FailureKind::RedirectLimit, .redirects = {"http://a/2", "http://a/3"}},
            "请求失败: 跳转次数已达上限（经过跳转: http://a/2 -> http://a/3）");
        add("loop", {.kind = FailureKind::RedirectLoop, .redirects = {"http://a/", "http://a/"}},
            "请求失败: 跳转形成循环（经过跳转: http://a/ -> http://a/）");
        add("other scheme", {.kind = FailureKind::RedirectSchemeNotAllowed, .scheme = "ftp", .redirects = {"ftp://a/"}},
            "请求失败: 不允许跳转到 ftp 网址（经过跳转: ftp://a/）");
        add("status after redirects",
            {.kind = FailureKind::HttpStatus, .status = 404, .redirects = {"http://b/", "http://c/"}},
            "请求失败: 服务器回应状态 404（经过跳转: http://b/ -> http://c/）");
        add("redirect after redirects names no setting",
            {.kind = FailureKind::RedirectNotFollowed, .location = "/x", .redirects = {"http://b/"}},
            "请求失败: 重定向到 /x（经过跳转: http://b/）");
        add("certificate", {.kind = FailureKind::CertificateOtherHost}, "请求失败: 服务器证书属于其他主机");
        add("handshake", {.kind = FailureKind::TlsHandshakeTimedOut, .redirects = {"https://a/"}},
            "请求失败: TLS 握手超时（经过跳转: https://a/）");
        add("words of the client after redirects",
            {.kind = FailureKind::ConnectFailed, .detail = "No route", .redirects = {"http://b/"}},
            "请求失败: connect failed: No route（经过跳转: http://b/）");
        QTest::newRow("success") << Failure{} << true << "请求成功";
    }

    void tooltipNamesTheChainAndWhereToTurnOn() {
        QFETCH(Failure, failure);
        QFETCH(bool, success);
        QFETCH(QString, tooltip);
        QCOMPARE(mervosk::ui::outcomeTooltip(success, success ? QString() : reasonOf(failure), failure), tooltip);
    }

    void everyKindHasItsReasonAndHint_data() {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("chinese");
        QTest::addColumn<QString>("hint");
        for (const KindWords& words : everyKind()) {
            QTest::addRow("kind %d", static_cast<int>(words.failure.kind))
                << words.failure << words.chinese << words.hint;
        }
    }

    void everyKindHasItsReasonAndHint() {
        QFETCH(Failure, failure);
        QFETCH(QString, chinese);
        QFETCH(QString, hint);
        const QString reason = reasonOf(failure);
        QCOMPARE(mervosk::ui::reasonInChinese(reason, failure), chinese);
        QCOMPARE(mervosk::ui::outcomeTooltip(false, reason, failure),
                 QStringLiteral("请求失败: ") + chinese + (hint.isEmpty() ? QString() : QLatin1Char('\n') + hint));
    }

    void theTableHoldsEveryKindOnce() {
        std::set<int> kinds;
        for (const KindWords& words : everyKind()) {
            QVERIFY2(kinds.insert(static_cast<int>(words.failure.kind)).second, "a kind is in the table twice");
        }
        // RowTimedOut is the last kind: one added after it belongs in the table and here.
        QCOMPARE(static_cast<int>(kinds.size()), static_cast<int>(FailureKind::RowTimedOut) + 1);
    }

    void csvHasBomHeaderAndQuotedFields() {
        ResultListModel model(&mervosk::ui::TFrm_Main::lv1CustomDrawItem);
        model.appendRows({{1, "http://a/?x=1,2", "成功", ""},
                          {2, "http://b/\"q\"", "失败", "HTTP 500", {.kind = FailureKind::HttpStatus, .status = 500}},
                          {3, "http://c/中文", "失败", "read timed out", {.kind = FailureKind::ReadTimedOut}}});
        model.setData(model.index(0, 0), QStringLiteral("一"));
        TempFolder folder;
        const QString file = QString::fromStdString((folder / "out.csv").string());
        mervosk::ui::writeResultsCsv(model, file);
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(QString::fromUtf8(bytes.mid(3)), QStringLiteral("序号,网址,状态,原因\r\n"
                                                                 "一,\"http://a/?x=1,2\",成功,\r\n"
                                                                 "2,\"http://b/\"\"q\"\"\",失败,服务器回应状态 500\r\n"
                                                                 "3,http://c/中文,失败,等待回应超时\r\n"));
    }

    void rowsKeepTheirFailuresDetails() {
        const Failure lost{.kind = FailureKind::TrustUnloadable, .file = "/a b/c.pem", .detail = "no start line"};
        const Failure chained{.kind = FailureKind::RedirectNotFollowed,
                              .location = std::string(70000, 'x'),
                              .redirects = {"http://a/1", "", "http://a/中文"}};
        const Failure bare{.kind = FailureKind::HttpStatus, .status = 404};
        ResultListModel model(nullptr);
        model.appendRows({{1, "http://a/", "失败", mervosk::http::failureText(lost), lost},
                          {2, "http://b/", "成功", ""},
                          {3, "http://c/", "失败", mervosk::http::failureText(chained), chained},
                          {4, "http://d/", "失败", "HTTP 404", bare},
                          {5, "http://e/", "失败", "模板为空"}});
        QVERIFY(model.failure(0) == lost);
        QVERIFY(model.failure(1) == Failure{});
        QVERIFY(model.failure(2) == chained);
        QVERIFY(model.failure(3) == bare);
        QVERIFY(model.failure(4) == Failure{});
        QCOMPARE(model.reason(2), reasonOf(chained));
        QCOMPARE(model.url(3), QStringLiteral("http://d/"));
        QCOMPARE(model.data(model.index(3, ResultListModel::StatusColumn), Qt::ToolTipRole).toString(),
                 QStringLiteral("请求失败: 服务器回应状态 404"));
        QCOMPARE(model.data(model.index(4, ResultListModel::StatusColumn), Qt::ToolTipRole).toString(),
                 QStringLiteral("请求失败: 模板为空"));
    }

    void csvThatCannotBeWrittenLeavesNothing() {
        ResultListModel model(nullptr);
        model.appendRows({{1, "http://a/", "成功", ""}});
        TempFolder folder;
        const auto missingFolder = folder / "no such folder" / "out.csv";
        QVERIFY_THROWS_EXCEPTION(mervosk::ui::ExportError,
                                 mervosk::ui::writeResultsCsv(model, QString::fromStdString(missingFolder.string())));
        QVERIFY(!std::filesystem::exists(missingFolder));
        QVERIFY(std::filesystem::is_empty(folder.path()));
    }

    void linkCellShowsTheVerdictAndItsTooltipSaysWhy_data() {
        QTest::addColumn<LinkVerdict>("verdict");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tooltip");
        const QString noindex = QStringLiteral("\n页面要求搜索引擎不收录（noindex），其中的链接作用很小");
        QTest::addRow("link") << verdict(LinkVerdict::Kind::Link, false, "http://example.com/") << "有链接"
                              << "页面中有指向该域名的链接：http://example.com/";
        QTest::addRow("link with a rel that counts")
            << verdict(LinkVerdict::Kind::Link, false, "https://www.example.com/中文", "noopener") << "有链接"
            << "页面中有指向该域名的链接：https://www.example.com/中文（rel=\"noopener\"）";
        QTest::addRow("link on a noindex page")
            << verdict(LinkVerdict::Kind::Link, true, "http://example.com/") << "有链接（noindex）"
            << "页面中有指向该域名的链接：http://example.com/" + noindex;
        QTest::addRow("nofollow by rel")
            << verdict(LinkVerdict::Kind::Nofollow, false, "//example.com/", "ugc sponsored") << "nofollow"
            << "页面中指向该域名的链接都标有 nofollow、ugc 或 sponsored，或页面要求不跟随链接："
               "//example.com/（rel=\"ugc sponsored\"）";
        QTest::addRow("nofollow by the page")
            << verdict(LinkVerdict::Kind::Nofollow, true, "http://example.com/") << "nofollow（noindex）"
            << "页面中指向该域名的链接都标有 nofollow、ugc 或 sponsored，或页面要求不跟随链接："
               "http://example.com/" +
                   noindex;
        QTest::addRow("text only") << verdict(LinkVerdict::Kind::TextOnly) << "仅文字"
                                   << "页面中没有指向该域名的链接，域名只以文字出现";
        QTest::addRow("none") << verdict(LinkVerdict::Kind::None) << "无"
                              << "页面中既没有指向该域名的链接，也没有提到该域名";
        QTest::addRow("unchecked") << verdict(LinkVerdict::Kind::Unchecked, false, "", "", "不支持的内容编码 gzip")
                                   << "无法检查"
                                   << "无法检查页面：不支持的内容编码 gzip";
        QTest::addRow("unchecked without a reason") << verdict(LinkVerdict::Kind::Unchecked) << "无法检查"
                                                    << "无法检查页面";
        QTest::addRow("own site") << verdict(LinkVerdict::Kind::OwnSite) << "本站"
                                  << "到达的页面就在该域名上（经重定向回到本站），不是外链";
        const QString robots = QStringLiteral("\n网站的 robots.txt 禁止搜索引擎抓取这个页面，其中的链接可能不被发现");
        QTest::addRow("robots.txt disallows")
            << flagged(LinkVerdict::Kind::None, true, std::nullopt) << "无（robots.txt 禁止）"
            << "页面中既没有指向该域名的链接，也没有提到该域名" + robots;
        QTest::addRow("robots.txt not read in the row's time")
            << unreadRobots(LinkVerdict::Kind::Link) << "有链接（robots.txt 未读到）"
            << "页面中有指向该域名的链接\n在本行的时限内没能读到网站的 robots.txt，这个页面未按它判断";
        QTest::addRow("canonical elsewhere")
            << flagged(LinkVerdict::Kind::TextOnly, false, "http://a/b") << "仅文字（规范网址指向别处）"
            << "页面中没有指向该域名的链接，域名只以文字出现\n页面的规范网址指向别处：http://a/"
               "b，搜索引擎可能只收录那个网址";
        QTest::addRow("all three flags in their order")
            << flagged(LinkVerdict::Kind::Nofollow, true, "http://a/", true)
            << "nofollow（noindex）（robots.txt 禁止）（规范网址指向别处）"
            << "页面中指向该域名的链接都标有 nofollow、ugc 或 sponsored，或页面要求不跟随链接" + noindex + robots +
                   "\n页面的规范网址指向别处：http://a/，搜索引擎可能只收录那个网址";
    }

    // Through the model, so that the verdict's texts come back from its packed storage.
    void linkCellShowsTheVerdictAndItsTooltipSaysWhy() {
        QFETCH(LinkVerdict, verdict);
        QFETCH(QString, text);
        QFETCH(QString, tooltip);
        ResultListModel model(nullptr);
        model.appendRows({{1, "http://a/", "失败", "HTTP 404", {.kind = FailureKind::HttpStatus, .status = 404}},
                          checkedRow(2, "http://b/", verdict)});
        QCOMPARE(model.columnCount(), 4);
        const QModelIndex cell = model.index(1, ResultListModel::LinkColumn);
        QCOMPARE(model.data(cell).toString(), text);
        QCOMPARE(model.data(cell, Qt::ToolTipRole).toString(), tooltip);
        QCOMPARE(model.data(cell, Qt::AccessibleDescriptionRole).toString(), tooltip);
        QCOMPARE(model.data(model.index(1, ResultListModel::StatusColumn)).toString(), QStringLiteral("成功"));
        QCOMPARE(model.data(model.index(0, ResultListModel::LinkColumn)).toString(), QString());
        QVERIFY(!model.data(model.index(0, ResultListModel::LinkColumn), Qt::ToolTipRole).isValid());
        QCOMPARE(model.linkedRows(), verdict.kind == LinkVerdict::Kind::Link ? 1 : 0);
    }

    void verdictAndFailureTextsKeepApart() {
        const LinkVerdict unchecked =
            verdict(LinkVerdict::Kind::Unchecked, false, std::string(70000, 'h'), "", "页面无法解码");
        const LinkVerdict none = verdict(LinkVerdict::Kind::None);
        const Failure chained{
            .kind = FailureKind::RedirectNotFollowed, .location = "http://a/x", .redirects = {"http://a/1", ""}};
        ResultListModel model(nullptr);
        model.appendRows({checkedRow(1, "http://a/", unchecked),
                          {2, "http://b/", "失败", mervosk::http::failureText(chained), chained},
                          {3, "http://c/", "成功", "", chained, none},
                          {4, "http://d/", "成功", "", chained, unchecked}});
        QVERIFY(model.link(0) == unchecked);
        QVERIFY(model.failure(0) == Failure{});
        QVERIFY(!model.link(1).has_value());
        QVERIFY(model.failure(1) == chained);
        QVERIFY(model.link(2) == none);
        QVERIFY(model.failure(2) == chained);
        QVERIFY(model.link(3) == unchecked);
        QVERIFY(model.failure(3) == chained);
        QCOMPARE(model.url(3), QStringLiteral("http://d/"));
    }

    void linkColumnComesOnceWithTheFirstVerdict() {
        ResultListModel model(nullptr);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::columnsInserted);
        model.appendRows({{1, "http://a/", "成功", ""}});
        QCOMPARE(model.columnCount(), 3);
        QVERIFY(!model.headerData(ResultListModel::LinkColumn, Qt::Horizontal).isValid());
        model.appendRows({checkedRow(1, "http://b/", verdict(LinkVerdict::Kind::TextOnly))});
        model.showLinkColumn();
        model.appendRows({checkedRow(2, "http://c/", verdict(LinkVerdict::Kind::Link))});
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.headerData(ResultListModel::LinkColumn, Qt::Horizontal).toString(), QStringLiteral("外链"));
        QCOMPARE(model.data(model.index(0, ResultListModel::LinkColumn)).toString(), QString());
        QCOMPARE(model.data(model.index(2, ResultListModel::LinkColumn)).toString(), QStringLiteral("有链接"));
    }

    void csvOfARunThatChecksLinksEndsWithTheVerdictAndNoindex() {
        ResultListModel model(nullptr);
        model.appendRows({{1, "http://a/", "成功", ""}});
        QCOMPARE(csvText(model), QStringLiteral("序号,网址,状态,原因\r\n1,http://a/,成功,\r\n"));
        model.appendRows({checkedRow(1, "http://b/", verdict(LinkVerdict::Kind::Link, true, "http://x/")),
                          {2, "http://c/", "失败", "HTTP 404", {.kind = FailureKind::HttpStatus, .status = 404}},
                          checkedRow(3, "http://d/?a=1,2", verdict(LinkVerdict::Kind::Nofollow)),
                          checkedRow(4, "http://e/", verdict(LinkVerdict::Kind::Unchecked, false, "", "", "x")),
                          checkedRow(5, "http://f/", flagged(LinkVerdict::Kind::OwnSite, true, "http://f/a,b")),
                          checkedRow(6, "http://g/", unreadRobots(LinkVerdict::Kind::None))});
        QCOMPARE(csvText(model), QStringLiteral("序号,网址,状态,原因,外链,noindex,robots,canonical\r\n"
                                                "1,http://a/,成功,,,,,\r\n"
                                                "1,http://b/,成功,,有链接,noindex,,\r\n"
                                                "2,http://c/,失败,服务器回应状态 404,,,,\r\n"
                                                "3,\"http://d/?a=1,2\",成功,,nofollow,,,\r\n"
                                                "4,http://e/,成功,,无法检查,,,\r\n"
                                                "5,http://f/,成功,,本站,,robots,\"http://f/a,b\"\r\n"
                                                "6,http://g/,成功,,无,,robots.txt 未读到,\r\n"));
    }

    void linkedUrlsAreTheRowsThatLink() {
        ResultListModel model(nullptr);
        model.appendRows({checkedRow(1, "http://a/", verdict(LinkVerdict::Kind::Link)),
                          checkedRow(2, "http://b/", verdict(LinkVerdict::Kind::Nofollow)),
                          {3, "http://c/", "失败", "HTTP 404"},
                          checkedRow(4, "http://d/", verdict(LinkVerdict::Kind::Link, true)),
                          checkedRow(5, "http://e/", verdict(LinkVerdict::Kind::TextOnly))});
        QCOMPARE(mervosk::ui::linkedUrls(model), QStringLiteral("http://a/\nhttp://d/"));
        QCOMPARE(model.linkedRows(), 2);
    }

    void successfulUrlsAreListedInOrder() {
        ResultListModel model(nullptr);
        model.appendRows(
            {{1, "http://a/", "成功", ""}, {2, "http://b/", "失败", "HTTP 404"}, {1, "http://c/", "成功", ""}});
        QCOMPARE(mervosk::ui::successfulUrls(model), QStringLiteral("http://a/\nhttp://c/"));
    }
};

int main(int argc, char** argv) {
    return mervosk::testsupport::runGuiTests(argc, argv, {[] { return new ResultPartsTest; }});
}

#include "ResultPartsTest.moc"
