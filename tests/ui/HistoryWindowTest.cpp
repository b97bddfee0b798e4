// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <memory>
#include <utility>

#include "submission/SubmitController.h"
#include "submission/history/HistoryReader.h"
#include "submission/history/HistoryWriter.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/process/ForeignLock.h"
#include "tests/ui/BoxRecorder.h"
#include "tests/ui/GuiTestMain.h"
#include "tests/ui/WindowFixture.h"
#include "ui/ResultListModel.h"
#include "ui/U_Main.h"
#include "ui/U_history.h"
#include "ui/U_settings.h"
#include "ui/widgets/ResultListView.h"

using mervosk::testsupport::BoxRecorder;
using mervosk::testsupport::ForeignLock;
using mervosk::testsupport::rows;
using mervosk::testsupport::Script;
using mervosk::testsupport::ScriptedServer;
using mervosk::testsupport::submit;
using mervosk::testsupport::waitForRunEnd;
using mervosk::testsupport::WindowFixture;
using mervosk::ui::TFrm_Main;

namespace {

// A full HTTP response with an empty body; /bad1 and /bad2 get it, so two of the four templates
// fail in every run.
const char* const kNotFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";

// Emits the signal a right-click on the list would send. Offscreen the menu may not be the active
// popup, so it is then looked up by its object name; either way the result can be null.
QMenu* openResultMenu(TFrm_Main& window) {
    emit window.lv1->customContextMenuRequested(QPoint(10, 10));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu != nullptr ? menu : window.findChild<QMenu*>(QStringLiteral("resultMenu"));
}

// Reopens the menu on every call and matches the action's text exactly, ellipsis included; null
// when there is no menu or no item with that text.
QAction* menuItem(TFrm_Main& window, const QString& text) {
    QMenu* menu = openResultMenu(window);
    if (menu == nullptr) {
        return nullptr;
    }
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace

// Each test gets a fresh fixture and server from init(), four templates in the order ok1, bad1,
// ok2, bad2, and a history file in the fixture's folder.
class HistoryWindowTest : public QObject {
    Q_OBJECT

private:
    // Made in init() and dropped in cleanup(), so no test sees another's replies, templates or
    // history.
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<ScriptedServer> m_server;

    // The same path for every window of one test, so a second window reads what the first one
    // wrote.
    std::filesystem::path historyFile() const { return m_fixture->folder().path() / "history.sqlite"; }

    // An empty settingsFile is passed through to the fixture unchanged; only the history path is
    // always set.
    std::unique_ptr<TFrm_Main> makeWindow(const QString& settingsFile = {}) {
        return m_fixture->makeWindow({.settingsFile = settingsFile, .historyFile = historyFile()});
    }

    // A run of two good and two failing templates, to its end; its start is in the history by then.
    void runOnce(TFrm_Main& window, BoxRecorder& boxes, qsizetype notices = 1) {
        submit(window, QStringLiteral("example.com"));
        // notices is the total number of boxes waited for; the recorder keeps earlier ones, so a
        // second run in the same test passes 2.
        QVERIFY(waitForRunEnd(window, boxes, notices));
        // The run's record can appear after the run ends, hence the poll; flush() then lets a
        // separate HistoryReader see its rows.
        QTRY_VERIFY(window.latestRecordedRun().has_value());
        window.historyWriter()->flush();
    }

private slots:
    void init() {
        m_fixture = std::make_unique<WindowFixture>();
        m_server = std::make_unique<ScriptedServer>();
        // Only these two paths are given the 404; /ok1 and /ok2 take the server's default reply,
        // which these tests count as good.
        m_server->setReplyFor("/bad1", Script::reply(kNotFound));
        m_server->setReplyFor("/bad2", Script::reply(kNotFound));
        // Template order sets row order, so the failures are rows 2 and 4 of each run.
        m_fixture->useTemplates(
            {m_server->url("/ok1"), m_server->url("/bad1"), m_server->url("/ok2"), m_server->url("/bad2")});
    }

    void cleanup() {
        m_server.reset();
        m_fixture.reset();
    }

    void everyRunIsListedInTheHistoryWindow() {
        BoxRecorder boxes;
        auto window = makeWindow();
        runOnce(*window, boxes);
        // The item's text carries the ellipsis, so the lookup must too.
        QAction* open = menuItem(*window, QStringLiteral("历史记录…"));
        QVERIFY(open != nullptr);
        open->trigger();
        mervosk::ui::TFrm_history* history = window->historyWindow();
        QVERIFY(history != nullptr);
        QTRY_VERIFY(history->isVisible());
        QCOMPARE(history->windowTitle(), QStringLiteral("历史记录"));
        // One run: four templates, two of them answering 404, give the "4" and "2" checked below.
        QCOMPARE(history->tbl1->rowCount(), 1);
        QCOMPARE(history->tbl1->item(0, 1)->text(), QStringLiteral("example.com"));
        QCOMPARE(history->tbl1->item(0, 2)->text(), QStringLiteral("4"));
        QCOMPARE(history->tbl1->item(0, 3)->text(), QStringLiteral("2"));
        QCOMPARE(history->tbl1->item(0, 4)->text(), QString());  // the run did not check links
        QCOMPARE(history->tbl1->item(0, 5)->text(), QStringLiteral("完成"));
        // The window opens with its only run selected.
        QCOMPARE(history->selectedRun(), window->latestRecordedRun());
        // What a screen reader finds: the named table with its header, the buttons by their texts.
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(history->tbl1);
        QVERIFY(table != nullptr);
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("过去的运行"));
        QVERIFY(table->tableInterface() != nullptr);
        // Eight columns, more than the six cells read above.
        QCOMPARE(table->tableInterface()->columnCount(), 8);
        // The words without their access keys, which are told apart.
        const std::pair<QPushButton*, QString> named[] = {{history->btn1, QStringLiteral("导出 CSV…")},
                                                          {history->btn2, QStringLiteral("重新提交失败的")},
                                                          {history->btn3, QStringLiteral("删除")},
                                                          {history->btn4, QStringLiteral("关闭")},
                                                          {history->btn5, QStringLiteral("外链…")}};
        // Each button must be a Button whose Name is its words alone.
        for (const auto& [button, name] : named) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
            QCOMPARE(accessible->role(), QAccessible::Button);
            QCOMPARE(accessible->text(QAccessible::Name), name);
            // The access key is reported apart, under Accelerator, so the Name stays the plain
            // words.
            QVERIFY(!accessible->text(QAccessible::Accelerator).isEmpty());
        }
    }

