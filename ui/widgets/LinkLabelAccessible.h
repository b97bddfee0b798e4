// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QAccessibleWidget>

namespace mervosk::ui {

class LinkLabel;

/// A LinkLabel as assistive technology sees it: a link named by its text, its address as description,
/// pressed through the action interface as with a click.
class LinkLabelAccessible : public QAccessibleWidget {
public:
    explicit LinkLabelAccessible(LinkLabel* label);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    LinkLabel* label() const;
};

}  // namespace mervosk::ui
