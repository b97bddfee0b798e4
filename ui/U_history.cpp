// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/U_history.h"

#include <QDateTime>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <array>
#include <utility>

#include "submission/history/HistoryError.h"
#include "submission/history/HistoryReader.h"
#include "submission/history/HistoryRecorder.h"
#include "ui/Fonts.h"
#include "ui/LedgerText.h"
#include "ui/LocalTime.h"
#include "ui/MessageBoxes.h"
#include "ui/ResultExport.h"
#include "ui/ResultListModel.h"
#include "ui/U_rows.h"

namespace mervosk::ui {
namespace {

constexpr int kWidth = 660;
constexpr int kColumns = 8;
constexpr int kHeight = 340;
constexpr int kButtonTop = 304;
// A reader waits this long for another program's lock: the window must not seem to hang.
constexpr std::chrono::milliseconds kReadWait{200};

QPushButton* button(const QString& text, QWidget* parent, int left) {
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setFont(simSun12());
    pushButton->setGeometry(left, kButtonTop, 120, 25);
    pushButton->setAutoDefault(false);
    return pushButton;
}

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

TFrm_history::TFrm_history(std::filesystem::path historyFile, Retry retry, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_historyFile(std::move(historyFile)),
      m_retry(std::move(retry)) {
    setObjectName(QStringLiteral("Frm_history"));
    setWindowTitle(QStringLiteral("历史记录"));
    setFont(msSansSerif11());
    setFixedSize(kWidth, kHeight);

    lbl1 = new QLabel(QStringLiteral("过去的运行（最新的在前）:"), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setFont(simSun12());
    lbl1->setGeometry(10, 8, 400, 16);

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
    tbl1->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl1->setSelectionMode(QAbstractItemView::SingleSelection);
    tbl1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const std::array<int, kColumns> widths{140, 150, 55, 55, 55, 70, 45, 45};
    for (int column = 0; column < kColumns; ++column) {
        tbl1->setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
    }
    tbl1->setAccessibleName(QStringLiteral("过去的运行"));
    lbl1->setBuddy(tbl1);

    btn1 = button(QStringLiteral("导出 CSV…"), this, 10);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn2 = button(QStringLiteral("重新提交失败的"), this, 140);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn3 = button(QStringLiteral("删除"), this, 270);
    btn3->setObjectName(QStringLiteral("btn3"));
    btn4 = button(QStringLiteral("关闭"), this, kWidth - 130);
    btn4->setObjectName(QStringLiteral("btn4"));
    btn5 = button(QStringLiteral("外链…"), this, 400);
    btn5->setObjectName(QStringLiteral("btn5"));

    connect(btn1, &QPushButton::clicked, this, [this] { btn1Click(); });
    connect(btn2, &QPushButton::clicked, this, [this] { btn2Click(); });
    connect(btn3, &QPushButton::clicked, this, [this] { btn3Click(); });
    connect(btn4, &QPushButton::clicked, this, &QDialog::close);
    connect(btn5, &QPushButton::clicked, this, [this] {
        if (const std::optional<std::int64_t> id = selectedRun(); id && m_openLinks) {
            for (const history::RecordedRun& run : m_runs) {
                if (run.id == *id) {
                    m_openLinks(run.run.domain);
                }
            }
        }
    });
    connect(tbl1, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (QTableWidgetItem* item = tbl1->item(row, 0)) {
            showRows(item->data(Qt::UserRole).toLongLong());
        }
    });
    // The keyboard's way to the same list.
    auto* openRows = new QShortcut(QKeySequence(Qt::Key_Return), tbl1);
    openRows->setContext(Qt::WidgetShortcut);
    connect(openRows, &QShortcut::activated, this, [this] {
        if (const std::optional<std::int64_t> id = selectedRun()) {
            showRows(*id);
        }
    });
    connect(tbl1, &QTableWidget::itemSelectionChanged, this, [this] { updateButtons(); });

    QWidget::setTabOrder(tbl1, btn1);
    QWidget::setTabOrder(btn1, btn2);
    QWidget::setTabOrder(btn2, btn3);
    QWidget::setTabOrder(btn3, btn5);
    QWidget::setTabOrder(btn5, btn4);
    updateButtons();
}

void TFrm_history::setOpenLinks(OpenLinks openLinks) {
    m_openLinks = std::move(openLinks);
    updateButtons();
}

void TFrm_history::setHistoryWriter(std::shared_ptr<history::HistoryWriter> writer) {
    m_writer = std::move(writer);
}

void TFrm_history::showRows(std::int64_t id) {
    if (m_rowsWindow == nullptr) {
        m_rowsWindow = new TFrm_rows(m_historyFile, m_writer, this);
    }
    m_rowsWindow->showRun(id);
}

void TFrm_history::open() {
    refresh();
    QDialog::show();
    raise();
    activateWindow();
    tbl1->setFocus(Qt::OtherFocusReason);
}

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
            item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(run.id));
            tbl1->setItem(row, column, item);
        }
        // Pages that came or went stand out as they do in the ledger.
        const auto mark = [this, row](int column, const std::optional<std::int64_t>& count,
                                      history::LedgerState state) {
            if (count && *count > 0) {
                tbl1->item(row, column)->setBackground(*ledgerStateColour(state));
            }
        };
        mark(kColumns - 2, run.newCount, history::LedgerState::New);
        mark(kColumns - 1, run.lostCount, history::LedgerState::Lost);
    }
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

void TFrm_history::updateButtons() {
    const bool any = selectedRun().has_value();
    for (QPushButton* each : {btn1, btn2, btn3}) {
        each->setEnabled(any);
    }
    btn5->setEnabled(any && m_openLinks);
}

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
        history::HistoryReader reader(m_historyFile, kReadWait);
        // Its writer would go on adding rows that nothing could reach.
        if (const auto run = reader.run(id); run && reader.runGoing(*run)) {
            MessageBoxes::showModal({MessageBoxRequest::Icon::Information, this, QStringLiteral("提示"),
                                     QStringLiteral("运行 %1 尚未结束").arg(id)});
            return;
        }
        const std::int64_t ids[] = {id};
        reader.deleteRuns(ids);
    } catch (const history::HistoryError& e) {
        MessageBoxes::showError(this, QString::fromUtf8(e.what()));
    }
    refresh();
}

void TFrm_history::btn1Click() {
    const std::optional<std::int64_t> id = selectedRun();
    if (!id) {
        return;
    }
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("导出为 CSV"), QStringLiteral("结果.csv"),
                                                      QStringLiteral("CSV 文件 (*.csv)"));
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
