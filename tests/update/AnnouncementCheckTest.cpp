// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "platform/crypto/SigningKey.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/update/Installers.h"
#include "tests/update/WorkingFolder.h"
#include "update/AnnouncementCheck.h"
#include "update/U_download.h"

namespace mervosk::update {
namespace {

using testsupport::Script;

// Upper bound in milliseconds for every wait here: a check's end, requests reaching the installer
// server and the download thread going away.
constexpr int kWaitMs = 20000;

// One recorded call of the notice callback: the widget it was given as owner and the text it was
// asked to show.
struct Notice {
    QWidget* owner;
    QString text;
};

// Builds the page, main window, download window and check together. Every notice the check raises
// goes through m_onNotice, so a test can change what a notice does after the fixture is built.
class AnnouncementCheckTest : public testing::Test {
protected:
    // The main window is shown first so that hand-off tests can see it hidden afterwards. The
    // loadFinished connection uses m_check as its context, so it goes away with the check and a
    // later disconnect can remove it by receiver.
    AnnouncementCheckTest() {
        m_mainWindow.show();
        // What wb1DocumentComplete does.
        QObject::connect(&m_page, &QWebEnginePage::loadFinished, &m_check, [this] { m_check.run(); });
        // A handed-off download stalls at once: its probe has no length.
        m_installerServer.setDefaultReply(testsupport::headReply(""));
    }

    /// Loads the announcement page with `script` in its head and waits until the check has ended.
    void load(const QString& script, const QString& body = "公告") {
        // The script sits in the head so the variables exist before loadFinished fires. The
        // charset meta makes the non-ASCII text and notices decode as UTF-8.
        const QByteArray html = ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><script>" + script +
                                 "</script></head><body>" + body + "</body></html>")
                                    .toUtf8();
        // Content-Length is the UTF-8 byte count, not the character count. For example, the
        // default body is 2 characters but 6 bytes. Every load gets this same reply until the next
        // call replaces it.
        m_pageServer.setDefaultReply(
            Script::reply("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                          "Content-Length: " +
                          std::to_string(html.size()) + "\r\n\r\n" + html.toStdString()));
        // The spy is made before the load starts, so an ended signal raised during the load is
        // still counted.
        QSignalSpy ended(&m_check, &AnnouncementCheck::ended);
        // Each load uses the same address, so a second load in one test is answered by the reply
        // set just above.
        m_page.load(QUrl(QString::fromStdString(m_pageServer.url("/plindor/seo12.html"))));
        // A failed ASSERT here returns only from load. The calling test goes on and then fails on
        // its own expectations.
        ASSERT_TRUE(ended.wait(kWaitMs));
    }
    /// Waits with the event loop running: the download needs the GUI thread to get on.
    static bool requestsArrive(const testsupport::ScriptedServer& server, std::size_t count) {
        // The event loop keeps running between polls. Returns false if fewer than `count` requests
        // have arrived after kWaitMs.
        return QTest::qWaitFor([&] { return server.requests().size() >= count; }, kWaitMs);
    }
    // The installer server answers every request with a probe reply that has no length, so a
    // handed-off download stalls after its first request.
    QString installerUrl() const { return QString::fromStdString(m_installerServer.url("/setup.exe")); }
    /// The three variables as page script; each argument is script source.
    static QString variables(const QString& version, const QString& text, const QString& address) {
        // The arguments are pasted in verbatim. For example, variables("'1.1'", "'x'", "''") gives
        // the source var app_ver = '1.1'; var app_text = 'x'; var app_url = '';.
        return "var app_ver = " + version + "; var app_text = " + text + "; var app_url = " + address + ";";
    }
    // The installer address as a single-quoted script string literal, ready to pass to variables.
    QString quotedUrl() const { return "'" + installerUrl() + "'"; }

