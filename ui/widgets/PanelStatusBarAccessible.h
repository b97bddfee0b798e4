// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QAccessibleWidget>
#include <vector>

class QWidget;

namespace mervosk::ui {

class PanelStatusBar;

/// A PanelStatusBar as assistive technology sees it: a status bar whose children are its panels from left to
/// right. A panel is its static text, then the widgets placed in it (the home link), each its own element; a
/// panel that holds widgets and no text is only those widgets.
class PanelStatusBarAccessible : public QAccessibleWidget {
public:
    explicit PanelStatusBarAccessible(PanelStatusBar* bar);
    ~PanelStatusBarAccessible() override;
    PanelStatusBarAccessible(const PanelStatusBarAccessible&) = delete;
    PanelStatusBarAccessible& operator=(const PanelStatusBarAccessible&) = delete;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    /// The child that reads panel `panel`'s text; -1 while the panel is seen only as the widgets it holds.
    int indexOfPanel(int panel) const;

private:
    // One child: a panel's text, or a widget placed on the bar.
    struct Part {
        int panel = -1;
        QWidget* widget = nullptr;
    };

    PanelStatusBar* bar() const;
    int panelCount() const;
    QAccessibleInterface* panel(int index) const;
    QAccessibleInterface* interfaceOf(const Part& part) const;
    // Worked out when asked, as widgets come and go and panels gain or lose their text.
    std::vector<Part> parts() const;

    // Made when first asked for and registered with Qt, which hands out their ids; removed with the bar.
    mutable std::vector<QAccessible::Id> m_panels;
};

}  // namespace mervosk::ui
