// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QObject>
#include <vector>

#include "ui/WindowStateFile.h"

class QWidget;

namespace mervosk::ui {

class ColumnFitter;

/// Keeps a window's size and the widths its user gave its lists' columns for the next time, in the windows'
/// state file under the window's name: restored when made, kept whenever the window is hidden and when the
/// program ends with it open. A state that cannot be kept is told on the program's error output.
class WindowMemory : public QObject {
public:
    /// Owned by `window`, which has its name, its size for the first time and its minimum; `lists` belong to it.
    WindowMemory(QWidget& window, std::vector<ColumnFitter*> lists,
                 WindowStateFile file = WindowStateFile(WindowStateFile::standardPath()));

    /// Writes what the window now shows.
    void keep() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restore();

    QWidget& m_window;
    std::vector<ColumnFitter*> m_lists;
    WindowStateFile m_file;
};

}  // namespace mervosk::ui
