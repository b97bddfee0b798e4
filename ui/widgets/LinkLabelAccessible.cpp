// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/widgets/LinkLabelAccessible.h"

#include "ui/widgets/LinkLabel.h"

namespace mervosk::ui {

// Created with the Link role, so assistive technology reports the label as a link rather than as
// text.
LinkLabelAccessible::LinkLabelAccessible(LinkLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

LinkLabel* LinkLabelAccessible::label() const {
    return static_cast<LinkLabel*>(widget());
}

QString LinkLabelAccessible::text(QAccessible::Text t) const {
    switch (t) {
        case QAccessible::Name:
            // An explicit accessible name wins; otherwise the label's visible text names it.
            return label()->accessibleName().isEmpty() ? label()->text() : label()->accessibleName();
        case QAccessible::Description:
            // An explicit accessible description wins; otherwise the link's address serves as the
            // description.
            return label()->accessibleDescription().isEmpty() ? label()->address() : label()->accessibleDescription();
        default:
            return QAccessibleWidget::text(t);
    }
}

QAccessible::State LinkLabelAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    // The base widget state is kept, with the linked flag added.
    state.linked = true;
    return state;
}

QStringList LinkLabelAccessible::actionNames() const {
    return {pressAction()};
}

void LinkLabelAccessible::doAction(const QString& actionName) {
    // A press on a disabled label is ignored. Otherwise click() emits clicked(), as a mouse
    // release inside the label does.
    if (actionName == pressAction() && label()->isEnabled()) {
        label()->click();
    }
}

}  // namespace mervosk::ui
