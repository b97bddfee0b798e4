// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// mervosk-sign: the maker's key pair and signed installers for the self-update.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/sign/SignCommandLine.h"
#include "tools/sign/SignCommands.h"
#include "tools/sign/SignErrors.h"
#include "tools/sign/SignUsage.h"

int main(int argc, char** argv) {
    using namespace mervosk::tools::sign;
    try {
        // Parsing happens inside the try, so a SignUsageError thrown while reading the arguments
        // exits with 2.
        const SignCommandLine line = parseSignCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        switch (line.command) {
            case SignCommandLine::Command::Help:
                std::fputs(signUsageText().c_str(), stdout);
                return 0;
            case SignCommandLine::Command::Keygen:
                keygen(line, stdout);
                return 0;
            case SignCommandLine::Command::Sign:
                signFile(line, stdout);
                return 0;
            case SignCommandLine::Command::Verify:
                // verify's result is passed on as the exit code: 0 when authentic, 1 otherwise.
                return verifyFile(line, stdout, stderr);
        }
    } catch (const SignUsageError& e) {
        std::fprintf(stderr, "mervosk-sign：%s\n运行 mervosk-sign --help 查看用法。\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mervosk-sign：%s\n", e.what());
        return 1;
    }
    // This is reached only when command holds a value outside the enum, since every listed case
    // returns.
    return 1;
}
