// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <QAbstractItemModelTester>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "submission/SubmitController.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/ui/BoxRecorder.h"
#include "tests/ui/GuiTestMain.h"
#include "tests/ui/UrlCatcher.h"
#include "tests/ui/WindowFixture.h"
#include "ui/ResultListModel.h"
#include "ui/U_Main.h"
#include "ui/widgets/LinkLabel.h"
#include "ui/widgets/PanelStatusBar.h"
#include "ui/widgets/ResultListView.h"

using mervosk::testsupport::BoxRecorder;
using mervosk::testsupport::cell;
using mervosk::testsupport::kCompletionNotice;
using mervosk::testsupport::kShortTimeoutMs;
using mervosk::testsupport::refusedHostPort;
using mervosk::testsupport::rows;
using mervosk::testsupport::Script;
using mervosk::testsupport::ScriptedServer;
using mervosk::testsupport::submit;
using mervosk::testsupport::UrlCatcher;
using mervosk::testsupport::waitForRunEnd;
using mervosk::testsupport::WindowFixture;
using mervosk::ui::ResultListModel;
using mervosk::ui::TFrm_Main;

namespace {

// A 404 with an empty body, for a row that fails by status and not by connection.
const char* const kNotFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";

}  // namespace

// Checks the main window's layout, fonts, links, focus order, runs, result list, and closing
// behaviour, each against a fresh fixture.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_fixture;
    // Counts calls to the end-program callback that makeWindow installs; init() resets it to 0.
    int m_endRequests = 0;

    // show false gives a window not yet shown, for tests that must act before the first show; the
    // end-program callback only counts, so closing a window never ends the test process.
    std::unique_ptr<TFrm_Main> makeWindow(bool show = true) {
        auto window = m_fixture->makeWindow({.show = show});
        window->setEndProgram([this] { ++m_endRequests; });
        return window;
    }

    void useTemplates(const std::vector<std::optional<std::string>>& templates) { m_fixture->useTemplates(templates); }

