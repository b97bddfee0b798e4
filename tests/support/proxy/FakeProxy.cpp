// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/proxy/FakeProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "tests/support/proxy/ProxyProcess.h"

namespace mervosk::testsupport {
namespace {

// The connection ended, or the proxy is being torn down.
struct Gone {};

// send may take only part of the bytes, so this loops. MSG_NOSIGNAL turns a closed peer into an
// error rather than SIGPIPE, and any error or zero count becomes Gone, which unwinds the serving
// thread to its close.
void sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            throw Gone{};
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

// SOCKS5 messages are read field by field and recv may return fewer bytes than asked, so this
// fills exactly `count` bytes. A close before all have arrived throws Gone; a count of zero
// returns an empty string without reading.
std::string receiveExactly(int fd, std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t have = 0; have < count;) {
        const ssize_t got = ::recv(fd, bytes.data() + have, count - have, 0);
        if (got <= 0) {
            throw Gone{};
        }
        have += static_cast<std::size_t>(got);
    }
    return bytes;
}

// Length bytes pass through unsigned char so that 0xC8 gives 200, not a negative count.
unsigned char byteAt(const std::string& bytes, std::size_t index) {
    return static_cast<unsigned char>(bytes[index]);
}

// Reads and drops everything until the client or the teardown ends the connection.
void holdUntilGone(int fd) {
    // The loop ends when recv returns 0 or fails, which the destructor causes by shutting the
    // socket down.
    char buffer[4096];
    while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
}

// Copies bytes both ways until either side ends.
void relay(int a, int b) {
    char buffer[16 * 1024];
    for (;;) {
        // poll has no timeout and its entries are rebuilt each round. A side that has only hung up
        // still reports nonzero revents; its recv then returns 0 and the relay ends.
        pollfd entries[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
        if (::poll(entries, 2, -1) < 0) {
            return;
        }
        for (int i = 0; i < 2; ++i) {
            if (entries[i].revents == 0) {
                continue;
            }
            const int from = i == 0 ? a : b;
            const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
            if (got <= 0) {
                return;
            }
            // A failed send throws Gone, which is caught in toSite.
            sendAll(i == 0 ? b : a, std::string_view(buffer, static_cast<std::size_t>(got)));
        }
    }
}

// "host:port" of CONNECT, or the authority of "http://host:port/path".
void takeAuthority(std::string authority, FakeProxy::Ask& ask) {
    // An absolute-form target arrives here as "site.invalid:8080/x". Everything from the first
    // slash on is cut away, leaving "site.invalid:8080".
    const std::size_t slash = authority.find('/');
    authority = authority.substr(0, slash);
    const std::size_t colon = authority.rfind(':');
    // A colon is a port separator only if no ']' follows it. So "[::1]:443" gives host "[::1]" and
    // port 443, while "[::1]" keeps the whole text as host with port 80.
    if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
        ask.host = authority.substr(0, colon);
        // A port that is not a number makes std::stoi throw, and serve catches that and closes the
        // connection.
        ask.port = static_cast<std::uint16_t>(std::stoi(authority.substr(colon + 1)));
    } else {
        ask.host = authority;
        ask.port = 80;
    }
}

}  // namespace

class FakeProxy::Impl {
public:
    // The listener binds port 0 so the kernel picks a free port, which getsockname then reads
    // back. The acceptor thread starts only after m_port is known.
    Impl(Kind kind, std::uint16_t sitePort, Answers answers)
        : m_kind(kind), m_sitePort(sitePort), m_answers(std::move(answers)) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopbackAddress(0);
        socklen_t size = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 64) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            throw std::runtime_error("fake proxy cannot listen");
        }
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptAll(); });
    }

    ~Impl() {
        // The order of teardown matters. First the flag is set and the listener shut, so accept4
        // fails. Then the acceptor is joined, so m_threads stops growing. Then every tracked
        // socket is shut, so blocked recv and poll calls return. Last, the serving threads are
        // joined.
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        m_acceptor.join();
        {
            // These sockets are shut down rather than closed because the serving threads still own
            // the descriptors and close them in untrackAndClose.
            const std::lock_guard lock(m_mutex);
            for (const int fd : m_open) {
                ::shutdown(fd, SHUT_RDWR);
            }
        }
        for (std::thread& thread : m_threads) {
            thread.join();
        }
        ::close(m_listener);
    }

    std::uint16_t port() const { return m_port; }
    Kind kind() const { return m_kind; }

    // m_threads only grows until teardown, so this counts every connection accepted so far,
    // finished ones included.
    std::size_t connectionCount() const {
        const std::lock_guard lock(m_mutex);
        return m_threads.size();
    }

    std::vector<Ask> asks() const {
        const std::lock_guard lock(m_mutex);
        return m_asks;
    }

