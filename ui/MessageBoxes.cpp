// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/MessageBoxes.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <utility>

#include "config/BuildConfig.h"

namespace mervosk::ui {
namespace {

// This function-local static holds the one handler for the whole program. It is empty until
// setHandler installs one.
MessageBoxes::Handler& handler() {
    static MessageBoxes::Handler installed;
    return installed;
}

// Error maps to the critical icon and None to no icon; anything else shows the information icon.
QMessageBox* makeBox(const MessageBoxRequest& request) {
    QMessageBox::Icon icon = QMessageBox::Information;
    if (request.icon == MessageBoxRequest::Icon::Error) {
        icon = QMessageBox::Critical;
    } else if (request.icon == MessageBoxRequest::Icon::None) {
        icon = QMessageBox::NoIcon;
    }
    auto* box = new QMessageBox(icon, request.caption, request.text, QMessageBox::Ok, request.owner);
    // The box deletes itself once closed, so no caller keeps its pointer afterwards.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Texts come from addresses, files and the announcement page: never render them as markup.
    box->setTextFormat(Qt::PlainText);
    return box;
}

// A box without an owner would otherwise open wherever the window manager likes.
void centreOnScreen(QMessageBox* box) {
    // A box with an owner is left for Qt to place over that owner.
    if (box->parentWidget() != nullptr) {
        return;
    }
    // adjustSize runs first so that the box's rect has its final size before it is centred.
    box->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->geometry();
        box->move(desktop.center() - box->rect().center());
    }
}

}  // namespace

void MessageBoxes::showModal(const MessageBoxRequest& request) {
    if (handler()) {
        // With a handler installed, the box is never shown. The handler gets a callback that does
        // nothing, since showModal returns as soon as the handler does.
        handler()(request, [] {});
        return;
    }
    QMessageBox* box = makeBox(request);
    centreOnScreen(box);
    box->exec();
}

void MessageBoxes::showModeless(const MessageBoxRequest& request, Closed closed) {
    if (handler()) {
        // An empty `closed` is replaced by one that does nothing, so a handler can always call it.
        handler()(request, closed ? std::move(closed) : Closed([] {}));
        return;
    }
    QMessageBox* box = makeBox(request);
    box->setWindowModality(Qt::NonModal);
    if (closed) {
        // The connection uses the box as its context, so the callback goes away together with the
        // self-deleting box.
        QObject::connect(box, &QMessageBox::finished, box, [closed = std::move(closed)](int) { closed(); });
    }
    centreOnScreen(box);
    box->show();
}

void MessageBoxes::showError(QWidget* owner, const QString& message) {
    showModal({MessageBoxRequest::Icon::Error, owner, QString::fromUtf8(config::kProgramTitle), message});
}

void MessageBoxes::setHandler(Handler installed) {
    handler() = std::move(installed);
}

}  // namespace mervosk::ui
