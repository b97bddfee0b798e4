// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace mervosk::update {

/// A script that reads the page's global variable `name` (an identifier: letters, digits, "_", "$") and
/// answers with a tagged text that readScriptVariable() understands.
QString scriptReadingVariable(const QString& name);

/// The variable's value as text, from the answer of scriptReadingVariable(): a string gives its
/// characters, undefined gives empty text, a number its decimal text (as the page's script writes it),
/// a boolean "true" or "false". nullopt (the read failed): the page defines no such name, its value is
/// null, an object or a function, or the script did not run.
std::optional<QString> readScriptVariable(const QVariant& answer);

}  // namespace mervosk::update
