// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

namespace mervosk::ui {

/// A status bar split into panels of fixed widths; the last panel runs to the right end.
/// It takes no focus and has no size grip; other widgets may be placed over it. Assistive technology sees the
/// panels in order: each as static text, told when its text changes, except that a panel holding widgets (those
/// whose left edge lies in it) and no text is seen as those widgets.
class PanelStatusBar : public QWidget {
    Q_OBJECT

public:
    PanelStatusBar(std::vector<int> panelWidths, QWidget* parent = nullptr);

    int panelCount() const { return static_cast<int>(m_widths.size()); }
    /// The rectangle of panel `index` in the bar's coordinates; an empty one for an unknown index.
    QRect panelRect(int index) const;
    /// The panel that holds column `x` of the bar; left of the first panel the first, right of the bar the last.
    int panelAt(int x) const;
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<int> m_widths;
    std::vector<QString> m_texts;
};

}  // namespace mervosk::ui
