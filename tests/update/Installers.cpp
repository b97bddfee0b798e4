// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/update/Installers.h"

namespace mervosk::testsupport {

std::string installerScript() {
    // Written under another name first, so that whoever waits for the marker sees it whole.
    return std::string("#!/bin/sh\necho ran > ") + kInstallerMarker + ".tmp && mv " + kInstallerMarker + ".tmp " +
           kInstallerMarker + "\nexit\n";
}

Script headReply(const std::string& headerLines) {
    return Script::reply("HTTP/1.1 200 OK\r\n" + headerLines + "\r\n");
}

Script headReply(std::size_t length) {
    return headReply("Content-Length: " + std::to_string(length) + "\r\n");
}

Script getReply(const std::string& body) {
    return Script::reply("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

}  // namespace mervosk::testsupport