    // Every sign of an offer is absent: no notice, the main window still shown, the download
    // window hidden and never started, edt1 empty, and no connection to the installer server.
    void expectNothingOffered() {
        EXPECT_TRUE(m_notices.empty());
        EXPECT_TRUE(m_mainWindow.isVisible());
        EXPECT_FALSE(m_download.isVisible());
        EXPECT_FALSE(m_download.downloadHandedOff());
        EXPECT_EQ(m_download.edt1->text(), "");
        EXPECT_EQ(m_installerServer.connectionCount(), 0u);
    }
    // Exactly one notice, owned by the main window. The download window is shown with `address` in
    // edt1 and its download started, and the main window is hidden.
    void expectHandedOff(const QString& text, const QString& address) {
        ASSERT_EQ(m_notices.size(), 1u);
        EXPECT_EQ(m_notices[0].owner, &m_mainWindow);
        EXPECT_EQ(m_notices[0].text, text);
        EXPECT_TRUE(m_download.isVisible());
        EXPECT_EQ(m_download.edt1->text(), address);
        EXPECT_TRUE(m_download.downloadHandedOff());
        EXPECT_FALSE(m_mainWindow.isVisible());
    }

    // Declared first, so it is destroyed after every other member.
    testsupport::WorkingFolder m_folder;
    testsupport::ScriptedServer m_pageServer;
    testsupport::ScriptedServer m_installerServer;
    // Stands in for the program's main window: the check hides it on hand-off and leaves it shown
    // otherwise.
    QWidget m_mainWindow;
    // Verifies against a freshly generated key's public key.
    TFrm_download m_download{crypto::SigningKey::generate().publicKey()};
    QWebEngineProfile m_profile;  // off the record: nothing on disk, nothing shared between tests
    // Declared after m_profile, so the page is destroyed before the profile it uses.
    QWebEnginePage m_page{&m_profile};
    std::vector<Notice> m_notices;
    /// What the notice does; by default it records and returns, as if OK were pressed at once.
    std::function<void(QWidget*, const QString&)> m_onNotice = [this](QWidget* owner, const QString& text) {
        m_notices.push_back({owner, text});
    };
    // Declared last, so it is built after everything it is given pointers to and destroyed first.
    // The lambda reads m_onNotice on each call, so reassigning it in a test takes effect.
    AnnouncementCheck m_check{&m_mainWindow, &m_page, &m_download,
                              [this](QWidget* owner, const QString& text) { m_onNotice(owner, text); }};
};

// A page whose values lead to an offer. The version and text are script source, and shownText is
// the text the notice must show.
struct OfferCase {
    const char* name;
    QString version;  // script source
    QString text;     // script source
    QString shownText;
};

// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << c.name;
}

class Offered : public AnnouncementCheckTest, public testing::WithParamInterface<OfferCase> {};

// Each case must raise one notice with the page's text, hand the installer address to the download
// window, and start the download.
TEST_P(Offered, ShowsTheTextAndHandsTheAddressOver) {
    load(variables(GetParam().version, GetParam().text, quotedUrl()));
    expectHandedOff(GetParam().shownText, installerUrl());
    // The download began with the probe of the announced address.
    ASSERT_TRUE(requestsArrive(m_installerServer, 1));
    // The first 16 bytes of the first request hold the method and the path of the announced
    // address.
    EXPECT_EQ(m_installerServer.requests()[0].bytes.substr(0, 16), "HEAD /setup.exe ");
    EXPECT_EQ(m_check.appText(), GetParam().shownText);
    EXPECT_EQ(m_check.appUrl(), installerUrl());
}

// The current version compares as an exact string (the NotOffered cases show it is 1.2). A
// trailing zero, a blank, a letter or an empty or undefined version all differ and are offered. An
// undefined text shows as empty, a number shows as its digits, and markup and newlines are shown
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Versions, Offered,
    testing::Values(OfferCase{"Older", "'1.1'", "'新版本 1.3 已发布'", "新版本 1.3 已发布"},
                    OfferCase{"TrailingZero", "'1.20'", "'x'", "x"}, OfferCase{"LeadingBlank", "' 1.2'", "'x'", "x"},
                    OfferCase{"TrailingBlank", "'1.2 '", "'x'", "x"}, OfferCase{"OtherCase", "'V1.2'", "'x'", "x"},
                    OfferCase{"EmptyVersion", "''", "'x'", "x"},
                    OfferCase{"UndefinedVersionIsEmpty", "undefined", "'x'", "x"},
                    OfferCase{"NumberOtherThanCurrent", "1.1", "'x'", "x"}, OfferCase{"EmptyText", "'1.3'", "''", ""},
                    OfferCase{"UndefinedText", "'1.3'", "undefined", ""}, OfferCase{"NumberText", "'1.3'", "42", "42"},
                    OfferCase{"MarkupShownAsIs", "'1.3'", "'<b>新</b> &amp;'", "<b>新</b> &amp;"},
                    OfferCase{"MultiLineText", "'1.3'", "'第一行\\n第二行'", "第一行\n第二行"}),
    [](const testing::TestParamInfo<OfferCase>& p) { return std::string(p.param.name); });

