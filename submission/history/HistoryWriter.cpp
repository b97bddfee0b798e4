// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/HistoryWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#include "platform/db/PathText.h"
#include "platform/db/SqliteFailure.h"
#include "submission/history/BatchWrite.h"
#include "submission/history/BusyPolicy.h"
#include "submission/history/DamagedFile.h"
#include "submission/history/FileIdentity.h"
#include "submission/history/HistoryError.h"
#include "submission/history/HistoryFile.h"
#include "submission/history/RecordQueue.h"
#include "submission/history/RunLocks.h"
#include "submission/history/SettleWaiters.h"
#include "submission/history/UtcTime.h"

namespace mervosk::history {
namespace {

// Past the deadline, for the writer to give up what is left and say so before the caller goes on.
constexpr std::chrono::milliseconds kGiveUpGrace{150};

std::string nowUtc() {
    return utcTimestamp(std::chrono::system_clock::now());
}

// A folder in the way, or a file we may not read; not one that failed to open for a passing reason.
bool isReadableFile(const std::filesystem::path& file) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno != EACCES && errno != EPERM && errno != EISDIR;
    }
    struct stat status {};
    const bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    close(fd);
    return regular;
}

std::filesystem::path absoluteStore(const std::filesystem::path& store) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(store, ec);
    return ec ? store : absolute.lexically_normal();
}

bool beginsRun(const std::deque<HistoryRecord>& batch) {
    return std::any_of(batch.begin(), batch.end(),
                       [](const HistoryRecord& r) { return std::holds_alternative<BeginRecord>(r); });
}

std::size_t rowsIn(const std::deque<HistoryRecord>& records) {
    return static_cast<std::size_t>(std::count_if(
        records.begin(), records.end(), [](const HistoryRecord& r) { return std::holds_alternative<RowRecord>(r); }));
}

}  // namespace

class HistoryWriter::Impl {
public:
    Impl(std::filesystem::path file, WarningSink warningSink, Limits limits)
        : m_file(std::move(file)), m_warningSink(std::move(warningSink)), m_limits(limits), m_busy(limits.busyWait) {
        try {
            m_thread = std::thread([this] { writeLoop(); });
        } catch (const std::system_error& e) {
            m_queue.close();
            warn("无法启动写入历史记录的线程（" + std::string(e.what()) + "），运行结果不记入历史记录");
        }
    }

