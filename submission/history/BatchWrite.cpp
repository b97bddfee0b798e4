// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/BatchWrite.h"

#include <sqlite3.h>

#include <optional>
#include <variant>
#include <vector>

#include "platform/db/SqliteFailure.h"

namespace mervosk::history {
namespace {

// Gathers the row records that follow one another for one run and writes them in one call,
// flushing them before any begin or end record so that the file receives the records in batch
// order. It also records what the batch changed in m_result, which idOf reads, so a run begun or
// found deleted earlier in the same batch is resolved at once.
class BatchWriter {
public:
    BatchWriter(HistoryFile& file, const RunIds& known, const std::unordered_set<RunKey>& gone)
        : m_file(file), m_known(known), m_goneBefore(gone) {}

    void write(const BeginRecord& record) {
        writeRows();
        // Later records of this key in the same batch find the new id here, through idOf, before
        // m_known is consulted.
        m_result.begun[record.key] = m_file.insertRun(record.run, record.startedUtc);
    }

    // Rows in a row of one run go to the file together (see HistoryFile::insertRows).
    void write(const RowRecord& record) {
        // A record of another run flushes the gathered ones first: for rows A, A, B, the two A
        // rows go in together and B starts a new group.
        if (!m_rows.empty() && m_rowsKey != record.key) {
            writeRows();
        }
        m_rowsKey = record.key;
        m_rows.push_back(&record.row);
    }

    void write(const EndRecord& record) {
        writeRows();
        // An end record whose run is unknown, or deleted, writes nothing and is not reported as
        // ended.
        if (const auto id = idOf(record.key)) {
            m_file.endRun(*id, record.end, record.endedUtc);
            m_result.ended.insert(record.key);
        }
    }

    /// The rows gathered so far; after the batch's last record too.
    void writeRows() {
        if (m_rows.empty()) {
            return;
        }
        // Rows of a run without an id are not written; the clear below drops them all the same.
        if (const auto id = idOf(m_rowsKey)) {
            try {
                m_file.insertRows(*id, m_rows);
            } catch (const db::SqliteFailure& e) {
                // The run was deleted while it went on: its rows must not outlive it.
                if (e.code() != SQLITE_CONSTRAINT_FOREIGNKEY) {
                    throw;
                }
                // Marking the run gone makes idOf drop every later record of it in this batch, its
                // end included.
                m_result.gone.insert(m_rowsKey);
            }
        }
        m_rows.clear();
    }

    BatchResult take() { return std::move(m_result); }

private:
    std::optional<std::int64_t> idOf(RunKey key) const {
        // A deleted run is dropped even when it was begun in this batch or is among the known
        // runs.
        if (m_goneBefore.count(key) != 0 || m_result.gone.count(key) != 0) {
            return std::nullopt;
        }
        if (const auto found = m_result.begun.find(key); found != m_result.begun.end()) {
            return found->second;
        }
        if (const auto found = m_known.find(key); found != m_known.end()) {
            return found->second;
        }
        return std::nullopt;
    }

    HistoryFile& m_file;
    const RunIds& m_known;
    const std::unordered_set<RunKey>& m_goneBefore;
    BatchResult m_result;
    // Meaningful only while m_rows is non-empty.
    RunKey m_rowsKey = 0;
    // Points into the records of the batch, which outlive the writer inside writeBatch.
    std::vector<const HistoryRow*> m_rows;
};

}  // namespace

BatchResult writeBatch(HistoryFile& file, const std::deque<HistoryRecord>& batch, const RunIds& known,
                       const std::unordered_set<RunKey>& gone) {
    BatchWriter writer(file, known, gone);
    try {
        file.beginBatch();
        for (const HistoryRecord& record : batch) {
            std::visit([&](const auto& each) { writer.write(each); }, record);
        }
        // The last group of rows has no following record to flush it; without this call it would
        // never be written.
        writer.writeRows();
        file.commitBatch();
    } catch (...) {
        // Any failure, Busy included, undoes the whole batch; take() is then never reached, so
        // nothing of m_result is reported.
        file.rollbackBatch();
        throw;
    }
    return writer.take();
}

}  // namespace mervosk::history
