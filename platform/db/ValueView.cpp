// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/ValueView.h"

#include <array>
#include <charconv>
#include <stdexcept>

namespace mervosk::db {

std::string ValueView::toText() const {
    std::array<char, 64> buffer{};
    switch (m_kind) {
        case Kind::Null:
            throw std::logic_error("a Null value has no text");
        case Kind::Integer:
            // Uses the same number forms as Value::toText; for example, -42 gives "-42".
            return {buffer.data(), std::to_chars(buffer.data(), buffer.data() + buffer.size(), m_integer).ptr};
        case Kind::Real:
            return {buffer.data(), std::to_chars(buffer.data(), buffer.data() + buffer.size(), m_real).ptr};
        case Kind::Text:
        case Kind::Binary:
            break;
    }
    // The viewed bytes are copied, so the result outlives the view and whatever it was taken from.
    return std::string(m_bytes);
}

}  // namespace mervosk::db
