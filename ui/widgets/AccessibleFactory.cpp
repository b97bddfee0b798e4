// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/widgets/AccessibleFactory.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QSet>
#include <mutex>

#include "ui/widgets/LinkLabel.h"
#include "ui/widgets/LinkLabelAccessible.h"
#include "ui/widgets/NamedComboBoxAccessible.h"
#include "ui/widgets/PanelStatusBar.h"
#include "ui/widgets/PanelStatusBarAccessible.h"

namespace mervosk::ui {
namespace {

// The dynamic property that marks a window to be read as a frame.
constexpr char kFrameProperty[] = "mervoskReadAsFrame";

// The classes of the windows marked so; the factory is asked about every object, some still being made or
// unmade, so it looks at an object only once its class name says it is one of ours.
QSet<QString>& frameClasses() {
    static QSet<QString> classes;
    return classes;
}

QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(PanelStatusBar::staticMetaObject.className())) {
        return new PanelStatusBarAccessible(static_cast<PanelStatusBar*>(object));
    }
    if (className == QLatin1String(LinkLabel::staticMetaObject.className())) {
        return new LinkLabelAccessible(static_cast<LinkLabel*>(object));
    }
    // Asked for while the box is still being made, before it has its name; Qt's own editable box has a line
    // edit inside that this one would not show.
    if (className == QLatin1String("QComboBox") && className == QLatin1String(object->metaObject()->className())) {
        auto* box = static_cast<QComboBox*>(object);
        return box->isEditable() ? nullptr : new NamedComboBoxAccessible(box);
    }
    if (object != nullptr && frameClasses().contains(className) && object->isWidgetType() &&
        object->property(kFrameProperty).toBool() && className == QLatin1String(object->metaObject()->className())) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    return nullptr;
}

}  // namespace

void installAccessibleFactory() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&makeInterface); });
}

void readAsFrame(QWidget& window) {
    installAccessibleFactory();
    frameClasses().insert(QString::fromLatin1(window.metaObject()->className()));
    window.setProperty(kFrameProperty, true);
}

}  // namespace mervosk::ui
