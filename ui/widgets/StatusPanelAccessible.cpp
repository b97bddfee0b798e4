// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/widgets/StatusPanelAccessible.h"

#include <QWidget>

#include "ui/widgets/PanelStatusBar.h"

namespace mervosk::ui {

// The bar is held through a QPointer, so a deleted bar makes the panel invalid. A panel count that
// has shrunk below the index does too. The other methods test this first.
bool StatusPanelAccessible::isValid() const {
    return !m_bar.isNull() && m_index < m_bar->panelCount();
}

QWindow* StatusPanelAccessible::window() const {
    return isValid() ? m_bar->window()->windowHandle() : nullptr;
}

QAccessibleInterface* StatusPanelAccessible::parent() const {
    return isValid() ? QAccessible::queryAccessibleInterface(m_bar.data()) : nullptr;
}

QString StatusPanelAccessible::text(QAccessible::Text t) const {
    // Name and Value both read the panel's text. Any other kind of text is empty.
    if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value)) {
        return {};
    }
    return m_bar->panelText(m_index);
}

QRect StatusPanelAccessible::rect() const {
    if (!isValid()) {
        return {};
    }
    const QRect panel = m_bar->panelRect(m_index);
    // panelRect() is in bar coordinates. A panel at (100,0) on a bar whose top-left is at screen
    // point (10,500) maps to (110,500), keeping its size.
    return {m_bar->mapToGlobal(panel.topLeft()), panel.size()};
}

QAccessible::State StatusPanelAccessible::state() const {
    QAccessible::State state;
    state.readOnly = true;
    // A panel is invisible whenever it is invalid or the bar is hidden.
    state.invisible = !isValid() || !m_bar->isVisible();
    return state;
}

}  // namespace mervosk::ui
