// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "ui/MessageBoxes.h"

namespace mervosk::testsupport {

/// Takes every message box of the windows while it lives, records it and closes it at once
/// (or keeps modeless ones open until closeAll()).
class BoxRecorder {
public:
    explicit BoxRecorder(bool closeModelessAtOnce = true);
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    const std::vector<ui::MessageBoxRequest>& boxes() const { return m_boxes; }
    /// "caption|text" of each box, in order.
    QStringList lines() const;
    void closeAll();

private:
    bool m_closeAtOnce;
    std::vector<ui::MessageBoxRequest> m_boxes;
    std::vector<ui::MessageBoxes::Closed> m_open;
};

}  // namespace mervosk::testsupport
