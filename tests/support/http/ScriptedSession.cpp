// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/http/ScriptedSession.h"

#include <boost/asio/write.hpp>

namespace mervosk::testsupport {

using boost::system::error_code;

// The session takes ownership of the accepted socket, and the timer runs on the socket's executor,
// so pauses run on the same thread as reads and writes. An onAccept script is queued ahead of
// every request reply, so it plays first.
ScriptedSession::ScriptedSession(boost::asio::ip::tcp::socket socket, std::size_t index, SessionHost& host,
                                 std::optional<Script> onAccept)
    : m_socket(std::move(socket)), m_timer(m_socket.get_executor()), m_index(index), m_host(host) {
    if (onAccept) {
        m_waiting.push_back(std::move(*onAccept));
    }
}

// Reading and playing run side by side. readMore keeps one read pending for the session's whole
// life, and playNext starts the onAccept script at once, without waiting for a request.
void ScriptedSession::start() {
    readMore();
    playNext();
}

void ScriptedSession::stop() {
    // Setting m_held first keeps playNext from starting another script. Handlers still pending see
    // m_closed and return without calling the host. m_closed also stops a second close after a
    // Close or Reset step.
    m_held = true;
    m_timer.cancel();
    if (!m_closed) {
        m_closed = true;
        error_code ignored;
        m_socket.close(ignored);
    }
}

void ScriptedSession::readMore() {
    if (m_closed) {
        return;
    }
    // Each handler holds a shared_ptr to the session, so the session stays alive while an
    // operation is pending. Any read error, end of stream included, is recorded as a client close
    // and ends reading for good.
    m_socket.async_read_some(boost::asio::buffer(m_readBuffer),
                             [self = shared_from_this()](const error_code& ec, std::size_t n) {
                                 if (self->m_closed) {
                                     return;
                                 }
                                 if (ec) {
                                     self->m_host.recordClientClose(self->m_index);
                                     return;
                                 }
                                 const std::string_view bytes(self->m_readBuffer.data(), n);
                                 // The raw bytes are recorded before parsing, so the host also
                                 // sees partial and malformed requests.
                                 self->m_host.recordBytes(self->m_index, bytes);
                                 self->m_unparsed.append(bytes);
                                 self->takeRequests();
                                 self->readMore();
                             });
}

void ScriptedSession::takeRequests() {
    // Searching on from where the last search stopped keeps a request of many megabytes linear.
    for (std::size_t end = m_unparsed.find("\r\n\r\n", m_searchFrom); end != std::string::npos;
         end = m_unparsed.find("\r\n\r\n")) {
        // A request is everything up to and including the blank line. A body that follows is not
        // taken with it; it stays in m_unparsed and is searched as if it began the next request.
        std::string request = m_unparsed.substr(0, end + 4);
        m_unparsed.erase(0, end + 4);
        // Replies are queued in arrival order, so pipelined requests are answered one after
        // another.
        m_waiting.push_back(m_host.takeReply(m_index, std::move(request)));
    }
    // The last three bytes are searched again next time because a terminator can be split across
    // reads. If m_unparsed ends in "\r\n\r", the next search starts at that "\r" and finds the
    // terminator once the "\n" arrives.
    m_searchFrom = m_unparsed.size() < 3 ? 0 : m_unparsed.size() - 3;
    playNext();
}

void ScriptedSession::playNext() {
    // Only one script plays at a time. A held or closed session leaves its queue untouched, so
    // later requests are still recorded but never answered.
    if (m_playing || m_held || m_closed || m_waiting.empty()) {
        return;
    }
    m_current = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_step = 0;
    m_sentTimes = 0;
    m_playing = true;
    runStep();
}

void ScriptedSession::runStep() {
    if (m_closed) {
        return;
    }
    // Finishing a script goes straight on to the next queued one, if there is one.
    if (m_step == m_current.steps().size()) {
        m_playing = false;
        playNext();
        return;
    }
    const Script::Step& step = m_current.steps()[m_step];
    switch (step.kind) {
        case Script::Kind::Send:
            // A Send step writes step.bytes step.times times, each write waiting for the one
            // before it. With times 0 it writes nothing and moves on.
            if (m_sentTimes >= step.times) {
                finishStep();
                return;
            }
            boost::asio::async_write(m_socket, boost::asio::buffer(step.bytes),
                                     [self = shared_from_this()](const error_code& ec, std::size_t) {
                                         if (self->m_closed) {
                                             return;
                                         }
                                         if (ec) {
                                             // The client went away; nothing more can be played here.
                                             self->m_held = true;
                                             self->m_playing = false;
                                             return;
                                         }
                                         ++self->m_sentTimes;
                                         self->runStep();
                                     });
            return;
        case Script::Kind::Pause:
            // The single timer is reused for every Pause. When stop() cancels it, the handler gets
            // an error and does not advance the script.
            m_timer.expires_after(step.pause);
            m_timer.async_wait([self = shared_from_this()](const error_code& ec) {
                if (!ec && !self->m_closed) {
                    self->finishStep();
                }
            });
            return;
        case Script::Kind::Close:
        case Script::Kind::Reset:
            // Reset sets linger with a zero timeout, so the close aborts the connection instead of
            // ending it in order. Close first shuts down the sending side. Either way, this script
            // and every queued one end here.
            closeSocket(step.kind == Script::Kind::Reset);
            return;
        case Script::Kind::Hold:
            // Hold keeps the connection open but stops playing for good. Requests are still read,
            // recorded and queued.
            m_held = true;
            m_playing = false;
            return;
    }
}

void ScriptedSession::finishStep() {
    ++m_step;
    m_sentTimes = 0;
    runStep();
}

void ScriptedSession::closeSocket(bool abort) {
    error_code ignored;
    if (abort) {
        m_socket.set_option(boost::asio::socket_base::linger(true, 0), ignored);
    } else {
        m_socket.shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    }
    m_socket.close(ignored);
    m_closed = true;
    m_playing = false;
    m_host.recordServerClose(m_index);
}

}  // namespace mervosk::testsupport
