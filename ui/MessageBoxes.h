// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace mervosk::ui {

/// One message box the program wants shown.
struct MessageBoxRequest {
    enum class Icon { Information, Error, None };
    Icon icon = Icon::Information;
    QWidget* owner = nullptr;  ///< nullptr: owned by no window
    QString caption;
    QString text;
};

/// Every message box of the windows goes through here, so that a test can answer them.
class MessageBoxes {
public:
    /// Called when a box is closed.
    using Closed = std::function<void()>;
    /// Takes every box instead of the screen; it must call `closed` once the box counts as closed.
    using Handler = std::function<void(const MessageBoxRequest& request, Closed closed)>;

    /// Shows a modal box with one OK button and returns when it has been closed.
    static void showModal(const MessageBoxRequest& request);
    /// Shows a box that blocks no window and returns at once; `closed` runs when the user closes it.
    static void showModeless(const MessageBoxRequest& request, Closed closed = {});
    /// The application's standard error box: `message`, the program title, the error icon, OK. Modal.
    static void showError(QWidget* owner, const QString& message);

    /// Installs a handler for tests; an empty one restores the real boxes.
    static void setHandler(Handler handler);
};

}  // namespace mervosk::ui
