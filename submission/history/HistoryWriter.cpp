// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/HistoryWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <exception>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <variant>

#include "platform/db/PathText.h"
#include "platform/db/SqliteFailure.h"
#include "submission/history/DamagedFile.h"
#include "submission/history/FileIdentity.h"
#include "submission/history/HistoryError.h"
#include "submission/history/HistoryFile.h"
#include "submission/history/UtcTime.h"

namespace mervosk::history {
namespace {

struct BeginItem {
    HistoryWriter::RunKey key;
    HistoryRun run;
    std::string startedUtc;
};
struct RowItem {
    HistoryWriter::RunKey key;
    HistoryRow row;
};
struct EndItem {
    HistoryWriter::RunKey key;
    HistoryRunEnd end;
    std::string endedUtc;
};
using Item = std::variant<BeginItem, RowItem, EndItem>;

// While the writer is ending, another program's lock is waited for this long at least, and at most three
// busy limits if those are longer.
constexpr std::chrono::milliseconds kPatienceAtTheEnd{2000};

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

}  // namespace

class HistoryWriter::Impl {
public:
    Impl(std::filesystem::path file, WarningSink warningSink, Limits limits)
        : m_file(std::move(file)), m_warningSink(std::move(warningSink)), m_limits(limits) {
        try {
            m_thread = std::thread([this] { writeLoop(); });
        } catch (const std::system_error& e) {
            m_inert = true;
            warn("无法启动写入历史记录的线程（" + std::string(e.what()) + "），运行结果不记入历史记录");
        }
    }

    ~Impl() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    RunKey beginRun(HistoryRun run) {
        run.store = absoluteStore(run.store);
        const std::lock_guard lock(m_mutex);
        const RunKey key = m_nextKey++;
        pushLocked(BeginItem{key, std::move(run), nowUtc()});
        return key;
    }

    void addRow(RunKey key, HistoryRow row) noexcept {
        try {
            const std::lock_guard lock(m_mutex);
            pushLocked(RowItem{key, std::move(row)});
        } catch (const std::exception&) {
            // Out of memory: this row is lost to the history, the run goes on.
        }
    }

    void endRun(RunKey key, HistoryRunEnd end) {
        const std::lock_guard lock(m_mutex);
        pushLocked(EndItem{key, end, nowUtc()});
    }

    std::optional<std::int64_t> recordedId(RunKey key) const {
        const std::lock_guard lock(m_mutex);
        const auto found = m_publishedIds.find(key);
        return found == m_publishedIds.end() ? std::nullopt : std::optional<std::int64_t>(found->second);
    }

    void flush() {
        std::unique_lock lock(m_mutex);
        const std::uint64_t target = m_queued;
        ++m_flushWaiters;
        m_wake.notify_one();
        m_progress.wait(lock, [&] { return m_settled >= target; });
        --m_flushWaiters;
    }

private:
    void pushLocked(Item item) {
        if (m_inert) {
            return;
        }
        m_queue.push_back(std::move(item));
        ++m_queued;
        // The writer is woken only from its idle wait; while it gathers a batch, rows just pile up.
        if (m_writerIdle) {
            m_wake.notify_one();
        }
    }

