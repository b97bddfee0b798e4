// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <QAccessible>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QProcess>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableWidget>
#include <QTest>
#include <QValueAxis>
#include <filesystem>
#include <memory>
#include <string>

#include "submission/SubmitController.h"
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
#include "ui/U_links.h"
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

// A 404 reply with an empty body; init() serves it for /d, so that page never has anchors to find,
// which is why /d stays out of the ledger and the chart in every test below.
const char* const kNotFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";

// Wraps an HTML body in a complete 200 reply whose Content-Length is body.size(), the byte count
// of the UTF-8 std::string, so a 10-byte body gives "Content-Length: 10" and the reply ends
// exactly where the body does.
std::string page(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string linkedPage() {
    return page(R"(<html><body><a href="http://example.com/">example</a></body></html>)");
}

// The same anchor with rel="nofollow"; the chart tests below count such a page both on the linked
// line and on the nofollow line.
std::string nofollowPage() {
    return page(R"(<html><body><a rel="nofollow" href="http://example.com/">example</a></body></html>)");
}

// A page with no anchor at all, so it counts as not linked; swapping it in for a linked page
// between two runs turns that page into a lost one.
std::string plainPage() {
    return page("<html><body><p>nothing here</p></body></html>");
}

// Another program that holds the history file so that no one else can even read it, until its input closes.
class FileHolder {
public:
    // The file path goes after the -c script, so Python sees it as sys.argv[1]; the script begins
    // an exclusive transaction in exclusive locking mode, creates a table inside it, prints "held"
    // only after all of that has run, then blocks reading standard input so the lock lasts until
    // that input closes.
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
    // Releasing on destruction means a test that fails early never leaves the child holding the
    // file for the tests after it.
    ~FileHolder() { release(); }
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;

    // True only when the child's first line, within 10 seconds, is "held"; if python3 or its
    // sqlite3 module cannot run, no such line comes and the caller's QVERIFY fails rather than the
    // test going on against a file nobody holds.
    bool held() {
        return m_process.waitForReadyRead(10000) && m_process.readLine().trimmed() == QByteArrayLiteral("held");
    }
    // Closing the write channel ends the script's sys.stdin.read(), so it exits and the lock goes
    // with the process; it waits up to 10 seconds for that, and a second call, as from the
    // destructor after an explicit release, finds the process not running and does nothing.
    void release() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            m_process.waitForFinished(10000);
        }
    }

private:
    // The child process; how long it runs bounds how long the history file is held.
    QProcess m_process;
};

// Non-string data goes through QVariant::toString, and a role with no data gives an empty QString,
// which is what the background check on the filtered ledger compares against.
QString cellOf(const QAbstractItemModel& model, int row, int column, int role = Qt::DisplayRole) {
    return model.data(model.index(row, column), role).toString();
}

}  // namespace

// Each slot gets a fresh fixture and server from init(), with four templates /a to /d answering
// linked, nofollow, plain and 404, in that order in each run's list.
class LinksWindowTest : public QObject {
    Q_OBJECT

private:
    // Created in init() and destroyed in cleanup(); historyFile() reads its folder, so it must
    // exist whenever a window or reader is made.
    std::unique_ptr<WindowFixture> m_fixture;
    // Serves /a to /d for the templates; tests change a page's reply with setReplyFor between runs
    // to make it come, go or stay.
    std::unique_ptr<ScriptedServer> m_server;

    // The history database in the fixture's folder; windows from makeWindow() write it, and the
    // tests open the same path directly through HistoryReader, TFrm_history, TFrm_links and
    // FileHolder.
    std::filesystem::path historyFile() const { return m_fixture->folder().path() / "history.sqlite"; }

    // Every window made here has checkLinks on and the short test timeout, so each run ends
    // quickly and records link findings for each page into historyFile().
    std::unique_ptr<TFrm_Main> makeWindow() {
        mervosk::submission::RunSettings settings{.timeoutMs = mervosk::testsupport::kShortTimeoutMs,
                                                  .checkLinks = true};
        return m_fixture->makeWindow({.runDefaults = settings, .historyFile = historyFile()});
    }

