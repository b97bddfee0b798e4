// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/jet/Rc4.h"

#include <array>
#include <utility>

namespace mervosk::testsupport::jet {

void applyRc4(std::span<const std::uint8_t> key, std::span<std::uint8_t> data) {
    std::array<std::uint8_t, 256> state{};
    for (std::size_t i = 0; i < state.size(); ++i) {
        state[i] = static_cast<std::uint8_t>(i);
    }
    std::uint8_t j = 0;
    // Key scheduling cycles the key over all 256 state bytes. The uint8_t casts make every index
    // wrap modulo 256.
    for (std::size_t i = 0; i < state.size(); ++i) {
        j = static_cast<std::uint8_t>(j + state[i] + key[i % key.size()]);
        std::swap(state[i], state[j]);
    }
    std::uint8_t i = 0;
    j = 0;
    // Each step permutes the state before picking a key-stream byte, so the stream depends only on
    // the key and the byte's position. XORing it in a second time therefore restores the input.
    for (std::uint8_t& byte : data) {
        i = static_cast<std::uint8_t>(i + 1);
        j = static_cast<std::uint8_t>(j + state[i]);
        std::swap(state[i], state[j]);
        byte ^= state[static_cast<std::uint8_t>(state[i] + state[j])];
    }
}

}  // namespace mervosk::testsupport::jet
