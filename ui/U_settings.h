// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "submission/ProxyTrial.h"
#include "submission/ProxyTrialAddress.h"
#include "submission/RunSettings.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace mervosk::ui {

/// The run settings window: fixed size, modal, opened from the results list's menu or with Ctrl+,.
/// Values outside the allowed ranges cannot be entered.
class TFrm_settings : public QDialog {
    Q_OBJECT

public:
    /// Receives the settings the user confirmed with "确定".
    using Chosen = std::function<void(const submission::RunSettings& settings)>;

    explicit TFrm_settings(QWidget* parent = nullptr);

    /// Shows `current` and returns at once; `chosen` runs if the user confirms.
    void edit(const submission::RunSettings& current, Chosen chosen);
    /// What the controls hold now (the proxies as their lines hold them, unchecked).
    submission::RunSettings values() const;
    /// Gathers, on the GUI thread when 测试代理 is pressed, what the test may request through each proxy
    /// (see submission::proxyTrialAddress).
    using ProxyTrialSourceFn = std::function<submission::ProxyTrialSource()>;
    void setProxyTrialSource(ProxyTrialSourceFn source) { m_proxyTrialSource = std::move(source); }

    QCheckBox* chk1 = nullptr;  ///< https
    QLabel* lbl1 = nullptr;
    QSpinBox* se1 = nullptr;  ///< redirections followed
    QLabel* lbl2 = nullptr;
    QSpinBox* se2 = nullptr;  ///< requests at once
    QLabel* lbl3 = nullptr;
    QSpinBox* se3 = nullptr;    ///< wait limit in ms
    QCheckBox* chk2 = nullptr;  ///< check each 成功 page for a link to the domain
    QCheckBox* chk3 = nullptr;  ///< a new random order for each run
    QLabel* lbl4 = nullptr;
    QPlainTextEdit* mem1 = nullptr;  ///< the proxies, one a line
    QPushButton* btn4 = nullptr;     ///< 测试代理
    QLabel* lbl5 = nullptr;          ///< how the test of the proxies goes
    QPushButton* btn1 = nullptr;     ///< 恢复默认
    QPushButton* btn2 = nullptr;     ///< 确定
    QPushButton* btn3 = nullptr;     ///< 取消

private:
    void fill(const submission::RunSettings& settings);
    void btn1Click();
    void btn2Click();
    void btn4Click();
    void showProxyTrials(const std::vector<submission::ProxyTrial>& trials,
                         const submission::ProxyTrialAddress& address);
    /// The proxies of the field, checked; an error box names the first line that cannot be used.
    std::optional<std::vector<std::string>> checkedProxies();

    submission::RunSettings m_current;
    Chosen m_chosen;
    ProxyTrialSourceFn m_proxyTrialSource;
    /// Raised when the window closes: a test under way stops trying further proxies.
    std::shared_ptr<http::Cancellation> m_proxyTest;
};

}  // namespace mervosk::ui
