// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/ResponseParser.h"

#include <limits>

namespace mervosk::http {
namespace {

// Trims spaces and tabs from both ends, then compares with "close" letter by letter, lowering only
// ASCII capitals: " Close\t" gives true, "closed" fails on size.
bool isClose(std::string_view value) {
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
        value.remove_prefix(1);
    }
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) {
        value.remove_suffix(1);
    }
    constexpr std::string_view close = "close";
    if (value.size() != close.size()) {
        return false;
    }
    for (std::size_t i = 0; i < close.size(); ++i) {
        const char c = value[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != close[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The body gets no limit and the head at most headLimit bytes; skip(noBody) makes Beast expect no
// body after the head, since the answer to HEAD has none even when it carries a Content-Length.
ResponseParser::ResponseParser(bool noBody, ResponseListener& listener) : m_listener(listener) {
    // boost::none here would refuse every body with a Content-Length (Boost 1.74).
    body_limit(std::numeric_limits<std::uint64_t>::max());
    header_limit(headLimit);
    skip(noBody);
}

// Only the status code is kept; version and reason are left to Beast's own checks.
void ResponseParser::on_response_impl(int code, string_view, int, error_code&) {
    m_head.status = code;
}

// Location and Content-Length are overwritten, so the last one wins; Connection is ORed, so once
// one says "close" it stays set; each Set-Cookie is appended in arrival order.
void ResponseParser::on_field_impl(boost::beast::http::field name, string_view, string_view value, error_code&) {
    using boost::beast::http::field;
    switch (name) {
        case field::location:
            m_head.location = std::string(value);
            break;
        case field::content_length:
            m_head.contentLength = std::string(value);
            break;
        case field::connection:
            m_head.connectionClose = m_head.connectionClose || isClose(std::string_view(value.data(), value.size()));
            break;
        case field::set_cookie:
            m_head.setCookies.emplace_back(value);
            break;
        default:
            break;
    }
}

// Hands the piece on without keeping it and returns its full size, so Beast counts all of it as
// taken.
std::size_t ResponseParser::on_body_impl(string_view body, error_code&) {
    m_listener.onBody(std::string_view(body.data(), body.size()));
    return body.size();
}

// Chunk sizes and remaining counts are ignored; chunk data reaches the listener just as a plain
// body does.
std::size_t ResponseParser::on_chunk_body_impl(std::uint64_t, string_view body, error_code&) {
    m_listener.onBody(std::string_view(body.data(), body.size()));
    return body.size();
}

}  // namespace mervosk::http
