// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QDialog>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "submission/history/RecordedRun.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace mervosk::history {
class HistoryWriter;
}

namespace mervosk::ui {

class ColumnFitter;
class TFrm_rows;

/// The run history window: past runs newest first, and for the one selected its export, the retry of its
/// failures, its deletion, its rows (double-click) and its domain's links. Not modal; opened from the results
/// list's menu.
class TFrm_history : public QDialog {
    Q_OBJECT

public:
    /// Asked to submit again the failed templates of the run with this id.
    using Retry = std::function<void(std::int64_t runId)>;

    /// Asked to show the links of this domain.
    using OpenLinks = std::function<void(const std::string& domain)>;

    TFrm_history(std::filesystem::path historyFile, Retry retry, QWidget* parent = nullptr);
    /// What 外链… does; without it the button stays disabled.
    void setOpenLinks(OpenLinks openLinks);
    /// The writer whose queued rows a run's own window waits for; null: none.
    void setHistoryWriter(std::shared_ptr<history::HistoryWriter> writer);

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
    QPushButton* btn5 = nullptr;   ///< 外链…

    /// Opens the rows of the run with this id in their own read-only list.
    void showRows(std::int64_t id);
    /// That list, once opened.
    TFrm_rows* rowsWindow() const { return m_rowsWindow; }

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
    OpenLinks m_openLinks;
    std::shared_ptr<history::HistoryWriter> m_writer;
    TFrm_rows* m_rowsWindow = nullptr;
    ColumnFitter* m_columns = nullptr;
    std::vector<history::RecordedRun> m_runs;
};

}  // namespace mervosk::ui
