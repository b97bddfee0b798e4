// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/LedgerTimeScale.h"

#include <QSet>
#include <algorithm>
#include <utility>
#include <vector>

namespace mervosk::ui {
namespace {

// Every step and span below is in milliseconds, the unit of QDateTime::toMSecsSinceEpoch and
// addMSecs.
constexpr qint64 kSecond = 1000;
constexpr qint64 kMinute = 60 * kSecond;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;
// Room between two labels, so that they read as two.
constexpr int kLabelGap = 12;

// These are the candidate tick steps, smallest first. timeScaleFor tries them in this order and
// takes the first one whose labels fit and differ, so the finest readable step wins. Steps of
// months are counted in whole days: 30, 61, 91, 122, 183 and 365.
std::vector<qint64> roundSteps() {
    std::vector<qint64> steps{kSecond,   2 * kSecond, 5 * kSecond, 10 * kSecond, 15 * kSecond, 30 * kSecond,
                              kMinute,   2 * kMinute, 5 * kMinute, 10 * kMinute, 15 * kMinute, 30 * kMinute,
                              kHour,     2 * kHour,   3 * kHour,   6 * kHour,    12 * kHour,   kDay,
                              2 * kDay,  3 * kDay,    7 * kDay,    14 * kDay,    30 * kDay,    61 * kDay,
                              91 * kDay, 122 * kDay,  183 * kDay,  365 * kDay};
    for (const qint64 years : {2, 5, 10, 20, 50, 100, 200, 500, 1000}) {
        // A year counts as 365.25 days, written as 36525 hundredths of a day. The multiplication
        // comes before the division, so 2 years come to exactly 730.5 days.
        steps.push_back(years * 36525 * kDay / 100);
    }
    return steps;
}

// The formats a step can be labelled with, the one-line one first; the second line, if any, after "<br>".
struct Labelling {
    // The formats are tried in order. The first is on one line; a later one may break onto two
    // lines with "<br>".
    std::vector<QString> formats;
    // This is the text common to every label, taken from the axis start. It is empty when the
    // labels share nothing.
    QString shared;
};

// The formats depend on the step and on whether the axis stays within one day or one year. `max`
// is moved back 1 ms, so an axis from 00:00 to the next 00:00 still counts as one day.
Labelling labellingFor(qint64 step, const QDateTime& min, const QDateTime& max) {
    const bool oneDay = min.date() == max.addMSecs(-1).date();
    const bool oneYear = min.date().year() == max.addMSecs(-1).date().year();
    if (step < kDay) {
        // Seconds are shown only when ticks are less than a minute apart.
        const QString time = step < kMinute ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm");
        if (oneDay) {
            // Within one day, the date is written once, in `shared`, and each label shows only the
            // time.
            return {{time}, min.toString(QStringLiteral("yyyy-MM-dd"))};
        }
        // Across days, each label carries the month and day, on one line first and split into two
        // lines second. The year is shared only when every tick falls within one year.
        return {{QStringLiteral("MM-dd ") + time, QStringLiteral("MM-dd'<br>'") + time},
                oneYear ? min.toString(QStringLiteral("yyyy")) : QString()};
    }
    // With steps of a day or more, the labels show no time.
    if (oneYear) {
        return {{QStringLiteral("MM-dd")}, min.toString(QStringLiteral("yyyy"))};
    }
    // An axis that crosses years gets the full date in every label and shares nothing.
    return {{QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy'<br>'MM-dd")}, {}};
}

// This returns the pixel width of the widest line among all labels. Two-line labels are split on
// "<br>" so that each line is measured on its own. With no labels it returns 0.
int widestLine(const QStringList& labels, const std::function<int(const QString&)>& labelWidth) {
    int widest = 0;
    for (const QString& label : labels) {
        for (const QString& line : label.split(QStringLiteral("<br>"))) {
            widest = std::max(widest, labelWidth(line));
        }
    }
    return widest;
}

// The labels count as distinct when the set built from them has as many entries as the list.
bool allDistinct(const QStringList& labels) {
    return QSet<QString>(labels.begin(), labels.end()).size() == labels.size();
}

// The first tick: a whole number of steps into the day (or the start of the day, for steps of days and more).
QDateTime floored(const QDateTime& time, qint64 step) {
    // startOfDay gives midnight of the time's own local date.
    const QDateTime midnight = time.date().startOfDay();
    if (step >= kDay) {
        return midnight;
    }
    const qint64 into = midnight.msecsTo(time);
    // The offset into the day is rounded down to a whole step. For example, with 15-minute steps,
    // 10:07 is 607 minutes into the day; 607 / 15 = 40, and 40 × 15 = 600, which is 10:00.
    return midnight.addMSecs(into / step * step);
}

}  // namespace

// Ticks are spaced evenly from min to max. Multiplying before dividing puts the last tick exactly
// on max. With a tickCount under 2, the only tick sits at min.
QStringList TimeScale::labels(const QLocale& locale) const {
    QStringList labels;
    const qint64 from = min.toMSecsSinceEpoch();
    const qint64 span = max.toMSecsSinceEpoch() - from;
    for (int i = 0; i < tickCount; ++i) {
        const qint64 at = tickCount < 2 ? from : from + span * i / (tickCount - 1);
        labels << locale.toString(QDateTime::fromMSecsSinceEpoch(at), format);
    }
    return labels;
}

TimeScale timeScaleFor(const QDateTime& first, const QDateTime& last, int plotWidth,
                       const std::function<int(const QString&)>& labelWidth, const QLocale& locale) {
    qint64 from = std::min(first, last).toMSecsSinceEpoch();
    qint64 to = std::max(first, last).toMSecsSinceEpoch();
    // A span under an hour becomes exactly an hour around its middle. For example, 10:00–10:20 has
    // its middle at 10:10 and becomes 09:40–10:40.
    if (to - from < kHour) {
        const qint64 middle = from + (to - from) / 2;
        from = middle - kHour / 2;
        to = middle + kHour / 2;
    } else {
        // No run on the frame.
        const qint64 room = (to - from) / 30;
        // A margin of 1/30 of the span goes on each side, so a 30-hour span gains an hour at each
        // end.
        from -= room;
        to += room;
    }
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(from);
    TimeScale fallback;
    for (const qint64 step : roundSteps()) {
        TimeScale scale;
        scale.min = floored(start, step);
        // This is a ceiling division that always gives at least one interval. For example, with
        // min at 10:00, `to` at 11:10 and a 30-minute step: (70 + 29) / 30 = 3 intervals, so max
        // lands at 11:30.
        const qint64 intervals = std::max<qint64>(1, (to - scale.min.toMSecsSinceEpoch() + step - 1) / step);
        if (step >= 30 * kDay) {
            // Ticks this far apart fall on no round day anyway: the runs in the middle, by whole days.
            const qint64 spare = scale.min.msecsTo(start) + (scale.min.toMSecsSinceEpoch() + intervals * step - to);
            scale.min = scale.min.addDays(-(spare / 2 - scale.min.msecsTo(start)) / kDay);
        }
        // max is set only after min may have moved, so the number of intervals stays the same.
        scale.max = scale.min.addMSecs(intervals * step);
        // The tick count is capped at 1000. Beyond 1000 intervals the labels are never built (see
        // the break below).
        scale.tickCount = static_cast<int>(std::min<qint64>(intervals + 1, 1000));
        const Labelling labelling = labellingFor(step, scale.min, scale.max);
        scale.shared = labelling.shared;
        for (const QString& format : labelling.formats) {
            scale.format = format;
            if (intervals > 1000) {
                break;
            }
            const QStringList labels = scale.labels(locale);
            // Each interval needs room for the widest line plus the gap. For example, 4 intervals
            // with a widest line of 40 px need 4 × 52 = 208 px. A plotWidth of 0 or less never
            // fits.
            const bool fits = plotWidth > 0 && intervals * (widestLine(labels, labelWidth) + kLabelGap) <= plotWidth;
            if (fits && allDistinct(labels)) {
                return scale;
            }
        }
        fallback = scale;
    }
    // Too narrow for any: just the ends.
    fallback.min = QDateTime::fromMSecsSinceEpoch(from);
    fallback.max = QDateTime::fromMSecsSinceEpoch(to);
    fallback.tickCount = 2;
    fallback.format = QStringLiteral("MM-dd'<br>'HH:mm");
    fallback.shared.clear();
    return fallback;
}

}  // namespace mervosk::ui
