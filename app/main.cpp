// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "app/ProgramStart.h"

// The program reads no command line: everything it needs is fixed at build time or lies beside it.
int main(int argc, char** argv) {
    mervosk::app::runProgram(argc, argv, mervosk::ui::MainWindowSettings::defaults());
}
