// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QString>

namespace mervosk::ui {

/// The reason of an outcome in the window's language: the client's short English reasons in Chinese,
/// anything not known shown as it is.
QString reasonInChinese(const QString& reason);

/// The tooltip of a status cell.
QString outcomeTooltip(bool success, const QString& reason);

}  // namespace mervosk::ui
