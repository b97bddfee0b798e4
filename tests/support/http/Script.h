// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace mervosk::testsupport {

/// What a ScriptedServer does on one connection at one moment: steps played in order, each after the
/// previous one has finished. Build it fluently:
///
///     Script().send("HTTP/1.1 200 OK\r\nContent-").pause(50ms).send("Length: 2\r\n\r\nok").close()
///
/// A script that ends without close(), reset() or hold() leaves the connection open (kept alive): the
/// server then reads and answers the next request on it.
class Script {
public:
    enum class Kind {
        Send,   ///< write `bytes`, `times` times over (so long bodies need not be held in memory)
        Pause,  ///< wait `pause`
        Close,  ///< orderly close (FIN) of the connection
        Reset,  ///< abort the connection (RST)
        Hold,   ///< silence: never write or close again; requests are still read and recorded
    };
    struct Step {
        Kind kind;
        std::string bytes;
        std::size_t times = 1;
        std::chrono::milliseconds pause{0};
    };

    Script& send(std::string bytes);
    /// Writes `bytes` `times` times in a row, e.g. one chunk of a long chunked body.
    Script& sendRepeated(std::string bytes, std::size_t times);
    Script& pause(std::chrono::milliseconds duration);
    Script& close();
    Script& reset();
    Script& hold();

    /// "HTTP/1.1 200 OK", a Content-Length header and `body`.
    static Script ok(const std::string& body = "ok");
    /// The raw bytes `response`, sent at once.
    static Script reply(std::string response);
    /// Accepts and never answers.
    static Script silence();

    const std::vector<Step>& steps() const { return m_steps; }

private:
    std::vector<Step> m_steps;
};

}  // namespace mervosk::testsupport
