// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// The history, run and links windows as a user handles them: resized, by keyboard, reopened.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "submission/history/HistoryWriter.h"
#include "submission/history/LedgerEntry.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/ui/BoxRecorder.h"
#include "tests/ui/GuiTestMain.h"
#include "tests/ui/UrlCatcher.h"
#include "tests/ui/WindowFixture.h"
#include "ui/ExportFileDialog.h"
#include "ui/LedgerModel.h"
#include "ui/ListWindowSetup.h"
#include "ui/ResultListModel.h"
#include "ui/U_Main.h"
#include "ui/U_history.h"
#include "ui/U_links.h"
#include "ui/U_rows.h"
#include "ui/WindowStateFile.h"
#include "ui/widgets/ResultListView.h"

using mervosk::history::LedgerEntry;
using mervosk::history::LedgerState;
using mervosk::testsupport::BoxRecorder;
using mervosk::testsupport::Script;
using mervosk::testsupport::ScriptedServer;
using mervosk::testsupport::UrlCatcher;
using mervosk::testsupport::WindowFixture;
using mervosk::ui::LedgerModel;
using mervosk::ui::ResultListModel;
using mervosk::ui::TFrm_history;
using mervosk::ui::TFrm_links;
using mervosk::ui::TFrm_Main;
using mervosk::ui::TFrm_rows;

namespace {

// The page every template request gets: one link, so a run with link checking finds an address to
// record.
std::string linkedPage() {
    const std::string body = R"(<html><body><a href="http://example.com/">example</a></body></html>)";
    // Content-Length is body.size(), the byte count; the body is plain ASCII, so bytes and
    // characters agree.
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
}

// Chooses which secondary window a data-driven test opens through open().
enum class Window { Links, History, Rows };

// What keeps a table from showing all its columns whole: a sideways bar, a header past the viewport's edge,
// a header or a column's contents cut. Empty when it fits.
QStringList fitFaults(const QTableView& table) {
    QStringList faults;
    const QHeaderView* header = table.horizontalHeader();
    const int room = table.viewport()->width();
    // A maximum above zero means the content is wider than the viewport.
    if (table.horizontalScrollBar()->maximum() > 0) {
        faults << QStringLiteral("%1: a sideways bar").arg(table.objectName());
    }
    for (int column = 0; column < header->count(); ++column) {
        // Hidden columns are not shown to the user, so they are not measured.
        if (header->isSectionHidden(column)) {
            continue;
        }
        const QString name = table.model()->headerData(column, Qt::Horizontal).toString();
        // The right edge in viewport coordinates: a column at 400 wide 150 ends at 550, and with a
        // 500-wide viewport that adds "ends at 550 of 500".
        const int right = header->sectionViewportPosition(column) + header->sectionSize(column);
        if (right > room) {
            faults << QStringLiteral("%1 %2 ends at %3 of %4").arg(table.objectName(), name).arg(right).arg(room);
        }
        // The size hint is what the header text needs, so a narrower section truncates the header.
        if (header->sectionSize(column) < header->sectionSizeHint(column)) {
            faults << QStringLiteral("%1 %2: header cut").arg(table.objectName(), name);
        }
    }
    return faults;
}

}  // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT

