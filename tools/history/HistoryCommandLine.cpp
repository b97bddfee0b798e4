// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/history/HistoryCommandLine.h"

#include <algorithm>
#include <charconv>

#include "submission/history/LedgerRules.h"
#include "tools/history/HistoryToolError.h"

namespace mervosk::tools {
namespace {

// A run's id as list shows it: a positive decimal number, nothing else.
std::int64_t runId(const std::string& text) {
    std::int64_t id = 0;
    // The digit check rejects text that std::from_chars would accept, such as "-5", and rejects
    // empty text.
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // Also rejects numbers that overflow int64 (from_chars reports out of range), text with
    // anything left unparsed, and zero: "0" and "000" both parse to 0 and are refused.
    if (!digits || error != std::errc() || end != text.data() + text.size() || id == 0) {
        throw HistoryUsageError("运行编号须为正整数（mervosk-history list 列出的编号），而不是 " + text);
    }
    return id;
}

}  // namespace

// Options may appear anywhere among the words, and "-" alone counts as a word. After "--" every
// argument is a word, so "show -- -5" reaches runId and is rejected there. --help or -h returns a
// default Help result at once, without looking at later arguments or checking for a command.
HistoryCommandLine parseHistoryCommandLine(const std::vector<std::string>& arguments) {
    HistoryCommandLine line;
    std::vector<std::string> words;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            words.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            return {};
        } else if (argument == "--json") {
            line.json = true;
        } else if (argument == "--state" || argument.starts_with("--state=")) {
            if (line.state) {
                throw HistoryUsageError("--state 只能给出一次");
            }
            // The check that a value follows comes before ++i, so a trailing "--state" throws
            // instead of reading past the end.
            if (argument == "--state" && i + 1 == arguments.size()) {
                throw HistoryUsageError("--state 需要一个参数：新增、在、丢失 或 未知");
            }
            const std::string text =
                argument == "--state" ? arguments[++i] : argument.substr(std::string("--state=").size());
            line.state = history::ledgerStateOf(text);
            if (!line.state) {
                throw HistoryUsageError("--state 须为 新增、在、丢失 或 未知，而不是 " + text);
            }
        } else if (argument == "--history" || argument.starts_with("--history=")) {
            if (line.history) {
                throw HistoryUsageError("--history 只能给出一次");
            }
            std::string file;
            if (argument == "--history") {
                if (i + 1 == arguments.size()) {
                    throw HistoryUsageError("--history 需要一个参数：历史记录文件");
                }
                file = arguments[++i];
            } else {
                file = argument.substr(std::string("--history=").size());
            }
            // Rejects both "--history=" and an empty separate argument.
            if (file.empty()) {
                throw HistoryUsageError("--history 需要一个文件名");
            }
            line.history = file;
        } else {
            throw HistoryUsageError("未知选项：" + argument);
        }
    }
    if (words.empty()) {
        throw HistoryUsageError("缺少命令（list、show、delete 或 links）");
    }
    const std::string& command = words[0];
    const std::vector<std::string> operands(words.begin() + 1, words.end());
    // This check runs before the command is chosen, so "--state" with any other command, including
    // "help", is an error.
    if (line.state && command != "links") {
        throw HistoryUsageError("--state 只用于 links");
    }
    if (command == "list") {
        if (!operands.empty()) {
            throw HistoryUsageError("list 不带参数");
        }
        line.command = HistoryCommandLine::Command::List;
    } else if (command == "show") {
        if (operands.size() != 1) {
            throw HistoryUsageError("show 需要一个参数：运行编号 RUN");
        }
        line.command = HistoryCommandLine::Command::Show;
        line.runs.push_back(runId(operands[0]));
    } else if (command == "delete") {
        // --json is refused only for delete. list and show accept it, and so does links.
        if (line.json) {
            throw HistoryUsageError("--json 只用于 list、show 和 links");
        }
        if (operands.empty()) {
            throw HistoryUsageError("delete 需要至少一个参数：运行编号 RUN");
        }
        line.command = HistoryCommandLine::Command::Delete;
        for (const std::string& operand : operands) {
            const std::int64_t id = runId(operand);
            // Repeated ids are kept once, in the order first seen: "delete 3 1 3" gives runs 3
            // then 1.
            if (std::find(line.runs.begin(), line.runs.end(), id) == line.runs.end()) {
                line.runs.push_back(id);
            }
        }
    } else if (command == "links") {
        if (operands.size() != 1 || operands[0].empty()) {
            throw HistoryUsageError("links 需要一个参数：域名 DOMAIN");
        }
        line.command = HistoryCommandLine::Command::Links;
        line.domain = operands[0];
    } else if (command == "retry") {
        // retry is not a command here; the error names the tool that does it.
        throw HistoryUsageError("重新提交失败的模板用 mervosk-submit --retry RUN");
    } else if (command == "help") {
        // "help" as a command word gives the same default Help result as --help.
        return {};
    } else {
        throw HistoryUsageError("未知命令：" + command);
    }
    return line;
}

}  // namespace mervosk::tools
