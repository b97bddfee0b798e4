// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "submission/ResultRow.h"
#include "submission/RunSettings.h"
#include "submission/RunSetup.h"
#include "ui/HomePages.h"
#include "ui/RunSettingsFile.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWebEngineView;

namespace mervosk::submission {
class SubmitController;
class TemplateStore;
}  // namespace mervosk::submission

namespace mervosk::history {
class HistoryRecorder;
class HistoryWriter;
class RecheckLock;
class RecheckTally;
struct HistoryRow;
struct RecheckPlan;
struct RecordedRun;
enum class RunKind;
}  // namespace mervosk::history

namespace mervosk::ui {

class LinkLabel;
class PanelStatusBar;
class ResultListModel;
class ResultListView;
class TFrm_history;
class TFrm_links;
class TFrm_settings;
class WindowRelay;

/// What the main window is built with; the program uses the defaults, tests their own.
struct MainWindowSettings {
    QString homeHost;                       ///< the maker's host (":port" allowed)
    std::filesystem::path databaseFile;     ///< the link-template store
    submission::RunSettings runDefaults{};  ///< what a run takes where the settings file sets nothing
    QString settingsFile{};                 ///< the run settings' INI file; empty: defaults, kept in memory only
    std::filesystem::path historyFile{};    ///< the run history; empty: runs are not kept
    /// The build's host, db1.mdb beside the executable, the runs' own defaults, the user's settings file and
    /// history.
    static MainWindowSettings defaults();
};

/// The main window: the domain, Submit, the results list, the announcement pane and the status bar.
class TFrm_Main : public QWidget {
    Q_OBJECT

public:
    explicit TFrm_Main(MainWindowSettings settings, QWidget* parent = nullptr);
    ~TFrm_Main() override;

    // Controls, in the window's own order.
    PanelStatusBar* stat1 = nullptr;
    QGroupBox* grp1 = nullptr;
    QLabel* lbl1 = nullptr;
    QLineEdit* edt1 = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* lbl2 = nullptr;
    ResultListView* lv1 = nullptr;
    QPushButton* Button2 = nullptr;
    LinkLabel* lbl3 = nullptr;
    QWebEngineView* wb1 = nullptr;
    /// The store: its connection, and the template list each run opens on it.
    std::shared_ptr<submission::TemplateStore> con1;
    QLabel* lbl4 = nullptr;
    LinkLabel* lbl5 = nullptr;

    // What a run reports to; GUI thread only.
    void AddResultRow(const submission::ResultRow& row);
    void SetProgressText(const QString& text);
    void setSubmitEnabled(bool enabled);
    /// The completion notice, owned by no window and blocking none; `closed` runs when it is closed.
    void showCompletionNotice(const QString& text, std::function<void()> closed);
    void showStoreError(const QString& message);
    void showPlainMessage(const QString& text);

    /// Background of the list row at `position` (0 = top): sky blue for odd positions.
    static std::optional<QColor> lv1CustomDrawItem(int position);

    /// Runs whenever the announcement pane has finished loading a document.
    void setAnnouncementCheck(std::function<void()> check);
    /// Ends the program; by default it stops the event loop.
    void setEndProgram(std::function<void()> endProgram);

    const HomePages& homePages() const { return m_pages; }
    ResultListModel& results() const { return *m_results; }
    submission::SubmitController& controller() const { return *m_controller; }
    /// The settings window, created with the main window and hidden until asked for.
    TFrm_settings& settingsWindow() const { return *m_settingsWindow; }

