// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/widgets/NamedComboBoxAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace mervosk::ui {

NamedComboBoxAccessible::NamedComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

QComboBox* NamedComboBoxAccessible::box() const {
    return static_cast<QComboBox*>(widget());
}

QString NamedComboBoxAccessible::text(QAccessible::Text t) const {
    switch (t) {
        case QAccessible::Name:
            // The base name comes first; an empty name falls back to the current item.
            if (const QString named = QAccessibleWidget::text(t); !named.isEmpty()) {
                return named;
            }
            return box()->currentText();
        case QAccessible::Value:
            // The value is always the current item, whether or not the box has a name.
            return box()->currentText();
        default:
            return QAccessibleWidget::text(t);
    }
}

int NamedComboBoxAccessible::childCount() const {
    // The popup list is the only child exposed; without a view the box has no children.
    return box()->view() != nullptr ? 1 : 0;
}

QAccessibleInterface* NamedComboBoxAccessible::child(int index) const {
    // Any index other than 0 has no child.
    if (index != 0 || box()->view() == nullptr) {
        return nullptr;
    }
    return QAccessible::queryAccessibleInterface(box()->view());
}

int NamedComboBoxAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Only the box's own view counts as its child at 0; any other interface, or null, gives -1.
    return child != nullptr && box()->view() != nullptr && child->object() == box()->view() ? 0 : -1;
}

QAccessible::State NamedComboBoxAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    const QAbstractItemView* list = box()->view();
    // expanded follows whether the popup list is visible, and collapsed is always its opposite.
    state.expanded = list != nullptr && list->isVisible();
    state.collapsed = !state.expanded;
    return state;
}

QStringList NamedComboBoxAccessible::actionNames() const {
    // Both actions are listed and do the same thing in doAction().
    return {showMenuAction(), pressAction()};
}

void NamedComboBoxAccessible::doAction(const QString& actionName) {
    if ((actionName == showMenuAction() || actionName == pressAction()) && box()->isEnabled()) {
        // Each action toggles the list: an open list is hidden, a closed one is shown.
        if (box()->view() != nullptr && box()->view()->isVisible()) {
            box()->hidePopup();
        } else {
            box()->showPopup();
        }
    }
}

}  // namespace mervosk::ui
