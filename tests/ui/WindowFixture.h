// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "submission/RunSettings.h"
#include "tests/support/files/TempFolder.h"
#include "ui/U_Main.h"

namespace mervosk::testsupport {

class BoxRecorder;

/// The wait limit of the window tests' runs, short so that a silent server costs little.
inline constexpr int kShortTimeoutMs = 300;
/// The completion notice as a BoxRecorder line.
extern const QString kCompletionNotice;

/// How a test's main window is built.
struct WindowOptions {
    bool show = true;                                                   ///< shown and exposed
    QString settingsFile{};                                             ///< empty: none read or written
    submission::RunSettings runDefaults{.timeoutMs = kShortTimeoutMs};  ///< where the file sets nothing
    std::filesystem::path historyFile{};                                ///< empty: no history
};

/// A temporary folder with an empty template store db1.mdb, and main windows built on it; the home host
/// is a loopback address that refuses at once.
class WindowFixture {
public:
    WindowFixture();

    const TempFolder& folder() const { return m_folder; }
    const std::filesystem::path& db() const { return m_db; }
    /// The maker's host the windows are built with; a test may point it at a server of its own.
    QString homeHost;

    void useTemplates(const std::vector<std::optional<std::string>>& templates) const;
    /// A main window whose end of the program does nothing.
    std::unique_ptr<ui::TFrm_Main> makeWindow(const WindowOptions& options = {}) const;

private:
    TempFolder m_folder;
    std::filesystem::path m_db;
};

/// A loopback "address:port" whose server has gone: connecting is refused at once.
std::string refusedHostPort();
/// The text (or another role) of one cell of the results list.
QString cell(const ui::TFrm_Main& window, int row, int column, int role = Qt::DisplayRole);
/// Every row of the results list as "sequence address status".
QStringList rows(const ui::TFrm_Main& window);
/// Types `domain` and clicks Submit.
void submit(ui::TFrm_Main& window, const QString& domain);
/// Waits until Submit is enabled again and `notices` completion notices have been shown.
bool waitForRunEnd(ui::TFrm_Main& window, const BoxRecorder& boxes, qsizetype notices = 1);
/// Writes `bytes` as the whole file.
void writeFile(const std::filesystem::path& file, const QByteArray& bytes);

}  // namespace mervosk::testsupport
