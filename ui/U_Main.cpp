// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/U_Main.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWebEngineView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <system_error>
#include <utility>

#include "config/BuildConfig.h"
#include "submission/SubmitController.h"
#include "submission/SubmitProc.h"
#include "submission/TemplateStore.h"
#include "submission/history/HistoryError.h"
#include "submission/history/HistoryLocation.h"
#include "submission/history/HistoryReader.h"
#include "submission/history/HistoryUpgrade.h"
#include "submission/history/HistoryWriter.h"
#include "submission/history/RecheckClaim.h"
#include "submission/history/RecheckLock.h"
#include "submission/history/RecheckPlan.h"
#include "submission/history/RecheckWalk.h"
#include "submission/history/RetryWalk.h"
#include "submission/history/RunPreparation.h"
#include "ui/ExportFileDialog.h"
#include "ui/Fonts.h"
#include "ui/HandlerGuard.h"
#include "ui/HistoryTask.h"
#include "ui/MainRunWindow.h"
#include "ui/MessageBoxes.h"
#include "ui/ResultExport.h"
#include "ui/ResultListModel.h"
#include "ui/U_history.h"
#include "ui/U_links.h"
#include "ui/U_settings.h"
#include "ui/WindowRelay.h"
#include "ui/widgets/AccessibleFactory.h"
#include "ui/widgets/LinkLabel.h"
#include "ui/widgets/PanelStatusBar.h"
#include "ui/widgets/ResultListView.h"

mervosk::ui::TFrm_Main* Frm_Main = nullptr;

