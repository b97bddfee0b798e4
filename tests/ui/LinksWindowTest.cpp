// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <QAccessible>
#include <QBarSeries>
#include <QBarSet>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "submission/history/HistoryReader.h"
#include "submission/history/HistoryWriter.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/ui/BoxRecorder.h"
#include "tests/ui/GuiTestMain.h"
#include "tests/ui/WindowFixture.h"
#include "ui/LedgerChart.h"
#include "ui/LedgerChartModel.h"
#include "ui/LedgerModel.h"
#include "ui/LedgerText.h"
#include "ui/LocalTime.h"
#include "ui/ResultListModel.h"
#include "ui/U_Main.h"
#include "ui/U_history.h"
#include "ui/U_rows.h"
#include "ui/widgets/ResultListView.h"

using mervosk::history::LedgerState;
using mervosk::testsupport::BoxRecorder;
using mervosk::testsupport::Script;
using mervosk::testsupport::ScriptedServer;
using mervosk::testsupport::submit;
using mervosk::testsupport::waitForRunEnd;
using mervosk::testsupport::WindowFixture;
using mervosk::ui::LedgerModel;
using mervosk::ui::ResultListModel;
using mervosk::ui::TFrm_Main;

namespace {

const char* const kNotFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";

std::string page(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string linkedPage() {
    return page(R"(<html><body><a href="http://example.com/">example</a></body></html>)");
}

std::string nofollowPage() {
    return page(R"(<html><body><a rel="nofollow" href="http://example.com/">example</a></body></html>)");
}

std::string plainPage() {
    return page("<html><body><p>nothing here</p></body></html>");
}

// Another program that holds the history file so that no one else can even read it, until its input closes.
class FileHolder {
public:
    explicit FileHolder(const std::filesystem::path& file) {
        m_process.start(QStringLiteral("python3"),
                        {QStringLiteral("-c"),
                         QStringLiteral("import sqlite3, sys\n"
                                        "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                        "c.execute('pragma locking_mode=exclusive')\n"
                                        "c.execute('begin exclusive')\n"
                                        "c.execute('create table if not exists held(x)')\n"
                                        "print('held', flush=True)\n"
                                        "sys.stdin.read()\n"),
                         QString::fromStdString(file.string())});
    }
    ~FileHolder() { release(); }
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;

    bool held() {
        return m_process.waitForReadyRead(10000) && m_process.readLine().trimmed() == QByteArrayLiteral("held");
    }
    void release() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            m_process.waitForFinished(10000);
        }
    }

private:
    QProcess m_process;
};

QString cellOf(const QAbstractItemModel& model, int row, int column, int role = Qt::DisplayRole) {
    return model.data(model.index(row, column), role).toString();
}

}  // namespace

class LinksWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<ScriptedServer> m_server;

    std::filesystem::path historyFile() const { return m_fixture->folder().path() / "history.sqlite"; }

    std::unique_ptr<TFrm_Main> makeWindow() {
        mervosk::submission::RunSettings settings{.timeoutMs = mervosk::testsupport::kShortTimeoutMs,
                                                  .checkLinks = true};
        return m_fixture->makeWindow({.runDefaults = settings, .historyFile = historyFile()});
    }

    void runOnce(TFrm_Main& window, BoxRecorder& boxes, qsizetype notices) {
        submit(window, QStringLiteral("example.com"));
        QVERIFY(waitForRunEnd(window, boxes, notices));
        QTRY_VERIFY(window.latestRecordedRun().has_value());
        window.historyWriter()->flush();
    }

    mervosk::ui::TFrm_history* openHistory(TFrm_Main& window) {
        window.openHistory();
        mervosk::ui::TFrm_history* history = window.historyWindow();
        if (history == nullptr || !QTest::qWaitForWindowExposed(history)) {
            return nullptr;
        }
        return history;
    }

private slots:
    void init() {
        m_fixture = std::make_unique<WindowFixture>();
        m_server = std::make_unique<ScriptedServer>();
        m_server->setReplyFor("/a", Script::reply(linkedPage()));
        m_server->setReplyFor("/b", Script::reply(nofollowPage()));
        m_server->setReplyFor("/c", Script::reply(plainPage()));
        m_server->setReplyFor("/d", Script::reply(kNotFound));
        m_fixture->useTemplates({m_server->url("/a"), m_server->url("/b"), m_server->url("/c"), m_server->url("/d")});
    }

    void cleanup() {
        m_server.reset();
        m_fixture.reset();
    }