// A page that must lead to no offer. @URL@ is replaced by the quoted installer address before
// loading.
struct NothingCase {
    const char* name;
    QString script;  // with @URL@ for the installer's quoted address
};

void PrintTo(const NothingCase& c, std::ostream* os) {
    *os << c.name;
}

class NotOffered : public AnnouncementCheckTest, public testing::WithParamInterface<NothingCase> {};

TEST_P(NotOffered, LeavesEverythingAsItWas) {
    // A copy, because QString::replace changes the string in place.
    QString script = GetParam().script;
    load(script.replace("@URL@", quotedUrl()));
    expectNothingOffered();
}

// No offer comes from a version equal to the current one (as a string or a number), from a
// missing, null or non-string value, from a getter that throws, or from variables defined only
// inside a child frame. That frame's address never reaches the installer server.
INSTANTIATE_TEST_SUITE_P(
    Pages, NotOffered,
    testing::Values(
        NothingCase{"CurrentVersion", "var app_ver = '1.2'; var app_text = 'x'; var app_url = @URL@;"},
        NothingCase{"CurrentVersionAsNumber", "var app_ver = 1.2; var app_text = 'x'; var app_url = @URL@;"},
        NothingCase{"OnlyVersionAndText", "var app_ver = '1.1'; var app_text = 'x';"},
        NothingCase{"OnlyVersion", "var app_ver = '1.1';"}, NothingCase{"NoVariables", ""},
        NothingCase{"NullVersion", "var app_ver = null; var app_text = 'x'; var app_url = @URL@;"},
        NothingCase{"NullText", "var app_ver = '1.1'; var app_text = null; var app_url = @URL@;"},
        NothingCase{"NullAddress", "var app_ver = '1.1'; var app_text = 'x'; var app_url = null;"},
        NothingCase{"ObjectAddress", "var app_ver = '1.1'; var app_text = 'x'; var app_url = {};"},
        NothingCase{"VersionThatThrows",
                    "Object.defineProperty(window, 'app_ver', {get: function () { throw new Error('no'); }});"
                    "var app_text = 'x'; var app_url = @URL@;"},
        NothingCase{"OnlyAFrameDefinesThem",
                    "document.addEventListener('DOMContentLoaded', function () {"
                    "  var frame = document.createElement('iframe');"
                    "  frame.srcdoc = \"<script>var app_ver = '1.1'; var app_text = 'x'; var app_url = "
                    "'http://127.0.0.1:9/';<\\/script>\";"
                    "  document.body.appendChild(frame);"
                    "});"}),
    [](const testing::TestParamInfo<NothingCase>& p) { return std::string(p.param.name); });

// Global let and const bindings are not properties of window, yet the check still reads them.
TEST_F(AnnouncementCheckTest, ReadsGlobalLetAndConstToo) {
    load("let app_ver = '1.1'; const app_text = 'x'; let app_url = " + quotedUrl() + ";");
    expectHandedOff("x", installerUrl());
}

// An empty address is still handed off. The download then ends without any connection, and its
// window stays shown.
TEST_F(AnnouncementCheckTest, AnEmptyAddressIsHandedOffAsItIs) {
    load(variables("'1.1'", "'x'", "''"));
    expectHandedOff("x", "");
    // A null downloadThread means the download's body has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_download.downloadThread() == nullptr; }, kWaitMs));
    EXPECT_EQ(m_installerServer.connectionCount(), 0u);
    EXPECT_TRUE(m_download.isVisible());
}