namespace mervosk::ui {
namespace {

constexpr int kClientWidth = 470;
constexpr int kClientHeight = 480;
constexpr qint64 kFlushIntervalMs = 30;
// The GUI thread waits no longer for the history: another program may hold its lock for minutes.
constexpr std::chrono::milliseconds kHistoryFlushWait{100};
constexpr std::chrono::milliseconds kHistoryReadWait{200};
// Wide enough for "有链接（noindex）"; 网址 yields the room, so that the column is seen without scrolling.
constexpr int kLinkColumnWidth = 110;
const QColor kSkyBlue(166, 202, 240);

QString programTitle() {
    return QString::fromUtf8(config::kProgramTitle);
}

// A fixed-size label: it keeps the box it is given whatever its text.
QLabel* fixedLabel(const QString& text, QWidget* parent, const QRect& box, const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setGeometry(box);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

QPushButton* pushButton(const QString& text, QWidget* parent, const QRect& box) {
    auto* button = new QPushButton(text, parent);
    button->setFont(simSun12());
    button->setGeometry(box);
    // Neither button is a default button: Enter presses nothing.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace

MainWindowSettings MainWindowSettings::defaults() {
    MainWindowSettings settings{QString::fromUtf8(config::kHomeHost), submission::TemplateStore::defaultFile(),
                                submission::RunSettings{}, RunSettingsFile::standardPath()};
    try {
        settings.historyFile = history::defaultHistoryFile();
    } catch (const history::HistoryError& e) {
        std::fprintf(stderr, "mervosk: %s\n", e.what());
    }
    return settings;
}

TFrm_Main::TFrm_Main(MainWindowSettings settings, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_pages(std::move(settings.homeHost)),
      m_databaseFile(std::move(settings.databaseFile)),
      m_settingsFile(std::move(settings.settingsFile)),
      m_endProgram([] { QCoreApplication::quit(); }) {
    setObjectName(QStringLiteral("Frm_Main"));
    readAsFrame(*this);  // the program's window, as screen readers tell it apart from its dialogs
    setWindowTitle(programTitle());
    setFont(msSansSerif11());
    setFixedSize(kClientWidth, kClientHeight);
    // The button-face colour as background; the roles stay as they are, so labels keep their own colours.
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);
    buildControls();

    m_relay = WindowRelay::create(this);
    // A run reads the domain for every template; the relay holds it as typed, so no worker waits for us.
    m_relay->setDomainText(edt1->text().toStdString());
    connect(edt1, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_relay->setDomainText(text.toStdString()); });
    runHandler(nullptr, [this] { FormCreate(); });

    auto guiWindow = std::make_shared<MainRunWindow>(m_relay, std::make_shared<submission::RunHandle>());
    m_controller = std::make_unique<submission::SubmitController>(con1, guiWindow);
    m_controller->setRunWindowFactory([relay = m_relay](const std::shared_ptr<submission::RunHandle>& handle) {
        return std::make_shared<MainRunWindow>(relay, handle);
    });
    const auto warnOnStderr = [](const QString& warning) {
        std::fprintf(stderr, "mervosk: %s\n", warning.toUtf8().constData());
    };
    m_controller->setRunSettings(m_settingsFile.load(settings.runDefaults, warnOnStderr));
    if (!settings.historyFile.empty() && m_settingsFile.historyEnabled(warnOnStderr)) {
        startHistory(settings.historyFile);
    }
    m_historyFile = settings.historyFile;
    m_controller->setRunPreparer([this](submission::RunSetup& setup) {
        upgradeHistoryFirst();
        const history::RunKind kind = m_nextRun ? std::exchange(m_nextRun, nullptr)(setup) : history::RunKind::Run;
        m_latestRun =
            history::prepareRun(setup, {m_history, history::FrontEnd::Window, edt1->text().toStdString(), std::nullopt},
                                {kind, con1 ? con1->file() : std::filesystem::path()});
    });

    m_settingsWindow = new TFrm_settings(this);
    // The user's own sites are reachable where the maker's home may not be: the test asks the first of them.
    m_settingsWindow->setProxyTrialSource([this] {
        return submission::ProxyTrialSource{con1 ? con1->freshCopy() : nullptr, edt1->text().toStdString(),
                                            m_pages.home().toStdString()};
    });
    auto* openSettingsKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), this);
    openSettingsKey->setContext(Qt::WindowShortcut);
    connect(openSettingsKey, &QShortcut::activated, this, [this] { runHandler(this, [this] { openSettings(); }); });
}

TFrm_Main::~TFrm_Main() {
    // A run still going must not outlive the window it reports to.
    if (m_controller) {
        m_controller->FormClose();
    }
    // A run abandoned here may hold the writer past the end of the program: what it reported is written now.
    finishHistory(std::chrono::steady_clock::now() + history::HistoryWriter::kEndPatience);
}

void TFrm_Main::finishHistory(std::chrono::steady_clock::time_point deadline) {
    if (!m_history) {
        return;
    }
    // Abandoned by now; a worker held up in a name lookup would otherwise leave it unfinished.
    if (m_latestRun) {
        m_latestRun->markStopped();
    }
    m_history->finish(deadline);
}

void TFrm_Main::buildControls() {
    stat1 = new PanelStatusBar({130, 135, 50}, this);
    stat1->setObjectName(QStringLiteral("stat1"));
    stat1->setGeometry(0, 461, kClientWidth, 19);
    stat1->setPanelText(0, programTitle());

    buildDomainGroup();
    buildResultList();

    wb1 = new QWebEngineView(this);
    wb1->setObjectName(QStringLiteral("wb1"));
    wb1->setGeometry(0, 369, kClientWidth, 92);
    wb1->setAccessibleName(QStringLiteral("公告"));
    connect(wb1, &QWebEngineView::loadFinished, this,
            [this](bool) { runHandler(this, [this] { wb1DocumentComplete(); }); });

    setTabOrder();
    edt1->setFocus(Qt::OtherFocusReason);
}

void TFrm_Main::buildDomainGroup() {
    grp1 = new QGroupBox(QStringLiteral("域名信息"), this);
    grp1->setObjectName(QStringLiteral("grp1"));
    grp1->setGeometry(0, 0, kClientWidth, 89);
    grp1->setFocusPolicy(Qt::NoFocus);

    lbl1 = fixedLabel(QStringLiteral("输入域名:"), grp1, QRect(9, 23, 65, 13), simSun12());
    lbl1->setObjectName(QStringLiteral("lbl1"));

    edt1 = new QLineEdit(grp1);
    edt1->setObjectName(QStringLiteral("edt1"));
    edt1->setGeometry(74, 18, 185, 21);
    edt1->setMaxLength(std::numeric_limits<int>::max());
    lbl1->setBuddy(edt1);  // names the edit box for assistive technology

    Button1 = pushButton(QStringLiteral("提交(&S)"), grp1, QRect(273, 16, 80, 25));
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, [this] { runHandler(this, [this] { Button1Click(); }); });

