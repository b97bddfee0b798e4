// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "update/U_download.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "platform/http/HttpClient.h"
#include "update/TMyThread.h"
#include "update/TrustedKey.h"

mervosk::update::TFrm_download* Frm_download = nullptr;

namespace mervosk::update {
namespace {

// Linux has neither family: each falls back to a look-alike, and every Chinese text to a CJK font.
const QStringList kCjkFallback{"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Source Han Sans SC", "Droid Sans Fallback"};

QFont windowFont() {
    QFont font;
    font.setFamilies(QStringList{"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "DejaVu Sans"} +
                     kCjkFallback);
    font.setPixelSize(11);
    return font;
}

QFont songTiFont() {
    QFont font;
    font.setFamilies(QStringList{"宋体", "SimSun", "NSimSun", "AR PL UMing CN"} + kCjkFallback);
    font.setPixelSize(12);
    return font;
}

}  // namespace

TFrm_download::TFrm_download(QWidget* parent) : TFrm_download(builtInTrustedKey(), parent) {}

TFrm_download::TFrm_download(std::optional<crypto::PublicKey> trustedKey, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      pb1(new QProgressBar(this)),
      lbl1(new QLabel(this)),
      btn1(new QPushButton(this)),
      idhtp1(std::make_shared<http::HttpClient>()),
      btn2(new QPushButton(this)),
      tmr1(new QTimer(this)),
      edt1(new QLineEdit(this)),
      m_trustedKey(trustedKey) {
    // No time limits for the installer: a silent server keeps the download waiting until the user ends it.
    idhtp1->setReadTimeout(0);
    setObjectName("Frm_download");
    setWindowTitle("Mervosk升级中...");
    setFixedSize(437, 139);
    setFont(windowFont());
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);

    pb1->setObjectName("pb1");
    pb1->setGeometry(30, 39, 386, 17);
    pb1->setRange(0, 100);
    pb1->setValue(0);
    pb1->setTextVisible(false);
    pb1->setFocusPolicy(Qt::NoFocus);

    lbl1->setObjectName("lbl1");
    lbl1->setGeometry(169, 71, 113, 13);
    lbl1->setFixedSize(113, 13);
    lbl1->setText("升级文件下载中...");
    lbl1->setFont(songTiFont());
    lbl1->setTextFormat(Qt::PlainText);
    lbl1->setAutoFillBackground(false);

    btn1->setObjectName("btn1");
    btn1->setGeometry(177, 99, 75, 25);
    btn1->setText("取消(&C)");
    btn1->setFont(songTiFont());
    btn1->setFocusPolicy(Qt::StrongFocus);
    // Outside a dialog a push button ignores Enter unless told otherwise.
    btn1->setAutoDefault(true);
    connect(btn1, &QPushButton::clicked, this, &TFrm_download::btn1Click);

    // The hidden pair through which the announcement check hands the download over.
    btn2->setObjectName("btn2");
    btn2->setGeometry(304, 96, 75, 25);
    btn2->setText("开始下载");
    btn2->setFocusPolicy(Qt::NoFocus);
    btn2->hide();
    connect(btn2, &QPushButton::clicked, this, &TFrm_download::btn2Click);

    tmr1->setObjectName("tmr1");
    tmr1->setInterval(1000);
    connect(tmr1, &QTimer::timeout, this, &TFrm_download::tmr1Timer);

    edt1->setObjectName("edt1");
    edt1->setGeometry(72, 8, 321, 21);
    edt1->setFocusPolicy(Qt::NoFocus);
    edt1->hide();

    setFocusProxy(btn1);

    // Ending the program some other way (the main window closing) must stop a download as well.
    if (QCoreApplication::instance() != nullptr) {
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [ending = m_ending] { ending->store(true); });
    }
}

TFrm_download::~TFrm_download() {
    m_ending->store(true);
}

QThread* TFrm_download::downloadThread() const {
    return m_thread.data();
}

void TFrm_download::btn1Click() {
    endProgram();
}

void TFrm_download::idhtp1Work(qint64 workCount) {
    // A count beyond the maximum is refused by the bar itself, as a count beyond its range would be.
    if (workCount >= 0 && workCount <= pb1->maximum()) {
        pb1->setValue(static_cast<int>(workCount));
    }
}

void TFrm_download::btn2Click() {
    if (m_handedOff || m_ending->load()) {
        return;
    }
    auto* thread = new TMyThread(this, idhtp1, m_ending, m_trustedKey);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    if (!thread->isRunning() && !thread->isFinished()) {
        delete thread;  // the system refused a thread: no download was started
        return;
    }
    m_thread = thread;
    m_handedOff = true;
}

void TFrm_download::tmr1Timer() {
    endProgram();
}

void TFrm_download::FormClose() {
    endProgram();
}

void TFrm_download::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TFrm_download::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (QScreen* desktop = screen() != nullptr ? screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(desktop->availableGeometry().center());
        move(frame.topLeft());
    }
    btn1->setFocus(Qt::ActiveWindowFocusReason);
    raise();
    activateWindow();
}

void TFrm_download::endProgram() {
    // Set before anything else, so that a download waiting for the window stops at its next step.
    m_ending->store(true);
    QCoreApplication::quit();
}

}  // namespace mervosk::update
