// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/WindowAnchors.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace mervosk::ui {
namespace {

// Where a span from `start` of `length` goes along one axis when the window grows by `growth`.
std::pair<int, int> follow(int start, int length, int growth, bool nearEdge, bool farEdge) {
    // When both edges are anchored, the control stretches with the window. The length is clamped
    // at zero, so shrinking never gives a negative size. For example, start 10, length 100 and
    // growth -150 gives {10, 0}.
    if (farEdge && nearEdge) {
        return {start, std::max(0, length + growth)};
    }
    // Anchored only to the far edge, the control moves and keeps its distance from that edge. For
    // example, start 300 and growth 40 gives x 340.
    if (farEdge) {
        return {start + growth, length};
    }
    return {start, length};
}

}  // namespace

// Growth is measured from the size taken here and from each control's rect taken in anchor(). So
// anchor() must be called while the window still has this size.
WindowAnchors::WindowAnchors(QWidget& window) : QObject(&window), m_window(window), m_placedFor(window.size()) {
    window.installEventFilter(this);
}

void WindowAnchors::anchor(QWidget* control, Qt::Edges edges) {
    m_controls.push_back({control, control->geometry(), edges});
}

void WindowAnchors::place() {
    const int wider = m_window.width() - m_placedFor.width();
    const int taller = m_window.height() - m_placedFor.height();
    for (const Anchored& each : m_controls) {
        // With no edges given, or with the right edge alone absent, the left edge is implied. A
        // near edge alone leaves the control where it was placed.
        const bool left = each.edges.testFlag(Qt::LeftEdge) || !each.edges.testFlag(Qt::RightEdge);
        const bool top = each.edges.testFlag(Qt::TopEdge) || !each.edges.testFlag(Qt::BottomEdge);
        const auto [x, width] =
            follow(each.placed.x(), each.placed.width(), wider, left, each.edges.testFlag(Qt::RightEdge));
        const auto [y, height] =
            follow(each.placed.y(), each.placed.height(), taller, top, each.edges.testFlag(Qt::BottomEdge));
        each.control->setGeometry(x, y, width, height);
    }
}

bool WindowAnchors::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window && event->type() == QEvent::Resize) {
        place();
    }
    // Passing on to the base filter means the resize is never consumed, so the window still
    // handles it.
    return QObject::eventFilter(watched, event);
}

}  // namespace mervosk::ui
