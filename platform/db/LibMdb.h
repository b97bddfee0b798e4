// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

// mdbtools.h includes glib.h inside its extern "C" block, where glib's C++ templates do not compile;
// included first, glib.h is skipped there.
#include <glib.h>
#include <iconv.h>

#include <mdbtools.h>
