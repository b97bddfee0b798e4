// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/LedgerChartModel.h"

#include <utility>
#include <vector>

#include "ui/LocalTime.h"

namespace mervosk::ui {

// Holds a domain's checking runs and the start time of each, and serves them as a four-column
// table with a millisecond time role for plotting. The time is parsed once, when the points are
// set. setPoints fills m_points and the parallel m_times inside one model reset, so views re-read
// every row. time(), describe() and data() then index both vectors by the same row, and describe()
// and summary() turn the same figures into text for the pointer and for screen readers.
LedgerChartModel::LedgerChartModel(QObject* parent) : QAbstractTableModel(parent) {}

void LedgerChartModel::setPoints(std::vector<history::LedgerPoint> points) {
    // The reset brackets both vectors, so no view reads m_times while it is shorter than m_points.
    beginResetModel();
    m_points = std::move(points);
    m_times.clear();
    m_times.reserve(m_points.size());
    for (const history::LedgerPoint& point : m_points) {
        // A time that does not parse as ISO with milliseconds stays an invalid QDateTime rather
        // than dropping the row, which keeps the two vectors the same length.
        m_times.push_back(
            QDateTime::fromString(QString::fromStdString(point.startedUtc), Qt::ISODateWithMs).toLocalTime());
    }
    endResetModel();
}

QString LedgerChartModel::describe(int row) const {
    // row is not checked here; callers must pass a row below rowCount().
    const history::LedgerPoint& point = m_points[static_cast<std::size_t>(row)];
    return QStringLiteral("%1\n有链接 %2（其中 nofollow %3）\n本次丢失 %4")
        .arg(localTime(point.startedUtc))
        .arg(linkedPages(point))
        .arg(point.nofollowCount)
        .arg(point.lostCount);
}

QString LedgerChartModel::summary() const {
    if (m_points.empty()) {
        return QStringLiteral("还没有检查结果");
    }
    // back() is the latest run only because the points arrive oldest first.
    const history::LedgerPoint& last = m_points.back();
    return QStringLiteral("%1 次检查；最近一次 %2：有链接 %3（其中 nofollow %4），本次丢失 %5")
        .arg(m_points.size())
        .arg(localTime(last.startedUtc))
        .arg(linkedPages(last))
        .arg(last.nofollowCount)
        .arg(last.lostCount);
}

int LedgerChartModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_points.size());
}

int LedgerChartModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LedgerChartModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    // TimeRole answers only in the time column and only for a time that parsed, giving a qreal
    // count of milliseconds.
    if (role == TimeRole) {
        if (index.column() != TimeColumn || !m_times[row].isValid()) {
            return {};
        }
        return static_cast<qreal>(m_times[row].toMSecsSinceEpoch());
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    const history::LedgerPoint& point = m_points[row];
    switch (index.column()) {
        case TimeColumn:
            return localTime(point.startedUtc);
        case LinkColumn:
            // The linked figure counts the nofollow pages too: with linkCount 5 and nofollowCount
            // 2, this column shows 7 and the next one shows 2.
            return static_cast<qlonglong>(linkedPages(point));
        case NofollowColumn:
            return static_cast<qlonglong>(point.nofollowCount);
        case LostColumn:
            return static_cast<qlonglong>(point.lostCount);
        default:
            return {};
    }
}

QVariant LedgerChartModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        return {};
    }
    if (role == Qt::ToolTipRole) {
        switch (section) {
            case TimeColumn:
                return QStringLiteral("检查开始的时间");
            case LinkColumn:
                return QStringLiteral("这次检查时有链接的网页，nofollow 的也算在内");
            case NofollowColumn:
                return QStringLiteral("有链接的网页中 nofollow 的");
            case LostColumn:
                return QStringLiteral("上次检查时还有链接、这次没有的网页");
            default:
                return {};
        }
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
        case TimeColumn:
            return QStringLiteral("时间");
        case LinkColumn:
            return QStringLiteral("有链接");
        case NofollowColumn:
            return QStringLiteral("其中 nofollow");
        case LostColumn:
            return QStringLiteral("本次丢失");
        default:
            return {};
    }
}

Qt::ItemFlags LedgerChartModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

}  // namespace mervosk::ui
