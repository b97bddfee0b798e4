// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <Qt>
#include <vector>

class QWidget;

namespace mervosk::ui {

/// Keeps a window's controls where they were placed as the window's size changes: an edge anchored to the
/// window's right or bottom keeps its distance from it, a control anchored to both sides of an axis stretches
/// along it. Controls are placed for the window's size when the anchors are made.
class WindowAnchors : public QObject {
public:
    /// Owned by `window`.
    explicit WindowAnchors(QWidget& window);

    /// `control`, at its present place, keeps its distance from these edges of the window (left and top are
    /// implied unless the other side alone is given).
    void anchor(QWidget* control, Qt::Edges edges);
    /// Places every control for the window's present size.
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Anchored {
        QWidget* control;
        QRect placed;
        Qt::Edges edges;
    };

    QWidget& m_window;
    QSize m_placedFor;
    std::vector<Anchored> m_controls;
};

}  // namespace mervosk::ui
