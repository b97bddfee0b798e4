// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/Value.h"

#include <array>
#include <charconv>
#include <stdexcept>

namespace mervosk::db {

Value Value::integer(std::int64_t number) {
    Value v;
    v.m_data = number;
    return v;
}

Value Value::real(double number) {
    Value v;
    v.m_data = number;
    return v;
}

Value Value::text(std::string utf8) {
    Value v;
    v.m_data = std::move(utf8);
    return v;
}

Value Value::binary(std::string bytes) {
    Value v;
    v.m_data = Blob{std::move(bytes)};
    return v;
}

// Variant indices follow the order of m_data's alternatives. Index 0 is the default
// std::monostate, hence Null. Blob at index 4 keeps Binary apart from Text, although both hold a
// std::string.
Value::Kind Value::kind() const {
    switch (m_data.index()) {
        case 1:
            return Kind::Integer;
        case 2:
            return Kind::Real;
        case 3:
            return Kind::Text;
        case 4:
            return Kind::Binary;
        default:
            return Kind::Null;
    }
}

// Any kind other than Integer or Real makes std::get throw std::bad_variant_access.
double Value::realValue() const {
    if (const auto* i = std::get_if<std::int64_t>(&m_data)) {
        return static_cast<double>(*i);
    }
    return std::get<double>(m_data);
}

// Both Text and Binary answer here. For any other kind, std::get throws std::bad_variant_access.
const std::string& Value::bytes() const {
    if (const auto* blob = std::get_if<Blob>(&m_data)) {
        return blob->bytes;
    }
    return std::get<std::string>(m_data);
}

std::string Value::toText() const {
    // 64 characters are more than std::to_chars needs for any int64 (20 at most) or any shortest
    // double.
    std::array<char, 64> buffer{};
    switch (kind()) {
        case Kind::Null:
            throw std::logic_error("a Null value has no text");
        case Kind::Integer: {
            const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), integerValue()).ptr;
            return {buffer.data(), end};
        }
        case Kind::Real: {
            // to_chars without a format gives the shortest text that reads back as the same
            // double; for example, 0.1 gives "0.1".
            const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::get<double>(m_data)).ptr;
            return {buffer.data(), end};
        }
        case Kind::Text:
        case Kind::Binary:
            break;
    }
    return bytes();
}

}  // namespace mervosk::db
