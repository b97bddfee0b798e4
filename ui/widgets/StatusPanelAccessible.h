// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QAccessibleInterface>
#include <QPointer>

namespace mervosk::ui {

class PanelStatusBar;

/// One panel of a PanelStatusBar as assistive technology sees it: static text whose name and value are the
/// panel's text and whose extents are the panel's rectangle.
class StatusPanelAccessible : public QAccessibleInterface {
public:
    StatusPanelAccessible(PanelStatusBar* bar, int index) : m_bar(bar), m_index(index) {}

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override;

private:
    QPointer<PanelStatusBar> m_bar;
    int m_index;
};

}  // namespace mervosk::ui
