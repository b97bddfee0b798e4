// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/ExportFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace mervosk::ui {

QString exportFolder() {
    // An empty result means the platform has no writable documents location.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A documents path that is set but does not exist on disk also falls back to the home folder,
    // so the dialog never opens in a missing folder.
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

QString askExportFile(QWidget* owner, const QString& suggestedName) {
    // The suggested name is joined onto the start folder, so the dialog opens there with the name
    // already filled in.
    return QFileDialog::getSaveFileName(owner, QStringLiteral("导出为 CSV"),
                                        QDir(exportFolder()).filePath(suggestedName),
                                        QStringLiteral("CSV 文件 (*.csv)"));
}

}  // namespace mervosk::ui
