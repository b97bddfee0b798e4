// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <QFile>
#include <QTest>
#include <filesystem>

#include "tests/support/files/TempFolder.h"
#include "tests/ui/GuiTestMain.h"
#include "ui/ReasonText.h"
#include "ui/ResultExport.h"
#include "ui/ResultListModel.h"
#include "ui/U_Main.h"

using mervosk::testsupport::TempFolder;
using mervosk::ui::ResultListModel;

class ResultPartsTest : public QObject {
    Q_OBJECT

private slots:
    void reasonIsWordedInChinese_data() {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("chinese");
        QTest::addRow("status") << "HTTP 404"
                                << "服务器回应状态 404";
        QTest::addRow("timeout") << "read timed out"
                                 << "等待回应超时";
        QTest::addRow("refused") << "connection refused"
                                 << "连接被拒绝";
        QTest::addRow("https") << "https not supported"
                               << "不支持 https 网址";
        QTest::addRow("redirect keeps its target") << "redirect to http://a/b"
                                                   << "重定向到 http://a/b";
        QTest::addRow("send failure keeps its detail") << "send failed: Broken pipe"
                                                       << "发送失败: Broken pipe";
        QTest::addRow("interim flood") << "too many interim responses"
                                       << "临时回应过多";
        QTest::addRow("unknown stays as it is") << "something new"
                                                << "something new";
        QTest::addRow("a store message is already Chinese") << "模板为空"
                                                            << "模板为空";
        QTest::addRow("not a status") << "HTTP 4040"
                                      << "HTTP 4040";
    }

    void reasonIsWordedInChinese() {
        QFETCH(QString, reason);
        QFETCH(QString, chinese);
        QCOMPARE(mervosk::ui::reasonInChinese(reason), chinese);
    }

    void tooltipNamesTheChainAndWhereToTurnOn_data() {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("tooltip");
        const QString httpsOff = QStringLiteral("\n未开启 https：在列表上点右键 →“设置…”");
        const QString redirectsOff = QStringLiteral("\n未开启跟随跳转：在列表上点右键 →“设置…”");
        QTest::addRow("https off") << "https not supported"
                                   << "请求失败: 不支持 https 网址" + httpsOff;
        QTest::addRow("redirect not followed") << "redirect to http://a/b"
                                               << "请求失败: 重定向到 http://a/b" + redirectsOff;
        QTest::addRow("redirect to https with https off")
            << "redirect to https not allowed (redirects: https://a/)"
            << "请求失败: 不允许跳转到 https 网址（经过跳转: https://a/）" + httpsOff;
        QTest::addRow("limit") << "redirect limit reached (redirects: http://a/2 -> http://a/3)"
                               << "请求失败: 跳转次数已达上限（经过跳转: http://a/2 -> http://a/3）";
        QTest::addRow("loop") << "redirect loop (redirects: http://a/ -> http://a/)"
                              << "请求失败: 跳转形成循环（经过跳转: http://a/ -> http://a/）";
        QTest::addRow("other scheme") << "redirect to ftp not allowed (redirects: ftp://a/)"
                                      << "请求失败: 不允许跳转到 ftp 网址（经过跳转: ftp://a/）";
        QTest::addRow("status after redirects") << "HTTP 404 (redirects: http://b/ -> http://c/)"
                                                << "请求失败: 服务器回应状态 404（经过跳转: http://b/ -> http://c/）";
        QTest::addRow("certificate") << "certificate is for another host"
                                     << "请求失败: 服务器证书属于其他主机";
        QTest::addRow("handshake") << "TLS handshake timed out (redirects: https://a/)"
                                   << "请求失败: TLS 握手超时（经过跳转: https://a/）";
        QTest::addRow("success") << ""
                                 << "请求成功";
    }

    void tooltipNamesTheChainAndWhereToTurnOn() {
        QFETCH(QString, reason);
        QFETCH(QString, tooltip);
        QCOMPARE(mervosk::ui::outcomeTooltip(reason.isEmpty(), reason), tooltip);
    }

    void csvHasBomHeaderAndQuotedFields() {
        ResultListModel model(&mervosk::ui::TFrm_Main::lv1CustomDrawItem);
        model.appendRows({{1, "http://a/?x=1,2", "成功", ""},
                          {2, "http://b/\"q\"", "失败", "HTTP 500"},
                          {3, "http://c/中文", "失败", "read timed out"}});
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
