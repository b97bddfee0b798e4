// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "submission/SubmitController.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/proxy/FakeProxy.h"
#include "tests/support/proxy/ProxyProcess.h"
#include "tests/ui/BoxRecorder.h"
#include "tests/ui/GuiTestMain.h"
#include "tests/ui/WindowFixture.h"
#include "ui/ResultListModel.h"
#include "ui/U_Main.h"
#include "ui/U_settings.h"

using mervosk::testsupport::BoxRecorder;
using mervosk::testsupport::cell;
using mervosk::testsupport::FakeProxy;
using mervosk::testsupport::ProxyProcess;
using mervosk::testsupport::Script;
using mervosk::testsupport::ScriptedServer;
using mervosk::testsupport::submit;
using mervosk::testsupport::waitForRunEnd;
using mervosk::testsupport::WindowFixture;
using mervosk::ui::ResultListModel;
using mervosk::ui::TFrm_Main;
using mervosk::ui::TFrm_settings;

namespace {

std::string deadProxy(const std::string& login = {}) {
    return "socks5://" + login + "127.0.0.1:" + std::to_string(mervosk::testsupport::freeLoopbackPort());
}

}  // namespace

class ProxySettingsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_fixture;

    QString settingsFile() const {
        return QString::fromStdString((m_fixture->folder().path() / "Mervosk.conf").string());
    }

    TFrm_settings& openSettings(TFrm_Main& window) {
        window.openSettings();
        TFrm_settings& settings = window.settingsWindow();
        [[maybe_unused]] const bool shown = QTest::qWaitFor([&] { return settings.isVisible(); });
        return settings;
    }