    ~Impl() {
        finish(Clock::now() + kEndPatience);
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    RunKey beginRun(HistoryRun run) {
        run.store = absoluteStore(run.store);
        const RunKey key = m_nextKey.fetch_add(1);
        m_queue.push(BeginRecord{key, std::move(run), nowUtc()});
        return key;
    }

    void addRow(RunKey key, HistoryRow row) noexcept {
        try {
            m_queue.push(RowRecord{key, std::move(row)});
        } catch (const std::exception&) {
            // Out of memory: this row is lost to the history, the run goes on.
        }
    }

    void endRun(RunKey key, HistoryRunEnd end) { m_queue.push(EndRecord{key, end, nowUtc()}); }

    std::optional<std::int64_t> recordedId(RunKey key) const {
        const std::lock_guard lock(m_idsMutex);
        const auto found = m_publishedIds.find(key);
        return found == m_publishedIds.end() ? std::nullopt : std::optional<std::int64_t>(found->second);
    }

    bool flushUntil(std::optional<Clock::time_point> deadline) {
        const std::uint64_t ticket = m_queue.queued();
        m_queue.hurry();
        return m_waiters.waitFor(ticket, deadline);
    }

    void finish(Clock::time_point deadline) {
        if (m_finishing.exchange(true)) {
            return;
        }
        m_busy.endBy(deadline);
        m_queue.close();
        m_waiters.waitFor(m_queue.queued(), deadline + kGiveUpGrace);
    }

private:
    void writeLoop() {
        for (;;) {
            std::deque<HistoryRecord> batch = m_queue.nextBatch();
            if (batch.empty()) {
                return;
            }
            const std::size_t count = batch.size();
            if (writeOrKeep(batch)) {
                batch.clear();  // the rows are freed here, never while a caller may wait for the queue
                m_waiters.settled(count);
            } else if (m_busy.pastDeadline(Clock::now())) {
                giveUp(std::move(batch));
            } else {
                // Another program holds the lock: the same records again, before any newer ones.
                m_queue.putBack(std::move(batch));
                if (m_queue.closed()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            }
            m_queue.rest(m_limits.flushEvery);
        }
    }

    /// False when the batch must be tried again (another program's lock); otherwise it is settled:
    /// written, or dropped because the history is lost.
    bool writeOrKeep(std::deque<HistoryRecord>& batch) {
        if (m_historyFile && FileIdentity::of(m_file) != m_historyFile->identity()) {
            continueInReplacement(batch);
        }
        if (!m_historyFile) {
            // After a failure only a new run tries the file again; the rows of the runs it lost are dropped.
            if (!beginsRun(batch)) {
                return true;
            }
            if (!openFile()) {
                return !m_openBusy;
            }
        }
        try {
            takeOver(writeBatch(*m_historyFile, batch, m_ids, m_gone), batch);
        } catch (const db::SqliteFailure& e) {
            if (e.kind() == db::SqliteFailure::Kind::Busy) {
                return false;
            }
            loseFile(e);
        } catch (const std::exception& e) {
            loseFile(e);
        }
        return true;
    }

    void takeOver(BatchResult result, const std::deque<HistoryRecord>& batch) {
        for (const HistoryRecord& record : batch) {
            if (const auto* begin = std::get_if<BeginRecord>(&record); begin && result.begun.count(begin->key) != 0) {
                m_underWay[begin->key] = *begin;
            }
        }
        m_ids.insert(result.begun.begin(), result.begun.end());
        for (const auto& [key, id] : result.begun) {
            m_runLocks.hold(id);
        }
        const auto over = [&](RunKey key) {
            m_underWay.erase(key);
            if (const auto found = m_ids.find(key); found != m_ids.end()) {
                m_runLocks.release(found->second);
            }
        };
        for (const RunKey key : result.ended) {
            over(key);
        }
        for (const RunKey key : result.gone) {
            over(key);
            m_gone.insert(key);
        }
        const std::lock_guard lock(m_idsMutex);
        m_publishedIds.insert(result.begun.begin(), result.begun.end());
    }

    /// Another program moved the file aside (or removed it) since it was opened: the runs under way begin
    /// again in the file now there, so that their later rows are not written where nobody looks.
    void continueInReplacement(std::deque<HistoryRecord>& batch) {
        m_historyFile.reset();
        m_runLocks.releaseAll();
        m_ids.clear();
        {
            const std::lock_guard lock(m_idsMutex);
            m_publishedIds.clear();
        }
        for (auto& [key, begin] : m_underWay) {
            batch.push_front(begin);
        }
        m_underWay.clear();
    }

    void giveUp(std::deque<HistoryRecord> batch) {
        std::deque<HistoryRecord> left = m_queue.drain();
        const std::size_t records = batch.size() + left.size();
        const std::size_t rows = rowsIn(batch) + rowsIn(left);
        batch.clear();
        left.clear();
        const std::string what =
            rows > 0 ? "最后 " + std::to_string(rows) + " 条结果未能写入历史记录" : "运行的结束未能写入历史记录";
        tell("历史记录文件 " + fileText() + " 一直被其他程序占用，" + what);
        m_waiters.settled(records);
    }

    /// True when the file is open and ready; m_openBusy tells a lock held elsewhere from a lost history.
    bool openFile() {
        m_openBusy = false;
        std::error_code ec;
        std::filesystem::create_directories(m_file.parent_path(), ec);
        if (ec) {
            warn("无法建立历史记录的文件夹 " + db::pathText(m_file.parent_path()) + "（" + ec.message() +
                 "），运行结果不记入历史记录；提交照常进行");
            return false;
        }
        const auto found = FileIdentity::of(m_file);
        try {
            m_historyFile = std::make_unique<HistoryFile>(m_file, m_busy);
            return true;
        } catch (const db::SqliteFailure& e) {
            if (e.kind() == db::SqliteFailure::Kind::Busy) {
                m_openBusy = true;
                return false;
            }
            if (found && (e.kind() == db::SqliteFailure::Kind::Damaged ||
                          (e.kind() == db::SqliteFailure::Kind::CannotOpen && !isReadableFile(m_file)))) {
                return replaceDamaged(*found, e.what());
            }
            warnCannotWrite(e.what());
        } catch (const HistoryError& e) {
            if (found && e.kind() == HistoryError::Kind::Foreign) {
                return replaceDamaged(*found, e.what());
            }
            warn(std::string(e.what()) + "；运行结果不记入历史记录，提交照常进行");
        } catch (const std::exception& e) {
            warnCannotWrite(e.what());
        }
        return false;
    }

    /// Moves the damaged file aside, unless another program already has, and starts a new one.
    bool replaceDamaged(const FileIdentity& damaged, const std::string& reason) {
        if (FileIdentity::of(m_file) == damaged) {
            try {
                const auto aside = moveAsideDamaged(m_file, std::chrono::system_clock::now());
                warn("历史记录文件 " + fileText() + " 已损坏或无法读取（" + reason + "），已改名为 " +
                     db::pathText(aside) + "；运行结果记入新的历史记录文件");
            } catch (const std::exception& e) {
                warnCannotWrite(reason + "；也无法把它改名移开：" + e.what());
                return false;
            }
        }
        try {
            m_historyFile = std::make_unique<HistoryFile>(m_file, m_busy);
            return true;
        } catch (const std::exception& e) {
            warnCannotWrite(e.what());
            return false;
        }
    }

    /// A batch failed for good: the runs under way are lost to the history, and a damaged file is moved
    /// aside so that the next run starts a new one.
    void loseFile(const std::exception& failure) {
        const auto identity = m_historyFile->identity();
        m_historyFile.reset();
        m_runLocks.releaseAll();
        m_ids.clear();
        m_underWay.clear();
        {
            const std::lock_guard lock(m_idsMutex);
            m_publishedIds.clear();
        }
        const auto* sqlite = dynamic_cast<const db::SqliteFailure*>(&failure);
        if (sqlite != nullptr && sqlite->kind() == db::SqliteFailure::Kind::Damaged && identity &&
            FileIdentity::of(m_file) == identity) {
            try {
                const auto aside = moveAsideDamaged(m_file, std::chrono::system_clock::now());
                warn("历史记录文件 " + fileText() + " 已损坏（" + failure.what() + "），已改名为 " +
                     db::pathText(aside) + "；本次运行其余的结果不记入历史记录，下次运行将新建历史记录文件");
                return;
            } catch (const std::exception&) {
            }
        }
        warnCannotWrite(failure.what());
    }

    void warnCannotWrite(const std::string& reason) {
        warn("无法写入历史记录文件 " + fileText() + "（" + reason + "），运行结果不再记入历史记录；提交照常进行");
    }

    void warn(const std::string& message) {
        if (m_warned) {
            return;
        }
        m_warned = true;
        tell(message);
    }

    void tell(const std::string& message) {
        if (!m_warningSink) {
            return;
        }
        try {
            m_warningSink(message);
        } catch (...) {
            // A sink that fails must not take the writer down with it.
        }
    }

    std::string fileText() const { return db::pathText(m_file); }

    const std::filesystem::path m_file;
    const WarningSink m_warningSink;
    const Limits m_limits;

    RecordQueue m_queue;
    SettleWaiters m_waiters;
    BusyPolicy m_busy;
    std::atomic<RunKey> m_nextKey{1};
    std::atomic<bool> m_finishing{false};
    mutable std::mutex m_idsMutex;
    std::unordered_map<RunKey, std::int64_t> m_publishedIds;

    // The writer thread's own.
    std::unique_ptr<HistoryFile> m_historyFile;
    RunLocks m_runLocks{m_file};
    RunIds m_ids;
    std::unordered_set<RunKey> m_gone;
    std::unordered_map<RunKey, BeginRecord> m_underWay;
    bool m_openBusy = false;
    bool m_warned = false;

    std::thread m_thread;  // last: started when everything it uses is there
};

HistoryWriter::HistoryWriter(std::filesystem::path file, WarningSink warningSink, Limits limits)
    : m_impl(std::make_unique<Impl>(std::move(file), std::move(warningSink), limits)) {}

HistoryWriter::HistoryWriter(std::filesystem::path file, WarningSink warningSink)
    : HistoryWriter(std::move(file), std::move(warningSink), Limits{}) {}

HistoryWriter::~HistoryWriter() = default;

HistoryWriter::RunKey HistoryWriter::beginRun(HistoryRun run) {
    return m_impl->beginRun(std::move(run));
}

void HistoryWriter::addRow(RunKey run, HistoryRow row) noexcept {
    m_impl->addRow(run, std::move(row));
}

void HistoryWriter::endRun(RunKey run, HistoryRunEnd end) {
    m_impl->endRun(run, end);
}

std::optional<std::int64_t> HistoryWriter::recordedId(RunKey run) const {
    return m_impl->recordedId(run);
}

void HistoryWriter::flush() {
    m_impl->flushUntil(std::nullopt);
}

bool HistoryWriter::flushFor(std::chrono::milliseconds limit) {
    return m_impl->flushUntil(Clock::now() + limit);
}

void HistoryWriter::finish(Clock::time_point deadline) {
    m_impl->finish(deadline);
}

}  // namespace mervosk::history
