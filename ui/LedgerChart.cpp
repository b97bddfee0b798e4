// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/LedgerChart.h"

#include <QChart>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QFontMetrics>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QSortFilterProxyModel>
#include <QToolTip>
#include <QVXYModelMapper>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "ui/Fonts.h"
#include "ui/LedgerChartModel.h"
#include "ui/LedgerText.h"
#include "ui/LedgerTimeScale.h"

namespace mervosk::ui {
namespace {

// Milliseconds in one day, kept as qint64. The 30-day span needs 30 × 86,400,000 = 2,592,000,000
// ms, which is more than an int holds.
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
// Also the chart's top margin, so the plot begins below this row, and the top edge of the note
// label.
constexpr int kRowHeight = 26;  // the legend's and the span choice's row above the plot
// Closer than this to a run, in pixels, the pointer shows its figures.
constexpr qreal kHoverReach = 12;

// The rows the series draw, each at its time: runs whose time could not be read have no place on the axis.
class TimedRows : public QSortFilterProxyModel {
public:
    // With lossesOnly it keeps only runs that lost pages, for the scatter series. Without it, it
    // keeps every timed run, for the two line series.
    TimedRows(QAbstractItemModel* source, bool lossesOnly, QObject* parent)
        : QSortFilterProxyModel(parent), m_lossesOnly(lossesOnly) {
        setSourceModel(source);
    }

    // QVXYModelMapper reads Qt::DisplayRole. For the time column this hands it the TimeRole value
    // instead of the shown text, so each point's x is that value.
    QVariant data(const QModelIndex& index, int role) const override {
        if (index.isValid() && index.column() == LedgerChartModel::TimeColumn && role == Qt::DisplayRole) {
            return QSortFilterProxyModel::data(index, LedgerChartModel::TimeRole);
        }
        return QSortFilterProxyModel::data(index, role);
    }

protected:
    // Rows with no valid TimeRole are dropped in both modes. In lossesOnly mode, a run with lost 0
    // is also dropped, while one with lost 3 stays.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const QAbstractItemModel* source = sourceModel();
        if (!source->data(source->index(row, LedgerChartModel::TimeColumn, parent), LedgerChartModel::TimeRole)
                 .isValid()) {
            return false;
        }
        // A run that lost nothing leaves no point: a row of them would cover the axis.
        return !m_lossesOnly || source->data(source->index(row, LedgerChartModel::LostColumn, parent)).toLongLong() > 0;
    }

private:
    bool m_lossesOnly;
};

void mapRows(QXYSeries* series, QAbstractItemModel* rows, int column) {
    // The mapper is parented to the series, so it is deleted with it. Each proxy row becomes one
    // point: x from the time column, y from the given column.
    auto* mapper = new QVXYModelMapper(series);
    mapper->setXColumn(LedgerChartModel::TimeColumn);
    mapper->setYColumn(column);
    mapper->setSeries(series);
    mapper->setModel(rows);
}

QLineSeries* lineOf(QAbstractItemModel* rows, int column, const QColor& colour, Qt::PenStyle style, QObject* parent) {
    // The series is parented to `parent` until the chart takes it over in addSeries.
    auto* series = new QLineSeries(parent);
    QPen pen(colour, 2, style);
    pen.setCapStyle(Qt::RoundCap);
    series->setPen(pen);
    mapRows(series, rows, column);
    return series;
}

// A top with room above the highest point, on a round step; at least 4, so that a few pages are not drawn as many.
struct PageScale {
    // These defaults are exactly what pageScaleFor(0) returns.
    qint64 top = 4;
    int tickCount = 5;
};

// First wanted = max(4, most + max(1, ceil(12% of most))). Then steps are tried in the order 1, 2,
// 5, 10, 20, 50 and so on, and the first step needing at most six intervals wins. For most = 37:
// wanted = 37 + 5 = 42. Steps 1, 2 and 5 need 42, 21 and 9 intervals; step 10 needs 5. So the top
// is 50 with 6 ticks. For most = 0: wanted = 4, so the top is 4 with 5 ticks.
PageScale pageScaleFor(qint64 most) {
    const qint64 wanted = std::max<qint64>(4, most + std::max<qint64>(1, (most * 12 + 99) / 100));
    for (qint64 power = 1;; power *= 10) {
        for (const qint64 step : {power, 2 * power, 5 * power}) {
            const qint64 intervals = (wanted + step - 1) / step;
            if (intervals <= 6) {
                return {intervals * step, static_cast<int>(intervals) + 1};
            }
        }
    }
}

QFont chartFont(int pixels) {
    // Keeps simSun12's family list and fallbacks, and changes only the pixel size.
    QFont font = simSun12();
    font.setPixelSize(pixels);
    return font;
}

}  // namespace

