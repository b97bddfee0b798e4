// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace mervosk::db {

/// One cell of a table: Null, an integer, a real number, a text (UTF-8) or binary bytes.
/// Null and the empty text are different values.
class Value {
public:
    enum class Kind { Null, Integer, Real, Text, Binary };

    Value() = default;
    static Value integer(std::int64_t number);
    static Value real(double number);
    static Value text(std::string utf8);
    static Value binary(std::string bytes);

    Kind kind() const;
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumber() const { return kind() == Kind::Integer || kind() == Kind::Real; }

    /// Only for Integer.
    std::int64_t integerValue() const { return std::get<std::int64_t>(m_data); }
    /// Integer or Real as a double.
    double realValue() const;
    /// The bytes of a Text or Binary value.
    const std::string& bytes() const;

    /// The value as text: a Text as it is, numbers in decimal (reals in their shortest exact form),
    /// binary bytes unchanged. Throws std::logic_error for Null.
    std::string toText() const;

private:
    struct Blob {
        std::string bytes;
    };
    std::variant<std::monostate, std::int64_t, double, std::string, Blob> m_data;
};

}  // namespace mervosk::db
