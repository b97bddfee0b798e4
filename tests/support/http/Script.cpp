// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/http/Script.h"

namespace mervosk::testsupport {

// A single send is sendRepeated with times = 1, so both produce the same Send step.
Script& Script::send(std::string bytes) {
    return sendRepeated(std::move(bytes), 1);
}

Script& Script::sendRepeated(std::string bytes, std::size_t times) {
    m_steps.push_back(Step{Kind::Send, std::move(bytes), times, {}});
    return *this;
}

Script& Script::pause(std::chrono::milliseconds duration) {
    m_steps.push_back(Step{Kind::Pause, {}, 1, duration});
    return *this;
}

Script& Script::close() {
    m_steps.push_back(Step{Kind::Close, {}, 1, {}});
    return *this;
}

Script& Script::reset() {
    m_steps.push_back(Step{Kind::Reset, {}, 1, {}});
    return *this;
}

Script& Script::hold() {
    m_steps.push_back(Step{Kind::Hold, {}, 1, {}});
    return *this;
}

// The Content-Length is body.size() in bytes, e.g. 2 for "ok". No close step follows, so the
// connection stays open for the next request.
Script Script::ok(const std::string& body) {
    return reply("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

Script Script::reply(std::string response) {
    return Script().send(std::move(response));
}

// A single Hold step: requests are still read and recorded, but nothing is ever written back.
Script Script::silence() {
    return Script().hold();
}

}  // namespace mervosk::testsupport
