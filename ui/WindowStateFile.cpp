// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/WindowStateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <utility>

namespace mervosk::ui {
namespace {

// A window or a column outside these bounds comes from a damaged file, or a screen long gone.
constexpr int kLargestSide = 20000;
constexpr int kSmallestSide = 50;
constexpr int kWidestColumn = 5000;
constexpr int kNarrowestColumn = 4;
// A state file is small; anything larger is not ours.
constexpr qint64 kLargestFile = 1 << 20;

// Returns an empty object when the file is too large, cannot be opened (a missing file included),
// is not JSON, or is not a JSON object at its top.
QJsonObject readAll(const QString& path) {
    QFile file(path);
    // The size is tested before opening, so an oversized file is never read into memory.
    if (file.size() > kLargestFile || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.isObject() ? document.object() : QJsonObject();
}

// Accepts only JSON numbers that are whole and lie within [least, most]. For example, with 50 to
// 20000, the number 800 passes, while 800.5, 20001 and the string "800" give nullopt.
std::optional<int> within(const QJsonValue& value, int least, int most) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // The range tests come first, so the int cast only ever sees values that fit in an int.
    if (number < least || number > most || number != static_cast<int>(number)) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

}  // namespace

WindowStateFile::WindowStateFile(QString path) : m_path(std::move(path)) {}

QString WindowStateFile::standardPath() {
    // An unset variable gives empty text, which falls back to the home folder just as a relative
    // path does.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is no place to keep anything: it would move with the working folder.
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return base + QStringLiteral("/Mervosk/windows.json");
}

KeptWindowState WindowStateFile::load(const QString& window) const {
    KeptWindowState state;
    // A missing window name, or an entry that is not an object, becomes an empty object. Every
    // lookup below then finds nothing, and the state stays empty.
    const QJsonObject entry = readAll(m_path).value(window).toObject();
    const auto width = within(entry.value(QStringLiteral("width")), kSmallestSide, kLargestSide);
    const auto height = within(entry.value(QStringLiteral("height")), kSmallestSide, kLargestSide);
    // The size is kept only when both sides are sound; one bad side drops the whole size.
    if (width && height) {
        state.size = QSize(*width, *height);
    }
    const QJsonObject lists = entry.value(QStringLiteral("columns")).toObject();
    for (auto list = lists.begin(); list != lists.end(); ++list) {
        const QJsonObject columns = list.value().toObject();
        for (auto column = columns.begin(); column != columns.end(); ++column) {
            // Each column width is judged on its own, so a bad width is skipped while its
            // neighbours are kept.
            if (const auto kept = within(column.value(), kNarrowestColumn, kWidestColumn)) {
                state.columnWidths[list.key()][column.key()] = *kept;
            }
        }
    }
    return state;
}

void WindowStateFile::save(const QString& window, const KeptWindowState& state) const {
    QJsonObject entry;
    // With no size, no width or height keys are written, and load() then returns no size.
    if (state.size) {
        entry.insert(QStringLiteral("width"), state.size->width());
        entry.insert(QStringLiteral("height"), state.size->height());
    }
    QJsonObject lists;
    for (const auto& [list, columns] : state.columnWidths) {
        QJsonObject widths;
        for (const auto& [column, width] : columns) {
            widths.insert(column, width);
        }
        lists.insert(list, widths);
    }
    entry.insert(QStringLiteral("columns"), lists);

    // The other windows' entries stay; a damaged file is replaced.
    QJsonObject all = readAll(m_path);
    // Insert replaces this window's whole earlier entry, so columns no longer in `state` are
    // dropped from the file.
    all.insert(window, entry);
    const QString folder = QFileInfo(m_path).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        throw WindowStateError(QStringLiteral("无法创建文件夹 %1").arg(folder).toStdString());
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves the previous file whole.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(all).toJson()) < 0 || !file.commit()) {
        throw WindowStateError(QStringLiteral("无法写入 %1：%2").arg(m_path, file.errorString()).toStdString());
    }
}

}  // namespace mervosk::ui
