// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QDialog>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "submission/history/RecordedRun.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace mervosk::ui {

/// The run history window: past runs newest first, and for the one selected its export, the retry of its
/// failures and its deletion. Not modal; opened from the results list's menu.
class TFrm_history : public QDialog {
    Q_OBJECT

public:
    /// Asked to submit again the failed templates of the run with this id.
    using Retry = std::function<void(std::int64_t runId)>;

    TFrm_history(std::filesystem::path historyFile, Retry retry, QWidget* parent = nullptr);

    /// Reads the runs again and shows the window.
    void open();
    /// Reads the runs again; a history that cannot be read says so in an error box.
    void refresh();
    /// The runs as listed, newest first.
    const std::vector<history::RecordedRun>& runs() const { return m_runs; }
    /// The id of the selected run, if any.
    std::optional<std::int64_t> selectedRun() const;
    void selectRun(std::int64_t id);

    QLabel* lbl1 = nullptr;
    QTableWidget* tbl1 = nullptr;  ///< the runs
    QPushButton* btn1 = nullptr;   ///< 导出 CSV…
    QPushButton* btn2 = nullptr;   ///< 重新提交失败的
    QPushButton* btn3 = nullptr;   ///< 删除
    QPushButton* btn4 = nullptr;   ///< 关闭

    /// Writes the selected run's rows as the list's export does; throws ExportError.
    void exportRun(std::int64_t id, const QString& file);
    /// Deletes the run with its rows.
    void deleteRun(std::int64_t id);

private:
    void btn1Click();
    void btn2Click();
    void btn3Click();
    void updateButtons();

    std::filesystem::path m_historyFile;
    Retry m_retry;
    std::vector<history::RecordedRun> m_runs;
};

}  // namespace mervosk::ui
