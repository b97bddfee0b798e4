// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/LedgerChartModel.h"

#include <QDateTime>
#include <QSet>
#include <utility>
#include <vector>

#include "ui/LocalTime.h"

namespace mervosk::ui {

LedgerChartModel::LedgerChartModel(QObject* parent) : QAbstractTableModel(parent) {}

void LedgerChartModel::setPoints(std::vector<history::LedgerPoint> points) {
    beginResetModel();
    m_points = std::move(points);
    endResetModel();
}

QStringList LedgerChartModel::axisLabels() const {
    std::vector<QDateTime> times;
    for (const history::LedgerPoint& point : m_points) {
        times.push_back(
            QDateTime::fromString(QString::fromStdString(point.startedUtc), Qt::ISODateWithMs).toLocalTime());
    }
    const auto labelsIn = [this, &times](const QString& format) {
        QStringList labels;
        for (std::size_t i = 0; i < times.size(); ++i) {
            labels << (times[i].isValid() ? times[i].toString(format) : QString::fromStdString(m_points[i].startedUtc));
        }
        return labels;
    };
    // Minutes, unless two runs share one: then seconds, and a number for what is still alike.
    QStringList labels = labelsIn(QStringLiteral("MM-dd HH:mm"));
    if (QSet<QString>(labels.begin(), labels.end()).size() != labels.size()) {
        labels = labelsIn(QStringLiteral("MM-dd HH:mm:ss"));
    }
    QSet<QString> taken;
    for (QString& label : labels) {
        const QString base = label;
        for (int n = 2; taken.contains(label); ++n) {
            label = QStringLiteral("%1 (%2)").arg(base).arg(n);
        }
        taken.insert(label);
    }
    return labels;
}

QString LedgerChartModel::summary() const {
    if (m_points.empty()) {
        return QStringLiteral("还没有检查过外链的运行");
    }
    const history::LedgerPoint& last = m_points.back();
    return QStringLiteral("%1 次检查；最近一次 %2：有链接 %3，nofollow %4，丢失 %5")
        .arg(m_points.size())
        .arg(localTime(last.startedUtc))
        .arg(last.linkCount)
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
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole) {
        return {};
    }
    const history::LedgerPoint& point = m_points[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
        case TimeColumn:
            return localTime(point.startedUtc);
        case LinkColumn:
            return static_cast<qlonglong>(point.linkCount);
        case NofollowColumn:
            return static_cast<qlonglong>(point.nofollowCount);
        case LostColumn:
            return static_cast<qlonglong>(point.lostCount);
        default:
            return {};
    }
}

QVariant LedgerChartModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
        case TimeColumn:
            return QStringLiteral("时间");
        case LinkColumn:
            return QStringLiteral("有链接");
        case NofollowColumn:
            return QStringLiteral("nofollow");
        case LostColumn:
            return QStringLiteral("丢失");
        default:
            return {};
    }
}

Qt::ItemFlags LedgerChartModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

}  // namespace mervosk::ui
