// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/widgets/LinkLabel.h"

#include <QMouseEvent>
#include <utility>

#include "ui/widgets/AccessibleFactory.h"

namespace mervosk::ui {

LinkLabel::LinkLabel(const QString& text, QString address, QWidget* parent)
    : QLabel(text, parent), m_address(std::move(address)) {
    // Read as a link however the program was started.
    installAccessibleFactory();
    setCursor(Qt::PointingHandCursor);
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(blue);
    setForegroundRole(QPalette::WindowText);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        click();
    }
}

}  // namespace mervosk::ui
