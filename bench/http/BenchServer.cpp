// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
//
// A small fast HTTP server for the client benchmark. Listens on 127.0.0.1 and an ephemeral port, prints
// the port on a line of its own, then serves until killed. Every request gets a 13-byte body; targets
// starting with "/close" are answered with "Connection: close" and the connection is closed after it.
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

namespace {

using boost::asio::ip::tcp;
using boost::system::error_code;

const std::string kKeepAlive = "HTTP/1.1 200 OK\r\nContent-Length: 13\r\nContent-Type: text/html\r\n\r\nHello, world!";
const std::string kClose =
    "HTTP/1.1 200 OK\r\nContent-Length: 13\r\nContent-Type: text/html\r\nConnection: close\r\n\r\nHello, world!";

class Session : public std::enable_shared_from_this<Session> {
public:
    explicit Session(tcp::socket socket) : m_socket(std::move(socket)) {}

    void read() {
        m_socket.async_read_some(boost::asio::buffer(m_buffer),
                                 [self = shared_from_this()](error_code ec, std::size_t n) {
                                     if (ec) {
                                         return;
                                     }
                                     self->m_pending.append(self->m_buffer.data(), n);
                                     self->answer();
                                 });
    }

private:
    void answer() {
        bool closing = false;
        for (std::size_t end = m_pending.find("\r\n\r\n"); end != std::string::npos; end = m_pending.find("\r\n\r\n")) {
            const std::size_t space = m_pending.find(' ');
            closing = space != std::string::npos && m_pending.compare(space + 1, 6, "/close") == 0;
            m_out.append(closing ? kClose : kKeepAlive);
            m_pending.erase(0, end + 4);
            if (closing) {
                break;
            }
        }
        if (m_out.empty()) {
            read();
            return;
        }
        m_sending.swap(m_out);
        m_out.clear();
        boost::asio::async_write(m_socket, boost::asio::buffer(m_sending),
                                 [self = shared_from_this(), closing](error_code ec, std::size_t) {
                                     if (ec) {
                                         return;
                                     }
                                     if (closing) {
                                         error_code ignored;
                                         self->m_socket.shutdown(tcp::socket::shutdown_send, ignored);
                                         self->m_socket.close(ignored);
                                         return;
                                     }
                                     self->m_sending.clear();
                                     self->read();
                                 });
    }

    tcp::socket m_socket;
    std::array<char, 16 * 1024> m_buffer{};
    std::string m_pending;
    std::string m_out;
    std::string m_sending;
};

void accept(tcp::acceptor& acceptor) {
    acceptor.async_accept([&acceptor](error_code ec, tcp::socket socket) {
        if (!ec) {
            socket.set_option(tcp::no_delay(true), ec);
            std::make_shared<Session>(std::move(socket))->read();
        }
        accept(acceptor);
    });
}

}  // namespace

int main() {
    boost::asio::io_context io(1);
    tcp::acceptor acceptor(io, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    std::printf("%u\n", static_cast<unsigned>(acceptor.local_endpoint().port()));
    std::fflush(stdout);
    accept(acceptor);
    io.run();
    return 0;
}
