// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/templates/JsonTemplateList.h"

#include <nlohmann/json.hpp>

#include "platform/db/PathText.h"
#include "tools/templates/CountingIterator.h"
#include "tools/templates/JsonListHandler.h"
#include "tools/templates/RefusedInput.h"
#include "tools/templates/TemplateLines.h"
#include "tools/templates/TextPosition.h"

namespace mervosk::tools {
namespace {

// An invalid UTF-8 byte at or before a syntax or end-of-text fault is reported instead, at its own
// position, since it is what stopped the parser.
std::string faultMessage(const JsonListHandler::Fault& fault, std::string_view content,
                         const std::filesystem::path& file) {
    using Kind = JsonListHandler::Fault::Kind;
    const std::string name = db::pathText(file);
    // The parser stops at a byte that breaks UTF-8 inside a string, or just after it.
    const std::size_t badByte = firstInvalidUtf8(content);
    if ((fault.kind == Kind::Syntax || fault.kind == Kind::EndOfText) && badByte <= fault.offset) {
        return name + " " + positionText(content, badByte) + "不是有效的 UTF-8 文本（JSON 文件须为 UTF-8 编码）";
    }
    // Header: positionText turns a byte offset into the line and column text used in every message
    // below.
    const std::string where = positionText(content, fault.offset);
    switch (fault.kind) {
        case Kind::Syntax:
            return name + " 不是有效的 JSON：" + where + "有误（以 [ 开头的文件按 JSON 字符串数组读取）";
        case Kind::EndOfText:
            return name + " 不是有效的 JSON：在" + where + "意外结束（以 [ 开头的文件按 JSON 字符串数组读取）";
        case Kind::NotAnArray:
            return name + " 不是 JSON 字符串数组：" + where + "是" + fault.found + "，最外层应为数组 [...]";
        case Kind::NotAString:
            return name + " 不是 JSON 字符串数组：" + where + "是" + fault.found + "，数组里只能是字符串";
    }
    // Reached only for a Kind value outside the four cases.
    return name + " 不是 JSON 字符串数组";
}

}  // namespace

// `consumed` is shared between the first iterator, which updates it on every step, and the
// handler, which reads it through its reference. It must outlive sax_parse. `last` is never
// advanced, so it needs no counter.
std::vector<std::string> parseJsonTemplateList(std::string_view content, const std::filesystem::path& file) {
    std::size_t consumed = 0;
    JsonListHandler handler(content, consumed);
    const char* begin = content.data();
    const CountingIterator first(begin, begin, &consumed);
    const CountingIterator last(begin, begin + content.size(), nullptr);
    if (!nlohmann::json::sax_parse(first, last, &handler)) {
        // If the parse failed without a recorded fault, a general message is given.
        if (!handler.fault()) {
            throw RefusedInput(db::pathText(file) + " 不是 JSON 字符串数组");
        }
        throw RefusedInput(faultMessage(*handler.fault(), content, file));
    }
    return handler.strings();
}

}  // namespace mervosk::tools
