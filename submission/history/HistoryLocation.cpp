// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/HistoryLocation.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "submission/history/HistoryError.h"

namespace mervosk::history {
namespace {

// Only a leading slash counts as a folder, so null, empty and relative texts are all refused; a
// relative XDG_DATA_HOME therefore falls through to the home folder rather than being used.
bool isAbsoluteFolder(const char* text) {
    return text != nullptr && text[0] == '/';
}

}  // namespace

std::filesystem::path historyFileFor(const char* xdgDataHome, const char* home) {
    std::filesystem::path folder;
    if (isAbsoluteFolder(xdgDataHome)) {
        folder = xdgDataHome;
    } else if (isAbsoluteFolder(home)) {
        folder = std::filesystem::path(home) / ".local" / "share";
    } else {
        throw HistoryError::noLocation();
    }
    return folder / "Mervosk" / "history.sqlite";
}

std::filesystem::path defaultHistoryFile() {
    const char* home = std::getenv("HOME");
    std::string fromPasswd;
    if (!isAbsoluteFolder(home)) {
        // getpwuid_r writes the entry's strings into this fixed 16384-byte buffer; if it does not
        // fit, or no entry is found, home stays as it was, and historyFileFor throws NoLocation
        // unless XDG_DATA_HOME is absolute.
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr) {
            // pw_dir points into the buffer, so its text is copied; home then points into
            // fromPasswd, which lives until historyFileFor below has returned.
            fromPasswd = found->pw_dir;
            home = fromPasswd.c_str();
        }
    }
    return historyFileFor(std::getenv("XDG_DATA_HOME"), home);
}

}  // namespace mervosk::history
