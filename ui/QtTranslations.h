// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

class QCoreApplication;

namespace mervosk::ui {

/// Gives Qt's own texts (file dialogs, standard buttons, the menus of edit boxes and of the announcement pane)
/// in Simplified Chinese, the program's language, from Qt's installed translations. Where they are missing
/// Qt speaks English, and the program's error output says so.
void installQtTranslations(QCoreApplication& application);

}  // namespace mervosk::ui