    /// A run has started and not yet closed its list, and has not been stopped.
    bool runGoing() const;
    /// Shows the settings window; its choice applies from the next Submit on and is saved.
    void openSettings();
    /// Stops the run that is going; the list stays and Submit is enabled at once.
    void stopRun();
    /// Shows the history window (none without a history file).
    void openHistory();
    /// The history window, once opened.
    TFrm_history* historyWindow() const { return m_historyWindow; }
    /// Submits again the templates whose rows failed in the recorded run `runId`, for its domain, with the
    /// settings of today (a recheck's pages at their recorded addresses, with no store); says why in a box when
    /// it cannot.
    void retryFailures(std::int64_t runId);
    /// Shows the links of `domain`: its ledger and its chart over time (none without a history file).
    void openLinks(const std::string& domain);
    /// The links window, once opened.
    TFrm_links* linksWindow() const { return m_linksWindow; }
    /// Requests again every page of the domain's ledger, with the page check on and the settings of the
    /// domain's latest checking run; its rows come into the list as any run's. Says why in a box when it cannot.
    void recheckLinks(const std::string& domain);
    /// The id in the history of the latest run started here, once it is written there.
    std::optional<std::int64_t> latestRecordedRun() const;
    /// The writer runs are kept with; null when the history is off.
    const std::shared_ptr<history::HistoryWriter>& historyWriter() const { return m_history; }
    /// At the program's end: a run cut short is kept as stopped, and the history written until `deadline`.
    void finishHistory(std::chrono::steady_clock::time_point deadline);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void lbl3Click();
    void Button1Click();
    void lv1DblClick();
    void FormClose();
    void Button2Click();
    void FormShow();
    void FormCreate();
    void lbl5Click();
    void wb1DocumentComplete();

    void buildControls();
    void buildDomainGroup();
    void buildResultList();
    void setTabOrder();
    void centreOnDesktop();
    void showResultMenu(const QPoint& position);
    void exportResults();
    void applySettings(const submission::RunSettings& settings);
    void startHistory(const std::filesystem::path& file);
    /// What follows the start of a run: the link column when it checks links.
    void afterRunStart();
    /// Before the first run: a history of an older format is upgraded, said in the status bar and on stderr.
    void upgradeHistoryFirst();
    /// Starts the recheck of `plan` for `domain`, read off the GUI thread, unless a run is going by then.
    /// The retry of recheck `run`: its failed pages at their recorded addresses, with the recheck's settings.
    void retryRecheck(const history::RecordedRun& run, const std::vector<history::HistoryRow>& failed);
    void startRecheck(const std::string& domain, const history::RecheckPlan& plan,
                      std::shared_ptr<history::RecheckLock> lock);
    /// Rows and progress arrive in bursts; they are shown together once the burst has been taken in.
    void flushPendingResults();

    HomePages m_pages;
    std::filesystem::path m_databaseFile;
    ResultListModel* m_results = nullptr;
    std::shared_ptr<WindowRelay> m_relay;
    std::unique_ptr<submission::SubmitController> m_controller;
    RunSettingsFile m_settingsFile;
    TFrm_settings* m_settingsWindow = nullptr;
    std::filesystem::path m_historyFile;
    std::shared_ptr<history::HistoryWriter> m_history;
    std::shared_ptr<history::HistoryRecorder> m_latestRun;
    bool m_historyUpToDate = false;  ///< its format looked at, and upgraded where it was older
    /// What the next run started is, beyond a plain run (a retry, a recheck), applied to its setup; once.
    std::function<history::RunKind(submission::RunSetup& setup)> m_nextRun;
    /// What the recheck going found; null when none goes.
    std::shared_ptr<history::RecheckTally> m_recheckTally;
    /// Keeps other rechecks of its domain away while the recheck goes; null when none goes.
    std::shared_ptr<history::RecheckLock> m_recheckLock;
    TFrm_history* m_historyWindow = nullptr;
    TFrm_links* m_linksWindow = nullptr;
    std::function<void()> m_announcementCheck;
    std::function<void()> m_endProgram;
    std::vector<submission::ResultRow> m_pendingRows;
    std::optional<QString> m_pendingProgress;
    bool m_flushQueued = false;
    QElapsedTimer m_sinceFlush;  ///< since rows were last shown
    bool m_shown = false;
};

}  // namespace mervosk::ui

/// The one main window, made by the program's start-up.
extern mervosk::ui::TFrm_Main* Frm_Main;
