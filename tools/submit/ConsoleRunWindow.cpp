// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/submit/ConsoleRunWindow.h"

#include <utility>

#include "tools/submit/JsonText.h"

namespace mervosk::tools {
namespace {

// Keeps one row on one line whatever the template holds.
std::string oneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\t':
                out.append("\\t");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

}  // namespace

ConsoleRunWindow::ConsoleRunWindow(std::string domain, bool json, std::FILE* out, std::FILE* err, bool showProgress)
    : m_domain(std::move(domain)), m_json(json), m_out(out), m_err(err), m_showProgress(showProgress) {}

std::string ConsoleRunWindow::tabLine(const submission::ResultRow& row) {
    return std::to_string(row.sequence) + '\t' + oneLine(row.url) + '\t' + row.status + '\t' + oneLine(row.reason);
}

std::string ConsoleRunWindow::jsonLine(const submission::ResultRow& row) {
    return "{\"seq\": " + std::to_string(row.sequence) + ", \"url\": " + jsonString(row.url) +
           ", \"status\": " + jsonString(row.status) + ", \"detail\": " + jsonString(row.reason) + "}";
}

void ConsoleRunWindow::AddResultRow(const submission::ResultRow& row) {
    endProgressLine(false);
    const std::string line = (m_json ? jsonLine(row) : tabLine(row)) + '\n';
    std::fwrite(line.data(), 1, line.size(), m_out);
    std::fflush(m_out);
}

void ConsoleRunWindow::SetProgressText(const std::string& text) {
    if (!m_showProgress) {
        return;
    }
    const std::string line = "\r" + text + "\x1b[K";
    std::fwrite(line.data(), 1, line.size(), m_err);
    std::fflush(m_err);
    m_progressPending = true;
}

void ConsoleRunWindow::showCompletionNotice(const std::string& text) {
    endProgressLine(true);
    printToErr(text);
}

void ConsoleRunWindow::showStoreError(const std::string& message) {
    m_storeFailed = true;
    endProgressLine(true);
    printToErr(message);
}

void ConsoleRunWindow::showInformation(const std::string& text, const std::string&) {
    endProgressLine(true);
    printToErr(text);
}

void ConsoleRunWindow::showPlainMessage(const std::string& text) {
    endProgressLine(true);
    printToErr(text);
}

// A row clears the progress line (it is rewritten after the row); a message keeps it and starts a new line.
void ConsoleRunWindow::endProgressLine(bool keep) {
    if (!m_progressPending) {
        return;
    }
    std::fputs(keep ? "\n" : "\r\x1b[K", m_err);
    std::fflush(m_err);
    m_progressPending = false;
}

void ConsoleRunWindow::printToErr(const std::string& text) {
    std::fputs((text + '\n').c_str(), m_err);
    std::fflush(m_err);
}

}  // namespace mervosk::tools
