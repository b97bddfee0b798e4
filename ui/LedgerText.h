// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <optional>

#include "submission/history/LedgerEntry.h"

namespace mervosk::ui {

/// Every state, in the order the filter offers them.
inline constexpr std::array<history::LedgerState, 4> kLedgerStates{
    history::LedgerState::New, history::LedgerState::Present, history::LedgerState::Lost,
    history::LedgerState::Unknown};

/// "新增", "在", "丢失" or "未知", as the console writes them.
QString ledgerStateWord(history::LedgerState state);
/// Why the page is 丢失 (链接已删除, 改为本站, 页面已删除, 长期打不开) or 未知 (the failure); empty otherwise.
QString ledgerReasonWord(const history::LedgerEntry& entry);
/// The background that marks a page that came or went; none for the others.
std::optional<QColor> ledgerStateColour(history::LedgerState state);

/// The chart's colours, each strong enough to read as a thin line on white (at least 3:1 against it).
/// 有链接: the green of the pages that came.
QColor linkedInk();
/// 其中 nofollow: a blue apart from the other two.
QColor nofollowInk();
/// 本次丢失: the red of the pages that went.
QColor lostInk();

}  // namespace mervosk::ui
