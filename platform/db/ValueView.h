// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mervosk::db {

/// One cell of a table: Null, an integer, a real number, a text (UTF-8) or binary bytes. Null and the
/// empty text are different values. Does not own its bytes: a view lives no longer than what it was taken from.
class ValueView {
public:
    enum class Kind : std::uint8_t { Null, Integer, Real, Text, Binary };

    constexpr ValueView() = default;
    static constexpr ValueView integer(std::int64_t number) { return ValueView(Kind::Integer, number, 0, {}); }
    static constexpr ValueView real(double number) { return ValueView(Kind::Real, 0, number, {}); }
    static constexpr ValueView text(std::string_view utf8) { return ValueView(Kind::Text, 0, 0, utf8); }
    static constexpr ValueView binary(std::string_view bytes) { return ValueView(Kind::Binary, 0, 0, bytes); }

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isNumber() const { return m_kind == Kind::Integer || m_kind == Kind::Real; }

    /// Only for Integer.
    std::int64_t integerValue() const { return m_integer; }
    /// Integer or Real as a double.
    double realValue() const { return m_kind == Kind::Integer ? static_cast<double>(m_integer) : m_real; }
    /// The bytes of a Text or Binary value; empty for the others.
    std::string_view bytes() const { return m_bytes; }

    /// The value as text: a Text as it is, numbers in decimal (reals in their shortest exact form),
    /// binary bytes unchanged. Throws std::logic_error for Null.
    std::string toText() const;

private:
    constexpr ValueView(Kind kind, std::int64_t integer, double real, std::string_view bytes)
        : m_kind(kind), m_integer(integer), m_real(real), m_bytes(bytes) {}

    Kind m_kind = Kind::Null;
    std::int64_t m_integer = 0;
    double m_real = 0;
    std::string_view m_bytes;
};

}  // namespace mervosk::db
