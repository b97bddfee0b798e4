// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <iterator>

namespace mervosk::tools {

/// An input iterator over bytes that writes, each time it moves on, how many bytes have been read so far.
/// Handed to a parser, it tells a handler where the parser is in the text when an event arrives.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    /// `consumed` may be null for an end iterator, which is never moved.
    CountingIterator(const char* begin, const char* at, std::size_t* consumed)
        : m_begin(begin), m_at(at), m_consumed(consumed) {}

    reference operator*() const { return *m_at; }
    CountingIterator& operator++() {
        ++m_at;
        if (m_consumed != nullptr) {
            *m_consumed = static_cast<std::size_t>(m_at - m_begin);
        }
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return m_at == other.m_at; }

private:
    const char* m_begin;
    const char* m_at;
    std::size_t* m_consumed;
};

}  // namespace mervosk::tools
