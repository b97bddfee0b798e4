// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/TemplateJudgement.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/SqliteFailure.h"
#include "platform/db/SqliteWriteStatement.h"
#include "submission/ResultRow.h"
#include "submission/history/HistoryError.h"
#include "submission/history/HistoryOpening.h"
#include "submission/history/HistoryRow.h"
#include "submission/history/UntoldCause.h"

namespace mervosk::history {
namespace {

// What one row says of its template.
enum class RowClass : std::uint8_t { Worked, Failed, Proxy, Setup, Stop, Unchecked };

RowClass classOf(std::string_view status, std::string_view reason, std::optional<std::string_view> link,
                 std::optional<std::string_view> cause, bool byLink) {
    // With the link basis, a found or nofollow verdict counts as worked whatever the row's status.
    if (byLink && link && (*link == kLinkVerdictFound || *link == kLinkVerdictNofollow)) {
        return RowClass::Worked;
    }
    if (byLink && link && *link == kLinkVerdictUnchecked) {
        return RowClass::Unchecked;
    }
    if (status == submission::kStatusSuccess) {
        // With the link basis, a row "成功" reaching here has a verdict other than found, nofollow
        // or unchecked, so it counts as failed.
        return byLink ? RowClass::Failed : RowClass::Worked;
    }
    if (!cause) {
        // The row has no stored cause, so one is derived from its reason text.
        cause = causeOfReason(reason);  // a row of an older file
    }
    if (cause && *cause == kCauseProxy) {
        return RowClass::Proxy;
    }
    if (cause && *cause == kCauseSetup) {
        return RowClass::Setup;
    }
    if (cause && *cause == kCauseStop) {
        return RowClass::Stop;
    }
    // Any other failure is taken to be the template's own, and it counts against the template.
    return RowClass::Failed;
}

// Worked and Failed rows are judged rather than set aside, so they add nothing here.
void setAside(SetAsideRows& rows, RowClass kind) {
    switch (kind) {
        case RowClass::Proxy:
            ++rows.proxy;
            break;
        case RowClass::Setup:
            ++rows.setup;
            break;
        case RowClass::Stop:
            ++rows.stop;
            break;
        case RowClass::Unchecked:
            ++rows.unchecked;
            break;
        default:
            break;
    }
}

// record points into the TemplateRecords map. Pointers to unordered_map elements stay valid while
// more elements are inserted, so the marks survive the map growing.
struct RowMark {
    TemplateRecord* record;
    std::uint32_t rank;  // of the row's run: 0 for the latest
    RowClass kind;
};

// The rows of one template, latest run first: its latest `lastRuns` counted runs are judged, and what was set
// aside since the oldest of them is told.
void judgeRows(std::span<const RowMark> rows, std::size_t lastRuns) {
    TemplateRecord& record = *rows.front().record;
    const auto wanted = static_cast<std::int64_t>(lastRuns);
    // Judging stops once record.runs reaches the number asked for, so older runs are never looked
    // at.
    for (std::size_t first = 0; first < rows.size() && record.runs < wanted;) {
        std::size_t end = first;
        bool counted = false;
        bool worked = false;
        SetAsideRows aside;
        // The marks are sorted by rank, so all rows of one run lie next to each other.
        for (; end < rows.size() && rows[end].rank == rows[first].rank; ++end) {
            counted = counted || rows[end].kind == RowClass::Worked || rows[end].kind == RowClass::Failed;
            worked = worked || rows[end].kind == RowClass::Worked;
            setAside(aside, rows[end].kind);
        }
        // A run counts only if some row of it worked or failed. A run whose rows were all set
        // aside is skipped, and an older run is judged in its place.
        if (counted) {
            ++record.runs;
            record.worked += worked ? 1 : 0;
        }
        // The set-aside rows of the oldest run judged were looked past, not passed over.
        if (!counted || record.runs < wanted) {
            record.setAside += aside;
        }
        first = end;
    }
}

}  // namespace

TemplateRecords judgeTemplates(const std::filesystem::path& file, std::size_t lastRuns, TemplateRecord::Basis basis,
                               std::chrono::milliseconds busyWait) {
    // Asking for zero runs returns an empty result without opening the file.
    if (lastRuns == 0) {
        return {};
    }
    const std::unique_ptr<db::SqliteWriteConnection> connection = openHistory(file, busyWait);
    if (!connection) {
        return {};
    }
    const bool byLink = basis == TemplateRecord::Basis::Link;
    try {
        // One pass over the rows, gathered per template and run in memory: a query that numbers and joins the
        // runs of each template takes seconds on a history of 100,000 templates.
        std::unordered_map<std::int64_t, std::int64_t> rankOf;  // run id -> 0 for the latest start, 1, …
        {
            // With the link basis, only runs that checked links are ranked. Ties on start time
            // fall back to the larger id first.
            db::SqliteWriteStatement s(*connection,
                                       "select id from runs where ?1 = 0 or check_links = 1 "
                                       "order by started_utc desc, id desc");
            s.bindInteger(1, byLink ? 1 : 0);
            while (s.step()) {
                // The size is read before the insert, so ranks come out 0, 1, 2 in query order.
                rankOf.emplace(s.integer(0), static_cast<std::int64_t>(rankOf.size()));
            }
        }
        TemplateRecords records;
        std::vector<RowMark> marks;
        db::SqliteWriteStatement s(*connection,
                                   "select template, run_id, status, link, cause, reason from rows "
                                   "where template is not null");
        const auto optionalView = [&](int column) {
            return s.isNull(column) ? std::nullopt : std::optional<std::string_view>(s.textView(column));
        };
        while (s.step()) {
            const auto rank = rankOf.find(s.integer(1));
            // Rows of runs without a rank are skipped, which with the link basis means runs that
            // did not check links.
            if (rank == rankOf.end()) {
                continue;
            }
            // The view is valid only until the next step. The lookup uses it directly through the
            // transparent hash, and only a new template's text is copied.
            const std::string_view text = s.textView(0);
            auto found = records.find(text);
            if (found == records.end()) {
                found = records.emplace(std::string(text), TemplateRecord{}).first;
            }
            marks.push_back({&found->second, static_cast<std::uint32_t>(rank->second),
                             classOf(s.textView(2), s.textView(5), optionalView(3), optionalView(4), byLink)});
        }
        // Sorting by record pointer puts each template's marks together, latest run first.
        // std::less gives a total order for the pointers.
        std::sort(marks.begin(), marks.end(), [](const RowMark& a, const RowMark& b) {
            return a.record != b.record ? std::less<>{}(a.record, b.record) : a.rank < b.rank;
        });
        for (std::size_t first = 0; first < marks.size();) {
            // A group always holds at least one mark, so judgeRows can safely use rows.front().
            std::size_t end = first + 1;
            while (end < marks.size() && marks[end].record == marks[first].record) {
                ++end;
            }
            judgeRows(std::span<const RowMark>(marks).subspan(first, end - first), lastRuns);
            first = end;
        }
        return records;
    } catch (const db::SqliteFailure& e) {
        throw HistoryError::ofSqlite(file, e);
    }
}

}  // namespace mervosk::history
