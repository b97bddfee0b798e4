// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

namespace mervosk::ui {

/// How a time axis is drawn: its ends, how many ticks (both ends counted, evenly apart) and the format of
/// their labels (a QDateTime format; "<br>" between the lines of a two-line label).
struct TimeScale {
    QDateTime min;
    QDateTime max;
    int tickCount = 2;
    QString format;
    /// What every label has in common and so does not repeat, such as the day of a scale of hours; empty if none.
    QString shared;

    /// The labels as the axis writes them, left to right.
    QStringList labels(const QLocale& locale) const;
};

/// The scale for times from `first` to `last` in a plot `plotWidth` pixels wide, `labelWidth` giving the
/// width of a label's widest line. Ticks fall on round times (minutes, hours, days...) as far apart as
/// needed for the labels to stand side by side, and no two labels read the same. A span under an hour is
/// widened to one around its middle, so that a single run stands in the middle of the axis.
TimeScale timeScaleFor(const QDateTime& first, const QDateTime& last, int plotWidth,
                       const std::function<int(const QString&)>& labelWidth, const QLocale& locale);

}  // namespace mervosk::ui
