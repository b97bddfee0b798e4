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
    const auto sinceEpoch = std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch());
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    Split result;
    result.milliseconds = (sinceEpoch - seconds).count();
    const std::time_t whole = static_cast<std::time_t>(seconds.count());
    gmtime_r(&whole, &result.fields);
    return result;
}

}  // namespace

std::string utcTimestamp(std::chrono::system_clock::time_point time) {
    const Split t = split(time);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03lldZ", t.fields.tm_year + 1900,
                  t.fields.tm_mon + 1, t.fields.tm_mday, t.fields.tm_hour, t.fields.tm_min, t.fields.tm_sec,
                  t.milliseconds);
    return text;
}

std::string utcFileStamp(std::chrono::system_clock::time_point time) {
    const Split t = split(time);
    char text[96];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", t.fields.tm_year + 1900, t.fields.tm_mon + 1,
                  t.fields.tm_mday, t.fields.tm_hour, t.fields.tm_min, t.fields.tm_sec);
    return text;
}

}  // namespace mervosk::history
