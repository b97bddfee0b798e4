// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/U_links.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <utility>
#include <vector>

#include "submission/history/HistoryReader.h"
#include "submission/history/HistoryWriter.h"
#include "submission/history/LedgerEntry.h"
#include "ui/ColumnFitter.h"
#include "ui/ExportFileDialog.h"
#include "ui/Fonts.h"
#include "ui/HandlerGuard.h"
#include "ui/HistoryTask.h"
#include "ui/HomePages.h"
#include "ui/LedgerChart.h"
#include "ui/LedgerChartModel.h"
#include "ui/LedgerExport.h"
#include "ui/LedgerModel.h"
#include "ui/LedgerText.h"
#include "ui/ListWindowSetup.h"
#include "ui/MessageBoxes.h"
#include "ui/ResultExport.h"
#include "ui/WindowAnchors.h"
#include "ui/WindowMemory.h"
#include "ui/widgets/ResultListView.h"

namespace mervosk::ui {
namespace {

// The window's design size is also passed as its minimum, so it can grow but never shrink below
// 720×600.
constexpr int kWidth = 720;
constexpr int kHeight = 600;

// The background read's result: ledger entries and chart points read by one reader, handed
// together to the GUI thread.
struct LedgerSnapshot {
    std::vector<history::LedgerEntry> entries;
    std::vector<history::LedgerPoint> points;
};

}  // namespace

TFrm_links::TFrm_links(std::filesystem::path historyFile, std::shared_ptr<history::HistoryWriter> writer,
                       Recheck recheck, QWidget* parent)
    : QDialog(parent, kListWindowFlags),
      m_historyFile(std::move(historyFile)),
      m_writer(std::move(writer)),
      m_recheck(std::move(recheck)) {
    setUpListWindow(*this, QStringLiteral("Frm_links"), QStringLiteral("外链"), {kWidth, kHeight}, {kWidth, kHeight});
    lbl1 = addHeading(*this);

    // One model feeds both the chart and the table beside it, so both always show the same points.
    m_figures = new LedgerChartModel(this);
    cht1 = new LedgerChart(m_figures, this);
    cht1->setObjectName(QStringLiteral("cht1"));
    cht1->setGeometry(10, 28, 360, 240);

    // Wide enough for its headers, and for a scroll bar once the runs outgrow it.
    tbl1 = addReadOnlyList(*this, QStringLiteral("tbl1"), QStringLiteral("每次检查的外链数"),
                           QRect(380, 28, kWidth - 390, 240), m_figures);
    auto* figureColumns = new ColumnFitter(*tbl1, LedgerChartModel::TimeColumn);

    lbl2 = new QLabel(QStringLiteral("状态(&T):"), this);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    lbl2->setFont(simSun12());
    lbl2->setGeometry(10, 281, 60, 16);
    cmb1 = new QComboBox(this);
    cmb1->setObjectName(QStringLiteral("cmb1"));
    cmb1->setFont(simSun12());
    cmb1->setGeometry(70, 277, 100, 23);
    // "All" carries −1, which the filter handler turns into no state filter. Each state carries
    // its enum value as an int, and the handler casts it back.
    cmb1->addItem(QStringLiteral("全部"), -1);
    for (history::LedgerState state : kLedgerStates) {
        cmb1->addItem(ledgerStateWord(state), static_cast<int>(state));
    }
    lbl2->setBuddy(cmb1);
    // Where a combo box is not named by its label, its current item would say nothing of what it chooses.
    cmb1->setAccessibleName(QStringLiteral("状态"));

    btn1 = addButton(*this, QStringLiteral("btn1"), QStringLiteral("复查外链(&K)"), QRect(190, 276, 100, 25));
    btn2 = addButton(*this, QStringLiteral("btn2"), QStringLiteral("刷新(&R)"), QRect(300, 276, 80, 25));

    lbl4 = new QLabel(QStringLiteral("查找(&F):"), this);
    lbl4->setObjectName(QStringLiteral("lbl4"));
    lbl4->setFont(simSun12());
    lbl4->setGeometry(400, 281, 60, 16);
    edt1 = new QLineEdit(this);
    edt1->setObjectName(QStringLiteral("edt1"));
    edt1->setFont(simSun12());
    edt1->setGeometry(460, 277, kWidth - 470, 23);
    edt1->setPlaceholderText(QStringLiteral("网址中的文字"));
    edt1->setClearButtonEnabled(true);
    // The clear button is a QToolButton child that setClearButtonEnabled creates, so it can only
    // be named after that call.
    for (QToolButton* clear : edt1->findChildren<QToolButton*>()) {
        clear->setAccessibleName(QStringLiteral("清除查找"));  // Qt leaves its own button unnamed
    }
    edt1->setAccessibleName(QStringLiteral("查找网址"));
    lbl4->setBuddy(edt1);

    lbl3 = new QLabel(this);
    lbl3->setObjectName(QStringLiteral("lbl3"));
    lbl3->setFont(simSun12());
    lbl3->setGeometry(10, 308, kWidth - 20, 16);

    m_ledger = new LedgerModel(this);
    lv1 = addReadOnlyList(*this, QStringLiteral("lv1"), QStringLiteral("外链"),
                          QRect(10, 330, kWidth - 20, kHeight - 375), m_ledger);
    lv1->setContextMenuPolicy(Qt::CustomContextMenu);
    lv1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Sorted by a header click; until then in the ledger's own order.
    lv1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    lv1->horizontalHeader()->setSectionsClickable(true);
    lv1->setSortingEnabled(true);
    auto* ledgerColumns = new ColumnFitter(*lv1, LedgerModel::UrlColumn);

    btn3 = addButton(*this, QStringLiteral("btn3"), QStringLiteral("关闭(&C)"),
                     QRect(kWidth - 130, kHeight - 35, 120, 25));

    auto* anchors = new WindowAnchors(*this);
    for (QWidget* stretching : std::initializer_list<QWidget*>{lbl1, cht1, lbl3}) {
        anchors->anchor(stretching, Qt::LeftEdge | Qt::RightEdge);
    }
    anchors->anchor(tbl1, Qt::RightEdge);
    anchors->anchor(edt1, Qt::LeftEdge | Qt::RightEdge);
    anchors->anchor(lv1, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    anchors->anchor(btn3, Qt::RightEdge | Qt::BottomEdge);
    new WindowMemory(*this, {figureColumns, ledgerColumns});

    // While a read is going (m_reading), the count line keeps its "reading" text. The read's
    // completion calls showCounts itself, with the filter already applied to the new entries.
    connect(cmb1, &QComboBox::currentIndexChanged, this, [this] {
        const int state = cmb1->currentData().toInt();
        m_ledger->setStateFilter(
            state < 0 ? std::nullopt : std::optional<history::LedgerState>(static_cast<history::LedgerState>(state)));
        if (!m_reading) {
            showCounts();
        }
    });
    connect(edt1, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_ledger->setAddressFilter(text);
        if (!m_reading) {
            showCounts();
        }
    });
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        edt1->setFocus(Qt::ShortcutFocusReason);
        edt1->selectAll();
    });
    connect(btn1, &QPushButton::clicked, this, [this] { runHandler(this, [this] { btn1Click(); }); });
    connect(btn2, &QPushButton::clicked, this, [this] { refresh(); });
    connect(btn3, &QPushButton::clicked, this, &QDialog::close);
    connect(lv1, &ResultListView::doubleClickedAnywhere, this, [this] { lv1DblClick(); });
    connect(lv1, &ResultListView::enterPressed, this, [this] { lv1DblClick(); });
    connect(lv1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { runHandler(this, [this, position] { showLinksMenu(position); }); });

    QWidget::setTabOrder(tbl1, cmb1);
    QWidget::setTabOrder(cmb1, btn1);
    QWidget::setTabOrder(btn1, btn2);
    QWidget::setTabOrder(btn2, edt1);
    QWidget::setTabOrder(edt1, lv1);
    QWidget::setTabOrder(lv1, btn3);
    // Stays disabled until a read finds entries and a recheck callback exists.
    btn1->setEnabled(false);
}

