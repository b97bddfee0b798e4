// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QString>

class QWidget;

namespace mervosk::ui {

/// Asks where to save a CSV export, in the user's documents folder unless the user goes elsewhere, with
/// `suggestedName` filled in; empty when the user cancels.
QString askExportFile(QWidget* owner, const QString& suggestedName);

/// Where the export dialog starts: the documents folder, or the home folder where there is none.
QString exportFolder();

}  // namespace mervosk::ui
