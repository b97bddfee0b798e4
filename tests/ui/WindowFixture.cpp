// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/ui/WindowFixture.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/submission/TemplateDb.h"
#include "tests/support/http/ScriptedServer.h"
#include "tests/ui/BoxRecorder.h"
#include "ui/ResultListModel.h"

namespace mervosk::testsupport {

// waitForRunEnd counts lines equal to this whole text, so its separator and trailing spaces must
// match the recorded line exactly.
const QString kCompletionNotice = QStringLiteral("提示|  全部外链已发布完成    ");

// m_db is formed from m_folder, which the header declares first, so the folder already exists when
// the path is built.
WindowFixture::WindowFixture() : homeHost(QString::fromStdString(refusedHostPort())), m_db(m_folder / "db1.mdb") {
    // Writes an empty template store at once, so a window built before any test calls useTemplates
    // still finds db1.mdb.
    useTemplates({});
}

void WindowFixture::useTemplates(const std::vector<std::optional<std::string>>& templates) const {
    submission::writeTemplateDb(m_db, templates);
}

std::unique_ptr<ui::TFrm_Main> WindowFixture::makeWindow(const WindowOptions& options) const {
    auto window = std::make_unique<ui::TFrm_Main>(
        ui::MainWindowSettings{homeHost, m_db, options.runDefaults, options.settingsFile, options.historyFile});
    // Installs an empty end-of-program action, so whatever the window would end on closing does
    // nothing in tests.
    window->setEndProgram([] {});
    if (options.show) {
        window->show();
        window->activateWindow();
        // The wait's result is discarded, so a window that is not exposed in time is still
        // returned.
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(window.get());
    }
    return window;
}

std::string refusedHostPort() {
    // The server is destroyed when this function returns, so the returned address:port has nothing
    // listening and a connection to it is refused.
    const ScriptedServer gone;
    return gone.address() + ":" + std::to_string(gone.port());
}

QString cell(const ui::TFrm_Main& window, int row, int column, int role) {
    const ui::ResultListModel& model = window.results();
    return model.data(model.index(row, column), role).toString();
}

QStringList rows(const ui::TFrm_Main& window) {
    QStringList result;
    for (int row = 0; row < window.results().rowCount(); ++row) {
        result << cell(window, row, 0) + QLatin1Char(' ') + cell(window, row, 1) + QLatin1Char(' ') +
                      cell(window, row, 2);
    }
    return result;
}

void submit(ui::TFrm_Main& window, const QString& domain) {
    window.edt1->setText(domain);
    QTest::mouseClick(window.Button1, Qt::LeftButton);
}

bool waitForRunEnd(ui::TFrm_Main& window, const BoxRecorder& boxes, qsizetype notices) {
    // Both conditions must hold at the same poll; after 20000 ms without that, false is returned.
    return QTest::qWaitFor(
        [&] { return window.Button1->isEnabled() && boxes.lines().count(kCompletionNotice) >= notices; }, 20000);
}

void writeFile(const std::filesystem::path& file, const QByteArray& bytes) {
    QFile out(QString::fromStdString(file.string()));
    // On failure QVERIFY records it and returns from this void function, so nothing is written.
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
}

}  // namespace mervosk::testsupport
