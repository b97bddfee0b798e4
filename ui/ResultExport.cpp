// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/ResultExport.h"

#include <optional>

#include <QSaveFile>

#include "ui/ReasonText.h"
#include "ui/ResultListModel.h"
#include "ui/VerdictText.h"

namespace mervosk::ui {
namespace {

// Reads the cell's display text, so the sequence column yields the user's edited sequence where
// one was set in place, not the number the run gave.
QString cell(const ResultListModel& model, int row, int column) {
    return model.data(model.index(row, column)).toString();
}

// "robots", or the row's words when robots.txt was not read in its time.
QString robotsField(const std::optional<submission::LinkVerdict>& verdict) {
    // A page that robots.txt disallows is marked "robots" even when the row also says robots.txt
    // went unread; an empty field means neither.
    if (verdict && verdict->robotsDisallowed) {
        return QStringLiteral("robots");
    }
    if (verdict && verdict->robotsUnread) {
        return QString::fromUtf8(submission::kRobotsUnreadText.data(),
                                 static_cast<qsizetype>(submission::kRobotsUnreadText.size()));
    }
    return {};
}

}  // namespace

QString csvField(const QString& text) {
    // Only a comma, a double quote, a line feed or a carriage return forces quoting; any other
    // text passes unchanged, so `abc` stays `abc` while `say "hi"` becomes `"say ""hi"""`.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r'))) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void writeResultsCsv(const ResultListModel& model, const QString& file) {
    // QSaveFile writes beside the target and replaces it only on commit(), so a failed export
    // leaves any earlier file untouched.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        throw ExportError(QStringLiteral("无法写入文件 %1: %2").arg(file, out.errorString()).toStdString());
    }
    // The UTF-8 byte-order mark comes first so that spreadsheet programs read the Chinese headers
    // and reasons as UTF-8.
    QByteArray text("\xEF\xBB\xBF");
    const bool linkColumns = model.hasLinkColumn();
    text += QStringLiteral("序号,网址,状态,原因").toUtf8();
    // The link header adds four columns, 外链, noindex, robots and canonical, matching the four
    // fields each row adds below; rows end in CRLF.
    text += linkColumns ? QStringLiteral(",外链,noindex,robots,canonical\r\n").toUtf8() : QByteArray("\r\n");
    for (int row = 0; row < model.rowCount(); ++row) {
        const bool success = model.succeeded(row);
        QStringList fields{cell(model, row, ResultListModel::SequenceColumn), model.url(row),
                           cell(model, row, ResultListModel::StatusColumn),
                           success ? QString() : reasonInChinese(model.reason(row), model.failure(row))};
        if (linkColumns) {
            const auto verdict = model.link(row);
            fields << (verdict ? verdictWord(verdict->kind) : QString())
                   << (verdict && verdict->noindex ? QStringLiteral("noindex") : QString()) << robotsField(verdict)
                   << (verdict && verdict->canonical ? QString::fromStdString(*verdict->canonical) : QString());
        }
        QStringList escaped;
        for (const QString& field : fields) {
            escaped << csvField(field);
        }
        text += escaped.join(QLatin1Char(',')).toUtf8();
        text += "\r\n";
    }
    // A short write or a failed commit throws; without a commit, QSaveFile discards what was
    // written.
    if (out.write(text) != text.size() || !out.commit()) {
        throw ExportError(QStringLiteral("无法写入文件 %1: %2").arg(file, out.errorString()).toStdString());
    }
}

// One address per line with no trailing newline; an empty string when no row succeeded.
QString successfulUrls(const ResultListModel& model) {
    QStringList urls;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.succeeded(row)) {
            urls << model.url(row);
        }
    }
    return urls.join(QLatin1Char('\n'));
}

QString linkedUrls(const ResultListModel& model) {
    QStringList urls;
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto verdict = model.link(row);
        // Only the verdict kind Link counts, the same test that appendRows uses for linkedRows().
        if (verdict && verdict->kind == submission::LinkVerdict::Kind::Link) {
            urls << model.url(row);
        }
    }
    return urls.join(QLatin1Char('\n'));
}

}  // namespace mervosk::ui
