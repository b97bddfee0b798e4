// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/submit/ConsoleRunWindow.h"

#include <utility>

#include "tools/submit/JsonText.h"
#include "tools/submit/OneLine.h"

namespace mervosk::tools {

// The row flusher exists only when a row delay is given, and it shares m_lock, so its flushes from
// its own thread are serialized with the writes made here. Without a delay m_rowFlush stays null
// and AddResultRow flushes `out` after every line.
ConsoleRunWindow::ConsoleRunWindow(std::string domain, bool json, std::FILE* out, std::FILE* err, bool showProgress,
                                   bool checkLinks, bool checkRobots, std::optional<std::chrono::milliseconds> rowDelay)
    : m_domain(std::move(domain)),
      m_json(json),
      m_out(out),
      m_err(err),
      m_showProgress(showProgress),
      m_checkLinks(checkLinks),
      m_checkRobots(checkRobots),
      m_rowFlush(rowDelay ? std::make_unique<DelayedFlush>(out, m_lock, *rowDelay) : nullptr) {}

namespace {

// A row without a link verdict, such as a failed one, gives "", so the verdict column and the
// "link" field are present but empty.
std::string verdictOf(const submission::ResultRow& row) {
    return row.link ? std::string(submission::verdictText(row.link->kind)) : std::string();
}

// A page that could not be checked says why where a failure says why.
std::string detailOf(const submission::ResultRow& row, bool checkLinks) {
    // Only an Unchecked page with no reason of its own borrows the link's failure text. Any row
    // that has a reason keeps it, and without checkLinks the link part is never looked at.
    if (checkLinks && row.link && row.link->kind == submission::LinkVerdict::Kind::Unchecked && row.reason.empty()) {
        return row.link->failure;
    }
    return row.reason;
}

bool noindexOf(const submission::ResultRow& row) {
    return row.link && row.link->noindex;
}

// null when robots.txt was not read in the row's time: it said neither.
std::string robotsOf(const submission::ResultRow& row) {
    // robotsUnread is tested before robotsDisallowed, so the field takes one of three values. A
    // row with no link check at all gives "false", not "null".
    if (row.link && row.link->robotsUnread) {
        return "null";
    }
    return row.link && row.link->robotsDisallowed ? "true" : "false";
}

std::string flagsOf(const submission::ResultRow& row) {
    std::string flags;
    if (row.link) {
        // Names are joined by commas with no leading comma. For example, {noindex, robots} gives
        // "noindex,robots", and no names give "".
        for (const std::string_view name : submission::shownFlagNames(*row.link)) {
            flags.append(flags.empty() ? "" : ",").append(name);
        }
    }
    return flags;
}

}  // namespace

std::string ConsoleRunWindow::tabLine(const submission::ResultRow& row, bool checkLinks) {
    // Built in place: a row is printed for every request, and each temporary is an allocation.
    const std::string url = oneLine(row.url);
    const std::string detail = oneLine(detailOf(row, checkLinks));
    std::string line;
    // 16 leaves room for the sequence digits and the separators. The two verdict columns are not
    // counted, so with checkLinks the string may grow once more.
    line.reserve(16 + url.size() + row.status.size() + detail.size());
    line.append(std::to_string(row.sequence)).append(1, '\t').append(url).append(1, '\t').append(row.status);
    line.append(1, '\t').append(detail);
    if (checkLinks) {
        // With checkLinks every row gets both columns, empty where there is no verdict or flag, so
        // every line has the same number of fields.
        line.append(1, '\t').append(verdictOf(row)).append(1, '\t').append(flagsOf(row));
    }
    return line;
}

std::string ConsoleRunWindow::jsonLine(const submission::ResultRow& row, bool checkLinks, bool checkRobots) {
    // Every text value is quoted and escaped by jsonString. The sequence number and the booleans
    // are written bare.
    std::string line = "{\"seq\": " + std::to_string(row.sequence) + ", \"url\": " + jsonString(row.url) +
                       ", \"status\": " + jsonString(row.status) +
                       ", \"detail\": " + jsonString(detailOf(row, checkLinks));
    if (checkLinks) {
        line += ", \"link\": " + jsonString(verdictOf(row)) + ", \"noindex\": " + (noindexOf(row) ? "true" : "false");
        if (checkRobots) {
            line += ", \"robots\": " + robotsOf(row);
        }
        // "canonical" is null both for a row without a link check and for a page that names no
        // other address.
        line += ", \"canonical\": " + (row.link && row.link->canonical ? jsonString(*row.link->canonical) : "null");
    }
    return line + "}";
}

std::string ConsoleRunWindow::verdictSummary() const {
    using Kind = submission::LinkVerdict::Kind;
    // m_verdicts is indexed by the Kind value cast to size_t, the same indexing AddResultRow uses
    // when it counts.
    const auto count = [this](Kind kind) { return std::to_string(m_verdicts[static_cast<std::size_t>(kind)]); };
    std::string summary = "成功 " + std::to_string(m_successes) + " 条：有链接 " + count(Kind::Link) +
                          " 条，nofollow " + count(Kind::Nofollow) + " 条，仅文字 " + count(Kind::TextOnly) +
                          " 条，无 " + count(Kind::None) + " 条";
    // Example: 10 successes with 6 Link and 4 None, 2 of them flagged, give "成功 10 条：有链接 6
    // 条，nofollow 0 条，仅文字 0 条，无 4 条，可能不被收录 2 条".
    if (m_verdicts[static_cast<std::size_t>(Kind::OwnSite)] > 0) {
        summary += "，本站 " + count(Kind::OwnSite) + " 条";
    }
    // Otherwise the four would not add up to the successes.
    if (m_verdicts[static_cast<std::size_t>(Kind::Unchecked)] > 0) {
        summary += "，无法检查 " + count(Kind::Unchecked) + " 条";
    }
    if (m_flagged > 0) {
        summary += "，可能不被收录 " + std::to_string(m_flagged) + " 条";
    }
    return summary;
}

void ConsoleRunWindow::AddResultRow(const submission::ResultRow& row) {
    // Counting and writing both happen under m_lock, which showWarning's caller and the flusher
    // thread also take, so their output never lands inside a row.
    const std::lock_guard<std::mutex> guard(m_lock);
    // keep=false erases the unfinished progress text instead of ending its line. The row then
    // starts at column 0, and the next SetProgressText draws the progress again below it.
    endProgressLine(false);
    // What the run has to say besides its rows (a proxy left out) goes with the messages, before the row.
    if (!row.notice.empty()) {
        printToErr("mervosk-submit: " + row.notice);
    }
    // Only successful rows are counted, so a failed row changes no count. The flag count uses
    // indexFlagNames, while the row's columns list shownFlagNames.
    if (row.status == submission::kStatusSuccess) {
        ++m_successes;
        if (row.link) {
            ++m_verdicts[static_cast<std::size_t>(row.link->kind)];
            if (!submission::indexFlagNames(*row.link).empty()) {
                ++m_flagged;
            }
        }
    }
    const std::string line = (m_json ? jsonLine(row, m_checkLinks, m_checkRobots) : tabLine(row, m_checkLinks)) + '\n';
    // One fwrite of the whole line, newline included, so a flush never leaves half a row out.
    std::fwrite(line.data(), 1, line.size(), m_out);
    // With a delay, the flusher thread gets the line out later. Without one, every line is flushed
    // at once so that a reader on a pipe sees it.
    if (m_rowFlush) {
        m_rowFlush->wrote();
    } else {
        std::fflush(m_out);
    }
}

void ConsoleRunWindow::flushRows() {
    // The public entry takes the lock. flushWaitingRows, like the other private helpers, expects
    // its caller to hold it already.
    const std::lock_guard<std::mutex> guard(m_lock);
    flushWaitingRows();
}

// Before anything on `err`: where both streams go to one place, the rows before a message come before it.
void ConsoleRunWindow::flushWaitingRows() {
    if (m_rowFlush) {
        m_rowFlush->flushNow();
    }
}

void ConsoleRunWindow::SetProgressText(const std::string& text) {
    const std::lock_guard<std::mutex> guard(m_lock);
    // With progress off nothing is written and m_progressPending stays false, so endProgressLine
    // has nothing to end.
    if (!m_showProgress) {
        return;
    }
    // "\r" returns to column 0 and "\x1b[K" erases what is left of a longer earlier text. With no
    // newline, the next call overwrites this one.
    const std::string line = "\r" + text + "\x1b[K";
    flushWaitingRows();
    std::fwrite(line.data(), 1, line.size(), m_err);
    std::fflush(m_err);
    // Marks `err` as holding an unfinished line, which the next row or message must end before
    // writing.
    m_progressPending = true;
}

void ConsoleRunWindow::showCompletionNotice(const std::string& text) {
    const std::lock_guard<std::mutex> guard(m_lock);
    // keep=true ends the progress line with a newline, so the last progress text stays visible
    // above the notice.
    endProgressLine(true);
    printToErr(text);
    // The summary counts every row added so far and is printed only for a run that checks links.
    if (m_checkLinks) {
        printToErr(verdictSummary());
    }
}

void ConsoleRunWindow::showStoreError(const std::string& message) {
    const std::lock_guard<std::mutex> guard(m_lock);
    // Set under the lock before the message goes out; storeFailed() reports it afterwards.
    m_storeFailed = true;
    endProgressLine(true);
    printToErr(message);
}

// The caption is not used: on a console only the text is printed.
void ConsoleRunWindow::showInformation(const std::string& text, const std::string&) {
    const std::lock_guard<std::mutex> guard(m_lock);
    endProgressLine(true);
    printToErr(text);
}

void ConsoleRunWindow::showPlainMessage(const std::string& text) {
    const std::lock_guard<std::mutex> guard(m_lock);
    endProgressLine(true);
    printToErr(text);
}

void ConsoleRunWindow::showWarning(const std::string& text) {
    const std::lock_guard<std::mutex> guard(m_lock);
    endProgressLine(true);
    printToErr(text);
}

// A row clears the progress line (it is rewritten after the row); a message keeps it and starts a new line.
void ConsoleRunWindow::endProgressLine(bool keep) {
    if (!m_progressPending) {
        return;
    }
    flushWaitingRows();
    // Example: with "12/40" pending, a message gets "\n" and stays below it, while a row gets
    // "\r\x1b[K" and the line is erased.
    std::fputs(keep ? "\n" : "\r\x1b[K", m_err);
    std::fflush(m_err);
    m_progressPending = false;
}

// Takes no lock itself; every caller already holds m_lock.
void ConsoleRunWindow::printToErr(const std::string& text) {
    flushWaitingRows();
    std::fputs((text + '\n').c_str(), m_err);
    std::fflush(m_err);
}

}  // namespace mervosk::tools
