// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/submit/RetryOptions.h"

#include <string>
#include <utility>

#include "submission/history/HistoryReader.h"
#include "submission/history/RecheckClaim.h"

namespace mervosk::tools {
namespace {

// The file may have been edited by hand: a value the options would refuse is refused here too.
int recordedNumber(submission::RunNumber number, long long value, const char* column, std::int64_t id) {
    // A value the rule refuses becomes RetryRefused naming the run and the column, for example
    // "历史记录中运行 12 的 jobs " followed by the rule's own message.
    try {
        return submission::checkedNumber(number, value);
    } catch (const submission::SettingValueError& e) {
        throw RetryRefused("历史记录中运行 " + std::to_string(id) + " 的 " + column + " " + e.what());
    }
}

}  // namespace

// A setting is taken from the run only where the matching given flag is false. parseSubmitOptions
// sets those flags. dbFile is tested through its own optional instead.
void takeRecordedSettings(SubmitOptions& options, const history::RecordedRun& recorded) {
    const history::HistoryRun& run = recorded.run;
    const GivenSettings& given = options.given;
    if (!given.domain) {
        options.domain = run.domain;
    }
    if (!options.dbFile) {
        options.dbFile = run.store.string();
    }
    if (!given.https) {
        options.run.https = run.https;
    }
    // Numbers read from the history pass the same rules as those from the command line, so a
    // hand-edited file cannot bring in an out-of-range value.
    if (!given.maxRedirects) {
        options.run.maxRedirects =
            recordedNumber(submission::RunNumber::maxRedirects, run.maxRedirects, "max_redirects", recorded.id);
    }
    if (!given.jobs) {
        options.run.jobs = recordedNumber(submission::RunNumber::jobs, run.jobs, "jobs", recorded.id);
    }
    if (!given.timeoutMs) {
        options.run.timeoutMs =
            recordedNumber(submission::RunNumber::timeoutMs, run.timeoutMs, "timeout_ms", recorded.id);
    }
    // checkLinks and checkRobots are taken separately, so the command line can set one while the
    // other comes from the run.
    if (!given.checkLinks) {
        options.run.checkLinks = run.checkLinks;
    }
    if (!given.checkRobots) {
        options.run.checkRobots = run.checkRobots;
    }
}

std::string retryProxyNotice(std::size_t proxies) {
    // With no proxies the notice says the retry connects directly. Otherwise it names the number
    // given, for example 3.
    if (proxies == 0) {
        return "代理不记入历史记录：本次重新提交不经过代理，直接连接各网站；要经过代理，请加 --proxy 或 --proxy-file";
    }
    return "代理不记入历史记录：本次重新提交经过命令行给出的 " + std::to_string(proxies) + " 个代理";
}

RetryRows prepareRetry(SubmitOptions& options, const std::filesystem::path& historyFile) {
    // options.retry must hold a run number here; it is dereferenced without a check.
    const std::int64_t id = *options.retry;
    history::HistoryReader reader(historyFile);
    const std::optional<history::RecordedRun> recorded = reader.run(id);
    if (!recorded) {
        throw RetryRefused("历史记录中没有运行 " + std::to_string(id) + "（mervosk-history list 列出所有运行）");
    }
    takeRecordedSettings(options, *recorded);
    // recordedAddresses is true when the retried run was a recheck, whose rows are requested at
    // their recorded addresses.
    return {reader.failedRows(id), recorded->run.kind == history::RunKind::Recheck};
}

std::unique_ptr<history::RecheckLock> claimRecheck(const SubmitOptions& options,
                                                   const std::filesystem::path& historyFile) {
    try {
        // A busy recheck becomes RetryRefused with the same text, so it ends the program the same
        // way as the other refusals.
        return history::claimRecheck(historyFile, options.domain);
    } catch (const history::RecheckBusy& e) {
        throw RetryRefused(e.what());
    }
}

history::RecheckPlan planRecheck(SubmitOptions& options, const std::filesystem::path& historyFile) {
    history::HistoryReader reader(historyFile);
    std::optional<history::RecheckPlan> plan = reader.recheckPlan(options.domain);
    if (!plan) {
        throw RetryRefused("历史记录中没有域名 " + options.domain +
                           " 的外链（检查链接的运行中有链接或 nofollow 的页面），不发送任何请求");
    }
    takeRecordedSettings(options, plan->latest);
    // Forced on after takeRecordedSettings, so neither the recorded run nor the command line
    // leaves the page check off for a recheck.
    options.run.checkLinks = true;
    return std::move(*plan);
}

}  // namespace mervosk::tools
