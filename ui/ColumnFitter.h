// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <map>

class QAbstractItemModel;
class QTableView;

namespace mervosk::ui {

/// Lays out a table's columns: one column stretches over the room the others leave, each other column fits
/// its contents and its header (up to a bound, so that one long text cannot push the rest out of view), unless
/// the user has dragged it to a width of their own, which it keeps. Refits soon after the model is reset or
/// gains columns; a window that fills or replaces the model otherwise calls fit().
class ColumnFitter : public QObject {
    Q_OBJECT

public:
    /// Owned by `view`.
    ColumnFitter(QTableView& view, int stretchColumn);

    /// Fits the columns to what the model now holds; follows a model the view was given since.
    void fit();

    QTableView& view() const { return m_view; }
    /// The widths the user gave columns, by header text.
    const std::map<QString, int>& userWidths() const { return m_userWidths; }
    /// Widths kept from an earlier showing; applied from the next fit on.
    void setUserWidths(std::map<QString, int> widths);

private:
    void follow(QAbstractItemModel* model);
    QString key(int column) const;
    int fittedWidth(int column) const;

    QTableView& m_view;
    int m_stretchColumn;
    std::map<QString, int> m_userWidths;
    QPointer<QAbstractItemModel> m_model;
    QMetaObject::Connection m_reset;
    QMetaObject::Connection m_columns;
    bool m_fitting = false;
};

}  // namespace mervosk::ui
