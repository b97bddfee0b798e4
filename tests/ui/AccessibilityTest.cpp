// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/http/ScriptedServer.h"
#include "tests/ui/BoxRecorder.h"
#include "tests/ui/GuiTestMain.h"
#include "tests/ui/UrlCatcher.h"
#include "tests/ui/WindowFixture.h"
#include "ui/U_Main.h"
#include "ui/widgets/LinkLabel.h"
#include "ui/widgets/PanelStatusBar.h"

using mervosk::testsupport::BoxRecorder;
using mervosk::testsupport::Script;
using mervosk::testsupport::ScriptedServer;
using mervosk::testsupport::UrlCatcher;
using mervosk::testsupport::WindowFixture;
using mervosk::ui::TFrm_Main;

namespace {

struct SeenEvent {
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
    QString value;
};

// Everything Qt would hand to the accessibility bus while a recorder lives.
std::vector<SeenEvent>* g_seen = nullptr;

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

class EventRecorder {
public:
    // Qt hands events on only while the platform says assistive technology is listening, as Qt's own
    // tests make it say.
    EventRecorder() : m_platform(QGuiApplicationPrivate::platformIntegration()->accessibility()) {
        g_seen = &events;
        QAccessible::installUpdateHandler(&recordEvent);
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
    bool listening() const { return QAccessible::isActive(); }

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

QStringList panelTexts(QAccessibleInterface* bar, QAccessible::Text which) {
    QStringList texts;
    for (int i = 0; i < 3; ++i) {
        texts << bar->child(i)->text(which);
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
    void init() { m_fixture = std::make_unique<WindowFixture>(); }

    void cleanup() { m_fixture.reset(); }

    void statusBarShowsItsPanelsBeforeAndAfterARun() {
        ScriptedServer server;
        server.addReply(Script::ok());
        server.addReply(Script::ok());
        m_fixture->useTemplates({server.url("/a?d=@#$@#$"), server.url("/b?d=@#$@#$")});
        BoxRecorder boxes;
        auto window = makeWindow(QStringLiteral("127.0.0.1:1"));
        QAccessibleInterface* bar = accessible(window->stat1);
        QVERIFY(bar != nullptr);
        QCOMPARE(bar->role(), QAccessible::StatusBar);
        QCOMPARE(bar->childCount(), 4);  // three panels and the home link
        const QStringList before{QStringLiteral("MervoskV1.2"), QString(), QString()};
        QCOMPARE(panelTexts(bar, QAccessible::Name), before);
        QCOMPARE(panelTexts(bar, QAccessible::Value), before);
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface* panel = bar->child(i);
            QCOMPARE(panel->role(), QAccessible::StaticText);
            QCOMPARE(panel->parent(), bar);
            QCOMPARE(bar->indexOfChild(panel), i);
            const QRect inBar = window->stat1->panelRect(i);
            QCOMPARE(panel->rect(), QRect(window->stat1->mapToGlobal(inBar.topLeft()), inBar.size()));
            QCOMPARE(bar->childAt(panel->rect().right() - 1, panel->rect().bottom() - 1), panel);
        }
        QAccessibleInterface* link = bar->child(3);
        QCOMPARE(link->object(), static_cast<QObject*>(window->lbl5));
        QCOMPARE(bar->indexOfChild(link), 3);
        QCOMPARE(bar->childAt(link->rect().center().x(), link->rect().center().y()), link);

        mervosk::testsupport::submit(*window, QStringLiteral("d.com"));
        QVERIFY(mervosk::testsupport::waitForRunEnd(*window, boxes));
        const QString progress = QStringLiteral("共条2记录，当前第2条");
        QCOMPARE(panelTexts(bar, QAccessible::Name), (QStringList{before[0], QString(), progress}));
        QCOMPARE(panelTexts(bar, QAccessible::Value), (QStringList{before[0], QString(), progress}));
    }

    void progressChangeIsAnnounced() {
        auto window = makeWindow(QStringLiteral("127.0.0.1:1"));
        EventRecorder recorder;
        QVERIFY(recorder.listening());
        const QString first = QStringLiteral("共条2记录，当前第1条");
        const QString second = QStringLiteral("共条2记录，当前第2条");
        window->SetProgressText(first);
        window->SetProgressText(second);
        QTRY_COMPARE(window->stat1->panelText(2), second);
        QCOMPARE(recorder.count(QAccessible::NameChanged, first), 1);
        QCOMPARE(recorder.count(QAccessible::ValueChanged, first), 1);
        QCOMPARE(recorder.count(QAccessible::NameChanged, second), 1);
        QCOMPARE(recorder.count(QAccessible::ValueChanged, second), 1);
        recorder.events.clear();
        window->SetProgressText(second);  // nothing changes, nothing to announce
        QCOMPARE(recorder.events.size(), std::size_t{0});
    }

    void linksAreLinksPressedByTheirAction_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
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
        QVERIFY(iface->state().linked);
        QAccessibleActionInterface* actions = iface->actionInterface();
        QVERIFY(actions != nullptr);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(browser.opened, QStringList{address});
    }

    // The controls are known to accessibility from the start, not only once a main window made them.
    void controlsBuiltAloneAreReadAsWhatTheyAre() {
        mervosk::ui::PanelStatusBar bar({40, 40});
        bar.setPanelText(1, QStringLiteral("进度"));
        QAccessibleInterface* barInterface = accessible(&bar);
        QVERIFY(barInterface != nullptr);
        QCOMPARE(barInterface->role(), QAccessible::StatusBar);
        QCOMPARE(barInterface->childCount(), 2);
        QCOMPARE(barInterface->child(1)->text(QAccessible::Name), QStringLiteral("进度"));
        mervosk::ui::LinkLabel link(QStringLiteral("主页"), QStringLiteral("http://127.0.0.1:1"));
        QAccessibleInterface* linkInterface = accessible(&link);
        QVERIFY(linkInterface != nullptr);
        QCOMPARE(linkInterface->role(), QAccessible::Link);
        QCOMPARE(linkInterface->text(QAccessible::Description), QStringLiteral("http://127.0.0.1:1"));
    }

    void editBoxIsNamedByItsLabel() {
        auto window = makeWindow(QStringLiteral("127.0.0.1:1"));
        QAccessibleInterface* edit = accessible(window->edt1);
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
    return mervosk::testsupport::runGuiTests(argc, argv, {[] { return new AccessibilityTest; }});
}

#include "AccessibilityTest.moc"