// A new domain clears the old entries, points and recheck summary at once, so the previous domain
// is not shown while the new one is read. The same domain keeps them until the read replaces them.
// Either way the ledger is read again.
void TFrm_links::showDomain(const std::string& domain) {
    if (domain != m_domain) {
        m_domain = domain;
        m_recheckSummary.clear();
        m_ledger->setEntries({});
        m_figures->setPoints({});
    }
    const QString shown = QString::fromStdString(m_domain);
    setWindowTitle(QStringLiteral("外链 - %1").arg(shown));
    lbl1->setText(QStringLiteral("链接到 %1 的网页:").arg(shown));
    refresh();
    showInFront(*this);
}

// Each refresh bumps m_generation, and a completion from an older generation is dropped. For
// example, two quick refreshes take generations 5 and 6: the result of 5 is discarded and
// m_reading stays true until 6 arrives. The work lambda captures its inputs by value rather than
// this.
void TFrm_links::refresh() {
    m_reading = true;
    const std::uint64_t generation = ++m_generation;
    lbl3->setText(QStringLiteral("正在读取历史记录…"));
    runHistoryTask<LedgerSnapshot>(
        this,
        [file = m_historyFile, writer = m_writer, wait = m_readWait, domain = m_domain] {
            if (writer) {
                // Waits at most the read wait for the writer's queue, so the read does not stall
                // on a slow writer.
                writer->flushFor(wait);  // the latest run belongs in the ledger, if it comes in time
            }
            history::HistoryReader reader(file, wait);
            return LedgerSnapshot{reader.ledger(domain), reader.ledgerChart(domain)};
        },
        [this, generation](HistoryTaskOutcome<LedgerSnapshot> outcome) {
            if (generation != m_generation) {
                return;
            }
            m_reading = false;
            // On failure the error text replaces the count line, but the entries and points from
            // the last good read stay.
            if (outcome.value) {
                m_ledger->setEntries(std::move(outcome.value->entries));
                m_figures->setPoints(std::move(outcome.value->points));
                showCounts();
            } else {
                // What was shown stays: it is still the latest the file told.
                lbl3->setText(outcome.error);
            }
            // Re-evaluated after each latest read, even a failed one, against whatever entries are
            // shown.
            btn1->setEnabled(!m_ledger->entries().empty() && m_recheck);
            // Emitted once per latest read, whether it succeeded or not.
            emit ledgerShown();
        });
}