    Button2 = pushButton(QStringLiteral("使用帮助(&H)"), grp1, QRect(361, 16, 88, 25));
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button2, &QPushButton::clicked, this, [this] { runHandler(this, [this] { Button2Click(); }); });

    lbl2 = fixedLabel(QStringLiteral("例如:") + m_pages.homeHost(), grp1, QRect(76, 49, 114, 13), simSun12());
    lbl2->setObjectName(QStringLiteral("lbl2"));
    // The example host is read, not guessed: the box grows to its text where the font needs more room.
    lbl2->resize(std::max(114, lbl2->sizeHint().width()), std::max(13, lbl2->sizeHint().height()));

    lbl5 = new LinkLabel(m_pages.home(), m_pages.home(), grp1);
    lbl5->setObjectName(QStringLiteral("lbl5"));
    lbl5->setFont(msSansSerif11());
    lbl5->adjustSize();
    lbl5->move(240, 48);
    connect(lbl5, &LinkLabel::clicked, this, [this] { runHandler(this, [this] { lbl5Click(); }); });

    lbl3 = new LinkLabel(QStringLiteral("检查更新"), m_pages.update(), grp1);
    lbl3->setObjectName(QStringLiteral("lbl3"));
    lbl3->setFont(simSun12());
    lbl3->setGeometry(376, 51, 63, 13);
    connect(lbl3, &LinkLabel::clicked, this, [this] { runHandler(this, [this] { lbl3Click(); }); });

    lbl4 = fixedLabel(QStringLiteral("提示:双击网址可以打开提交的网页,查看发布后的信息."), grp1, QRect(74, 69, 303, 13),
                      simSun12());
    lbl4->setObjectName(QStringLiteral("lbl4"));
}

void TFrm_Main::buildResultList() {
    m_results = new ResultListModel(&TFrm_Main::lv1CustomDrawItem, this);
    lv1 = new ResultListView(this);
    lv1->setObjectName(QStringLiteral("lv1"));
    lv1->setFont(simSun12());
    lv1->horizontalHeader()->setFont(simSun12());
    lv1->setModel(m_results);
    lv1->setGeometry(0, 89, kClientWidth, 280);
    lv1->setAccessibleName(QStringLiteral("提交结果"));
    lv1->setColumnWidth(ResultListModel::SequenceColumn, 45);
    lv1->setColumnWidth(ResultListModel::UrlColumn, 350);
    lv1->setColumnWidth(ResultListModel::StatusColumn, 50);
    lv1->setYieldingColumn(ResultListModel::UrlColumn);
    connect(m_results, &QAbstractItemModel::columnsInserted, this, [this] {
        lv1->setColumnWidth(ResultListModel::LinkColumn, kLinkColumnWidth);
        lv1->fitColumns();
    });
    lv1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lv1, &ResultListView::doubleClickedAnywhere, this, [this] { lv1DblClick(); });
    connect(lv1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { runHandler(this, [&] { showResultMenu(position); }); });
}

void TFrm_Main::setTabOrder() {
    for (QWidget* widget : std::initializer_list<QWidget*>{edt1, Button1, Button2, lv1, wb1}) {
        widget->setFocusPolicy(widget == wb1 ? Qt::StrongFocus : widget->focusPolicy());
    }
    QWidget::setTabOrder(edt1, Button1);
    QWidget::setTabOrder(Button1, Button2);
    QWidget::setTabOrder(Button2, lv1);
    QWidget::setTabOrder(lv1, wb1);
}

// --- Handlers -------------------------------------------------------------------------------------

void TFrm_Main::upgradeHistoryFirst() {
    if (!m_history || m_historyUpToDate) {
        return;
    }
    try {
        const std::unique_ptr<history::HistoryUpgrade> upgrade =
            history::HistoryUpgrade::needed(m_historyFile, kHistoryReadWait);
        if (upgrade) {
            // A moment once in the file's life, before the run's first request: no row waits on it.
            const QString text = QStringLiteral("正在升级历史记录（%1 条）…").arg(upgrade->rows());
            std::fprintf(stderr, "%s\n", text.toUtf8().constData());
            stat1->setPanelText(2, text);
            stat1->repaint();
            upgrade->run();
        }
        m_historyUpToDate = true;
    } catch (const history::HistoryError& e) {
        // The writer tries the file again for the run and tells the user what it costs in its box.
        std::fprintf(stderr, "mervosk: %s\n", e.what());
    }
}

void TFrm_Main::FormCreate() {
    con1 = std::make_shared<submission::TemplateStore>(m_databaseFile);
    con1->open();
}

