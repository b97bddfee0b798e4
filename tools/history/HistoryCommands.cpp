// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/history/HistoryCommands.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "submission/history/HistoryReader.h"
#include "submission/history/RunDeletion.h"
#include "tools/history/HistoryLines.h"
#include "tools/history/HistoryToolError.h"

namespace mervosk::tools {
namespace {

// The newline is appended before a single fwrite, so one size check catches a short write of the
// line or its end. The runtime_error reaches main's generic handler, which exits with 1.
void writeLine(const std::string& line, std::FILE* out) {
    const std::string text = line + '\n';
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) {
        throw std::runtime_error("无法写入标准输出");
    }
}

// Every printing command ends here. Output may still sit in the stdio buffer, so a write failure
// can first show up at this flush.
void finishOutput(std::FILE* out) {
    if (std::fflush(out) != 0) {
        throw std::runtime_error("无法写入标准输出");
    }
}

// showRun and deleteRuns both use this, so an unknown run number gives the same message in each.
// Being a HistoryUsageError, it makes main exit with 2.
HistoryUsageError unknownRun(std::int64_t id) {
    return HistoryUsageError("历史记录中没有运行 " + std::to_string(id) + "（mervosk-history list 列出所有运行）");
}

}  // namespace

void listRuns(const std::filesystem::path& file, bool json, std::FILE* out) {
    history::HistoryReader reader(file);
    for (const history::RecordedRun& run : reader.runs()) {
        writeLine(json ? runJsonLine(run) : runTabLine(run), out);
    }
    finishOutput(out);
}

void showRun(const std::filesystem::path& file, std::int64_t id, bool json, std::FILE* out) {
    history::HistoryReader reader(file);
    // The run is looked up before its rows because its checkLinks and checkRobots settings decide
    // which columns every row gets. A run that exists but has no rows prints nothing and still
    // succeeds.
    const std::optional<history::RecordedRun> run = reader.run(id);
    if (!run) {
        throw unknownRun(id);
    }
    for (const history::HistoryRow& row : reader.rows(id)) {
        writeLine(
            json ? rowJsonLine(row, run->run.checkLinks, run->run.checkRobots) : rowTabLine(row, run->run.checkLinks),
            out);
    }
    finishOutput(out);
}

void listLinks(const std::filesystem::path& file, const std::string& domain, std::optional<history::LedgerState> state,
               bool json, std::FILE* out) {
    history::HistoryReader reader(file);
    // Streamed: a ledger may hold a hundred thousand pages.
    reader.forEachLedgerEntry(domain, [&](const history::LedgerEntry& entry) {
        // With no state given, every entry is written; otherwise only entries whose state is
        // exactly that one.
        if (!state || entry.state == *state) {
            writeLine(json ? ledgerJsonLine(entry) : ledgerTabLine(entry), out);
        }
    });
    finishOutput(out);
}

void deleteRuns(const std::filesystem::path& file, const std::vector<std::int64_t>& runs, std::FILE* err) {
    history::HistoryReader reader(file);
    // Every id is checked before anything is deleted. An unknown run, or one still going, fails
    // the whole command with nothing removed.
    for (const std::int64_t id : runs) {
        const auto run = reader.run(id);
        if (!run) {
            throw unknownRun(id);
        }
        // Its writer would go on adding rows that no command could reach.
        if (reader.runGoing(*run)) {
            throw HistoryUsageError("运行 " + std::to_string(id) + " 尚未结束");
        }
    }
    // The count returned by history::deleteRuns is the N in the one-line summary written on err.
    const std::size_t deleted = history::deleteRuns(file, runs);
    std::fprintf(err, "删除 %zu 次运行\n", deleted);
}

}  // namespace mervosk::tools
