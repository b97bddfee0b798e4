// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "submission/RunWindow.h"
#include "tools/submit/DelayedFlush.h"

namespace mervosk::tools {

/// The run's window on a console: rows on `out` (TAB-separated or JSON lines, flushed per line, or with
/// `rowDelay` at most that long after they were written), progress rewritten in place on `err` when that is a
/// terminal, notices and errors on `err` (after the rows before them). For a run that checks links, each line
/// carries the page's verdict, and the completion notice is followed by their count.
class ConsoleRunWindow : public submission::RunWindow {
public:
    ConsoleRunWindow(std::string domain, bool json, std::FILE* out, std::FILE* err, bool showProgress,
                     bool checkLinks = false, bool checkRobots = false,
                     std::optional<std::chrono::milliseconds> rowDelay = std::nullopt);

    std::string domainText() override { return m_domain; }
    void AddResultRow(const submission::ResultRow& row) override;
    void SetProgressText(const std::string& text) override;
    void setSubmitEnabled(bool) override {}
    void showCompletionNotice(const std::string& text) override;
    void showStoreError(const std::string& message) override;
    void showInformation(const std::string& text, const std::string& caption) override;
    void showPlainMessage(const std::string& text) override;

    /// A warning from beside the run (the history), on a line of its own; may be called from any thread.
    void showWarning(const std::string& text);

    bool storeFailed() const { return m_storeFailed; }
    /// Writes out the rows still waiting for their delay, now (before the program ends by a signal).
    void flushRows();

    /// One TAB-separated result line, without the line end; with `checkLinks`, the verdict and the index flags
    /// ("noindex,robots,canonical", those that apply) follow (each empty where it does not apply).
    static std::string tabLine(const submission::ResultRow& row, bool checkLinks = false);
    /// One JSON object, without the line end; with `checkLinks`, "link", "noindex", "robots" (only with
    /// `checkRobots`) and "canonical" (the other address, or null) follow.
    static std::string jsonLine(const submission::ResultRow& row, bool checkLinks = false, bool checkRobots = false);
    /// "成功 N 条：有链接 L 条，nofollow F 条，仅文字 T 条，无 X 条" for the rows shown so far, then "，本站 S 条",
    /// "，无法检查 U 条" and "，可能不被收录 I 条", each only when its count is not 0.
    std::string verdictSummary() const;

private:
    void endProgressLine(bool keep);
    void printToErr(const std::string& text);
    void flushWaitingRows();

    std::string m_domain;
    bool m_json;
    std::FILE* m_out;
    std::FILE* m_err;
    bool m_showProgress;
    bool m_checkLinks;
    bool m_checkRobots;
    std::int64_t m_successes = 0;
    std::array<std::int64_t, 6> m_verdicts{};  // by LinkVerdict::Kind
    std::int64_t m_flagged = 0;                // 成功 rows with an index flag
    std::mutex m_lock;                         // the run and the history's thread share `err`
    bool m_progressPending = false;
    bool m_storeFailed = false;
    std::unique_ptr<DelayedFlush> m_rowFlush;  // after m_lock, which it uses
};

}  // namespace mervosk::tools
