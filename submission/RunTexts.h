// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <string>

namespace mervosk::submission {

inline constexpr const char* kCompletionNotice = "  全部外链已发布完成    ";
inline constexpr const char* kEmptyDomainMessage = "请输入要提交的域名.";
inline constexpr const char* kInformationCaption = "提示";
inline constexpr const char* kThreadStartFailedMessage = "error";

/// "共条<total>记录，当前第<sequence>条": the total stands right after "共条".
std::string progressText(std::int64_t total, std::int32_t sequence);

}  // namespace mervosk::submission
