// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace mervosk::ui {

/// What a history task gave: its value, or why it failed (a message for the user).
template <typename Result>
struct HistoryTaskOutcome {
    std::optional<Result> value;
    QString error;
};

/// Runs `work` on a thread of its own, so that a history file held by another program never freezes a
/// window, and hands its outcome to `done` on the GUI thread, unless `owner` is gone by then. Whatever
/// `work` throws becomes the outcome's error.
template <typename Result>
void runHistoryTask(QObject* owner, std::function<Result()> work,
                    std::function<void(HistoryTaskOutcome<Result>)> done) {
    auto finish = std::make_shared<std::function<void(HistoryTaskOutcome<Result>)>>(std::move(done));
    try {
        std::thread([owner = QPointer<QObject>(owner), work = std::move(work), finish]() mutable {
            auto outcome = std::make_shared<HistoryTaskOutcome<Result>>();
            try {
                outcome->value = work();
            } catch (const std::exception& e) {
                outcome->error = QString::fromUtf8(e.what());
            } catch (...) {
                outcome->error = QStringLiteral("未知错误");
            }
            // The owner is looked at only on the GUI thread, where it may have been destroyed meanwhile.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [owner, finish, outcome] {
                    if (owner) {
                        (*finish)(std::move(*outcome));
                    }
                },
                Qt::QueuedConnection);
        }).detach();
    } catch (const std::exception& e) {
        // No thread to be had: said like any other failure, and nothing waits for it.
        HistoryTaskOutcome<Result> outcome;
        outcome.error = QStringLiteral("无法开始读取历史记录：%1").arg(QString::fromUtf8(e.what()));
        (*finish)(std::move(outcome));
    }
}

}  // namespace mervosk::ui
