// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/http/HttpError.h"
#include "platform/http/tls/TlsTrust.h"
#include "platform/os/OpenFileLimit.h"
#include "submission/RunTexts.h"
#include "submission/SubmitRun.h"
#include "submission/history/HistoryError.h"
#include "submission/history/HistoryLocation.h"
#include "submission/history/HistoryRecorder.h"
#include "submission/history/HistoryWriter.h"
#include "submission/history/RecheckWalk.h"
#include "submission/history/RetryWalk.h"
#include "submission/history/RunPreparation.h"
#include "tools/submit/ConsoleRunWindow.h"
#include "tools/submit/InterruptWatch.h"
#include "tools/submit/RetryOptions.h"
#include "tools/submit/SubmitOptions.h"
#include "tools/submit/UpgradeFirst.h"

using namespace mervosk;

namespace {

// After Ctrl-C: the run has this long to end by itself (a worker in a name lookup may not), and the history
// until the second is almost up.
constexpr std::chrono::milliseconds kRunEndPatience{300};
constexpr std::chrono::milliseconds kInterruptPatience{650};
// Rows into a pipe or a file are written out at most this long after they were printed.
constexpr std::chrono::milliseconds kRowFlushDelay{20};

int usageError(const std::string& message) {
    std::fprintf(stderr, "mervosk-submit: %s\n\n%s", message.c_str(), tools::kSubmitUsage);
    return 2;
}

void warn(const std::string& warning) {
    std::fprintf(stderr, "mervosk-submit: %s\n", warning.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    tools::SubmitOptions options;
    try {
        options = tools::parseSubmitOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const tools::UsageError& e) {
        return usageError(e.what());
    }
    if (options.help) {
        std::fputs(tools::kSubmitUsage, stdout);
        return 0;
    }
    // Room for what else the machine holds open; the run itself keeps within the usual limit.
    os::raiseOpenFileLimit(os::openFilesForJobs(std::clamp(options.run.jobs, 1, submission::kMaxJobs)));
    if (options.proxyFile) {
        try {
            for (std::string& proxy : tools::proxiesFromFile(*options.proxyFile)) {
                options.run.proxies.push_back(std::move(proxy));
            }
        } catch (const tools::UsageError& e) {
            warn(e.what());
            return 2;
        }
    }
    // Where the history lives; none when it cannot be located, which costs the history, not the run.
    std::optional<std::filesystem::path> historyFile;
    std::optional<std::string> locationFailure;
    try {
        historyFile = history::defaultHistoryFile();
    } catch (const history::HistoryError& e) {
        locationFailure = e.what();
    }
    // Before anything is requested, and before the history's reader or writer opens the file.
    if (historyFile && (options.history || options.retry || options.recheck)) {
        try {
            tools::upgradeHistoryFirst(*historyFile, stderr);
        } catch (const history::HistoryError&) {
            // Not said here: the history's reader or writer opens the file next and says what it costs, once
            // (a damaged file moved aside, a locked one waited for, rows lost).
        }
    }
    tools::RetryRows retryRows;
    if (options.retry) {
        try {
            if (!historyFile) {
                throw history::HistoryError(history::HistoryError::Kind::NoLocation, *locationFailure);
            }
            retryRows = tools::prepareRetry(options, *historyFile);
        } catch (const std::exception& e) {
            warn(e.what());
            return 2;
        }
        if (!options.run.caFile.empty() && !options.run.https) {
            return usageError(tools::kCaFileNeedsHttps);
        }
        if (retryRows.rows.empty()) {
            std::fprintf(stderr, "运行 %lld 没有失败的模板，无需重新提交\n", static_cast<long long>(*options.retry));
            return 0;
        }
    }
    std::optional<history::RecheckPlan> recheckPlan;
    std::unique_ptr<history::RecheckLock> recheckLock;
    if (options.recheck) {
        try {
            if (!historyFile) {
                throw history::HistoryError(history::HistoryError::Kind::NoLocation, *locationFailure);
            }
            recheckLock = tools::claimRecheck(options, *historyFile);
            recheckPlan = tools::planRecheck(options, *historyFile);
        } catch (const std::exception& e) {
            warn(e.what());
            return 2;
        }
        if (!options.run.caFile.empty() && !options.run.https) {
            return usageError(tools::kCaFileNeedsHttps);
        }
    }
    if (options.domain.empty()) {
        std::fprintf(stderr, "%s\n", submission::kEmptyDomainMessage);
        return 2;
    }
    std::shared_ptr<const http::TlsTrust> trust;
    if (options.run.https) {
        // An unusable --ca-file fails once, here, not on every row; the run takes the certificates loaded here.
        try {
            trust = http::TlsTrust::load(options.run.caFile);
        } catch (const http::HttpError& e) {
            std::fprintf(stderr, "mervosk-submit: %s\n", e.what());
            return 2;
        }
    }
    if (options.retry) {
        std::fprintf(stderr, "%s\n", tools::retryProxyNotice(options.run.proxies.size()).c_str());
    }
    const bool recorded = options.history && historyFile.has_value();
    if (options.history && !historyFile) {
        warn(*locationFailure);
    }
    try {
        const std::filesystem::path storeFile =
            options.dbFile ? std::filesystem::path(*options.dbFile) : submission::TemplateStore::defaultFile();
        // A recheck, and a retry of one, request their recorded addresses: they read no store.
        std::shared_ptr<submission::TemplateStore> store;
        if (!recheckPlan && !retryRows.recordedAddresses) {
            store = std::make_shared<submission::TemplateStore>(storeFile);
            store->setWarningSink([](const std::string& warning) { std::fprintf(stderr, "%s\n", warning.c_str()); });
        }
        // On a terminal each row shows as it comes; into a pipe or a file rows go out together, soon after.
        const std::optional<std::chrono::milliseconds> rowDelay =
            isatty(STDOUT_FILENO) == 1 ? std::nullopt : std::optional(kRowFlushDelay);
        auto window = std::make_shared<tools::ConsoleRunWindow>(
            options.domain, options.json, stdout, stderr, isatty(STDERR_FILENO) == 1, options.run.checkLinks,
            options.run.checkLinks && options.run.checkRobots, rowDelay);
        auto handle = std::make_shared<submission::RunHandle>();
        std::shared_ptr<history::HistoryWriter> writer;
        std::optional<tools::InterruptWatch> interrupts;
        if (recorded) {
            // Before the writer's and the run's threads start, so that none of them takes the signals.
            tools::InterruptWatch::holdSignals();
            writer = std::make_shared<history::HistoryWriter>(*historyFile, [window](const std::string& warning) {
                window->showWarning("mervosk-submit: " + warning);
            });
        }
        // The list opens the store itself, so a store that cannot be opened is reported once, by the run.
        submission::RunSetup setup(store, window, handle, options.run);
        setup.trust = std::move(trust);
        history::RunKind kind = history::RunKind::Run;
        std::shared_ptr<history::RecheckTally> tally;
        if (options.retry) {
            setup.order = retryRows.recordedAddresses ? history::recheckWalk(history::recheckPagesOf(retryRows.rows))
                                                      : history::retryWalk(std::move(retryRows.rows));
            kind = history::RunKind::Retry;
        } else if (recheckPlan) {
            tally = history::prepareRecheck(setup, *recheckPlan);
            kind = history::RunKind::Recheck;
        }
        const auto recorder = history::prepareRun(
            setup, {writer, history::FrontEnd::Console, options.domain, options.seed}, {kind, storeFile});
        if (recorded) {
            // Ctrl-C stops the run at once, as always, and its rows reach the file before the program ends, a
            // second after the signal at the latest whatever holds the file.
            interrupts.emplace([handle, writer, recorder, window, tally](tools::InterruptWatch& watch) {
                const auto deadline = std::chrono::steady_clock::now() + kInterruptPatience;
                window->flushRows();
                handle->abandon();
                // The run is stopped in the history even when a worker cannot end in time.
                if (!watch.waitForRunEnd(kRunEndPatience) && recorder) {
                    recorder->markStopped();
                }
                writer->finish(deadline);
                if (tally) {
                    window->showWarning(history::recheckSummary(tally->counts(), true));
                }
            });
        } else {
            // Only the rows printed so far are written out; then the signal ends the program as it always did.
            interrupts.emplace([window, tally](tools::InterruptWatch&) {
                window->flushRows();
                if (tally) {
                    window->showWarning(history::recheckSummary(tally->counts(), true));
                }
            });
        }
        submission::SubmitRun(setup);
        if (interrupts) {
            interrupts->runEnded();
        }
        if (writer) {
            writer->finish(std::chrono::steady_clock::now() + history::HistoryWriter::kEndPatience);
        }
        if (tally) {
            const history::RecheckCounts counts = tally->counts();
            window->showWarning(history::recheckSummary(counts));
            // Nothing reached the sites: no loss can be told, and the timer must hear that the recheck failed.
            if (const std::optional<std::string> failure = history::recheckFailure(counts)) {
                window->showWarning("mervosk-submit: " + *failure);
                return 1;
            }
            return counts.lost > 0 ? 3 : 0;
        }
        return window->storeFailed() ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mervosk-submit: %s\n", e.what());
        return 1;
    }
}
