// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QDialog>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

class QLabel;
class QPushButton;

namespace mervosk::history {
class HistoryWriter;
}

namespace mervosk::ui {

class ColumnFitter;
class ResultListModel;
class ResultListView;

/// The rows of one recorded run, read-only, with the columns and colours of the main list (外链 when the
/// run checked its pages). Not modal; opened by a double-click in the history window.
class TFrm_rows : public QDialog {
    Q_OBJECT

public:
    TFrm_rows(std::filesystem::path historyFile, std::shared_ptr<history::HistoryWriter> writer,
              QWidget* parent = nullptr);

    /// Shows the window and reads the run's rows off the GUI thread; they replace what it showed.
    void showRun(std::int64_t runId);
    /// The run shown, or being read.
    std::int64_t runId() const { return m_runId; }
    /// A read is under way.
    bool reading() const { return m_reading; }
    /// How long a read waits for another program to let go of the file (5 s unless changed).
    void setReadWait(std::chrono::milliseconds wait) { m_readWait = wait; }
    ResultListModel& results() const { return *m_results; }

    QLabel* lbl1 = nullptr;         ///< which run, or why its rows are missing
    ResultListView* lv1 = nullptr;  ///< the rows
    QPushButton* btn1 = nullptr;    ///< 关闭

signals:
    /// The rows of the run asked for last are shown, or the reason they cannot be.
    void runShown();

private:
    std::filesystem::path m_historyFile;
    std::shared_ptr<history::HistoryWriter> m_writer;
    ResultListModel* m_results = nullptr;
    ColumnFitter* m_columns = nullptr;
    std::int64_t m_runId = 0;
    std::uint64_t m_generation = 0;  ///< only the latest read is shown
    bool m_reading = false;
    // Off the GUI thread a read may wait as long as another program's batch can take.
    std::chrono::milliseconds m_readWait{5000};
};

}  // namespace mervosk::ui
