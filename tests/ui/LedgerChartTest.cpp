// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSet>
#include <QTest>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/ui/GuiTestMain.h"
#include "ui/LedgerChart.h"
#include "ui/LedgerChartModel.h"
#include "ui/LedgerText.h"

using mervosk::history::LedgerPoint;
using mervosk::history::LedgerState;
using mervosk::ui::LedgerChart;
using mervosk::ui::LedgerChartModel;

namespace {

// Milliseconds, the unit of QDateTime::addMSecs and of the time axis's epoch values; kDay
// therefore comes to 86,400,000.
constexpr qint64 kMinute = 60LL * 1000;
constexpr qint64 kDay = 24 * 60 * kMinute;
// The fixed moment at which every generated ledger ends. The trailing Z makes it UTC, so the runs'
// times do not depend on the machine's zone.
const QDateTime kLast = QDateTime::fromString(QStringLiteral("2026-05-03T10:00:00.000Z"), Qt::ISODateWithMs);

// `count` checking runs, evenly apart over `span` up to kLast, their figures wandering.
std::vector<LedgerPoint> runsOver(int count, qint64 span) {
    std::vector<LedgerPoint> points;
    for (int i = 0; i < count; ++i) {
        // Run i is placed `before` ms ahead of kLast. For count 3 and span 60 min this gives 60,
        // 30 and 0 min, so the last run is always at kLast. A lone run would divide by zero, so it
        // gets 0. The product stays within qint64: a year in ms times 999 is about 3.2e13.
        const qint64 before = count < 2 ? 0 : span * (count - 1 - i) / (count - 1);
        const QDateTime at = kLast.addMSecs(-before).toUTC();
        // Fields in order: run number, start as ISO text, link count 20 + i%7 (20 to 26), nofollow
        // i%4 (0 to 3), and lost pages. Lost is 3 on every fifth run (i = 0, 5, 10, ...) and 0
        // otherwise.
        points.push_back({i + 1, at.toString(Qt::ISODateWithMs).toStdString(), 20 + i % 7, i % 4, i % 5 == 0 ? 3 : 0});
    }
    return points;
}

// The labels of the time axis as drawn: the texts under the plot, left to right, but its title.
std::vector<QGraphicsTextItem*> timeLabels(LedgerChart& chart) {
    // The plot area is mapped into scene coordinates so it can be compared with the text items'
    // scene rectangles.
    const QRectF plot = chart.chart()->mapRectToScene(chart.chart()->plotArea());
    std::vector<QGraphicsTextItem*> labels;
    for (QGraphicsItem* item : chart.scene()->items()) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        // Any visible text whose top lies at or below the plot's bottom counts, with 1 px of slack
        // for rounding. The axis title sits in the same band, so it is left out by its text.
        if (text != nullptr && text->isVisible() && text->sceneBoundingRect().top() >= plot.bottom() - 1 &&
            text->toPlainText() != chart.timeAxis()->titleText()) {
            labels.push_back(text);
        }
    }
    // Sorting by left edge makes vector neighbours screen neighbours, which the overlap check in
    // the test relies on.
    std::sort(labels.begin(), labels.end(), [](QGraphicsTextItem* a, QGraphicsTextItem* b) {
        return a->sceneBoundingRect().left() < b->sceneBoundingRect().left();
    });
    return labels;
}

// WCAG's contrast ratio.
double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        const auto channel = [](double value) {
            // Each sRGB channel is linearised: straight division below the threshold, the power
            // curve above it.
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The ratio runs from 1 for equal colours to 21 for black on white (1.05 / 0.05). The added
    // 0.05 keeps it finite for black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Shown at `size` and laid out, its time axis chosen for the width it got.
bool shownAt(LedgerChart& chart, const QSize& size) {
    chart.resize(size);
    chart.show();
    // Returns false on a timeout, which the callers turn into a failed QVERIFY.
    if (!QTest::qWaitForWindowExposed(&chart)) {
        return false;
    }
    // Polls until the plot has a width and the drawn label count equals tickCount. Only then has
    // the axis picked its ticks for this size.
    return QTest::qWaitFor([&chart] {
        return chart.chart()->plotArea().width() > 0 &&
               static_cast<int>(timeLabels(chart).size()) == chart.timeAxis()->tickCount();
    });
}

}  // namespace

