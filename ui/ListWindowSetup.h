// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <Qt>
#include <initializer_list>

class QAbstractItemModel;
class QDialog;
class QLabel;
class QPushButton;
class QTableView;
class QWidget;

namespace mervosk::ui {

class ResultListView;

/// The frame of the windows that show what the history holds: a dialog of fixed size with a title and a
/// close box, no other title-bar button.
inline constexpr Qt::WindowFlags kListWindowFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                    Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

/// Names `window`, titles it and gives it the windows' font and its fixed size.
void setUpListWindow(QDialog& window, const QString& objectName, const QString& title, QSize size);
/// The line along the window's top, `lbl1`, that says what the window shows.
QLabel* addHeading(QDialog& window);
/// A list the user reads but does not edit, in SimSun 12 in its cells and headers, named for screen readers;
/// `model` may come later.
ResultListView* addReadOnlyList(QWidget& parent, const QString& objectName, const QString& accessibleName,
                                const QRect& place, QAbstractItemModel* model = nullptr);
/// A push button in SimSun 12 that Enter does not press.
QPushButton* addButton(QWidget& parent, const QString& objectName, const QString& text, const QRect& place);
/// The widths of the list's first columns, left to right.
void setColumnWidths(QTableView& list, std::initializer_list<int> widths);
/// Shows the window in front of the others, with the focus.
void showInFront(QDialog& window);

}  // namespace mervosk::ui