void TFrm_Main::FormShow() {
    wb1->load(QUrl(m_pages.announcement()));
    const QRect panel = stat1->panelRect(1);
    lbl5->setParent(stat1);
    // Within its own panel, so that it never paints over the progress text; the whole address in its tooltip.
    lbl5->setGeometry(panel.left(), panel.top() + 2, panel.width(), 13);
    lbl5->setText(lbl5->fontMetrics().elidedText(m_pages.home(), Qt::ElideRight, panel.width()));
    lbl5->setToolTip(m_pages.home());
    lbl5->setAccessibleName(m_pages.home());
    lbl5->show();
}

void TFrm_Main::FormClose() {
    m_controller->FormClose();
}

void TFrm_Main::Button1Click() {
    m_controller->Button1Click();
    afterRunStart();
}

void TFrm_Main::afterRunStart() {
    // The column comes with the run, before its first row: a run whose pages all fail still shows it.
    if (runGoing() && m_controller->runSettings().checkLinks) {
        m_results->showLinkColumn();
    }
}

void TFrm_Main::Button2Click() {
    openInBrowser(m_pages.help());
}

void TFrm_Main::lbl3Click() {
    openInBrowser(m_pages.update());
}

void TFrm_Main::lbl5Click() {
    openInBrowser(m_pages.home());
}

void TFrm_Main::lv1DblClick() {
    // Whatever fails here is ignored, a non-web address included.
    try {
        const int position = lv1->selectedPosition();
        if (position >= 0) {
            openResultInBrowser(m_results->url(position));
        }
    } catch (...) {
    }
}

std::optional<QColor> TFrm_Main::lv1CustomDrawItem(int position) {
    if (position % 2 == 1) {
        return kSkyBlue;
    }
    return std::nullopt;
}

void TFrm_Main::wb1DocumentComplete() {
    if (m_announcementCheck) {
        m_announcementCheck();
    }
}

void TFrm_Main::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Restoring from the task bar is a show too, but the window is set up once.
    if (event->spontaneous() || m_shown) {
        return;
    }
    m_shown = true;
    runHandler(this, [this] { FormShow(); });
    centreOnDesktop();
}

void TFrm_Main::closeEvent(QCloseEvent* event) {
    runHandler(this, [this] { FormClose(); });
    event->accept();
    m_endProgram();
}

void TFrm_Main::centreOnDesktop() {
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect desktop = screen->geometry();
    const QSize outer = frameGeometry().size();
    move(desktop.left() + std::max(0, (desktop.width() - outer.width()) / 2),
         desktop.top() + std::max(0, (desktop.height() - outer.height()) / 2));
}

// --- What a run reports -----------------------------------------------------------------------------

void TFrm_Main::AddResultRow(const submission::ResultRow& row) {
    m_pendingRows.push_back(row);
    if (!m_flushQueued) {
        m_flushQueued = true;
        // The one place that paces rows. Many workers hand rows over one at a time; repainting for each
        // would starve them of processor time. A row after a pause is shown at once, a stream at most
        // every kFlushIntervalMs.
        const qint64 sinceLast = m_sinceFlush.isValid() ? m_sinceFlush.elapsed() : kFlushIntervalMs;
        if (sinceLast >= kFlushIntervalMs) {
            QMetaObject::invokeMethod(
                this, [this] { flushPendingResults(); }, Qt::QueuedConnection);
        } else {
            QTimer::singleShot(static_cast<int>(kFlushIntervalMs - sinceLast), this, [this] {
                if (m_flushQueued) {
                    flushPendingResults();
                }
            });
        }
    }
}

void TFrm_Main::SetProgressText(const QString& text) {
    if (m_pendingRows.empty() && !m_pendingProgress) {
        stat1->setPanelText(2, text);
        return;
    }
    // Shown together with the rows it follows.
    m_pendingProgress = text;
}

void TFrm_Main::flushPendingResults() {
    m_flushQueued = false;
    m_sinceFlush.start();
    if (!m_pendingRows.empty()) {
        std::vector<submission::ResultRow> rows;
        rows.swap(m_pendingRows);
        m_results->appendRows(rows);
    }
    if (m_pendingProgress) {
        stat1->setPanelText(2, *m_pendingProgress);
        m_pendingProgress.reset();
    }
}

