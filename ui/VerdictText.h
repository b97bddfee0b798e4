// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QString>

#include "submission/linkcheck/LinkVerdict.h"

namespace mervosk::ui {

/// The verdict alone: "有链接", "nofollow", "仅文字", "无" or "无法检查".
QString verdictWord(submission::LinkVerdict::Kind kind);

/// The text of a link cell: the verdict, followed by "（noindex）" when the page asks not to be indexed.
QString verdictCellText(const submission::LinkVerdict& verdict);

/// The tooltip of a link cell: in a sentence what the verdict means and, where a link was found, its
/// address and rel; a second line when the page asks not to be indexed.
QString verdictTooltip(const submission::LinkVerdict& verdict);

}  // namespace mervosk::ui
