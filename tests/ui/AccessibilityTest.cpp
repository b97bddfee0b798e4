// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "submission/SubmitController.h"
#include "tests/submission/LinkFixturePages.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/ui/BoxRecorder.h"
#include "tests/ui/GuiTestMain.h"
#include "tests/ui/UrlCatcher.h"
#include "tests/ui/WindowFixture.h"
#include "ui/LedgerChart.h"
#include "ui/LedgerChartModel.h"
#include "ui/LedgerModel.h"
#include "ui/U_Main.h"
#include "ui/U_history.h"
#include "ui/U_links.h"
#include "ui/U_settings.h"
#include "ui/widgets/LinkLabel.h"
#include "ui/widgets/PanelStatusBar.h"
#include "ui/widgets/ResultListView.h"

using mervosk::testsupport::BoxRecorder;
using mervosk::testsupport::Script;
using mervosk::testsupport::ScriptedServer;
using mervosk::testsupport::UrlCatcher;
using mervosk::testsupport::WindowFixture;
using mervosk::ui::TFrm_Main;

namespace {

// Qt Test GUI tests that check what assistive technology sees: roles, names, values, descriptions,
// label relations and actions of the main window's status bar, its link labels, the result list's
// link column, the links window, a settings check box and the domain edit box. Each test gets a
// fresh WindowFixture from init() and builds its window through it. ScriptedServer gives canned
// replies to runs, BoxRecorder catches message boxes and UrlCatcher catches addresses opened in a
// browser. EventRecorder records announcements by installing a global update handler that fills
// g_seen; only one recorder may exist at a time, since they share that pointer.
struct SeenEvent {
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
    QString value;
};

// Everything Qt would hand to the accessibility bus while a recorder lives.
std::vector<SeenEvent>* g_seen = nullptr;

// Does nothing unless a recorder is alive and the event carries an interface. It copies the
// target's role, name and value at that moment, so a later change of the widget does not alter
// what was recorded.
void recordEvent(QAccessibleEvent* event) {
    if (g_seen == nullptr) {
        return;
    }
    QAccessibleInterface* target = event->accessibleInterface();
    if (target == nullptr) {
        return;
    }
    g_seen->push_back(
        {event->type(), target->role(), target->text(QAccessible::Name), target->text(QAccessible::Value)});
}

// Scoped recorder: the constructor starts recording and the destructor undoes each step. Copying
// is deleted because a second copy would clear the shared handler and pointer while the first copy
// still used them.
class EventRecorder {
public:
    // Qt hands events on only while the platform says assistive technology is listening, as Qt's own
    // tests make it say.
    EventRecorder() : m_platform(QGuiApplicationPrivate::platformIntegration()->accessibility()) {
        // The target is set before the handler is installed, so the handler never runs with g_seen
        // still pointing elsewhere.
        g_seen = &events;
        QAccessible::installUpdateHandler(&recordEvent);
        // Some platforms have no accessibility backend. Then nothing is activated, and listening()
        // lets a test notice that.
        if (m_platform != nullptr) {
            m_platform->setActive(true);
        }
    }
    ~EventRecorder() {
        if (m_platform != nullptr) {
            m_platform->setActive(false);
        }
        QAccessible::installUpdateHandler(nullptr);
        g_seen = nullptr;
    }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    std::vector<SeenEvent> events;
    // progressChangeIsAnnounced checks this first, so a count of zero cannot just mean that Qt was
    // handing nothing on.
    bool listening() const { return QAccessible::isActive(); }

