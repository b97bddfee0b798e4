// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>

namespace mervosk::history {

/// Where the history lives: `xdgDataHome`/Mervosk/history.sqlite when it is an absolute path, otherwise
/// `home`/.local/share/Mervosk/history.sqlite (a relative or empty XDG_DATA_HOME is ignored, as the XDG
/// rules ask). Either may be null. Throws HistoryError (NoLocation) when neither gives a folder.
std::filesystem::path historyFileFor(const char* xdgDataHome, const char* home);

/// historyFileFor($XDG_DATA_HOME, $HOME), HOME falling back to the user's entry in the password database.
std::filesystem::path defaultHistoryFile();

}  // namespace mervosk::history
