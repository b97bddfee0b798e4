// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "update/UpdateNotice.h"

#include <QMessageBox>

namespace mervosk::update {

void showUpdateNotice(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Information, "发现新版本", text, QMessageBox::Ok, owner);
    box.setObjectName("updateNotice");
    // The page writes this text; markup in it is shown as it stands, not rendered.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace mervosk::update