// Given to the view as it is made: a view made without one makes its own, and setChart() would later drop that
// one without deleting it.
LedgerChart::LedgerChart(LedgerChartModel* model, QWidget* parent)
    : QChartView(new QChart(), parent), m_model(model), m_now([] { return QDateTime::currentDateTime(); }) {
    QChart* chart = this->chart();
    chart->setMargins(QMargins(2, kRowHeight, 6, 2));
    // Plain white, which the colours are chosen against.
    chart->setBackgroundBrush(Qt::white);
    setRenderHint(QPainter::Antialiasing);

    // Two proxies over the same model: `timed` feeds the two lines and `losses` feeds the scatter.
    // Both are owned by the view.
    auto* timed = new TimedRows(model, false, this);
    auto* losses = new TimedRows(model, true, this);
    m_links = lineOf(timed, LedgerChartModel::LinkColumn, linkedInk(), Qt::SolidLine, chart);
    m_nofollow = lineOf(timed, LedgerChartModel::NofollowColumn, nofollowInk(), Qt::DashLine, chart);
    m_lost = new QScatterSeries(chart);
    m_lost->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    m_lost->setColor(lostInk());
    m_lost->setBorderColor(lostInk());
    mapRows(m_lost, losses, LedgerChartModel::LostColumn);
    for (QXYSeries* series : std::initializer_list<QXYSeries*>{m_links, m_nofollow, m_lost}) {
        chart->addSeries(series);
    }
    // The legend and the lone-run figures take their words from the model's header text, so they
    // match the table.
    m_links->setName(model->headerData(LedgerChartModel::LinkColumn, Qt::Horizontal).toString());
    m_nofollow->setName(model->headerData(LedgerChartModel::NofollowColumn, Qt::Horizontal).toString());
    m_lost->setName(model->headerData(LedgerChartModel::LostColumn, Qt::Horizontal).toString());

    m_time = new QDateTimeAxis(chart);
    m_pages = new QValueAxis(chart);
    m_pages->setLabelFormat(QStringLiteral("%d"));
    m_pages->setTitleText(QStringLiteral("网页数"));
    for (QAbstractAxis* axis : std::initializer_list<QAbstractAxis*>{m_time, m_pages}) {
        axis->setLabelsFont(chartFont(11));
        axis->setTitleFont(chartFont(11));
    }
    chart->addAxis(m_time, Qt::AlignBottom);
    chart->addAxis(m_pages, Qt::AlignLeft);
    // Every series is attached to both axes. Later mapToPosition calls use m_links as the series
    // that maps values to pixels.
    for (QXYSeries* series : std::initializer_list<QXYSeries*>{m_links, m_nofollow, m_lost}) {
        series->attachAxis(m_time);
        series->attachAxis(m_pages);
    }
    // Indexed in step with m_loneFigures: 0 is links, 1 is nofollow, 2 is lost. placeLoneFigures
    // uses the same order for its values and columns.
    const std::array<QColor, 3> inks{linkedInk(), nofollowInk(), lostInk()};
    for (std::size_t i = 0; i < m_loneFigures.size(); ++i) {
        // On a plate of the chart's white: a line may pass under it.
        auto* plate = new QGraphicsRectItem(chart);
        plate->setBrush(QColor(255, 255, 255, 220));
        plate->setPen(Qt::NoPen);
        // Puts the plate and its text above the series.
        plate->setZValue(10);
        plate->hide();
        m_loneFigures[i] = new QGraphicsSimpleTextItem(plate);
        m_loneFigures[i]->setFont(chartFont(12));
        m_loneFigures[i]->setBrush(inks[i]);
    }
    // The legend shares its row with the span choice, at the left of it.
    chart->legend()->detachFromChart();
    chart->legend()->setFont(chartFont(12));
    chart->legend()->setBackgroundVisible(false);
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);

    m_spanLabel = new QLabel(QStringLiteral("范围(&D):"), this);
    m_spanLabel->setObjectName(QStringLiteral("lblSpan"));
    m_spanLabel->setFont(simSun12());
    m_span = new QComboBox(this);
    m_span->setObjectName(QStringLiteral("cmbSpan"));
    m_span->setFont(simSun12());
    // The item data is a number of days. 0 means no cut-off, because showSpan only trims when days
    // > 0.
    m_span->addItem(QStringLiteral("7 天"), 7);
    m_span->addItem(QStringLiteral("30 天"), 30);
    m_span->addItem(QStringLiteral("全部"), 0);
    // Starts on "全部", showing every run.
    m_span->setCurrentIndex(2);
    m_span->setAccessibleName(QStringLiteral("范围"));
    m_span->setAccessibleDescription(QStringLiteral("走势图显示的时间：最近 7 天、最近 30 天或全部"));
    // The &D mnemonic in the label moves focus to the span choice.
    m_spanLabel->setBuddy(m_span);

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("lblNote"));
    m_note->setFont(simSun12());
    m_note->setAlignment(Qt::AlignCenter);
    // The note covers the whole area below the control row. Letting the mouse through it keeps the
    // hover figures working.
    m_note->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Without tracking, move events reach mouseMoveEvent only while a button is held.
    viewport()->setMouseTracking(true);
    // Nothing in the picture answers keys: Tab goes on to the span choice.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("外链走势图"));
    connect(model, &QAbstractItemModel::modelReset, this, [this] { followModel(); });
    connect(m_span, &QComboBox::currentIndexChanged, this, [this] { showSpan(); });
    // The labels that fit depend on the plot's width, known once the chart is laid out.
    connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF& plot) {
        if (!m_scaling && std::abs(plot.width() - m_scaledWidth) >= 1) {
            showSpan();
        } else {
            placeLoneFigures();
        }
    });
    // Controls are placed before followModel runs showSpan, which may read the view's width.
    placeControls();
    followModel();
}

