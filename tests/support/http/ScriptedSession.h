// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "tests/support/http/Script.h"
#include "tests/support/http/SessionHost.h"

namespace mervosk::testsupport {

/// One accepted connection of the scripted server: reads and records all the time, and plays one reply
/// script per request, one after another. Lives on the server's thread.
class ScriptedSession : public std::enable_shared_from_this<ScriptedSession> {
public:
    ScriptedSession(boost::asio::ip::tcp::socket socket, std::size_t index, SessionHost& host,
                    std::optional<Script> onAccept);

    void start();
    /// Closes the connection and cancels whatever is under way.
    void stop();

private:
    void readMore();
    void takeRequests();
    void playNext();
    void runStep();
    void finishStep();
    void closeSocket(bool abort);

    boost::asio::ip::tcp::socket m_socket;
    boost::asio::steady_timer m_timer;
    std::size_t m_index;
    SessionHost& m_host;
    std::array<char, 64 * 1024> m_readBuffer{};
    std::string m_unparsed;
    std::size_t m_searchFrom = 0;  // m_unparsed holds no request end before this
    std::deque<Script> m_waiting;
    Script m_current;
    std::size_t m_step = 0;
    std::size_t m_sentTimes = 0;
    bool m_playing = false;
    bool m_held = false;
    bool m_closed = false;
};

}  // namespace mervosk::testsupport
