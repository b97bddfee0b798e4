// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "update/ScriptVariable.h"

#include <QRegularExpression>

namespace mervosk::update {

QString scriptReadingVariable(const QString& name) {
    static const QRegularExpression identifier("^[A-Za-z_$][A-Za-z0-9_$]*$");
    if (!identifier.match(name).hasMatch()) {
        return "'x'";  // answers "failed"
    }
    // Naming the variable plainly finds every global one, `let` and `const` too; a name the page does not
    // define throws. "v" prefixes a value, anything else is a failure.
    return QString(R"((function () {
    var value;
    try { value = %1; } catch (e) { return 'x'; }
    if (value === undefined) { return 'v'; }
    if (value === null) { return 'x'; }
    switch (typeof value) {
    case 'string': return 'v' + value;
    case 'number': case 'boolean': return 'v' + String(value);
    default: return 'x';
    }
})())")
        .arg(name);
}

std::optional<QString> readScriptVariable(const QVariant& answer) {
    if (answer.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    const QString text = answer.toString();
    if (!text.startsWith('v')) {
        return std::nullopt;
    }
    return text.mid(1);
}

}  // namespace mervosk::update