void TFrm_Main::setSubmitEnabled(bool enabled) {
    flushPendingResults();
    Button1->setEnabled(enabled);
    if (!enabled) {
        return;
    }
    // A run has ended: what it found belongs in the ledger shown.
    const std::shared_ptr<history::RecheckTally> tally = std::exchange(m_recheckTally, nullptr);
    m_recheckLock.reset();
    if (m_linksWindow != nullptr && m_linksWindow->isVisible()) {
        if (tally) {
            m_linksWindow->setRecheckSummary(QString::fromStdString(history::recheckSummary(tally->counts())));
        }
        m_linksWindow->refresh();
    }
}

void TFrm_Main::showCompletionNotice(const QString& text, std::function<void()> closed) {
    flushPendingResults();
    MessageBoxes::showModeless({MessageBoxRequest::Icon::Information, nullptr, QStringLiteral("提示"), text},
                               std::move(closed));
}

void TFrm_Main::showStoreError(const QString& message) {
    flushPendingResults();
    MessageBoxes::showModeless({MessageBoxRequest::Icon::Error, this, programTitle(), message});
}

void TFrm_Main::showPlainMessage(const QString& text) {
    MessageBoxes::showModal({MessageBoxRequest::Icon::None, nullptr, programTitle(), text});
}

void TFrm_Main::setAnnouncementCheck(std::function<void()> check) {
    m_announcementCheck = std::move(check);
}

void TFrm_Main::setEndProgram(std::function<void()> endProgram) {
    m_endProgram = std::move(endProgram);
}

// --- The list's menu ----------------------------------------------------------------------------------

void TFrm_Main::showResultMenu(const QPoint& position) {
    // Not exec(): the menu runs in the window's own event loop, as every other control does.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("resultMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const int selected = lv1->selectedPosition();
    QAction* copyUrl = menu->addAction(QStringLiteral("复制网址"));
    copyUrl->setEnabled(selected >= 0);
    connect(copyUrl, &QAction::triggered, this,
            [this, selected] { QGuiApplication::clipboard()->setText(m_results->url(selected)); });
    QAction* copySuccessful = menu->addAction(QStringLiteral("复制全部成功网址"));
    copySuccessful->setEnabled(m_results->rowCount() > 0);
    connect(copySuccessful, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(successfulUrls(*m_results)); });
    if (m_results->hasLinkColumn()) {
        QAction* copyLinked = menu->addAction(QStringLiteral("复制有链接的网址"));
        copyLinked->setEnabled(m_results->linkedRows() > 0);
        connect(copyLinked, &QAction::triggered, this,
                [this] { QGuiApplication::clipboard()->setText(linkedUrls(*m_results)); });
    }
    QAction* exportCsv = menu->addAction(QStringLiteral("导出为 CSV…"));
    exportCsv->setEnabled(m_results->rowCount() > 0);
    connect(exportCsv, &QAction::triggered, this, [this] { runHandler(this, [this] { exportResults(); }); });
    if (runGoing()) {
        QAction* stop = menu->addAction(QStringLiteral("停止提交"));
        connect(stop, &QAction::triggered, this, [this] { runHandler(this, [this] { stopRun(); }); });
    }
    // Without a history there is nothing to look back on or to submit again.
    if (!m_historyFile.empty()) {
        QAction* retry = menu->addAction(QStringLiteral("重新提交失败的"));
        retry->setEnabled(!runGoing() && latestRecordedRun().has_value());
        connect(retry, &QAction::triggered, this, [this] {
            runHandler(this, [this] {
                if (const auto id = latestRecordedRun()) {
                    retryFailures(*id);
                }
            });
        });
        QAction* historyAction = menu->addAction(QStringLiteral("历史记录…"));
        connect(historyAction, &QAction::triggered, this, [this] { runHandler(this, [this] { openHistory(); }); });
    }
    QAction* settings = menu->addAction(QStringLiteral("设置…"));
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    settings->setShortcutContext(Qt::WidgetShortcut);  // shown here, handled by the window
    connect(settings, &QAction::triggered, this, [this] { runHandler(this, [this] { openSettings(); }); });
    menu->popup(lv1->viewport()->mapToGlobal(position));
}

bool TFrm_Main::runGoing() const {
    const auto& run = m_controller->SubmitThread();
    return run && !run->isAbandoned() && !Button1->isEnabled();
}

void TFrm_Main::stopRun() {
    if (!runGoing()) {
        return;
    }
    m_controller->stopRun();
    con1 = m_controller->store();
}