    // Counts only events whose target is static text and whose name and value both equal the given
    // text. A panel change counts when both have already changed: setPanelText(1, "new 1") should
    // give one NameChanged and one ValueChanged match.
    int count(QAccessible::Event type, const QString& name) const {
        int n = 0;
        for (const SeenEvent& e : events) {
            n += e.type == type && e.role == QAccessible::StaticText && e.name == name && e.value == name ? 1 : 0;
        }
        return n;
    }

private:
    QPlatformAccessibility* m_platform;
};

QAccessibleInterface* accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The item of the list's context menu that reads `name`, as accessibility sees it.
QAccessibleInterface* menuItem(TFrm_Main& window, const QString& name) {
    // The context menu is built by the window's handler for this signal. The point (10, 10) stands
    // in for a right-click inside the list.
    emit window.lv1->customContextMenuRequested(QPoint(10, 10));
    auto* menu = window.findChild<QMenu*>(QStringLiteral("resultMenu"));
    QAccessibleInterface* items = menu != nullptr ? accessible(menu) : nullptr;
    // Returns null when the menu was not found or no item carries that name, so callers can
    // QVERIFY the result.
    for (int i = 0; items != nullptr && i < items->childCount(); ++i) {
        if (items->child(i)->text(QAccessible::Name) == name) {
            return items->child(i);
        }
    }
    return nullptr;
}

// One text per child, in child-index order, so comparing the lists also checks the order of the
// children.
QStringList childTexts(QAccessibleInterface* node, QAccessible::Text which) {
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i) {
        texts << node->child(i)->text(which);
    }
    return texts;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_fixture;

    std::unique_ptr<TFrm_Main> makeWindow(const QString& homeHost) {
        m_fixture->homeHost = homeHost;
        return m_fixture->makeWindow();
    }

private slots:
    // Runs before every test slot, and cleanup() after it, so no test inherits templates or
    // settings from another.
    void init() { m_fixture = std::make_unique<WindowFixture>(); }

    void cleanup() { m_fixture.reset(); }

    void statusBarShowsItsPanelsBeforeAndAfterARun() {
        ScriptedServer server;
        // One OK reply for each of the two templates, so the run reaches its end without errors.
        server.addReply(Script::ok());
        server.addReply(Script::ok());
        m_fixture->useTemplates({server.url("/a?d=@#$@#$"), server.url("/b?d=@#$@#$")});
        BoxRecorder boxes;
        UrlCatcher browser;
        auto window = makeWindow(QStringLiteral("127.0.0.1:1"));
        QAccessibleInterface* bar = accessible(window->stat1);
        QVERIFY(bar != nullptr);
        QCOMPARE(bar->role(), QAccessible::StatusBar);
        QCOMPARE(bar->childCount(), 3);  // the title, the home link standing for its panel, the progress
        const QString home = QStringLiteral("http://127.0.0.1:1");
        // Before any run, the progress panel is empty but still present as a child, and the home
        // link stands for the middle panel.
        const QStringList before{QStringLiteral("MervoskV1.2"), home, QString()};
        QCOMPARE(childTexts(bar, QAccessible::Name), before);
        for (const int i : {0, 2}) {
            QAccessibleInterface* panel = bar->child(i);
            QCOMPARE(panel->role(), QAccessible::StaticText);
            QCOMPARE(panel->text(QAccessible::Value), before[i]);
            QCOMPARE(panel->parent(), bar);
            QCOMPARE(bar->indexOfChild(panel), i);
            const QRect inBar = window->stat1->panelRect(i);
            // Accessibility rectangles are in screen coordinates, so the panel's rectangle inside
            // the bar is mapped to global before comparing.
            QCOMPARE(panel->rect(), QRect(window->stat1->mapToGlobal(inBar.topLeft()), inBar.size()));
            // A point just inside the bottom-right corner must hit this panel, which also checks
            // that the panel's bounds are not too small.
            QCOMPARE(bar->childAt(panel->rect().right() - 1, panel->rect().bottom() - 1), panel);
        }
        QAccessibleInterface* link = bar->child(1);
        QCOMPARE(link->object(), static_cast<QObject*>(window->lbl5));
        QCOMPARE(link->role(), QAccessible::Link);
        QCOMPARE(link->parent(), bar);
        QCOMPARE(bar->indexOfChild(link), 1);
        // The link widget must lie inside panel 1, which is what lets it stand for that panel in
        // the child order.
        QVERIFY(window->stat1->panelRect(1).contains(window->lbl5->geometry()));
        QCOMPARE(bar->childAt(link->rect().center().x(), link->rect().center().y()), link);
        // Pressing the link through its accessible action opens the home address, which UrlCatcher
        // records instead of a browser.
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(browser.opened, QStringList{home});

        mervosk::testsupport::submit(*window, QStringLiteral("d.com"));
        QVERIFY(mervosk::testsupport::waitForRunEnd(*window, boxes));
        const QString progress = QStringLiteral("共条2记录，当前第2条");
        // After the run only the progress child changes: 共条2记录，当前第2条 for the second of two
        // templates.
        QCOMPARE(childTexts(bar, QAccessible::Name), (QStringList{before[0], home, progress}));
        QCOMPARE(bar->child(2)->text(QAccessible::Value), progress);
    }

