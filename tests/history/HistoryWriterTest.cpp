// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/HistoryWriter.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "submission/history/HistoryError.h"
#include "submission/history/HistoryReader.h"
#include "tests/history/HistoryFixture.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/process/ToolRun.h"

namespace mervosk::history {
namespace {

using testsupport::readFileBytes;
using testsupport::writeFileBytes;

// Lists the names of a folder's direct entries, sorted, so comparisons do not depend on the order
// in which the directory is walked.
std::vector<std::string> entriesOf(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Reduces rows to their sequence numbers, so tests can check completeness and order without
// comparing every field.
std::vector<std::int32_t> sequencesOf(const std::vector<HistoryRow>& rows) {
    std::vector<std::int32_t> sequences;
    for (const auto& row : rows) {
        sequences.push_back(row.sequence);
    }
    return sequences;
}

// Builds 1..last, for example oneTo(3) is {1, 2, 3}; oneTo(0) is empty, which the EmptyList case
// relies on.
std::vector<std::int32_t> oneTo(std::int32_t last) {
    std::vector<std::int32_t> sequences;
    for (std::int32_t i = 1; i <= last; ++i) {
        sequences.push_back(i);
    }
    return sequences;
}

// BrokenOff ends the run with neither stopped nor finished set. NeverEnded never calls endRun.
enum class Ending { Finished, Stopped, BrokenOff, NeverEnded };

// Holds the rows to report and what the reader must then show: ended means an end time is present.
struct EndingCase {
    const char* name;
    Ending ending;
    int rows;
    bool ended;
    bool stopped;
    bool finished;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const EndingCase& c, std::ostream* os) {
    *os << c.name;
}

class RunEndingTest : public testing::TestWithParam<EndingCase> {
protected:
    testsupport::TempFolder m_folder;
};

// The file sits two folders deep under folders that do not exist yet, so the writer has to create
// them.
TEST_P(RunEndingTest, KeepsTheRunAndEveryRow) {
    const EndingCase& c = GetParam();
    const auto file = m_folder / "data" / "Mervosk" / "history.sqlite";
    WarningLog log;
    {
        HistoryWriter writer(file, log.sink(), quickLimits());
        const auto key = writer.beginRun(runFor("example.com"));
        HistoryRunEnd end;
        // Odd sequences succeed, so successes is (rows+1)/2: 25 rows give 13, 7 give 4, 3 give 2,
        // and 0 give 0.
        for (int i = 1; i <= c.rows; ++i) {
            writer.addRow(key, rowOf(i, "http://t" + std::to_string(i) + ".test/", i % 2 == 0 ? "失败" : "成功"));
            ++end.rows;
            end.successes += i % 2;
        }
        end.stopped = c.ending == Ending::Stopped;
        end.finished = c.ending == Ending::Finished;
        // For NeverEnded the flush still writes the run and its rows, but no end is recorded.
        if (c.ending != Ending::NeverEnded) {
            writer.endRun(key, end);
        }
        writer.flush();
        // Every case, including the unended one, must have a file id after the flush.
        EXPECT_TRUE(writer.recordedId(key).has_value());
    }
    // The log is read only after the writer is destroyed, so warnings raised while shutting down
    // count too.
    EXPECT_TRUE(log.warnings().empty());

    HistoryReader reader(file);
    const auto runs = reader.runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].run.domain, "example.com");
    // unfinished() must follow the absence of an end time in every case.
    EXPECT_EQ(runs[0].endedUtc.has_value(), c.ended);
    EXPECT_EQ(runs[0].unfinished(), !c.ended);
    EXPECT_EQ(runs[0].stopped, c.stopped);
    EXPECT_EQ(runs[0].finished, c.finished);
    EXPECT_EQ(runs[0].rows, c.rows);
    EXPECT_EQ(runs[0].successes, (c.rows + 1) / 2);
    EXPECT_EQ(sequencesOf(reader.rows(runs[0].id)), oneTo(c.rows));
}

// The name generator turns each case's name into the test suffix, for example /Finished.
INSTANTIATE_TEST_SUITE_P(Endings, RunEndingTest,
                         testing::Values(EndingCase{"Finished", Ending::Finished, 25, true, false, true},
                                         EndingCase{"StoppedByTheUser", Ending::Stopped, 7, true, true, false},
                                         EndingCase{"BrokenOffByTheStore", Ending::BrokenOff, 3, true, false, false},
                                         // Counted from its rows, as for a killed run.
                                         EndingCase{"NeverEnded", Ending::NeverEnded, 12, false, false, false},
                                         EndingCase{"EmptyList", Ending::Finished, 0, true, false, true}),
                         [](const testing::TestParamInfo<EndingCase>& p) { return std::string(p.param.name); });

// Each test gets a fresh temp folder, with the history file at its root.
class HistoryWriterTest : public testing::Test {
protected:
    // Builds the child's arguments in its usage order. END_MS is appended only when given, so
    // otherwise the child ends with the writer's own patience. The folder is created first because
    // it is handed to runTool along with whileRunning.
    testsupport::ToolResult runChild(const std::filesystem::path& folder, const std::string& domain,
                                     const std::string& mode, int rows, int flushMs, int busyMs,
                                     const std::function<void(pid_t)>& whileRunning = {},
                                     std::optional<int> endMs = std::nullopt) {
        std::filesystem::create_directories(folder);
        std::vector<std::string> arguments{
            m_file.string(), domain, mode, std::to_string(rows), std::to_string(flushMs), std::to_string(busyMs)};
        if (endMs) {
            arguments.push_back(std::to_string(*endMs));
        }
        return testsupport::runTool(HISTORY_WRITER_CHILD, arguments, folder, whileRunning);
    }
    // Opens a fresh reader on every call, so it sees whatever the child has written by then. It
    // returns the first run with that domain, or nullopt if there is none.
    std::optional<RecordedRun> runOfDomain(const std::string& domain) {
        HistoryReader reader(m_file);
        for (auto& run : reader.runs()) {
            if (run.run.domain == domain) {
                return run;
            }
        }
        return std::nullopt;
    }