// Only stored; it appears when showCounts next runs and is cleared when another domain is shown.
void TFrm_links::setRecheckSummary(const QString& summary) {
    m_recheckSummary = summary;
}

// The count line reads, for example with 12 entries and a filter showing 4, "显示 4 / 共 12 个网页："
// followed by each state's word and count. Without a filter it begins with the total alone. A
// recheck summary, when set, comes first.
void TFrm_links::showCounts() {
    QString counts;
    if (m_ledger->entries().empty()) {
        counts = QStringLiteral("还没有检查到链接到 %1 的网页").arg(QString::fromStdString(m_domain));
    } else {
        QStringList parts;
        for (history::LedgerState state : kLedgerStates) {
            parts << QStringLiteral("%1 %2").arg(ledgerStateWord(state)).arg(m_ledger->count(state));
        }
        const QString total = QStringLiteral("共 %1 个网页").arg(m_ledger->entries().size());
        // With a filter or a search on, the line says how many of them the list shows.
        const QString shown =
            m_ledger->filtered() ? QStringLiteral("显示 %1 / %2").arg(m_ledger->rowCount()).arg(total) : total;
        counts = shown + QStringLiteral("：") + parts.join(QStringLiteral("，"));
    }
    lbl3->setText(m_recheckSummary.isEmpty() ? counts : m_recheckSummary + QStringLiteral("。") + counts);
}

void TFrm_links::btn1Click() {
    // Does nothing before a domain has been shown or without a callback.
    if (m_recheck && !m_domain.empty()) {
        m_recheck(m_domain);
    }
}

void TFrm_links::lv1DblClick() {
    // As in the main list: the page, in the browser; whatever fails is ignored.
    try {
        // entry() gives null for a position with no entry, such as none selected, and then nothing
        // opens.
        if (const history::LedgerEntry* entry = m_ledger->entry(lv1->selectedPosition())) {
            openResultInBrowser(QString::fromStdString(entry->url));
        }
    } catch (...) {
    }
}

// The menu deletes itself once closed. The copied text is built when the menu opens, from the
// selected rows in view order. Copy is disabled with nothing selected, and export is disabled when
// the list shows no rows.
void TFrm_links::showLinksMenu(const QPoint& position) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("linksMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Every selected page's address, one a line, top to bottom.
    QStringList urls;
    for (const int row : lv1->selectedPositions()) {
        if (const history::LedgerEntry* selected = m_ledger->entry(row)) {
            urls << QString::fromStdString(selected->url);
        }
    }
    QAction* copyUrl = menu->addAction(QStringLiteral("复制网址"));
    copyUrl->setEnabled(!urls.isEmpty());
    connect(copyUrl, &QAction::triggered, this,
            [text = urls.join(QLatin1Char('\n'))] { QGuiApplication::clipboard()->setText(text); });
    QAction* exportAction = menu->addAction(QStringLiteral("导出 CSV…"));
    exportAction->setEnabled(m_ledger->rowCount() > 0);
    connect(exportAction, &QAction::triggered, this, [this] { runHandler(this, [this] { exportShown(); }); });
    menu->popup(lv1->viewport()->mapToGlobal(position));
}

// An ExportError from writing reaches the caller; exportShown catches it and shows it in a box.
void TFrm_links::exportCsv(const QString& file) const {
    writeLedgerCsv(*m_ledger, file);
}

void TFrm_links::exportShown() {
    const QString file = askExportFile(this, QStringLiteral("外链.csv"));
    // An empty name means the file dialog was cancelled.
    if (file.isEmpty()) {
        return;
    }
    try {
        exportCsv(file);
    } catch (const ExportError& e) {
        MessageBoxes::showError(this, QString::fromUtf8(e.what()));
    }
}

}  // namespace mervosk::ui
