// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QString>
#include <stdexcept>

namespace mervosk::ui {

class ResultListModel;

/// An export that could not be written; what() is a message for the user (UTF-8).
class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One field of a CSV line, quoted when it must be.
QString csvField(const QString& text);

/// Every row as CSV (序号, 网址, 状态, 原因, and once the list has its link column, 外链 and noindex), UTF-8
/// with a byte-order mark so that spreadsheet programs read the Chinese text. The file appears whole or not
/// at all; throws ExportError.
void writeResultsCsv(const ResultListModel& model, const QString& file);

/// The addresses of every successful row, one per line.
QString successfulUrls(const ResultListModel& model);

/// The addresses of every row whose page links to the domain ("有链接"), one per line.
QString linkedUrls(const ResultListModel& model);

}  // namespace mervosk::ui
