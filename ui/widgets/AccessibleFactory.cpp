// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/widgets/AccessibleFactory.h"

#include <QAccessible>
#include <mutex>

#include "ui/widgets/LinkLabel.h"
#include "ui/widgets/LinkLabelAccessible.h"
#include "ui/widgets/PanelStatusBar.h"
#include "ui/widgets/PanelStatusBarAccessible.h"

namespace mervosk::ui {
namespace {

QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(PanelStatusBar::staticMetaObject.className())) {
        return new PanelStatusBarAccessible(static_cast<PanelStatusBar*>(object));
    }
    if (className == QLatin1String(LinkLabel::staticMetaObject.className())) {
        return new LinkLabelAccessible(static_cast<LinkLabel*>(object));
    }
    return nullptr;
}

}  // namespace

void installAccessibleFactory() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&makeInterface); });
}

}  // namespace mervosk::ui
