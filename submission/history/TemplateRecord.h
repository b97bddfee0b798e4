// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mervosk::history {

/// Rows that say nothing about their template, and so were passed over in judging it, by why.
struct SetAsideRows {
    std::int64_t proxy = 0;      ///< failed through a proxy
    std::int64_t setup = 0;      ///< failed by the run's setup (certificates, every proxy left out)
    std::int64_t stop = 0;       ///< ended by a stop
    std::int64_t unchecked = 0;  ///< a page that could not be checked (link basis only)

    std::int64_t total() const { return proxy + setup + stop + unchecked; }
    SetAsideRows& operator+=(const SetAsideRows& other) {
        proxy += other.proxy;
        setup += other.setup;
        stop += other.stop;
        unchecked += other.unchecked;
        return *this;
    }
    bool operator==(const SetAsideRows&) const = default;
};

/// How one template fared in its last recorded runs. Only its own outcomes count: a run in which every row
/// of it was set aside is no run of it, and the runs before are looked at instead.
struct TemplateRecord {
    /// What counts as having worked in a run.
    enum class Basis {
        Success,  ///< a row "成功"; every run with a row of the template counts
        Link,     ///< a link verdict 有链接 or nofollow; only runs that checked links count
    };

    std::int64_t runs = 0;    ///< runs counted, at most the number asked for
    std::int64_t worked = 0;  ///< of those, the runs in which it worked
    /// Rows passed over since the oldest run counted (all of them when fewer runs were counted than asked).
    SetAsideRows setAside{};

    /// Recorded in `lastRuns` runs and worked in none: fewer runs are not enough to judge.
    bool neverWorked(std::size_t lastRuns) const {
        return lastRuns > 0 && runs >= static_cast<std::int64_t>(lastRuns) && worked == 0;
    }
};

/// Lets a map keyed by text be searched with a view of a text, without a copy.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

/// Each template text's record.
using TemplateRecords = std::unordered_map<std::string, TemplateRecord, TextHash, std::equal_to<>>;

}  // namespace mervosk::history