    // notices is the running count of run-end boxes waitForRunEnd waits for, 1 after the first run
    // and 2 after the second; waiting for latestRecordedRun and then flushing the writer makes
    // sure the run is in the file before any reader opens it.
    void runOnce(TFrm_Main& window, BoxRecorder& boxes, qsizetype notices) {
        submit(window, QStringLiteral("example.com"));
        QVERIFY(waitForRunEnd(window, boxes, notices));
        QTRY_VERIFY(window.latestRecordedRun().has_value());
        window.historyWriter()->flush();
    }

    // Returns nullptr when no history window exists or it is never exposed, so each test can
    // QVERIFY the result instead of failing inside the helper.
    mervosk::ui::TFrm_history* openHistory(TFrm_Main& window) {
        window.openHistory();
        mervosk::ui::TFrm_history* history = window.historyWindow();
        if (history == nullptr || !QTest::qWaitForWindowExposed(history)) {
            return nullptr;
        }
        return history;
    }

    // Opens 外链… from the history window for the run selected there, and waits for the ledger.
    mervosk::ui::TFrm_links* openLinks(TFrm_Main& window) {
        mervosk::ui::TFrm_history* history = openHistory(window);
        if (history == nullptr || !history->btn5->isEnabled()) {
            return nullptr;
        }
        QTest::mouseClick(history->btn5, Qt::LeftButton);
        mervosk::ui::TFrm_links* links = window.linksWindow();
        if (links == nullptr || !QTest::qWaitFor([links] { return links->isVisible() && !links->reading(); })) {
            return nullptr;
        }
        return links;
    }

    // Two checking runs: /a linked then not, /b nofollow both times, /c linked only the second time, /d never
    // there.
    void runTwiceWithChanges(TFrm_Main& window, BoxRecorder& boxes) {
        runOnce(window, boxes, 1);
        // Only the replies change between the runs; the templates stay, so both runs check the
        // same four pages and the second sees /a plain and /c linked.
        m_server->setReplyFor("/a", Script::reply(plainPage()));
        m_server->setReplyFor("/c", Script::reply(linkedPage()));
        runOnce(window, boxes, 2);
    }

private slots:
    // Replies are set before useTemplates so every template URL already answers when a run starts;
    // template order makes /a row 1 and /d row 4 of each run.
    void init() {
        m_fixture = std::make_unique<WindowFixture>();
        m_server = std::make_unique<ScriptedServer>();
        m_server->setReplyFor("/a", Script::reply(linkedPage()));
        m_server->setReplyFor("/b", Script::reply(nofollowPage()));
        m_server->setReplyFor("/c", Script::reply(plainPage()));
        m_server->setReplyFor("/d", Script::reply(kNotFound));
        m_fixture->useTemplates({m_server->url("/a"), m_server->url("/b"), m_server->url("/c"), m_server->url("/d")});
    }

    // Destroys the server before the fixture, the reverse of the order init() made them.
    void cleanup() {
        m_server.reset();
        m_fixture.reset();
    }

