// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QString>
#include <functional>

#include "submission/RunSettings.h"

namespace mervosk::ui {

/// The window's run settings in an INI file, group [submit]: https (true/false), maxRedirects, jobs,
/// timeoutMs, rowTimeoutMs (held to the ranges of `RunSettings`), checkLinks, checkRobots and shuffle (true/false),
/// and caFile (PEM file trusted besides the system's certificates, written by hand only).
class RunSettingsFile {
public:
    /// Told, once per fault, why a value was not taken (Simplified Chinese, naming the file and key, the
    /// value quoted by its first 40 characters).
    using Warning = std::function<void(const QString&)>;

    /// An empty path keeps the settings in memory only: nothing is read or written.
    explicit RunSettingsFile(QString path);

    /// `$XDG_CONFIG_HOME/Mervosk/Mervosk.conf` (by default under ~/.config).
    static QString standardPath();

    const QString& path() const { return m_path; }

    /// The settings the file holds. A key that is missing gives its default silently; one that cannot be
    /// read or lies out of range gives its default and a warning. No file: every default, no warning; a
    /// file that cannot be read or is not in the INI format: every default and one warning.
    submission::RunSettings load(const submission::RunSettings& defaults, const Warning& warn) const;
    /// Whether runs go into the history: key `enabled` of [history], true unless it says false (an unreadable
    /// value gives true and a warning).
    bool historyEnabled(const Warning& warn) const;
    /// Writes the window's settings, keeping any other key. Throws std::runtime_error (a message for
    /// the user) when the file cannot be written.
    void save(const submission::RunSettings& settings) const;

private:
    QString m_path;
};

}  // namespace mervosk::ui
