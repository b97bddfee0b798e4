// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QChartView>
#include <QDateTime>
#include <array>
#include <functional>

class QComboBox;
class QGraphicsSimpleTextItem;
class QDateTimeAxis;
class QLabel;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace mervosk::ui {

class LedgerChartModel;

/// The chart of a domain over time, drawn from a LedgerChartModel and following it: the pages 有链接 and of
/// those the nofollow ones as two lines, the pages lost in a run as red points, each run at its time. A choice
/// above the chart shows the last 7 or 30 days or every run; under the pointer a run tells its figures. Its
/// accessible description says the latest figures.
class LedgerChart : public QChartView {
    Q_OBJECT

public:
    explicit LedgerChart(LedgerChartModel* model, QWidget* parent = nullptr);

    QLineSeries* linkSeries() const { return m_links; }
    QLineSeries* nofollowSeries() const { return m_nofollow; }
    QScatterSeries* lostSeries() const { return m_lost; }
    QDateTimeAxis* timeAxis() const { return m_time; }
    QValueAxis* pageAxis() const { return m_pages; }
    /// 7 天, 30 天 or 全部.
    QComboBox* spanChoice() const { return m_span; }
    /// What stands in the chart's place when it has nothing to show.
    QLabel* note() const { return m_note; }
    /// The figures written beside the points of a run shown alone; hidden when more are shown.
    const std::array<QGraphicsSimpleTextItem*, 3>& loneFigures() const { return m_loneFigures; }
    /// Where "now" is, for the last days; the clock by default.
    void setClock(std::function<QDateTime()> now);
    /// The figures of the run under this place of the view, as its tooltip shows them; empty if none is near.
    QString valuesAt(const QPoint& position) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void followModel();
    void showSpan();
    void placeControls();
    void placeLoneFigures();

    LedgerChartModel* m_model;
    QLineSeries* m_links = nullptr;
    QLineSeries* m_nofollow = nullptr;
    QScatterSeries* m_lost = nullptr;
    QDateTimeAxis* m_time = nullptr;
    QValueAxis* m_pages = nullptr;
    QLabel* m_spanLabel = nullptr;
    QComboBox* m_span = nullptr;
    QLabel* m_note = nullptr;
    /// Beside the points of a lone run: its 有链接, nofollow and lost pages.
    std::array<QGraphicsSimpleTextItem*, 3> m_loneFigures{};
    int m_loneRow = -1;
    std::function<QDateTime()> m_now;
    qreal m_scaledWidth = -1;  ///< the plot's width the time axis was last chosen for
    bool m_scaling = false;
};

}  // namespace mervosk::ui
