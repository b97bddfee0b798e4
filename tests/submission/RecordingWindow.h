// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "submission/RunWindow.h"

namespace mervosk::submission {

/// A window for tests: records every call, in order, as one readable line each, e.g.
/// "row 1 http://a/ 成功", "progress 共条1记录，当前第1条", "submit on", "notice", "store error ...".
class RecordingWindow : public RunWindow {
public:
    explicit RecordingWindow(std::string domain) : m_domain(std::move(domain)) {}

    std::string domainText() override;
    void AddResultRow(const ResultRow& row) override;
    void SetProgressText(const std::string& text) override;
    void setSubmitEnabled(bool enabled) override;
    void showCompletionNotice(const std::string& text) override;
    void showStoreError(const std::string& message) override;
    void showInformation(const std::string& text, const std::string& caption) override;
    void showPlainMessage(const std::string& text) override;

    void setDomain(std::string domain);
    /// Called after a row is recorded, on the run's thread (to edit the domain or abandon mid-run).
    void onRow(std::function<void(const ResultRow&)> hook);

    std::vector<std::string> calls() const;
    std::vector<ResultRow> rows() const;
    /// Makes every completion notice wait for `closed` after it is recorded.
    void holdNotices(std::shared_future<void> closed);

    /// Waits until `count` call lines starting with `prefix` have been recorded; false on timeout.
    bool waitFor(const std::string& prefix, std::size_t count = 1,
                 std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

private:
    void record(std::string line);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::string m_domain;
    std::vector<std::string> m_calls;
    std::vector<ResultRow> m_rows;
    std::function<void(const ResultRow&)> m_rowHook;
    std::shared_future<void> m_noticesClosed;
};

}  // namespace mervosk::submission
