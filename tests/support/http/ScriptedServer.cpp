// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/http/ScriptedServer.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>

#include "tests/support/http/ScriptedSession.h"
#include "tests/support/http/SessionHost.h"

namespace mervosk::testsupport {

using boost::asio::ip::tcp;

// The SessionHost that sessions report to. All socket work runs on m_thread, while the public
// members reach the shared state under m_mutex; every change notifies m_changed, so waitFor()
// wakes and checks its condition again.
class ScriptedServer::Impl : public SessionHost {
public:
    // Binding to port 0 lets the system pick a free port, which is then read back from the
    // acceptor.
    explicit Impl(const std::string& address)
        : m_address(address), m_acceptor(m_io, tcp::endpoint(boost::asio::ip::make_address(address), 0)) {
        m_port = m_acceptor.local_endpoint().port();
        // The accept is queued before run() starts, so the io_context has pending work and run()
        // does not return at once.
        accept();
        m_thread = std::thread([this] { m_io.run(); });
    }

    ~Impl() override {
        // The teardown is posted onto the server thread because the acceptor and m_sessions are
        // touched only there. Closing the acceptor ends the pending accept with an error, which
        // does not queue another one; join() then waits for run() to return, once no handler
        // remains pending.
        boost::asio::post(m_io, [this] {
            boost::system::error_code ignored;
            m_acceptor.close(ignored);
            for (const auto& weak : m_sessions) {
                // Sessions that have already ended have expired and are skipped.
                if (const auto session = weak.lock()) {
                    session->stop();
                }
            }
        });
        m_thread.join();
    }

    // `connection` is an index handed out in accept(), where its record was added, so the deque
    // element exists.
    void recordBytes(std::size_t connection, std::string_view bytes) override {
        const std::lock_guard lock(m_mutex);
        m_connections[connection].received.append(bytes);
        m_changed.notify_all();
    }

    // The request is recorded before its reply is chosen, so waitForRequests() counts it even when
    // the reply is a hold. The target is the text between the first space and the next space, CR
    // or LF: "GET /t0 HTTP/1.1" gives "/t0". Replies set per target are copied and kept for every
    // later match; queued replies are used once each.
    Script takeReply(std::size_t connection, std::string request) override {
        const std::lock_guard lock(m_mutex);
        m_requests.push_back(Request{connection, std::move(request)});
        m_changed.notify_all();
        // The reference into m_requests is used only while the lock is held, before another
        // push_back can move the vector.
        const std::string& bytes = m_requests.back().bytes;
        const std::size_t start = bytes.find(' ');
        if (start != std::string::npos) {
            const std::size_t end = bytes.find_first_of(" \r\n", start + 1);
            const auto fixed = m_repliesFor.find(bytes.substr(start + 1, end - start - 1));
            if (fixed != m_repliesFor.end()) {
                return fixed->second;
            }
        }
        if (m_replies.empty()) {
            return m_defaultReply;
        }
        Script reply = std::move(m_replies.front());
        m_replies.pop_front();
        return reply;
    }

    void recordClientClose(std::size_t connection) override {
        const std::lock_guard lock(m_mutex);
        m_connections[connection].clientClosed = true;
        m_changed.notify_all();
    }

    void recordServerClose(std::size_t connection) override {
        const std::lock_guard lock(m_mutex);
        m_connections[connection].serverClosed = true;
        m_changed.notify_all();
    }

    // The predicate runs with the lock held, so conditions may read the guarded members directly.
    // The result is the predicate's last value, true or false.
    template <typename Condition>
    bool waitFor(std::chrono::milliseconds limit, Condition condition) const {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return condition(); });
    }

    struct ConnectionRecord {
        std::string received;
        bool clientClosed = false;
        bool serverClosed = false;
    };

    const std::string m_address;
    std::uint16_t m_port = 0;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    // Guarded by m_mutex:
    std::deque<Script> m_replies;
    std::map<std::string, Script> m_repliesFor;
    Script m_defaultReply = Script::ok("ok");
    std::deque<Script> m_onAccept;
    std::deque<ConnectionRecord> m_connections;
    std::vector<Request> m_requests;

