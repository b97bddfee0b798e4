// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "submission/ResultRow.h"

namespace mervosk::ui {

/// The result rows of every run since the program started, only ever appended. Texts are kept as UTF-8
/// in blocks that never move, so that a run of 100,000 templates stays small and adding a row never
/// copies the rows before it.
/// Columns: sequence number (editable in place; an edit only changes what is shown), address, status, and
/// from the first run that checks links on, the link verdict.
class ResultListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { SequenceColumn = 0, UrlColumn = 1, StatusColumn = 2, LinkColumn = 3 };
    /// Background of the row at a position (0 = top), or none for the list's normal colour.
    using RowBackground = std::optional<QColor> (*)(int position);

    explicit ResultListModel(RowBackground background, QObject* parent = nullptr);

    /// Rows that carry a link verdict show the link column first.
    void appendRows(const std::vector<submission::ResultRow>& rows);
    /// Adds the link column "外链" once; later calls change nothing. The column stays for good.
    void showLinkColumn();
    bool hasLinkColumn() const { return m_linkColumn; }

    /// The address of the row at `position`, as the run handed it over.
    QString url(int position) const;
    bool succeeded(int position) const;
    /// The client's short reason of a failed row; empty for a successful one.
    QString reason(int position) const;
    /// The kind and details of a failed row's failure.
    http::Failure failure(int position) const;
    /// What the check of the row's page found; none for a failed row and a row of a run without the check.
    /// The verdict's `encoding` is not kept.
    std::optional<submission::LinkVerdict> link(int position) const;
    /// How many rows have the verdict "有链接".
    int linkedRows() const { return m_linkedRows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    struct Entry {
        /// The address, the reason, then the details: the verdict's texts when `linkTexts`, then the
        /// failure's texts; in m_textBlocks[block] at offset.
        std::uint32_t block;
        std::uint32_t offset;
        std::uint32_t urlSize;
        std::uint32_t reasonSize;
        std::uint32_t detailsSize;
        std::int32_t sequence;
        std::uint16_t status;  ///< the failure's status code
        http::FailureKind kind;
        bool success;
        std::uint8_t link;  ///< 0: no verdict; else 1 + the verdict's kind
        bool noindex : 1;
        bool robots : 1;
        bool robotsUnread : 1;
        bool canonical : 1;  ///< the verdict's texts end with the canonical address
        bool linkTexts : 1;
    };

    QString text(const Entry& entry, std::uint32_t from, std::uint32_t size) const;
    std::string_view details(const Entry& entry) const;
    http::Failure failureOf(const Entry& entry) const;
    std::optional<submission::LinkVerdict> linkOf(const Entry& entry) const;
    void storeTexts(Entry& entry, std::string_view url, std::string_view reason, std::string_view details);
    const Entry* entry(int position) const;

    RowBackground m_background;
    std::deque<Entry> m_entries;
    std::vector<std::string> m_textBlocks;
    std::unordered_map<int, QString> m_editedSequences;
    /// What a run said beside a row (a proxy left out), by position: rare, so kept apart.
    std::unordered_map<int, QString> m_notices;
    bool m_linkColumn = false;
    int m_linkedRows = 0;
};

}  // namespace mervosk::ui
