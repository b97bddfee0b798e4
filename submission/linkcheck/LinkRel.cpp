// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/linkcheck/LinkRel.h"

#include <string>

namespace mervosk::submission {
namespace {

bool separates(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == ',';
}

}  // namespace

bool relWithholdsCredit(std::string_view rel) {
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
        if (word == "nofollow" || word == "ugc" || word == "sponsored") {
            return true;
        }
    }
    return false;
}

}  // namespace mervosk::submission
