// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/U_settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <thread>
#include <utility>

#include "platform/http/Cancellation.h"
#include "platform/http/FailureKind.h"
#include "platform/http/routes/Proxy.h"
#include "platform/http/routes/ProxyFormatError.h"
#include "submission/ProxyLines.h"
#include "submission/ProxyListError.h"
#include "ui/Fonts.h"
#include "ui/MessageBoxes.h"
#include "ui/ReasonText.h"

namespace mervosk::ui {
namespace {

// The window keeps this fixed size; the row of three bottom buttons made by button() starts at
// kButtonTop.
constexpr int kWidth = 300;
constexpr int kHeight = 366;
constexpr int kButtonTop = 328;

// A label and the spin box it names, on one row; the label is the box's accessible name too.
QSpinBox* labelledSpinBox(QWidget* parent, QLabel* label, int top, submission::RunNumber number, int step) {
    label->setFont(simSun12());
    // The label sits 3 pixels lower than the box: 3 plus half its 16 pixels is 11, half the box's
    // 22, so the two are centred on one line.
    label->setGeometry(14, top + 3, 180, 16);
    auto* box = new QSpinBox(parent);
    box->setFont(simSun12());
    box->setGeometry(200, top, 86, 22);
    // Both ends come from the same rule as the range text below, so a typed value outside min..max
    // cannot be kept, and the tooltip states exactly the limits the box enforces.
    box->setRange(submission::ruleOf(number).min, submission::ruleOf(number).max);
    // The range a typed value is held to, for the eye and for screen readers alike.
    const QString range = QStringLiteral("可选 %1").arg(QString::fromStdString(submission::rangeText(number)));
    box->setToolTip(range);
    box->setAccessibleDescription(range);
    // The step is per caller: se3 passes 500, so one arrow press moves the wait limit by 500 ms,
    // and with acceleration a held arrow speeds up.
    box->setSingleStep(step);
    box->setAccelerated(true);
    label->setBuddy(box);
    // The label's text must already be set when this runs; every caller creates its label with its
    // text first.
    box->setAccessibleName(label->text());
    return box;
}

QPushButton* button(const QString& text, QWidget* parent, int left) {
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setFont(simSun12());
    pushButton->setGeometry(left, kButtonTop, 84, 25);
    // Without auto-default a focused button does not take Enter; only 确定 is made the default.
    pushButton->setAutoDefault(false);
    return pushButton;
}

}  // namespace

// A fixed-size dialog with only a title and a close button.
TFrm_settings::TFrm_settings(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Frm_settings"));
    setWindowTitle(QStringLiteral("设置"));
    setFont(msSansSerif11());
    setFixedSize(kWidth, kHeight);
    // Application-modal: other windows are blocked while it is open, even though edit() returns as
    // soon as it is shown.
    setWindowModality(Qt::ApplicationModal);

    chk1 = new QCheckBox(QStringLiteral("提交 https 网址（检查证书）"), this);
    chk1->setObjectName(QStringLiteral("chk1"));
    chk1->setFont(simSun12());
    chk1->setGeometry(14, 12, 272, 20);

    lbl1 = new QLabel(QStringLiteral("跟随跳转，最多 N 次"), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    se1 = labelledSpinBox(this, lbl1, 42, submission::RunNumber::maxRedirects, 1);
    se1->setObjectName(QStringLiteral("se1"));

    lbl2 = new QLabel(QStringLiteral("同时提交 N 个"), this);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    se2 = labelledSpinBox(this, lbl2, 72, submission::RunNumber::jobs, 1);
    se2->setObjectName(QStringLiteral("se2"));

    lbl3 = new QLabel(QStringLiteral("每次等待的时限（毫秒）"), this);
    lbl3->setObjectName(QStringLiteral("lbl3"));
    se3 = labelledSpinBox(this, lbl3, 102, submission::RunNumber::timeoutMs, 500);
    se3->setObjectName(QStringLiteral("se3"));

    chk2 = new QCheckBox(QStringLiteral("检查页面中的外链"), this);
    chk2->setObjectName(QStringLiteral("chk2"));
    chk2->setFont(simSun12());
    chk2->setGeometry(14, 132, 140, 20);
    chk2->setAccessibleName(chk2->text());
    const QString checkMeaning = QStringLiteral("对每个成功的页面，查看其中是否有指向所填域名的链接");
    chk2->setToolTip(checkMeaning);
    chk2->setAccessibleDescription(checkMeaning);

    chk4 = new QCheckBox(QStringLiteral("检查 robots.txt"), this);
    chk4->setObjectName(QStringLiteral("chk4"));
    chk4->setFont(simSun12());
    chk4->setGeometry(156, 132, 130, 20);
    chk4->setAccessibleName(chk4->text());
    const QString robotsMeaning =
        QStringLiteral("检查外链时，再按每个网站的 robots.txt 看搜索引擎能否抓取该页（每个网站只读一次）");
    chk4->setToolTip(robotsMeaning);
    chk4->setAccessibleDescription(robotsMeaning);
    // It judges the checked pages only.
    connect(chk2, &QCheckBox::toggled, chk4, &QWidget::setEnabled);
    // It starts disabled and then follows chk2's toggles; fill() also sets it directly, because
    // setChecked emits toggled only when the state actually changes.
    chk4->setEnabled(false);

    chk3 = new QCheckBox(QStringLiteral("打乱顺序"), this);
    chk3->setObjectName(QStringLiteral("chk3"));
    chk3->setFont(simSun12());
    chk3->setGeometry(14, 158, 272, 20);
    chk3->setAccessibleName(chk3->text());
    const QString shuffleMeaning = QStringLiteral("每次提交都按新的随机顺序走遍模板");
    chk3->setToolTip(shuffleMeaning);
    chk3->setAccessibleDescription(shuffleMeaning);

    lbl4 = new QLabel(QStringLiteral("代理（每行一个，不填则直接连接）"), this);
    lbl4->setObjectName(QStringLiteral("lbl4"));
    lbl4->setFont(simSun12());
    lbl4->setGeometry(14, 184, 272, 16);
    mem1 = new QPlainTextEdit(this);
    mem1->setObjectName(QStringLiteral("mem1"));
    mem1->setFont(simSun12());
    mem1->setGeometry(14, 202, 272, 52);
    // Tab moves on to the next control instead of typing a tab into the proxy list.
    mem1->setTabChangesFocus(true);
    mem1->setAccessibleName(QStringLiteral("代理"));
    const QString proxyForms =
        QStringLiteral("http://[用户:密码@]主机:端口 或 socks5://[用户:密码@]主机:端口；以 # 开头的行不算");
    mem1->setToolTip(proxyForms);
    mem1->setAccessibleDescription(proxyForms);
    lbl4->setBuddy(mem1);
    btn4 = new QPushButton(QStringLiteral("测试代理"), this);
    btn4->setObjectName(QStringLiteral("btn4"));
    btn4->setFont(simSun12());
    btn4->setGeometry(14, 260, 84, 25);
    btn4->setAutoDefault(false);
    lbl5 = new QLabel(this);
    lbl5->setObjectName(QStringLiteral("lbl5"));
    lbl5->setFont(simSun12());
    lbl5->setGeometry(108, 264, 178, 16);

    lbl6 = new QLabel(QStringLiteral("每个网址最长等待（毫秒，0 为不限）"), this);
    lbl6->setObjectName(QStringLiteral("lbl6"));
    // Steps of 1000 ms; 0 means no limit, as the label says.
    se4 = labelledSpinBox(this, lbl6, 294, submission::RunNumber::rowTimeoutMs, 1000);
    se4->setObjectName(QStringLiteral("se4"));
    // The label is longer than its column: two lines beside the box.
    lbl6->setWordWrap(true);
    lbl6->setGeometry(14, 290, 180, 32);

    btn1 = button(QStringLiteral("恢复默认"), this, 14);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn2 = button(QStringLiteral("确定"), this, 108);
    btn2->setObjectName(QStringLiteral("btn2"));
    // Enter anywhere in the window confirms.
    btn2->setDefault(true);
    btn3 = button(QStringLiteral("取消"), this, 202);
    btn3->setObjectName(QStringLiteral("btn3"));

    connect(btn1, &QPushButton::clicked, this, [this] { btn1Click(); });
    connect(btn2, &QPushButton::clicked, this, [this] { btn2Click(); });
    // Cancelling only rejects; the chosen callback is not run.
    connect(btn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn4, &QPushButton::clicked, this, [this] { btn4Click(); });
    // A test of the proxies still going when the window closes tries no further proxy.
    connect(this, &QDialog::finished, this, [this] {
        if (m_proxyTest) {
            m_proxyTest->cancel();
        }
    });

    // The tab order follows the layout top to bottom, with chk4 right after chk2, beside which it
    // sits.
    QWidget::setTabOrder(chk1, se1);
    QWidget::setTabOrder(se1, se2);
    QWidget::setTabOrder(se2, se3);
    QWidget::setTabOrder(se3, chk2);
    QWidget::setTabOrder(chk2, chk4);
    QWidget::setTabOrder(chk4, chk3);
    QWidget::setTabOrder(chk3, mem1);
    QWidget::setTabOrder(mem1, btn4);
    QWidget::setTabOrder(btn4, se4);
    QWidget::setTabOrder(se4, btn1);
    QWidget::setTabOrder(btn1, btn2);
    QWidget::setTabOrder(btn2, btn3);
}

void TFrm_settings::edit(const submission::RunSettings& current, Chosen chosen) {
    // Kept so values() can return the fields this window does not show unchanged; the callback is
    // replaced on each call.
    m_current = current;
    m_chosen = std::move(chosen);
    fill(current);
    chk1->setFocus(Qt::OtherFocusReason);
    QDialog::show();
    raise();
    activateWindow();
}

submission::RunSettings TFrm_settings::values() const {
    // The trusted file is not chosen here; it stays as it was.
    submission::RunSettings settings = m_current;
    settings.https = chk1->isChecked();
    settings.maxRedirects = se1->value();
    settings.jobs = se2->value();
    settings.timeoutMs = se3->value();
    settings.rowTimeoutMs = se4->value();
    settings.checkLinks = chk2->isChecked();
    settings.checkRobots = chk4->isChecked();
    settings.shuffle = chk3->isChecked();
    // Each line's text goes in as proxyLineTexts splits it, without the checks proxyLines makes;
    // btn2Click replaces them with the checked list.
    settings.proxies.clear();
    for (submission::ProxyLine& line : submission::proxyLineTexts(mem1->toPlainText().toStdString())) {
        settings.proxies.push_back(std::move(line.text));
    }
    return settings;
}

void TFrm_settings::fill(const submission::RunSettings& settings) {
    chk1->setChecked(settings.https);
    se1->setValue(settings.maxRedirects);
    se2->setValue(settings.jobs);
    se3->setValue(settings.timeoutMs);
    se4->setValue(settings.rowTimeoutMs);
    chk2->setChecked(settings.checkLinks);
    chk4->setChecked(settings.checkRobots);
    // The direct call covers a checkLinks that matches chk2's current state, where no toggled
    // signal would fire.
    chk4->setEnabled(settings.checkLinks);
    chk3->setChecked(settings.shuffle);
    QStringList lines;
    for (const std::string& proxy : settings.proxies) {
        lines << QString::fromStdString(proxy);
    }
    mem1->setPlainText(lines.join(QLatin1Char('\n')));
    // A test result from earlier values would be misleading next to new ones.
    lbl5->clear();
}

void TFrm_settings::btn1Click() {
    // Default-constructed settings are only shown; nothing changes until 确定, and m_current, which
    // supplies the fields not shown, stays as it was.
    fill(submission::RunSettings{});
}

std::optional<std::vector<std::string>> TFrm_settings::checkedProxies() {
    try {
        // Only a ProxyListError is caught here; it ends in an error box and an empty result, and
        // any other exception goes on to the caller.
        return submission::proxyLines(mem1->toPlainText().toStdString());
    } catch (const submission::ProxyListError& e) {
        // The words name the line, never its text: it may hold a password.
        MessageBoxes::showError(this, QStringLiteral("代理 %1").arg(QString::fromUtf8(e.what())));
        mem1->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
}

void TFrm_settings::btn2Click() {
    // A number still being typed counts as entered.
    for (QSpinBox* box : {se1, se2, se3, se4}) {
        // Text typed but not yet committed is turned into the box's value before it is read.
        box->interpretText();
    }
    const std::optional<std::vector<std::string>> proxies = checkedProxies();
    // A bad line keeps the window open, with focus already moved to the proxy field.
    if (!proxies) {
        return;
    }
    submission::RunSettings chosen = values();
    chosen.proxies = *proxies;
    // Accepting first hides the window and fires finished, which cancels a running test, before
    // the callback sees the settings.
    accept();
    if (m_chosen) {
        m_chosen(chosen);
    }
}

void TFrm_settings::btn4Click() {
    const std::optional<std::vector<std::string>> proxies = checkedProxies();
    if (!proxies) {
        return;
    }
    // An empty list reports so at once and starts no thread.
    if (proxies->empty()) {
        lbl5->setText(QStringLiteral("没有填写代理"));
        return;
    }
    if (m_proxyTest) {
        m_proxyTest->cancel();
    }
    // Each test gets its own Cancellation; the previous one, if any, was told to stop just above.
    m_proxyTest = std::make_shared<http::Cancellation>();
    btn4->setEnabled(false);
    lbl5->setText(QStringLiteral("正在测试…"));
    // Each proxy may take a whole wait limit: the test runs on a thread of its own, and its answer comes back
    // to this window only if it is still there.
    QPointer<TFrm_settings> self(this);
    // The thread works on copies taken now: the proxy list, the trial source gathered on the GUI
    // thread, a snapshot of values(), and a read-only view of the cancellation.
    std::thread([self, proxies = *proxies,
                 source = m_proxyTrialSource ? m_proxyTrialSource() : submission::ProxyTrialSource{},
                 settings = values(), cancellation = std::shared_ptr<const http::Cancellation>(m_proxyTest)] {
        std::vector<submission::ProxyTrial> trials;
        // The address starts from the home page, so if proxyTrialAddress throws, the report still
        // names an address and the trial list stays empty.
        submission::ProxyTrialAddress address{source.homePage};
        try {
            address = submission::proxyTrialAddress(source, settings.https);
            trials = submission::tryProxies(proxies, address.url, settings, cancellation);
        } catch (...) {
            // Nothing to report: the window says the test ended without an answer.
        }
        // Posting to qApp with a queued connection runs the lambda on the GUI thread even after
        // the window is gone; only there is self checked.
        QMetaObject::invokeMethod(
            qApp,
            [self, trials = std::move(trials), address = std::move(address)] {
                if (self) {
                    self->showProxyTrials(trials, address);
                }
            },
            Qt::QueuedConnection);
    }).detach();
}

void TFrm_settings::showProxyTrials(const std::vector<submission::ProxyTrial>& trials,
                                    const submission::ProxyTrialAddress& address) {
    // The button comes back on whatever the outcome, an empty one included.
    btn4->setEnabled(true);
    int working = 0;
    QStringList lines;
    lines << QStringLiteral("测试地址：%1（%2）")
                 .arg(QString::fromStdString(address.url),
                      address.from == submission::ProxyTrialAddress::From::FirstTemplate
                          ? QStringLiteral("模板库中的第一个模板，填入所输入的域名")
                          : QStringLiteral("主页"));
    for (const submission::ProxyTrial& trial : trials) {
        QString name;
        try {
            // A line that no longer parses is shown under a fixed name instead of its text.
            name = QString::fromStdString(http::parseProxy(trial.proxy).display());
        } catch (const http::ProxyFormatError&) {
            name = QStringLiteral("（无法识别的代理）");
        }
        // Three outcomes: the proxy worked; the failure is neither a proxy failure nor Other, so
        // the proxy cannot be judged; or it is reported as unusable.
        if (trial.works) {
            ++working;
            lines << QStringLiteral("%1：可用（网站回应状态 %2）").arg(name).arg(trial.status);
        } else if (!http::isProxyFailure(trial.failure.kind) && trial.failure.kind != http::FailureKind::Other) {
            // The site's failure with no answer: the proxy may be fine, or may have lost the request.
            lines << QStringLiteral("%1：无法确认，没有收到网站的回应（%2）")
                         .arg(name, reasonInChinese(QString::fromStdString(trial.reason), trial.failure));
        } else {
            lines << QStringLiteral("%1：不可用，%2")
                         .arg(name, reasonInChinese(QString::fromStdString(trial.reason), trial.failure));
        }
    }
    // For example, 3 proxies with 1 working reads "3 个代理中 1 个可用"; a test that threw reads 0 of 0.
    lbl5->setText(QStringLiteral("%1 个代理中 %2 个可用").arg(trials.size()).arg(working));
    lbl5->setToolTip(lines.join(QLatin1Char('\n')));
    lbl5->setAccessibleDescription(lines.join(QLatin1Char('\n')));
    // The full report also goes to the label's tooltip; a modeless box leaves the settings window
    // usable.
    MessageBoxes::showModeless(
        {MessageBoxRequest::Icon::Information, this, QStringLiteral("测试代理"), lines.join(QLatin1Char('\n'))});
}

}  // namespace mervosk::ui