    // A bar of three panels 40 wide, its widgets placed by their left edge.
    void panelsAreReadInOrderWithTheWidgetsPlacedInThem_data() {
        // Panels are 40 wide in a bar 200 wide: panel 0 covers x 0–39, panel 1 40–79, panel 2 80
        // to the end. widgetsAt gives each button's left edge. In the fourth row widget 0 at 90
        // falls in panel 2 and widget 1 at 40 in panel 1, so widget 1 is read first.
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("widgetsAt");
        QTest::addColumn<QStringList>("children");
        QTest::addRow("text panels only")
            << QStringList{"A", "B", "C"} << QList<int>{} << QStringList{"text A", "text B", "text C"};
        QTest::addRow("a widget stands for the empty panel it is in")
            << QStringList{"A", "", "C"} << QList<int>{40} << QStringList{"text A", "widget 0", "text C"};
        QTest::addRow("a panel with text keeps it before its widget")
            << QStringList{"A", "B", "C"} << QList<int>{45} << QStringList{"text A", "text B", "widget 0", "text C"};
        QTest::addRow("widgets in the order of their panels")
            << QStringList{"A", "", ""} << QList<int>{90, 40} << QStringList{"text A", "widget 1", "widget 0"};
        QTest::addRow("two widgets in one panel") << QStringList{"", "B", "C"} << QList<int>{0, 20}
                                                  << QStringList{"widget 0", "widget 1", "text B", "text C"};
        // 150 is beyond the 120 the three widths add up to, yet it still counts as inside the last
        // panel.
        QTest::addRow("a widget past the panels' widths is in the last, which runs to the end")
            << QStringList{"A", "B", ""} << QList<int>{150} << QStringList{"text A", "text B", "widget 0"};
        // Empty panels with no widget still appear as static text children with an empty name.
        QTest::addRow("empty panels are there to be read")
            << QStringList{"", "", ""} << QList<int>{} << QStringList{"text ", "text ", "text "};
    }