void LedgerChart::setClock(std::function<QDateTime()> now) {
    // A replaceable source for "now", which sets the end of the 7- and 30-day spans. The span is
    // redrawn at once.
    m_now = std::move(now);
    showSpan();
}

void LedgerChart::followModel() {
    bool any = false;
    // Stops at the first run with a valid time.
    for (int row = 0; row < m_model->rowCount() && !any; ++row) {
        any = m_model->time(row).isValid();
    }
    // Nothing of another domain may stay: no axis, no legend, only the note.
    for (QAbstractAxis* axis : std::initializer_list<QAbstractAxis*>{m_time, m_pages}) {
        // With no timed run, the axes, legend and span choice are hidden or disabled, and only the
        // note is left.
        axis->setVisible(any);
    }
    chart()->legend()->setVisible(any);
    m_span->setEnabled(any);
    setAccessibleDescription(m_model->summary());
    showSpan();
}

void LedgerChart::showSpan() {
    const int days = m_span->currentData().toInt();
    std::vector<int> shown;
    // Indexes of all runs with a valid time. The first and last of them give the span's ends.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->time(row).isValid()) {
            shown.push_back(row);
        }
    }
    if (shown.empty()) {
        m_note->setText(m_model->summary());
        m_note->show();
        m_loneRow = -1;
        placeLoneFigures();
        return;
    }
    QDateTime from = m_model->time(shown.front());
    QDateTime to = m_model->time(shown.back());
    // The end is the later of the last run and now. For example, with the last run three days ago
    // and a 7-day span, `to` is now and `from` is seven days before now. Earlier rows are dropped,
    // which may leave none and bring up the note.
    if (days > 0) {
        to = std::max(to, m_now());
        from = to.addMSecs(-days * kDayMs);
        std::erase_if(shown, [this, &from](int row) { return m_model->time(row) < from; });
    }
    m_note->setText(shown.empty() ? QStringLiteral("最近 %1 天没有检查结果").arg(days) : QString());
    m_note->setVisible(shown.empty());

    // The highest linked-page or lost count among the shown runs sets the page scale.
    std::int64_t most = 0;
    for (const int row : shown) {
        const history::LedgerPoint& point = m_model->points()[static_cast<std::size_t>(row)];
        most = std::max({most, LedgerChartModel::linkedPages(point), point.lostCount});
    }
    const PageScale pages = pageScaleFor(most);
    m_pages->setRange(0, static_cast<qreal>(pages.top));
    m_pages->setTickCount(pages.tickCount);

    const QRectF plot = chart()->plotArea();
    // Before the first layout the plot width is 0, so the width is estimated from the view's width
    // less a fixed allowance.
    const qreal width = plot.width() > 0 ? plot.width() : std::max(0, this->width() - 80);
    const QFontMetrics metrics(m_time->labelsFont());
    const TimeScale scale = timeScaleFor(
        from, to, static_cast<int>(width), [&metrics](const QString& text) { return metrics.horizontalAdvance(text); },
        chart()->locale());
    // m_scaledWidth records the width that was scaled for. It is 0 before layout, so the first
    // real layout differs by a pixel or more and rescales.
    m_scaling = true;
    m_scaledWidth = plot.width();
    m_time->setFormat(scale.format);
    m_time->setTickCount(scale.tickCount);
    m_time->setRange(scale.min, scale.max);
    m_time->setTitleText(scale.shared.isEmpty() ? QStringLiteral("检查时间")
                                                : QStringLiteral("检查时间（%1）").arg(scale.shared));
    m_scaling = false;

    // Points where each can be told apart; a lone run with its figures beside it.
    const auto count = static_cast<qreal>(shown.size());
    for (QXYSeries* series : std::initializer_list<QXYSeries*>{m_links, m_nofollow}) {
        // Markers are shown only with at least ten pixels per run. For example, 30 runs on 400
        // pixels show them (300 ≤ 400), but 50 runs do not (500 > 400).
        series->setPointsVisible(count * 10 <= width);
        series->setMarkerSize(shown.size() == 1 ? 10 : 7);
    }
    m_lost->setMarkerSize(count * 10 <= width ? 9 : 5);
    // Only a span holding a single run gets the figures written beside its points.
    m_loneRow = shown.size() == 1 ? shown.front() : -1;
    placeLoneFigures();
}

