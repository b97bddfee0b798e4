// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mervosk::tools {

/// Takes nlohmann-json's reading events for a JSON array of strings and keeps the strings. It stops the
/// reading at the first thing that does not belong there (a syntax fault or a value that is not a string)
/// and records where it begins, as a byte offset into the text.
class JsonListHandler {
public:
    struct Fault {
        enum class Kind { Syntax, EndOfText, NotAnArray, NotAString };
        Kind kind;
        std::size_t offset;
        std::string found;  ///< what stands there instead, for NotAnArray and NotAString ("数字", "对象"…)
    };

    /// `text` is what the parser reads; `consumed` is kept up to date with the number of bytes it has read.
    JsonListHandler(std::string_view text, const std::size_t& consumed) : m_text(text), m_consumed(consumed) {}

    const std::vector<std::string>& strings() const { return m_strings; }
    const std::optional<Fault>& fault() const { return m_fault; }

    bool null() { return wrongValue("空值 null"); }
    bool boolean(bool value) { return wrongValue(value ? "布尔值 true" : "布尔值 false"); }
    bool number_integer(nlohmann::json::number_integer_t) { return wrongValue("数字"); }
    bool number_unsigned(nlohmann::json::number_unsigned_t) { return wrongValue("数字"); }
    bool number_float(nlohmann::json::number_float_t, const std::string&) { return wrongValue("数字"); }
    bool binary(nlohmann::json::binary_t&) { return wrongValue("二进制数据"); }
    bool string(std::string& value);
    bool start_object(std::size_t) { return wrongValue("对象"); }
    bool key(std::string&) { return false; }
    bool end_object() { return false; }
    bool start_array(std::size_t);
    bool end_array();
    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& error);

private:
    bool wrongValue(const char* found);
    /// Where the value after the last one read begins: past blanks and one comma.
    std::size_t nextValueOffset() const;

    std::string_view m_text;
    const std::size_t& m_consumed;
    std::size_t m_afterLastValue = 0;
    bool m_inArray = false;
    std::vector<std::string> m_strings;
    std::optional<Fault> m_fault;
};

}  // namespace mervosk::tools