private:
    // Fixture, server and main window are built once in initTestCase and shared by every test; the
    // window's run supplies the history the other windows read.
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<TFrm_Main> m_window;
    // The message boxes shown during the run; waitForRunEnd counts completion notices in it.
    BoxRecorder m_boxes;

    // The same file the main window records into, so windows built directly on it see the run from
    // initTestCase.
    std::filesystem::path historyFile() const { return m_fixture->folder().path() / "history.sqlite"; }

    // Yields nullptr when no history window exists or it is not exposed within QTest's default
    // wait.
    TFrm_history* history() {
        m_window->openHistory();
        TFrm_history* shown = m_window->historyWindow();
        return shown != nullptr && QTest::qWaitForWindowExposed(shown) ? shown : nullptr;
    }

    TFrm_links* links() {
        m_window->openLinks("example.com");
        TFrm_links* shown = m_window->linksWindow();
        // A window still reading its data is not ready; nullptr when it never becomes visible and
        // finished within the wait.
        if (shown == nullptr || !QTest::qWaitFor([shown] { return shown->isVisible() && !shown->reading(); })) {
            return nullptr;
        }
        return shown;
    }

    // Goes through the history window and opens the rows of its first listed run; nullptr if no
    // run is recorded.
    TFrm_rows* rows() {
        TFrm_history* runs = history();
        if (runs == nullptr || runs->runs().empty()) {
            return nullptr;
        }
        runs->showRows(runs->runs().front().id);
        TFrm_rows* shown = runs->rowsWindow();
        if (shown == nullptr || !QTest::qWaitFor([shown] { return shown->isVisible() && !shown->reading(); })) {
            return nullptr;
        }
        return shown;
    }

    QWidget* open(Window which) {
        switch (which) {
            case Window::Links:
                return links();
            case Window::History:
                return history();
            case Window::Rows:
                return rows();
        }
        // Reached only if `which` holds a value outside the three enumerators.
        return nullptr;
    }

    // The window's tables, each as the user meets it.
    static std::vector<QTableView*> tablesOf(QWidget& window) {
        std::vector<QTableView*> tables;
        for (QTableView* table : window.findChildren<QTableView*>()) {
            // Tables inside windows this one opened, and hidden tables, are left out.
            if (table->window() == &window && table->isVisible()) {
                tables.push_back(table);
            }
        }
        return tables;
    }

    // The window's own buttons, not those of the windows it opened.
    static std::vector<QPushButton*> buttonsOf(QWidget& window) {
        std::vector<QPushButton*> buttons;
        for (QPushButton* button : window.findChildren<QPushButton*>()) {
            if (button->window() == &window) {
                buttons.push_back(button);
            }
        }
        return buttons;
    }

    // Each size is the window's default, the one the state test expects for links and rows, so
    // every window is first checked as it opens.
    static void addWindows() {
        QTest::addColumn<Window>("which");
        QTest::addColumn<QSize>("size");
        QTest::addRow("links") << Window::Links << QSize(720, 600);
        QTest::addRow("history") << Window::History << QSize(660, 340);
        QTest::addRow("rows") << Window::Rows << QSize(470, 360);
    }

