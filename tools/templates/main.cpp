// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// mervosk-templates: moves link templates between a list file (text lines or JSON) and db1.mdb, and drops
// those the run history shows never to work.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/templates/CommandLine.h"
#include "tools/templates/ExportTemplates.h"
#include "tools/templates/ImportTemplates.h"
#include "tools/templates/PruneTemplates.h"
#include "tools/templates/RefusedInput.h"
#include "tools/templates/ToolError.h"
#include "tools/templates/Usage.h"

int main(int argc, char** argv) {
    using namespace mervosk::tools;
    try {
        const CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        switch (line.command) {
            case CommandLine::Command::Help:
                std::fputs(usageText().c_str(), stdout);
                return 0;
            case CommandLine::Command::Export:
                return exportTemplates(line.database, line.json, line.placeholder, stdout, stderr);
            case CommandLine::Command::Import:
                importTemplates(line, stderr);
                return 0;
            case CommandLine::Command::Prune:
                pruneTemplates(line, stdout, stderr);
                return 0;
        }
    } catch (const UsageError& e) {
        std::fprintf(stderr, "mervosk-templates：%s\n运行 mervosk-templates --help 查看用法。\n", e.what());
        return 2;
    } catch (const RefusedInput& e) {
        std::fprintf(stderr, "mervosk-templates：%s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mervosk-templates：%s\n", e.what());
        return 1;
    }
    return 1;
}
