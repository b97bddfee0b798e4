// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/history/HistoryLines.h"

#include "submission/history/LedgerRules.h"
#include "submission/history/RunKindName.h"
#include "tools/history/LocalTime.h"
#include "tools/submit/JsonText.h"
#include "tools/submit/OneLine.h"

namespace mervosk::tools {
namespace {

// This is the JSON literal for a bool, placed unquoted in the objects built below.
std::string boolean(bool value) {
    return value ? "true" : "false";
}

// An absent value becomes JSON null and a present one its decimal digits, so 7 gives 7.
template <typename Number>
std::string numberOrNull(const std::optional<Number>& value) {
    return value ? std::to_string(*value) : "null";
}

// This is the TAB-table counterpart of numberOrNull. An absent value leaves its column empty, so
// the line keeps the same number of TABs.
template <typename Number>
std::string emptyOr(const std::optional<Number>& value) {
    return value ? std::to_string(*value) : "";
}

// A present text is quoted through jsonString; an absent one becomes unquoted null.
std::string textOrNull(const std::optional<std::string>& value) {
    return value ? jsonString(*value) : "null";
}

// "noindex,robots,canonical": those of the row's flags that apply.
std::string flagsOf(const history::HistoryRow& row) {
    // Names are joined by commas, with none before the first, and a row with no flags gives an
    // empty column. For example, noindex false, robots true and canonical set give
    // robots,canonical. An absent noindex or robots counts as false.
    std::string flags;
    const auto add = [&flags](const char* name) { flags.append(flags.empty() ? "" : ",").append(name); };
    if (row.noindex.value_or(false)) {
        add("noindex");
    }
    if (row.robots.value_or(false)) {
        add("robots");
    }
    if (row.canonical) {
        add("canonical");
    }
    return flags;
}

}  // namespace

// The order decides ties: unfinished() is tested first, so it wins over stopped and finished. A
// run that is none of the three is shown as 模板库出错.
std::string runStateText(const history::RecordedRun& run) {
    if (run.unfinished()) {
        return "未完成";
    }
    if (run.stopped) {
        return "已停止";
    }
    return run.finished ? "已完成" : "模板库出错";
}

std::string runTabLine(const history::RecordedRun& run) {
    // The links column is empty both for a run that did not check links and for one that did but
    // holds no count.
    const std::string links = run.run.checkLinks && run.links ? std::to_string(*run.links) : "";
    // Only the domain passes through oneLine. The other columns are numbers, converted times or
    // fixed words, in the order the help text lists them.
    return std::to_string(run.id) + '\t' + localTimeText(run.startedUtc) + '\t' + oneLine(run.run.domain) + '\t' +
           std::to_string(run.rows) + '\t' + std::to_string(run.successes) + '\t' + links + '\t' + runStateText(run) +
           '\t' + (run.run.frontEnd == history::FrontEnd::Console ? "控制台" : "窗口") + '\t' + emptyOr(run.newCount) +
           '\t' + emptyOr(run.lostCount);
}

std::string runJsonLine(const history::RecordedRun& run) {
    const history::HistoryRun& r = run.run;
    // The seed is turned into text before textOrNull, so JSON carries it quoted (a seed of 42
    // gives "42"), matching seed（文本） in the help. An absent seed gives null.
    const std::optional<std::string> seed = r.seed ? std::optional<std::string>(std::to_string(*r.seed)) : std::nullopt;
    // link_count is null for a run that did not check links, even if a count is stored. kind is
    // the name that runKindName returns.
    return "{\"id\": " + std::to_string(run.id) + ", \"started_utc\": " + jsonString(run.startedUtc) +
           ", \"ended_utc\": " + textOrNull(run.endedUtc) + ", \"domain\": " + jsonString(r.domain) +
           ", \"store\": " + jsonString(r.store.string()) +
           ", \"front_end\": " + (r.frontEnd == history::FrontEnd::Console ? "\"console\"" : "\"window\"") +
           ", \"https\": " + boolean(r.https) + ", \"max_redirects\": " + std::to_string(r.maxRedirects) +
           ", \"jobs\": " + std::to_string(r.jobs) + ", \"timeout_ms\": " + std::to_string(r.timeoutMs) +
           ", \"check_links\": " + boolean(r.checkLinks) + ", \"check_robots\": " + boolean(r.checkRobots) +
           ", \"shuffle\": " + boolean(r.shuffle) + ", \"seed\": " + textOrNull(seed) +
           ", \"stopped\": " + boolean(run.stopped) + ", \"finished\": " + boolean(run.finished) +
           ", \"row_count\": " + std::to_string(run.rows) + ", \"success_count\": " + std::to_string(run.successes) +
           ", \"link_count\": " + (r.checkLinks ? numberOrNull(run.links) : "null") +
           ", \"kind\": " + jsonString(std::string(history::runKindName(r.kind))) +
           ", \"new_count\": " + numberOrNull(run.newCount) + ", \"lost_count\": " + numberOrNull(run.lostCount) + "}";
}

// A reason counts only with its matching state. A lostReason on an entry that is not Lost is
// ignored here, so its TAB line gets no reason column.
std::string ledgerReasonText(const history::LedgerEntry& entry) {
    if (entry.state == history::LedgerState::Lost && entry.lostReason) {
        return std::string(history::lostReasonText(*entry.lostReason));
    }
    if (entry.state == history::LedgerState::Unknown && entry.unknownReason) {
        return *entry.unknownReason;
    }
    return {};
}

std::string ledgerTabLine(const history::LedgerEntry& entry) {
    std::string line = std::string(history::ledgerStateText(entry.state)) + '\t' + oneLine(entry.url) + '\t' +
                       oneLine(entry.verdict) + '\t' + localTimeText(entry.firstLinkedUtc) + '\t' +
                       localTimeText(entry.lastCheckedUtc) + '\t' + std::to_string(entry.linkedCount) + '/' +
                       std::to_string(entry.checkedCount);
    // Only a page that is 丢失 or 未知 has a reason: the lines of the others stay as they always were.
    if (const std::string reason = ledgerReasonText(entry); !reason.empty()) {
        // The reason becomes a seventh column only when it is non-empty, so lines for the other
        // states keep six columns.
        line.append(1, '\t').append(oneLine(reason));
    }
    return line;
}

// Unlike the TAB line, this writes every key each time. The optional ones are null when unset, and
// lost_reason and unknown_reason appear whatever the state.
std::string ledgerJsonLine(const history::LedgerEntry& entry) {
    return "{\"state\": " + jsonString(std::string(history::ledgerStateText(entry.state))) +
           ", \"url\": " + jsonString(entry.url) + ", \"verdict\": " + jsonString(entry.verdict) +
           ", \"first_linked_utc\": " + jsonString(entry.firstLinkedUtc) +
           ", \"last_checked_utc\": " + jsonString(entry.lastCheckedUtc) +
           ", \"linked_count\": " + std::to_string(entry.linkedCount) +
           ", \"checked_count\": " + std::to_string(entry.checkedCount) + ", \"lost_reason\": " +
           (entry.lostReason ? jsonString(std::string(history::lostReasonText(*entry.lostReason))) : "null") +
           ", \"unknown_reason\": " + (entry.unknownReason ? jsonString(*entry.unknownReason) : "null") +
           ", \"last_linked_utc\": " + (entry.lastLinkedUtc ? jsonString(*entry.lastLinkedUtc) : "null") +
           ", \"unreachable_since_utc\": " +
           (entry.unreachableSinceUtc ? jsonString(*entry.unreachableSinceUtc) : "null") + "}";
}

// showRun passes the run's checkLinks as `checked`. Without it the line is four columns: seq, url,
// status, reason. With it, the verdict (empty when absent) and flagsOf's flags follow, making six.
std::string rowTabLine(const history::HistoryRow& row, bool checked) {
    std::string line =
        std::to_string(row.sequence) + '\t' + oneLine(row.url) + '\t' + row.status + '\t' + oneLine(row.reason);
    if (checked) {
        line += '\t' + oneLine(row.linkVerdict.value_or("")) + '\t' + flagsOf(row);
    }
    return line;
}

// The key detail carries row.reason. robots is written only when both checked and robotsChecked
// hold, while the TAB line's flags include robots whenever it is true. canonical is null when
// absent.
std::string rowJsonLine(const history::HistoryRow& row, bool checked, bool robotsChecked) {
    std::string line = "{\"seq\": " + std::to_string(row.sequence) + ", \"url\": " + jsonString(row.url) +
                       ", \"status\": " + jsonString(row.status) + ", \"detail\": " + jsonString(row.reason);
    if (checked) {
        line += ", \"link\": " + jsonString(row.linkVerdict.value_or("")) +
                ", \"noindex\": " + boolean(row.noindex.value_or(false));
        if (robotsChecked) {
            line += ", \"robots\": " + boolean(row.robots.value_or(false));
        }
        line += ", \"canonical\": " + textOrNull(row.canonical);
    }
    return line + "}";
}

}  // namespace mervosk::tools