void LedgerChart::placeLoneFigures() {
    // No lone run: every plate is hidden, and its text with it.
    if (m_loneRow < 0) {
        for (QGraphicsSimpleTextItem* figure : m_loneFigures) {
            figure->parentItem()->hide();
        }
        return;
    }
    const history::LedgerPoint& point = m_model->points()[static_cast<std::size_t>(m_loneRow)];
    // QDateTimeAxis places values as milliseconds since the epoch, so this is the run's x.
    const auto at = static_cast<qreal>(m_model->time(m_loneRow).toMSecsSinceEpoch());
    const std::array<std::int64_t, 3> values{LedgerChartModel::linkedPages(point), point.nofollowCount,
                                             point.lostCount};
    const std::array<int, 3> columns{LedgerChartModel::LinkColumn, LedgerChartModel::NofollowColumn,
                                     LedgerChartModel::LostColumn};
    struct Figure {
        QGraphicsSimpleTextItem* text;
        QPointF marker;
    };
    std::vector<Figure> figures;
    for (std::size_t i = 0; i < m_loneFigures.size(); ++i) {
        // A run that lost nothing has no lost point to stand beside.
        m_loneFigures[i]->parentItem()->setVisible(i != 2 || values[i] > 0);
        if (m_loneFigures[i]->isVisible()) {
            m_loneFigures[i]->setText(
                QStringLiteral("%1 %2").arg(m_model->headerData(columns[i], Qt::Horizontal).toString()).arg(values[i]));
            figures.push_back(
                {m_loneFigures[i], chart()->mapToPosition(QPointF(at, static_cast<qreal>(values[i])), m_links)});
        }
    }
    // Sorted from the top of the plot down. The stable sort keeps ties in the order links,
    // nofollow, lost.
    std::stable_sort(figures.begin(), figures.end(),
                     [](const Figure& a, const Figure& b) { return a.marker.y() < b.marker.y(); });
    const QRectF plot = chart()->plotArea();
    qreal below = plot.top();  // the lowest text so far: each next one goes under it, not over it
    for (const Figure& figure : figures) {
        const QRectF box = figure.text->boundingRect();
        // The text goes ten pixels to the right of the marker if it fits inside the plot,
        // otherwise ten pixels to its left.
        const qreal x = figure.marker.x() + 10 + box.width() <= plot.right() ? figure.marker.x() + 10
                                                                             : figure.marker.x() - 10 - box.width();
        // Each text goes no higher than the bottom of the one before it. For example, markers at y
        // 100 and 104 with 14-pixel texts: the first text goes to 93, the second wants 97 but goes
        // to 107.
        const qreal y = std::max(below, figure.marker.y() - box.height() / 2);
        auto* plate = static_cast<QGraphicsRectItem*>(figure.text->parentItem());
        // The plate is two pixels wider on each side than the text, which sits at the plate's
        // origin.
        plate->setRect(box.adjusted(-2, 0, 2, 0));
        plate->setPos(x, y);
        below = y + box.height();
    }
}