// Every slot builds its own model and chart, so no test depends on state left by another.
class LedgerChartTest : public QObject {
    Q_OBJECT

private slots:
    void theTimeLabelsStayDistinctAndSideBySide_data() {
        QTest::addColumn<int>("runs");
        QTest::addColumn<qint64>("span");
        QTest::addColumn<QSize>("size");
        // A narrow and a wide size, each with four spreads: a lone run (span 0), a dense hour, a
        // sparse year and a dense year.
        for (const QSize size : {QSize(410, 240), QSize(900, 480)}) {
            const QString at = QStringLiteral(" at %1x%2").arg(size.width()).arg(size.height());
            // The row name goes through "%s" so that its text is never read as a format string.
            QTest::addRow("%s", qPrintable("1 run" + at)) << 1 << qint64{0} << size;
            QTest::addRow("%s", qPrintable("12 runs in an hour" + at)) << 12 << 60 * kMinute << size;
            QTest::addRow("%s", qPrintable("30 runs over a year" + at)) << 30 << 365 * kDay << size;
            QTest::addRow("%s", qPrintable("1000 runs over a year" + at)) << 1000 << 365 * kDay << size;
        }
    }

    void theTimeLabelsStayDistinctAndSideBySide() {
        QFETCH(int, runs);
        QFETCH(qint64, span);
        QFETCH(QSize, size);
        LedgerChartModel model;
        LedgerChart chart(&model);
        // The points are set before the first show, so the first layout already has data to fit.
        model.setPoints(runsOver(runs, span));
        QVERIFY(shownAt(chart, size));

        const std::vector<QGraphicsTextItem*> labels = timeLabels(chart);
        // At least two labels are expected even for a lone run, which means the axis keeps a range
        // around it.
        QVERIFY(labels.size() >= 2);
        QSet<QString> texts;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const QString text = labels[i]->toPlainText();
            // Any of three ellipsis forms means a label was shortened: three dots, U+2026 or
            // U+22EE.
            QVERIFY2(
                !text.contains(QStringLiteral("...")) && !text.contains(QChar(0x2026)) && !text.contains(QChar(0x22EE)),
                qPrintable(text));  // not cut short
            texts.insert(text);
            if (i > 0) {
                // Each label must end no more than 1 px past the next one's start, so neighbouring
                // labels never overlap.
                QVERIFY2(labels[i - 1]->sceneBoundingRect().right() <= labels[i]->sceneBoundingRect().left() + 1,
                         qPrintable(labels[i - 1]->toPlainText() + " / " + text));
            }
        }
        // The set is as large as the list only when no two labels read the same, for example two
        // ticks showing one day.
        QCOMPARE(texts.size(), static_cast<qsizetype>(labels.size()));

