// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QDialog>
#include <QString>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mervosk::history {
class HistoryWriter;
}

namespace mervosk::ui {

class LedgerChart;
class LedgerChartModel;
class LedgerModel;
class ResultListView;

/// The links of one domain: a chart of its checking runs over time, their figures, and its ledger (every
/// page that linked to it once, where it stands now), with a filter by state, a search by address, sorting by
/// any column, and the recheck of those pages. The history is read off the GUI thread. Not modal; opened from the
/// history window.
class TFrm_links : public QDialog {
    Q_OBJECT

public:
    /// Asked to request the ledger's pages of this domain again, in the main window.
    using Recheck = std::function<void(const std::string& domain)>;

    TFrm_links(std::filesystem::path historyFile, std::shared_ptr<history::HistoryWriter> writer, Recheck recheck,
               QWidget* parent = nullptr);

    /// Shows the window for `domain` and reads its ledger.
    void showDomain(const std::string& domain);
    /// Reads the ledger of the domain shown again; what it shows stays until the new one has been read.
    void refresh();
    const std::string& domain() const { return m_domain; }
    /// What the latest recheck found, said above the ledger until another domain is shown.
    void setRecheckSummary(const QString& summary);
    /// A read is under way.
    bool reading() const { return m_reading; }
    /// How long a read waits for another program to let go of the file (5 s unless changed).
    void setReadWait(std::chrono::milliseconds wait) { m_readWait = wait; }

    LedgerModel& ledger() const { return *m_ledger; }
    LedgerChartModel& figures() const { return *m_figures; }
    /// Writes the pages shown as CSV; throws ExportError.
    void exportCsv(const QString& file) const;

    QLabel* lbl1 = nullptr;          ///< the domain
    LedgerChart* cht1 = nullptr;     ///< the chart over time
    ResultListView* tbl1 = nullptr;  ///< the chart's figures
    QLabel* lbl2 = nullptr;          ///< 状态:
    QComboBox* cmb1 = nullptr;       ///< the filter by state
    QPushButton* btn1 = nullptr;     ///< 复查外链
    QPushButton* btn2 = nullptr;     ///< 刷新
    QLabel* lbl4 = nullptr;          ///< 查找:
    QLineEdit* edt1 = nullptr;       ///< the search by address (Ctrl+F)
    QLabel* lbl3 = nullptr;          ///< how many pages in each state, or why there are none
    ResultListView* lv1 = nullptr;   ///< the ledger
    QPushButton* btn3 = nullptr;     ///< 关闭

signals:
    /// The ledger asked for last is shown, or why it cannot be.
    void ledgerShown();

private:
    void btn1Click();
    void lv1DblClick();
    void showLinksMenu(const QPoint& position);
    void exportShown();
    void showCounts();

    std::filesystem::path m_historyFile;
    std::shared_ptr<history::HistoryWriter> m_writer;
    Recheck m_recheck;
    std::string m_domain;
    QString m_recheckSummary;
    LedgerModel* m_ledger = nullptr;
    LedgerChartModel* m_figures = nullptr;
    std::uint64_t m_generation = 0;  ///< only the latest read is shown
    bool m_reading = false;
    // Off the GUI thread a read may wait as long as another program's batch can take.
    std::chrono::milliseconds m_readWait{5000};
};

}  // namespace mervosk::ui
