// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/http/UnacceptingListener.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace mervosk::testsupport {

using boost::asio::ip::tcp;

class UnacceptingListener::Impl {
public:
    // m_io is declared first, so it is constructed before the acceptor and socket that are given
    // it here. Port 0 lets the kernel choose a free port, which is then read back from
    // local_endpoint.
    Impl() : m_acceptor(m_io), m_filler(m_io) {
        const tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), 0);
        m_acceptor.open(endpoint.protocol());
        m_acceptor.bind(endpoint);
        m_acceptor.listen(0);
        m_port = m_acceptor.local_endpoint().port();
        // The filler connects while nothing ever calls accept. Its pending connection and backlog
        // 0 fill the listen queue, and no one drains that queue.
        m_filler.connect(m_acceptor.local_endpoint());
    }

    boost::asio::io_context m_io;
    tcp::acceptor m_acceptor;
    tcp::socket m_filler;
    std::uint16_t m_port = 0;
};

UnacceptingListener::UnacceptingListener() : m_impl(std::make_unique<Impl>()) {}

UnacceptingListener::~UnacceptingListener() = default;

std::uint16_t UnacceptingListener::port() const {
    return m_impl->m_port;
}

std::string UnacceptingListener::url(std::string_view target) const {
    return "http://127.0.0.1:" + std::to_string(m_impl->m_port) + std::string(target);
}

}  // namespace mervosk::testsupport
