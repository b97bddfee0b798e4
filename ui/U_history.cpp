// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/U_history.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <utility>

#include "submission/history/HistoryError.h"
#include "submission/history/HistoryReader.h"
#include "submission/history/HistoryRecorder.h"
#include "submission/history/RunDeletion.h"
#include "ui/ColumnFitter.h"
#include "ui/ExportFileDialog.h"
#include "ui/Fonts.h"
#include "ui/LedgerText.h"
#include "ui/ListWindowSetup.h"
#include "ui/LocalTime.h"
#include "ui/MessageBoxes.h"
#include "ui/ResultExport.h"
#include "ui/ResultListModel.h"
#include "ui/U_rows.h"
#include "ui/WindowAnchors.h"
#include "ui/WindowMemory.h"

namespace mervosk::ui {
namespace {

constexpr int kWidth = 660;
constexpr int kColumns = 8;
constexpr int kHeight = 340;
constexpr int kShortest = 240;
constexpr int kButtonTop = 304;
constexpr int kDomainColumn = 1;
// A reader waits this long for another program's lock: the window must not seem to hang.
constexpr std::chrono::milliseconds kReadWait{200};

// Every button shares one row and a 120×25 size, and only the left edge differs: at 10, 140, 270,
// 400 and kWidth − 130 = 530 each pair of buttons is 10 pixels apart, and the row spans 304 to
// 329, below the table's bottom at 294.
QPushButton* button(const QString& objectName, const QString& text, QWidget* parent, int left) {
    return addButton(*parent, objectName, text, QRect(left, kButtonTop, 120, 25));
}

// The order of tests matters. A stopped run reads as stopped even where unfinished() would also
// hold. A run that is neither stopped, unfinished nor finished is shown as a template-store error.
QString stateOf(const history::RecordedRun& run) {
    if (run.stopped) {
        return QStringLiteral("已停止");
    }
    if (run.unfinished()) {
        return QStringLiteral("未完成");
    }
    return run.finished ? QStringLiteral("完成") : QStringLiteral("模板库出错");
}

}  // namespace

// The retry callback is fixed here, while the links callback and the writer come later through
// their setters. Until setOpenLinks gives a callback, btn5 stays disabled.
TFrm_history::TFrm_history(std::filesystem::path historyFile, Retry retry, QWidget* parent)
    : QDialog(parent, kListWindowFlags), m_historyFile(std::move(historyFile)), m_retry(std::move(retry)) {
    setUpListWindow(*this, QStringLiteral("Frm_history"), QStringLiteral("历史记录"), {kWidth, kHeight},
                    {kWidth, kShortest});

    lbl1 = new QLabel(QStringLiteral("过去的运行（最新的在前）:"), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setFont(simSun12());
    lbl1->setGeometry(10, 8, 400, 16);

    // Starts with no rows; refresh sets the row count from the runs it reads each time.
    tbl1 = new QTableWidget(0, kColumns, this);
    tbl1->setObjectName(QStringLiteral("tbl1"));
    tbl1->setFont(simSun12());
    tbl1->setGeometry(10, 28, kWidth - 20, 266);
    tbl1->setHorizontalHeaderLabels({QStringLiteral("时间"), QStringLiteral("域名"), QStringLiteral("条数"),
                                     QStringLiteral("成功"), QStringLiteral("有链接"), QStringLiteral("状态"),
                                     QStringLiteral("新增"), QStringLiteral("丢失")});
    // The same count as the links window's chart: nofollow pages are linked pages too.
    tbl1->horizontalHeaderItem(4)->setToolTip(QStringLiteral("有链接的网页，nofollow 的也算在内"));
    tbl1->verticalHeader()->hide();
    // Whole rows and a single selection mean every selected item belongs to one run, so
    // selectedRun can read the id from any of them.
    tbl1->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl1->setSelectionMode(QAbstractItemView::SingleSelection);
    tbl1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl1->setTabKeyNavigation(false);  // Tab goes on to the buttons; the arrow keys move between runs
    tbl1->setWordWrap(false);
    m_columns = new ColumnFitter(*tbl1, kDomainColumn);
    tbl1->setAccessibleName(QStringLiteral("过去的运行"));
    lbl1->setBuddy(tbl1);

    btn1 = button(QStringLiteral("btn1"), QStringLiteral("导出 CSV(&E)…"), this, 10);
    btn2 = button(QStringLiteral("btn2"), QStringLiteral("重新提交失败的(&R)"), this, 140);
    btn3 = button(QStringLiteral("btn3"), QStringLiteral("删除(&D)"), this, 270);
    btn4 = button(QStringLiteral("btn4"), QStringLiteral("关闭(&C)"), this, kWidth - 130);
    btn5 = button(QStringLiteral("btn5"), QStringLiteral("外链(&L)…"), this, 400);

    // Each anchored edge keeps its distance to the window's edge on resizing. The table grows in
    // both directions, the left-hand buttons follow the bottom, and Close follows the bottom and
    // the right.
    auto* anchors = new WindowAnchors(*this);
    anchors->anchor(lbl1, Qt::LeftEdge | Qt::RightEdge);
    anchors->anchor(tbl1, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    for (QPushButton* each : {btn1, btn2, btn3, btn5}) {
        anchors->anchor(each, Qt::BottomEdge);
    }
    anchors->anchor(btn4, Qt::RightEdge | Qt::BottomEdge);
    new WindowMemory(*this, {m_columns});

    connect(btn1, &QPushButton::clicked, this, [this] { btn1Click(); });
    connect(btn2, &QPushButton::clicked, this, [this] { btn2Click(); });
    connect(btn3, &QPushButton::clicked, this, [this] { btn3Click(); });
    connect(btn4, &QPushButton::clicked, this, &QDialog::close);
    // The selected id is matched against m_runs, the runs as last read, to find its domain.
    // Nothing happens without a selection or without a links callback.
    connect(btn5, &QPushButton::clicked, this, [this] {
        if (const std::optional<std::int64_t> id = selectedRun(); id && m_openLinks) {
            for (const history::RecordedRun& run : m_runs) {
                if (run.id == *id) {
                    m_openLinks(run.run.domain);
                }
            }
        }
    });
    // Every cell carries the run's id, so column 0's item is enough; an empty row (no item) is
    // ignored.
    connect(tbl1, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (QTableWidgetItem* item = tbl1->item(row, 0)) {
            showRows(item->data(Qt::UserRole).toLongLong());
        }
    });
    // The keyboard's way to the same list, by either Enter key.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // WidgetShortcut makes Enter open the rows only while the table has focus, so Enter on a
        // focused button still presses that button.
        auto* openRows = new QShortcut(QKeySequence(key), tbl1);
        openRows->setContext(Qt::WidgetShortcut);
        connect(openRows, &QShortcut::activated, this, [this] {
            if (const std::optional<std::int64_t> id = selectedRun()) {
                showRows(*id);
            }
        });
    }
    connect(tbl1, &QTableWidget::itemSelectionChanged, this, [this] { updateButtons(); });

    QWidget::setTabOrder(tbl1, btn1);
    QWidget::setTabOrder(btn1, btn2);
    QWidget::setTabOrder(btn2, btn3);
    QWidget::setTabOrder(btn3, btn5);
    QWidget::setTabOrder(btn5, btn4);
    // Run once here against the empty table, so every button starts disabled.
    updateButtons();
}

void TFrm_history::setOpenLinks(OpenLinks openLinks) {
    m_openLinks = std::move(openLinks);
    updateButtons();
}

void TFrm_history::setHistoryWriter(std::shared_ptr<history::HistoryWriter> writer) {
    m_writer = std::move(writer);
}

// The rows window is created on first use, with the writer set at that moment, and is reused for
// each later id.
void TFrm_history::showRows(std::int64_t id) {
    if (m_rowsWindow == nullptr) {
        m_rowsWindow = new TFrm_rows(m_historyFile, m_writer, this);
    }
    m_rowsWindow->showRun(id);
}

// Re-reading before showing makes a reopened window include runs written since. Focus goes to the
// table so the arrow keys and Enter work at once.
void TFrm_history::open() {
    refresh();
    QDialog::show();
    raise();
    activateWindow();
    tbl1->setFocus(Qt::OtherFocusReason);
}

// The selection is restored by run id, not by row, because newer runs push older ones down. If
// that run is gone, the newest (top) row is selected instead. On a read error m_runs is emptied
// and the table is rebuilt with zero rows after the error box.
void TFrm_history::refresh() {
    const std::optional<std::int64_t> selected = selectedRun();
    try {
        history::HistoryReader reader(m_historyFile, kReadWait);
        m_runs = reader.runs();
    } catch (const history::HistoryError& e) {
        m_runs.clear();
        MessageBoxes::showError(this, QString::fromUtf8(e.what()));
    }
    tbl1->setRowCount(static_cast<int>(m_runs.size()));
    for (int row = 0; row < static_cast<int>(m_runs.size()); ++row) {
        const history::RecordedRun& run = m_runs[static_cast<std::size_t>(row)];
        const QStringList cells{localTime(run.startedUtc),
                                QString::fromStdString(run.run.domain),
                                QString::number(run.rows),
                                QString::number(run.successes),
                                run.links ? QString::number(*run.links) : QString(),
                                stateOf(run),
                                run.newCount ? QString::number(*run.newCount) : QString(),
                                run.lostCount ? QString::number(*run.lostCount) : QString()};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // The id is stored on every cell, not only column 0, so selectedRun works whichever
            // selected cell comes first.
            item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(run.id));
            tbl1->setItem(row, column, item);
        }
        // Pages that came or went stand out as they do in the ledger.
        const auto mark = [this, row](int column, const std::optional<std::int64_t>& count,
                                      history::LedgerState state) {
            // Only counts above zero are coloured. For example, newCount 3 colours column 6, while
            // newCount 0 or no count at all leaves the cell plain; an absent count also leaves it
            // empty.
            if (count && *count > 0) {
                tbl1->item(row, column)->setBackground(*ledgerStateColour(state));
            }
        };
        mark(kColumns - 2, run.newCount, history::LedgerState::New);
        mark(kColumns - 1, run.lostCount, history::LedgerState::Lost);
    }
    m_columns->fit();
    // Selecting a row fires itemSelectionChanged and so updateButtons, but the final call below
    // also covers an empty table.
    if (selected) {
        selectRun(*selected);
    }
    if (!selectedRun() && !m_runs.empty()) {
        tbl1->selectRow(0);
    }
    updateButtons();
}

