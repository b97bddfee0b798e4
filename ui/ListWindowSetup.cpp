// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/ListWindowSetup.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include "ui/Fonts.h"
#include "ui/widgets/AccessibleFactory.h"
#include "ui/widgets/ResultListView.h"

namespace mervosk::ui {

// The minimum size is set before the resize, so a `size` smaller than the minimum is raised to it
// by Qt.
void setUpListWindow(QDialog& window, const QString& objectName, const QString& title, QSize size, QSize minimum) {
    installAccessibleFactory();  // its controls are read as what they are
    window.setObjectName(objectName);
    window.setWindowTitle(title);
    window.setFont(msSansSerif11());
    window.setMinimumSize(minimum);
    window.resize(size);
}

QLabel* addHeading(QDialog& window) {
    auto* heading = new QLabel(&window);
    heading->setObjectName(QStringLiteral("lbl1"));
    heading->setFont(simSun12());
    // The heading spans the window's width at the time of the call, less 10 px on each side. Call
    // this after setUpListWindow has resized the window, because the geometry is fixed and does
    // not follow later resizes.
    heading->setGeometry(10, 8, window.width() - 20, 16);
    return heading;
}

ResultListView* addReadOnlyList(QWidget& parent, const QString& objectName, const QString& accessibleName,
                                const QRect& place, QAbstractItemModel* model) {
    // With NoEditTriggers, the cells still select but never open an editor.
    auto* list = new ResultListView(&parent);
    list->setObjectName(objectName);
    list->setFont(simSun12());
    list->horizontalHeader()->setFont(simSun12());
    if (model != nullptr) {
        list->setModel(model);
    }
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAccessibleName(accessibleName);
    list->setGeometry(place);
    return list;
}

QPushButton* addButton(QWidget& parent, const QString& objectName, const QString& text, const QRect& place) {
    auto* button = new QPushButton(text, &parent);
    button->setObjectName(objectName);
    // The accessible name is the visible text without its access-key marking.
    button->setAccessibleName(withoutAccessKey(text));
    button->setFont(simSun12());
    button->setGeometry(place);
    button->setAutoDefault(false);
    return button;
}

QString withoutAccessKey(const QString& text) {
    // The pattern matches "(&", one character that is not an ampersand, and ")".
    static const QRegularExpression bracketed(QStringLiteral("\\(&[^&]\\)"));
    QString plain = text;
    // For example, "A && B(&S)" first loses "(&S)" and becomes "A && B". The "&&" is then held
    // aside, the lone ampersands are dropped, and the result is "A & B".
    plain.remove(bracketed);
    // A lone ampersand marks the key; a doubled one stands for itself.
    plain.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    plain.remove(QLatin1Char('&'));
    plain.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return plain;
}

void setColumnWidths(QTableView& list, std::initializer_list<int> widths) {
    int column = 0;
    for (const int width : widths) {
        // Columns are numbered from 0, and columns after the last given width keep their widths.
        list.setColumnWidth(column++, width);
    }
}

void showInFront(QDialog& window) {
    window.show();
    // raise and activateWindow also bring a window that is already showing to the front and give
    // it the focus.
    window.raise();
    window.activateWindow();
}

}  // namespace mervosk::ui