void TFrm_Main::startHistory(const std::filesystem::path& file) {
    // Told on the writer's thread, once in its life; the box waits for the GUI thread.
    m_history = std::make_shared<history::HistoryWriter>(file, [relay = m_relay](const std::string& warning) {
        std::fprintf(stderr, "mervosk: %s\n", warning.c_str());
        relay->post([text = QString::fromStdString(warning)](TFrm_Main& window) {
            MessageBoxes::showModeless({MessageBoxRequest::Icon::Error, &window, programTitle(), text});
        });
    });
}

std::optional<std::int64_t> TFrm_Main::latestRecordedRun() const {
    return m_latestRun ? m_latestRun->recordedId() : std::nullopt;
}

void TFrm_Main::openHistory() {
    if (m_historyFile.empty()) {
        return;
    }
    if (m_historyWindow == nullptr) {
        m_historyWindow = new TFrm_history(
            m_historyFile, [this](std::int64_t runId) { retryFailures(runId); }, this);
        m_historyWindow->setHistoryWriter(m_history);
        m_historyWindow->setOpenLinks([this](const std::string& domain) { openLinks(domain); });
    }
    if (m_history) {
        m_history->flushFor(kHistoryFlushWait);  // the latest rows belong in the list, if they come in time
    }
    m_historyWindow->open();
}

void TFrm_Main::openLinks(const std::string& domain) {
    if (m_historyFile.empty()) {
        return;
    }
    if (m_linksWindow == nullptr) {
        m_linksWindow = new TFrm_links(
            m_historyFile, m_history, [this](const std::string& shown) { recheckLinks(shown); }, this);
    }
    m_linksWindow->showDomain(domain);
}

void TFrm_Main::retryFailures(std::int64_t runId) {
    const auto refuse = [this](const QString& text) {
        MessageBoxes::showModal({MessageBoxRequest::Icon::Information, this, QStringLiteral("提示"), text});
    };
    if (runGoing()) {
        refuse(QStringLiteral("正在提交，请等这次提交结束或停止后再重新提交"));
        return;
    }
    if (m_history) {
        m_history->flushFor(kHistoryFlushWait);
    }
    std::optional<history::RecordedRun> run;
    std::vector<history::HistoryRow> failed;
    try {
        history::HistoryReader reader(m_historyFile, kHistoryReadWait);
        run = reader.run(runId);
        if (run) {
            failed = reader.failedRows(runId);
        }
    } catch (const history::HistoryError& e) {
        MessageBoxes::showError(this, QString::fromUtf8(e.what()));
        return;
    }
    if (!run) {
        refuse(QStringLiteral("历史记录中没有这次运行"));
        return;
    }
    if (failed.empty()) {
        refuse(QStringLiteral("这次运行没有失败的模板"));
        return;
    }
    if (run->run.kind == history::RunKind::Recheck) {
        retryRecheck(*run, failed);
        return;
    }
    std::error_code ec;
    if (!std::filesystem::equivalent(run->run.store, con1->file(), ec)) {
        refuse(
            QStringLiteral("这次运行用的模板库是 %1，不是本窗口的 %2，无法在这里重新提交")
                .arg(QString::fromStdString(run->run.store.string()), QString::fromStdString(con1->file().string())));
        return;
    }
    edt1->setText(QString::fromStdString(run->run.domain));
    m_nextRun = [](submission::RunSetup&) { return history::RunKind::Retry; };
    m_controller->submitInOrder(history::retryWalk(std::move(failed)));
    m_nextRun = nullptr;  // when no run started
    afterRunStart();
}

// A recheck's run: the retry of its failed pages requests them at their recorded addresses, as the recheck did,
// and reads no store.
void TFrm_Main::retryRecheck(const history::RecordedRun& run, const std::vector<history::HistoryRow>& failed) {
    submission::RunSettings settings;
    try {
        settings = history::recheckSettings(run, m_controller->runSettings());
    } catch (const submission::SettingValueError& e) {
        MessageBoxes::showError(this, QString::fromUtf8(e.what()));  // a recorded setting out of its range
        return;
    }
    edt1->setText(QString::fromStdString(run.run.domain));
    m_nextRun = [settings](submission::RunSetup& setup) {
        setup.settings = settings;
        setup.store = nullptr;
        return history::RunKind::Retry;
    };
    m_controller->submitInOrder(history::recheckWalk(history::recheckPagesOf(failed)));
    m_nextRun = nullptr;
    afterRunStart();
}