        // Every run inside the frame, off its edges, and the highest one below the top.
        const QLineSeries* links = chart.linkSeries();
        // One point per run, including the lone-run rows.
        QCOMPARE(links->count(), runs);
        const auto from = static_cast<qreal>(chart.timeAxis()->min().toMSecsSinceEpoch());
        const auto to = static_cast<qreal>(chart.timeAxis()->max().toMSecsSinceEpoch());
        qreal most = 0;
        for (int i = 0; i < links->count(); ++i) {
            // Strictly inside the range: a run on the axis's min or max would be drawn on the
            // frame's edge.
            QVERIFY(links->at(i).x() > from && links->at(i).x() < to);
            most = std::max(most, links->at(i).y());
        }
        // The page axis must top the largest link value, so the highest point is not cut by the
        // plot's top edge.
        QVERIFY(chart.pageAxis()->max() > most);
        QVERIFY(!chart.timeAxis()->titleText().isEmpty());
        QVERIFY(!chart.pageAxis()->titleText().isEmpty());
    }

    void anEmptyLedgerAfterAnotherShowsOnlyItsNote() {
        LedgerChartModel model;
        LedgerChart chart(&model);
        model.setPoints(runsOver(30, 365 * kDay));
        QVERIFY(shownAt(chart, QSize(410, 240)));
        model.setPoints({});
        // QTRY polls because the labels disappear only when the chart lays itself out again.
        QTRY_VERIFY(timeLabels(chart).empty());
        QVERIFY(chart.note()->isVisible());
        QCOMPARE(chart.note()->text(), QStringLiteral("还没有检查结果"));
        QVERIFY(!chart.timeAxis()->isVisible());
        QVERIFY(!chart.pageAxis()->isVisible());
        QVERIFY(!chart.chart()->legend()->isVisible());
        QCOMPARE(chart.linkSeries()->count(), 0);
        // The empty note doubles as the chart's accessible description, so screen readers hear the
        // same text.
        QCOMPARE(chart.accessibleDescription(), QStringLiteral("还没有检查结果"));

        // A single run brings the axes back and hides the note again. This is checked right after
        // setPoints, with no wait.
        model.setPoints(runsOver(1, 0));
        QVERIFY(!chart.note()->isVisible());
        QVERIFY(chart.timeAxis()->isVisible());
    }

    // The chart is never shown here: only its pens, brushes and background are read.
    void theColoursReadOnWhiteAndMatchTheTables() {
        LedgerChartModel model;
        LedgerChart chart(&model);
        const QColor white(Qt::white);
        QCOMPARE(chart.chart()->backgroundBrush().color(), white);
        for (const QColor& colour : {chart.linkSeries()->pen().color(), chart.nofollowSeries()->pen().color(),
                                     chart.lostSeries()->color(), chart.lostSeries()->borderColor()}) {
            // Each series colour, including the lost markers' border, must reach a contrast ratio
            // of at least 3 against the white background.
            QVERIFY2(contrast(colour, white) >= 3.0, qPrintable(colour.name()));
        }
        // This only proves the two lines differ in luminance at all, not by how much.
        QVERIFY(contrast(chart.linkSeries()->pen().color(), chart.nofollowSeries()->pen().color()) > 1.0);
        // 本次丢失 in the red of the ledger's lost pages, 有链接 in the green of its new ones.
        const auto hueApart = [](const QColor& a, const QColor& b) {
            // Hue distance around the circle. Hues 355 and 5 give abs 350, and min(350, 10) = 10,
            // so reds on either side of 0 count as close.
            const int apart = std::abs(a.hslHue() - b.hslHue());
            return std::min(apart, 360 - apart);
        };
        // The result is dereferenced without a check, so ledgerStateColour must give a colour for
        // Lost and New.
        QVERIFY(hueApart(chart.lostSeries()->color(), *mervosk::ui::ledgerStateColour(LedgerState::Lost)) <= 10);
        QVERIFY(hueApart(chart.linkSeries()->pen().color(), *mervosk::ui::ledgerStateColour(LedgerState::New)) <= 10);
    }

    void aRunUnderThePointerTellsItsFigures() {
        LedgerChartModel model;
        LedgerChart chart(&model);
        model.setPoints(runsOver(30, 365 * kDay));
        QVERIFY(shownAt(chart, QSize(410, 240)));
        const QPointF point = chart.linkSeries()->at(10);
        // A chart value is mapped to widget pixels through chart position, then scene, then view.
        // The y of 1 is arbitrary, since the test expects only x to pick the run.
        const QPoint at = chart.mapFromScene(
            chart.chart()->mapToScene(chart.chart()->mapToPosition(QPointF(point.x(), 1), chart.linkSeries())));
        QCOMPARE(chart.valuesAt(at), model.describe(10));
        // For run 10 runsOver gives link 23 and nofollow 2, so the text must read "有链接 25（其中
        // nofollow 2）". Links are shown with nofollow added in.
        QVERIFY(model.describe(10).contains(QStringLiteral("有链接 %1（其中 nofollow %2）")
                                                .arg(model.points()[10].linkCount + model.points()[10].nofollowCount)
                                                .arg(model.points()[10].nofollowCount)));
        // The same run is still found three pixels lower, so vertical distance does not matter.
        QCOMPARE(chart.valuesAt(at + QPoint(0, 3)), model.describe(10));  // anywhere above or below it
        // Between two runs, the nearer; far from every run, none.
        const QPointF next = chart.linkSeries()->at(11);
        const auto placeOf = [&chart](qreal time) {
            return chart.mapFromScene(
                chart.chart()->mapToScene(chart.chart()->mapToPosition(QPointF(time, 1), chart.linkSeries())));
        };
        // A third of the way toward run 11 is still nearer run 10, so run 10 is reported.
        QCOMPARE(chart.valuesAt(placeOf(point.x() + (next.x() - point.x()) / 3)), model.describe(10));
        // Five runs over a year lie about 91 days apart (365 / 4). That leaves room between them
        // that is far from both.
        model.setPoints(runsOver(5, 365 * kDay));
        QTRY_COMPARE(chart.linkSeries()->count(), 5);
        const QPointF first = chart.linkSeries()->at(1);
        const QPointF second = chart.linkSeries()->at(2);
        QCOMPARE(chart.valuesAt(placeOf(first.x())), model.describe(1));
        // Midway between two distant runs, valuesAt gives an empty string: beyond some distance no
        // run is reported.
        QCOMPARE(chart.valuesAt(placeOf((first.x() + second.x()) / 2)), QString());
        // The widget's top-left corner lies outside the plot and matches no run.
        QCOMPARE(chart.valuesAt(QPoint(1, 1)), QString());
    }

    void theSpanChoiceShowsTheLastDaysOrEveryRun() {
        LedgerChartModel model;
        LedgerChart chart(&model);
        // The clock stands an hour past the last run, so every "last N days" window ends after
        // kLast.
        chart.setClock([] { return kLast.addSecs(3600); });
        std::vector<LedgerPoint> points = runsOver(30, 365 * kDay);
        // Run 0, a full year old, gets 500 links. The all-runs scale must clear 500, and the
        // 30-day scale must drop it.
        points.front().linkCount = 500;  // a year ago: not the scale of the last days
        model.setPoints(points);
        QVERIFY(shownAt(chart, QSize(410, 240)));
        QComboBox* span = chart.spanChoice();
        // Three span choices, starting on 全部 (every run).
        QCOMPARE(span->count(), 3);
        QCOMPARE(span->currentText(), QStringLiteral("全部"));
        QVERIFY(chart.pageAxis()->max() > 500);
        const qint64 yearBefore = kLast.addMSecs(-365 * kDay).toMSecsSinceEpoch();
        // Run 0 sits exactly a year before kLast (before = span × 29 / 29), and the axis must
        // leave a margin before it.
        QVERIFY(chart.timeAxis()->min().toMSecsSinceEpoch() < yearBefore);

        span->setCurrentIndex(span->findText(QStringLiteral("30 天")));
        // The axis must start at the clock minus 30 days or up to three days earlier, and must end
        // no sooner than the clock.
        const qint64 monthBefore = kLast.addSecs(3600).addMSecs(-30 * kDay).toMSecsSinceEpoch();
        QVERIFY(chart.timeAxis()->min().toMSecsSinceEpoch() <= monthBefore);
        QVERIFY(chart.timeAxis()->min().toMSecsSinceEpoch() > monthBefore - 3 * kDay);
        QVERIFY(chart.timeAxis()->max().toMSecsSinceEpoch() >= kLast.addSecs(3600).toMSecsSinceEpoch());
        // Runs inside the last 30 days have at most 26 + 3 = 29 links, so the scale falls well
        // below 100 once run 0 is out of view.
        QVERIFY(chart.pageAxis()->max() < 100);
        QVERIFY(!chart.note()->isVisible());

        // Nothing in the last week: said so, on the week's own axis.
        chart.setClock([] { return kLast.addMSecs(9 * kDay); });
        span->setCurrentIndex(span->findText(QStringLiteral("7 天")));
        QVERIFY(chart.note()->isVisible());
        QCOMPARE(chart.note()->text(), QStringLiteral("最近 7 天没有检查结果"));
        // The axis still covers the empty week after kLast, not the last run.
        QVERIFY(chart.timeAxis()->min() > kLast);
        // Polled, because the labels are laid out again for the new range.
        QTRY_VERIFY(static_cast<int>(timeLabels(chart).size()) == chart.timeAxis()->tickCount());

        // Named by its label, which gives it its access key.
        auto* label = chart.findChild<QLabel*>(QStringLiteral("lblSpan"));
        QVERIFY(label != nullptr);
        QCOMPARE(label->buddy(), span);
        // "(&" is an ampersand before a letter in parentheses, which Qt turns into the label's
        // mnemonic. Through buddy, that key focuses the combo box.
        QVERIFY(label->text().contains(QStringLiteral("(&")));
        // TabFocus is a bit within the focus policy, so it is tested with & rather than ==.
        QVERIFY(span->focusPolicy() & Qt::TabFocus);
    }
};

int main(int argc, char** argv) {
    // QtTest gets a factory that creates the test object when runGuiTests asks for it.
    return mervosk::testsupport::runGuiTests(argc, argv, {[] { return new LedgerChartTest; }});
}

#include "LedgerChartTest.moc"
