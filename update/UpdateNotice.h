// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QString>

class QWidget;

namespace mervosk::update {

/// The modal box that announces a new version: `text` exactly as given (never read as markup), caption
/// "发现新版本", the information icon and one OK button, owned by `owner`. Returns when it is dismissed.
void showUpdateNotice(QWidget* owner, const QString& text);

}  // namespace mervosk::update