    void writeLoop() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_writerIdle = true;
            m_wake.wait(lock, [&] { return !m_queue.empty() || m_stopping; });
            m_writerIdle = false;
            if (m_queue.empty()) {
                break;
            }
            m_batch.swap(m_queue);
            const bool stopping = m_stopping;
            lock.unlock();
            const std::size_t count = m_batch.size();
            const bool written = writeBatch(m_batch, stopping);
            if (written) {
                m_batch.clear();  // the rows are freed here, never while the caller may wait for the lock
            }
            lock.lock();
            if (written) {
                m_settled += count;
                m_progress.notify_all();
            } else {
                // Another program holds the lock: try the same records again, before any newer ones.
                m_batch.insert(m_batch.end(), std::make_move_iterator(m_queue.begin()),
                               std::make_move_iterator(m_queue.end()));
                m_queue.clear();
                m_batch.swap(m_queue);
            }
            m_wake.wait_for(lock, m_limits.flushEvery, [&] { return m_stopping || m_flushWaiters > 0; });
        }
    }

    /// False when the batch must be tried again (another program's lock); otherwise it is settled:
    /// written, or dropped because the history is lost.
    bool writeBatch(const std::deque<Item>& batch, bool stopping) {
        if (!m_historyFile) {
            const bool beginsRun = std::any_of(batch.begin(), batch.end(),
                                               [](const Item& i) { return std::holds_alternative<BeginItem>(i); });
            // After a failure only a new run tries the file again; the rows of the runs it lost are dropped.
            if (!beginsRun) {
                return true;
            }
            if (!openFile()) {
                return !m_openBusy || giveUpOnBusy(stopping, batch.size());
            }
        }
        std::unordered_map<RunKey, std::int64_t> begun;
        try {
            m_historyFile->beginBatch();
            for (const Item& item : batch) {
                std::visit([&](const auto& record) { write(record, begun); }, item);
            }
            m_historyFile->commitBatch();
        } catch (const db::SqliteFailure& e) {
            m_historyFile->rollbackBatch();
            if (e.kind() == db::SqliteFailure::Kind::Busy) {
                return giveUpOnBusy(stopping, batch.size());
            }
            loseFile(e);
            return true;
        } catch (const std::exception& e) {
            m_historyFile->rollbackBatch();
            loseFile(e);
            return true;
        }
        m_busySinceEnding.reset();
        m_ids.insert(begun.begin(), begun.end());
        const std::lock_guard lock(m_mutex);
        m_publishedIds.insert(begun.begin(), begun.end());
        return true;
    }

    void write(const BeginItem& item, std::unordered_map<RunKey, std::int64_t>& begun) {
        begun[item.key] = m_historyFile->insertRun(item.run, item.startedUtc);
    }

    void write(const RowItem& item, const std::unordered_map<RunKey, std::int64_t>& begun) {
        if (const auto id = idOf(item.key, begun)) {
            m_historyFile->insertRow(*id, item.row);
        }
    }

    void write(const EndItem& item, const std::unordered_map<RunKey, std::int64_t>& begun) {
        if (const auto id = idOf(item.key, begun)) {
            m_historyFile->endRun(*id, item.end, item.endedUtc);
        }
    }

    std::optional<std::int64_t> idOf(RunKey key, const std::unordered_map<RunKey, std::int64_t>& begun) const {
        if (const auto found = begun.find(key); found != begun.end()) {
            return found->second;
        }
        if (const auto found = m_ids.find(key); found != m_ids.end()) {
            return found->second;
        }
        return std::nullopt;
    }

    bool giveUpOnBusy(bool stopping, std::size_t records) {
        if (!stopping) {
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!m_busySinceEnding) {
            m_busySinceEnding = now;
        }
        if (now - *m_busySinceEnding < std::max<std::chrono::milliseconds>(kPatienceAtTheEnd, 3 * m_limits.busyWait)) {
            return false;
        }
        warn("历史记录文件 " + fileText() + " 一直被其他程序锁定，最后 " + std::to_string(records) + " 条记录未能写入");
        m_busySinceEnding.reset();
        return true;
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
            m_historyFile = std::make_unique<HistoryFile>(m_file, m_limits.busyWait);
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
            m_historyFile = std::make_unique<HistoryFile>(m_file, m_limits.busyWait);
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
        m_ids.clear();
        {
            const std::lock_guard lock(m_mutex);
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
        if (m_warned || !m_warningSink) {
            return;
        }
        m_warned = true;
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

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_progress;
    std::deque<Item> m_queue;
    std::uint64_t m_queued = 0;
    std::uint64_t m_settled = 0;
    RunKey m_nextKey = 1;
    bool m_writerIdle = false;
    bool m_stopping = false;
    bool m_inert = false;
    int m_flushWaiters = 0;
    std::unordered_map<RunKey, std::int64_t> m_publishedIds;

    // The writer thread's own.
    std::deque<Item> m_batch;
    std::unique_ptr<HistoryFile> m_historyFile;
    std::unordered_map<RunKey, std::int64_t> m_ids;
    bool m_openBusy = false;
    std::optional<std::chrono::steady_clock::time_point> m_busySinceEnding;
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
    m_impl->flush();
}

}  // namespace mervosk::history
