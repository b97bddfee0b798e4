// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/http/HttpError.h"
#include "platform/http/TlsTrust.h"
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
    std::shared_ptr<const http::TlsTrust> trust;
    if (options.run.https) {
        // An unusable --ca-file fails once, here, not on every row; the run takes the certificates loaded here.
        try {
            trust = http::TlsTrust::load(options.run.caFile);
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
                                                                isatty(STDERR_FILENO) == 1, options.run.checkLinks);
        // The list opens the store itself, so a store that cannot be opened is reported once, by the run.
        submission::RunSetup setup(store, window, std::make_shared<submission::RunHandle>(), options.run);
        setup.trust = std::move(trust);
        submission::SubmitRun(setup);
        return window->storeFailed() ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mervosk-submit: %s\n", e.what());
        return 1;
    }
}
