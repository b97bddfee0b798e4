// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/ParallelSubmit.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/http/HttpClient.h"
#include "platform/http/TlsTrust.h"
#include "submission/AddressForming.h"
#include "submission/RowFailure.h"
#include "submission/RunClient.h"
#include "submission/RunTexts.h"

namespace mervosk::submission {
namespace {

// A formed template on its way to a worker; a row that failed before any request needs none.
struct Job {
    ResultRow row;
    bool needsRequest = true;
};

// Hands rows to the window in run order and remembers whether the run has to stop.
class RowSequencer {
public:
    RowSequencer(RunWindow& window, const RunHandle& handle, std::int64_t total)
        : m_window(window), m_handle(handle), m_total(total) {}

    // Takes a finished row and shows every row that is now next in line. Rows of a stopped run are dropped.
    void finish(ResultRow row) {
        const std::lock_guard lock(m_mutex);
        if (stoppedLocked()) {
            return;
        }
        m_waiting.emplace(row.sequence, std::move(row));
        try {
            for (auto next = m_waiting.find(m_shown + 1); next != m_waiting.end(); next = m_waiting.find(m_shown + 1)) {
                const ResultRow ready = std::move(next->second);
                m_waiting.erase(next);
                ++m_shown;
                m_window.AddResultRow(ready);
                if (stoppedLocked()) {
                    return;
                }
                m_window.SetProgressText(progressText(m_total, ready.sequence));
            }
        } catch (...) {
            // The window is gone: there is nobody left to show anything to.
            m_windowFailed = true;
        }
    }

    void setTotal(std::int64_t total) {
        const std::lock_guard lock(m_mutex);
        m_total = total;
    }

    bool stopped() const {
        const std::lock_guard lock(m_mutex);
        return stoppedLocked();
    }

private:
    bool stoppedLocked() const { return m_windowFailed || m_handle.isAbandoned(); }

    RunWindow& m_window;
    const RunHandle& m_handle;
    mutable std::mutex m_mutex;
    // Guarded by m_mutex:
    std::int64_t m_total;
    std::int32_t m_shown = 0;
    std::map<std::int32_t, ResultRow> m_waiting;
    bool m_windowFailed = false;
};

// Formed templates in run order, at most a few per worker ahead of the requests.
class JobQueue {
public:
    explicit JobQueue(std::size_t capacity) : m_capacity(capacity) {}

    // Waits for room; false once the queue is closed.
    bool push(Job job) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_closed || m_jobs.size() < m_capacity; });
        if (m_closed) {
            return false;
        }
        m_jobs.push_back(std::move(job));
        m_changed.notify_all();
        return true;
    }

    // Waits for the next job; nothing once the queue is closed and empty.
    std::optional<Job> pop() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_closed || !m_jobs.empty(); });
        if (m_jobs.empty()) {
            return std::nullopt;
        }
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_changed.notify_all();
        return job;
    }

    void close() {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_changed.notify_all();
    }

private:
    const std::size_t m_capacity;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    bool m_closed = false;
};

// The certificates every worker's client trusts, loaded once: the system's bundle is slow to read.
struct SharedTrust {
    std::shared_ptr<const http::TlsTrust> trust;
    std::exception_ptr failure;

    static SharedTrust load(const RunSettings& settings) {
        SharedTrust shared;
        if (settings.https) {
            try {
                shared.trust = http::TlsTrust::load(settings.caFile);
            } catch (const std::exception&) {
                shared.failure = std::current_exception();
            }
        }
        return shared;
    }
};

void work(const RunSetup& setup, const SharedTrust& shared, JobQueue& queue, RowSequencer& rows) {
    http::HttpClient client;
    std::exception_ptr setupFailure = shared.failure;
    try {
        if (!setupFailure) {
            configureRunClient(client, setup, shared.trust);
        }
    } catch (const std::exception&) {
        setupFailure = std::current_exception();
    }
    while (std::optional<Job> job = queue.pop()) {
        if (rows.stopped()) {
            continue;  // drain, so that the reader is never left waiting for room
        }
        if (job->needsRequest && setupFailure) {
            failRow(job->row, setupFailure);
        } else if (job->needsRequest) {
            try {
                client.get(job->row.url);
            } catch (const std::exception& e) {
                failRow(job->row, e);
            } catch (...) {
                failRowUnknown(job->row);
            }
        }
        rows.finish(std::move(job->row));
    }
}

// Reads and forms every template in run order; returns the store's message when the list failed.
std::optional<std::string> readTemplates(const RunSetup& setup, JobQueue& queue, RowSequencer& rows) {
    TemplateStore& store = *setup.store;
    try {
        store.openTemplateList();
        rows.setTotal(store.count());
        std::int32_t sequence = 0;
        while (!store.atEnd()) {
            if (rows.stopped()) {
                return std::nullopt;
            }
            Job job{ResultRow{++sequence, {}, kStatusSuccess, {}}};
            try {
                job.row.url = store.currentTemplate();
                const std::string domain = setup.window->domainText();
                job.row.url = formAddress(job.row.url, domain);
            } catch (const std::exception& e) {
                failRow(job.row, e);
                job.needsRequest = false;
            } catch (...) {
                failRowUnknown(job.row);
                job.needsRequest = false;
            }
            if (!queue.push(std::move(job)) || rows.stopped()) {
                return std::nullopt;
            }
            store.next();
        }
        if (rows.stopped()) {
            return std::nullopt;
        }
        store.closeTemplateList();
    } catch (const std::exception& e) {
        if (rows.stopped()) {
            return std::nullopt;
        }
        try {
            // Leave no half-walked list behind for the next run.
            store.closeTemplateList();
        } catch (const std::exception&) {
            // The first message is the one the user needs.
        }
        return std::string(e.what());
    }
    return std::nullopt;
}

}  // namespace

void ParallelSubmit(const RunSetup& setup) {
    const int jobs = std::clamp(setup.settings.jobs, 1, kMaxJobs);
    RowSequencer rows(*setup.window, *setup.handle, 0);
    JobQueue queue(static_cast<std::size_t>(jobs) * 4);
    const SharedTrust shared = SharedTrust::load(setup.settings);
    std::vector<std::thread> workers;
    for (int i = 0; i < jobs; ++i) {
        try {
            workers.emplace_back(work, std::cref(setup), std::cref(shared), std::ref(queue), std::ref(rows));
        } catch (const std::system_error&) {
            break;  // fewer workers do the same work, only slower
        }
    }
    if (workers.empty()) {
        SubmitProc(setup);
        return;
    }
    const std::optional<std::string> storeFailure = readTemplates(setup, queue, rows);
    queue.close();
    for (std::thread& worker : workers) {
        worker.join();
    }
    if (rows.stopped()) {
        return;
    }
    try {
        setup.window->setSubmitEnabled(true);
        if (storeFailure) {
            setup.window->showStoreError(*storeFailure);
        } else {
            setup.window->showCompletionNotice(kCompletionNotice);
        }
    } catch (...) {
        // The window is gone: there is nobody left to tell.
    }
}

}  // namespace mervosk::submission
