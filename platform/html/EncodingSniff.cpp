// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/html/EncodingSniff.h"

#include "platform/html/HtmlListener.h"
#include "platform/html/HtmlScanError.h"
#include "platform/html/PushParser.h"

namespace mervosk::html {
namespace {

// Keeps the first declaration; everything else on the page is of no interest here.
class DeclarationCatcher : public HtmlListener {
public:
    void onLink(std::string_view, std::string_view) override {}
    void onMeta(std::string_view, std::string_view) override {}
    void onCharsetDeclaration(std::string_view label) override {
        if (m_label.empty()) {
            m_label = label;
        }
    }
    void onText(std::string_view) override {}
    void onTextBreak() override {}

    const std::string& label() const { return m_label; }

private:
    std::string m_label;
};

// Each byte as the character of the same number: whatever the real encoding, the ASCII of a <meta> reads.
std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            // Control characters the parser refuses stand for nothing in a declaration.
            out.push_back(byte < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' ? ' ' : c);
        } else {
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return out;
}

}  // namespace

std::optional<ByteOrderMark> byteOrderMarkOf(std::string_view start) {
    if (start.starts_with("\xEF\xBB\xBF")) {
        return ByteOrderMark{"UTF-8", 3};
    }
    if (start.starts_with("\xFF\xFE")) {
        return ByteOrderMark{"UTF-16LE", 2};
    }
    if (start.starts_with("\xFE\xFF")) {
        return ByteOrderMark{"UTF-16BE", 2};
    }
    return std::nullopt;
}

std::string declaredCharset(std::string_view prefix) {
    DeclarationCatcher catcher;
    try {
        PushParser parser(catcher, ScanLimits{});
        parser.feed(latin1ToUtf8(prefix.substr(0, kSniffBytes)));
        parser.finish();
    } catch (const HtmlScanError&) {
        // A prefix the parser cannot take declares nothing it could read.
    }
    return catcher.label();
}

}  // namespace mervosk::html
