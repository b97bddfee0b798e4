// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/LedgerModel.h"

#include <algorithm>
#include <utility>

#include "ui/LedgerOrder.h"
#include "ui/LedgerText.h"
#include "ui/LocalTime.h"

namespace mervosk::ui {

// Keeps every ledger page in m_entries and shows a filtered, sorted view of them through m_shown,
// which holds one position in m_entries per visible row. Each setter rebuilds that list with
// select() inside a model reset. select() applies the state and address filters and then the last
// sort chosen, so a new filter or new entries keep the current order. sort() reorders m_shown in
// place and moves persistent indexes so they follow their pages. entry() and data() translate a
// row through m_shown before reading the page.
LedgerModel::LedgerModel(QObject* parent) : QAbstractTableModel(parent) {}

void LedgerModel::setEntries(std::vector<history::LedgerEntry> entries) {
    beginResetModel();
    m_entries = std::move(entries);
    select();
    endResetModel();
}

void LedgerModel::setStateFilter(std::optional<history::LedgerState> state) {
    // An unchanged filter returns before the reset, so views keep their selection when the same
    // choice is made again.
    if (state == m_filter) {
        return;
    }
    beginResetModel();
    m_filter = state;
    select();
    endResetModel();
}

void LedgerModel::setAddressFilter(const QString& text) {
    if (text == m_address) {
        return;
    }
    beginResetModel();
    m_address = text;
    select();
    endResetModel();
}

void LedgerModel::select() {
    m_shown.clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const history::LedgerEntry& e = m_entries[i];
        // A page is kept only when it passes both tests; with no state or an empty address, that
        // test lets every page through. Positions go in ascending, which is the given order when
        // no sort is set, because sortLedgerRows then leaves them as they are.
        if ((!m_filter || e.state == *m_filter) &&
            (m_address.isEmpty() || QString::fromStdString(e.url).contains(m_address, Qt::CaseInsensitive))) {
            m_shown.push_back(i);
        }
    }
    sortLedgerRows(m_shown, m_entries, m_sortColumn, m_sortOrder);
}

void LedgerModel::sort(int column, Qt::SortOrder order) {
    // A layout change rather than a reset lets selections survive. The persistent indexes must be
    // read before m_shown changes, because their rows still refer to the old order.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Which page each kept index stood on, to find it again after.
    const QModelIndexList kept = persistentIndexList();
    std::vector<std::size_t> pages;
    pages.reserve(static_cast<std::size_t>(kept.size()));
    for (const QModelIndex& index : kept) {
        pages.push_back(m_shown[static_cast<std::size_t>(index.row())]);
    }
    m_sortColumn = column;
    m_sortOrder = order;
    if (column < 0 || column >= ColumnCount) {
        // Sorting the positions themselves restores the order the entries were given in.
        std::sort(m_shown.begin(), m_shown.end());
    } else {
        sortLedgerRows(m_shown, m_entries, column, order);
    }
    // rowOf maps a position in m_entries to its new row, and pages left out by the filter stay -1.
    // For example, if page 8 moved from row 0 to row 3, rowOf[8] is 3, and an index on row 0 moves
    // to row 3 in the same column.
    std::vector<int> rowOf(m_entries.size(), -1);
    for (std::size_t row = 0; row < m_shown.size(); ++row) {
        rowOf[m_shown[row]] = static_cast<int>(row);
    }
    QModelIndexList moved;
    moved.reserve(kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i) {
        moved << index(rowOf[pages[static_cast<std::size_t>(i)]], kept[i].column());
    }
    changePersistentIndexList(kept, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

const history::LedgerEntry* LedgerModel::entry(int row) const {
    if (row < 0 || row >= rowCount()) {
        return nullptr;
    }
    // The pointer points into m_entries, so it lives only until setEntries replaces the vector.
    return &m_entries[m_shown[static_cast<std::size_t>(row)]];
}

int LedgerModel::count(history::LedgerState state) const {
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                          [state](const history::LedgerEntry& e) { return e.state == state; }));
}

int LedgerModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int LedgerModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LedgerModel::data(const QModelIndex& index, int role) const {
    // entry() does the bounds check, so an out-of-range index yields an empty QVariant.
    const history::LedgerEntry* e = index.isValid() ? entry(index.row()) : nullptr;
    if (e == nullptr) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case StateColumn:
                    return ledgerStateWord(e->state);
                case ReasonColumn:
                    return ledgerReasonWord(*e);
                case UrlColumn:
                    return QString::fromStdString(e->url);
                case VerdictColumn:
                    // The page could not be had at its latest check.
                    return e->verdict.empty() ? QStringLiteral("失败") : QString::fromStdString(e->verdict);
                case FirstLinkedColumn:
                    return localTime(e->firstLinkedUtc);
                case LastCheckedColumn:
                    return localTime(e->lastCheckedUtc);
                case CountColumn:
                    // Shown as linked/checked, such as 3/4; sortLedgerRows orders this column by
                    // the ratio, not by this text.
                    return QStringLiteral("%1/%2").arg(e->linkedCount).arg(e->checkedCount);
                default:
                    return {};
            }
        case Qt::BackgroundRole:
            // Only states for which ledgerStateColour gives a colour get a background; the rest
            // keep the view's own.
            if (const auto colour = ledgerStateColour(e->state)) {
                return *colour;
            }
            return {};
        case Qt::ToolTipRole:
            if (index.column() == CountColumn) {
                return QStringLiteral("%1 次检查中 %2 次有链接").arg(e->checkedCount).arg(e->linkedCount);
            }
            if (index.column() == UrlColumn) {
                return QString::fromStdString(e->url);  // the whole address, where the cell elides it
            }
            return {};
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        default:
            return {};
    }
}

QVariant LedgerModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display text is given, so the vertical header gets no text from the model.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
        case StateColumn:
            return QStringLiteral("状态");
        case ReasonColumn:
            return QStringLiteral("原因");
        case UrlColumn:
            return QStringLiteral("网址");
        case VerdictColumn:
            return QStringLiteral("外链");
        case FirstLinkedColumn:
            return QStringLiteral("首次发现");
        case LastCheckedColumn:
            return QStringLiteral("最后检查");
        case CountColumn:
            return QStringLiteral("有链接/检查");
        default:
            return {};
    }
}

Qt::ItemFlags LedgerModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace mervosk::ui
