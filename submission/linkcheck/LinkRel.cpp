// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/linkcheck/LinkRel.h"

#include <initializer_list>
#include <string>

namespace mervosk::submission {
namespace {

// Words in a rel are split at ASCII blanks and commas.
bool separates(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == ',';
}

}  // namespace

namespace {

// Whether one of the words of `rel` (any case) is among `words`.
template <class Words>
bool relHasWord(std::string_view rel, const Words& words) {
    // Each word is ASCII lower-cased and compared exactly. "NoFollow, UGC" gives the words
    // "nofollow" and "ugc", so relWithholdsCredit is true.
    std::size_t i = 0;
    while (i < rel.size()) {
        if (separates(rel[i])) {
            ++i;
            continue;
        }
        std::string word;
        while (i < rel.size() && !separates(rel[i])) {
            const char c = rel[i++];
            word.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
        }
        for (const std::string_view wanted : words) {
            if (word == wanted) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool relWithholdsCredit(std::string_view rel) {
    return relHasWord(rel, std::initializer_list<std::string_view>{"nofollow", "ugc", "sponsored"});
}

bool relIsCanonical(std::string_view rel) {
    return relHasWord(rel, std::initializer_list<std::string_view>{"canonical"});
}

}  // namespace mervosk::submission
