// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QAccessibleWidget>
#include <vector>

namespace mervosk::ui {

class PanelStatusBar;

/// A PanelStatusBar as assistive technology sees it: a status bar whose first children are its panels,
/// followed by the widgets placed on it (the home link), each its own element.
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

private:
    PanelStatusBar* bar() const;
    int panelCount() const;
    QAccessibleInterface* panel(int index) const;

    // Made when first asked for and registered with Qt, which hands out their ids; removed with the bar.
    mutable std::vector<QAccessible::Id> m_panels;
};

}  // namespace mervosk::ui
