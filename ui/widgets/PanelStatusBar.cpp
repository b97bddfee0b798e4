// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/widgets/PanelStatusBar.h"

#include <qdrawutil.h>
#include <QAccessible>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <utility>

#include "ui/widgets/AccessibleFactory.h"
#include "ui/widgets/PanelStatusBarAccessible.h"

namespace mervosk::ui {
namespace {

// The bar's top border lies above the panels.
constexpr int kTopBorder = 2;
constexpr int kTextMargin = 2;

}  // namespace

// m_texts starts with one empty text for each width.
PanelStatusBar::PanelStatusBar(std::vector<int> panelWidths, QWidget* parent)
    : QWidget(parent), m_widths(std::move(panelWidths)), m_texts(m_widths.size()) {
    // Read as its panels however the program was started, not as a plain widget whose children
    // are only the widgets placed on it.
    installAccessibleFactory();
    setFocusPolicy(Qt::NoFocus);
    // Turning this attribute off tells Qt that paintEvent does not cover every pixel, so the
    // background is filled first.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// The left edge is the sum of the earlier widths, and the last panel stretches to the bar's right
// edge. For example, with widths {100, 50, 80} on a bar 400 wide, panel 1 spans x 100 to 149 and
// panel 2 spans x 150 to 399. An index out of range gives an empty rect.
QRect PanelStatusBar::panelRect(int index) const {
    if (index < 0 || index >= panelCount()) {
        return {};
    }
    int left = 0;
    for (int i = 0; i < index; ++i) {
        left += m_widths[static_cast<std::size_t>(i)];
    }
    const bool last = index == panelCount() - 1;
    const int right = last ? width() : left + m_widths[static_cast<std::size_t>(index)];
    return QRect(QPoint(left, kTopBorder), QPoint(right - 1, height() - 1));
}

// Matches panelRect(): the last panel takes everything past the earlier widths. With widths {100,
// 50, 80}, x 120 gives 1 and x 300 gives 2; a negative x gives 0.
int PanelStatusBar::panelAt(int x) const {
    int right = 0;
    for (int i = 0; i + 1 < panelCount(); ++i) {
        right += m_widths[static_cast<std::size_t>(i)];
        if (x < right) {
            return i;
        }
    }
    return panelCount() - 1;
}

QString PanelStatusBar::panelText(int index) const {
    return index >= 0 && index < panelCount() ? m_texts[static_cast<std::size_t>(index)] : QString();
}

void PanelStatusBar::setPanelText(int index, const QString& text) {
    // An unchanged text returns early, so it causes no repaint and no accessibility events.
    if (index < 0 || index >= panelCount() || m_texts[static_cast<std::size_t>(index)] == text) {
        return;
    }
    m_texts[static_cast<std::size_t>(index)] = text;
    // Only this panel's area is repainted.
    update(panelRect(index));
    // A screen reader announces the progress from these.
    const auto* readAs = dynamic_cast<PanelStatusBarAccessible*>(QAccessible::queryAccessibleInterface(this));
    const int child = readAs != nullptr ? readAs->indexOfPanel(index) : -1;
    // A panel with no accessible child index raises no events.
    if (child < 0) {
        return;
    }
    // The name change is sent first, then the value change carrying the new text, both aimed at
    // the panel's child.
    QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
    nameChanged.setChild(child);
    QAccessible::updateAccessibility(&nameChanged);
    QAccessibleValueChangeEvent valueChanged(this, text);
    valueChanged.setChild(child);
    QAccessible::updateAccessibility(&valueChanged);
}

void PanelStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int i = 0; i < panelCount(); ++i) {
        const QRect panel = panelRect(i);
        // Each panel is drawn as a sunken one-pixel frame.
        qDrawShadePanel(&painter, panel, palette(), true, 1);
        const QRect textArea = panel.adjusted(kTextMargin, 0, -kTextMargin, 0);
        // Text too wide for the area inside the margins is cut short on the right.
        const QString shown =
            fontMetrics().elidedText(m_texts[static_cast<std::size_t>(i)], Qt::ElideRight, textArea.width());
        painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft, shown);
    }
}

}  // namespace mervosk::ui
