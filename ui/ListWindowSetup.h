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

/// The frame of the windows that show what the history holds: a dialog that can be resized, with a title,
/// minimise, maximise and close boxes.
inline constexpr Qt::WindowFlags kListWindowFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                    Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

/// Names `window`, titles it and gives it the windows' font, its size for the first time and the smallest it
/// may become (no largest).
void setUpListWindow(QDialog& window, const QString& objectName, const QString& title, QSize size, QSize minimum);
/// The line along the window's top, `lbl1`, that says what the window shows.
QLabel* addHeading(QDialog& window);
/// A list the user reads but does not edit, in SimSun 12 in its cells and headers, named for screen readers;
/// `model` may come later.
ResultListView* addReadOnlyList(QWidget& parent, const QString& objectName, const QString& accessibleName,
                                const QRect& place, QAbstractItemModel* model = nullptr);
/// A push button in SimSun 12 that Enter does not press. `text` gives its access key as "(&X)"; screen readers
/// read the text without it, and tell the key apart.
QPushButton* addButton(QWidget& parent, const QString& objectName, const QString& text, const QRect& place);
/// `text` without its access key: "关闭(&C)" is "关闭", "&Open" is "Open".
QString withoutAccessKey(const QString& text);
/// The widths of the list's first columns, left to right.
void setColumnWidths(QTableView& list, std::initializer_list<int> widths);
/// Shows the window in front of the others, with the focus.
void showInFront(QDialog& window);

}  // namespace mervosk::ui
