// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <ostream>

#include "platform/crypto/SigningKey.h"
#include "update/U_download.h"

namespace mervosk::update {
namespace {

/// Stands in for the main window: counts how often its close handler runs.
class MainWindowStandIn : public QWidget {
public:
    int closes = 0;

protected:
    // Counts the close first, then hands the event to QWidget, so the close still goes ahead as
    // usual.
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        QWidget::closeEvent(event);
    }
};

class DownloadWindowTest : public testing::Test {
protected:
    DownloadWindowTest() { m_main.show(); }

    // QTest::keyClick with a null widget sends keys to the active window. Tests that type must
    // therefore use this helper, and it fails the test if activation does not happen.
    void showAndActivate() {
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    MainWindowStandIn m_main;
    TFrm_download m_window{crypto::SigningKey::generate().publicKey()};
};

TEST_F(DownloadWindowTest, IsAFixedWindowWithoutMaximiseCreatedHidden) {
    EXPECT_FALSE(m_window.isVisible());
    EXPECT_TRUE(m_window.isWindow());
    EXPECT_EQ(m_window.windowTitle(), "Mervosk升级中...");
    // Size, minimum and maximum are all 437 by 139, so the window cannot be resized, and its flags
    // leave out maximise.
    EXPECT_EQ(m_window.size(), QSize(437, 139));
    EXPECT_EQ(m_window.minimumSize(), QSize(437, 139));
    EXPECT_EQ(m_window.maximumSize(), QSize(437, 139));
    const Qt::WindowFlags flags = m_window.windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(m_window.font().families().value(0), "MS Sans Serif");
    EXPECT_EQ(m_window.font().pixelSize(), 11);
    // The window background is expected to be the button colour.
    EXPECT_EQ(m_window.palette().color(QPalette::Window), m_window.palette().color(QPalette::Button));
}

// One row per child control. name is the objectName found with findChild, shown is the expected
// visibility after the window is shown, and family is the first font family in the list.
struct ControlCase {
    const char* name;
    QRect geometry;
    QString text;
    bool shown;
    QString family;
    int pixelSize;
};

// Lets gtest print a case as its name in failure messages, instead of dumping the struct's bytes.
void PrintTo(const ControlCase& c, std::ostream* os) {
    *os << c.name;
}

class Control : public DownloadWindowTest, public testing::WithParamInterface<ControlCase> {};

// Reads the text of a label, push button or line edit. For any other widget, such as the progress
// bar pb1, it returns an empty string, which is why that row expects "".
QString textOf(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        return button->text();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        return edit->text();
    }
    return {};
}

TEST_P(Control, HasItsGeometryTextAndFont) {
    // The window is shown first because a child reports isVisible() false while its window is
    // hidden, even when the child itself is not hidden.
    m_window.show();
    auto* control = m_window.findChild<QWidget*>(GetParam().name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), GetParam().geometry);
    EXPECT_EQ(textOf(control), GetParam().text);
    EXPECT_EQ(control->isVisible(), GetParam().shown);
    // value(0) gives an empty string when the family list is empty, so the check fails instead of
    // reading past the end.
    EXPECT_EQ(control->font().families().value(0), GetParam().family);
    EXPECT_EQ(control->font().pixelSize(), GetParam().pixelSize);
    // Chinese texts need a family that has the glyphs on Linux.
    EXPECT_TRUE(control->font().families().contains("WenQuanYi Micro Hei"))
        << control->font().families().join(",").toStdString();
}

// Each test is named after its case, for example Controls/Control.btn1, so every name must be
// unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(
    Controls, Control,
    testing::Values(ControlCase{"pb1", QRect(30, 39, 386, 17), "", true, "MS Sans Serif", 11},
                    ControlCase{"lbl1", QRect(169, 71, 113, 13), "升级文件下载中...", true, "宋体", 12},
                    ControlCase{"btn1", QRect(177, 99, 75, 25), "取消(&C)", true, "宋体", 12},
                    ControlCase{"btn2", QRect(304, 96, 75, 25), "开始下载", false, "MS Sans Serif", 11},
                    ControlCase{"edt1", QRect(72, 8, 321, 21), "", false, "MS Sans Serif", 11}),
    [](const testing::TestParamInfo<ControlCase>& p) { return std::string(p.param.name); });

