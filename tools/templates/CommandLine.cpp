// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/templates/CommandLine.h"

#include "tools/templates/ToolError.h"

namespace mervosk::tools {

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    std::vector<std::string> words;
    bool force = false;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            words.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            return {};
        } else if (argument == "--force" || argument == "-f") {
            force = true;
        } else {
            throw UsageError("未知选项：" + argument);
        }
    }
    if (words.empty()) {
        throw UsageError("缺少命令（export 或 import）");
    }
    CommandLine line;
    const std::string& command = words[0];
    if (command == "export") {
        if (force) {
            throw UsageError("--force 只用于 import");
        }
        if (words.size() != 2) {
            throw UsageError("export 需要一个参数：数据库文件");
        }
        line.command = CommandLine::Command::Export;
        line.database = words[1];
    } else if (command == "import") {
        if (words.size() != 3) {
            throw UsageError("import 需要两个参数：文本文件和数据库文件");
        }
        line.command = CommandLine::Command::Import;
        line.textFile = words[1];
        line.database = words[2];
        line.force = force;
    } else if (command == "help") {
        return {};
    } else {
        throw UsageError("未知命令：" + command);
    }
    return line;
}

}  // namespace mervosk::tools
