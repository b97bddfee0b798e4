// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QString>
#include <functional>

#include "submission/RunSettings.h"

namespace mervosk::ui {

/// What the settings window lets a user choose; the file is held to the same ranges.
struct SettingRange {
    int min;
    int max;
};
inline constexpr SettingRange kRedirectRange{0, 20};
inline constexpr SettingRange kJobRange{1, submission::kMaxJobs};
inline constexpr SettingRange kTimeoutRange{1000, 60000};

/// The window's run settings in an INI file, group [submit]: https (true/false), maxRedirects, jobs,
/// timeoutMs, and caFile (PEM file trusted besides the system's certificates, written by hand only).
class RunSettingsFile {
public:
    /// Told, once per fault, why a value was not taken (Simplified Chinese, naming the file and key).
    using Warning = std::function<void(const QString&)>;

    /// An empty path keeps the settings in memory only: nothing is read or written.
    explicit RunSettingsFile(QString path);

    /// `$XDG_CONFIG_HOME/Mervosk/Mervosk.conf` (by default under ~/.config).
    static QString standardPath();

    const QString& path() const { return m_path; }

    /// The settings the file holds. A key that is missing gives its default silently; one that cannot be
    /// read or lies out of range gives its default and a warning. No file: every default, no warning.
    submission::RunSettings load(const submission::RunSettings& defaults, const Warning& warn) const;
    /// Writes the four window settings, keeping any other key. Throws std::runtime_error (a message for
    /// the user) when the file cannot be written.
    void save(const submission::RunSettings& settings) const;

private:
    QString m_path;
};

}  // namespace mervosk::ui