QString LedgerChart::valuesAt(const QPoint& position) const {
    // Widget coordinates are mapped through the scene into the chart's own coordinates, where
    // plotArea is measured.
    const QPointF at = chart()->mapFromScene(mapToScene(position));
    const QRectF plot = chart()->plotArea();
    // Nothing is shown while the time axis is hidden (no timed run), or when the pointer is
    // outside the plot widened by kHoverReach on each side.
    if (!m_time->isVisible() || !plot.adjusted(-kHoverReach, 0, kHoverReach, 0).contains(at)) {
        return {};
    }
    const qint64 from = m_time->min().toMSecsSinceEpoch();
    const qint64 to = m_time->max().toMSecsSinceEpoch();
    int nearest = -1;
    // Only x is compared, starting from kHoverReach, so a run more than that far away is never
    // picked. Runs outside the axis range are skipped. On equal distance the later row wins,
    // because the test uses <=.
    qreal distance = kHoverReach;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QDateTime& time = m_model->time(row);
        if (!time.isValid() || time.toMSecsSinceEpoch() < from || time.toMSecsSinceEpoch() > to) {
            continue;
        }
        const qreal x = chart()->mapToPosition(QPointF(static_cast<qreal>(time.toMSecsSinceEpoch()), 0), m_links).x();
        if (std::abs(x - at.x()) <= distance) {
            distance = std::abs(x - at.x());
            nearest = row;
        }
    }
    return nearest < 0 ? QString() : m_model->describe(nearest);
}

void LedgerChart::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    // Only the controls are moved here. A changed plot area reaches the plotAreaChanged handler
    // instead.
    placeControls();
}

void LedgerChart::mouseMoveEvent(QMouseEvent* event) {
    QChartView::mouseMoveEvent(event);
    // The tooltip follows the pointer and disappears as soon as no run is within reach.
    const QString values = valuesAt(event->position().toPoint());
    if (values.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(event->globalPosition().toPoint(), values, this);
    }
}

void LedgerChart::placeControls() {
    const QSize choice = m_span->sizeHint();
    const QSize label = m_spanLabel->sizeHint();
    const int top = 4;
    const int right = width() - 8;
    // The span choice is right-aligned eight pixels from the edge. Its label sits four pixels to
    // its left, centred on it vertically.
    m_span->setGeometry(right - choice.width(), top, choice.width(), choice.height());
    m_spanLabel->setGeometry(right - choice.width() - label.width() - 4, top + (choice.height() - label.height()) / 2,
                             label.width(), label.height());
    // Its layout breaks a row where the next marker, were it as wide as the one before, would not fit: given
    // the whole row, its three markers stay on one line and still end well before the span choice.
    chart()->legend()->setGeometry(QRectF(4, top, std::max(0, width() - 8), kRowHeight - top));
    chart()->legend()->update();
    // The note fills everything below the control row, where its centred text stands in for the
    // empty plot.
    m_note->setGeometry(0, kRowHeight, width(), std::max(0, height() - kRowHeight));
}

}  // namespace mervosk::ui