    // One run of four pages, then its rows opened from the history by mouse and compared cell by
    // cell with the main window's list of that same run.
    void doubleClickingARunShowsItsRowsReadOnlyAsTheMainListDoes() {
        BoxRecorder boxes;
        auto window = makeWindow();
        runOnce(*window, boxes, 1);
        mervosk::ui::TFrm_history* history = openHistory(*window);
        QVERIFY(history != nullptr);
        // Column 1 of the newest run, the only row after one run.
        const QRect cell = history->tbl1->visualItemRect(history->tbl1->item(0, 1));
        // As a desktop delivers it: the first click, then the second as a double-click.
        QTest::mouseClick(history->tbl1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(history->tbl1->viewport(), Qt::LeftButton, {}, cell.center());
        mervosk::ui::TFrm_rows* rows = history->rowsWindow();
        QVERIFY(rows != nullptr);
        QTRY_VERIFY(rows->isVisible() && !rows->reading());
        // The rows window shows the run the click selected, not just any run.
        QCOMPARE(rows->runId(), *history->selectedRun());

        // The same cells, colours and link column as the main list.
        const ResultListModel& shown = rows->results();
        const ResultListModel& main = window->results();
        // Four templates give four rows, the same count the main list holds after one run, so the
        // loop below covers every shown cell.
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
        // Row 0 is /a, which the first run found linked.
        QCOMPARE(cellOf(shown, 0, ResultListModel::LinkColumn), QStringLiteral("有链接"));
        QCOMPARE(shown.headerData(ResultListModel::LinkColumn, Qt::Horizontal).toString(), QStringLiteral("外链"));
        // Nothing in it can be edited.
        QCOMPARE(rows->lv1->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(rows->lbl1->text().contains(QStringLiteral("example.com")));

        // The accessibility tree sees the list as a table named for the run, and cellAt(0, 1) is
        // row 0's address column, the /a URL.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(rows->lv1);
        QCOMPARE(list->role(), QAccessible::Table);
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("运行的结果"));
        QCOMPARE(list->tableInterface()->rowCount(), 4);
        QCOMPARE(list->tableInterface()->cellAt(0, 1)->text(QAccessible::Name),
                 QString::fromStdString(m_server->url("/a")));
    }

    // Return on the focused history table opens the same rows window as a double-click does, read
    // from the file.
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

    // Three runs: two with the link check and changes between them, then one without, and the
    // history's 新增 and 丢失 columns counted for each.
    void theHistoryWindowCountsWhatCameAndWentInEachCheckingRun() {
        BoxRecorder boxes;
        auto window = makeWindow();
        runTwiceWithChanges(*window, boxes);
        // These settings leave checkLinks at its default; the empty cells expected for the newest
        // run below show it ran without the check.
        window->controller().setRunSettings({.timeoutMs = mervosk::testsupport::kShortTimeoutMs});
        runOnce(*window, boxes, 3);
        mervosk::ui::TFrm_history* history = openHistory(*window);
        QVERIFY(history != nullptr);
        QTableWidget* table = history->tbl1;
        // Eight columns, with 新增 at 6 and 丢失 at 7.
        QCOMPARE(table->columnCount(), 8);
        QCOMPARE(table->horizontalHeaderItem(6)->text(), QStringLiteral("新增"));
        QCOMPARE(table->horizontalHeaderItem(7)->text(), QStringLiteral("丢失"));
        QCOMPARE(table->rowCount(), 3);
        // Newest first: the run without the check has neither; then /c came and /a went; then /a and /b came.
        const QStringList expected[] = {{"", ""}, {"1", "1"}, {"2", "0"}};
        for (int row = 0; row < 3; ++row) {
            QCOMPARE((QStringList{table->item(row, 6)->text(), table->item(row, 7)->text()}), expected[row]);
        }
        // A non-empty 丢失 cell gets a brush and a zero one does not, while the oldest run's 2 in 新增
        // does get one.
        QVERIFY(table->item(1, 7)->background().style() != Qt::NoBrush);  // something went
        QVERIFY(table->item(2, 7)->background().style() == Qt::NoBrush);  // nothing went
        QVERIFY(table->item(2, 6)->background().style() != Qt::NoBrush);
    }

    // After the two changed runs, the links window's ledger is checked row by row against
    // HistoryReader::ledger, then its chart against HistoryReader::ledgerChart, then its state
    // filter.
    void theLinksWindowShowsTheLedgerAsTheConsoleReadsItAndTheChartOfItsRuns() {
        BoxRecorder boxes;
        auto window = makeWindow();
        runTwiceWithChanges(*window, boxes);
        mervosk::ui::TFrm_links* links = openLinks(*window);
        QVERIFY(links != nullptr);
        QCOMPARE(links->domain(), std::string("example.com"));

        // Row for row what the console prints of the same history.
        mervosk::history::HistoryReader reader(historyFile());
        // Three entries, /a, /b and /c; /d answered 404 both times and never enters the ledger.
        const auto ledger = reader.ledger("example.com");
        const LedgerModel& shown = links->ledger();
        QCOMPARE(shown.rowCount(), static_cast<int>(ledger.size()));
        QCOMPARE(shown.rowCount(), 3);
        for (int row = 0; row < shown.rowCount(); ++row) {
            const auto& entry = ledger[static_cast<std::size_t>(row)];
            const auto text = [&shown, row](int column) { return cellOf(shown, row, column); };
            QCOMPARE(text(LedgerModel::StateColumn), mervosk::ui::ledgerStateWord(entry.state));
            QCOMPARE(text(LedgerModel::UrlColumn), QString::fromStdString(entry.url));
            QCOMPARE(text(LedgerModel::FirstLinkedColumn), mervosk::ui::localTime(entry.firstLinkedUtc));
            QCOMPARE(text(LedgerModel::LastCheckedColumn), mervosk::ui::localTime(entry.lastCheckedUtc));
            QCOMPARE(text(LedgerModel::CountColumn),
                     QStringLiteral("%1/%2").arg(entry.linkedCount).arg(entry.checkedCount));
            // The verdict column is compared only where the reader gives one, so an empty verdict
            // puts no demand on the cell.
            if (!entry.verdict.empty()) {
                QCOMPARE(text(LedgerModel::VerdictColumn), QString::fromStdString(entry.verdict));
            }
        }
        // Finds the state of a URL in the model's entries, or an empty optional when no entry has
        // it, as for /d.
        const auto stateOf = [&shown](const std::string& url) {
            for (const auto& entry : shown.entries()) {
                if (entry.url == url) {
                    return std::optional(entry.state);
                }
            }
            return std::optional<LedgerState>();
        };
        QCOMPARE(stateOf(m_server->url("/a")), std::optional(LedgerState::Lost));
        QCOMPARE(stateOf(m_server->url("/b")), std::optional(LedgerState::Present));
        QCOMPARE(stateOf(m_server->url("/c")), std::optional(LedgerState::New));
        QCOMPARE(stateOf(m_server->url("/d")), std::optional<LedgerState>());

        // One point per checking run, in the chart as in its figures.
        const auto points = reader.ledgerChart("example.com");
        // One point per checking run, so two.
        QCOMPARE(points.size(), std::size_t{2});
        QCOMPARE(links->figures().points(), points);
        QLineSeries* linked = links->cht1->linkSeries();
        QLineSeries* nofollow = links->cht1->nofollowSeries();
        QScatterSeries* lost = links->cht1->lostSeries();
        QCOMPARE(linked->count(), 2);
        QCOMPARE(linked->at(0).y(), 2.0);  // /a, and /b nofollow
        QCOMPARE(linked->at(1).y(), 2.0);  // /c, and /b
        QCOMPARE(nofollow->at(0).y(), 1.0);
        QCOMPARE(nofollow->at(1).y(), 1.0);
        // x is the run's time, and the second run comes later.
        QVERIFY(linked->at(0).x() < linked->at(1).x());
        QCOMPARE(lost->count(), 1);                              // the first run lost nothing
        // The lost scatter point sits at the second run's time with y 1, the one page /a lost in
        // that run.
        QCOMPARE(lost->at(0), QPointF(linked->at(1).x(), 1.0));  // /a
        QVERIFY2(links->lbl3->text().contains(QStringLiteral("丢失 1")), qPrintable(links->lbl3->text()));

        // The filter keeps the pages of one state.
        links->cmb1->setCurrentIndex(links->cmb1->findText(QStringLiteral("丢失")));
        QCOMPARE(shown.rowCount(), 1);
        QCOMPARE(cellOf(shown, 0, LedgerModel::UrlColumn), QString::fromStdString(m_server->url("/a")));
        // The lost row carries a background, so its BackgroundRole string is not empty.
        QVERIFY(cellOf(shown, 0, LedgerModel::UrlColumn, Qt::BackgroundRole) != QString());
    }

    // The 有链接 count in the history table, the chart table, and the chart line agree for each
    // checking run.
    void theHistoryAndTheChartCountTheSamePagesAsLinked() {
        BoxRecorder boxes;
        auto window = makeWindow();
        runTwiceWithChanges(*window, boxes);
        mervosk::ui::TFrm_links* links = openLinks(*window);
        QVERIFY(links != nullptr);
        mervosk::ui::TFrm_history* history = window->historyWindow();
        QTableWidget* runs = history->tbl1;
        QCOMPARE(runs->horizontalHeaderItem(4)->text(), QStringLiteral("有链接"));
        const mervosk::ui::LedgerChartModel& figures = links->figures();
        QCOMPARE(figures.headerData(mervosk::ui::LedgerChartModel::LinkColumn, Qt::Horizontal).toString(),
                 QStringLiteral("有链接"));
        QCOMPARE(figures.headerData(mervosk::ui::LedgerChartModel::NofollowColumn, Qt::Horizontal).toString(),
                 QStringLiteral("其中 nofollow"));
        QCOMPARE(figures.headerData(mervosk::ui::LedgerChartModel::LostColumn, Qt::Horizontal).toString(),
                 QStringLiteral("本次丢失"));
        // Run for run, the history's 有链接 and the chart's, its table's and its line's.
        QCOMPARE(figures.rowCount(), 2);
        for (int row = 0; row < figures.rowCount(); ++row) {
            const auto& point = figures.points()[static_cast<std::size_t>(row)];
            // Stays -1 unless a history row's column-0 UserRole holds the point's run id, which
            // the QVERIFY below then catches.
            int listed = -1;
            for (int run = 0; run < runs->rowCount(); ++run) {
                if (runs->item(run, 0)->data(Qt::UserRole).toLongLong() == point.runId) {
                    listed = run;
                }
            }
            QVERIFY(listed >= 0);
            const QString linked = runs->item(listed, 4)->text();
            // 2 in both runs: /a and /b first, then /c and /b, with /b the nofollow one in each.
            QCOMPARE(linked, QStringLiteral("2"));  // one 有链接 and one nofollow page
            QCOMPARE(cellOf(figures, row, mervosk::ui::LedgerChartModel::LinkColumn), linked);
            QCOMPARE(links->cht1->linkSeries()->at(row).y(), linked.toDouble());
            QCOMPARE(cellOf(figures, row, mervosk::ui::LedgerChartModel::NofollowColumn), QStringLiteral("1"));
            // The history's 丢失 of a run and the chart's 本次丢失 are the pages that run lost.
            QCOMPARE(cellOf(figures, row, mervosk::ui::LedgerChartModel::LostColumn), runs->item(listed, 7)->text());
        }
    }

    // A domain with no checking runs shows a note instead of the chart's axes.
    void aDomainNeverCheckedShowsNoAxisOfTheDomainBefore() {
        BoxRecorder boxes;
        auto window = makeWindow();
        runOnce(*window, boxes, 1);
        mervosk::ui::TFrm_links* links = openLinks(*window);
        QVERIFY(links != nullptr);
        QVERIFY(links->cht1->timeAxis()->isVisible());
        QVERIFY(!links->cht1->note()->isVisible());
        // openLinks reuses the same TFrm_links for the new domain, which is why the pointer taken
        // above is still the one checked.
        window->openLinks("nothing.example");
        QTRY_VERIFY(!links->reading());
        QCOMPARE(links->domain(), std::string("nothing.example"));
        QCOMPARE(links->figures().rowCount(), 0);
        QVERIFY(!links->cht1->timeAxis()->isVisible());
        QVERIFY(!links->cht1->pageAxis()->isVisible());
        QVERIFY(links->cht1->note()->isVisible());
        QCOMPARE(links->cht1->note()->text(), QStringLiteral("还没有检查结果"));
    }

    void theRecheckRunsInTheMainListAndTheLedgerFollowsIt() {
        BoxRecorder boxes;
        auto window = makeWindow();
        runOnce(*window, boxes, 1);
        mervosk::ui::TFrm_links* links = openLinks(*window);
        QVERIFY(links != nullptr);
        // After one run, only /a and /b are linked; /c was plain and /d 404.
        QCOMPARE(links->ledger().rowCount(), 2);  // /a and /b
        QVERIFY(links->btn1->isEnabled());
        QCOMPARE(links->btn1->text(), QStringLiteral("复查外链(&K)"));
        // /b now has no anchor, so the recheck finds /a still linked and /b lost.
        m_server->setReplyFor("/b", Script::reply(plainPage()));
        // Other text in the edit; the recheck does not use it and puts example.com back, as
        // checked below.
        window->edt1->setText(QStringLiteral("other.example"));

        QTest::mouseClick(links->btn1, Qt::LeftButton);
        QVERIFY(waitForRunEnd(*window, boxes, 2));
        // The ledger's pages again, numbered from 1, below the first run's rows.
        const QStringList shown = mervosk::testsupport::rows(*window);
        // Four rows from the first run plus the recheck's two.
        QCOMPARE(shown.size(), 6);
        QCOMPARE(shown.mid(4),
                 (QStringList{QStringLiteral("1 %1 成功").arg(QString::fromStdString(m_server->url("/a"))),
                              QStringLiteral("2 %1 成功").arg(QString::fromStdString(m_server->url("/b")))}));
        // Row 5 is /b, which the recheck found with no link.
        QCOMPARE(mervosk::testsupport::cell(*window, 5, ResultListModel::LinkColumn), QStringLiteral("无"));
        QCOMPARE(window->edt1->text(), QStringLiteral("example.com"));

        // Two checking runs now: the first run and the recheck.
        QTRY_VERIFY(!links->reading() && links->figures().rowCount() == 2);
        QCOMPARE(links->ledger().count(LedgerState::Lost), 1);
        QCOMPARE(links->ledger().count(LedgerState::Present), 1);
        QCOMPARE(links->cht1->lostSeries()->count(), 1);
        QCOMPARE(links->cht1->lostSeries()->at(0).y(), 1.0);
        // 仍在 1 is /a, 新增 0, and 丢失 1 is /b.
        QVERIFY2(links->lbl3->text().startsWith(QStringLiteral("复查 2 条：仍在 1 条，新增 0 条，丢失 1 条")),
                 qPrintable(links->lbl3->text()));
        // Kept as a recheck, as the console's would be.
        const auto runs = mervosk::history::HistoryReader(historyFile()).runs();
        QCOMPARE(runs.size(), std::size_t{2});
        // runs() lists the recheck first here, so front() is the newer run.
        QCOMPARE(runs.front().run.kind, mervosk::history::RunKind::Recheck);
        QCOMPARE(runs.front().lostCount, std::optional<std::int64_t>(1));
    }

    // The history window is opened on its own over a file another process holds, and its rows come
    // once the lock goes.
    void aHistoryHeldByAnotherProgramFreezesNothingAndItsRowsComeOnceItIsFree() {
        BoxRecorder boxes;
        auto window = makeWindow();
        runOnce(*window, boxes, 1);
        const std::int64_t id = *window->latestRecordedRun();
        window.reset();  // its writer would keep the other program from taking the whole file
        // A standalone history window over the file, with no main window or writer.
        mervosk::ui::TFrm_history history(historyFile(), {});
        FileHolder holder(historyFile());
        QVERIFY(holder.held());
        history.showRows(id);
        mervosk::ui::TFrm_rows* rows = history.rowsWindow();
        QVERIFY(rows->isVisible());
        // The window goes on answering while the file is held.
        QTest::qWait(300);
        // Still reading after 300 ms of a turning event loop: the read waits for the lock without
        // blocking the window, and the label tells the user so.
        QVERIFY(rows->reading());
        QVERIFY(rows->lbl1->text().contains(QStringLiteral("正在读取")));
        // Once the lock goes, the pending read finishes within 10 seconds with all four rows.
        holder.release();
        QTRY_VERIFY_WITH_TIMEOUT(!rows->reading(), 10000);
        QCOMPARE(rows->results().rowCount(), 4);
    }

    // With a 200 ms read wait, a held file ends the read with a message in the window, and a later
    // showRows after release reads normally.
    void aHistoryHeldLongerThanTheWaitSaysWhyAndTheNextTryWorks() {
        BoxRecorder boxes;
        auto window = makeWindow();
        runOnce(*window, boxes, 1);
        const std::int64_t id = *window->latestRecordedRun();
        window.reset();
        // Boxes shown so far, to prove the refusal below adds none.
        const qsizetype shownBoxes = boxes.lines().size();
        mervosk::ui::TFrm_history history(historyFile(), {});
        FileHolder holder(historyFile());
        QVERIFY(holder.held());
        // The first call creates the rows window that setReadWait then configures; the second
        // restarts the read with the short wait.
        history.showRows(id);
        mervosk::ui::TFrm_rows* rows = history.rowsWindow();
        rows->setReadWait(std::chrono::milliseconds(200));
        history.showRows(id);  // the one that counts, with the short wait
        // Ends because the 200 ms wait runs out while the holder still holds.
        QTRY_VERIFY_WITH_TIMEOUT(!rows->reading(), 10000);
        QVERIFY2(rows->lbl1->text().contains(QStringLiteral("历史记录正被其他程序占用")),
                 qPrintable(rows->lbl1->text()));
        QCOMPARE(rows->results().rowCount(), 0);
        QCOMPARE(boxes.lines().size(), shownBoxes);  // said in the window, no box to close
        holder.release();
        // The same window retried after release, with the same short wait, now reads all four
        // rows.
        history.showRows(id);
        QTRY_VERIFY_WITH_TIMEOUT(!rows->reading(), 10000);
        QCOMPARE(rows->results().rowCount(), 4);
    }

    // The links window, made standalone with a do-nothing callback, reads the ledger away from the
    // GUI thread while the file is held.
    void theLinksWindowReadsOffTheWindowsThreadWhileAnotherProgramHoldsTheFile() {
        BoxRecorder boxes;
        auto window = makeWindow();
        runOnce(*window, boxes, 1);
        window.reset();
        mervosk::ui::TFrm_links links(historyFile(), nullptr, [](const std::string&) {});
        FileHolder holder(historyFile());
        QVERIFY(holder.held());
        links.showDomain("example.com");
        QVERIFY(links.isVisible());
        QTest::qWait(300);
        QVERIFY(links.reading());
        // The reading message, shown until the ledger arrives.
        QCOMPARE(links.lbl3->text(), QStringLiteral("正在读取历史记录…"));
        QVERIFY(!links.btn1->isEnabled());  // nothing to recheck is known yet
        holder.release();
        // After release, the /a and /b entries arrive and the recheck button becomes usable.
        QTRY_VERIFY_WITH_TIMEOUT(!links.reading(), 10000);
        QCOMPARE(links.ledger().rowCount(), 2);
        QVERIFY(links.btn1->isEnabled());
    }

    // A recheck that cannot start reports its reason in a box: for a domain with no ledger, and
    // while another run is going.
    void aRecheckThatCannotStartSaysWhy() {
        BoxRecorder boxes;
        auto window = makeWindow();
        runOnce(*window, boxes, 1);
        const qsizetype before = boxes.lines().size();
        // A domain without a ledger: nothing to recheck, nothing sent.
        mervosk::ui::TFrm_links* links = nullptr;
        window->openLinks("nothing.example");
        links = window->linksWindow();
        QTRY_VERIFY(!links->reading());
        QCOMPARE(links->ledger().rowCount(), 0);
        QVERIFY(!links->btn1->isEnabled());
        QVERIFY(links->lbl3->text().contains(QStringLiteral("还没有检查到")));
        // Asked directly, not through the disabled button; it adds one box, and the list stays at
        // the first run's four rows because nothing was sent.
        window->recheckLinks("nothing.example");
        QTRY_COMPARE(boxes.lines().size(), before + 1);
        QVERIFY2(boxes.lines().last().contains(QStringLiteral("没有域名 nothing.example 的外链")),
                 qPrintable(boxes.lines().last()));
        QCOMPARE(window->results().rowCount(), 4);
        // While a run goes, none other starts.
        m_server->setReplyFor("/a", Script::silence());
        submit(*window, QStringLiteral("example.com"));
        QVERIFY(window->runGoing());
        window->recheckLinks("example.com");
        QTRY_COMPARE(boxes.lines().size(), before + 2);
        QVERIFY(boxes.lines().last().contains(QStringLiteral("请等这次提交结束")));
        // Stops the silent run before the test ends.
        window->stopRun();
    }

    // An id 1000 above the selected run is not in the history, so the rows window reports that no
    // such run exists and shows no rows.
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

// Runs the single LinksWindowTest object that the factory lambda makes.
int main(int argc, char** argv) {
    return mervosk::testsupport::runGuiTests(argc, argv, {[] { return new LinksWindowTest; }});
}

#include "LinksWindowTest.moc"
