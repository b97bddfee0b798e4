// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/LedgerText.h"

#include <string>

#include "submission/history/LedgerRules.h"

namespace mervosk::ui {

QString ledgerStateWord(history::LedgerState state) {
    switch (state) {
        case history::LedgerState::New:
            return QStringLiteral("新增");
        case history::LedgerState::Present:
            return QStringLiteral("在");
        case history::LedgerState::Lost:
            return QStringLiteral("丢失");
        case history::LedgerState::Unknown:
            break;
    }
    return QStringLiteral("未知");
}

QString ledgerReasonWord(const history::LedgerEntry& entry) {
    if (entry.state == history::LedgerState::Lost && entry.lostReason) {
        return QString::fromStdString(std::string(history::lostReasonText(*entry.lostReason)));
    }
    if (entry.state == history::LedgerState::Unknown && entry.unknownReason) {
        return QString::fromStdString(*entry.unknownReason);
    }
    return {};
}

std::optional<QColor> ledgerStateColour(history::LedgerState state) {
    // Light enough that the black text stays easy to read.
    switch (state) {
        case history::LedgerState::New:
            return QColor(198, 239, 206);
        case history::LedgerState::Lost:
            return QColor(255, 199, 206);
        default:
            return std::nullopt;
    }
}

// The hues of the backgrounds above, dark enough for lines and marks.
QColor linkedInk() {
    return QColor(24, 128, 56);
}

QColor nofollowInk() {
    return QColor(0, 102, 204);
}

QColor lostInk() {
    return QColor(200, 16, 46);
}

}  // namespace mervosk::ui
