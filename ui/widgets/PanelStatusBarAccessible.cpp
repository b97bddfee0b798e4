// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/widgets/PanelStatusBarAccessible.h"

#include <QWidget>

#include "ui/widgets/PanelStatusBar.h"
#include "ui/widgets/StatusPanelAccessible.h"

namespace mervosk::ui {

// Its role is StatusBar, so assistive technology sees a status bar whatever children parts() gives
// it.
PanelStatusBarAccessible::PanelStatusBarAccessible(PanelStatusBar* bar)
    : QAccessibleWidget(bar, QAccessible::StatusBar) {}

// panel() registers each panel interface with Qt. Each registered id is released here. An entry
// still 0 was never asked for and has nothing to release.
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
    // The list grows to the current panel count on demand. New entries are 0, meaning "not made
    // yet", so each panel's interface is made once and then reused.
    if (m_panels.size() < static_cast<std::size_t>(panelCount())) {
        m_panels.resize(static_cast<std::size_t>(panelCount()), 0);
    }
    // A reference, so that the id Qt hands back on registration is stored in the list.
    QAccessible::Id& id = m_panels[static_cast<std::size_t>(index)];
    if (id == 0) {
        id = QAccessible::registerAccessibleInterface(new StatusPanelAccessible(bar(), index));
    }
    return QAccessible::accessibleInterface(id);
}

QAccessibleInterface* PanelStatusBarAccessible::interfaceOf(const Part& part) const {
    // A widget part is the widget's own interface from Qt. A panel part is the cached panel
    // interface.
    return part.widget != nullptr ? QAccessible::queryAccessibleInterface(part.widget) : panel(part.panel);
}

std::vector<PanelStatusBarAccessible::Part> PanelStatusBarAccessible::parts() const {
    // The widgets Qt itself counts as the bar's children, by the panel their left edge lies in.
    std::vector<std::vector<QWidget*>> placed(static_cast<std::size_t>(panelCount()));
    // The base class is called by name. The unqualified childCount() and child() are overridden to
    // call parts(), and calling them here would recurse without end.
    const int widgets = QAccessibleWidget::childCount();
    for (int i = 0; i < widgets; ++i) {
        QAccessibleInterface* each = QAccessibleWidget::child(i);
        auto* widget = each != nullptr ? qobject_cast<QWidget*>(each->object()) : nullptr;
        // With no panels there is nowhere to place a widget, so it is left out.
        if (widget != nullptr && !placed.empty()) {
            // panelAt() clamps the column. With widths {100, 50}, a widget at x=120 goes to panel
            // 1, and one at x=-5 goes to panel 0.
            placed[static_cast<std::size_t>(bar()->panelAt(widget->x()))].push_back(widget);
        }
    }
    std::vector<Part> parts;
    for (int p = 0; p < panelCount(); ++p) {
        const std::vector<QWidget*>& inPanel = placed[static_cast<std::size_t>(p)];
        // A panel with text "Ready" and a widget gives the panel, then the widget. The same panel
        // with empty text gives only the widget.
        if (inPanel.empty() || !bar()->panelText(p).isEmpty()) {
            parts.push_back({p, nullptr});
        }
        for (QWidget* widget : inPanel) {
            parts.push_back({-1, widget});
        }
    }
    return parts;
}

int PanelStatusBarAccessible::childCount() const {
    return static_cast<int>(parts().size());
}

QAccessibleInterface* PanelStatusBarAccessible::child(int index) const {
    const std::vector<Part> all = parts();
    if (index < 0 || static_cast<std::size_t>(index) >= all.size()) {
        return nullptr;
    }
    return interfaceOf(all[static_cast<std::size_t>(index)]);
}

int PanelStatusBarAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (child == nullptr) {
        return -1;
    }
    const std::vector<Part> all = parts();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The match is by pointer. It holds for panels because panel() returns the same registered
        // interface each time.
        if (interfaceOf(all[i]) == child) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int PanelStatusBarAccessible::indexOfPanel(int panel) const {
    const std::vector<Part> all = parts();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].widget == nullptr && all[i].panel == panel) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A widget on the bar lies over the panel beneath it, so widgets are asked first, the last placed first.
QAccessibleInterface* PanelStatusBarAccessible::childAt(int x, int y) const {
    const std::vector<Part> all = parts();
    // There are two passes, widgets first and then panels. Each pass walks backwards, so the last
    // placed widget wins where widgets overlap.
    for (const bool widgets : {true, false}) {
        for (auto part = all.rbegin(); part != all.rend(); ++part) {
            if ((part->widget != nullptr) != widgets) {
                continue;
            }
            QAccessibleInterface* candidate = interfaceOf(*part);
            // Invalid or invisible candidates are skipped. rect() is in screen coordinates, as are
            // x and y.
            if (candidate != nullptr && candidate->isValid() && !candidate->state().invisible &&
                candidate->rect().contains(x, y)) {
                return candidate;
            }
        }
    }
    return nullptr;
}

}  // namespace mervosk::ui
