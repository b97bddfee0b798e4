// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace mervosk::submission {

/// A store failure. what() is a message for the user, in Simplified Chinese, naming the file.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The link-template store: table seo_url of db1.mdb (Access or SQLite), read only, never written.
/// Opened once at start-up; each run then opens, walks and closes the template list.
/// Not thread-safe: one run uses it at a time.
class TemplateStore {
public:
    /// `file` is the database file; nothing is opened yet.
    explicit TemplateStore(std::filesystem::path file);
    ~TemplateStore();
    TemplateStore(const TemplateStore&) = delete;
    TemplateStore& operator=(const TemplateStore&) = delete;

    /// db1.mdb in the folder of the running executable.
    static std::filesystem::path defaultFile();

    const std::filesystem::path& file() const;

    /// A new store on the same file with the same warning sink and no template list, open when this one
    /// is: for a run that must share nothing with a stopped run that may still hold this one.
    std::shared_ptr<TemplateStore> freshCopy() const;

    /// Receives a warning for the user (Simplified Chinese, naming the file) when a template list holds
    /// another number of rows than the file records for its table: rows of a damaged file are missing.
    /// Called by openTemplateList on the caller's thread. No sink: warnings are dropped.
    using WarningSink = std::function<void(const std::string&)>;
    void setWarningSink(WarningSink sink);

    /// Opens the store. On failure it throws StoreError and stays closed.
    void open();
    bool isOpen() const;

    /// Takes a fresh snapshot of `select * from [seo_url] order by id desc`; the current row is the first.
    /// Opens the store first when it is closed. Throws StoreError.
    void openTemplateList();
    /// Exact number of rows of the snapshot.
    std::int64_t count() const;
    /// True past the last row, and at once for an empty list.
    bool atEnd() const;
    /// The p_url text of the current row (UTF-8). Throws StoreError for a Null value or a missing
    /// p_url column; the position is unchanged either way.
    std::string currentTemplate() const;
    /// The id of the current row when it is a whole number (as Access and import give it), else none.
    /// Throws StoreError past the last row.
    std::optional<std::int64_t> currentId() const;
    /// Moves to the following row, or past the last one.
    void next();
    /// Drops the snapshot; the store stays open.
    void closeTemplateList();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace mervosk::submission
