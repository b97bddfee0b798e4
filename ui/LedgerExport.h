// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QString>

namespace mervosk::ui {

class LedgerModel;

/// The pages the ledger table shows, as CSV (状态, 网址, 外链, 首次发现, 最后检查, 有链接次数, 检查次数), UTF-8
/// with a byte-order mark, in the table's order. The file appears whole or not at all; throws ExportError.
void writeLedgerCsv(const LedgerModel& model, const QString& file);

}  // namespace mervosk::ui
