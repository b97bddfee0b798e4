// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/WindowMemory.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTableView>
#include <QWidget>
#include <QtGlobal>
#include <utility>

#include "ui/ColumnFitter.h"

namespace mervosk::ui {

WindowMemory::WindowMemory(QWidget& window, std::vector<ColumnFitter*> lists, WindowStateFile file)
    : QObject(&window), m_window(window), m_lists(std::move(lists)), m_file(std::move(file)) {
    restore();
    window.installEventFilter(this);
    // The program ends without hiding its windows.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        if (m_window.isVisible()) {
            keep();
        }
    });
}

void WindowMemory::restore() {
    const KeptWindowState kept = m_file.load(m_window.objectName());
    if (kept.size) {
        QSize size = kept.size->expandedTo(m_window.minimumSize());
        // A size kept on a larger screen is not wider or taller than this one.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            size = size.boundedTo(screen->availableSize().expandedTo(m_window.minimumSize()));
        }
        m_window.resize(size);
    }
    for (ColumnFitter* list : m_lists) {
        const auto widths = kept.columnWidths.find(list->view().objectName());
        if (widths != kept.columnWidths.end()) {
            list->setUserWidths(widths->second);
        }
    }
}

void WindowMemory::keep() const {
    KeptWindowState state;
    // A maximised window comes back at the size it had before.
    const QSize normal = m_window.normalGeometry().size();
    state.size = m_window.isMaximized() && !normal.isEmpty() ? normal : m_window.size();
    for (const ColumnFitter* list : m_lists) {
        if (!list->userWidths().empty()) {
            state.columnWidths[list->view().objectName()] = list->userWidths();
        }
    }
    try {
        m_file.save(m_window.objectName(), state);
    } catch (const WindowStateError& e) {
        // Only a convenience is lost; the window itself is as the user left it.
        qWarning("%s", e.what());
    }
}

bool WindowMemory::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window && event->type() == QEvent::Hide && !m_window.isMinimized()) {
        keep();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace mervosk::ui