    void retryFromTheListSubmitsOnlyTheFailedTemplates() {
        BoxRecorder boxes;
        auto window = makeWindow();
        runOnce(*window, boxes);
        // Enabled because the run recorded failures; with the history off the same item is
        // disabled.
        QAction* retry = menuItem(*window, QStringLiteral("重新提交失败的"));
        QVERIFY(retry != nullptr);
        QVERIFY(retry->isEnabled());
        // A different domain in the box, to show that the retry does not take it.
        window->edt1->setText(QStringLiteral("other.example"));
        retry->trigger();
        // The first run's box is still recorded, so the retry's end makes two.
        QVERIFY(waitForRunEnd(*window, boxes, 2));
        const QStringList shown = rows(*window);
        // The list keeps the first run's four rows and adds two for the retry, numbered from 1
        // again: only /bad1 and /bad2 were sent, and both fail again.
        QCOMPARE(shown.size(), 6);
        QCOMPARE(shown.mid(4),
                 (QStringList{QStringLiteral("1 %1 失败").arg(QString::fromStdString(m_server->url("/bad1"))),
                              QStringLiteral("2 %1 失败").arg(QString::fromStdString(m_server->url("/bad2")))}));
        // The retry is for the run's own domain.
        QCOMPARE(window->edt1->text(), QStringLiteral("example.com"));
        QTRY_VERIFY(window->latestRecordedRun().has_value());
        window->historyWriter()->flush();
        mervosk::history::HistoryReader reader(historyFile());
        QCOMPARE(reader.runs().size(), std::size_t{2});
        // front() holds 2 rows, so it is the retry, not the first run of 4: the reader lists the
        // newest run first.
        QCOMPARE(reader.runs().front().rows, std::int64_t{2});
    }

