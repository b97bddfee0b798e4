// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "app/WebEngineSandbox.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace mervosk::app {

void disableWebEngineSandboxForRoot() {
#ifndef _WIN32
    // A value the user already set, whatever it is, is left alone and nothing is printed; for any
    // other user than root the sandbox stays on.
    if (geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        return;
    }
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    std::fputs("mervosk: 以 root 身份运行, 已关闭 Qt WebEngine 的沙盒 (QTWEBENGINE_DISABLE_SANDBOX=1)\n", stderr);
#endif
}

}  // namespace mervosk::app
