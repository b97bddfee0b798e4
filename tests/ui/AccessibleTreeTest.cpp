// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// The main window's accessible tree as a screen reader walks it, in a process that, like a benchmark or any
// other host of the windows, never made the window's controls known to accessibility itself.
#include <QAccessible>
#include <QByteArray>
#include <QComboBox>
#include <QMetaEnum>
#include <QStringList>
#include <QTest>
#include <QWebEngineView>
#include <initializer_list>
#include <memory>

#include "submission/history/HistoryWriter.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/ui/BoxRecorder.h"
#include "tests/ui/GuiTestMain.h"
#include "tests/ui/WindowFixture.h"
#include "ui/U_Main.h"
#include "ui/U_history.h"
#include "ui/U_links.h"
#include "ui/U_rows.h"
#include "ui/widgets/PanelStatusBar.h"
#include "ui/widgets/ResultListView.h"

using mervosk::testsupport::BoxRecorder;
using mervosk::testsupport::Script;
using mervosk::testsupport::ScriptedServer;
using mervosk::testsupport::WindowFixture;
using mervosk::ui::TFrm_Main;

namespace {

QStringList* g_messages = nullptr;
QtMessageHandler g_previous = nullptr;

void takeMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const QByteArray category(context.category != nullptr ? context.category : "");
    if (g_messages != nullptr && category.startsWith("qt.accessibility")) {
        g_messages->append(QString::fromLatin1(category) + QLatin1String(": ") + text);
        return;
    }
    if (g_previous != nullptr) {
        g_previous(type, context, text);
    }
}

// Every message of Qt's accessibility while it lives (a child it counts but cannot make, say); the others go
// on to the test's own output.
class AccessibilityMessages {
public:
    AccessibilityMessages() {
        g_messages = &messages;
        g_previous = qInstallMessageHandler(&takeMessage);
    }
    ~AccessibilityMessages() {
        qInstallMessageHandler(g_previous);
        g_messages = nullptr;
    }
    AccessibilityMessages(const AccessibilityMessages&) = delete;
    AccessibilityMessages& operator=(const AccessibilityMessages&) = delete;

    QStringList messages;
};

QString roleName(QAccessible::Role role) {
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

// What a user acts on or reads must say what it is.
bool needsName(QAccessible::Role role) {
    switch (role) {
        case QAccessible::Button:
        case QAccessible::Link:
        case QAccessible::EditableText:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::MenuItem:
        case QAccessible::ColumnHeader:
        case QAccessible::Grouping:
            return true;
        default:
            return false;
    }
}

// Every fault below `node`, one line each with the path that leads to it: a child counted but not given, one
// that names another parent or is found at another index (AT-SPI asks all three), an unnamed control.
void walk(QAccessibleInterface* node, const QString& path, QStringList& faults) {
    const int count = node->childCount();
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface* child = node->child(i);
        if (child == nullptr || !child->isValid()) {
            faults << path + QStringLiteral(" > %1: counted, but %2")
                                 .arg(i)
                                 .arg(child == nullptr ? QStringLiteral("none given") : QStringLiteral("not valid"));
            continue;
        }
        const QString name = child->text(QAccessible::Name);
        const QString here = path + QStringLiteral(" > %1 %2 \"%3\"").arg(i).arg(roleName(child->role()), name);
        if (child->parent() != node) {
            faults << here + QStringLiteral(": its parent is another");
        }
        if (const int found = node->indexOfChild(child); found != i) {
            faults << here + QStringLiteral(": its parent finds it at %1").arg(found);
        }
        if (needsName(child->role()) && name.isEmpty() && child->text(QAccessible::Value).isEmpty()) {
            faults << here + QStringLiteral(": neither name nor text");
        }
        // The announcement pane's own tree belongs to the web engine, which builds it, and drops parts of it, as
        // the page loads: an interface asked for a moment later may already be gone.
        const QObject* object = child->object();
        const bool webEngine = object != nullptr && object->inherits("QWebEngineView");
        if (child->role() != QAccessible::WebDocument && !webEngine) {
            walk(child, here, faults);
        }
    }
}

// The status bar's children as "Role:name".
QStringList barChildren(TFrm_Main& window) {
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window.stat1);
    QStringList children;
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface* child = bar->child(i);
        children << (child == nullptr ? QStringLiteral("none")
                                      : roleName(child->role()) + QLatin1Char(':') + child->text(QAccessible::Name));
    }
    return children;
}

enum class Moment { Built, Shown, AfterARun };

}  // namespace

class AccessibleTreeTest : public QObject {
    Q_OBJECT

private slots:
    void everyChildTheTreeCountsIsThere_data() {
        QTest::addColumn<Moment>("moment");
        QTest::addColumn<QStringList>("statusBar");
        const QString title = QStringLiteral("StaticText:MervoskV1.2");
        const QString home = QStringLiteral("Link:HOME");  // the home page's address, once the window knows it
        // The home link moves into the bar's middle panel when the window is first shown.
        QTest::addRow("built, not yet shown")
            << Moment::Built << QStringList{title, QStringLiteral("StaticText:"), QStringLiteral("StaticText:")};
        QTest::addRow("shown") << Moment::Shown << QStringList{title, home, QStringLiteral("StaticText:")};
        QTest::addRow("after a run") << Moment::AfterARun
                                     << QStringList{title, home, QStringLiteral("StaticText:共条2记录，当前第2条")};
    }

