// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QTableView>

namespace mervosk::ui {

/// The results list: report style with grid lines, whole-row single selection that is hidden while
/// the list lacks the focus, no sorting, the first cell editable in place, fixed-height rows.
class ResultListView : public QTableView {
    Q_OBJECT

public:
    explicit ResultListView(QWidget* parent = nullptr);

    /// The selected row's position, or -1.
    int selectedPosition() const;

signals:
    /// A double-click anywhere in the list, after the selection has followed the click.
    void doubleClickedAnywhere();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace mervosk::ui
