// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "update/AnnouncementCheck.h"
#include "update/UpdateNotice.h"

namespace mervosk::update {
namespace {

struct SeenBox {
    bool found = false;
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget* parent = nullptr;
    bool modal = false;
};

/// Reads the box once it is open and presses its OK button.
void answerTheBox(SeenBox& seen) {
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            answerTheBox(seen);  // not open yet
            return;
        }
        seen.found = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.format = box->textFormat();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.parent = box->parentWidget();
        seen.modal = box->isModal();
        box->button(QMessageBox::Ok)->click();
    });
}

TEST(UpdateNotice, IsAModalInformationBoxWithThePagesTextAsItStands) {
    QWidget owner;
    owner.show();
    SeenBox seen;
    answerTheBox(seen);
    showUpdateNotice(&owner, "<b>新版本</b> 1.3\n请更新");
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.title, "发现新版本");
    EXPECT_EQ(seen.text, "<b>新版本</b> 1.3\n请更新");
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_EQ(seen.parent, &owner);
    EXPECT_TRUE(seen.modal);
}

TEST(UpdateNotice, IsTheChecksDefault) {
    SeenBox seen;
    answerTheBox(seen);
    AnnouncementCheck::defaultNotice()(nullptr, "");
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.title, "发现新版本");
    EXPECT_EQ(seen.text, "");
}

/// Stands for the browser's next piece of work on the GUI thread.
struct Work : QObject {
    bool done = false;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) {
            return QObject::event(e);
        }
        done = true;
        return true;
    }
};

TEST(UpdateNotice, WorkWaitingWhenItOpensGoesOnWhileItIsOpen) {
    // As in the check: a browser task queues the offer, then the browser posts its next piece of work. Both
    // are sent in one pass of the glib dispatcher, and a nested loop that posts nothing of its own leaves
    // the work waiting until it ends: the announcement pane would stand still while the box is open.
    Work work;
    bool doneWhileOpen = false;
    QElapsedTimer open;
    QTimer answer;  // a timer, not a posted call: nothing but the box may post while it is open
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        if (!open.isValid()) {
            open.start();
        }
        if (work.done || open.elapsed() > 2000) {
            doneWhileOpen = work.done;
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start(10);
    bool closed = false;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    showUpdateNotice(nullptr, "x");
                    closed = true;
                },
                Qt::QueuedConnection);
            QCoreApplication::postEvent(&work, new QEvent(QEvent::User));
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 10000));
    EXPECT_TRUE(doneWhileOpen);
}

}  // namespace
}  // namespace mervosk::update
