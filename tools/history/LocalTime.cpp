// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/history/LocalTime.h"

#include <cstdio>
#include <ctime>
#include <unordered_map>

namespace mervosk::tools {

namespace {

// The text must parse into six numbers whose fields take exactly 19 characters, as in
// 2026-05-02T10:11:12. Anything after them, such as .345Z, is ignored. Any other shape, a failed
// conversion or a failed format returns the input unchanged.
std::string convert(const std::string& utc) {
    std::tm parts{};
    int consumed = 0;
    if (std::sscanf(utc.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &consumed) != 6 ||
        consumed != 19) {
        return utc;
    }
    // std::tm counts years from 1900 and months from 0, so 2026-05 becomes tm_year 126 and tm_mon
    // 4.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    // timegm reads the parts as UTC; localtime_r then converts that instant into the local time
    // zone.
    const std::time_t time = timegm(&parts);
    std::tm local{};
    if (time == static_cast<std::time_t>(-1) || localtime_r(&time, &local) == nullptr) {
        return utc;
    }
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) {
        return utc;
    }
    return text;
}

}  // namespace

std::string localTimeText(const std::string& utc) {
    // A ledger shows the same few run starts on every one of its lines.
    thread_local std::unordered_map<std::string, std::string> shown;
    // Each thread keeps its own map, so no lock is needed. A hit returns the earlier conversion,
    // including an input returned unchanged.
    if (const auto found = shown.find(utc); found != shown.end()) {
        return found->second;
    }
    // Once more than 4096 texts are held, the map is emptied wholesale, bounding its memory on a
    // long ledger.
    if (shown.size() > 4096) {
        shown.clear();
    }
    return shown.emplace(utc, convert(utc)).first->second;
}

}  // namespace mervosk::tools
