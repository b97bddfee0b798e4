// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/linkcheck/ScanStopReason.h"

#include <cstddef>

#include "platform/html/HtmlScanError.h"

namespace mervosk::submission {
namespace {

std::string sizeText(std::size_t bytes) {
    constexpr std::size_t kMegabyte = 1024 * 1024;
    // Only whole megabytes are shown in MB: 2097152 gives "2 MB", while 1500000 stays "1500000
    // 字节".
    if (bytes >= kMegabyte && bytes % kMegabyte == 0) {
        return std::to_string(bytes / kMegabyte) + " MB";
    }
    return std::to_string(bytes) + " 字节";
}

}  // namespace

std::string scanStopReason(const html::HtmlScanError& error) {
    using Kind = html::HtmlScanError::Kind;
    switch (error.kind()) {
        case Kind::TooDeep:
            return "页面中同时打开的元素超过 " + std::to_string(error.limit()) + " 个";
        case Kind::ConstructTooLong:
            return "页面中有一段标签、注释、脚本或文字超过 " + sizeText(error.limit()) + " 仍未结束";
        case Kind::TooSlow:
            return "页面结构过于复杂，检查所用的时间超过限度";
        case Kind::ParserFailed:
            return "无法启动 HTML 解析器";
        case Kind::ParserStopped:
            return "HTML 解析器中途停止";
    }
    // Any kind the switch above does not name falls through to this general reason.
    return "检查页面时出错";
}

}  // namespace mervosk::submission
