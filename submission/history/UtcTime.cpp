// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/UtcTime.h"

#include <cstdio>
#include <ctime>

namespace mervosk::history {
namespace {

struct Split {
    std::tm fields{};
    long long milliseconds = 0;
};

Split split(std::chrono::system_clock::time_point time) {
    // floor is used rather than truncation, so a time before the epoch still splits correctly. For
    // example, -1500 ms gives seconds -2 and milliseconds 500.
    const auto sinceEpoch = std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch());
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    Split result;
    result.milliseconds = (sinceEpoch - seconds).count();
    const std::time_t whole = static_cast<std::time_t>(seconds.count());
    // gmtime_r fills the fields in UTC, not in the local zone.
    gmtime_r(&whole, &result.fields);
    return result;
}

}  // namespace

std::string utcTimestamp(std::chrono::system_clock::time_point time) {
    const Split t = split(time);
    char text[96];
    // %04d pads years to four digits but never cuts them, which the wide buffer allows for.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03lldZ", t.fields.tm_year + 1900,
                  t.fields.tm_mon + 1, t.fields.tm_mday, t.fields.tm_hour, t.fields.tm_min, t.fields.tm_sec,
                  t.milliseconds);
    return text;
}

std::optional<std::chrono::system_clock::time_point> utcTimeOf(std::string_view text) {
    const std::string copy(text);
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int consumed = 0;
    // %n is not counted in sscanf's return value, so a full match returns 6 and consumed points
    // just past the seconds.
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second,
                    &consumed) != 6) {
        return std::nullopt;
    }
    long long milliseconds = 0;
    std::size_t at = static_cast<std::size_t>(consumed);
    if (at < copy.size() && copy[at] == '.') {
        int digits = 0;
        // Digits beyond the third are read but dropped, so ".12345" gives 123.
        for (++at; at < copy.size() && copy[at] >= '0' && copy[at] <= '9'; ++at, ++digits) {
            if (digits < 3) {
                milliseconds = milliseconds * 10 + (copy[at] - '0');
            }
        }
        // A short fraction is scaled up, so ".5" gives 500 and a "." with no digits gives 0.
        for (; digits < 3; ++digits) {
            milliseconds *= 10;
        }
    }
    // The text must end with exactly one 'Z' right after the seconds or the fraction. An offset
    // such as "+00:00" or any trailing text makes the result none.
    if (at + 1 != copy.size() || copy[at] != 'Z') {
        return std::nullopt;
    }
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // timegm reads the fields as UTC, where mktime would apply the local zone.
    const std::time_t whole = timegm(&fields);
    return std::chrono::system_clock::from_time_t(whole) + std::chrono::milliseconds(milliseconds);
}

std::string utcFileStamp(std::chrono::system_clock::time_point time) {
    const Split t = split(time);
    char text[96];
    // The stamp has no separators or milliseconds, so two calls within one second give the same
    // stamp.
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", t.fields.tm_year + 1900, t.fields.tm_mon + 1,
                  t.fields.tm_mday, t.fields.tm_hour, t.fields.tm_min, t.fields.tm_sec);
    return text;
}

}  // namespace mervosk::history
