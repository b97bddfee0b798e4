// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

#include "submission/history/LedgerEntry.h"

namespace mervosk::ui {

/// A domain over time, one checking run a row, oldest first: when it ran (local time), the pages 有链接, the
/// pages nofollow and the pages lost. The chart draws it and screen readers read it, from the same rows.
class LedgerChartModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { TimeColumn = 0, LinkColumn, NofollowColumn, LostColumn, ColumnCount };

    explicit LedgerChartModel(QObject* parent = nullptr);

    void setPoints(std::vector<history::LedgerPoint> points);
    const std::vector<history::LedgerPoint>& points() const { return m_points; }
    /// The time of each row as the chart's axis names it: short, and unique, as the axis needs.
    QStringList axisLabels() const;
    /// The figures in one sentence, for those who cannot see the chart.
    QString summary() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<history::LedgerPoint> m_points;
};

}  // namespace mervosk::ui
