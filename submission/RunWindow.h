// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>

#include "submission/ResultRow.h"

namespace mervosk::submission {

/// What a run and the Submit logic need of the main window. An implementation carries every call out
/// in the order issued; domainText() returns the text at the moment it is carried out.
/// Calls may throw; a run treats a failed domainText() as a failed template.
class RunWindow {
public:
    virtual ~RunWindow() = default;

    /// The current text of the domain edit box.
    virtual std::string domainText() = 0;
    virtual void AddResultRow(const ResultRow& row) = 0;
    virtual void SetProgressText(const std::string& text) = 0;
    virtual void setSubmitEnabled(bool enabled) = 0;
    /// The completion notice; returns when the user has closed it.
    virtual void showCompletionNotice(const std::string& text) = 0;
    /// A store failure that stopped a run: an error box with `message`, captioned with the program title.
    virtual void showStoreError(const std::string& message) = 0;
    /// A modal information box (Submit with an empty domain).
    virtual void showInformation(const std::string& text, const std::string& caption) = 0;
    /// The plain message dialog used when a run's thread cannot be started.
    virtual void showPlainMessage(const std::string& text) = 0;
};

}  // namespace mervosk::submission
