// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/ui/BoxRecorder.h"

#include <utility>

namespace mervosk::testsupport {

// Every box request goes through this handler while the recorder lives; it captures this, and it
// records each request before either closing it at once or keeping its close callback for
// closeAll().
BoxRecorder::BoxRecorder(bool closeModelessAtOnce) : m_closeAtOnce(closeModelessAtOnce) {
    ui::MessageBoxes::setHandler([this](const ui::MessageBoxRequest& request, ui::MessageBoxes::Closed closed) {
        m_boxes.push_back(request);
        if (m_closeAtOnce) {
            closed();
        } else {
            m_open.push_back(std::move(closed));
        }
    });
}

BoxRecorder::~BoxRecorder() {
    // An empty handler removes the capture of this before the recorder is gone.
    ui::MessageBoxes::setHandler({});
}

QStringList BoxRecorder::lines() const {
    QStringList result;
    for (const auto& box : m_boxes) {
        result << box.caption + QLatin1Char('|') + box.text;
    }
    return result;
}

void BoxRecorder::closeAll() {
    // The list is moved out first, so a callback that opens another box adds to a fresh m_open,
    // not to the vector being walked.
    auto open = std::move(m_open);
    m_open.clear();
    for (auto& closed : open) {
        closed();
    }
}

}  // namespace mervosk::testsupport
