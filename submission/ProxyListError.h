// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <stdexcept>
#include <string>

namespace mervosk::submission {

/// A proxy of a list that cannot be used, and where it stands. what() is "第 3 行：代理缺少端口（写作 主机:端口）"
/// for a line of a text, "第 3 个代理：…" for a place in a list; it never repeats the proxy, so no password shows.
class ProxyListError : public std::invalid_argument {
public:
    ProxyListError(const std::string& message, int place, std::string reason)
        : std::invalid_argument(message), m_place(place), m_reason(std::move(reason)) {}

    /// The line, or the place in the list, from 1.
    int place() const { return m_place; }
    /// Why, without the place: ProxyFormatError's words.
    const std::string& reason() const { return m_reason; }

private:
    int m_place;
    std::string m_reason;
};

}  // namespace mervosk::submission