    void panelsAreReadInOrderWithTheWidgetsPlacedInThem() {
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, widgetsAt);
        QFETCH(QStringList, children);
        mervosk::ui::PanelStatusBar bar({40, 40, 40});
        bar.resize(200, 19);
        for (int i = 0; i < texts.size(); ++i) {
            bar.setPanelText(i, texts[i]);
        }
        std::vector<QWidget*> widgets;
        for (const int x : widgetsAt) {
            // Each button is parented to the bar, so the bar deletes it. Its text is w0, w1… by
            // creation order, matching "widget N" in the expected list.
            auto* widget = new QPushButton(QStringLiteral("w%1").arg(widgets.size()), &bar);
            widget->setGeometry(x, 3, 15, 13);
            widgets.push_back(widget);
        }
        bar.show();
        QAccessibleInterface* iface = accessible(&bar);
        QStringList seen;
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* child = iface->child(i);
            QVERIFY(child != nullptr);
            QCOMPARE(child->parent(), iface);
            QCOMPARE(iface->indexOfChild(child), i);
            // A child is taken for a widget when its object is one of the buttons. Any other child
            // must be static text, and is recorded by its name.
            const auto found = std::find(widgets.begin(), widgets.end(), child->object());
            if (found != widgets.end()) {
                seen << QStringLiteral("widget %1").arg(found - widgets.begin());
                // Hit-testing at the widget's centre must return the same child, so the order of
                // children and their geometry agree.
                QCOMPARE(iface->childAt(child->rect().center().x(), child->rect().center().y()), child);
            } else {
                QCOMPARE(child->role(), QAccessible::StaticText);
                seen << QStringLiteral("text ") + child->text(QAccessible::Name);
            }
        }
        QCOMPARE(seen, children);

        // A change of any panel's text is told about the child that reads it.
        EventRecorder recorder;
        // The counts require a static-text target. So even a panel that a widget stood for while
        // empty must be read as text once it has text.
        for (int i = 0; i < texts.size(); ++i) {
            const QString changed = QStringLiteral("new %1").arg(i);
            bar.setPanelText(i, changed);
            QCOMPARE(recorder.count(QAccessible::NameChanged, changed), 1);
            QCOMPARE(recorder.count(QAccessible::ValueChanged, changed), 1);
        }
    }

    void progressChangeIsAnnounced() {
        auto window = makeWindow(QStringLiteral("127.0.0.1:1"));
        EventRecorder recorder;
        QVERIFY(recorder.listening());
        const QString first = QStringLiteral("共条2记录，当前第1条");
        const QString second = QStringLiteral("共条2记录，当前第2条");
        // Two changes in a row; each must be announced exactly once, not merged and not repeated.
        window->SetProgressText(first);
        window->SetProgressText(second);
        // Waits until the panel shows the second text, since the display may update after
        // SetProgressText returns.
        QTRY_COMPARE(window->stat1->panelText(2), second);
        QCOMPARE(recorder.count(QAccessible::NameChanged, first), 1);
        QCOMPARE(recorder.count(QAccessible::ValueChanged, first), 1);
        QCOMPARE(recorder.count(QAccessible::NameChanged, second), 1);
        QCOMPARE(recorder.count(QAccessible::ValueChanged, second), 1);
        // Cleared so the next check sees only events raised by the repeated call.
        recorder.events.clear();
        window->SetProgressText(second);  // nothing changes, nothing to announce
        QCOMPARE(recorder.events.size(), std::size_t{0});
    }

    void linksAreLinksPressedByTheirAction_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        // Each row names a LinkLabel by object name, with the accessible name and address it must
        // report. Both addresses build on the home host given to makeWindow.
        QTest::addRow("home link") << "lbl5"
                                   << "http://127.0.0.1:1"
                                   << "http://127.0.0.1:1";
        QTest::addRow("check for updates") << "lbl3"
                                           << "检查更新"
                                           << "http://127.0.0.1:1?seo";
    }

    void linksAreLinksPressedByTheirAction() {
        QFETCH(QString, link);
        QFETCH(QString, name);
        QFETCH(QString, address);
        UrlCatcher browser;
        auto window = makeWindow(QStringLiteral("127.0.0.1:1"));
        auto* label = window->findChild<mervosk::ui::LinkLabel*>(link);
        QVERIFY(label != nullptr);
        QAccessibleInterface* iface = accessible(label);
        QCOMPARE(iface->role(), QAccessible::Link);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(iface->text(QAccessible::Description), address);
        // The linked flag, together with the Link role, tells a screen reader this is a link and
        // not plain text.
        QVERIFY(iface->state().linked);
        QAccessibleActionInterface* actions = iface->actionInterface();
        QVERIFY(actions != nullptr);
        // The press action must be listed, not only work, so assistive technology can offer it.
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(browser.opened, QStringList{address});
    }

    // The controls are known to accessibility from the start, not only once a main window made them.
    void controlsBuiltAloneAreReadAsWhatTheyAre() {
        // Built with no main window around it. Two panels give exactly two children, and the
        // second reads its text.
        mervosk::ui::PanelStatusBar bar({40, 40});
        bar.setPanelText(1, QStringLiteral("进度"));
        QAccessibleInterface* barInterface = accessible(&bar);
        QVERIFY(barInterface != nullptr);
        QCOMPARE(barInterface->role(), QAccessible::StatusBar);
        QCOMPARE(barInterface->childCount(), 2);
        QCOMPARE(barInterface->child(1)->text(QAccessible::Name), QStringLiteral("进度"));
        // A LinkLabel built alone already reports the Link role and its address as the
        // description.
        mervosk::ui::LinkLabel link(QStringLiteral("主页"), QStringLiteral("http://127.0.0.1:1"));
        QAccessibleInterface* linkInterface = accessible(&link);
        QVERIFY(linkInterface != nullptr);
        QCOMPARE(linkInterface->role(), QAccessible::Link);
        QCOMPARE(linkInterface->text(QAccessible::Description), QStringLiteral("http://127.0.0.1:1"));
    }

    void linkColumnIsReadWithItsHeaderAndTooltip() {
        ScriptedServer server;
        const mervosk::submission::LinkFixture fixture{server};
        m_fixture->useTemplates(fixture.templates());
        BoxRecorder boxes;
        auto window = makeWindow(QStringLiteral("127.0.0.1:1"));
        // checkLinks turns on link checking, which adds a fourth column to the result list once a
        // run ends.
        window->controller().setRunSettings(
            {.maxRedirects = mervosk::submission::LinkFixture::kRedirects, .timeoutMs = 2000, .checkLinks = true});
        EventRecorder recorder;  // the list is already known to the bus when the column comes
        // The table interface is taken before the run, so the test also checks that the column
        // added later reaches the same interface.
        QAccessibleTableInterface* table = accessible(window->lv1)->tableInterface();
        QVERIFY(table != nullptr);
        QCOMPARE(table->columnCount(), 3);
        mervosk::testsupport::submit(*window, QString::fromUtf8(mervosk::submission::kLinkFixtureDomain));
        QVERIFY(mervosk::testsupport::waitForRunEnd(*window, boxes));
        QCOMPARE(table->columnCount(), 4);
        // One row per fixture page, in the fixture's order, which the loop relies on to pair rows
        // with pages.
        QCOMPARE(table->rowCount(), static_cast<int>(fixture.pages().size()));
        for (int row = 0; row < table->rowCount(); ++row) {
            const auto& page = fixture.pages()[static_cast<std::size_t>(row)];
            QAccessibleInterface* cell = table->cellAt(row, 3);
            QVERIFY(cell != nullptr);
            // A cell's name is the page's verdict, followed by marks for noindex and for a
            // canonical address elsewhere when those apply.
            QCOMPARE(cell->text(QAccessible::Name),
                     QString::fromStdString(page.verdict) + (page.noindex ? QStringLiteral("（noindex）") : QString()) +
                         (page.canonical ? QStringLiteral("（规范网址指向别处）") : QString()));
            QCOMPARE(cell->text(QAccessible::Description),
                     mervosk::testsupport::cell(*window, row, 3, Qt::ToolTipRole));
            // The description equals the cell's tooltip and is empty exactly when the verdict is
            // empty.
            QCOMPARE(cell->text(QAccessible::Description).isEmpty(), page.verdict.empty());
        }
        QAccessibleTableCellInterface* linkCell = table->cellAt(0, 3)->tableCellInterface();
        const QList<QAccessibleInterface*> headers = linkCell->columnHeaderCells();
        // Qt 6.4 hands out header cells it keeps nowhere: once known by an id, its cache owns them.
        for (QAccessibleInterface* header : headers) {
            QAccessible::uniqueId(header);
        }
        QCOMPARE(headers.size(), 1);
        QCOMPARE(headers.first()->text(QAccessible::Name), QStringLiteral("外链"));
        QCOMPARE(table->cellAt(0, 3)->text(QAccessible::Description),
                 QStringLiteral("页面中有指向该域名的链接：http://example.com/"));

        // The menu item must be enabled, since the results now include linked pages. Its press
        // action copies text that begins with the server's /link address.
        QAccessibleInterface* copy = menuItem(*window, QStringLiteral("复制有链接的网址"));
        QVERIFY(copy != nullptr);
        QCOMPARE(copy->role(), QAccessible::MenuItem);
        QVERIFY(!copy->state().disabled);
        // The clipboard is cleared first, so an old clipboard text cannot satisfy the check.
        QGuiApplication::clipboard()->clear();
        copy->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(QGuiApplication::clipboard()->text().startsWith(QString::fromStdString(server.url("/link"))));
    }

    void theLinksWindowIsReadAndWorkedWithoutSeeingIt() {
        ScriptedServer server;
        const mervosk::submission::LinkFixture fixture{server};
        m_fixture->useTemplates(fixture.templates());
        BoxRecorder boxes;
        // The links window reads runs from the history file, so this window gets one in the
        // fixture's folder, plus run defaults that check links.
        auto window =
            m_fixture->makeWindow({.runDefaults = {.maxRedirects = mervosk::submission::LinkFixture::kRedirects,
                                                   .timeoutMs = 2000,
                                                   .checkLinks = true},
                                   .historyFile = m_fixture->folder().path() / "history.sqlite"});
        mervosk::testsupport::submit(*window, QString::fromUtf8(mervosk::submission::kLinkFixtureDomain));
        QVERIFY(mervosk::testsupport::waitForRunEnd(*window, boxes));
        // The run is written to history after it ends, so the test waits for it before opening the
        // history window.
        QTRY_VERIFY(window->latestRecordedRun().has_value());
        window->openHistory();
        QAccessibleInterface* open = accessible(window->historyWindow()->btn5);
        QCOMPARE(open->role(), QAccessible::Button);
        QCOMPARE(open->text(QAccessible::Name), QStringLiteral("外链…"));
        open->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(window->linksWindow() != nullptr);  // the action clicks as the eye can follow, a moment later
        mervosk::ui::TFrm_links* links = window->linksWindow();
        // The window must be visible and finished reading before its models are inspected;
        // otherwise the row counts could be zero.
        QTRY_VERIFY(links->isVisible() && !links->reading());
        QVERIFY(links->ledger().rowCount() > 0);

        // The chart says its latest figures; its table gives every one, by run.
        QAccessibleInterface* chart = accessible(links->cht1);
        QCOMPARE(chart->text(QAccessible::Name), QStringLiteral("外链走势图"));
        // The chart's description is the same summary text its figures produce, and it must
        // mention linked pages.
        QCOMPARE(chart->text(QAccessible::Description), links->figures().summary());
        QVERIFY(chart->text(QAccessible::Description).contains(QStringLiteral("有链接")));
        // The chart's span: a combo box named by its label.
        QAccessibleInterface* span = accessible(links->cht1->spanChoice());
        QCOMPARE(span->role(), QAccessible::ComboBox);
        QCOMPARE(links->cht1->spanChoice()->accessibleName(), QStringLiteral("范围"));
        QCOMPARE(span->text(QAccessible::Value), QStringLiteral("全部"));
        bool spanLabelled = false;
        // Checks that the span combo box is labelled by its lblSpan label, through the accessible
        // Label relation.
        for (const auto& relation : span->relations(QAccessible::Label)) {
            spanLabelled =
                spanLabelled || relation.first->object() == links->cht1->findChild<QLabel*>(QStringLiteral("lblSpan"));
        }
        QVERIFY(spanLabelled);
        QAccessibleInterface* figures = accessible(links->tbl1);
        QCOMPARE(figures->role(), QAccessible::Table);
        QCOMPARE(figures->text(QAccessible::Name), QStringLiteral("每次检查的外链数"));
        QAccessibleTableInterface* byRun = figures->tableInterface();
        // A single row, since the history file holds this test's one run.
        QCOMPARE(byRun->rowCount(), 1);
        QCOMPARE(byRun->columnCount(), 4);
        // The link column of that row reads the linked-page count of the first chart point.
        QCOMPARE(byRun->cellAt(0, mervosk::ui::LedgerChartModel::LinkColumn)->text(QAccessible::Name),
                 QString::number(mervosk::ui::LedgerChartModel::linkedPages(links->figures().points().front())));

        QAccessibleInterface* filter = accessible(links->cmb1);
        QCOMPARE(filter->role(), QAccessible::ComboBox);
        // A combo box is named by the label that points at it, and read by its value.
        bool labelled = false;
        for (const auto& relation : filter->relations(QAccessible::Label)) {
            labelled = labelled || relation.first->object() == links->lbl2;
        }
        QVERIFY(labelled);
        QCOMPARE(filter->text(QAccessible::Name), QStringLiteral("状态"));
        QCOMPARE(filter->text(QAccessible::Value), QStringLiteral("全部"));

        QAccessibleInterface* ledger = accessible(links->lv1);
        QCOMPARE(ledger->role(), QAccessible::Table);
        QCOMPARE(ledger->text(QAccessible::Name), QStringLiteral("外链"));
        QAccessibleTableInterface* pages = ledger->tableInterface();
        QCOMPARE(pages->rowCount(), links->ledger().rowCount());
        QCOMPARE(pages->columnCount(), mervosk::ui::LedgerModel::ColumnCount);
        // The first ledger row's status cell reads 新增. The lbl3 label below must mention the same
        // word.
        QCOMPARE(pages->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("新增"));
        QCOMPARE(pages->cellAt(0, mervosk::ui::LedgerModel::UrlColumn)->text(QAccessible::Name),
                 QString::fromStdString(links->ledger().entry(0)->url));
        QCOMPARE(accessible(links->lbl3)->role(), QAccessible::StaticText);
        QVERIFY(accessible(links->lbl3)->text(QAccessible::Name).contains(QStringLiteral("新增")));

        // Each of the three buttons must be read as a button with its visible caption as its name.
        const std::pair<QPushButton*, QString> named[] = {{links->btn1, QStringLiteral("复查外链")},
                                                          {links->btn2, QStringLiteral("刷新")},
                                                          {links->btn3, QStringLiteral("关闭")}};
        for (const auto& [button, name] : named) {
            QAccessibleInterface* each = accessible(button);
            QCOMPARE(each->role(), QAccessible::Button);
            QCOMPARE(each->text(QAccessible::Name), name);
        }

        // The menu's items, and copying the selected page's address by its action.
        links->lv1->selectRow(0);
        emit links->lv1->customContextMenuRequested(QPoint(10, 10));
        auto* menu = links->findChild<QMenu*>(QStringLiteral("linksMenu"));
        QVERIFY(menu != nullptr);
        QAccessibleInterface* items = accessible(menu);
        QCOMPARE(items->childCount(), 2);
        QCOMPARE(items->child(0)->role(), QAccessible::MenuItem);
        QCOMPARE(items->child(0)->text(QAccessible::Name), QStringLiteral("复制网址"));
        QCOMPARE(items->child(1)->text(QAccessible::Name), QStringLiteral("导出 CSV…"));
        QGuiApplication::clipboard()->clear();
        items->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The clipboard must hold exactly the first entry's address, with nothing added.
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(links->ledger().entry(0)->url));
        // The menu and both windows are closed before the main window object is destroyed at the
        // end of the test.
        menu->close();
        links->close();
        window->historyWindow()->close();
    }

    void pageCheckBoxIsNamedAndToggled() {
        auto window = makeWindow(QStringLiteral("127.0.0.1:1"));
        window->openSettings();
        QCheckBox* box = window->settingsWindow().chk2;
        QAccessibleInterface* check = accessible(box);
        QCOMPARE(check->role(), QAccessible::CheckBox);
        QCOMPARE(check->text(QAccessible::Name), QStringLiteral("检查页面中的外链"));
        QVERIFY(!check->text(QAccessible::Description).isEmpty());
        QVERIFY(check->state().checkable);
        QVERIFY(!check->state().checked);
        // Toggling through accessibility must change the widget itself, and the accessible checked
        // state must follow it.
        check->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(box->isChecked());
        QVERIFY(check->state().checked);
        // The settings dialog is rejected so the toggled box is not kept as a setting.
        window->settingsWindow().reject();
    }

    void editBoxIsNamedByItsLabel() {
        auto window = makeWindow(QStringLiteral("127.0.0.1:1"));
        QAccessibleInterface* edit = accessible(window->edt1);
        // The edit box's name comes from lbl1's text. The Label relation must point back at that
        // same label.
        QCOMPARE(edit->role(), QAccessible::EditableText);
        QCOMPARE(edit->text(QAccessible::Name), QStringLiteral("输入域名:"));
        bool labelledByLbl1 = false;
        for (const auto& relation : edit->relations(QAccessible::Label)) {
            labelledByLbl1 = labelledByLbl1 || relation.first->object() == window->lbl1;
        }
        QVERIFY(labelledByLbl1);
    }
};

int main(int argc, char** argv) {
    // Runs the Qt tests through the shared GUI test runner, which is given a factory for the test
    // object.
    return mervosk::testsupport::runGuiTests(argc, argv, {[] { return new AccessibilityTest; }});
}

#include "AccessibilityTest.moc"