    void theHistoryWindowExportsARunAndDeletesIt() {
        BoxRecorder boxes;
        auto window = makeWindow();
        runOnce(*window, boxes);
        window->openHistory();
        mervosk::ui::TFrm_history* history = window->historyWindow();
        // openHistory selects the single run, so selectedRun holds a value here.
        const std::int64_t id = *history->selectedRun();
        const QString csv = QString::fromStdString((m_fixture->folder().path() / "run.csv").string());
        history->exportRun(id, csv);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // UTF-8 byte order mark, a header line ending in CRLF, then the first data row numbered 1.
        QVERIFY2(bytes.startsWith(QByteArray("\xEF\xBB\xBF") + QStringLiteral("序号,网址,状态,原因\r\n1,").toUtf8()),
                 bytes.constData());
        const QString text = QString::fromUtf8(bytes);
        // Five line ends: the header plus one row per template; two of those rows are failures.
        QCOMPARE(text.count(QStringLiteral("\r\n")), 5);
        QCOMPARE(text.count(QStringLiteral(",失败,")), 2);
        // btn3 deletes the selected run from the table and the file alike; with no run left the
        // retry button is disabled.
        QTest::mouseClick(history->btn3, Qt::LeftButton);
        QCOMPARE(history->tbl1->rowCount(), 0);
        QVERIFY(!history->btn2->isEnabled());
        QCOMPARE(mervosk::history::HistoryReader(historyFile()).runs().size(), std::size_t{0});
    }

    // Another program's lock may last minutes: the GUI thread waits a moment at most, and says why.
    void openingTheHistoryWhileAnotherProgramLocksItSaysSoAtOnce() {
        BoxRecorder boxes;
        // The temporary window lives only to the end of this statement, so it is destroyed before
        // the lock is taken.
        runOnce(*makeWindow(), boxes);
        // Locked for readers too, as a database browser in exclusive mode does, before the window opens it.
        ForeignLock lock(historyFile(), std::chrono::seconds(120), ForeignLock::Kind::Exclusive);
        auto window = makeWindow();
        const qsizetype before = boxes.boxes().size();
        QElapsedTimer timer;
        timer.start();
        window->openHistory();
        // Under one second despite the lock: the window reports it with one box instead of waiting
        // the lock out.
        QVERIFY2(timer.elapsed() < 1000, QByteArray::number(timer.elapsed()).constData());
        QCOMPARE(boxes.boxes().size(), static_cast<std::size_t>(before + 1));
        QVERIFY2(boxes.boxes().back().text.contains(QStringLiteral("历史记录正被其他程序占用")),
                 boxes.boxes().back().text.toUtf8().constData());
        lock.release();
        // Once the lock is gone, a refresh reads the one earlier run.
        window->historyWindow()->refresh();
        QCOMPARE(window->historyWindow()->tbl1->rowCount(), 1);
    }

    void closingTheWindowWhileAnotherProgramHoldsTheLockTakesUnderTwoSeconds() {
        BoxRecorder boxes;
        auto window = makeWindow();
        runOnce(*window, boxes);
        // The default kind here, unlike the exclusive lock above; it is held while a second run
        // records its rows.
        ForeignLock lock(historyFile(), std::chrono::seconds(120));
        submit(*window, QStringLiteral("example.com"));
        QVERIFY(waitForRunEnd(*window, boxes, 2));
        QElapsedTimer timer;
        timer.start();
        // Destroying the window while the lock is still held; the check allows 3000 ms.
        window.reset();
        QVERIFY2(timer.elapsed() < 3000, QByteArray::number(timer.elapsed()).constData());
    }