    testsupport::TempFolder m_folder;
    std::filesystem::path m_file = m_folder / "history.sqlite";
};

// The real limits: rows reported a second before the kill are in the file.
TEST_F(HistoryWriterTest, KilledProcessKeepsItsRowsAndTheRunStaysUnfinished) {
    // 300 rows, a flush every 250 ms and 5000 ms of lock patience. The child sleeps a second after
    // the rows, which leaves time for several flushes before SIGKILL.
    const auto result = runChild(m_folder / "child", "killed.example", "kill", 300, 250, 5000);
    ASSERT_EQ(result.signal, SIGKILL) << result.err;
    // Empty stderr means the writer printed no warning before it was killed.
    EXPECT_EQ(result.err, "");

    const auto run = runOfDomain("killed.example");
    ASSERT_TRUE(run.has_value());
    EXPECT_TRUE(run->unfinished());
    EXPECT_FALSE(run->finished);
    HistoryReader reader(m_file);
    const auto sequences = sequencesOf(reader.rows(run->id));
    // The five rows added just before the kill may or may not have made it; the rest must be there.
    ASSERT_GE(sequences.size(), 300u);
    // The rows must run without gaps from 1: with, say, 302 rows kept, they must be exactly
    // 1..302.
    EXPECT_EQ(sequences, oneTo(static_cast<std::int32_t>(sequences.size())));
    // The run never ended, so its row count must equal the rows actually stored.
    EXPECT_EQ(run->rows, static_cast<std::int64_t>(sequences.size()));
}

// A lock limit of a millisecond makes the two writers meet the other's lock again and again. Each end may wait a
// minute: on a slow machine (a sanitizer's build) writing 3,000 rows against the other's lock takes longer than
// the real end's patience, and what is asked here is that the two never lose each other's rows.
TEST_F(HistoryWriterTest, TwoProgramsWritingAtOnceBothKeepEveryRow) {
    constexpr int kPatientEndMs = 60000;
    testsupport::ToolResult second;
    // The second child is started from the first one's whileRunning callback, so both write at
    // once. A flush interval and lock wait of 1 ms each make the two meet each other's lock again
    // and again.
    const auto first = runChild(
        m_folder / "a", "first.example", "finish", 3000, 1, 1,
        [&](pid_t) { second = runChild(m_folder / "b", "second.example", "finish", 3000, 1, 1, {}, kPatientEndMs); },
        kPatientEndMs);
    // second is filled in inside the callback, so it is checked only after the first child has
    // returned.
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(second.err, "");

    HistoryReader reader(m_file);
    for (const char* domain : {"first.example", "second.example"}) {
        const auto run = runOfDomain(domain);
        ASSERT_TRUE(run.has_value()) << domain;
        EXPECT_TRUE(run->finished) << domain;
        EXPECT_EQ(sequencesOf(reader.rows(run->id)), oneTo(3000)) << domain;
    }
}

TEST_F(HistoryWriterTest, FullDiskLosesTheHistoryNotTheRun) {
    // In full mode the child can write at most 256 KiB. 3000 rows, each padded with about 400
    // bytes, go well past that, so the history write must fail.
    const auto result = runChild(m_folder / "child", "full.example", "full", 3000, 5, 5000);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The child still reaches its final line, so the failed history did not stop the run.
    EXPECT_EQ(result.out, "run completed\n");
    const auto lines = testsupport::outputLines(result.err);
    // Exactly one stderr line: the failure is reported once, not once per row or per flush.
    ASSERT_EQ(lines.size(), 1u) << result.err;
    EXPECT_NE(lines[0].find("无法写入历史记录文件"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("提交照常进行"), std::string::npos) << lines[0];
}

TEST_F(HistoryWriterTest, FolderThatCannotBeMadeWarnsOnceAndDropsTheRows) {
    // A regular file stands where a folder must be made, so creating the folder fails.
    writeFileBytes(m_folder / "not-a-folder", "a file where the folder should be");
    WarningLog log;
    {
        HistoryWriter writer(m_folder / "not-a-folder" / "history.sqlite", log.sink(), quickLimits());
        // Two runs with one warning in total show that the second run does not warn again.
        for (int run = 0; run < 2; ++run) {
            const auto key = writer.beginRun(runFor("example.com"));
            writer.addRow(key, rowOf(1, "http://a.test/", "成功"));
            writer.endRun(key, {});
            writer.flush();
            // No file was ever opened, so neither run gets a recorded id.
            EXPECT_FALSE(writer.recordedId(key).has_value());
        }
    }
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_NE(log.warnings()[0].find("not-a-folder"), std::string::npos) << log.warnings()[0];
    // The file in the way keeps its exact content.
    EXPECT_EQ(readFileBytes(m_folder / "not-a-folder"), "a file where the folder should be");
}

TEST_F(HistoryWriterTest, NothingIsMadeBeforeARunBegins) {
    { HistoryWriter writer(m_folder / "sub" / "history.sqlite"); }
    EXPECT_EQ(entriesOf(m_folder.path()), std::vector<std::string>{});
}

// Two runs of one writer are interleaved row by row.
TEST_F(HistoryWriterTest, TwoRunsOfOneWriterAtOnceKeepTheirOwnRows) {
    HistoryWriter writer(m_file, {}, quickLimits());
    const auto first = writer.beginRun(runFor("one.example"));
    const auto second = writer.beginRun(runFor("two.example"));
    for (int i = 1; i <= 40; ++i) {
        // Even i goes to the first run and odd i to the second. (i+1)/2 gives each run 1..20: i=1
        // is second's 1, i=2 is first's 1, i=3 is second's 2.
        writer.addRow(i % 2 == 0 ? first : second, rowOf((i + 1) / 2, "http://t.test/" + std::to_string(i), "成功"));
    }
    writer.flush();
    ASSERT_TRUE(writer.recordedId(first) && writer.recordedId(second));
    // Each run must get its own id in the file.
    EXPECT_NE(*writer.recordedId(first), *writer.recordedId(second));
    HistoryReader reader(m_file);
    EXPECT_EQ(sequencesOf(reader.rows(*writer.recordedId(first))), oneTo(20));
    EXPECT_EQ(sequencesOf(reader.rows(*writer.recordedId(second))), oneTo(20));
}

// Every field of a row, to compare rows whole.
std::string fieldsOf(const HistoryRow& row) {
    // Quotes a present text and writes null for an absent one, so an empty string and a missing
    // value never compare equal.
    const auto text = [](const std::optional<std::string>& value) { return value ? "'" + *value + "'" : "null"; };
    const auto flag = [](const std::optional<bool>& value) { return value ? (*value ? "1" : "0") : "null"; };
    // Joins every field in a fixed order. reason is never optional and is always quoted.
    return std::to_string(row.sequence) + " " + (row.templateId ? std::to_string(*row.templateId) : "null") + " " +
           text(row.templateText) + " " + row.url + " " + row.status + " '" + row.reason + "' " +
           text(row.linkVerdict) + " " + flag(row.noindex) + " " + text(row.cause) + " " + flag(row.robots) + " " +
           text(row.canonical) + " " + text(row.checkFailure);
}

// Many rows of one run go to the file together: long bursts, bursts cut short by another run, a row given again.
TEST_F(HistoryWriterTest, RowsInBurstsComeBackWholeAndInOrder) {
    // Varies the optional fields by sequence. Multiples of 3 get a link verdict, of 5 lose their
    // template, of 7 get robots and canonical (robots true for even ones, so 14 is true and 7 and
    // 21 are false), and of 11 get a check failure. Failed rows get a cause.
    const auto varied = [](std::int32_t sequence, const std::string& status) {
        HistoryRow row = rowOf(sequence, "http://t.test/" + std::to_string(sequence) + "?s=@#$@#$", status,
                               sequence % 3 == 0 ? std::optional<std::string>("有链接") : std::nullopt);
        if (sequence % 5 == 0) {
            row.templateId.reset();
            row.templateText.reset();
        }
        if (status == "失败") {
            row.cause = "template";
        }
        if (sequence % 7 == 0) {
            row.robots = sequence % 2 == 0;
            row.canonical = "http://t.test/canonical/" + std::to_string(sequence);
        }
        if (sequence % 11 == 0) {
            row.checkFailure = "页面太大";
        }
        return row;
    };
    HistoryWriter writer(m_file, {}, quickLimits());
    const auto first = writer.beginRun(runFor("one.example"));
    const auto second = writer.beginRun(runFor("two.example"));
    std::vector<HistoryRow> expectedFirst;
    std::vector<HistoryRow> expectedSecond;
    // Keeps a copy in the expected list before the row is moved into the writer.
    const auto give = [&](HistoryWriter::RunKey key, std::vector<HistoryRow>& expected, std::int32_t from,
                          std::int32_t to) {
        for (std::int32_t sequence = from; sequence <= to; ++sequence) {
            // Every fourth sequence fails.
            HistoryRow row = varied(sequence, sequence % 4 == 0 ? "失败" : "成功");
            expected.push_back(row);
            writer.addRow(key, std::move(row));
        }
    };
    // The first run's burst of 1..70 is cut after 37 by three rows of the second run.
    give(first, expectedFirst, 1, 37);
    give(second, expectedSecond, 1, 3);
    give(first, expectedFirst, 38, 70);
    // Given again under its number: the later one is kept.
    HistoryRow again = varied(40, "失败");
    again.reason = "given again";
    // Index 39 holds sequence 40, since the list starts with sequence 1 at index 0.
    expectedFirst[39] = again;
    // Given after 41..70 were added, yet the reader must return it in its place by sequence, and
    // as the replacement.
    writer.addRow(first, std::move(again));
    give(second, expectedSecond, 4, 20);
    writer.flush();
    ASSERT_TRUE(writer.recordedId(first) && writer.recordedId(second));
    HistoryReader reader(m_file);
    // Pairs each run key with a pointer to its expected rows, so one loop checks both runs.
    for (const auto& [key, expected] : {std::pair(first, &expectedFirst), std::pair(second, &expectedSecond)}) {
        std::vector<std::string> want;
        for (const HistoryRow& row : *expected) {
            want.push_back(fieldsOf(row));
        }
        std::vector<std::string> got;
        for (const HistoryRow& row : reader.rows(*writer.recordedId(key))) {
            got.push_back(fieldsOf(row));
        }
        // Comparing whole rows as text shows the first row that differs, with all its fields.
        EXPECT_EQ(got, want);
    }
}

TEST_F(HistoryWriterTest, RowsAreWrittenWhileTheRunGoesOn) {
    HistoryWriter writer(m_file, {}, quickLimits());
    const auto key = writer.beginRun(runFor("example.com"));
    writer.addRow(key, rowOf(1, "http://a.test/", "成功"));
    // No flush: the writer's own rhythm must bring the row to the file.
    for (int wait = 0; wait < 500; ++wait) {
        // recordedId stays empty until the writer has put the run into the file, so it is checked
        // before the rows are read.
        if (writer.recordedId(key) && HistoryReader(m_file).rows(*writer.recordedId(key)).size() == 1) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(writer.recordedId(key).has_value());
    EXPECT_EQ(HistoryReader(m_file).rows(*writer.recordedId(key)).size(), 1u);
}

// A newer program's file is neither moved nor written to.
TEST_F(HistoryWriterTest, NewerFormatIsLeftAlone) {
    // Builds a file with a runs table and user_version 7, which this test expects the writer to
    // treat as newer.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "create table runs (id integer); pragma user_version = 7;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // The bytes are saved so the file can be proved unchanged afterwards.
    const std::string before = readFileBytes(m_file);
    WarningLog log;
    {
        HistoryWriter writer(m_file, log.sink(), quickLimits());
        const auto key = writer.beginRun(runFor("example.com"));
        writer.addRow(key, rowOf(1, "http://a.test/", "成功"));
        writer.flush();
    }
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_NE(log.warnings()[0].find("较新版本"), std::string::npos) << log.warnings()[0];
    // The file is byte-for-byte the same as before.
    EXPECT_TRUE(readFileBytes(m_file) == before);
    // No companion file appears and nothing is moved aside.
    EXPECT_EQ(entriesOf(m_folder.path()), std::vector<std::string>{"history.sqlite"});
    // Opening a reader must throw a HistoryError of kind NewerFormat; returning normally is a
    // failure.
    try {
        HistoryReader reader(m_file);
        ADD_FAILURE() << "a newer format was read";
    } catch (const HistoryError& e) {
        EXPECT_EQ(e.kind(), HistoryError::Kind::NewerFormat);
    }
}

// A named way of damaging a history file, used as a test parameter.
struct DamageCase {
    const char* name;
    /// Puts the damaged file in place, given a good history at the path.
    std::function<void(const std::filesystem::path&)> damage;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

// Uses the HistoryWriterTest fixture for m_folder and m_file, and the damage case as its
// parameter.
class DamagedFileTest : public HistoryWriterTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, IsMovedAsideAndTheRunGoesIntoANewFile) {
    {
        HistoryWriter writer(m_file, {}, quickLimits());
        const auto key = writer.beginRun(runFor("old.example"));
        // 2000 rows make the good file long enough that the offsets of the inner-page case fall
        // inside it.
        for (int i = 1; i <= 2000; ++i) {
            writer.addRow(key, rowOf(i, "http://old" + std::to_string(i) + ".test/", "成功"));
        }
        writer.endRun(key, {});
    }
    GetParam().damage(m_file);
    // A folder in the way has no bytes, so its content is compared only when it is a regular file.
    const bool regular = std::filesystem::is_regular_file(m_file);
    const std::string damaged = regular ? readFileBytes(m_file) : "";

    WarningLog log;
    {
        HistoryWriter writer(m_file, log.sink(), quickLimits());
        // Two runs but only one warning: the damaged file is moved aside once and the second run
        // uses the new file.
        for (int run = 1; run <= 2; ++run) {
            const auto key = writer.beginRun(runFor("new.example"));
            writer.addRow(key, rowOf(1, "http://a.test/", "成功"));
            writer.addRow(key, rowOf(2, "http://b.test/", "失败"));
            writer.endRun(key, {false, true, 2, 1, std::nullopt});
        }
        writer.flush();
    }
    ASSERT_EQ(log.warnings().size(), 1u);
    const std::string warning = log.warnings()[0];
    EXPECT_NE(warning.find("已损坏或无法读取"), std::string::npos) << warning;
    EXPECT_NE(warning.find("history.sqlite.damaged-"), std::string::npos) << warning;

    // Picks the moved-aside main file and skips its -wal and -shm companions.
    std::filesystem::path aside;
    for (const auto& name : entriesOf(m_folder.path())) {
        if (name.starts_with("history.sqlite.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
            aside = m_folder / name;
        }
    }
    ASSERT_FALSE(aside.empty()) << testing::PrintToString(entriesOf(m_folder.path()));
    // 20260502T101112Z
    EXPECT_EQ(aside.filename().string().size(), std::string("history.sqlite.damaged-20260502T101112Z").size());
    // A damaged regular file must be moved aside unchanged; a folder must be moved as a folder.
    if (regular) {
        EXPECT_TRUE(readFileBytes(aside) == damaged);
    } else {
        EXPECT_TRUE(std::filesystem::is_directory(aside));
    }

    // The new file holds only the two new runs, none of the 2000 old rows.
    HistoryReader reader(m_file);
    const auto runs = reader.runs();
    ASSERT_EQ(runs.size(), 2u);
    for (const auto& run : runs) {
        EXPECT_EQ(run.run.domain, "new.example");
        EXPECT_EQ(sequencesOf(reader.rows(run.id)), oneTo(2));
    }
}

// Replaces bytes at offset inside the file's content and writes it back. If offset plus the length
// runs past the end, std::string::replace makes the content grow; an offset past the end throws.
void overwrite(const std::filesystem::path& file, std::size_t offset, const std::string& bytes) {
    std::string content = readFileBytes(file);
    content.replace(offset, bytes.size(), bytes);
    writeFileBytes(file, content);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedFileTest,
    testing::Values(
        DamageCase{"NotADatabase", [](const std::filesystem::path& f) { writeFileBytes(f, "not a database\n"); }},
        DamageCase{"HeaderOverwritten", [](const std::filesystem::path& f) { overwrite(f, 0, std::string(100, 'x')); }},
        DamageCase{"CutInHalf",
                   [](const std::filesystem::path& f) {
                       // Keeps the first half of the bytes; for an odd size of 2n+1 the first n
                       // bytes are kept.
                       const std::string bytes = readFileBytes(f);
                       writeFileBytes(f, bytes.substr(0, bytes.size() / 2));
                   }},
        // A page deep inside: found by the check on opening, not later by a reader.
        DamageCase{"InnerPageOverwritten",
                   [](const std::filesystem::path& f) { overwrite(f, 4096 * 6 + 8, std::string(600, '\xFF')); }},
        DamageCase{"ForeignTables",
                   [](const std::filesystem::path& f) {
                       // Replaces the history with a valid SQLite file whose runs table has
                       // another shape, so the file opens but is not a history.
                       std::filesystem::remove(f);
                       sqlite3* db = nullptr;
                       sqlite3_open(f.c_str(), &db);
                       sqlite3_exec(db, "create table runs (name text); insert into runs values ('mine');", nullptr,
                                    nullptr, nullptr);
                       sqlite3_close(db);
                   }},
        DamageCase{"FolderInTheWay",
                   [](const std::filesystem::path& f) {
                       // A folder at the file's path leaves nothing that can be opened as a
                       // database.
                       std::filesystem::remove(f);
                       std::filesystem::create_directory(f);
                   }}),
    [](const testing::TestParamInfo<DamageCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace mervosk::history
