// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QChartView>

class QBarCategoryAxis;
class QBarSeries;
class QLineSeries;
class QValueAxis;

namespace mervosk::ui {

class LedgerChartModel;

/// The chart of a domain over time, drawn from a LedgerChartModel and following it: the pages 有链接 and
/// nofollow as two lines, the pages lost as bars, one place on the time axis per checking run. Its
/// accessible description says the latest figures.
class LedgerChart : public QChartView {
    Q_OBJECT

public:
    explicit LedgerChart(LedgerChartModel* model, QWidget* parent = nullptr);

    QLineSeries* linkSeries() const { return m_links; }
    QLineSeries* nofollowSeries() const { return m_nofollow; }
    QBarSeries* lostSeries() const { return m_lost; }
    QBarCategoryAxis* timeAxis() const { return m_time; }

private:
    void followModel();

    LedgerChartModel* m_model;
    QLineSeries* m_links = nullptr;
    QLineSeries* m_nofollow = nullptr;
    QBarSeries* m_lost = nullptr;
    QBarCategoryAxis* m_time = nullptr;
    QValueAxis* m_pages = nullptr;
};

}  // namespace mervosk::ui
