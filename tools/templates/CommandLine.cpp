// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/templates/CommandLine.h"

#include "tools/templates/TemplateLines.h"
#include "tools/templates/ToolError.h"

namespace mervosk::tools {
namespace {

// Returns the marker unchanged once it is a non-empty, single line of valid UTF-8. An empty marker
// is refused because replaceMarker needs a non-empty one. CR or LF is refused.
std::string checkedPlaceholder(const std::string& text) {
    if (text.empty()) {
        throw UsageError("--placeholder 需要一个不为空的标记，如 --placeholder '[DOMAIN]'");
    }
    if (text.find_first_of("\r\n") != std::string::npos || !isValidUtf8(text)) {
        throw UsageError("--placeholder 的标记须为一行 UTF-8 文本");
    }
    return text;
}

// The upper bound for --runs. It also appears in the usage message, so both stay in step.
constexpr std::size_t kMostRuns = 1000;

// Only 1 to 4 ASCII digits reach std::stoul, so a sign, spaces or a value too large to convert
// never get there. Examples: "3" gives 3; "0000" gives 0 and is refused; "1001" passes the digit
// test but is above kMostRuns; "10000" is refused for its length.
std::size_t checkedRuns(const std::string& text) {
    std::size_t runs = 0;
    const bool digits = !text.empty() && text.size() <= 4 && text.find_first_not_of("0123456789") == std::string::npos;
    if (digits) {
        runs = std::stoul(text);
    }
    if (!digits || runs == 0 || runs > kMostRuns) {
        throw UsageError("--runs 需要 1 到 " + std::to_string(kMostRuns) + " 之间的整数，如 --runs 3");
    }
    return runs;
}

/// The value of `--name VALUE` or `--name=VALUE` at `i`, moving `i` past it; nullopt for another argument.
std::optional<std::string> optionValue(const std::vector<std::string>& arguments, std::size_t& i,
                                       const std::string& name, const char* needs) {
    // Taken by reference before `++i`, so it still names the option when the separate form moves
    // on to the value.
    const std::string& argument = arguments[i];
    // The separate form takes the next argument whatever it is. For example, `--runs --json` hands
    // "--json" to checkedRuns, which refuses it.
    if (argument == name) {
        if (i + 1 == arguments.size()) {
            throw UsageError(name + " 需要一个参数：" + needs);
        }
        return arguments[++i];
    }
    // `--name=` yields an empty string, which each caller refuses with its own message.
    if (argument.starts_with(name + "=")) {
        return argument.substr(name.size() + 1);
    }
    return std::nullopt;
}

// Throws when `option` was given; `command` names the command(s) that accept it, for the message.
void refuseFor(bool given, const char* option, const char* command) {
    if (given) {
        throw UsageError(std::string(option) + " 只用于 " + command);
    }
}

}  // namespace

// Options may stand anywhere among the words. A lone "-" counts as a word, and after "--" every
// argument is a word. --help returns a default CommandLine, whose command is Help, at once:
// arguments after it are never checked, but a fault before it has already thrown.
CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    std::vector<std::string> words;
    CommandLine line;
    bool optionsEnded = false;
    bool runsGiven = false;
    // `i` can move forward inside the loop when optionValue or the placeholder branch takes the
    // following argument as a value.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            words.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            return {};
        } else if (argument == "--force" || argument == "-f") {
            line.force = true;
        } else if (argument == "--append") {
            line.append = true;
        } else if (argument == "--unique") {
            line.unique = true;
        } else if (argument == "--json") {
            line.json = true;
        } else if (argument == "--no-link") {
            line.noLink = true;
        } else if (argument == "--dry-run") {
            line.dryRun = true;
        } else if (const auto runs = optionValue(arguments, i, "--runs", "次数，如 --runs 3")) {
            // runsGiven is tracked because line.runs starts at 3, and an explicit "--runs 3" could
            // not otherwise be told from no option.
            if (runsGiven) {
                throw UsageError("--runs 只能给出一次");
            }
            runsGiven = true;
            line.runs = checkedRuns(*runs);
        } else if (const auto history = optionValue(arguments, i, "--history", "历史记录文件")) {
            if (line.history) {
                throw UsageError("--history 只能给出一次");
            }
            if (history->empty()) {
                throw UsageError("--history 需要一个文件名");
            }
            line.history = *history;
        } else if (argument == "--placeholder" || argument.starts_with("--placeholder=")) {
            if (line.placeholder) {
                throw UsageError("--placeholder 只能给出一次");
            }
            if (argument == "--placeholder") {
                if (i + 1 == arguments.size()) {
                    throw UsageError("--placeholder 需要一个参数：文件里代表域名的标记，如 '[DOMAIN]'");
                }
                line.placeholder = checkedPlaceholder(arguments[++i]);
            } else {
                line.placeholder = checkedPlaceholder(argument.substr(std::string("--placeholder=").size()));
            }
        } else {
            throw UsageError("未知选项：" + argument);
        }
    }
    // Also reached when the only arguments are options, or a lone "--".
    if (words.empty()) {
        throw UsageError("缺少命令（export、import 或 prune）");
    }
    const std::string& command = words[0];
    // Options that only prune accepts are refused for both export and import.
    if (command == "export" || command == "import") {
        refuseFor(runsGiven, "--runs", "prune");
        refuseFor(line.noLink, "--no-link", "prune");
        refuseFor(line.dryRun, "--dry-run", "prune");
        refuseFor(line.history.has_value(), "--history", "prune");
    }
    if (command == "export") {
        refuseFor(line.force, "--force", "import 和 prune");
        refuseFor(line.append, "--append", "import");
        refuseFor(line.unique, "--unique", "import");
        if (words.size() != 2) {
            throw UsageError("export 需要一个参数：数据库文件");
        }
        line.command = CommandLine::Command::Export;
        line.database = words[1];
    } else if (command == "import") {
        // import decides JSON from the file's content, so --json has no meaning for it.
        refuseFor(line.json, "--json", "export（import 按文件内容自行判断是否为 JSON）");
        // The two options ask for opposite treatment of an existing store.
        if (line.append && line.force) {
            throw UsageError("--append 与 --force 不能同时使用：--append 保留原有模板，--force 替换整个文件");
        }
        if (words.size() != 3) {
            throw UsageError("import 需要两个参数：模板文件和数据库文件");
        }
        line.command = CommandLine::Command::Import;
        line.textFile = words[1];
        line.database = words[2];
    } else if (command == "prune") {
        // prune keeps --force, which lets it remove every template.
        refuseFor(line.append, "--append", "import");
        refuseFor(line.unique, "--unique", "import");
        refuseFor(line.json, "--json", "export");
        refuseFor(line.placeholder.has_value(), "--placeholder", "import 和 export");
        if (words.size() != 2) {
            throw UsageError("prune 需要一个参数：数据库文件");
        }
        line.command = CommandLine::Command::Prune;
        line.database = words[1];
    } else if (command == "help") {
        return {};
    } else {
        throw UsageError("未知命令：" + command);
    }
    return line;
}

}  // namespace mervosk::tools
