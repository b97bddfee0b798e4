// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/U_rows.h"

#include <QLabel>
#include <QPushButton>
#include <optional>
#include <utility>
#include <vector>

#include "submission/history/HistoryReader.h"
#include "submission/history/HistoryRecorder.h"
#include "submission/history/HistoryWriter.h"
#include "ui/ColumnFitter.h"
#include "ui/HistoryTask.h"
#include "ui/HomePages.h"
#include "ui/ListWindowSetup.h"
#include "ui/LocalTime.h"
#include "ui/ResultListModel.h"
#include "ui/U_Main.h"
#include "ui/WindowAnchors.h"
#include "ui/WindowMemory.h"
#include "ui/widgets/ResultListView.h"

namespace mervosk::ui {
namespace {

// The window's opening size in pixels; the list takes all of it except 30 pixels of heading above
// and 40 below, where the close button sits 33 pixels up from the bottom edge.
constexpr int kWidth = 470;
constexpr int kHeight = 360;
constexpr int kShortest = 240;

// What the background read hands back: the run, empty when the history holds no run of that id,
// and its rows already in the main list's row form; the rows stay empty whenever the run is
// missing.
struct RunRows {
    std::optional<history::RecordedRun> run;
    std::vector<submission::ResultRow> rows;
};

}  // namespace

TFrm_rows::TFrm_rows(std::filesystem::path historyFile, std::shared_ptr<history::HistoryWriter> writer, QWidget* parent)
    : QDialog(parent, kListWindowFlags), m_historyFile(std::move(historyFile)), m_writer(std::move(writer)) {
    setUpListWindow(*this, QStringLiteral("Frm_rows"), QStringLiteral("运行的结果"), {kWidth, kHeight},
                    {kWidth, kShortest});
    lbl1 = addHeading(*this);

    m_results = new ResultListModel(&TFrm_Main::lv1CustomDrawItem, this);
    lv1 =
        addReadOnlyList(*this, QStringLiteral("lv1"), QStringLiteral("运行的结果"), QRect(0, 30, kWidth, kHeight - 70));
    lbl1->setBuddy(lv1);
    lv1->setModel(m_results);
    // The fitter sizes lv1's columns, with the URL column named to it, and is run again after each
    // read installs a new model.
    m_columns = new ColumnFitter(*lv1, ResultListModel::UrlColumn);

    btn1 = addButton(*this, QStringLiteral("btn1"), QStringLiteral("关闭(&C)"),
                     QRect(kWidth - 130, kHeight - 33, 120, 25));
    connect(btn1, &QPushButton::clicked, this, &QDialog::close);
    // As in the main list: the page published for the domain, in the browser; a failure is ignored.
    const auto openSelected = [this] {
        // Anything url() or openResultInBrowser throws is swallowed, so a page that fails to open
        // leaves the window as it was.
        try {
            // A negative position means no row is selected, and nothing opens.
            if (const int position = lv1->selectedPosition(); position >= 0) {
                openResultInBrowser(m_results->url(position));
            }
        } catch (...) {
        }
    };
    connect(lv1, &ResultListView::doubleClickedAnywhere, this, openSelected);
    connect(lv1, &ResultListView::enterPressed, this, openSelected);
    QWidget::setTabOrder(lv1, btn1);

    auto* anchors = new WindowAnchors(*this);
    anchors->anchor(lbl1, Qt::LeftEdge | Qt::RightEdge);
    anchors->anchor(lv1, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    anchors->anchor(btn1, Qt::RightEdge | Qt::BottomEdge);
    new WindowMemory(*this, {m_columns});
}

void TFrm_rows::showRun(std::int64_t runId) {
    m_runId = runId;
    m_reading = true;
    // Each call takes a new generation number; a read that ends after a later call sees a
    // different number and is dropped, so asking for run 7 and then run 8 shows only run 8, even
    // if run 7's read finishes last.
    const std::uint64_t generation = ++m_generation;
    lbl1->setText(QStringLiteral("正在读取运行 %1 的结果…").arg(runId));
    showInFront(*this);

    runHistoryTask<RunRows>(
        this,
        [file = m_historyFile, writer = m_writer, wait = m_readWait, runId] {
            // Without a writer nothing is flushed, and the read sees only what the file already
            // holds.
            if (writer) {
                writer->flushFor(wait);  // the latest rows belong in the list, if they come in time
            }
            history::HistoryReader reader(file, wait);
            RunRows read;
            read.run = reader.run(runId);
            // Rows are read only for a run that exists.
            if (read.run) {
                for (const history::HistoryRow& row : reader.rows(runId)) {
                    read.rows.push_back(history::resultRowOf(row));
                }
            }
            return read;
        },
        [this, generation](HistoryTaskOutcome<RunRows> outcome) {
            // A stale read changes nothing, not even m_reading, which the newer read still owns.
            if (generation != m_generation) {
                return;
            }
            m_reading = false;
            // A new model each time: the main list's model only ever grows.
            auto* model = new ResultListModel(&TFrm_Main::lv1CustomDrawItem, this);
            // No value means the read failed; its error text takes the heading and the list gets
            // the new, empty model.
            if (!outcome.value) {
                lbl1->setText(outcome.error);
            } else if (!outcome.value->run) {
                lbl1->setText(QStringLiteral("历史记录中没有运行 %1").arg(m_runId));
            } else {
                const history::RecordedRun& run = *outcome.value->run;
                // Only a run that checked links gets the link column.
                if (run.run.checkLinks) {
                    model->showLinkColumn();
                }
                model->appendRows(outcome.value->rows);
                // The heading names the domain, the run's start in local time and the number of
                // rows the new model holds.
                lbl1->setText(QStringLiteral("%1 %2，%3 条")
                                  .arg(QString::fromStdString(run.run.domain), localTime(run.startedUtc))
                                  .arg(model->rowCount()));
                setWindowTitle(QStringLiteral("运行的结果 - %1").arg(QString::fromStdString(run.run.domain)));
            }
            lv1->setModel(model);
            // The view is moved to the new model before the old one is released, and deleteLater
            // waits for the event loop, so the view never points at a deleted model.
            m_results->deleteLater();
            m_results = model;
            m_columns->fit();
            // Emitted for every outcome of the latest read, failed ones included.
            emit runShown();
        });
}

}  // namespace mervosk::ui
