// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/ui/UrlCatcher.h"

#include <QDesktopServices>

namespace mervosk::testsupport {
namespace {

// The same list is set here and unset in the destructor, so every scheme this catcher takes over
// is handed back when it is destroyed.
const char* const kSchemes[] = {"http", "https", "file", "ftp", "mailto", "javascript"};

}  // namespace

UrlCatcher::UrlCatcher() {
    for (const char* scheme : kSchemes) {
        // QDesktopServices calls the slot named "open" with the QUrl, so opening an address with
        // one of these schemes reaches open() rather than the desktop.
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
}

UrlCatcher::~UrlCatcher() {
    for (const char* scheme : kSchemes) {
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
}

void UrlCatcher::open(const QUrl& url) {
    // Each call appends to both lists, so they grow together and index i in each is the same
    // address.
    opened << url.toString();
    encoded << url.toEncoded();
}

}  // namespace mervosk::testsupport