std::optional<std::int64_t> TFrm_history::selectedRun() const {
    const QList<QTableWidgetItem*> items = tbl1->selectedItems();
    if (items.isEmpty()) {
        return std::nullopt;
    }
    return items.front()->data(Qt::UserRole).toLongLong();
}

void TFrm_history::selectRun(std::int64_t id) {
    for (int row = 0; row < tbl1->rowCount(); ++row) {
        if (tbl1->item(row, 0)->data(Qt::UserRole).toLongLong() == id) {
            tbl1->selectRow(row);
            return;
        }
    }
}

// Export, retry and delete need only a selection, while the links button also needs the callback.
void TFrm_history::updateButtons() {
    const bool any = selectedRun().has_value();
    for (QPushButton* each : {btn1, btn2, btn3}) {
        each->setEnabled(any);
    }
    btn5->setEnabled(any && m_openLinks);
}

// One reader supplies both the run and its rows. A HistoryError is rethrown as ExportError, so
// callers catch a single type. If the run is not found, its rows are still written, without the
// link column. The rows pass through a ResultListModel so the CSV has the same form as the main
// list's export.
void TFrm_history::exportRun(std::int64_t id, const QString& file) {
    std::vector<history::HistoryRow> rows;
    std::optional<history::RecordedRun> run;
    try {
        history::HistoryReader reader(m_historyFile, kReadWait);
        run = reader.run(id);
        rows = reader.rows(id);
    } catch (const history::HistoryError& e) {
        throw ExportError(e.what());
    }
    ResultListModel model(nullptr);
    if (run && run->run.checkLinks) {
        model.showLinkColumn();
    }
    std::vector<submission::ResultRow> shown;
    shown.reserve(rows.size());
    for (const history::HistoryRow& row : rows) {
        shown.push_back(history::resultRowOf(row));
    }
    model.appendRows(shown);
    writeResultsCsv(model, file);
}

