// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/zlib/Compressed.h"

#include <zlib.h>

#include <stdexcept>

namespace mervosk::testsupport {

// Deflates body in one call at the best compression level, wrapped as Wrapper says, whose value
// goes to deflateInit2 as windowBits.
std::string compressed(const std::string& body, Wrapper wrapper) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, static_cast<int>(wrapper), 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    // deflateBound leaves room for the whole output, so one deflate with Z_FINISH can end the
    // stream; the string is then cut to total_out.
    std::string out(deflateBound(&z, body.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    z.avail_in = static_cast<uInt>(body.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace mervosk::testsupport
