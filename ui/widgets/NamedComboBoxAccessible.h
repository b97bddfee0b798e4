// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace mervosk::ui {

/// A combo box that cannot be typed in, as assistive technology sees it: named by its accessible name, else by
/// the label that points at it, else by its current item (on Linux Qt's own names it by its current item
/// always, which says nothing of what it chooses); read by its current item, its list as its one child, opened
/// by its action.
class NamedComboBoxAccessible : public QAccessibleWidget {
public:
    explicit NamedComboBoxAccessible(QComboBox* box);

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    QComboBox* box() const;
};

}  // namespace mervosk::ui
