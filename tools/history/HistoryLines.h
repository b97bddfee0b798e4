// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>

#include "submission/history/HistoryRow.h"
#include "submission/history/LedgerEntry.h"
#include "submission/history/RecordedRun.h"

namespace mervosk::tools {

/// What state a run ended in, as list shows it: 已完成, 已停止, 未完成 (still going, or its program died) or
/// 模板库出错.
std::string runStateText(const history::RecordedRun& run);

/// One run as a TAB-separated line, without its line end: id, start in local time, domain, rows, successes,
/// links (empty when it did not check them), state, front end (窗口 or 控制台), 新增 and 丢失 (empty when it did
/// not check).
std::string runTabLine(const history::RecordedRun& run);
/// One run as a JSON object on one line, its keys the columns of the table runs.
std::string runJsonLine(const history::RecordedRun& run);

/// Why a page is 丢失 (链接已删除, 改为本站, 页面已删除, 长期打不开) or 未知 (the failure, or why it could not be
/// checked); empty for the other states.
std::string ledgerReasonText(const history::LedgerEntry& entry);

/// One page of a ledger as a TAB-separated line: state, address, latest verdict, first seen linked and last
/// checked (local time), linked/checked as 3/4; for a page 丢失 or 未知, its reason after them.
std::string ledgerTabLine(const history::LedgerEntry& entry);
/// One page of a ledger as a JSON object on one line: state, url, verdict, first_linked_utc,
/// last_checked_utc, linked_count, checked_count, lost_reason, unknown_reason, last_linked_utc,
/// unreachable_since_utc (null when they do not apply).
std::string ledgerJsonLine(const history::LedgerEntry& entry);

/// One row as mervosk-submit prints it: seq, url, status, reason; with `checked`, verdict and flags follow.
std::string rowTabLine(const history::HistoryRow& row, bool checked);
/// One row as mervosk-submit --json prints it; with `checked`, "link", "noindex", "robots" (with `robotsChecked`)
/// and "canonical" follow.
std::string rowJsonLine(const history::HistoryRow& row, bool checked, bool robotsChecked = false);

}  // namespace mervosk::tools
