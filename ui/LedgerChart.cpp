// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/LedgerChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QIdentityProxyModel>
#include <QLineSeries>
#include <QVBarModelMapper>
#include <QVXYModelMapper>
#include <QValueAxis>
#include <algorithm>
#include <cstdint>

#include "ui/LedgerChartModel.h"

namespace mervosk::ui {
namespace {

// The lines stand on the same places as the bars: the n-th run at n on the axis, whatever its time.
class RunPositions : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        if (index.isValid() && index.column() == LedgerChartModel::TimeColumn && role == Qt::DisplayRole) {
            return static_cast<qreal>(index.row());
        }
        return QIdentityProxyModel::data(index, role);
    }
};

QLineSeries* lineOf(QAbstractItemModel* positions, int column, QObject* parent) {
    auto* series = new QLineSeries(parent);
    series->setName(positions->headerData(column, Qt::Horizontal).toString());
    series->setPointsVisible(true);
    auto* mapper = new QVXYModelMapper(series);
    mapper->setXColumn(LedgerChartModel::TimeColumn);
    mapper->setYColumn(column);
    mapper->setSeries(series);
    mapper->setModel(positions);
    return series;
}

}  // namespace

// Given to the view as it is made: a view made without one makes its own, and setChart() would later drop that
// one without deleting it.
LedgerChart::LedgerChart(LedgerChartModel* model, QWidget* parent) : QChartView(new QChart(), parent), m_model(model) {
    QChart* chart = this->chart();
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->legend()->setAlignment(Qt::AlignTop);
    setRenderHint(QPainter::Antialiasing);

    auto* positions = new RunPositions(this);
    positions->setSourceModel(model);
    m_links = lineOf(positions, LedgerChartModel::LinkColumn, chart);
    m_nofollow = lineOf(positions, LedgerChartModel::NofollowColumn, chart);

    m_lost = new QBarSeries(chart);
    auto* barMapper = new QVBarModelMapper(m_lost);
    barMapper->setFirstBarSetColumn(LedgerChartModel::LostColumn);
    barMapper->setLastBarSetColumn(LedgerChartModel::LostColumn);
    barMapper->setSeries(m_lost);
    barMapper->setModel(model);

    chart->addSeries(m_lost);
    chart->addSeries(m_links);
    chart->addSeries(m_nofollow);

    m_time = new QBarCategoryAxis(chart);
    m_pages = new QValueAxis(chart);
    m_pages->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(m_time, Qt::AlignBottom);
    chart->addAxis(m_pages, Qt::AlignLeft);
    for (QAbstractSeries* series : {static_cast<QAbstractSeries*>(m_lost), static_cast<QAbstractSeries*>(m_links),
                                    static_cast<QAbstractSeries*>(m_nofollow)}) {
        series->attachAxis(m_time);
        series->attachAxis(m_pages);
    }

    setAccessibleName(QStringLiteral("外链走势图"));
    connect(model, &QAbstractItemModel::modelReset, this, [this] { followModel(); });
    followModel();
}

void LedgerChart::followModel() {
    m_time->clear();
    QStringList labels = m_model->axisLabels();
    // The day above the time: two short lines fit under a bar where one long one would be cut.
    for (QString& label : labels) {
        label.replace(label.indexOf(QLatin1Char(' ')), 1, QStringLiteral("<br>"));
    }
    m_time->append(labels);
    if (!labels.isEmpty()) {
        m_time->setRange(labels.front(), labels.back());
    }
    // Many runs leave little room for each time: they stand upright then.
    m_time->setLabelsAngle(labels.size() > 6 ? -90 : 0);
    std::int64_t most = 0;
    for (const history::LedgerPoint& point : m_model->points()) {
        most = std::max({most, point.linkCount, point.nofollowCount, point.lostCount});
    }
    m_pages->setRange(0, static_cast<qreal>(std::max<std::int64_t>(most, 4)));
    m_pages->applyNiceNumbers();
    m_pages->setLabelFormat(QStringLiteral("%d"));
    // The bars' set is made by the mapper; it takes the name of its column.
    for (QBarSet* set : m_lost->barSets()) {
        set->setLabel(m_model->headerData(LedgerChartModel::LostColumn, Qt::Horizontal).toString());
    }
    setAccessibleDescription(m_model->summary());
}

}  // namespace mervosk::ui
