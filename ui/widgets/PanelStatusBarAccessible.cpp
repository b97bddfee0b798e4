// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/widgets/PanelStatusBarAccessible.h"

#include "ui/widgets/PanelStatusBar.h"
#include "ui/widgets/StatusPanelAccessible.h"

namespace mervosk::ui {

PanelStatusBarAccessible::PanelStatusBarAccessible(PanelStatusBar* bar)
    : QAccessibleWidget(bar, QAccessible::StatusBar) {}

PanelStatusBarAccessible::~PanelStatusBarAccessible() {
    for (const QAccessible::Id id : m_panels) {
        if (id != 0) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }
}

PanelStatusBar* PanelStatusBarAccessible::bar() const {
    return static_cast<PanelStatusBar*>(widget());
}

int PanelStatusBarAccessible::panelCount() const {
    return bar()->panelCount();
}

QAccessibleInterface* PanelStatusBarAccessible::panel(int index) const {
    if (m_panels.size() < static_cast<std::size_t>(panelCount())) {
        m_panels.resize(static_cast<std::size_t>(panelCount()), 0);
    }
    QAccessible::Id& id = m_panels[static_cast<std::size_t>(index)];
    if (id == 0) {
        id = QAccessible::registerAccessibleInterface(new StatusPanelAccessible(bar(), index));
    }
    return QAccessible::accessibleInterface(id);
}

int PanelStatusBarAccessible::childCount() const {
    return panelCount() + QAccessibleWidget::childCount();
}

QAccessibleInterface* PanelStatusBarAccessible::child(int index) const {
    if (index < 0) {
        return nullptr;
    }
    if (index < panelCount()) {
        return panel(index);
    }
    return QAccessibleWidget::child(index - panelCount());
}

int PanelStatusBarAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        if (m_panels[i] != 0 && QAccessible::accessibleInterface(m_panels[i]) == child) {
            return static_cast<int>(i);
        }
    }
    const int widgetIndex = QAccessibleWidget::indexOfChild(child);
    return widgetIndex < 0 ? -1 : panelCount() + widgetIndex;
}

// A widget on the bar lies over the panel beneath it, so the search runs from the last child back.
QAccessibleInterface* PanelStatusBarAccessible::childAt(int x, int y) const {
    for (int i = childCount() - 1; i >= 0; --i) {
        QAccessibleInterface* candidate = child(i);
        if (candidate != nullptr && candidate->isValid() && !candidate->state().invisible &&
            candidate->rect().contains(x, y)) {
            return candidate;
        }
    }
    return nullptr;
}

}  // namespace mervosk::ui
