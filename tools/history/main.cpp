// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// mervosk-history: lists the runs the history keeps, shows one run's rows, deletes runs, lists a domain's backlinks.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "submission/history/HistoryLocation.h"
#include "tools/history/HistoryCommandLine.h"
#include "tools/history/HistoryCommands.h"
#include "tools/history/HistoryToolError.h"
#include "tools/history/HistoryUsage.h"
#include "tools/submit/UpgradeFirst.h"

int main(int argc, char** argv) {
    using namespace mervosk;
    using namespace mervosk::tools;
    try {
        // Help returns before the history file is chosen or upgraded, so --help works even without
        // a readable history.
        const HistoryCommandLine line = parseHistoryCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        if (line.command == HistoryCommandLine::Command::Help) {
            std::fputs(historyUsageText().c_str(), stdout);
            return 0;
        }
        // --history FILE replaces the user's default history file for every command.
        const std::filesystem::path file = line.history ? *line.history : history::defaultHistoryFile();
        // The upgrade runs before any command opens the file. It is handed stderr, which keeps
        // stdout for the list, show and links output.
        upgradeHistoryFirst(file, stderr);
        switch (line.command) {
            case HistoryCommandLine::Command::List:
                listRuns(file, line.json, stdout);
                break;
            case HistoryCommandLine::Command::Show:
                // show uses runs.front(), so it depends on the parser supplying at least one run
                // number for this command.
                showRun(file, line.runs.front(), line.json, stdout);
                break;
            case HistoryCommandLine::Command::Links:
                listLinks(file, line.domain, line.state, line.json, stdout);
                break;
            case HistoryCommandLine::Command::Delete:
                deleteRuns(file, line.runs, stderr);
                break;
            // Help already returned above; this case only makes the switch name every command.
            case HistoryCommandLine::Command::Help:
                break;
        }
        return 0;
    } catch (const HistoryUsageError& e) {
        std::fprintf(stderr, "mervosk-history：%s\n运行 mervosk-history --help 查看用法。\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mervosk-history：%s\n", e.what());
        return 1;
    }
}