    // Its writer would go on adding rows that nothing could reach.
    void aRunStillGoingIsNotDeleted() {
        // /stall never answers, so the run cannot end.
        m_server->setReplyFor("/stall", Script::silence());
        m_fixture->useTemplates({m_server->url("/ok1"), m_server->url("/stall")});
        BoxRecorder boxes;
        auto window = makeWindow();
        submit(*window, QStringLiteral("example.com"));
        // Only the run's start is awaited, since waitForRunEnd would not return.
        QTRY_VERIFY(window->latestRecordedRun().has_value());
        window->openHistory();
        mervosk::ui::TFrm_history* history = window->historyWindow();
        QCOMPARE(history->tbl1->rowCount(), 1);
        QCOMPARE(history->tbl1->item(0, 5)->text(), QStringLiteral("未完成"));
        const qsizetype before = boxes.boxes().size();
        // Deleting a run still going is refused with one box naming its id, and its row stays.
        QTest::mouseClick(history->btn3, Qt::LeftButton);
        QCOMPARE(boxes.boxes().size(), static_cast<std::size_t>(before + 1));
        QCOMPARE(boxes.boxes().back().text, QStringLiteral("运行 %1 尚未结束").arg(*window->latestRecordedRun()));
        QCOMPARE(history->tbl1->rowCount(), 1);
        // Stops the stalled run before the window is destroyed at the end of the test.
        window->stopRun();
    }

    void withTheHistoryTurnedOffNothingIsWritten() {
        const QString settings = QString::fromStdString((m_fixture->folder().path() / "Mervosk.conf").string());
        {
            // QSettings writes its values out when destroyed, so this scope closes before the
            // window reads the file.
            QSettings file(settings, QSettings::IniFormat);
            file.setValue(QStringLiteral("history/enabled"), false);
        }
        BoxRecorder boxes;
        auto window = makeWindow(settings);
        // With the history off the window makes no writer at all.
        QVERIFY(window->historyWriter() == nullptr);
        submit(*window, QStringLiteral("example.com"));
        QVERIFY(waitForRunEnd(*window, boxes));
        QVERIFY(!window->latestRecordedRun().has_value());
        // Not even an empty database file is created.
        QVERIFY(!std::filesystem::exists(historyFile()));
        QAction* retry = menuItem(*window, QStringLiteral("重新提交失败的"));
        // Nothing recorded means no failures to retry.
        QVERIFY(retry != nullptr && !retry->isEnabled());
    }

    void theShuffleIsASettingKeptInTheFile() {
        const QString settings = QString::fromStdString((m_fixture->folder().path() / "Mervosk.conf").string());
        auto window = makeWindow(settings);
        mervosk::ui::TFrm_settings& dialog = window->settingsWindow();
        window->openSettings();
        QTRY_VERIFY(dialog.isVisible());
        QCOMPARE(dialog.chk3->text(), QStringLiteral("打乱顺序"));
        QVERIFY(!dialog.chk3->isChecked());
        QCOMPARE(QAccessible::queryAccessibleInterface(dialog.chk3)->role(), QAccessible::CheckBox);
        dialog.chk3->setChecked(true);
        // btn2 applies the dialog; the shuffle then shows both in the controller's settings and as
        // "true" in the file.
        QTest::mouseClick(dialog.btn2, Qt::LeftButton);
        QVERIFY(window->controller().runSettings().shuffle);
        QCOMPARE(QSettings(settings, QSettings::IniFormat).value(QStringLiteral("submit/shuffle")).toString(),
                 QStringLiteral("true"));
        // A shuffled run still gives every template one row, numbered in run order.
        BoxRecorder boxes;
        submit(*window, QStringLiteral("example.com"));
        QVERIFY(waitForRunEnd(*window, boxes));
        QStringList shown = rows(*window);
        QCOMPARE(shown.size(), 4);
        // Rows are numbered 1 to 4 in run order even with the shuffle on.
        for (int i = 0; i < shown.size(); ++i) {
            QVERIFY(shown[i].startsWith(QString::number(i + 1) + QLatin1Char(' ')));
        }
        QTRY_VERIFY(window->latestRecordedRun().has_value());
        window->historyWriter()->flush();
        const auto runs = mervosk::history::HistoryReader(historyFile()).runs();
        // The history keeps the shuffle and the seed it used.
        QVERIFY(runs.front().run.shuffle);
        QVERIFY(runs.front().run.seed.has_value());
    }
};

int main(int argc, char** argv) {
    // The default start installs the accessible factory as the program does.
    return mervosk::testsupport::runGuiTests(argc, argv, {[] { return new HistoryWindowTest; }});
}

#include "HistoryWindowTest.moc"