// Values are stored one at a time as each read succeeds, so a read that fails keeps every earlier
// value.
TEST_F(AnnouncementCheckTest, StoresEachValueAsItIsRead) {
    load(variables("'1.2'", "'first text'", "'http://127.0.0.1:9/first'"));
    EXPECT_EQ(m_check.appVer(), "1.2");
    EXPECT_EQ(m_check.appText(), "first text");
    EXPECT_EQ(m_check.appUrl(), "http://127.0.0.1:9/first");
    // The third read fails: the first two values are stored all the same.
    load("var app_ver = '1.2'; var app_text = 'second text';");
    EXPECT_EQ(m_check.appVer(), "1.2");
    EXPECT_EQ(m_check.appText(), "second text");
    EXPECT_EQ(m_check.appUrl(), "http://127.0.0.1:9/first");
    // All three reads fail here, so the version and text keep their values from the load before.
    load("");
    EXPECT_EQ(m_check.appVer(), "1.2");
    EXPECT_EQ(m_check.appText(), "second text");
    expectNothingOffered();
}

// The same check runs on each loadFinished: the first page matches the current version, and the
// second page is offered.
TEST_F(AnnouncementCheckTest, RunsAgainOnEveryLoad) {
    load(variables("'1.2'", "'x'", quotedUrl()));
    expectNothingOffered();
    load(variables("'1.3'", "'newer'", quotedUrl()));
    expectHandedOff("newer", installerUrl());
}

// Once handed off, a later offer neither shows a notice nor replaces edt1, and it opens no second
// connection. The values are still read and stored.
TEST_F(AnnouncementCheckTest, AfterAHandOffLaterChecksHandOffNothing) {
    load(variables("'1.3'", "'first'", quotedUrl()));
    expectHandedOff("first", installerUrl());
    ASSERT_TRUE(requestsArrive(m_installerServer, 1));
    load(variables("'1.4'", "'second'", "'http://127.0.0.1:9/other'"));
    // Still only the first notice.
    EXPECT_EQ(m_notices.size(), 1u);
    EXPECT_EQ(m_download.edt1->text(), installerUrl());
    EXPECT_EQ(m_check.appText(), "second");
    EXPECT_EQ(m_installerServer.connectionCount(), 1u);
}

TEST_F(AnnouncementCheckTest, ACheckRunInsideTheOpenNoticeHandsOffOnlyOnce) {
    // While the first notice is open, the pane loads the page again: the second check shows its own
    // notice and hands off; the first, once dismissed, finds the download handed off.
    int depth = 0;
    // depth is 0 only for the outer notice, so only that one reloads and the nested notice returns
    // at once.
    m_onNotice = [&](QWidget* owner, const QString& text) {
        m_notices.push_back({owner, text});
        if (depth++ == 0) {
            QSignalSpy ended(&m_check, &AnnouncementCheck::ended);
            // The reload is posted, not called: the browser's next piece of work may be waiting behind the
            // offer among the events the glib dispatcher was sending, and a nested loop delivers those only
            // once something new is posted. The real box posts its own events as it opens; this bare loop
            // would otherwise hold the page still until it timed out.
            QMetaObject::invokeMethod(
                &m_page, [this] { m_page.triggerAction(QWebEnginePage::Reload); }, Qt::QueuedConnection);
            // The nested check ends while the outer notice is still open.
            ASSERT_TRUE(ended.wait(kWaitMs));
        }
    };
    load(variables("'1.3'", "'x'", quotedUrl()));
    // Two notices were shown, yet exactly one download connection was made.
    EXPECT_EQ(m_notices.size(), 2u);
    EXPECT_TRUE(m_download.downloadHandedOff());
    EXPECT_FALSE(m_mainWindow.isVisible());
    ASSERT_TRUE(requestsArrive(m_installerServer, 1));
    EXPECT_EQ(m_installerServer.connectionCount(), 1u);
}

