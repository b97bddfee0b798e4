// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <cstdint>
#include <vector>

#include "submission/history/LedgerEntry.h"

namespace mervosk::ui {

/// A domain over time, one checking run a row, oldest first: when it ran (local time), its pages 有链接
/// (nofollow ones included, as the history counts them), of those the pages nofollow, and the pages it found
/// lost (linked at their check before, not in this one). The chart draws it and screen readers read it, from
/// the same rows.
class LedgerChartModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { TimeColumn = 0, LinkColumn, NofollowColumn, LostColumn, ColumnCount };
    /// Of the time column: when the run started, in milliseconds since the epoch; none for a time not read.
    static constexpr int TimeRole = Qt::UserRole;

    explicit LedgerChartModel(QObject* parent = nullptr);

    void setPoints(std::vector<history::LedgerPoint> points);
    const std::vector<history::LedgerPoint>& points() const { return m_points; }
    /// The pages 有链接 of a run, nofollow ones included.
    static std::int64_t linkedPages(const history::LedgerPoint& point) { return point.linkCount + point.nofollowCount; }
    /// When the run of `row` started, in local time; invalid if its time could not be read.
    const QDateTime& time(int row) const { return m_times[static_cast<std::size_t>(row)]; }
    /// The figures of one run, a line each, as the chart shows them under the pointer.
    QString describe(int row) const;
    /// The figures in one sentence, for those who cannot see the chart.
    QString summary() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<history::LedgerPoint> m_points;
    std::vector<QDateTime> m_times;
};

}  // namespace mervosk::ui
