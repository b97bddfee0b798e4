// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/U_rows.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <optional>
#include <utility>
#include <vector>

#include "submission/history/HistoryReader.h"
#include "submission/history/HistoryRecorder.h"
#include "submission/history/HistoryWriter.h"
#include "ui/Fonts.h"
#include "ui/HistoryTask.h"
#include "ui/HomePages.h"
#include "ui/LocalTime.h"
#include "ui/ResultListModel.h"
#include "ui/U_Main.h"
#include "ui/widgets/ResultListView.h"

namespace mervosk::ui {
namespace {

constexpr int kWidth = 470;
constexpr int kHeight = 360;
constexpr int kLinkColumnWidth = 110;

struct RunRows {
    std::optional<history::RecordedRun> run;
    std::vector<submission::ResultRow> rows;
};

}  // namespace

TFrm_rows::TFrm_rows(std::filesystem::path historyFile, std::shared_ptr<history::HistoryWriter> writer, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_historyFile(std::move(historyFile)),
      m_writer(std::move(writer)) {
    setObjectName(QStringLiteral("Frm_rows"));
    setWindowTitle(QStringLiteral("运行的结果"));
    setFont(msSansSerif11());
    setFixedSize(kWidth, kHeight);

    lbl1 = new QLabel(this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setFont(simSun12());
    lbl1->setGeometry(10, 8, kWidth - 20, 16);

    m_results = new ResultListModel(&TFrm_Main::lv1CustomDrawItem, this);
    lv1 = new ResultListView(this);
    lv1->setObjectName(QStringLiteral("lv1"));
    lv1->setFont(simSun12());
    lv1->horizontalHeader()->setFont(simSun12());
    lv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv1->setAccessibleName(QStringLiteral("运行的结果"));
    lv1->setGeometry(0, 30, kWidth, kHeight - 70);
    lbl1->setBuddy(lv1);

    btn1 = new QPushButton(QStringLiteral("关闭"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setFont(simSun12());
    btn1->setGeometry(kWidth - 130, kHeight - 33, 120, 25);
    btn1->setAutoDefault(false);
    connect(btn1, &QPushButton::clicked, this, &QDialog::close);
    // As in the main list: the page published for the domain, in the browser; a failure is ignored.
    connect(lv1, &ResultListView::doubleClickedAnywhere, this, [this] {
        try {
            if (const int position = lv1->selectedPosition(); position >= 0) {
                openResultInBrowser(m_results->url(position));
            }
        } catch (...) {
        }
    });
    QWidget::setTabOrder(lv1, btn1);
}

void TFrm_rows::showRun(std::int64_t runId) {
    m_runId = runId;
    m_reading = true;
    const std::uint64_t generation = ++m_generation;
    lbl1->setText(QStringLiteral("正在读取运行 %1 的结果…").arg(runId));
    QDialog::show();
    raise();
    activateWindow();

    runHistoryTask<RunRows>(
        this,
        [file = m_historyFile, writer = m_writer, wait = m_readWait, runId] {
            if (writer) {
                writer->flushFor(wait);  // the latest rows belong in the list, if they come in time
            }
            history::HistoryReader reader(file, wait);
            RunRows read;
            read.run = reader.run(runId);
            if (read.run) {
                for (const history::HistoryRow& row : reader.rows(runId)) {
                    read.rows.push_back(history::resultRowOf(row));
                }
            }
            return read;
        },
        [this, generation](HistoryTaskOutcome<RunRows> outcome) {
            if (generation != m_generation) {
                return;
            }
            m_reading = false;
            // A new model each time: the main list's model only ever grows.
            auto* model = new ResultListModel(&TFrm_Main::lv1CustomDrawItem, this);
            if (!outcome.value) {
                lbl1->setText(outcome.error);
            } else if (!outcome.value->run) {
                lbl1->setText(QStringLiteral("历史记录中没有运行 %1").arg(m_runId));
            } else {
                const history::RecordedRun& run = *outcome.value->run;
                if (run.run.checkLinks) {
                    model->showLinkColumn();
                }
                model->appendRows(outcome.value->rows);
                lbl1->setText(QStringLiteral("%1 %2，%3 条")
                                  .arg(QString::fromStdString(run.run.domain), localTime(run.startedUtc))
                                  .arg(model->rowCount()));
                setWindowTitle(QStringLiteral("运行的结果 - %1").arg(QString::fromStdString(run.run.domain)));
            }
            lv1->setModel(model);
            m_results->deleteLater();
            m_results = model;
            lv1->setColumnWidth(ResultListModel::SequenceColumn, 45);
            lv1->setColumnWidth(ResultListModel::UrlColumn, 350);
            lv1->setColumnWidth(ResultListModel::StatusColumn, 50);
            if (model->hasLinkColumn()) {
                lv1->setColumnWidth(ResultListModel::LinkColumn, kLinkColumnWidth);
            }
            emit runShown();
        });
}

}  // namespace mervosk::ui
