// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/submit/SubmitOptions.h"

namespace mervosk::tools {

const char* const kSubmitUsage =
    "用法: mervosk-submit [--db FILE] [--json] DOMAIN\n"
    "\n"
    "Puts DOMAIN in place of the placeholder @#$@#$ in every link template of the store, requests each\n"
    "address once with HTTP GET (5 s limit for connecting and for every wait for data), newest template\n"
    "first, and prints one line per template as soon as it is done.\n"
    "\n"
    "Options:\n"
    "  --db FILE   the template store (Access .mdb or SQLite); default: db1.mdb beside this program\n"
    "  --json      one JSON object per line: {\"seq\": 1, \"url\": \"...\", \"status\": \"成功\", \"detail\": \"...\"}\n"
    "              instead of TAB-separated lines: seq, address, status (成功 or 失败), reason\n"
    "              (in those lines a TAB, CR or LF inside the address shows as \\t, \\r, \\n)\n"
    "  --help      this text\n"
    "  --          ends the options (for a DOMAIN that starts with '-')\n"
    "\n"
    "DOMAIN is inserted exactly as given: not trimmed, not encoded. The progress text goes to stderr\n"
    "when stderr is a terminal; the completion notice goes to stderr at the end. Ctrl-C stops at once.\n"
    "\n"
    "Exit status: 0 the run completed (whatever the outcomes), 1 the store could not be opened or read,\n"
    "2 usage error or empty DOMAIN (nothing is sent).\n";

SubmitOptions parseSubmitOptions(const std::vector<std::string>& args) {
    SubmitOptions options;
    std::optional<std::string> domain;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--help") {
            options.help = true;
        } else if (!optionsEnded && arg == "--json") {
            options.json = true;
        } else if (!optionsEnded && arg == "--db") {
            if (i + 1 == args.size()) {
                throw UsageError("--db needs a FILE");
            }
            options.dbFile = args[++i];
        } else if (!optionsEnded && arg.rfind("--db=", 0) == 0) {
            options.dbFile = arg.substr(5);
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            throw UsageError("unknown option " + arg);
        } else if (domain) {
            throw UsageError("only one DOMAIN may be given");
        } else {
            domain = arg;
        }
    }
    if (options.help) {
        return options;
    }
    if (!domain) {
        throw UsageError("DOMAIN is missing");
    }
    if (options.dbFile && options.dbFile->empty()) {
        throw UsageError("--db needs a FILE");
    }
    options.domain = *domain;
    return options;
}

}  // namespace mervosk::tools