// This test checks the state right after construction, with nothing shown or started.
TEST_F(DownloadWindowTest, BarTimerAndLabelStartAsSet) {
    EXPECT_EQ(m_window.pb1->minimum(), 0);
    EXPECT_EQ(m_window.pb1->maximum(), 100);
    EXPECT_EQ(m_window.pb1->value(), 0);
    // The quit timer repeats every 1000 ms and stays idle until something starts it.
    // TheQuitTimersFirstTickEndsTheProgram depends on both.
    EXPECT_EQ(m_window.tmr1->interval(), 1000);
    EXPECT_FALSE(m_window.tmr1->isActive());
    EXPECT_FALSE(m_window.tmr1->isSingleShot());
    EXPECT_EQ(m_window.lbl1->size(), QSize(113, 13));
    // Equal minimum and maximum sizes fix the label at 113 by 13.
    EXPECT_EQ(m_window.lbl1->minimumSize(), m_window.lbl1->maximumSize());
    EXPECT_FALSE(m_window.lbl1->autoFillBackground());
    EXPECT_NE(m_window.idhtp1, nullptr);
    EXPECT_FALSE(m_window.downloadHandedOff());
    EXPECT_FALSE(m_window.endRequested());
}

TEST_F(DownloadWindowTest, IsCentredOnTheDesktopWhenShown) {
    // The window is moved to the corner first, so centring has to happen when it is shown. The
    // two-pixel Manhattan tolerance allows for rounding, for example an offset of 1 in x plus 1 in
    // y.
    m_window.move(0, 0);
    m_window.show();
    const QRect desktop = m_window.screen()->availableGeometry();
    EXPECT_LE((m_window.frameGeometry().center() - desktop.center()).manhattanLength(), 2)
        << m_window.frameGeometry().x() << "," << m_window.frameGeometry().y();
}

TEST_F(DownloadWindowTest, CancelHoldsTheFocus) {
    showAndActivate();
    EXPECT_EQ(QApplication::focusWidget(), m_window.btn1);
    // Tab has nowhere else to go, because each of the other four controls has Qt::NoFocus, so
    // Cancel keeps the focus.
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), m_window.btn1);
    for (QWidget* other : {static_cast<QWidget*>(m_window.pb1), static_cast<QWidget*>(m_window.lbl1),
                           static_cast<QWidget*>(m_window.btn2), static_cast<QWidget*>(m_window.edt1)}) {
        EXPECT_EQ(other->focusPolicy(), Qt::NoFocus) << other->objectName().toStdString();
    }
    EXPECT_FALSE(m_window.endRequested());
}

// ends says whether the key is expected to press Cancel and ask the program to end.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool ends;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class Key : public DownloadWindowTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(Key, PressesCancelOrNothing) {
    showAndActivate();
    // The spy is attached before the key is sent, so it records the click made by the key.
    QSignalSpy clicks(m_window.btn1, &QPushButton::clicked);
    QTest::keyClick(static_cast<QWidget*>(nullptr), GetParam().key, GetParam().modifiers);
    if (GetParam().ends) {
        // An accelerator animates the click: the button is released a moment later.
        ASSERT_TRUE(QTest::qWaitFor([&] { return clicks.count() > 0; }, 5000));
    }
    EXPECT_EQ(m_window.endRequested(), GetParam().ends);
    // Exactly one click for the keys that end the program, and none for Escape or a plain C.
    EXPECT_EQ(clicks.count(), GetParam().ends ? 1 : 0);
    EXPECT_EQ(m_main.closes, 0);
}

