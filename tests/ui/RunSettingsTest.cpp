// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "submission/SubmitController.h"
#include "submission/TemplateStore.h"
#include "tests/submission/LinkFixturePages.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/support/tls/TlsServer.h"
#include "tests/ui/BoxRecorder.h"
#include "tests/ui/GuiTestMain.h"
#include "tests/ui/WindowFixture.h"
#include "ui/ResultExport.h"
#include "ui/ResultListModel.h"
#include "ui/RunSettingsFile.h"
#include "ui/U_Main.h"
#include "ui/U_settings.h"
#include "ui/widgets/PanelStatusBar.h"
#include "ui/widgets/ResultListView.h"

using mervosk::submission::LinkFixture;
using mervosk::submission::LinkFixturePage;
using mervosk::submission::RunSettings;
using mervosk::testsupport::BoxRecorder;
using mervosk::testsupport::cell;
using mervosk::testsupport::kCompletionNotice;
using mervosk::testsupport::kShortTimeoutMs;
using mervosk::testsupport::rows;
using mervosk::testsupport::Script;
using mervosk::testsupport::ScriptedServer;
using mervosk::testsupport::submit;
using mervosk::testsupport::TestCertificates;
using mervosk::testsupport::TlsServer;
using mervosk::testsupport::waitForRunEnd;
using mervosk::testsupport::WindowFixture;
using mervosk::testsupport::writeFile;
using mervosk::ui::RunSettingsFile;
using mervosk::ui::TFrm_Main;
using mervosk::ui::TFrm_settings;

// Registering std::optional<QByteArray> as a metatype lets it be a QTest data column, so a row can
// tell "no file at all" (an empty optional) apart from "a file with no bytes" (an optional holding
// "").
Q_DECLARE_METATYPE(std::optional<QByteArray>)

namespace {

// Builds a complete raw 302 response with an empty body. A run that follows redirects goes on to
// location, and a run with maxRedirects=0 reports the redirection as its failure, as
// defaultsSendTheSameBytesWithOrWithoutAFile checks.
std::string redirectTo(const std::string& location) {
    return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n";
}

// The open context menu of the results list, with its item texts.
QMenu* openResultMenu(TFrm_Main& window) {
    // Emitting the view's signal directly runs the same slot a right click at (10,10) would. The
    // menu is looked up first as the active popup, then by its object name "resultMenu". The
    // function returns null when neither is found.
    emit window.lv1->customContextMenuRequested(QPoint(10, 10));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
        menu = window.findChild<QMenu*>(QStringLiteral("resultMenu"));
    }
    return menu;
}

// Separators are dropped, so a test can compare the menu's whole item list, in order, against a
// plain QStringList.
QStringList itemTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    return texts;
}

// Triggers the first action whose text matches exactly. It returns false when no menu appears or
// no item matches, which is how tests assert that an item is absent. The menu is closed on every
// path so that it is not still the active popup at the next openResultMenu call.
bool chooseMenuItem(TFrm_Main& window, const QString& text) {
    QMenu* menu = openResultMenu(window);
    if (menu == nullptr) {
        return false;
    }
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            action->trigger();
            menu->close();
            return true;
        }
    }
    menu->close();
    return false;
}

// Writes the model through writeResultsCsv and reads the file back. If the file can't be opened,
// it returns an empty list, so value(0) is an empty string and the caller's comparison fails.
QStringList csvLines(const mervosk::ui::ResultListModel& model, const std::filesystem::path& file) {
    const QString path = QString::fromStdString(file.string());
    mervosk::ui::writeResultsCsv(model, path);
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList lines = QString::fromUtf8(in.readAll().mid(3)).split(QStringLiteral("\r\n"));
    lines.removeLast();  // after the last line end
    return lines;
}

// Returns an empty string when no accessibility interface exists, so a missing one fails a
// comparison instead of being dereferenced.
QString accessibleName(QObject* object) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible == nullptr ? QString() : accessible->text(QAccessible::Name);
}

// Same lookup as accessibleName, but reads the Description text, which the settings window uses to
// state each spin box's allowed range.
QString accessibleDescription(QObject* object) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible == nullptr ? QString() : accessible->text(QAccessible::Description);
}

}  // namespace

// Each private slot is one QTest case. init and cleanup around every case give it a new
// WindowFixture, whose folder holds the settings file, templates and exported files.
class RunSettingsTest : public QObject {
    Q_OBJECT

private:
    // Owns the per-test folder and builds main windows. Resetting it in cleanup means no test sees
    // a settings file left by another.
    std::unique_ptr<WindowFixture> m_fixture;
    // <fixture folder>/config/Mervosk/Mervosk.conf. init only computes this path; a test that
    // needs the file creates its parent folders and writes it.
    std::filesystem::path m_settings;

    // The same settings path as a QString, which RunSettingsFile, makeWindow and the warning
    // checks take.
    QString settingsPath() const { return QString::fromStdString(m_settings.string()); }

    // With no argument, the window reads this test's settings file at start. Passing another path,
    // such as a file that doesn't exist, gives a window started without one.
    std::unique_ptr<TFrm_Main> makeWindow(std::optional<QString> settingsFile = std::nullopt) {
        return m_fixture->makeWindow({.settingsFile = settingsFile.value_or(settingsPath())});
    }

    // Hands the fixture the list of templates that the next window's submits will use.
    void useTemplates(const std::vector<std::optional<std::string>>& templates) { m_fixture->useTemplates(templates); }

    // The defaults passed to RunSettingsFile::load differ from RunSettings{} only in
    // timeoutMs=5000. Every warning is appended in the order it is reported. With warnings null,
    // they are discarded.
    static RunSettings load(const QString& path, QStringList* warnings = nullptr) {
        RunSettings defaults;
        defaults.timeoutMs = 5000;
        return RunSettingsFile(path).load(defaults, [warnings](const QString& warning) {
            if (warnings != nullptr) {
                *warnings << warning;
            }
        });
    }

private slots:
    // m_settings is only computed here. Tests that need the file create config/Mervosk themselves.
    void init() {
        m_fixture = std::make_unique<WindowFixture>();
        m_settings = m_fixture->folder() / "config" / "Mervosk" / "Mervosk.conf";
    }

    // Destroying the fixture between tests keeps one test's windows and files away from the next.
    void cleanup() { m_fixture.reset(); }

