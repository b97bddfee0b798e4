// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <optional>
#include <vector>

#include "submission/history/LedgerEntry.h"

namespace mervosk::ui {

/// A domain's ledger as a table, one page a row in the order given or sorted by a column, optionally only
/// the pages of one state and those whose address holds a text. Columns: state, the reason of a 丢失 or 未知, address,
/// latest verdict, first seen linked, last checked (local time), and how many checks found it linked out of how many.
/// New and lost pages are coloured.
class LedgerModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        StateColumn = 0,
        ReasonColumn,  ///< why a page is 丢失 or 未知
        UrlColumn,
        VerdictColumn,
        FirstLinkedColumn,
        LastCheckedColumn,
        CountColumn,
        ColumnCount
    };

    explicit LedgerModel(QObject* parent = nullptr);

    void setEntries(std::vector<history::LedgerEntry> entries);
    /// None: every page.
    void setStateFilter(std::optional<history::LedgerState> state);
    std::optional<history::LedgerState> stateFilter() const { return m_filter; }
    /// Only the pages whose address holds `text`, whatever its case; empty: every page.
    void setAddressFilter(const QString& text);
    const QString& addressFilter() const { return m_address; }
    /// Some pages may be left out by the state or the address.
    bool filtered() const { return m_filter.has_value() || !m_address.isEmpty(); }

    /// The page shown at `row`; null outside the table.
    const history::LedgerEntry* entry(int row) const;
    /// Every page, whatever the filter shows.
    const std::vector<history::LedgerEntry>& entries() const { return m_entries; }
    /// How many pages are in `state`, whatever the filter shows.
    int count(history::LedgerState state) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    /// By a column, as LedgerOrder says; a column outside the table restores the order given. Selections follow
    /// their pages.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void select();

    std::vector<history::LedgerEntry> m_entries;
    std::optional<history::LedgerState> m_filter;
    QString m_address;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<std::size_t> m_shown;  ///< positions in m_entries of the rows shown
};

}  // namespace mervosk::ui