// Enter carries KeypadModifier, as it does when it comes from the keypad. Alt+C is the accelerator
// given by the & in Cancel's text.
INSTANTIATE_TEST_SUITE_P(Keys, Key,
                         testing::Values(KeyCase{"Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
                                         KeyCase{"Return", Qt::Key_Return, Qt::NoModifier, true},
                                         KeyCase{"Space", Qt::Key_Space, Qt::NoModifier, true},
                                         KeyCase{"AltC", Qt::Key_C, Qt::AltModifier, true},
                                         KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, false},
                                         KeyCase{"PlainC", Qt::Key_C, Qt::NoModifier, false}),
                         [](const testing::TestParamInfo<KeyCase>& p) { return std::string(p.param.name); });

TEST_F(DownloadWindowTest, CancelEndsTheProgramWithoutTheMainWindowsClose) {
    m_window.show();
    // click() runs the handler at once, so endRequested can be checked straight away without
    // waiting.
    m_window.btn1->click();
    EXPECT_TRUE(m_window.endRequested());
    EXPECT_EQ(m_main.closes, 0);
    EXPECT_TRUE(m_main.isVisible());
}

// What a screen reader reads of the window, and that it can press Cancel.
TEST_F(DownloadWindowTest, ScreenReadersReadTheBarTheLabelAndCancel) {
    m_window.show();
    // The bar's maximum is raised to 2048 before idhtp1Work(512). The accessible value is then
    // expected to read 512 of 2048, which shows the raw amount handed to idhtp1Work is what the
    // bar holds.
    m_window.pb1->setMaximum(2048);
    m_window.idhtp1Work(512);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(m_window.pb1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
    ASSERT_NE(bar->valueInterface(), nullptr);
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 512);
    EXPECT_EQ(bar->valueInterface()->minimumValue().toInt(), 0);
    EXPECT_EQ(bar->valueInterface()->maximumValue().toInt(), 2048);

    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(m_window.lbl1);
    EXPECT_EQ(label->role(), QAccessible::StaticText);
    EXPECT_EQ(label->text(QAccessible::Name), "升级文件下载中...");

    QAccessibleInterface* cancel = QAccessible::queryAccessibleInterface(m_window.btn1);
    EXPECT_EQ(cancel->role(), QAccessible::Button);
    // The accessible name is the button text without the & that marks the accelerator.
    EXPECT_EQ(cancel->text(QAccessible::Name), "取消(C)");
    ASSERT_NE(cancel->actionInterface(), nullptr);
    // Pressed as a click with the mouse: shown pressed for a moment, then released.
    cancel->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press is animated, so the test waits up to 2 seconds for the end request instead of
    // checking at once.
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_window.endRequested(); }, 2000));
}

TEST_F(DownloadWindowTest, ClosingTheWindowEndsTheProgram) {
    m_window.show();
    // close() returns true only when the close event was accepted, so closing the window is
    // expected both to succeed and to request the end.
    EXPECT_TRUE(m_window.close());
    EXPECT_TRUE(m_window.endRequested());
    EXPECT_EQ(m_main.closes, 0);
}

TEST_F(DownloadWindowTest, TheQuitTimersFirstTickEndsTheProgram) {
    m_window.show();
    QElapsedTimer clock;
    clock.start();
    m_window.tmr1->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window.endRequested(); }, 5000));
    // The end must come from the first tick, about 1000 ms after start. The lower bound of 900 ms
    // allows for timer slack and shows the end did not come earlier.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(m_main.closes, 0);
}

TEST_F(DownloadWindowTest, NothingStartsOnceTheProgramIsEnding) {
    // The end is requested before the window is ever shown. After that, clicking btn2 is expected
    // to neither hand off a download nor create a thread.
    m_window.btn1Click();
    m_window.btn2->click();
    EXPECT_FALSE(m_window.downloadHandedOff());
    EXPECT_EQ(m_window.downloadThread(), nullptr);
}

}  // namespace
}  // namespace mervosk::update