void TFrm_history::deleteRun(std::int64_t id) {
    try {
        // The check and the deletion use separate readers; the reader here only decides whether
        // deletion may go ahead.
        history::HistoryReader reader(m_historyFile, kReadWait);
        // Its writer would go on adding rows that nothing could reach.
        if (const auto run = reader.run(id); run && reader.runGoing(*run)) {
            MessageBoxes::showModal({MessageBoxRequest::Icon::Information, this, QStringLiteral("提示"),
                                     QStringLiteral("运行 %1 尚未结束").arg(id)});
            return;
        }
        // deleteRuns takes a sequence of ids; a one-element array deletes just this run.
        const std::int64_t ids[] = {id};
        history::deleteRuns(m_historyFile, ids, kReadWait);
    } catch (const history::HistoryError& e) {
        MessageBoxes::showError(this, QString::fromUtf8(e.what()));
    }
    // Reached after a deletion or after an error box, but not after the still-running notice,
    // which returns early.
    refresh();
}

void TFrm_history::btn1Click() {
    const std::optional<std::int64_t> id = selectedRun();
    if (!id) {
        return;
    }
    const QString file = askExportFile(this, QStringLiteral("结果.csv"));
    // An empty name means the file dialog was cancelled.
    if (file.isEmpty()) {
        return;
    }
    try {
        exportRun(*id, file);
    } catch (const ExportError& e) {
        MessageBoxes::showError(this, QString::fromUtf8(e.what()));
    }
}

void TFrm_history::btn2Click() {
    // The retry itself is left to the callback; without one the button does nothing.
    if (const std::optional<std::int64_t> id = selectedRun(); id && m_retry) {
        m_retry(*id);
    }
}

void TFrm_history::btn3Click() {
    if (const std::optional<std::int64_t> id = selectedRun()) {
        deleteRun(*id);
    }
}

}  // namespace mervosk::ui
