// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/widgets/ResultListView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

namespace mervosk::ui {
namespace {

// Paints a selected row as unselected while the list lacks the focus.
class HiddenSelectionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* view = qobject_cast<const QAbstractItemView*>(parent());
        if (view != nullptr && !view->hasFocus()) {
            option->state &= ~QStyle::State_Selected;
        }
        option->state &= ~QStyle::State_HasFocus;
    }
};

// The narrowest the yielding column becomes.
constexpr int kYieldingMinimum = 60;

}  // namespace

ResultListView::ResultListView(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new HiddenSelectionDelegate(this));
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setSortingEnabled(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows of one run or one domain share the start and the tail of their addresses less than their host and path.
    setTextElideMode(Qt::ElideRight);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    // Uniform rows keep a list of 100,000 rows cheap to lay out.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(17);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
}

int ResultListView::selectedPosition() const {
    if (selectionModel() == nullptr) {
        return -1;
    }
    const std::vector<int> rows = selectedPositions();
    return rows.empty() ? -1 : rows.front();
}

std::vector<int> ResultListView::selectedPositions() const {
    std::vector<int> positions;
    if (selectionModel() != nullptr) {
        for (const QModelIndex& row : selectionModel()->selectedRows()) {
            positions.push_back(row.row());
        }
    }
    std::sort(positions.begin(), positions.end());
    return positions;
}

void ResultListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    emit doubleClickedAnywhere();
}

void ResultListView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && state() != QAbstractItemView::EditingState && selectedPosition() >= 0) {
        emit enterPressed();
    }
    QTableView::keyPressEvent(event);
}

void ResultListView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    viewport()->update();
}

void ResultListView::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    viewport()->update();
}

void ResultListView::setYieldingColumn(int column) {
    m_yieldingColumn = column;
    m_yieldingWidth = columnWidth(column);
    fitColumns();
}

void ResultListView::fitColumns() {
    if (m_yieldingColumn < 0 || model() == nullptr || m_yieldingColumn >= model()->columnCount()) {
        return;
    }
    int others = 0;
    for (int column = 0; column < model()->columnCount(); ++column) {
        if (column != m_yieldingColumn && !isColumnHidden(column)) {
            others += columnWidth(column);
        }
    }
    // A vertical scroll bar that may yet appear takes its room now, so that the columns do not jump.
    const int scrollBar = verticalScrollBar()->isVisible() ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int room = viewport()->width() - scrollBar - others;
    setColumnWidth(m_yieldingColumn, std::clamp(room, kYieldingMinimum, std::max(m_yieldingWidth, kYieldingMinimum)));
}

void ResultListView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    fitColumns();
}

}  // namespace mervosk::ui
