// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/html/PageDecoder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace mervosk::html {
namespace {

struct DecodeCase {
    const char* name;
    std::string encoding;
    std::string bytes;
    std::string text;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs one decoder over the bytes in pieces of `pieceSize`; the last piece may be shorter because
// substr clamps to the end. `finish` is called once, after the last piece, so whatever the decoder
// still holds reaches `out`. Empty input runs only `finish`.
std::string decodeInPieces(const std::string& encoding, std::string_view bytes, std::size_t pieceSize) {
    PageDecoder decoder(encoding);
    std::string out;
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
        decoder.decode(bytes.substr(at, pieceSize), out);
    }
    decoder.finish(out);
    return out;
}

// Each DecodeCase row runs through every check in the test below.
class Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, GivesCleanUtf8InAnyPieces) {
    const DecodeCase& c = GetParam();
    // A piece size one past the length hands the whole input to a single `decode` call.
    EXPECT_EQ(decodeInPieces(c.encoding, c.bytes, c.bytes.size() + 1), c.text);
    // Pieces of one to three bytes cut every multibyte character somewhere inside, such as the
    // four-byte UTF-8 character in the first row, which pieces of 1 split at three points.
    for (const std::size_t pieceSize : {1, 2, 3}) {
        EXPECT_EQ(decodeInPieces(c.encoding, c.bytes, pieceSize), c.text) << "pieces of " << pieceSize;
    }
    // Every two-piece split, starting at 1 so neither piece is empty, checks that a character cut
    // at any point comes out the same as when whole.
    for (std::size_t at = 1; at < c.bytes.size(); ++at) {
        PageDecoder decoder(c.encoding);
        std::string out;
        decoder.decode(std::string_view(c.bytes).substr(0, at), out);
        decoder.decode(std::string_view(c.bytes).substr(at), out);
        decoder.finish(out);
        EXPECT_EQ(out, c.text) << "split at " << at;
    }
}

// U+FFFD, the replacement character, as UTF-8 bytes.
#define FFFD "\xEF\xBF\xBD"

// Rows whose bytes hold a NUL build the string with an explicit length, since the literal would
// otherwise stop at the NUL. The control-character row shows NUL and 0x1F replaced by U+FFFD while
// tab, LF, FF and CR pass through unchanged. A NUL that comes out of decoding, as in the UTF-16LE
// row, is replaced too.
INSTANTIATE_TEST_SUITE_P(
    Texts, Decode,
    testing::Values(DecodeCase{"Utf8AsItIs", "UTF-8", "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80",
                               "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"},
                    // One U+FFFD for each maximal part that could have begun a character.
                    DecodeCase{"Utf8CutCharacterBeforeAscii", "UTF-8",
                               "\xE6\x88"
                               "a",
                               FFFD "a"},
                    DecodeCase{"Utf8StrayBytes", "UTF-8",
                               "\x80\xFF"
                               "a",
                               FFFD FFFD "a"},
                    DecodeCase{"Utf8Overlong", "UTF-8", "\xC0\xAF", FFFD FFFD},
                    DecodeCase{"Utf8Surrogate", "UTF-8", "\xED\xA0\x80", FFFD FFFD FFFD},
                    DecodeCase{"Utf8BadSecondOfFour", "UTF-8", "\xF0\x80\x80", FFFD FFFD FFFD},
                    DecodeCase{"Utf8CutAtEnd", "UTF-8", "a\xF0\x9F\x98", "a" FFFD},
                    DecodeCase{"Utf8NonCharacter", "UTF-8", "\xEF\xBF\xBE", FFFD},
                    DecodeCase{"NulAndControlsButNotBlanks", "UTF-8", std::string("a\0b\x1F\t\n\f\r", 8),
                               "a" FFFD "b" FFFD "\t\n\f\r"},
                    DecodeCase{"Gb18030TwoAndFourBytes", "GB18030", "\xB3\xC9\xB9\xA6\x81\x30\x81\x30", "成功\xC2\x80"},
                    DecodeCase{"Gb18030BadTrailKeepsAscii", "GB18030",
                               "\x81\x20"
                               "a",
                               FFFD " a"},
                    DecodeCase{"Gb18030CutAtEnd", "GB18030", "a\xB3", "a" FFFD},
                    DecodeCase{"Big5TrailBackslash", "BIG5-HKSCS", "\xA6\xA8\xA5\x5C", "成功"},
                    DecodeCase{"Windows1252", "CP1252", "\x80\xE9", "\xE2\x82\xAC\xC3\xA9"},
                    DecodeCase{"Utf16Le", "UTF-16LE", std::string("a\0\x2D\x4E", 4), "a\xE4\xB8\xAD"},
                    DecodeCase{"NulFromIconv", "UTF-16LE", std::string("\0\0", 2), FFFD}),
    [](const testing::TestParamInfo<DecodeCase>& p) { return std::string(p.param.name); });

// A label the decoder cannot open fails at construction, before any bytes are given.
TEST(PageDecoder, UnknownEncodingIsRefused) {
    EXPECT_THROW(PageDecoder("NO-SUCH-ENCODING"), std::runtime_error);
}

}  // namespace
}  // namespace mervosk::html
