// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <boost/beast/http/basic_parser.hpp>

#include "platform/http/ResponseHead.h"
#include "platform/http/ResponseListener.h"

namespace mervosk::http {

/// Beast's response parser, collecting the head and passing body pieces on without keeping them.
/// One object per response message; an interim response needs a fresh one for what follows.
class ResponseParser : public boost::beast::http::basic_parser<false> {
public:
    /// The whole head may take up to this many bytes.
    static constexpr std::uint32_t headLimit = 1024 * 1024;

    /// `noBody` for the answer to HEAD. Body pieces go to `listener`.
    ResponseParser(bool noBody, ResponseListener& listener);

    const ResponseHead& head() const { return m_head; }

private:
    using error_code = boost::beast::error_code;
    using string_view = boost::beast::string_view;

    void on_request_impl(boost::beast::http::verb, string_view, string_view, int, error_code&) override {}
    void on_response_impl(int code, string_view reason, int version, error_code& ec) override;
    void on_field_impl(boost::beast::http::field name, string_view nameText, string_view value,
                       error_code& ec) override;
    void on_header_impl(error_code&) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}
    std::size_t on_body_impl(string_view body, error_code& ec) override;
    void on_chunk_header_impl(std::uint64_t, string_view, error_code&) override {}
    std::size_t on_chunk_body_impl(std::uint64_t remain, string_view body, error_code& ec) override;
    void on_finish_impl(error_code&) override {}

    ResponseHead m_head;
    ResponseListener& m_listener;
};

}  // namespace mervosk::http