// A notice that throws stops the hand-off. load still sees the check end, and the main window
// stays shown.
TEST_F(AnnouncementCheckTest, AFailedHandOffKeepsTheMainWindow) {
    m_onNotice = [](QWidget*, const QString&) { throw std::runtime_error("the box failed"); };
    load(variables("'1.3'", "'x'", quotedUrl()));
    EXPECT_TRUE(m_mainWindow.isVisible());
    EXPECT_FALSE(m_download.isVisible());
    EXPECT_FALSE(m_download.downloadHandedOff());
}

// Clicking btn1 while the notice is open asks the program to end, and the check then hands nothing
// off.
TEST_F(AnnouncementCheckTest, NoHandOffOnceTheProgramIsEnding) {
    m_onNotice = [this](QWidget* owner, const QString& text) {
        m_notices.push_back({owner, text});
        m_download.btn1Click();  // the program is asked to end while the notice is open
    };
    load(variables("'1.3'", "'x'", quotedUrl()));
    EXPECT_EQ(m_notices.size(), 1u);
    EXPECT_FALSE(m_download.downloadHandedOff());
    EXPECT_TRUE(m_mainWindow.isVisible());
}

// With a null page, run ends at once and emits ended exactly once.
TEST_F(AnnouncementCheckTest, WithoutAPageOrADownloadWindowNothingHappens) {
    AnnouncementCheck noPage(&m_mainWindow, nullptr, &m_download, m_onNotice);
    QSignalSpy ended(&noPage, &AnnouncementCheck::ended);
    noPage.run();
    EXPECT_EQ(ended.count(), 1);

    // Removes the fixture's check from loadFinished so that only noWindow runs on the next load.
    QObject::disconnect(&m_page, nullptr, &m_check, nullptr);
    AnnouncementCheck noWindow(&m_mainWindow, &m_page, nullptr, m_onNotice);
    QObject::connect(&m_page, &QWebEnginePage::loadFinished, &noWindow, [&] { noWindow.run(); });
    // ASCII only, with one var statement declaring all three variables.
    const std::string page = "<script>var app_ver='1.3', app_text='x', app_url='';</script>";
    m_pageServer.setDefaultReply(Script::reply("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                               std::to_string(page.size()) + "\r\n\r\n" + page));
    QSignalSpy noWindowEnded(&noWindow, &AnnouncementCheck::ended);
    m_page.load(QUrl(QString::fromStdString(m_pageServer.url("/plindor/seo12.html"))));
    ASSERT_TRUE(noWindowEnded.wait(kWaitMs));
    // The values are read even without a download window, but no notice is shown.
    EXPECT_EQ(noWindow.appVer(), "1.3");
    EXPECT_TRUE(m_notices.empty());
    EXPECT_TRUE(m_mainWindow.isVisible());
}

// A check given no window uses the global Frm_download, read when it runs rather than when it is
// built.
TEST_F(AnnouncementCheckTest, WithoutAWindowGivenTheGlobalDownloadWindowIsUsed) {
    QObject::disconnect(&m_page, nullptr, &m_check, nullptr);
    AnnouncementCheck check(&m_mainWindow, &m_page, nullptr, m_onNotice);
    QObject::connect(&m_page, &QWebEnginePage::loadFinished, &check, [&] { check.run(); });
    // Created after the check, as the program's start-up may do.
    Frm_download = &m_download;
    const QByteArray html = ("<script>" + variables("'1.3'", "'x'", quotedUrl()) + "</script>").toUtf8();
    m_pageServer.setDefaultReply(Script::reply("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                               std::to_string(html.size()) + "\r\n\r\n" + html.toStdString()));
    QSignalSpy ended(&check, &AnnouncementCheck::ended);
    m_page.load(QUrl(QString::fromStdString(m_pageServer.url("/plindor/seo12.html"))));
    // The result is kept so the global is cleared before an ASSERT could return early.
    const bool checked = ended.wait(kWaitMs);
    // Cleared before the fixture's m_download is destroyed.
    Frm_download = nullptr;
    ASSERT_TRUE(checked);
    expectHandedOff("x", installerUrl());
}

}  // namespace
}  // namespace mervosk::update
