// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QTableView>
#include <vector>

namespace mervosk::ui {

/// The results list: report style with grid lines, whole-row single selection that is hidden while
/// the list lacks the focus, no sorting, the first cell editable in place, fixed-height rows. Tab leaves the
/// list (the arrow keys move inside it); texts too long for their cell are elided at the right, so that an
/// address keeps its host and path, which tell rows apart, and loses the common tail.
class ResultListView : public QTableView {
    Q_OBJECT

public:
    explicit ResultListView(QWidget* parent = nullptr);

    /// The selected row's position (the first one where several may be selected), or -1.
    int selectedPosition() const;
    /// Every selected row's position, top to bottom.
    std::vector<int> selectedPositions() const;

    /// The column that narrows, its text elided at the right, when the columns are wider than the list: the others
    /// then stay in view without scrolling sideways. It never grows past the width it had when set.
    void setYieldingColumn(int column);
    /// Narrows the yielding column as far as the columns now need (down to a small minimum).
    void fitColumns();

signals:
    /// A double-click anywhere in the list, after the selection has followed the click.
    void doubleClickedAnywhere();
    /// Enter or Return on a selected row while no cell is being edited: the keyboard's double-click.
    void enterPressed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_yieldingColumn = -1;
    int m_yieldingWidth = 0;  // the width it takes when there is room
};

}  // namespace mervosk::ui