    // Each row gives the file content (or none), the four values load must return, and the keys
    // expected in the warnings, in the order the warnings come.
    void fileGivesEachSettingOrItsDefault_data() {
        QTest::addColumn<std::optional<QByteArray>>("content");
        QTest::addColumn<bool>("https");
        QTest::addColumn<int>("maxRedirects");
        QTest::addColumn<int>("jobs");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<QStringList>("warnedKeys");
        const QStringList none;
        // No file and an empty file both give every default and no warning: https false,
        // maxRedirects 0, jobs 1, timeoutMs 5000.
        QTest::addRow("no file") << std::optional<QByteArray>() << false << 0 << 1 << 5000 << none;
        QTest::addRow("empty file") << std::optional<QByteArray>("") << false << 0 << 1 << 5000 << none;
        // Keys are read only from [submit], so jobs=9 under [window] is ignored without a warning.
        QTest::addRow("other group only")
            << std::optional<QByteArray>("[window]\njobs=9\n") << false << 0 << 1 << 5000 << none;
        QTest::addRow("every value") << std::optional<QByteArray>(
                                            "[submit]\nhttps=true\nmaxRedirects=5\njobs=16\ntimeoutMs=2000\n")
                                     << true << 5 << 16 << 2000 << none;
        // Writing each default explicitly gives the same result as leaving the key out.
        QTest::addRow("all defaults written")
            << std::optional<QByteArray>("[submit]\nhttps=false\nmaxRedirects=0\njobs=1\ntimeoutMs=5000\n") << false
            << 0 << 1 << 5000 << none;
        // The inclusive ranges are maxRedirects 0..100, jobs 1..512 and timeoutMs 1..2147483647,
        // the largest int. "1" is accepted as true for https.
        QTest::addRow("range ends") << std::optional<QByteArray>(
                                           "[submit]\nhttps=1\nmaxRedirects=100\njobs=512\ntimeoutMs=1\n")
                                    << true << 100 << 512 << 1 << none;
        QTest::addRow("other range ends")
            << std::optional<QByteArray>("[submit]\nmaxRedirects=0\njobs=1\ntimeoutMs=2147483647\n") << false << 0 << 1
            << 2147483647 << none;
        // Blanks around keys and values are ignored, and "TRUE" is taken as true, so flags are not
        // case-sensitive.
        QTest::addRow("blanks around values")
            << std::optional<QByteArray>("[submit]\njobs = 8 \nhttps = TRUE\n") << true << 0 << 8 << 5000 << none;
        QTest::addRow("one missing key") << std::optional<QByteArray>("[submit]\njobs=4\n") << false << 0 << 4 << 5000
                                         << none;
        // Each key just past its range falls back to its own default with its own warning.
        // https=true in the same file is still taken.
        QTest::addRow("out of range") << std::optional<QByteArray>(
                                             "[submit]\nmaxRedirects=101\njobs=0\ntimeoutMs=0\nhttps=true\n")
                                      << true << 0 << 1 << 5000 << QStringList{"maxRedirects", "jobs", "timeoutMs"};
        // Twenty nines is larger than any 64-bit integer (18446744073709551615 is the largest
        // unsigned one). It is still warned as one bad jobs value and falls back to 1.
        QTest::addRow("too large for a number") << std::optional<QByteArray>("[submit]\njobs=99999999999999999999\n")
                                                << false << 0 << 1 << 5000 << QStringList{"jobs"};
        // The keys appear in the file as https, jobs, timeoutMs, maxRedirects, but the warnings
        // come as https, maxRedirects, jobs, timeoutMs. So warnings follow a fixed key order, not
        // the file's line order.
        QTest::addRow("unreadable") << std::optional<QByteArray>(
                                           "[submit]\nhttps=maybe\njobs=sixteen\ntimeoutMs=2s\nmaxRedirects=\n")
                                    << false << 0 << 1 << 5000
                                    << QStringList{"https", "maxRedirects", "jobs", "timeoutMs"};
        // A comma in the value is rejected as a whole; jobs does not take the first item.
        QTest::addRow("a list") << std::optional<QByteArray>("[submit]\njobs=1, 2\n") << false << 0 << 1 << 5000
                                << QStringList{"jobs"};
        // A negative maxRedirects is warned and replaced by 0.
        QTest::addRow("negative") << std::optional<QByteArray>("[submit]\nmaxRedirects=-1\n") << false << 0 << 1 << 5000
                                  << QStringList{"maxRedirects"};
    }

    // The file is written only when the row has content, so the "no file" row loads from a path
    // that doesn't exist. caFile must stay empty in every row because no row sets it.
    void fileGivesEachSettingOrItsDefault() {
        QFETCH(std::optional<QByteArray>, content);
        QFETCH(bool, https);
        QFETCH(int, maxRedirects);
        QFETCH(int, jobs);
        QFETCH(int, timeoutMs);
        QFETCH(QStringList, warnedKeys);
        if (content) {
            std::filesystem::create_directories(m_settings.parent_path());
            writeFile(m_settings, *content);
        }
        QStringList warnings;
        const RunSettings settings = load(settingsPath(), &warnings);
        QCOMPARE(settings.https, https);
        QCOMPARE(settings.maxRedirects, maxRedirects);
        QCOMPARE(settings.jobs, jobs);
        QCOMPARE(settings.timeoutMs, timeoutMs);
        QCOMPARE(settings.caFile, std::string());
        QCOMPARE(warnings.size(), warnedKeys.size());
        for (qsizetype i = 0; i < warnedKeys.size(); ++i) {
            // Matching "] key " ties each warning to the key right after the "[submit]" group tag
            // and followed by a space, so one key's name can't match inside another's.
            QVERIFY2(warnings[i].contains(QStringLiteral("] ") + warnedKeys[i] + QStringLiteral(" ")),
                     qPrintable(warnings[i]));
            QVERIFY2(warnings[i].contains(settingsPath()), qPrintable(warnings[i]));
        }
    }

    // Two ways the whole file is rejected: a folder where the file should be, and content that
    // doesn't parse as INI. Each must give all defaults and exactly one warning.
    void unreadableFileGivesDefaultsAndOneWarning_data() {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("why");
        QTest::addRow("a folder in its place") << true << QByteArray() << QStringLiteral(" 无法读取，全部使用默认值");
        // The valid jobs=8 before the malformed lines is not kept either. Once the file fails to
        // parse, nothing from it is used.
        QTest::addRow("not INI at all") << false << QByteArray("[submit]\njobs=8\n[[[\x01\xff\n=\n")
                                        << QStringLiteral(" 不是设置文件的格式，全部使用默认值");
    }

    void unreadableFileGivesDefaultsAndOneWarning() {
        QFETCH(bool, folder);
        QFETCH(QByteArray, content);
        QFETCH(QString, why);
        if (folder) {
            // Creates a directory at the settings file's own path, so opening it as a file fails.
            std::filesystem::create_directories(m_settings);
        } else {
            std::filesystem::create_directories(m_settings.parent_path());
            writeFile(m_settings, content);
        }
        QStringList warnings;
        // Comparing the whole struct with RunSettings{} checks every field, caFile and the flags
        // included, not only the four checked above.
        QCOMPARE(load(settingsPath(), &warnings), RunSettings{});
        QCOMPARE(warnings, QStringList{QStringLiteral("设置文件 ") + settingsPath() + why});
    }