private:
    // Each successful accept queues the next one. An error, such as the close in the destructor,
    // ends the loop. The index is taken under the lock as the record count, so it matches
    // acceptance order and Request::connection.
    void accept() {
        m_acceptor.async_accept([this](const boost::system::error_code& ec, tcp::socket socket) {
            if (ec) {
                return;
            }
            std::size_t index = 0;
            std::optional<Script> onAccept;
            {
                const std::lock_guard lock(m_mutex);
                index = m_connections.size();
                m_connections.emplace_back();
                if (!m_onAccept.empty()) {
                    onAccept = std::move(m_onAccept.front());
                    m_onAccept.pop_front();
                }
                m_changed.notify_all();
            }
            const auto session =
                std::make_shared<ScriptedSession>(std::move(socket), index, *this, std::move(onAccept));
            // Only weak references are kept here; m_sessions is touched on the server thread
            // alone, so it needs no lock.
            m_sessions.push_back(session);
            session->start();
            accept();
        });
    }

    // The concurrency hint 1 matches the single thread that runs the context.
    boost::asio::io_context m_io{1};
    tcp::acceptor m_acceptor;
    std::vector<std::weak_ptr<ScriptedSession>> m_sessions;  // server thread only
    std::thread m_thread;
};

ScriptedServer::ScriptedServer(const std::string& address) : m_impl(std::make_unique<Impl>(address)) {}

ScriptedServer::~ScriptedServer() = default;

std::uint16_t ScriptedServer::port() const {
    return m_impl->m_port;
}

const std::string& ScriptedServer::address() const {
    return m_impl->m_address;
}

std::string ScriptedServer::url(std::string_view target) const {
    return "http://" + m_impl->m_address + ":" + std::to_string(m_impl->m_port) + std::string(target);
}

void ScriptedServer::addReply(Script script) {
    const std::lock_guard lock(m_impl->m_mutex);
    m_impl->m_replies.push_back(std::move(script));
}

void ScriptedServer::setDefaultReply(Script script) {
    const std::lock_guard lock(m_impl->m_mutex);
    m_impl->m_defaultReply = std::move(script);
}

void ScriptedServer::setReplyFor(std::string target, Script script) {
    const std::lock_guard lock(m_impl->m_mutex);
    m_impl->m_repliesFor.insert_or_assign(std::move(target), std::move(script));
}

void ScriptedServer::addOnAccept(Script script) {
    const std::lock_guard lock(m_impl->m_mutex);
    m_impl->m_onAccept.push_back(std::move(script));
}

std::size_t ScriptedServer::connectionCount() const {
    const std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_connections.size();
}

// The records are copied under the lock, so the caller gets a snapshot that later traffic does not
// change.
std::vector<std::string> ScriptedServer::received() const {
    const std::lock_guard lock(m_impl->m_mutex);
    std::vector<std::string> out;
    for (const auto& connection : m_impl->m_connections) {
        out.push_back(connection.received);
    }
    return out;
}

std::vector<ScriptedServer::Request> ScriptedServer::requests() const {
    const std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_requests;
}

// Counts every request since construction, not only those after the call.
bool ScriptedServer::waitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
    return m_impl->waitFor(limit, [&] { return m_impl->m_requests.size() >= count; });
}

bool ScriptedServer::waitForConnections(std::size_t count, std::chrono::milliseconds limit) const {
    return m_impl->waitFor(limit, [&] { return m_impl->m_connections.size() >= count; });
}

// An index not yet accepted counts as not closed, so a wait may start before the connection
// exists.
bool ScriptedServer::waitForClientClose(std::size_t connection, std::chrono::milliseconds limit) const {
    return m_impl->waitFor(limit, [&] {
        return connection < m_impl->m_connections.size() && m_impl->m_connections[connection].clientClosed;
    });
}

bool ScriptedServer::waitForServerClose(std::size_t connection, std::chrono::milliseconds limit) const {
    return m_impl->waitFor(limit, [&] {
        return connection < m_impl->m_connections.size() && m_impl->m_connections[connection].serverClosed;
    });
}

}  // namespace mervosk::testsupport
