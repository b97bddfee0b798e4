// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QLabel>

namespace mervosk::ui {

/// A blue label with a hand pointer that reports a click, for the window's web links. Assistive technology
/// sees a link with `address` as its description, which it can press.
class LinkLabel : public QLabel {
    Q_OBJECT

public:
    LinkLabel(const QString& text, QString address, QWidget* parent = nullptr);

    const QString& address() const { return m_address; }
    /// Reports a click, as a mouse click does.
    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_address;
};

}  // namespace mervosk::ui
