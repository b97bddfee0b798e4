// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QString>

#include "submission/linkcheck/LinkVerdict.h"

namespace mervosk::ui {

/// The verdict alone: "有链接", "nofollow", "仅文字", "无", "无法检查" or "本站".
QString verdictWord(submission::LinkVerdict::Kind kind);

/// The text of a link cell: the verdict, followed by "（noindex）" when the page asks not to be indexed,
/// "（robots.txt 禁止）" when its host's robots.txt keeps crawlers off ("（robots.txt 未读到）" when it was not read in
/// the row's time) and "（规范网址指向别处）" when its canonical address is another page.
QString verdictCellText(const submission::LinkVerdict& verdict);

/// The tooltip of a link cell: in a sentence what the verdict means and, where a link was found, its
/// address and rel; a line more for each of the flags.
QString verdictTooltip(const submission::LinkVerdict& verdict);

}  // namespace mervosk::ui
