// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/ColumnFitter.h"

#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <utility>

namespace mervosk::ui {
namespace {

// The widest a column grows to fit its contents; its header always fits.
constexpr int kWidestFitted = 240;
// Room beside a cell's text, so that a fitted text is not elided by a pixel.
constexpr int kSlack = 6;

}  // namespace

ColumnFitter::ColumnFitter(QTableView& view, int stretchColumn)
    : QObject(&view), m_view(view), m_stretchColumn(stretchColumn) {
    connect(m_view.horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // Only the user's drags are kept; the stretching column follows the window.
        if (!m_fitting && column != m_stretchColumn) {
            if (const QString name = key(column); !name.isEmpty()) {
                m_userWidths[name] = width;
            }
        }
    });
    fit();
}

void ColumnFitter::setUserWidths(std::map<QString, int> widths) {
    m_userWidths = std::move(widths);
    fit();
}

void ColumnFitter::follow(QAbstractItemModel* model) {
    if (model == m_model) {
        return;
    }
    disconnect(m_reset);
    disconnect(m_columns);
    m_model = model;
    if (model != nullptr) {
        // Queued: once the view has taken the change in, and never into a view being torn down with its model.
        m_reset = connect(model, &QAbstractItemModel::modelReset, this, &ColumnFitter::fit, Qt::QueuedConnection);
        m_columns =
            connect(model, &QAbstractItemModel::columnsInserted, this, &ColumnFitter::fit, Qt::QueuedConnection);
    }
}

QString ColumnFitter::key(int column) const {
    return m_model != nullptr ? m_model->headerData(column, Qt::Horizontal).toString() : QString();
}

int ColumnFitter::fittedWidth(int column) const {
    const int header = m_view.horizontalHeader()->sectionSizeHint(column);
    // The table's own measure (over the rows in view and a sample of the rest), public on its base.
    const int contents = static_cast<const QAbstractItemView&>(m_view).sizeHintForColumn(column) + kSlack;
    return std::max(header, std::min(contents, kWidestFitted));
}

void ColumnFitter::fit() {
    follow(m_view.model());
    if (m_model == nullptr) {
        return;
    }
    m_fitting = true;
    QHeaderView* header = m_view.horizontalHeader();
    header->setStretchLastSection(false);
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (column == m_stretchColumn) {
            continue;
        }
        // A reset model forgets each column's mode.
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        const auto kept = m_userWidths.find(key(column));
        m_view.setColumnWidth(column, kept != m_userWidths.end() ? kept->second : fittedWidth(column));
    }
    if (m_stretchColumn < m_model->columnCount()) {
        header->setSectionResizeMode(m_stretchColumn, QHeaderView::Stretch);
    }
    m_fitting = false;
}

}  // namespace mervosk::ui
