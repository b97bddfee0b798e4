// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/http/HttpClient.h"
#include "submission/RunTexts.h"
#include "submission/SubmitRun.h"
#include "tools/submit/ConsoleRunWindow.h"
#include "tools/submit/SubmitOptions.h"

using namespace mervosk;

int main(int argc, char** argv) {
    tools::SubmitOptions options;
    try {
        options = tools::parseSubmitOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const tools::UsageError& e) {
        std::fprintf(stderr, "mervosk-submit: %s\n\n%s", e.what(), tools::kSubmitUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(tools::kSubmitUsage, stdout);
        return 0;
    }
    if (options.domain.empty()) {
        std::fprintf(stderr, "%s\n", submission::kEmptyDomainMessage);
        return 2;
    }
    if (options.run.https) {
        // An unusable --ca-file fails once, here, not on every row.
        try {
            http::HttpClient().allowHttps(options.run.caFile);
        } catch (const http::HttpError& e) {
            std::fprintf(stderr, "mervosk-submit: %s\n", e.what());
            return 2;
        }
    }
    try {
        auto store = std::make_shared<submission::TemplateStore>(
            options.dbFile ? std::filesystem::path(*options.dbFile) : submission::TemplateStore::defaultFile());
        store->setWarningSink([](const std::string& warning) { std::fprintf(stderr, "%s\n", warning.c_str()); });
        auto window = std::make_shared<tools::ConsoleRunWindow>(options.domain, options.json, stdout, stderr,
                                                                isatty(STDERR_FILENO) == 1);
        // The list opens the store itself, so a store that cannot be opened is reported once, by the run.
        submission::SubmitRun({store, window, std::make_shared<submission::RunHandle>(), options.run});
        return window->storeFailed() ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mervosk-submit: %s\n", e.what());
        return 1;
    }
}