    void doubleClickingARunShowsItsRowsReadOnlyAsTheMainListDoes() {
        BoxRecorder boxes;
        auto window = makeWindow();
        runOnce(*window, boxes, 1);
        mervosk::ui::TFrm_history* history = openHistory(*window);
        QVERIFY(history != nullptr);
        const QRect cell = history->tbl1->visualItemRect(history->tbl1->item(0, 1));
        // As a desktop delivers it: the first click, then the second as a double-click.
        QTest::mouseClick(history->tbl1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(history->tbl1->viewport(), Qt::LeftButton, {}, cell.center());
        mervosk::ui::TFrm_rows* rows = history->rowsWindow();
        QVERIFY(rows != nullptr);
        QTRY_VERIFY(rows->isVisible() && !rows->reading());
        QCOMPARE(rows->runId(), *history->selectedRun());

        // The same cells, colours and link column as the main list.
        const ResultListModel& shown = rows->results();
        const ResultListModel& main = window->results();
        QCOMPARE(shown.rowCount(), 4);
        QCOMPARE(shown.columnCount(), main.columnCount());
        QVERIFY(shown.hasLinkColumn());
        for (int row = 0; row < main.rowCount(); ++row) {
            for (int column = 0; column < main.columnCount(); ++column) {
                for (int role : {int(Qt::DisplayRole), int(Qt::BackgroundRole)}) {
                    QCOMPARE(cellOf(shown, row, column, role), cellOf(main, row, column, role));
                }
            }
        }
        QCOMPARE(cellOf(shown, 0, ResultListModel::LinkColumn), QStringLiteral("有链接"));
        QCOMPARE(shown.headerData(ResultListModel::LinkColumn, Qt::Horizontal).toString(), QStringLiteral("外链"));
        // Nothing in it can be edited.
        QCOMPARE(rows->lv1->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(rows->lbl1->text().contains(QStringLiteral("example.com")));

        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(rows->lv1);
        QCOMPARE(list->role(), QAccessible::Table);
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("运行的结果"));
        QCOMPARE(list->tableInterface()->rowCount(), 4);
        QCOMPARE(list->tableInterface()->cellAt(0, 1)->text(QAccessible::Name),
                 QString::fromStdString(m_server->url("/a")));
    }

    void enterOnARunOpensItsRows() {
        BoxRecorder boxes;
        auto window = makeWindow();
        runOnce(*window, boxes, 1);
        mervosk::ui::TFrm_history* history = openHistory(*window);
        QVERIFY(history != nullptr);
        history->tbl1->setFocus();
        QTest::keyClick(history->tbl1, Qt::Key_Return);
        QVERIFY(history->rowsWindow() != nullptr);
        QTRY_VERIFY(!history->rowsWindow()->reading());
        QCOMPARE(history->rowsWindow()->results().rowCount(), 4);
    }

    void aHistoryHeldByAnotherProgramFreezesNothingAndItsRowsComeOnceItIsFree() {
        BoxRecorder boxes;
        auto window = makeWindow();
        runOnce(*window, boxes, 1);
        const std::int64_t id = *window->latestRecordedRun();
        window.reset();  // its writer would keep the other program from taking the whole file
        mervosk::ui::TFrm_history history(historyFile(), {});
        FileHolder holder(historyFile());
        QVERIFY(holder.held());
        history.showRows(id);
        mervosk::ui::TFrm_rows* rows = history.rowsWindow();
        QVERIFY(rows->isVisible());
        // The window goes on answering while the file is held.
        QTest::qWait(300);
        QVERIFY(rows->reading());
        QVERIFY(rows->lbl1->text().contains(QStringLiteral("正在读取")));
        holder.release();
        QTRY_VERIFY_WITH_TIMEOUT(!rows->reading(), 10000);
        QCOMPARE(rows->results().rowCount(), 4);
    }

    void aRunGoneFromTheHistorySaysSoInItsList() {
        BoxRecorder boxes;
        auto window = makeWindow();
        runOnce(*window, boxes, 1);
        mervosk::ui::TFrm_history* history = openHistory(*window);
        QVERIFY(history != nullptr);
        history->showRows(*history->selectedRun() + 1000);
        mervosk::ui::TFrm_rows* rows = history->rowsWindow();
        QTRY_VERIFY(!rows->reading());
        QCOMPARE(rows->results().rowCount(), 0);
        QVERIFY2(rows->lbl1->text().contains(QStringLiteral("没有运行")), qPrintable(rows->lbl1->text()));
    }
};

int main(int argc, char** argv) {
    return mervosk::testsupport::runGuiTests(argc, argv, {[] { return new LinksWindowTest; }});
}

#include "LinksWindowTest.moc"