    // The expected notice quotes the offending value, cut to 40 characters plus "…" when longer,
    // then gives the reason and the default used. "Out of range" notices also give the range.
    void noticeQuotesTheValueShortAndSaysWhy_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("notice");  ///< after "设置文件 <path>："
        // Forty nines: the longest value quoted whole. The "a long number" and "forty characters
        // whole" rows both use it, one with "…" and one without.
        const QString many40 = QString(40, QLatin1Char('9'));
        QTest::addRow("out of range") << QByteArray("[submit]\njobs=513\n")
                                      << QStringLiteral("[submit] jobs 的值“513”超出范围（1 到 512），改用默认值 1");
        // A number too large to hold is reported as out of range, not as unreadable, and quoted in
        // full because it is only 20 characters.
        QTest::addRow("too large for any number")
            << QByteArray("[submit]\njobs=99999999999999999999\n")
            << QStringLiteral("[submit] jobs 的值“99999999999999999999”超出范围（1 到 512），改用默认值 1");
        QTest::addRow("wait limit of zero")
            << QByteArray("[submit]\ntimeoutMs=0\n")
            << QStringLiteral("[submit] timeoutMs 的值“0”超出范围（1 到 2147483647），改用默认值 5000");
        QTest::addRow("not a number") << QByteArray("[submit]\nmaxRedirects=3x\n")
                                      << QStringLiteral("[submit] maxRedirects 的值“3x”无法识别，改用默认值 0");
        QTest::addRow("not a flag") << QByteArray("[submit]\nhttps=maybe\n")
                                    << QStringLiteral("[submit] https 的值“maybe”无法识别，改用默认值 false");
        QTest::addRow("the page check not a flag")
            << QByteArray("[submit]\ncheckLinks=yes\n")
            << QStringLiteral("[submit] checkLinks 的值“yes”无法识别，改用默认值 false");
        // 20 << 20 is 20,971,520 bytes on one line. Only the first 40 characters appear in the
        // notice.
        QTest::addRow("a line of 20 MB") << QByteArray("[submit]\ntimeoutMs=") + QByteArray(20 << 20, 'x') + "\n"
                                         << QStringLiteral("[submit] timeoutMs 的值“") + QString(40, QLatin1Char('x')) +
                                                QStringLiteral("…”无法识别，改用默认值 5000");
        QTest::addRow("a long number") << QByteArray("[submit]\njobs=") + QByteArray(1000, '9') + "\n"
                                       << QStringLiteral("[submit] jobs 的值“") + many40 +
                                              QStringLiteral("…”超出范围（1 到 512），改用默认值 1");
        // Exactly 40 characters is quoted with no "…", which fixes the cut-off as "more than 40".
        QTest::addRow("forty characters whole")
            << QByteArray("[submit]\njobs=") + QByteArray(40, '9') + "\n"
            << QStringLiteral("[submit] jobs 的值“") + many40 + QStringLiteral("”超出范围（1 到 512），改用默认值 1");
        // 41 three-byte characters (123 bytes) keep 40 characters, not 40 bytes, so the cut never
        // splits a character's UTF-8 bytes.
        QTest::addRow("characters, not bytes")
            << QByteArray("[submit]\njobs=") + QStringLiteral("六").repeated(41).toUtf8() + "\n"
            << QStringLiteral("[submit] jobs 的值“") + QStringLiteral("六").repeated(40) +
                   QStringLiteral("…”无法识别，改用默认值 1");
        // Each emoji is two UTF-16 units. Forty kept whole means the cut counts code points and
        // never leaves half a surrogate pair.
        QTest::addRow("a character beyond 16 bits kept whole")
            << QByteArray("[submit]\njobs=") + QStringLiteral("😀").repeated(41).toUtf8() + "\n"
            << QStringLiteral("[submit] jobs 的值“") + QStringLiteral("😀").repeated(40) +
                   QStringLiteral("…”无法识别，改用默认值 1");
        // The caFile path is cut the same way: "/no/such/" is 9 characters plus 31 'd' makes 40.
        // An unreadable certificate file is refused, not replaced by a default value.
        QTest::addRow("a long trusted file")
            << QByteArray("[submit]\ncaFile=/no/such/") + QByteArray(100, 'd') + "\n"
            << QStringLiteral("[submit] caFile 指定的证书文件“/no/such/") + QString(31, QLatin1Char('d')) +
                   QStringLiteral("…”无法读取，不予采用");
    }

    // Every row expects all defaults and a single warning made of the fixed prefix, the path, a
    // full-width colon and the row's notice.
    void noticeQuotesTheValueShortAndSaysWhy() {
        QFETCH(QByteArray, content);
        QFETCH(QString, notice);
        std::filesystem::create_directories(m_settings.parent_path());
        writeFile(m_settings, content);
        QStringList warnings;
        QCOMPARE(load(settingsPath(), &warnings), RunSettings{});
        QCOMPARE(warnings, QStringList{QStringLiteral("设置文件 ") + settingsPath() + QStringLiteral("：") + notice});
    }

    // Any readable file is accepted as caFile; content "x" is enough at load time. The warnings
    // list is reused, so the final size of 1 comes from the missing-path load alone.
    void trustedFileIsTakenWhenReadable() {
        std::filesystem::create_directories(m_settings.parent_path());
        const auto ca = m_fixture->folder() / "ca.pem";
        writeFile(ca, "x");
        writeFile(m_settings, QByteArray("[submit]\nhttps=true\ncaFile=") + ca.string().c_str() + "\n");
        QStringList warnings;
        QCOMPARE(load(settingsPath(), &warnings).caFile, ca.string());
        QVERIFY(warnings.isEmpty());
        writeFile(m_settings, "[submit]\ncaFile=/no/such/ca.pem\n");
        QCOMPARE(load(settingsPath(), &warnings).caFile, std::string());
        QCOMPARE(warnings.size(), 1);
    }

    // The file starts with a caFile line and an unrelated [other] group. After save, load must
    // still return the old caFile, so saving leaves keys it doesn't write where they were.
    void savingWritesTheFourKeysAndKeepsTheRest() {
        std::filesystem::create_directories(m_settings.parent_path());
        const auto ca = m_fixture->folder() / "ca.pem";
        writeFile(ca, "x");
        writeFile(m_settings, QByteArray("[submit]\ncaFile=") + ca.string().c_str() + "\n[other]\nkey=kept\n");
        RunSettings chosen;
        chosen.https = true;
        chosen.maxRedirects = 7;
        chosen.jobs = 12;
        chosen.timeoutMs = 3000;
        chosen.rowTimeoutMs = 30000;
        RunSettingsFile(settingsPath()).save(chosen);
        // Set only after save, so the comparison proves caFile was read back from the original
        // line and not from the struct passed to save.
        chosen.caFile = ca.string();
        QCOMPARE(load(settingsPath()), chosen);
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // Checks the five written keys plus the kept foreign key as raw text, so both the
        // spellings and their survival are tested.
        for (const char* line :
             {"https=true", "maxRedirects=7", "jobs=12", "timeoutMs=3000", "rowTimeoutMs=30000", "key=kept"}) {
            QVERIFY2(text.contains(line), line);
        }
    }

    // checkLinks accepts the same spellings as https ("true", "1" with blanks, "FALSE"). "on" and
    // an empty value each give exactly one warning and false.
    void pageCheckKeyIsReadAndSaved_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("checkLinks");
        QTest::addColumn<int>("warnings");
        QTest::addRow("on") << QByteArray("[submit]\ncheckLinks=true\n") << true << 0;
        QTest::addRow("on as 1, upper case around") << QByteArray("[submit]\ncheckLinks = 1 \n") << true << 0;
        QTest::addRow("off") << QByteArray("[submit]\ncheckLinks=FALSE\n") << false << 0;
        QTest::addRow("missing") << QByteArray("[submit]\njobs=2\n") << false << 0;
        QTest::addRow("in another group") << QByteArray("[window]\ncheckLinks=true\n") << false << 0;
        QTest::addRow("unreadable") << QByteArray("[submit]\ncheckLinks=on\n") << false << 1;
        QTest::addRow("empty") << QByteArray("[submit]\ncheckLinks=\n") << false << 1;
    }

    // After loading, saves the opposite flag with everything else at its default and reloads.
    // warned is not cleared, so an unchanged size shows the rewritten file adds no new warning.
    void pageCheckKeyIsReadAndSaved() {
        QFETCH(QByteArray, content);
        QFETCH(bool, checkLinks);
        QFETCH(int, warnings);
        std::filesystem::create_directories(m_settings.parent_path());
        writeFile(m_settings, content);
        QStringList warned;
        QCOMPARE(load(settingsPath(), &warned).checkLinks, checkLinks);
        QCOMPARE(warned.size(), warnings);
        // Other fields take their defaults, so this save also overwrites any bad value the row put
        // in the file.
        RunSettingsFile(settingsPath()).save(RunSettings{.checkLinks = !checkLinks});
        QCOMPARE(load(settingsPath(), &warned).checkLinks, !checkLinks);
        QCOMPARE(warned.size(), warnings);
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains(!checkLinks ? "checkLinks=true" : "checkLinks=false"));
    }

    // Making "config" a regular file means the settings file's parent folder can't be created, and
    // save must report that by throwing std::runtime_error.
    void savingIntoAPlaceThatCannotHoldTheFileFails() {
        writeFile(m_fixture->folder() / "config", "a file, not a folder");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, RunSettingsFile(settingsPath()).save(RunSettings{}));
    }

    void noFileAndNoPathAreTheDefaults() {
        QCOMPARE(load(QString()), RunSettings{});
        // No settings file is created at this test's own path either.
        RunSettingsFile(QString()).save(RunSettings{});  // nothing to write to, nothing thrown
        QVERIFY(!std::filesystem::exists(m_settings));
    }

    void standardFileIsUnderTheUsersConfigFolder() {
        // XDG_CONFIG_HOME is set only around the standardPath call and restored before the
        // comparison, so a failing QCOMPARE doesn't leave it changed.
        const QByteArray old = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((m_fixture->folder() / "xdg").string()));
        const QString path = RunSettingsFile::standardPath();
        qputenv("XDG_CONFIG_HOME", old);
        QCOMPARE(path, QString::fromStdString((m_fixture->folder() / "xdg" / "Mervosk" / "Mervosk.conf").string()));
    }

    // Ctrl+Comma opens the settings window. It is application-modal with a fixed size (minimum
    // equals maximum). Every text control uses the same 12-pixel font.
    void settingsWindowHasItsControlsRangesAndNames() {
        auto window = makeWindow();
        QTest::keyClick(window.get(), Qt::Key_Comma, Qt::ControlModifier);
        TFrm_settings& settings = window->settingsWindow();
        QTRY_VERIFY(settings.isVisible());
        QCOMPARE(settings.windowModality(), Qt::ApplicationModal);
        QCOMPARE(settings.minimumSize(), settings.maximumSize());
        QCOMPARE(settings.chk1->text(), QStringLiteral("提交 https 网址（检查证书）"));
        QCOMPARE(settings.lbl1->text(), QStringLiteral("跟随跳转，最多 N 次"));
        QCOMPARE(settings.lbl2->text(), QStringLiteral("同时提交 N 个"));
        QCOMPARE(settings.lbl3->text(), QStringLiteral("每次等待的时限（毫秒）"));
        QCOMPARE(settings.btn1->text(), QStringLiteral("恢复默认"));
        QCOMPARE(settings.btn2->text(), QStringLiteral("确定"));
        QCOMPARE(settings.btn3->text(), QStringLiteral("取消"));
        for (QWidget* control :
             std::initializer_list<QWidget*>{settings.chk1, settings.lbl1, settings.lbl2, settings.lbl3, settings.btn1,
                                             settings.btn2, settings.btn3}) {
            QCOMPARE(control->font().families().value(0), QStringLiteral("宋体"));
            QCOMPARE(control->font().pixelSize(), 12);
        }
        // se1, se2 and se3 use the same inclusive ranges that load enforces for maxRedirects, jobs
        // and timeoutMs, so the window can't offer a value the file would reject.
        QCOMPARE(std::make_pair(settings.se1->minimum(), settings.se1->maximum()), std::make_pair(0, 100));
        QCOMPARE(std::make_pair(settings.se2->minimum(), settings.se2->maximum()), std::make_pair(1, 512));
        QCOMPARE(std::make_pair(settings.se3->minimum(), settings.se3->maximum()), std::make_pair(1, 2147483647));
        QCOMPARE(settings.se2->toolTip(), QStringLiteral("可选 1 到 512"));
        // The range is given to se2 as a tooltip and to se3 as an accessible description.
        // Accessible names are the label texts, so a screen reader announces each box by its
        // label.
        QCOMPARE(accessibleDescription(settings.se3), QStringLiteral("可选 1 到 2147483647"));
        QCOMPARE(settings.chk1->isChecked(), false);
        QCOMPARE(settings.se1->value(), 0);
        QCOMPARE(settings.se2->value(), 1);
        QCOMPARE(accessibleName(settings.se1), settings.lbl1->text());
        QCOMPARE(accessibleName(settings.se2), settings.lbl2->text());
        QCOMPARE(accessibleName(settings.se3), settings.lbl3->text());
        QCOMPARE(accessibleName(settings.chk1), settings.chk1->text());
        // reject closes the modal window without applying or saving anything.
        settings.reject();
    }

    // se4 holds rowTimeoutMs, from 0 to the largest int, where 0 means no limit. It starts at 0.
    void rowLimitBoxIsOffFirstAndKeptByOk() {
        auto window = makeWindow();
        TFrm_settings& settings = window->settingsWindow();
        window->openSettings();
        QTRY_VERIFY(settings.isVisible());
        QCOMPARE(settings.lbl6->text(), QStringLiteral("每个网址最长等待（毫秒，0 为不限）"));
        QCOMPARE(accessibleName(settings.se4), settings.lbl6->text());
        QCOMPARE(accessibleDescription(settings.se4), QStringLiteral("可选 0 到 2147483647"));
        QCOMPARE(std::make_pair(settings.se4->minimum(), settings.se4->maximum()), std::make_pair(0, 2147483647));
        QCOMPARE(settings.se4->value(), 0);
        // Seen whole at the window's size, clear of its neighbours.
        for (QWidget* control : std::initializer_list<QWidget*>{settings.lbl6, settings.se4}) {
            // Each control's geometry, in its parent's coordinates, must fit inside the window's
            // own rectangle and must not overlap any of the listed neighbours.
            QVERIFY(settings.rect().contains(control->geometry()));
            for (QWidget* other : std::initializer_list<QWidget*>{settings.btn4, settings.lbl5, settings.btn1,
                                                                  settings.btn2, settings.btn3, settings.mem1}) {
                QVERIFY(!control->geometry().intersects(other->geometry()));
            }
        }
        QVERIFY(!settings.lbl6->geometry().intersects(settings.se4->geometry()));
        // Ok must apply 30000 to the controller and write it to the file. Reopening then shows the
        // stored value.
        settings.se4->setValue(30000);
        QTest::mouseClick(settings.btn2, Qt::LeftButton);
        QCOMPARE(window->controller().runSettings().rowTimeoutMs, 30000);
        QCOMPARE(load(settingsPath()).rowTimeoutMs, 30000);
        window->openSettings();
        QCOMPARE(settings.se4->value(), 30000);
        // The restore-defaults button resets the box to 0 only in the window. Cancel then discards
        // that, so a new window still reads 30000.
        QTest::mouseClick(settings.btn1, Qt::LeftButton);
        QCOMPARE(settings.se4->value(), 0);
        QTest::mouseClick(settings.btn3, Qt::LeftButton);
        QCOMPARE(makeWindow()->controller().runSettings().rowTimeoutMs, 30000);  // kept across starts
    }

    // chk2 is the page check and chk4 the robots.txt check. chk4 stays disabled until chk2 is
    // ticked and is disabled again by restore-defaults.
    void pageCheckBoxIsOffFirstAndKeptByOk() {
        auto window = makeWindow();
        TFrm_settings& settings = window->settingsWindow();
        window->openSettings();
        QTRY_VERIFY(settings.isVisible());
        QCOMPARE(settings.chk2->text(), QStringLiteral("检查页面中的外链"));
        QCOMPARE(settings.chk2->font().families().value(0), QStringLiteral("宋体"));
        QCOMPARE(settings.chk2->font().pixelSize(), 12);
        QCOMPARE(accessibleName(settings.chk2), settings.chk2->text());
        QVERIFY(!settings.chk2->isChecked());
        QVERIFY(settings.rect().contains(settings.chk2->geometry()));
        QVERIFY(!settings.chk2->geometry().intersects(settings.se3->geometry()));
        QVERIFY(!settings.chk2->geometry().intersects(settings.btn1->geometry()));
        QVERIFY(settings.rect().contains(settings.btn3->geometry()));
        // "检查 robots.txt" beside it, usable only with the page check.
        QCOMPARE(settings.chk4->text(), QStringLiteral("检查 robots.txt"));
        QCOMPARE(accessibleName(settings.chk4), settings.chk4->text());
        QVERIFY(!settings.chk4->isChecked());
        QVERIFY(!settings.chk4->isEnabled());
        QVERIFY(settings.rect().contains(settings.chk4->geometry()));
        QVERIFY(!settings.chk4->geometry().intersects(settings.chk2->geometry()));
        // Each check box's width must be at least its size hint, so its text isn't clipped.
        QVERIFY(settings.chk4->width() >= settings.chk4->sizeHint().width());
        QVERIFY(settings.chk2->width() >= settings.chk2->sizeHint().width());
        // Tab goes from the wait limit to the check boxes, the proxies, then to the buttons.
        QApplication::setActiveWindow(&settings);
        QVERIFY(QTest::qWaitForWindowActive(&settings));
        settings.se3->setFocus();
        // Expected tab order: se3, chk2, chk4, chk3, mem1, btn4, se4, btn1. Each step is awaited
        // with QTRY because focus changes go through the event loop.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), settings.chk2);
        // Space ticks chk2, which must enable chk4 at once so that it can take focus next.
        QTest::keyClick(settings.chk2, Qt::Key_Space);
        QVERIFY(settings.chk2->isChecked());
        QVERIFY(settings.chk4->isEnabled());
        QTest::keyClick(settings.chk2, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), settings.chk4);
        QTest::keyClick(settings.chk4, Qt::Key_Space);
        QVERIFY(settings.chk4->isChecked());
        QTest::keyClick(settings.chk4, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), settings.chk3);
        QTest::keyClick(settings.chk3, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), settings.mem1);
        QTest::keyClick(settings.mem1, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), settings.btn4);
        QTest::keyClick(settings.btn4, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), settings.se4);
        QTest::keyClick(settings.se4, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), settings.btn1);
        // Taken from the controller before Ok, so the comparison proves Ok changed only the two
        // flags.
        RunSettings expected = window->controller().runSettings();
        expected.checkLinks = true;
        expected.checkRobots = true;
        QTest::mouseClick(settings.btn2, Qt::LeftButton);
        QCOMPARE(window->controller().runSettings(), expected);
        QCOMPARE(load(settingsPath()), expected);

        window->openSettings();
        QVERIFY(settings.chk2->isChecked());
        QVERIFY(settings.chk4->isChecked());
        // Restore-defaults unticks both boxes and disables chk4. Cancel then keeps the saved
        // values, in the running controller and in a new window.
        QTest::mouseClick(settings.btn1, Qt::LeftButton);
        QVERIFY(!settings.chk2->isChecked());
        QVERIFY(!settings.chk4->isChecked());
        QVERIFY(!settings.chk4->isEnabled());
        QTest::mouseClick(settings.btn3, Qt::LeftButton);
        QVERIFY(window->controller().runSettings().checkLinks);
        QCOMPARE(makeWindow()->controller().runSettings().checkLinks, true);  // kept across starts
    }

    // The settings file turns on the page and robots.txt checks with one redirect. The list must
    // then show a fourth column for each page's verdict, and the CSV gives that verdict in four
    // columns.
    void runThatChecksLinksShowsEachPagesVerdict() {
        ScriptedServer server;
        const LinkFixture fixture{server};
        useTemplates(fixture.templates());
        std::filesystem::create_directories(m_settings.parent_path());
        writeFile(m_settings, "[submit]\nmaxRedirects=1\ntimeoutMs=2000\ncheckLinks=true\ncheckRobots=true\n");
        BoxRecorder boxes;
        auto window = makeWindow();
        submit(*window, QString::fromUtf8(mervosk::submission::kLinkFixtureDomain));
        // The fourth column exists as soon as the run starts, before any row arrives.
        QCOMPARE(window->results().columnCount(), 4);  // with the run, before its first row
        QVERIFY(waitForRunEnd(*window, boxes));
        QCOMPARE(window->results().headerData(3, Qt::Horizontal).toString(), QStringLiteral("外链"));
        QCOMPARE(window->lv1->horizontalHeader()->count(), 4);
        QCOMPARE(window->lv1->horizontalHeader()->sectionSize(3), 110);
        // 外链 is seen whole at the window's size, rows enough for a scroll bar or not: 网址 yields the room.
        const QHeaderView* header = window->lv1->horizontalHeader();
        // Column 3, 110 pixels wide, must start in view and end within the viewport with no
        // horizontal scroll bar. Only the URL column can give up the width.
        QVERIFY(header->sectionViewportPosition(3) >= 0);
        QVERIFY2(header->sectionViewportPosition(3) + header->sectionSize(3) <= window->lv1->viewport()->width(),
                 qPrintable(QStringLiteral("%1 + %2 > %3")
                                .arg(header->sectionViewportPosition(3))
                                .arg(header->sectionSize(3))
                                .arg(window->lv1->viewport()->width())));
        QVERIFY(!window->lv1->horizontalScrollBar()->isVisible());
        QCOMPARE(cell(*window, 0, 1, Qt::ToolTipRole), window->results().url(0));
        const std::vector<LinkFixturePage>& pages = fixture.pages();
        QCOMPARE(window->results().rowCount(), static_cast<int>(pages.size()));
        const QStringList lines = csvLines(window->results(), m_fixture->folder() / "links.csv");
        // The CSV has eight columns where the view has four: the verdict, noindex, robots and
        // canonical are separate fields instead of one composed cell.
        QCOMPARE(lines.value(0), QStringLiteral("序号,网址,状态,原因,外链,noindex,robots,canonical"));
        QCOMPARE(lines.size(), static_cast<qsizetype>(pages.size() + 1));
        QStringList linked;
        for (int row = 0; row < static_cast<int>(pages.size()); ++row) {
            const LinkFixturePage& page = pages[static_cast<std::size_t>(row)];
            const QString verdict = QString::fromStdString(page.verdict);
            const QString noindex = page.noindex ? QStringLiteral("noindex") : QString();
            const QString robots = page.robots ? QStringLiteral("robots") : QString();
            QCOMPARE(cell(*window, row, 2), QString::fromStdString(page.status));
            // The view cell is the verdict followed by a suffix for each of noindex, robots and
            // canonical that applies. A verdict with no flags is shown bare.
            QCOMPARE(cell(*window, row, 3), verdict + (page.noindex ? QStringLiteral("（noindex）") : QString()) +
                                                (page.robots ? QStringLiteral("（robots.txt 禁止）") : QString()) +
                                                (page.canonical ? QStringLiteral("（规范网址指向别处）") : QString()));
            // A tooltip is present exactly when the verdict is non-empty.
            QCOMPARE(cell(*window, row, 3, Qt::ToolTipRole).isEmpty(), verdict.isEmpty());
            // Each data line must end with verdict, noindex word, robots word and canonical URL.
            // An absent flag or canonical leaves its field empty.
            QVERIFY2(lines.value(row + 1).endsWith(QLatin1Char(',') + verdict + QLatin1Char(',') + noindex +
                                                   QLatin1Char(',') + robots + QLatin1Char(',') +
                                                   QString::fromStdString(page.canonical.value_or(""))),
                     qPrintable(lines.value(row + 1)));
            // Rows whose verdict is "有链接" are collected in row order as what the copy item must
            // put on the clipboard.
            if (page.verdict == "有链接") {
                linked << window->results().url(row);
            }
        }
        QCOMPARE(cell(*window, 1, 3, Qt::ToolTipRole),
                 QStringLiteral("页面中指向该域名的链接都标有 nofollow、ugc 或 sponsored，或页面要求不跟随链接："
                                "https://www.example.com/a（rel=\"nofollow\"）"));

        QMenu* menu = openResultMenu(*window);
        QVERIFY(menu != nullptr);
        QCOMPARE(itemTexts(*menu), (QStringList{QStringLiteral("复制网址"), QStringLiteral("复制全部成功网址"),
                                                QStringLiteral("复制有链接的网址"), QStringLiteral("导出为 CSV…"),
                                                QStringLiteral("设置…")}));
        menu->close();
        QGuiApplication::clipboard()->clear();
        // The clipboard is cleared first, so the comparison can only pass if the item wrote it. At
        // least two URLs are needed to check the newline separator.
        QVERIFY(chooseMenuItem(*window, QStringLiteral("复制有链接的网址")));
        QVERIFY(linked.size() >= 2);
        QCOMPARE(QGuiApplication::clipboard()->text(), linked.join(QLatin1Char('\n')));
    }

    void aRunWithoutTheCheckLeavesTheListAsItWas() {
        ScriptedServer server;
        const LinkFixture fixture{server};
        useTemplates(fixture.templates());
        BoxRecorder boxes;
        auto window = makeWindow();
        // Sets the controller's settings directly instead of through a file, with the page check
        // off.
        window->controller().setRunSettings(
            RunSettings{.maxRedirects = LinkFixture::kRedirects, .timeoutMs = 2000, .checkLinks = false});
        submit(*window, QString::fromUtf8(mervosk::submission::kLinkFixtureDomain));
        QVERIFY(waitForRunEnd(*window, boxes));
        QCOMPARE(window->results().columnCount(), 3);
        QCOMPARE(window->lv1->horizontalHeader()->count(), 3);
        // With the check off, the CSV keeps its four original columns. The first row's reason
        // field is empty.
        QCOMPARE(csvLines(window->results(), m_fixture->folder() / "plain.csv").value(0),
                 QStringLiteral("序号,网址,状态,原因"));
        QCOMPARE(csvLines(window->results(), m_fixture->folder() / "plain.csv").value(1),
                 QStringLiteral("1,") + QString::fromStdString(server.url("/link")) + QStringLiteral(",成功,"));
        QMenu* menu = openResultMenu(*window);
        QVERIFY(menu != nullptr);
        QVERIFY(!itemTexts(*menu).contains(QStringLiteral("复制有链接的网址")));
        menu->close();

        // A later run with the check adds the column; the earlier rows keep theirs empty, and with no
        // page that links, copying them is offered but not enabled.
        useTemplates({server.url("/none")});
        // The next run turns the check on. Rows from the earlier run keep an empty fourth cell
        // while the new row shows "无".
        window->controller().setRunSettings(RunSettings{.timeoutMs = 2000, .checkLinks = true});
        submit(*window, QStringLiteral("example.com"));
        QVERIFY(waitForRunEnd(*window, boxes, 2));
        const int last = window->results().rowCount() - 1;
        QCOMPARE(window->results().columnCount(), 4);
        QCOMPARE(cell(*window, 0, 3), QString());
        QCOMPARE(cell(*window, last, 3), QStringLiteral("无"));
        menu = openResultMenu(*window);
        QVERIFY(menu != nullptr);
        // The copy-linked item must be listed but disabled, because no row has the linking
        // verdict.
        bool offeredDisabled = false;
        for (const QAction* action : menu->actions()) {
            offeredDisabled =
                offeredDisabled || (action->text() == QStringLiteral("复制有链接的网址") && !action->isEnabled());
        }
        menu->close();
        QVERIFY(offeredDisabled);
    }

    // With no run yet, the menu has four items and the settings item last. Choosing it opens the
    // settings window.
    void menuOffersSettingsBelowTheOtherItems() {
        auto window = makeWindow();
        QMenu* menu = openResultMenu(*window);
        QVERIFY(menu != nullptr);
        QCOMPARE(itemTexts(*menu), (QStringList{QStringLiteral("复制网址"), QStringLiteral("复制全部成功网址"),
                                                QStringLiteral("导出为 CSV…"), QStringLiteral("设置…")}));
        menu->close();
        QVERIFY(chooseMenuItem(*window, QStringLiteral("设置…")));
        QTRY_VERIFY(window->settingsWindow().isVisible());
        window->settingsWindow().reject();
    }

    // Cancel must neither write the file nor change the controller; jobs stays at its default 1.
    void onlyOkWritesTheFileAndTheNextRunTakesIt() {
        auto window = makeWindow();
        TFrm_settings& settings = window->settingsWindow();
        window->openSettings();
        settings.chk1->setChecked(true);
        settings.se2->setValue(9);
        QTest::mouseClick(settings.btn3, Qt::LeftButton);
        QVERIFY(!settings.isVisible());
        QVERIFY(!std::filesystem::exists(m_settings));
        QCOMPARE(window->controller().runSettings().jobs, 1);

        window->openSettings();
        // Reopening fills the window from the stored settings, so the cancelled 9 is gone.
        QCOMPARE(settings.se2->value(), 1);  // what was cancelled is gone
        settings.se1->setValue(3);
        // Restore-defaults resets the window's values to RunSettings{} but leaves the window open;
        // only Ok or Cancel closes it.
        QTest::mouseClick(settings.btn1, Qt::LeftButton);
        QCOMPARE(settings.values(), RunSettings{});
        QVERIFY(settings.isVisible());
        settings.chk1->setChecked(true);
        settings.se1->setValue(5);
        settings.se2->setValue(16);
        settings.se3->setValue(2000);
        QTest::mouseClick(settings.btn2, Qt::LeftButton);
        QVERIFY(!settings.isVisible());
        // Fields not named keep their defaults, and both the controller and the file must match
        // this struct exactly.
        const RunSettings expected{.https = true, .maxRedirects = 5, .jobs = 16, .timeoutMs = 2000};
        QCOMPARE(window->controller().runSettings(), expected);
        QCOMPARE(load(settingsPath()), expected);

        auto again = makeWindow();  // kept across starts
        QCOMPARE(again->controller().runSettings(), expected);
    }

    // Types "999" into jobs and presses Ok. Whatever value the spin box keeps, the applied and
    // saved jobs must lie in 1..512 and be equal.
    void aValueOutOfRangeCannotBeEntered() {
        auto window = makeWindow();
        TFrm_settings& settings = window->settingsWindow();
        window->openSettings();
        QLineEdit* jobsText = settings.se2->findChild<QLineEdit*>();
        QVERIFY(jobsText != nullptr);
        settings.se2->setFocus();
        jobsText->selectAll();
        QTest::keyClicks(jobsText, QStringLiteral("999"));
        QTest::mouseClick(settings.btn2, Qt::LeftButton);
        QVERIFY(window->controller().runSettings().jobs >= 1);
        QVERIFY(window->controller().runSettings().jobs <= 512);
        QCOMPARE(load(settingsPath()).jobs, window->controller().runSettings().jobs);
    }

    // With every setting at its default the run is the plain one, file or no file.
    void defaultsSendTheSameBytesWithOrWithoutAFile() {
        // The same four templates run twice on one server: once with no settings file, once with a
        // file that names every default.
        ScriptedServer server;
        server.setReplyFor("/moved", Script::reply(redirectTo(server.url("/landed"))));
        // An https address on the plain server's port. With https off it must not be requested at
        // all.
        const std::string https = "https://" + server.address() + ":" + std::to_string(server.port()) + "/secure";
        useTemplates({server.url("/a?d=@#$@#$"), https, server.url("/moved"), server.url("/b")});
        std::filesystem::create_directories(m_settings.parent_path());
        writeFile(m_settings, "[submit]\nhttps=false\nmaxRedirects=0\njobs=1\ntimeoutMs=5000\n");
        std::vector<std::vector<std::string>> requests;
        std::vector<QStringList> shown;
        for (const QString& file :
             {QString::fromStdString((m_fixture->folder() / "absent.conf").string()), settingsPath()}) {
            BoxRecorder boxes;
            auto window = makeWindow(file);
            // The server is shared by both windows, so only requests made after this index belong
            // to the current run.
            const std::size_t before = server.requests().size();
            submit(*window, QStringLiteral("d.com"));
            QVERIFY(waitForRunEnd(*window, boxes));
            std::vector<std::string> bytes;
            for (std::size_t i = before; i < server.requests().size(); ++i) {
                bytes.push_back(server.requests()[i].bytes);
            }
            requests.push_back(bytes);
            // rows() gives one line per row, then the tooltips of column 2 are appended. With four
            // rows, index 1 is the https row, 2 the redirect row, 5 the https tooltip and 6 the
            // redirect tooltip.
            QStringList texts = rows(*window);
            for (int row = 0; row < window->results().rowCount(); ++row) {
                texts << cell(*window, row, 2, Qt::ToolTipRole);
            }
            shown.push_back(texts);
        }
        // Three requests: /a, /moved whose 302 is not followed, and /b.
        QCOMPARE(requests[0].size(), std::size_t{3});  // nothing for https, the redirection not followed
        QCOMPARE(requests[1], requests[0]);
        QCOMPARE(shown[1], shown[0]);
        QVERIFY(shown[0][1].endsWith(QStringLiteral(" 失败")));
        QVERIFY(shown[0][2].endsWith(QStringLiteral(" 失败")));
        // Each failure tooltip adds a hint pointing to the settings item in the list's menu.
        QCOMPARE(shown[0][5], QStringLiteral("请求失败: 不支持 https 网址\n未开启 https：在列表上点右键 →“设置…”"));
        QCOMPARE(shown[0][6], QStringLiteral("请求失败: 重定向到 ") + QString::fromStdString(server.url("/landed")) +
                                  QStringLiteral("\n未开启跟随跳转：在列表上点右键 →“设置…”"));
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Running must not rewrite the file; it stays byte for byte as written.
        QCOMPARE(file.readAll(), QByteArray("[submit]\nhttps=false\nmaxRedirects=0\njobs=1\ntimeoutMs=5000\n"));
    }

    void runWithSettingsOnReportsInRunOrder() {
        // One TLS server has a certificate the run must accept, the other one the run must report
        // as expired. The settings file trusts the issuing CA through caFile.
        TestCertificates certificates(m_fixture->folder().path());
        TlsServer secure(certificates.issue("good", "IP:127.0.0.1"));
        TlsServer expired(certificates.issue("expired", "IP:127.0.0.1", -30, -1));
        ScriptedServer plain;
        secure.setReplyFor("/missing", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        plain.setReplyFor("/up", Script::reply(redirectTo(secure.url("/landed"))));
        plain.setReplyFor("/lost", Script::reply(redirectTo(plain.url("/gone"))));
        plain.setReplyFor("/gone", Script::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
        plain.setReplyFor("/loop", Script::reply(redirectTo(plain.url("/loop"))));
        std::vector<std::optional<std::string>> templates;
        QStringList expected;
        // Appends a template and its expected list line, "n address 成功|失败", where n is the 1-based
        // position just pushed.
        const auto add = [&](const std::string& address, bool ok) {
            templates.push_back(address);
            expected << QString::number(templates.size()) + QLatin1Char(' ') + QString::fromStdString(address) +
                            (ok ? QStringLiteral(" 成功") : QStringLiteral(" 失败"));
        };
        for (int i = 0; i < 10; ++i) {
            // Early rows answer late, so that later ones finish first.
            const std::string slow = "/slow" + std::to_string(i);
            // Waits 20 × (10 − i) ms, so /slow0 answers after 200 ms and /slow9 after 20 ms. With
            // jobs=16, rows finish out of order, yet the list must stay in template order.
            plain.setReplyFor(slow, Script()
                                        .pause(std::chrono::milliseconds(20 * (10 - i)))
                                        .send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
            add(plain.url(slow), true);
            add(secure.url("/s" + std::to_string(i)), true);
        }
        // /up redirects to the https server. That row succeeds only because both https and
        // redirects are on.
        add(plain.url("/up"), true);
        add(plain.url("/lost"), false);
        add(plain.url("/loop"), false);
        add(expired.url("/e"), false);
        add(secure.url("/missing"), false);
        useTemplates(templates);
        std::filesystem::create_directories(m_settings.parent_path());
        writeFile(m_settings, QByteArray("[submit]\nhttps=true\nmaxRedirects=5\njobs=16\ntimeoutMs=2000\ncaFile=") +
                                  certificates.caFile().string().c_str() + "\n");

        auto window = makeWindow();
        // The notice must come after the last row and after Submit is enabled again.
        int rowsAtNotice = -1;
        bool submitAtNotice = false;
        // The handler records the row count and Submit's state when the completion box appears,
        // then closes it. This checks that the box comes after the last row and after Submit is
        // re-enabled.
        mervosk::ui::MessageBoxes::setHandler(
            [&](const mervosk::ui::MessageBoxRequest&, const mervosk::ui::MessageBoxes::Closed& closed) {
                rowsAtNotice = window->results().rowCount();
                submitAtNotice = window->Button1->isEnabled();
                closed();
            });
        QStringList progress;
        // Records the progress panel each time rows are inserted, to check later that it never
        // runs ahead of the rows shown.
        QObject::connect(&window->results(), &QAbstractItemModel::rowsInserted, window.get(),
                         [&] { progress << window->stat1->panelText(2); });
        submit(*window, QStringLiteral("d.com"));
        QVERIFY(!window->Button1->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(rowsAtNotice >= 0, 20000);
        // Cleared as soon as the notice has been seen, so the handler doesn't outlive the locals
        // it captures by reference.
        mervosk::ui::MessageBoxes::setHandler({});
        QCOMPARE(rows(*window), expected);
        QCOMPARE(rowsAtNotice, static_cast<int>(templates.size()));
        QVERIFY(submitAtNotice);
        const int total = static_cast<int>(templates.size());
        // After all 25 rows, the panel shows 25 as both the total and the current row.
        QCOMPARE(window->stat1->panelText(2), QStringLiteral("共条%1记录，当前第%1条").arg(total));
        // Each batch of rows follows the progress of the rows before it, never of rows still to come.
        int previous = 0;
        for (const QString& text : progress) {
            // Takes the number between "当前第" and the last character. For "共条25记录，当前第25条", section
            // gives "25条" and chopped(1) gives "25". An empty panel counts as 0.
            const int shown = text.isEmpty() ? 0 : text.section(QStringLiteral("当前第"), 1).chopped(1).toInt();
            QVERIFY(shown >= previous);
            previous = shown;
        }
        const QString gone = QString::fromStdString(plain.url("/gone"));
        // The last five templates are rows 20–24, so total−4 is /lost, whose 404 names the URL it
        // was redirected to. Then come the loop, the expired certificate and the direct 404.
        QCOMPARE(cell(*window, total - 4, 2, Qt::ToolTipRole),
                 QStringLiteral("请求失败: 服务器回应状态 404（经过跳转: ") + gone + QStringLiteral("）"));
        QVERIFY(cell(*window, total - 3, 2, Qt::ToolTipRole).startsWith(QStringLiteral("请求失败: 跳转形成循环")));
        QCOMPARE(cell(*window, total - 2, 2, Qt::ToolTipRole), QStringLiteral("请求失败: 服务器证书已过期"));
        QCOMPARE(cell(*window, total - 1, 2, Qt::ToolTipRole), QStringLiteral("请求失败: 服务器回应状态 404"));
    }

    void settingsChosenMidRunApplyFromTheNextSubmit() {
        ScriptedServer server;
        // /hang never answers, which keeps the first run open while the settings change.
        server.setReplyFor("/hang", Script::silence());
        server.setReplyFor("/moved", Script::reply(redirectTo(server.url("/landed"))));
        useTemplates({server.url("/hang"), server.url("/moved")});
        BoxRecorder boxes;
        auto window = makeWindow();
        submit(*window, QStringLiteral("x"));
        // Waits for the first request, so the run has surely started before settings change.
        QTRY_VERIFY(!server.requests().empty());
        window->openSettings();
        // maxRedirects goes to 1 during the run. The run keeps its starting value of 0, so /moved
        // fails, and only the next submit follows the redirect (row 3).
        window->settingsWindow().se1->setValue(1);
        QTest::mouseClick(window->settingsWindow().btn2, Qt::LeftButton);
        QVERIFY(waitForRunEnd(*window, boxes, 1));
        QCOMPARE(cell(*window, 1, 2), QStringLiteral("失败"));  // the run kept the settings it started with
        submit(*window, QStringLiteral("x"));
        QVERIFY(waitForRunEnd(*window, boxes, 2));
        QCOMPARE(cell(*window, 3, 2), QStringLiteral("成功"));
    }

    void stopEndsTheRunAndKeepsTheList_data() {
        QTest::addColumn<int>("jobs");
        QTest::addRow("one after another") << 1;
        QTest::addRow("16 at once") << 16;
    }

    // Two answering URLs followed by 40 silent ones. The test stops while silent requests are
    // still pending, with one job and with 16.
    void stopEndsTheRunAndKeepsTheList() {
        QFETCH(int, jobs);
        ScriptedServer server;
        server.setDefaultReply(Script::silence());
        server.setReplyFor("/a", Script::ok());
        server.setReplyFor("/b", Script::ok());
        std::vector<std::optional<std::string>> templates{server.url("/a"), server.url("/b")};
        for (int i = 0; i < 40; ++i) {
            templates.push_back(server.url("/silent" + std::to_string(i)));
        }
        useTemplates(templates);
        BoxRecorder boxes;
        auto window = makeWindow();
        window->controller().setRunSettings(RunSettings{.jobs = jobs, .timeoutMs = kShortTimeoutMs});
        submit(*window, QStringLiteral("x"));
        QTRY_COMPARE(window->results().rowCount(), 2);
        // Waits for jobs + 1 requests: 2 when one at a time, 17 with 16 at once. The silent
        // requests are then in flight when stop is chosen.
        QTRY_VERIFY(server.requests().size() >= static_cast<std::size_t>(jobs + 1));
        QVERIFY(window->runGoing());
        // The stopped run's con1 value is kept so the test can check that stopping replaced it.
        const auto storeOfTheStoppedRun = window->con1;
        // Stop must take effect at once: Submit is re-enabled and no run is going, without waiting
        // for the silent requests.
        QVERIFY(chooseMenuItem(*window, QStringLiteral("停止提交")));
        QVERIFY(window->Button1->isEnabled());
        QVERIFY(!window->runGoing());
        QVERIFY(window->con1 != storeOfTheStoppedRun);
        const QString progress = window->stat1->panelText(2);
        QMenu* menu = openResultMenu(*window);
        QVERIFY(menu != nullptr);
        QVERIFY(!itemTexts(*menu).contains(QStringLiteral("停止提交")));
        menu->close();

        // A run right after it proceeds on its own, and nothing of the stopped one shows up later.
        useTemplates({server.url("/a")});
        submit(*window, QStringLiteral("x"));
        QVERIFY(waitForRunEnd(*window, boxes, 1));
        // Waits three short timeouts, long enough for the stopped run's silent requests to time
        // out. Still only the new run's row appears, numbered 1, and only one completion notice is
        // recorded.
        QTest::qWait(3 * kShortTimeoutMs);
        QCOMPARE(window->results().rowCount(), 3);
        QCOMPARE(cell(*window, 2, 0), QStringLiteral("1"));
        QCOMPARE(cell(*window, 2, 2), QStringLiteral("成功"));
        QCOMPARE(boxes.lines(), QStringList{kCompletionNotice});
        QVERIFY(progress != window->stat1->panelText(2));
        QCOMPARE(window->stat1->panelText(2), QStringLiteral("共条1记录，当前第1条"));
    }

    // After a run ends, the stop item isn't in the menu, so chooseMenuItem returns false and the
    // list keeps its single row.
    void stopIsOfferedOnlyWhileARunIsGoing() {
        ScriptedServer server;
        useTemplates({server.url("/a")});
        BoxRecorder boxes;
        auto window = makeWindow();
        QVERIFY(!window->runGoing());
        submit(*window, QStringLiteral("x"));
        QVERIFY(waitForRunEnd(*window, boxes));
        QVERIFY(!window->runGoing());
        QVERIFY(!chooseMenuItem(*window, QStringLiteral("停止提交")));
        QCOMPARE(window->results().rowCount(), 1);
    }
};

// The factory creates the test object for runGuiTests, which receives argc and argv.
int main(int argc, char** argv) {
    return mervosk::testsupport::runGuiTests(argc, argv, {[] { return new RunSettingsTest; }});
}

#include "RunSettingsTest.moc"