namespace {

// What the window needs before a recheck starts, read off the GUI thread.
struct RecheckStart {
    std::shared_ptr<history::RecheckLock> lock;
    std::optional<history::RecheckPlan> plan;
    std::optional<std::string> refusal;  ///< another run of the domain is going
};

}  // namespace

void TFrm_Main::recheckLinks(const std::string& domain) {
    if (runGoing()) {
        MessageBoxes::showModal({MessageBoxRequest::Icon::Information, this, QStringLiteral("提示"),
                                 QStringLiteral("正在提交，请等这次提交结束或停止后再复查外链")});
        return;
    }
    runHistoryTask<RecheckStart>(
        this,
        [file = m_historyFile, writer = m_history, domain] {
            RecheckStart start;
            // Before anything is sent, as the console does: another recheck or checking run of the domain,
            // in this program or another, keeps this one from starting.
            try {
                start.lock = history::claimRecheck(file, domain);
            } catch (const history::RecheckBusy& e) {
                start.refusal = e.what();
                return start;
            }
            if (writer) {
                writer->flushFor(std::chrono::seconds(5));  // the latest run's pages belong in it
            }
            start.plan = history::HistoryReader(file).recheckPlan(domain);
            return start;
        },
        [this, domain](HistoryTaskOutcome<RecheckStart> outcome) {
            if (!outcome.value) {
                MessageBoxes::showError(this, outcome.error);
            } else if (outcome.value->refusal) {
                MessageBoxes::showModal({MessageBoxRequest::Icon::Information, this, QStringLiteral("提示"),
                                         QString::fromStdString(*outcome.value->refusal)});
            } else if (!outcome.value->plan) {
                MessageBoxes::showModal(
                    {MessageBoxRequest::Icon::Information, this, QStringLiteral("提示"),
                     QStringLiteral("历史记录中没有域名 %1 的外链，无需复查").arg(QString::fromStdString(domain))});
            } else {
                runHandler(this, [&] { startRecheck(domain, *outcome.value->plan, std::move(outcome.value->lock)); });
            }
        });
}

void TFrm_Main::startRecheck(const std::string& domain, const history::RecheckPlan& plan,
                             std::shared_ptr<history::RecheckLock> lock) {
    if (runGoing()) {
        MessageBoxes::showModal({MessageBoxRequest::Icon::Information, this, QStringLiteral("提示"),
                                 QStringLiteral("正在提交，请等这次提交结束或停止后再复查外链")});
        return;
    }
    // Throws for a recorded setting out of its range: the box says which.
    const submission::RunSettings settings = history::recheckSettings(plan.latest, m_controller->runSettings());
    edt1->setText(QString::fromStdString(domain));
    m_nextRun = [this, settings, plan](submission::RunSetup& setup) {
        setup.settings = settings;
        setup.store = nullptr;  // the recorded addresses are requested as they stand
        m_recheckTally = history::prepareRecheck(setup, plan);
        return history::RunKind::Recheck;
    };
    m_controller->submitInOrder(history::recheckWalk(plan.pages));
    m_nextRun = nullptr;
    if (runGoing()) {
        m_recheckLock = std::move(lock);  // held until the run ends
        m_results->showLinkColumn();
    }
}

void TFrm_Main::openSettings() {
    m_settingsWindow->edit(m_controller->runSettings(),
                           [this](const submission::RunSettings& chosen) { applySettings(chosen); });
}

void TFrm_Main::applySettings(const submission::RunSettings& settings) {
    m_controller->setRunSettings(settings);
    try {
        m_settingsFile.save(settings);
    } catch (const std::exception& e) {
        MessageBoxes::showModal(
            {MessageBoxRequest::Icon::Error, this, QStringLiteral("提示"), QString::fromUtf8(e.what())});
    }
}

void TFrm_Main::exportResults() {
    const QString file = askExportFile(this, QStringLiteral("结果.csv"));
    if (file.isEmpty()) {
        return;
    }
    try {
        writeResultsCsv(*m_results, file);
    } catch (const ExportError& e) {
        MessageBoxes::showModal(
            {MessageBoxRequest::Icon::Error, this, QStringLiteral("提示"), QString::fromUtf8(e.what())});
    }
}

}  // namespace mervosk::ui