private slots:
    void init() { m_fixture = std::make_unique<WindowFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void theProxiesAreKeptInTheFileOnlyTheUserMayRead() {
        {
            QSettings file(settingsFile(), QSettings::IniFormat);
            file.setValue(QStringLiteral("submit/proxies"),
                          QStringLiteral("socks5://u:p@127.0.0.1:1080, http://127.0.0.1:3128, ftp://x:1"));
        }
        auto window = m_fixture->makeWindow({.settingsFile = settingsFile()});
        // The one that cannot be used is left out; the other two are taken as written.
        const std::vector<std::string> expected{"socks5://u:p@127.0.0.1:1080", "http://127.0.0.1:3128"};
        QCOMPARE(window->controller().runSettings().proxies, expected);
        TFrm_settings& settings = openSettings(*window);
        QCOMPARE(settings.mem1->toPlainText(), QStringLiteral("socks5://u:p@127.0.0.1:1080\nhttp://127.0.0.1:3128"));
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(settings.mem1);
        QCOMPARE(field->text(QAccessible::Name), QStringLiteral("代理"));
        QCOMPARE(QAccessible::queryAccessibleInterface(settings.btn4)->text(QAccessible::Name),
                 QStringLiteral("测试代理"));
        settings.mem1->setPlainText(QStringLiteral("# rented\n  socks5://me:s3cret@127.0.0.1:1081  \n\n"));
        QTest::mouseClick(settings.btn2, Qt::LeftButton);
        QVERIFY(!settings.isVisible());
        QCOMPARE(window->controller().runSettings().proxies,
                 std::vector<std::string>{"socks5://me:s3cret@127.0.0.1:1081"});
        QCOMPARE(QFile::permissions(settingsFile()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                                       QFile::WriteOther | QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(QSettings(settingsFile(), QSettings::IniFormat).value(QStringLiteral("submit/proxies")).toString(),
                 QStringLiteral("socks5://me:s3cret@127.0.0.1:1081"));
        // Taken out again, the key goes.
        openSettings(*window);
        settings.mem1->clear();
        QTest::mouseClick(settings.btn2, Qt::LeftButton);
        QVERIFY(!QSettings(settingsFile(), QSettings::IniFormat).contains(QStringLiteral("submit/proxies")));
    }

    void aProxyThatCannotBeUsedIsRefusedByItsLine() {
        BoxRecorder boxes;
        auto window = m_fixture->makeWindow({.settingsFile = settingsFile()});
        TFrm_settings& settings = openSettings(*window);
        settings.mem1->setPlainText(QStringLiteral("http://127.0.0.1:3128\nsocks5://me:hunter2@127.0.0.1"));
        QTest::mouseClick(settings.btn2, Qt::LeftButton);
        QVERIFY(settings.isVisible());
        QCOMPARE(boxes.lines().size(), 1);
        QVERIFY2(boxes.lines().front().contains(QStringLiteral("第 2 行")), qPrintable(boxes.lines().front()));
        QVERIFY(!boxes.lines().front().contains(QStringLiteral("hunter2")));
        QVERIFY(window->controller().runSettings().proxies.empty());
        settings.reject();
    }

    void theTestSaysWhichProxiesWork() {
        if (const auto why = ProxyProcess::missing(ProxyProcess::Program::Microsocks)) {
            QSKIP(why->c_str());
        }
        const ProxyProcess proxy(ProxyProcess::Program::Microsocks);
        ScriptedServer home;
        m_fixture->homeHost = QString::fromStdString(home.address() + ":" + std::to_string(home.port()));
        BoxRecorder boxes;
        auto window = m_fixture->makeWindow();
        TFrm_settings& settings = openSettings(*window);
        const std::string dead = deadProxy("me:hunter2@");
        settings.mem1->setPlainText(QString::fromStdString(proxy.url() + "\n" + dead));
        QTest::mouseClick(settings.btn4, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.lines().size(), 1, 20000);
        const QString said = boxes.lines().front();
        QVERIFY2(said.contains(QString::fromStdString(proxy.urlWithoutLogin()) + QStringLiteral("：可用")),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("：不可用，")), qPrintable(said));
        QVERIFY(!said.contains(QStringLiteral("hunter2")));
        QCOMPARE(settings.lbl5->text(), QStringLiteral("2 个代理中 1 个可用"));
        QVERIFY(settings.btn4->isEnabled());
        settings.reject();
    }

    // The user's own first template, with the domain typed, is what the test asks; a proxy that answers garbage
    // carries nothing, and one that brings back the site's status works.
    void theTestAsksTheFirstTemplateAndJudgesByAStatus() {
        ScriptedServer site;
        const std::string template1 = "http://site.invalid:" + std::to_string(site.port()) + "/?u=@#$@#$";
        m_fixture->useTemplates({template1, "http://other.invalid/"});
        FakeProxy working(FakeProxy::Kind::Http, site.port());
        FakeProxy garbage(FakeProxy::Kind::Http, site.port(), {.http = "garbage\r\n\r\n"});
        BoxRecorder boxes;
        auto window = m_fixture->makeWindow();
        window->edt1->setText(QStringLiteral("d.com"));
        TFrm_settings& settings = openSettings(*window);
        settings.mem1->setPlainText(QString::fromStdString(garbage.url() + "\n" + working.url()));
        QTest::mouseClick(settings.btn4, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.lines().size(), 1, 20000);
        const QString said = boxes.lines().front();
        const QString asked =
            QString::fromStdString("http://site.invalid:" + std::to_string(site.port()) + "/?u=d.com");
        QVERIFY2(said.contains(QStringLiteral("测试地址：") + asked + QStringLiteral("（模板库中的第一个模板")),
                 qPrintable(said));
        QVERIFY2(said.contains(QString::fromStdString(working.url()) + QStringLiteral("：可用（网站回应状态 200）")),
                 qPrintable(said));
        QVERIFY2(said.contains(QString::fromStdString(garbage.url()) + QStringLiteral("：不可用，代理 127.0.0.1:") +
                               QString::number(garbage.port()) + QStringLiteral(" 没有传回可读的回应")),
                 qPrintable(said));
        QCOMPARE(settings.lbl5->text(), QStringLiteral("2 个代理中 1 个可用"));
        QVERIFY(settings.lbl5->accessibleDescription().contains(asked));
        QCOMPARE(site.requests().size(), std::size_t{1});
        settings.reject();
    }

    void aProxyLeftOutIsToldInTheTooltipOfTheNextRow() {
        if (const auto why = ProxyProcess::missing(ProxyProcess::Program::Microsocks)) {
            QSKIP(why->c_str());
        }
        const ProxyProcess proxy(ProxyProcess::Program::Microsocks);
        ScriptedServer server;
        std::vector<std::optional<std::string>> templates;
        for (int i = 0; i < 6; ++i) {
            const std::string target = "/t" + std::to_string(i);
            // Each answer closes its connection: every template takes the next proxy in turn.
            server.setReplyFor(
                target, Script().send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok").close());
            templates.push_back(server.url(target));
        }
        m_fixture->useTemplates(templates);
        BoxRecorder boxes;
        auto window = m_fixture->makeWindow(
            {.runDefaults = {.timeoutMs = 2000, .proxies = {deadProxy("me:hunter2@"), proxy.url()}}});
        submit(*window, QStringLiteral("d.com"));
        QVERIFY(waitForRunEnd(*window, boxes));
        int told = 0;
        for (int row = 0; row < window->results().rowCount(); ++row) {
            QCOMPARE(cell(*window, row, ResultListModel::StatusColumn), QStringLiteral("成功"));
            const QString tooltip = cell(*window, row, ResultListModel::StatusColumn, Qt::ToolTipRole);
            QVERIFY(!tooltip.contains(QStringLiteral("hunter2")));
            told += tooltip.contains(QStringLiteral("连续 3 次无法连接")) ? 1 : 0;
        }
        QCOMPARE(told, 1);
    }
};

int main(int argc, char** argv) {
    return mervosk::testsupport::runGuiTests(argc, argv, {[] { return new ProxySettingsTest; }});
}

#include "ProxySettingsTest.moc"