private slots:
    void initTestCase() {
        m_fixture = std::make_unique<WindowFixture>();
        m_server = std::make_unique<ScriptedServer>();
        // Every request gets the linked page, whatever path it asks for.
        m_server->setDefaultReply(Script::reply(linkedPage()));
        std::vector<std::optional<std::string>> templates;
        // Ordinary addresses: a site's search or lookup page with the domain in its query.
        for (const char* path : {"/seo/whois/?domain=@#$@#$", "/tools/site-info.php?q=@#$@#$&lang=zh",
                                 "/index.php?m=search&keyword=@#$@#$", "/alexa/@#$@#$"}) {
            // Each template points at the scripted server, so the run never leaves the loopback.
            templates.push_back(m_server->url(path));
        }
        m_fixture->useTemplates(templates);
        mervosk::submission::RunSettings settings{.timeoutMs = mervosk::testsupport::kShortTimeoutMs,
                                                  .checkLinks = true};
        // checkLinks and a history file make the run both record itself and fill the links ledger
        // the tests open.
        m_window = m_fixture->makeWindow({.runDefaults = settings, .historyFile = historyFile()});
        mervosk::testsupport::submit(*m_window, QStringLiteral("example.com"));
        QVERIFY(mervosk::testsupport::waitForRunEnd(*m_window, m_boxes));
        // The recorded run appears after the run ends, so it is polled for; flush then writes it
        // so windows opening the file later read it.
        QTRY_VERIFY(m_window->latestRecordedRun().has_value());
        m_window->historyWriter()->flush();
    }

    // Removes saved window sizes before each test, so a size left by an earlier test cannot change
    // where the next one starts.
    void init() { QFile::remove(mervosk::ui::WindowStateFile::standardPath()); }

    void cleanup() {
        // Closes every dialog a test left open, leaving only the shared main window, so the next
        // open() builds and shows its window afresh.
        for (QWidget* each : QApplication::topLevelWidgets()) {
            if (each != m_window.get() && qobject_cast<QDialog*>(each) != nullptr) {
                each->close();
            }
        }
    }

    void cleanupTestCase() {
        // The window goes first, while the folder with its database and history file and the
        // server it talks to still exist.
        m_window.reset();
        m_server.reset();
        m_fixture.reset();
    }

    void tablesShowEveryColumnWholeAtTheWindowsSizeAndLarger_data() { addWindows(); }

    void tablesShowEveryColumnWholeAtTheWindowsSizeAndLarger() {
        QFETCH(Window, which);
        QFETCH(QSize, size);
        QWidget* window = open(which);
        QVERIFY(window != nullptr);
        window->resize(size);
        // Fails if the window caps its size below the requested one.
        QCOMPARE(window->size(), size);
        // A fixed or tightly capped maximum would keep the window from growing, which the next
        // part needs.
        QVERIFY(window->maximumSize().width() > 4000 && window->maximumSize().height() > 4000);
        const std::vector<QTableView*> tables = tablesOf(*window);
        QVERIFY(!tables.empty());
        QStringList faults;
        const auto measure = [&] {
            faults.clear();
            for (const QTableView* table : tables) {
                faults << fitFaults(*table);
            }
            return faults.isEmpty();
        };
        // Layouts settle through queued events, so the check is retried; on timeout the faults of
        // the last attempt are printed.
        QVERIFY2(QTest::qWaitFor(measure), qPrintable(faults.join(QLatin1Char('\n'))));
        std::vector<int> before;
        for (const QTableView* table : tables) {
            before.push_back(table->viewport()->width());
        }

        // Grows by 300 by 200; then at least one table must take all 300 extra pixels, e.g. a
        // viewport of 600 must reach 900.
        window->resize(size + QSize(300, 200));
        QVERIFY2(QTest::qWaitFor(measure), qPrintable(faults.join(QLatin1Char('\n'))));
        // The room goes to the lists; the buttons stay inside the window.
        bool wider = false;
        for (std::size_t i = 0; i < tables.size(); ++i) {
            wider = wider || tables[i]->viewport()->width() >= before[i] + 300;
        }
        QVERIFY(wider);
        for (const QPushButton* button : buttonsOf(*window)) {
            QVERIFY2(window->rect().contains(button->geometry()), qPrintable(button->objectName()));
        }
        // The smallest it becomes still shows every button.
        window->resize(window->minimumSize());
        for (const QPushButton* button : buttonsOf(*window)) {
            QVERIFY2(window->rect().contains(button->geometry()), qPrintable(button->objectName()));
        }
    }

    void tabAndShiftTabLeaveEveryTable_data() { addWindows(); }

    void tabAndShiftTabLeaveEveryTable() {
        QFETCH(Window, which);
        QWidget* window = open(which);
        QVERIFY(window != nullptr);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        for (QTableView* table : tablesOf(*window)) {
            // Only a table with rows gets a current row; an empty one is still checked.
            if (table->model()->rowCount() > 0) {
                table->selectRow(0);
            }
            for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
                // Focus is put back before each key, since the previous key has just moved it
                // elsewhere.
                table->setFocus(Qt::OtherFocusReason);
                QTRY_VERIFY(table->hasFocus());
                QTest::keyClick(table, key);
                QTRY_VERIFY2(!table->hasFocus(), qPrintable(table->objectName()));
            }
        }
    }

    void everyButtonHasItsOwnAccessKeyAndEscapeCloses_data() { addWindows(); }

    void everyButtonHasItsOwnAccessKeyAndEscapeCloses() {
        QFETCH(Window, which);
        QWidget* window = open(which);
        QVERIFY(window != nullptr);
        std::set<QKeySequence> keys;
        for (const QPushButton* button : buttonsOf(*window)) {
            // Alt plus the letter after '&' in the text; empty when the text marks no access key.
            const QKeySequence key = QKeySequence::mnemonic(button->text());
            QVERIFY2(!key.isEmpty(), qPrintable(button->text()));
            // insert reports false when another button of the same window already uses this key.
            QVERIFY2(keys.insert(key).second, qPrintable(button->text()));
            // Screen readers read the word and tell the key apart.
            QCOMPARE(button->accessibleName(), mervosk::ui::withoutAccessKey(button->text()));
            QVERIFY(!button->accessibleName().contains(QLatin1Char('&')));
        }
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Escape must hide the window, not merely move focus.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!window->isVisible());
    }

    void enterOnARowDoesWhatADoubleClickDoes() {
        // Created first, so any address opened during this test is recorded instead of reaching
        // the browser.
        UrlCatcher catcher;
        TFrm_links* ledger = links();
        QVERIFY(ledger != nullptr);
        QVERIFY(ledger->ledger().rowCount() > 0);
        ledger->lv1->setFocus(Qt::OtherFocusReason);
        ledger->lv1->selectRow(0);
        // Return on the selected row must open its address as a double-click does, seen as one
        // recorded address.
        QTest::keyClick(ledger->lv1, Qt::Key_Return);
        QTRY_COMPARE(catcher.opened.size(), 1);
        QCOMPARE(catcher.opened.front(), QString::fromStdString(ledger->ledger().entry(0)->url));

        TFrm_rows* run = rows();
        QVERIFY(run != nullptr);
        run->lv1->setFocus(Qt::OtherFocusReason);
        run->lv1->selectRow(1);
        // The keypad Enter, which arrives with KeypadModifier, must work as Return does.
        QTest::keyClick(run->lv1, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(catcher.opened.size(), 2);
        // Row 1 exists because the run had four templates; the opened address must be that row's.
        QCOMPARE(catcher.opened.back(), run->results().url(1));
    }

    void theCountLineSaysHowManyTheFilterShows() {
        // Built directly on the history file, with its entries set by the test rather than read.
        TFrm_links window(historyFile(), nullptr, {});
        std::vector<LedgerEntry> entries;
        for (int i = 0; i < 28; ++i) {
            LedgerEntry entry;
            // Rows 0 to 7 are Lost and the other 20 Present, giving the counts 8, 20, 0 and 28
            // expected below.
            entry.state = i < 8 ? LedgerState::Lost : LedgerState::Present;
            entry.url = "http://site" + std::to_string(i) + ".test/?q=example.com";
            entries.push_back(entry);
        }
        window.ledger().setEntries(entries);
        struct Case {
            QString filter;
            QString line;
        };
        for (const Case& each : {Case{QStringLiteral("丢失"), QStringLiteral("显示 8 / 共 28 个网页：")},
                                 Case{QStringLiteral("在"), QStringLiteral("显示 20 / 共 28 个网页：")},
                                 Case{QStringLiteral("新增"), QStringLiteral("显示 0 / 共 28 个网页：")},
                                 Case{QStringLiteral("全部"), QStringLiteral("共 28 个网页：")}}) {
            const int index = window.cmb1->findText(each.filter);
            QVERIFY2(index >= 0, qPrintable(each.filter));
            window.cmb1->setCurrentIndex(index);
            QVERIFY2(window.lbl3->text().startsWith(each.line), qPrintable(window.lbl3->text()));
            // The lost count stays 8 whatever the filter shows.
            QVERIFY(window.lbl3->text().contains(QStringLiteral("丢失 8")));
        }
    }

    void theLedgerSortsByAHeaderClickSearchesAndCopiesEverySelectedAddress() {
        TFrm_links window(historyFile(), nullptr, {});
        std::vector<LedgerEntry> entries;
        // Given as 1, 10, 100, 2, 20, which is also plain text order; the sorted order 1, 2, 10,
        // 20, 100 checked below shows the numbers are compared by value.
        for (const int number : {1, 10, 100, 2, 20}) {
            LedgerEntry entry;
            entry.state = LedgerState::Present;
            entry.url = "http://s.test/p/" + std::to_string(number);
            entries.push_back(entry);
        }
        window.ledger().setEntries(entries);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto shown = [&window] {
            QStringList urls;
            for (int row = 0; row < window.lv1->model()->rowCount(); ++row) {
                urls << window.lv1->model()->index(row, LedgerModel::UrlColumn).data().toString();
            }
            return urls;
        };
        QCOMPARE(shown().first(), QStringLiteral("http://s.test/p/1"));
        QCOMPARE(shown()[1], QStringLiteral("http://s.test/p/10"));  // as given until a header is clicked

        QHeaderView* header = window.lv1->horizontalHeader();
        // A point 10 pixels into the address column's header, halfway down, so the click lands on
        // that section.
        const QPoint urlHeader(header->sectionViewportPosition(LedgerModel::UrlColumn) + 10, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, urlHeader);
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), int(LedgerModel::UrlColumn));
        const QStringList up = shown();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, urlHeader);
        QStringList down = shown();
        // The second click must give exactly the reverse of the first.
        std::reverse(down.begin(), down.end());
        QCOMPARE(up, down);
        QCOMPARE(up, (QStringList{"http://s.test/p/1", "http://s.test/p/2", "http://s.test/p/10", "http://s.test/p/20",
                                  "http://s.test/p/100"}));

        // Ctrl+F goes to the search box, whatever has the focus.
        window.lv1->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(window.edt1->hasFocus());
        // Upper-case "P/2" must match "p/2" and "p/20", so the search ignores case and matches
        // anywhere in the address.
        QTest::keyClicks(window.edt1, QStringLiteral("P/2"));
        QCOMPARE(window.ledger().rowCount(), 2);
        QVERIFY2(window.lbl3->text().startsWith(QStringLiteral("显示 2 / 共 5 个网页")),
                 qPrintable(window.lbl3->text()));

        // Several rows at once, copied one a line in the list's order.
        window.edt1->clear();
        window.lv1->selectRow(0);
        // Select adds row 3 to row 0 rather than replacing it, giving two separate selected rows.
        window.lv1->selectionModel()->select(window.lv1->model()->index(3, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        window.lv1->setFocus(Qt::OtherFocusReason);
        QGuiApplication::clipboard()->clear();
        // Emitting the signal builds the menu as a right-click would, without needing the pointer.
        emit window.lv1->customContextMenuRequested(QPoint(10, 10));
        auto* menu = window.findChild<QMenu*>(QStringLiteral("linksMenu"));
        QVERIFY(menu != nullptr);
        QAction* copy = menu->actions().front();
        QCOMPARE(copy->text(), QStringLiteral("复制网址"));
        copy->trigger();
        // The addresses of rows 0 and 3 in the list's order, one a line.
        const QStringList copied{shown()[0], shown()[3]};
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), copied.join(QLatin1Char('\n')));
        menu->close();
    }

    void sizeAndDraggedWidthsAreKeptForTheNextTimeUnlessDamaged() {
        {
            // Each window lives in its own block, so the first is gone before the next is built
            // and reads what was kept.
            TFrm_rows first(historyFile(), nullptr);
            first.show();
            QVERIFY(QTest::qWaitForWindowExposed(&first));
            first.resize(640, 420);
            // 97 is a width no fitted column is expected to take, so finding it later proves it
            // was kept.
            first.lv1->horizontalHeader()->resizeSection(ResultListModel::StatusColumn, 97);
            first.hide();
        }
        {
            TFrm_rows again(historyFile(), nullptr);
            QCOMPARE(again.size(), QSize(640, 420));
            QCOMPARE(again.lv1->columnWidth(ResultListModel::StatusColumn), 97);
            // Columns the user did not touch fit their contents again.
            QVERIFY(again.lv1->columnWidth(ResultListModel::SequenceColumn) != 97);
        }
        // Another window's entry is its own.
        {
            TFrm_links other(historyFile(), nullptr, {});
            // The rows window's saved size must not change the links window's default.
            QCOMPARE(other.size(), QSize(720, 600));
        }
        // A truncated object, an array instead of an object, and values out of range or of the
        // wrong type: each must fall back to the defaults.
        for (const QByteArray& damaged :
             {QByteArray("{\"Frm_rows\": {\"width\": 64"), QByteArray("[1, 2]"),
              QByteArray(
                  "{\"Frm_rows\": {\"width\": -5, \"height\": 1e9, \"columns\": {\"lv1\": {\"状态\": \"x\"}}}}")}) {
            mervosk::testsupport::writeFile(mervosk::ui::WindowStateFile::standardPath().toStdString(), damaged);
            TFrm_rows fresh(historyFile(), nullptr);
            // The rows window's default size, as in addWindows.
            QCOMPARE(fresh.size(), QSize(470, 360));
            QVERIFY(fresh.lv1->columnWidth(ResultListModel::StatusColumn) != 97);
        }
    }

    void qtsOwnFileDialogSpeaksChineseAndStartsInTheDocuments() {
        TFrm_history* runs = history();
        QVERIFY(runs != nullptr);
        QVERIFY(runs->btn1->isEnabled());
        QStringList texts;
        QString folder;
        // The dialog is modal: it is read and dismissed from within its own event loop.
        QTimer poll;
        // The click does not return while the modal dialog runs, so a timer polling every 50 ms
        // reads and closes it from inside that loop.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            // Stopped before reading, so the dialog is handled once; a still active timer later
            // means it never appeared.
            poll.stop();
            for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
                texts << button->text();
            }
            for (const QLabel* label : dialog->findChildren<QLabel*>()) {
                texts << label->text();
            }
            folder = dialog->directory().absolutePath();
            // Rejecting ends the dialog's loop, so the click below returns and nothing is saved.
            dialog->reject();
        });
        poll.start(50);
        QTest::mouseClick(runs->btn1, Qt::LeftButton);
        QVERIFY(!poll.isActive());
        const QString all = texts.join(QLatin1Char('|'));
        // None of the usual English labels may appear in any button or label.
        for (const QString& english : {QStringLiteral("Look in"), QStringLiteral("Save"), QStringLiteral("Cancel"),
                                       QStringLiteral("File name"), QStringLiteral("Files of type")}) {
            QVERIFY2(!all.contains(english), qPrintable(all));
        }
        QVERIFY2(all.contains(QStringLiteral("取消")) && all.contains(QStringLiteral("保存")), qPrintable(all));
        // The dialog must open in the export folder.
        QCOMPARE(folder, QDir(mervosk::ui::exportFolder()).absolutePath());
    }
};

int main(int argc, char** argv) {
    // The factory builds the test object when the runner asks for it.
    return mervosk::testsupport::runGuiTests(argc, argv, {[] { return new WindowLayoutTest; }});
}

#include "WindowLayoutTest.moc"
