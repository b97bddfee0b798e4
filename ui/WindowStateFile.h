// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QSize>
#include <QString>
#include <map>
#include <optional>
#include <stdexcept>

namespace mervosk::ui {

/// A window's state file could not be written.
class WindowStateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What a window keeps from one showing to the next: its size and the widths its user gave columns, by list
/// and column header.
struct KeptWindowState {
    std::optional<QSize> size;
    std::map<QString, std::map<QString, int>> columnWidths;
};

/// The file that keeps the windows' states, one JSON object with an entry per window name. A file that cannot
/// be read, or a value out of reason, counts as nothing kept.
class WindowStateFile {
public:
    explicit WindowStateFile(QString path);

    /// `$XDG_STATE_HOME/Mervosk/windows.json` (by default under ~/.local/state), apart from the settings.
    static QString standardPath();

    const QString& path() const { return m_path; }
    /// What the window of this name kept; nothing when the file holds nothing sound for it.
    KeptWindowState load(const QString& window) const;
    /// Keeps `state` for the window of this name beside the others' entries; throws WindowStateError.
    void save(const QString& window, const KeptWindowState& state) const;

private:
    QString m_path;
};

}  // namespace mervosk::ui
