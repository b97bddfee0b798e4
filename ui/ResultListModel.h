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
/// Columns: sequence number (editable in place; an edit only changes what is shown), address, status.
class ResultListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { SequenceColumn = 0, UrlColumn = 1, StatusColumn = 2, ColumnCount = 3 };
    /// Background of the row at a position (0 = top), or none for the list's normal colour.
    using RowBackground = std::optional<QColor> (*)(int position);

    explicit ResultListModel(RowBackground background, QObject* parent = nullptr);

    void appendRows(const std::vector<submission::ResultRow>& rows);

    /// The address of the row at `position`, as the run handed it over.
    QString url(int position) const;
    bool succeeded(int position) const;
    /// The client's short reason of a failed row; empty for a successful one.
    QString reason(int position) const;
    /// The kind and details of a failed row's failure.
    http::Failure failure(int position) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    struct Entry {
        std::uint32_t block;  ///< the address, the reason, then the failure's texts, in m_textBlocks[block] at offset
        std::uint32_t offset;
        std::uint32_t urlSize;
        std::uint32_t reasonSize;
        std::uint32_t failureTextsSize;
        std::int32_t sequence;
        std::uint16_t status;  ///< the failure's status code
        http::FailureKind kind;
        bool success;
    };

    QString text(const Entry& entry, std::uint32_t from, std::uint32_t size) const;
    http::Failure failureOf(const Entry& entry) const;
    void storeTexts(Entry& entry, std::string_view url, std::string_view reason, std::string_view failureTexts);
    const Entry* entry(int position) const;

    RowBackground m_background;
    std::deque<Entry> m_entries;
    std::vector<std::string> m_textBlocks;
    std::unordered_map<int, QString> m_editedSequences;
};

}  // namespace mervosk::ui
