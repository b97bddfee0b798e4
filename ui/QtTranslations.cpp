// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>

namespace mervosk::ui {
namespace {

// One of Qt's catalogues in the program's language, owned by the application; false when it is not installed.
bool load(QCoreApplication& application, const QString& catalogue) {
    auto* translator = new QTranslator(&application);
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    if (!translator->load(chinese, catalogue, QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace

void installQtTranslations(QCoreApplication& application) {
    // "qt" gathers the modules' catalogues; a system that has only the base module's still gets its dialogs.
    if (!load(application, QStringLiteral("qt")) && !load(application, QStringLiteral("qtbase"))) {
        qWarning(
            "Qt's Chinese translations are not installed (package qt6-translations-l10n): Qt's own texts are "
            "in English");
    }
    load(application, QStringLiteral("qtwebengine"));
}

}  // namespace mervosk::ui