    void everyChildTheTreeCountsIsThere() {
        QFETCH(Moment, moment);
        QFETCH(QStringList, statusBar);
        AccessibilityMessages qtSays;
        ScriptedServer server;
        server.addReply(Script::ok());
        server.addReply(Script::ok());
        WindowFixture fixture;
        fixture.useTemplates({server.url("/a?d=@#$@#$"), server.url("/b?d=@#$@#$")});
        BoxRecorder boxes;
        auto window = fixture.makeWindow({.show = moment != Moment::Built});
        if (moment == Moment::AfterARun) {
            mervosk::testsupport::submit(*window, QStringLiteral("d.com"));
            QVERIFY(mervosk::testsupport::waitForRunEnd(*window, boxes));
        }

        // Until it is first shown the announcement pane is not valid to accessibility (the web engine's rule), and
        // what changes at the show is the bar.
        QWidget* const top = moment == Moment::Built ? static_cast<QWidget*>(window->stat1) : window.get();
        QStringList faults;
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(top);
        QVERIFY(root != nullptr);
        walk(root, top->objectName(), faults);
        QVERIFY2(qtSays.messages.isEmpty(), qPrintable(qtSays.messages.join(QLatin1Char('\n'))));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(QAccessible::queryAccessibleInterface(window->stat1)->role(), QAccessible::StatusBar);
        statusBar.replaceInStrings(QStringLiteral("HOME"), QStringLiteral("http://") + fixture.homeHost);
        QCOMPARE(barChildren(*window), statusBar);
        // The program's window is a frame, apart from its dialogs; its list and its pane say what they hold.
        QCOMPARE(QAccessible::queryAccessibleInterface(window.get())->role(), QAccessible::Window);
        QCOMPARE(QAccessible::queryAccessibleInterface(window.get())->text(QAccessible::Name), window->windowTitle());
        QCOMPARE(QAccessible::queryAccessibleInterface(window->lv1)->text(QAccessible::Name),
                 QStringLiteral("提交结果"));
        QCOMPARE(QAccessible::queryAccessibleInterface(window->wb1)->text(QAccessible::Name), QStringLiteral("公告"));
    }

    // The history, a run's rows and the links windows, walked as the main window is, with what they show.
    void theListWindowsTreesAreWholeAndNamed() {
        AccessibilityMessages qtSays;
        ScriptedServer server;
        server.setDefaultReply(Script::ok());
        WindowFixture fixture;
        fixture.useTemplates({server.url("/a?d=@#$@#$"), server.url("/b?d=@#$@#$")});
        BoxRecorder boxes;
        const auto historyFile = fixture.folder().path() / "history.sqlite";
        auto window =
            fixture.makeWindow({.runDefaults = {.timeoutMs = mervosk::testsupport::kShortTimeoutMs, .checkLinks = true},
                                .historyFile = historyFile});
        mervosk::testsupport::submit(*window, QStringLiteral("d.com"));
        QVERIFY(mervosk::testsupport::waitForRunEnd(*window, boxes));
        QTRY_VERIFY(window->latestRecordedRun().has_value());
        window->historyWriter()->flush();

        window->openHistory();
        mervosk::ui::TFrm_history* history = window->historyWindow();
        QVERIFY(history != nullptr && !history->runs().empty());
        history->showRows(history->runs().front().id);
        mervosk::ui::TFrm_rows* rows = history->rowsWindow();
        QTRY_VERIFY(rows != nullptr && !rows->reading());
        window->openLinks("d.com");
        mervosk::ui::TFrm_links* links = window->linksWindow();
        QTRY_VERIFY(links != nullptr && !links->reading());

        for (QWidget* each : std::initializer_list<QWidget*>{history, rows, links}) {
            QAccessibleInterface* root = QAccessible::queryAccessibleInterface(each);
            QVERIFY(root != nullptr);
            QCOMPARE(root->role(), QAccessible::Dialog);
            QStringList faults;
            walk(root, each->objectName(), faults);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        }
        QVERIFY2(qtSays.messages.isEmpty(), qPrintable(qtSays.messages.join(QLatin1Char('\n'))));
        // The filter is named by its label and read by its value.
        QAccessibleInterface* filter = QAccessible::queryAccessibleInterface(links->cmb1);
        QCOMPARE(filter->role(), QAccessible::ComboBox);
        QCOMPARE(filter->text(QAccessible::Name), QStringLiteral("状态"));
        QCOMPARE(filter->text(QAccessible::Value), QStringLiteral("全部"));
        links->cmb1->setCurrentIndex(links->cmb1->findText(QStringLiteral("丢失")));
        QCOMPARE(filter->text(QAccessible::Name), QStringLiteral("状态"));
        QCOMPARE(filter->text(QAccessible::Value), QStringLiteral("丢失"));
        links->close();
        rows->close();
        history->close();
    }
};

int main(int argc, char** argv) {
    return mervosk::testsupport::runGuiTests(argc, argv, {[] { return new AccessibleTreeTest; }},
                                             mervosk::testsupport::AccessibleStart::LeftToTheControls);
}

#include "AccessibleTreeTest.moc"
