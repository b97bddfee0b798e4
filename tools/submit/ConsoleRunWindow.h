// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdio>
#include <string>

#include "submission/RunWindow.h"

namespace mervosk::tools {

/// The run's window on a console: rows on `out` (TAB-separated or JSON lines, flushed per line),
/// progress rewritten in place on `err` when that is a terminal, notices and errors on `err`.
class ConsoleRunWindow : public submission::RunWindow {
public:
    ConsoleRunWindow(std::string domain, bool json, std::FILE* out, std::FILE* err, bool showProgress);

    std::string domainText() override { return m_domain; }
    void AddResultRow(const submission::ResultRow& row) override;
    void SetProgressText(const std::string& text) override;
    void setSubmitEnabled(bool) override {}
    void showCompletionNotice(const std::string& text) override;
    void showStoreError(const std::string& message) override;
    void showInformation(const std::string& text, const std::string& caption) override;
    void showPlainMessage(const std::string& text) override;

    bool storeFailed() const { return m_storeFailed; }

    /// One TAB-separated result line, without the line end.
    static std::string tabLine(const submission::ResultRow& row);
    /// One JSON object, without the line end.
    static std::string jsonLine(const submission::ResultRow& row);

private:
    void endProgressLine(bool keep);
    void printToErr(const std::string& text);

    std::string m_domain;
    bool m_json;
    std::FILE* m_out;
    std::FILE* m_err;
    bool m_showProgress;
    bool m_progressPending = false;
    bool m_storeFailed = false;
};

}  // namespace mervosk::tools
