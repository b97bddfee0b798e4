// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/LedgerModel.h"

#include <algorithm>
#include <utility>

#include "ui/LedgerText.h"
#include "ui/LocalTime.h"

namespace mervosk::ui {

LedgerModel::LedgerModel(QObject* parent) : QAbstractTableModel(parent) {}

void LedgerModel::setEntries(std::vector<history::LedgerEntry> entries) {
    beginResetModel();
    m_entries = std::move(entries);
    select();
    endResetModel();
}

void LedgerModel::setStateFilter(std::optional<history::LedgerState> state) {
    if (state == m_filter) {
        return;
    }
    beginResetModel();
    m_filter = state;
    select();
    endResetModel();
}

void LedgerModel::select() {
    m_shown.clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (!m_filter || m_entries[i].state == *m_filter) {
            m_shown.push_back(i);
        }
    }
}

const history::LedgerEntry* LedgerModel::entry(int row) const {
    if (row < 0 || row >= rowCount()) {
        return nullptr;
    }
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
    const history::LedgerEntry* e = index.isValid() ? entry(index.row()) : nullptr;
    if (e == nullptr) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case StateColumn:
                    return ledgerStateWord(e->state);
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
                    return QStringLiteral("%1/%2").arg(e->linkedCount).arg(e->checkedCount);
                default:
                    return {};
            }
        case Qt::BackgroundRole:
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
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
        case StateColumn:
            return QStringLiteral("状态");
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
