// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/LedgerExport.h"

#include <QSaveFile>
#include <QStringList>

#include "ui/LedgerModel.h"
#include "ui/ResultExport.h"

namespace mervosk::ui {

void writeLedgerCsv(const LedgerModel& model, const QString& file) {
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        throw ExportError(QStringLiteral("无法写入文件 %1: %2").arg(file, out.errorString()).toStdString());
    }
    QByteArray text("\xEF\xBB\xBF");
    text += QStringLiteral("状态,网址,外链,首次发现,最后检查,有链接次数,检查次数,原因\r\n").toUtf8();
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList fields;
        // The columns as they were before the reason came, the reason last.
        for (const int column : {LedgerModel::StateColumn, LedgerModel::UrlColumn, LedgerModel::VerdictColumn,
                                 LedgerModel::FirstLinkedColumn, LedgerModel::LastCheckedColumn}) {
            fields << csvField(model.data(model.index(row, column)).toString());
        }
        // Two numbers, not "3/4", which a spreadsheet would take for a date.
        const history::LedgerEntry* entry = model.entry(row);
        fields << QString::number(entry->linkedCount) << QString::number(entry->checkedCount);
        fields << csvField(model.data(model.index(row, LedgerModel::ReasonColumn)).toString());
        text += fields.join(QLatin1Char(',')).toUtf8();
        text += "\r\n";
    }
    if (out.write(text) != text.size() || !out.commit()) {
        throw ExportError(QStringLiteral("无法写入文件 %1: %2").arg(file, out.errorString()).toStdString());
    }
}

}  // namespace mervosk::ui