private slots:
    // A fresh fixture for each slot; templates are set per test with useTemplates.
    void init() {
        m_fixture = std::make_unique<WindowFixture>();
        m_endRequests = 0;
    }

    void cleanup() { m_fixture.reset(); }

    // Fixed at 470 by 480 with equal minimum and maximum, no maximize button, centred on its
    // screen, and no box shown at startup.
    void windowIsFixedCentredAndTitled() {
        BoxRecorder boxes;
        auto window = makeWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("MervoskV1.2"));
        QCOMPARE(window->size(), QSize(470, 480));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(window->windowFlags() & Qt::WindowCloseButtonHint);
        const QRect desktop = window->screen()->geometry();
        const QRect frame = window->frameGeometry();
        // Within 1 pixel on each axis, since centring an odd difference in size cannot come out
        // exact.
        QVERIFY(qAbs(frame.center().x() - desktop.center().x()) <= 1);
        QVERIFY(qAbs(frame.center().y() - desktop.center().y()) <= 1);
        QVERIFY(boxes.lines().isEmpty());
    }

    // One row per control: its objectName, geometry, text, font family, and pixel size; an empty
    // family, as for wb1 and stat1, skips the font checks.
    void controlHasItsPlaceTextAndFont_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixels");
        const QString simSun = QStringLiteral("宋体");
        const QString sans = QStringLiteral("MS Sans Serif");
        QTest::addRow("grp1") << "grp1" << QRect(0, 0, 470, 89) << "域名信息" << sans << 11;
        QTest::addRow("lbl1") << "lbl1" << QRect(9, 23, 65, 13) << "输入域名:" << simSun << 12;
        QTest::addRow("edt1") << "edt1" << QRect(74, 18, 185, 21) << "" << sans << 11;
        QTest::addRow("Button1") << "Button1" << QRect(273, 16, 80, 25) << "提交(&S)" << simSun << 12;
        QTest::addRow("Button2") << "Button2" << QRect(361, 16, 88, 25) << "使用帮助(&H)" << simSun << 12;
        QTest::addRow("lbl3") << "lbl3" << QRect(376, 51, 63, 13) << "检查更新" << simSun << 12;
        QTest::addRow("lbl4") << "lbl4" << QRect(74, 69, 303, 13) << "提示:双击网址可以打开提交的网页,查看发布后的信息."
                              << simSun << 12;
        QTest::addRow("lv1") << "lv1" << QRect(0, 89, 470, 280) << "" << simSun << 12;
        QTest::addRow("wb1") << "wb1" << QRect(0, 369, 470, 92) << "" << QString() << 0;
        QTest::addRow("stat1") << "stat1" << QRect(0, 461, 470, 19) << "" << QString() << 0;
    }

    // Finds the control by objectName; text is compared only for labels, buttons, group boxes, and
    // line edits, so lv1's empty text is never checked.
    void controlHasItsPlaceTextAndFont() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(QString, family);
        QFETCH(int, pixels);
        BoxRecorder boxes;
        auto window = makeWindow();
        auto* control = window->findChild<QWidget*>(name);
        QVERIFY2(control != nullptr, qPrintable(name));
        QCOMPARE(control->geometry(), geometry);
        // The first qobject_cast that matches picks how the text is read, title for a group box.
        if (auto* label = qobject_cast<QLabel*>(control)) {
            QCOMPARE(label->text(), text);
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            QCOMPARE(button->text(), text);
        } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
            QCOMPARE(group->title(), text);
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            QCOMPARE(edit->text(), text);
        }
        if (!family.isEmpty()) {
            // value(0) gives an empty QString, not an out-of-range access, when the font lists no
            // family, so the comparison fails cleanly.
            QCOMPARE(control->font().families().value(0), family);
            QCOMPARE(control->font().pixelSize(), pixels);
        }
    }

    // lbl2 names the fixture's home host after 例如:.
    void exampleNamesTheHomeHost() {
        auto window = makeWindow();
        QCOMPARE(window->lbl2->text(), QStringLiteral("例如:") + m_fixture->homeHost);
        QCOMPARE(window->lbl2->pos(), QPoint(76, 49));
        // At least the given box, and as much as its text needs.
        QVERIFY(window->lbl2->width() >= 114 && window->lbl2->width() >= window->lbl2->sizeHint().width());
        QVERIFY(window->lbl2->height() >= 13 && window->lbl2->height() >= window->lbl2->sizeHint().height());
    }

    // Three panels starting at x 0, 130, and 265, the last ending at 469, the window's last pixel
    // column of 470; the bar never takes focus.
    void statusBarHasThreePanels() {
        auto window = makeWindow();
        QCOMPARE(window->stat1->panelCount(), 3);
        QCOMPARE(window->stat1->panelText(0), QStringLiteral("MervoskV1.2"));
        QCOMPARE(window->stat1->panelText(1), QString());
        QCOMPARE(window->stat1->panelText(2), QString());
        QCOMPARE(window->stat1->panelRect(0).left(), 0);
        QCOMPARE(window->stat1->panelRect(1).left(), 130);
        QCOMPARE(window->stat1->panelRect(2).left(), 265);
        QCOMPARE(window->stat1->panelRect(2).right(), 469);
        QCOMPARE(window->stat1->focusPolicy(), Qt::NoFocus);
    }

    // lbl5 is a child of the status bar, laid over panel 1 only.
    void homeLinkSitsInPanelOne() {
        auto window = makeWindow();
        QCOMPARE(window->lbl5->parentWidget(), static_cast<QWidget*>(window->stat1));
        const QRect panel = window->stat1->panelRect(1);
        // Inside its own panel: it never paints over the progress text.
        QCOMPARE(window->lbl5->geometry(), QRect(panel.left(), panel.top() + 2, panel.width(), 13));
        QCOMPARE(window->lbl5->text(), QStringLiteral("http://") + m_fixture->homeHost);
        QVERIFY(window->lbl5->isVisible());
        // The colour of the role the label really paints with.
        for (const QLabel* link : {static_cast<QLabel*>(window->lbl5), static_cast<QLabel*>(window->lbl3)}) {
            QCOMPARE(link->palette().color(link->foregroundRole()), QColor(0, 0, 255));
        }
        // Link labels show the pointing hand.
        QCOMPARE(window->lbl5->cursor().shape(), Qt::PointingHandCursor);
    }

    // The announcement page comes from a local server standing in for the home host, given as
    // address:port.
    void showLoadsTheAnnouncementPage() {
        ScriptedServer home;
        home.setDefaultReply(Script::ok("<html><body>news</body></html>"));
        m_fixture->homeHost = QString::fromStdString(home.address() + ":" + std::to_string(home.port()));
        auto window = makeWindow();
        QSignalSpy loaded(window->wb1, &QWebEngineView::loadFinished);
        QTRY_VERIFY_WITH_TIMEOUT(!home.requests().empty(), 20000);
        // The first 28 bytes are exactly the method, the path, and the start of the protocol name,
        // so the HTTP version is not pinned.
        QCOMPARE(home.requests()[0].bytes.substr(0, 28), std::string("GET /plindor/seo12.html HTTP"));
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() >= 1, 20000);
        QCOMPARE(window->wb1->url().toString(),
                 QStringLiteral("http://") + m_fixture->homeHost + "/plindor/seo12.html");
    }

    // The check hook is set before the first show, so the load that show starts is the one that
    // must run it.
    void documentCompleteRunsTheAnnouncementCheck() {
        auto window = makeWindow(false);
        int checks = 0;
        window->setAnnouncementCheck([&checks] { ++checks; });
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(checks >= 1, 20000);  // the refused page completes too
    }

    // Focus starts in edt1, and Tab walks Button1, Button2, lv1, then into the web view.
    void focusStartsInTheEditAndTabsInOrder() {
        auto window = makeWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window->edt1));
        const std::vector<QWidget*> order{window->Button1, window->Button2, window->lv1};
        for (QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget(), next);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Focus may land in the web view, its focus proxy, or any child of it, so all three are
        // accepted.
        QTRY_VERIFY(window->wb1->isAncestorOf(QApplication::focusWidget()) ||
                    QApplication::focusWidget() == window->wb1 ||
                    QApplication::focusWidget() == window->wb1->focusProxy());
    }

    // Box lines read caption|text, so this is one information box with the prompt; the button
    // stays enabled and no submit thread exists.
    void emptyDomainIsRefused() {
        BoxRecorder boxes;
        auto window = makeWindow();
        submit(*window, QString());
        QCOMPARE(boxes.lines(), QStringList{QStringLiteral("提示|请输入要提交的域名.")});
        QCOMPARE(boxes.boxes()[0].icon, mervosk::ui::MessageBoxRequest::Icon::Information);
        QVERIFY(window->Button1->isEnabled());
        QVERIFY(!window->controller().SubmitThread());
    }

    // Neither Return nor Enter in the edit submits; Alt+S does, and the empty domain shows the
    // same prompt.
    void altSPressesSubmitAndEnterNothing() {
        BoxRecorder boxes;
        auto window = makeWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->edt1->setFocus();
        QTest::keyClick(window->edt1, Qt::Key_Return);
        QTest::keyClick(window->edt1, Qt::Key_Enter);
        QCOMPARE(boxes.lines(), QStringList());
        QTest::keyClick(window->windowHandle(), Qt::Key_S, Qt::AltModifier);
        // A mnemonic presses its button the way a click does, a moment later.
        QTRY_COMPARE(boxes.lines(), QStringList{QStringLiteral("提示|请输入要提交的域名.")});
    }

    // Clicks on lbl5, Button2, and lbl3, then Alt+H, each hand one URL to the catcher in that
    // order; Button2 and Alt+H open the same help page.
    void linksOpenTheirPages() {
        UrlCatcher browser;
        auto window = makeWindow();
        const QString home = QStringLiteral("http://") + m_fixture->homeHost;
        QTest::mouseClick(window->lbl5, Qt::LeftButton);
        QTest::mouseClick(window->Button2, Qt::LeftButton);
        QTest::mouseClick(window->lbl3, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window->windowHandle(), Qt::Key_H, Qt::AltModifier);
        QTRY_COMPARE(browser.opened,
                     (QStringList{home, home + "/article/31.html", home + "?seo", home + "/article/31.html"}));
    }

    // Three templates: one that succeeds, one that gets the 404, and one refused at connect, with
    // @#$@#$ replaced by the domain in each.
    void runReportsRowsColoursAndProgressInOrder() {
        ScriptedServer server;
        server.addReply(Script::ok());
        server.addReply(Script::reply(kNotFound));
        // refusedHostPort gives a host and port where the connection is refused, so row 3 fails
        // without a server.
        const std::string refused = "http://" + refusedHostPort() + "/r?d=@#$@#$";
        useTemplates({server.url("/ok?d=@#$@#$"), server.url("/missing?d=@#$@#$"), refused});
        BoxRecorder boxes;
        auto window = makeWindow();
        submit(*window, QStringLiteral("d.com"));
        QVERIFY(!window->Button1->isEnabled());
        QVERIFY(waitForRunEnd(*window, boxes));
        const QString base = QString::fromStdString(server.url());
        QCOMPARE(rows(*window),
                 (QStringList{"1 " + base + "ok?d=d.com 成功", "2 " + base + "missing?d=d.com 失败",
                              "3 " + QString::fromStdString(refused).replace("@#$@#$", "d.com") + " 失败"}));
        // Progress after the last row: 3 of 3.
        QCOMPARE(window->stat1->panelText(2), QStringLiteral("共条3记录，当前第3条"));
        QCOMPARE(boxes.lines(), QStringList{kCompletionNotice});
        // The completion notice has no owner window.
        QCOMPARE(boxes.boxes()[0].owner, nullptr);
        // Shading follows the row's position, not its status: index 1 is sky blue in columns 0 and
        // 2, while row 0 and the failed row 2 have none, as the six-row test below confirms.
        const QColor skyBlue(166, 202, 240);
        QCOMPARE(window->results().data(window->results().index(1, 0), Qt::BackgroundRole).value<QColor>(), skyBlue);
        QCOMPARE(window->results().data(window->results().index(1, 2), Qt::BackgroundRole).value<QColor>(), skyBlue);
        QVERIFY(!window->results().data(window->results().index(0, 0), Qt::BackgroundRole).isValid());
        QVERIFY(!window->results().data(window->results().index(2, 1), Qt::BackgroundRole).isValid());
        // The status tooltip gives the failure and its 404.
        QCOMPARE(cell(*window, 1, 2, Qt::ToolTipRole), QStringLiteral("请求失败: 服务器回应状态 404"));
        QCOMPARE(cell(*window, 0, 2, Qt::ToolTipRole), QStringLiteral("请求成功"));
        // A run leaves nothing selected.
        QCOMPARE(window->lv1->selectedPosition(), -1);
    }

    // A second run appends rows numbered again from 1, while the shading goes on by position
    // across both runs.
    void secondRunAppendsNumberedFromOne() {
        ScriptedServer server;
        useTemplates({server.url("/a"), server.url("/b"), server.url("/c")});
        BoxRecorder boxes;
        auto window = makeWindow();
        submit(*window, QStringLiteral("x"));
        QVERIFY(waitForRunEnd(*window, boxes, 1));
        submit(*window, QStringLiteral("x"));
        QVERIFY(waitForRunEnd(*window, boxes, 2));
        QCOMPARE(window->results().rowCount(), 6);
        QStringList numbers;
        QStringList blue;
        for (int row = 0; row < 6; ++row) {
            numbers << cell(*window, row, 0);
            blue << (window->results().data(window->results().index(row, 0), Qt::BackgroundRole).isValid() ? "b" : "-");
        }
        QCOMPARE(numbers, (QStringList{"1", "2", "3", "1", "2", "3"}));
        QCOMPARE(blue, (QStringList{"-", "b", "-", "b", "-", "b"}));
    }

    // With the recorder made with false, the first run's notice is not closed for the test, and
    // the second submit must still run; closeAll clears the boxes at the end.
    void secondRunStartsWhileTheNoticeIsOpen() {
        ScriptedServer server;
        useTemplates({server.url("/a")});
        BoxRecorder boxes(false);
        auto window = makeWindow();
        submit(*window, QStringLiteral("x"));
        QVERIFY(waitForRunEnd(*window, boxes, 1));
        submit(*window, QStringLiteral("y"));
        QVERIFY(waitForRunEnd(*window, boxes, 2));
        QCOMPARE(window->results().rowCount(), 2);
        boxes.closeAll();
    }

    // With no templates, a run adds no rows and leaves the progress panel as it was, but still
    // ends with its notice.
    void emptyListLeavesProgressAndShowsNotice() {
        BoxRecorder boxes;
        auto window = makeWindow();
        window->stat1->setPanelText(2, QStringLiteral("before"));
        submit(*window, QStringLiteral("x"));
        QVERIFY(waitForRunEnd(*window, boxes));
        QCOMPARE(window->results().rowCount(), 0);
        QCOMPARE(window->stat1->panelText(2), QStringLiteral("before"));
    }

    // A missing store gives an error box, captioned with the title, naming the file before the
    // window shows; each submit retries it until templates exist again.
    void missingStoreIsReportedBeforeTheWindowAndRetriedOnSubmit() {
        std::filesystem::remove(m_fixture->db());
        BoxRecorder boxes;
        auto window = makeWindow(false);
        QCOMPARE(boxes.boxes().size(), std::size_t{1});
        QCOMPARE(boxes.boxes()[0].caption, QStringLiteral("MervoskV1.2"));
        QCOMPARE(boxes.boxes()[0].icon, mervosk::ui::MessageBoxRequest::Icon::Error);
        // The text names the missing file.
        QVERIFY(boxes.boxes()[0].text.contains(QString::fromStdString(m_fixture->db().filename().string())));
        window->show();

        submit(*window, QStringLiteral("x"));
        QTRY_COMPARE(boxes.boxes().size(), std::size_t{2});
        QCOMPARE(boxes.boxes()[1].caption, QStringLiteral("MervoskV1.2"));
        // The failed retry leaves the submit button usable again.
        QTRY_VERIFY(window->Button1->isEnabled());

        ScriptedServer server;
        useTemplates({server.url("/late")});
        submit(*window, QStringLiteral("x"));
        QVERIFY(waitForRunEnd(*window, boxes));
        QCOMPARE(rows(*window), QStringList{"1 " + QString::fromStdString(server.url("/late")) + " 成功"});
    }

    // Only http and https addresses are opened; file URLs, paths, program names, and an empty
    // address are not.
    void doubleClickOpensOnlyWebAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::addRow("http") << "http://127.0.0.1:1/page?d=x" << true;
        QTest::addRow("https") << "https://127.0.0.1:1/page" << true;
        QTest::addRow("file url") << "file:///etc/passwd" << false;
        QTest::addRow("bare path") << "/usr/bin/xterm" << false;
        QTest::addRow("program name") << "calc.exe" << false;
        QTest::addRow("empty") << "" << false;
    }

    // A row is added directly, selected, and double-clicked at the centre of its address cell;
    // opened says whether one URL reaches the catcher.
    void doubleClickOpensOnlyWebAddresses() {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        UrlCatcher browser;
        auto window = makeWindow();
        window->AddResultRow({1, address.toStdString(), "失败", "HTTP 404"});
        QTRY_COMPARE(window->results().rowCount(), 1);
        window->lv1->selectRow(0);
        QTest::mouseDClick(window->lv1->viewport(), Qt::LeftButton, {},
                           window->lv1->visualRect(window->results().index(0, 1)).center());
        QCOMPARE(browser.opened.size(), opened ? 1 : 0);
    }

    // A double-click on an empty list, and then on a list with a row but no selection, opens
    // nothing.
    void doubleClickWithoutSelectionDoesNothing() {
        UrlCatcher browser;
        auto window = makeWindow();
        QTest::mouseDClick(window->lv1->viewport(), Qt::LeftButton, {}, QPoint(200, 200));
        window->AddResultRow({1, "http://127.0.0.1:1/a", "成功", ""});
        QTRY_COMPARE(window->results().rowCount(), 1);
        window->lv1->clearSelection();
        QTest::mouseDClick(window->lv1->viewport(), Qt::LeftButton, {}, QPoint(200, 200));
        QCOMPARE(browser.opened, QStringList());
    }

    // 例子 is C0 FD D7 D3 in GBK, 中文 D6 D0 CE C4: the bytes the run sent for them.
    void doubleClickHandsOverTheBytesTheRunSent_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("handedOver");
        QTest::addRow("ascii") << "http://127.0.0.1:1/page?d=x&e=%20"
                               << QByteArray("http://127.0.0.1:1/page?d=x&e=%20");
        QTest::addRow("chinese path") << "http://127.0.0.1:1/missing/例子.com"
                                      << QByteArray("http://127.0.0.1:1/missing/%C0%FD%D7%D3.com");
        QTest::addRow("chinese query") << "http://127.0.0.1:1/s?q=中文&d=例子.com"
                                       << QByteArray("http://127.0.0.1:1/s?q=%D6%D0%CE%C4&d=%C0%FD%D7%D3.com");
        QTest::addRow("chinese fragment")
            << "http://127.0.0.1:1/p#中文" << QByteArray("http://127.0.0.1:1/p#%D6%D0%CE%C4");
        QTest::addRow("space") << "http://127.0.0.1:1/a b?q=中" << QByteArray("http://127.0.0.1:1/a%20b?q=%D6%D0");
        QTest::addRow("existing percent escape")
            << "http://127.0.0.1:1/a%20b/例子" << QByteArray("http://127.0.0.1:1/a%20b/%C0%FD%D7%D3");
        // The host goes out in its IDNA form while the path keeps its GBK escapes.
        QTest::addRow("chinese host") << "http://例子.com/例子" << QByteArray("http://xn--fsqu00a.com/%C0%FD%D7%D3");
        QTest::addRow("https") << "https://127.0.0.1:1/中" << QByteArray("https://127.0.0.1:1/%D6%D0");
    }

    // The catcher's encoded bytes are what a double-click hands over, while the list keeps the
    // text as added.
    void doubleClickHandsOverTheBytesTheRunSent() {
        QFETCH(QString, address);
        QFETCH(QByteArray, handedOver);
        UrlCatcher browser;
        auto window = makeWindow();
        window->AddResultRow({1, address.toStdString(), "成功", ""});
        QTRY_COMPARE(window->results().rowCount(), 1);
        window->lv1->selectRow(0);
        QTest::mouseDClick(window->lv1->viewport(), Qt::LeftButton, {},
                           window->lv1->visualRect(window->results().index(0, 1)).center());
        QCOMPARE(browser.encoded, QList<QByteArray>{handedOver});
        // The list, its copies and the CSV keep the address as shown.
        QCOMPARE(cell(*window, 0, 1), address);
        QCOMPARE(window->results().url(0), address);
    }

    // Only the sequence column is editable; an edited number stays, and a double-click on it still
    // opens the row's address.
    void editedSequenceStaysAndRowStillOpens() {
        UrlCatcher browser;
        auto window = makeWindow();
        window->AddResultRow({7, "http://127.0.0.1:1/a", "成功", ""});
        QTRY_COMPARE(window->results().rowCount(), 1);
        const QModelIndex first = window->results().index(0, 0);
        QVERIFY(window->results().flags(first) & Qt::ItemIsEditable);
        QVERIFY(!(window->results().flags(window->results().index(0, 1)) & Qt::ItemIsEditable));
        QVERIFY(window->results().setData(first, QStringLiteral("seven")));
        QCOMPARE(cell(*window, 0, 0), QStringLiteral("seven"));
        window->lv1->selectRow(0);
        QTest::mouseDClick(window->lv1->viewport(), Qt::LeftButton, {}, window->lv1->visualRect(first).center());
        QCOMPARE(browser.opened, QStringList{"http://127.0.0.1:1/a"});
    }

    // Column widths 45, 350, and 50, fixed headers, a grid, and single-row selection; headers
    // cannot be clicked to sort.
    void listHasItsColumnsAndNeverSorts() {
        auto window = makeWindow();
        const QHeaderView* header = window->lv1->horizontalHeader();
        QCOMPARE(header->sectionSize(0), 45);
        QCOMPARE(header->sectionSize(1), 350);
        QCOMPARE(header->sectionSize(2), 50);
        QCOMPARE(window->results().headerData(0, Qt::Horizontal).toString(), QStringLiteral("序号"));
        QCOMPARE(window->results().headerData(1, Qt::Horizontal).toString(), QStringLiteral("网址"));
        QCOMPARE(window->results().headerData(2, Qt::Horizontal).toString(), QStringLiteral("状态"));
        QVERIFY(!window->lv1->isSortingEnabled());
        QVERIFY(!header->sectionsClickable());
        QVERIFY(window->lv1->showGrid());
        QCOMPARE(window->lv1->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(window->lv1->selectionMode(), QAbstractItemView::SingleSelection);
    }

    // A stream of rows is shown in batches, but a row after a pause is shown as soon as it is handed over.
    void rowAfterAPauseIsShownAtOnce() {
        auto window = makeWindow();
        window->AddResultRow({1, "http://127.0.0.1:1/a", "成功", ""});
        QTRY_COMPARE(window->results().rowCount(), 1);
        QTest::qWait(100);
        window->AddResultRow({2, "http://127.0.0.1:1/b", "成功", ""});
        window->SetProgressText(QStringLiteral("共条2记录，当前第2条"));
        // Only the events due now are handled, so the second row and progress text must show
        // without waiting for any batch timer.
        QCoreApplication::processEvents();  // what is due now; no timer has run out yet
        QCOMPARE(window->results().rowCount(), 2);
        QCOMPARE(window->stat1->panelText(2), QStringLiteral("共条2记录，当前第2条"));
    }

    // Two hundred rows added at once leave the view at the top and nothing selected.
    void manyRowsNeitherScrollNorSelect() {
        auto window = makeWindow();
        for (int i = 1; i <= 200; ++i) {
            window->AddResultRow({i, "http://127.0.0.1:1/" + std::to_string(i), "成功", ""});
        }
        QTRY_COMPARE(window->results().rowCount(), 200);
        QCOMPARE(window->lv1->verticalScrollBar()->value(), 0);
        QCOMPARE(window->lv1->selectedPosition(), -1);
    }

    void modelPassesTheItemModelTester() {
        // A model made on its own with the main window's draw function, checked by the Qt model
        // tester through appends and edits.
        ResultListModel model(&TFrm_Main::lv1CustomDrawItem);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.appendRows(
            {{1, "http://a/中文", "成功", ""},
             {2, "http://b/", "失败", "read timed out", {.kind = mervosk::http::FailureKind::ReadTimedOut}}});
        model.appendRows({{3, "", "失败", "empty address", {.kind = mervosk::http::FailureKind::AddressEmpty}}});
        QVERIFY(model.setData(model.index(2, 0), QStringLiteral("x")));
        // Column 1, the address, refuses edits.
        QVERIFY(!model.setData(model.index(2, 1), QStringLiteral("x")));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.url(0), QStringLiteral("http://a/中文"));
        QCOMPARE(model.reason(1), QStringLiteral("read timed out"));
        // A read timeout gives its own tooltip text.
        QCOMPARE(model.data(model.index(1, 2), Qt::ToolTipRole).toString(), QStringLiteral("请求失败: 等待回应超时"));
        // An empty address shows as an empty cell.
        QCOMPARE(model.data(model.index(2, 1)).toString(), QString());
    }

    // Closing during a run abandons it and ends the program once; no rows, boxes, or further
    // requests follow.
    void closingMidRunAbandonsTheRunAndEndsTheProgram() {
        ScriptedServer server;
        server.setDefaultReply(Script::silence());
        useTemplates({server.url("/hang"), server.url("/never")});
        BoxRecorder boxes;
        auto window = makeWindow();
        submit(*window, QStringLiteral("x"));
        QTRY_COMPARE(server.requests().size(), std::size_t{1});
        window->close();
        QCOMPARE(m_endRequests, 1);
        QVERIFY(window->controller().SubmitThread()->isAbandoned());
        // Twice the short timeout, long enough for a worker to report anything it still would.
        QTest::qWait(2 * kShortTimeoutMs);
        QCOMPARE(window->results().rowCount(), 0);
        QCOMPARE(boxes.lines(), QStringList());
        // Still one request: /never was never asked for.
        QCOMPARE(server.requests().size(), std::size_t{1});
    }

    // Destroying the window while a reply is delayed 100 ms shows no box, and at most one more
    // request goes out.
    void windowGoneWhileAWorkerWaitsIsHarmless() {
        ScriptedServer server;
        server.setDefaultReply(
            Script().pause(std::chrono::milliseconds(100)).send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
        useTemplates({server.url("/a"), server.url("/b"), server.url("/c")});
        BoxRecorder boxes;
        auto window = makeWindow();
        submit(*window, QStringLiteral("x"));
        QTRY_COMPARE(server.requests().size(), std::size_t{1});
        window.reset();  // the worker's next call finds the run abandoned
        QTest::qWait(400);
        QCOMPARE(boxes.lines(), QStringList());
        QVERIFY(server.requests().size() <= 2);
    }

    // The first request, for old.com, is held 150 ms while the edit changes; the second template
    // then uses new.com.
    void editingTheDomainMidRunTakesEffectFromTheNextTemplate() {
        ScriptedServer server;
        server.setReplyFor(
            "/a?d=old.com",
            Script().pause(std::chrono::milliseconds(150)).send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
        useTemplates({server.url("/a?d=@#$@#$"), server.url("/b?d=@#$@#$")});
        BoxRecorder boxes;
        auto window = makeWindow();
        submit(*window, QStringLiteral("old.com"));
        QTRY_COMPARE(server.requests().size(), std::size_t{1});
        window->edt1->setText(QStringLiteral("new.com"));
        QVERIFY(waitForRunEnd(*window, boxes));
        QCOMPARE(cell(*window, 0, 1), QString::fromStdString(server.url("/a?d=old.com")));
        QCOMPARE(cell(*window, 1, 1), QString::fromStdString(server.url("/b?d=new.com")));
    }

    // Closing with no run ends the program once.
    void closingWithoutARunEndsTheProgram() {
        auto window = makeWindow();
        window->close();
        QCOMPARE(m_endRequests, 1);
    }
};

// Runs the single MainWindowTest object that the factory lambda makes.
int main(int argc, char** argv) {
    return mervosk::testsupport::runGuiTests(argc, argv, {[] { return new MainWindowTest; }});
}

#include "MainWindowTest.moc"