private:
    void acceptAll() {
        for (;;) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                return;
            }
            const std::lock_guard lock(m_mutex);
            // Checked under the lock: once teardown has begun, a late client is closed and no
            // serving thread is started.
            if (m_stopping) {
                ::close(client);
                return;
            }
            m_open.insert(client);
            m_threads.emplace_back([this, client] { serve(client); });
        }
    }

    // This registers a site socket for teardown. If teardown has already started, the socket is
    // shut down at once, so its connect or relay fails quickly instead of holding up the join.
    int track(int fd) {
        const std::lock_guard lock(m_mutex);
        if (m_stopping) {
            ::shutdown(fd, SHUT_RDWR);
        }
        m_open.insert(fd);
        return fd;
    }

    void untrackAndClose(int fd) {
        const std::lock_guard lock(m_mutex);
        m_open.erase(fd);
        ::close(fd);
    }

    // The slot is reserved when the connection arrives, so asks() keeps order of arrival and also
    // shows clients that never finish their request.
    std::size_t addAsk() {
        const std::lock_guard lock(m_mutex);
        m_asks.emplace_back();
        return m_asks.size() - 1;
    }

    void keep(std::size_t index, const Ask& ask) {
        const std::lock_guard lock(m_mutex);
        m_asks[index] = ask;
    }

    void toSite(int client, std::string_view first) {
        const int site = track(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const sockaddr_in address = loopbackAddress(m_sitePort);
        if (::connect(site, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            try {
                sendAll(site, first);
                relay(client, site);
            } catch (const Gone&) {
            }
        }
        untrackAndClose(site);
    }

    // Gone or any other exception ends only this connection; the client socket is closed either
    // way.
    void serve(int client) {
        try {
            if (m_kind == Kind::Http) {
                serveHttp(client);
            } else {
                serveSocks5(client);
            }
        } catch (const Gone&) {
        } catch (const std::exception&) {
        }
        untrackAndClose(client);
    }

    void serveHttp(int client) {
        const std::size_t index = addAsk();
        Ask ask;
        std::string received;
        std::size_t end = std::string::npos;
        // Reading continues until the blank line that ends the head. The ask is stored after every
        // read so a test can see a partial head. Bytes after the blank line stay in `received`.
        while ((end = received.find("\r\n\r\n")) == std::string::npos) {
            char buffer[4096];
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) {
                throw Gone{};
            }
            received.append(buffer, static_cast<std::size_t>(got));
            ask.bytes = received;
            keep(index, ask);
        }
        // The recorded bytes are cut to the head, its closing CRLFCRLF included.
        ask.bytes = received.substr(0, end + 4);
        const std::size_t space = ask.bytes.find(' ');
        const std::string method = ask.bytes.substr(0, space);
        // The target is the text between the first two spaces: "CONNECT site.invalid:443 HTTP/1.1"
        // gives "site.invalid:443".
        std::string target = ask.bytes.substr(space + 1, ask.bytes.find(' ', space + 1) - space - 1);
        takeAuthority(method == "CONNECT" ? target : target.substr(target.find("://") + 3), ask);
        keep(index, ask);
        if (m_answers.closing) {
            return;
        }
        if (m_answers.silent) {
            holdUntilGone(client);
            return;
        }
        // A scripted answer is sent whatever the method, and the connection is then held open
        // until the client leaves.
        if (!m_answers.http.empty()) {
            sendAll(client, m_answers.http);
            holdUntilGone(client);
            return;
        }
        if (method == "CONNECT") {
            sendAll(client, "HTTP/1.1 200 Connection established\r\n\r\n");
            // Bytes that came in the same reads as the head, after its blank line, are passed to
            // the site ahead of the relay.
            toSite(client, received.substr(end + 4));
        } else {
            // A plain proxy request is forwarded whole, head included, and the site's answer comes
            // back through the relay.
            toSite(client, received);
        }
    }

    void serveSocks5(int client) {
        const std::size_t index = addAsk();
        Ask ask;
        // The greeting is the version, the method count, then that many method bytes. For 05 02 00
        // 02, two bytes are read and then two more.
        std::string greeting = receiveExactly(client, 2);
        greeting += receiveExactly(client, byteAt(greeting, 1));
        ask.bytes = greeting;
        keep(index, ask);
        if (m_answers.closing) {
            return;
        }
        if (m_answers.silent) {
            holdUntilGone(client);
            return;
        }
        // The braces make a two-character list: version 5 and the chosen method, not five copies
        // of the method.
        sendAll(client, std::string{5, static_cast<char>(m_answers.method)});
        if (m_answers.method == 0xFF) {
            holdUntilGone(client);
            return;
        }
        if (m_answers.method == 2) {
            // RFC 1929 subnegotiation: a version byte and the user's length, the user, then a
            // length byte and the password.
            std::string login = receiveExactly(client, 2);
            ask.user = receiveExactly(client, byteAt(login, 1));
            const std::string length = receiveExactly(client, 1);
            ask.password = receiveExactly(client, byteAt(length, 0));
            ask.bytes += login + ask.user + length + ask.password;
            keep(index, ask);
            // Braces again: this sends subnegotiation version 1 followed by the status.
            sendAll(client, std::string{1, static_cast<char>(m_answers.loginStatus)});
            if (m_answers.loginStatus != 0) {
                holdUntilGone(client);
                return;
            }
        }
        // The request head is version, command, reserved, address type. The command byte is not
        // looked at.
        const std::string request = receiveExactly(client, 4);
        ask.bytes += request;
        ask.addressType = byteAt(request, 3);
        // Other address types read no address and leave host empty; the port is read next either
        // way.
        if (ask.addressType == 1 || ask.addressType == 4) {
            const std::string raw = receiveExactly(client, ask.addressType == 1 ? 4 : 16);
            ask.bytes += raw;
            char text[INET6_ADDRSTRLEN] = {};
            ::inet_ntop(ask.addressType == 1 ? AF_INET : AF_INET6, raw.data(), text, sizeof text);
            ask.host = text;
        } else if (ask.addressType == 3) {
            const std::string length = receiveExactly(client, 1);
            ask.host = receiveExactly(client, byteAt(length, 0));
            ask.bytes += length + ask.host;
        }
        const std::string port = receiveExactly(client, 2);
        ask.bytes += port;
        // The port is big-endian: bytes 01 BB give 443.
        ask.port = static_cast<std::uint16_t>(byteAt(port, 0) << 8 | byteAt(port, 1));
        keep(index, ask);
        // The reply is version 5, the reply code, reserved 0, address type 1, then a zero IPv4
        // address and zero port as the bound address.
        sendAll(client, std::string{5, static_cast<char>(m_answers.reply), 0, 1, 0, 0, 0, 0, 0, 0});
        if (m_answers.reply != 0) {
            holdUntilGone(client);
            return;
        }
        // Nothing is pending here, because a SOCKS5 client waits for the reply before it sends any
        // data.
        toSite(client, {});
    }

    const Kind m_kind;
    const std::uint16_t m_sitePort;
    const Answers m_answers;
    int m_listener = -1;
    std::uint16_t m_port = 0;
    // The destructor writes this flag without the lock, while the other threads read it under the
    // lock.
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    // Guarded by m_mutex:
    std::vector<std::thread> m_threads;
    // Holds every descriptor a serving thread may be blocked on, so the destructor can shut them
    // all down.
    std::set<int> m_open;
    std::vector<Ask> m_asks;
};

FakeProxy::FakeProxy(Kind kind, std::uint16_t sitePort, Answers answers)
    : m_impl(std::make_unique<Impl>(kind, sitePort, std::move(answers))) {}

FakeProxy::FakeProxy(Kind kind, std::uint16_t sitePort) : FakeProxy(kind, sitePort, Answers{}) {}

FakeProxy::~FakeProxy() = default;

std::uint16_t FakeProxy::port() const {
    return m_impl->port();
}

std::string FakeProxy::url(const std::string& login) const {
    return std::string(m_impl->kind() == Kind::Http ? "http://" : "socks5://") + (login.empty() ? "" : login + "@") +
           "127.0.0.1:" + std::to_string(m_impl->port());
}

std::size_t FakeProxy::connectionCount() const {
    return m_impl->connectionCount();
}

std::vector<FakeProxy::Ask> FakeProxy::asks() const {
    return m_impl->asks();
}

}  // namespace mervosk::testsupport
