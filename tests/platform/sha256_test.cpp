// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace quental {
namespace {

// The digests of FIPS 180-4's examples, and of messages around the block of 64 bytes, where the
// padding takes one block or two (as sha256sum computes them).
TEST(Sha256, DigestsAsSha256sumPrintsThem) {
    struct Case {
        std::string bytes;
        const char* digest;
    };
    // Bytes (i * 7 + 3) mod 256 give content that is not text and differs at each position.
    const auto pattern = [](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) {
            s += static_cast<char>((i * 7 + 3) % 256);
        }
        return s;
    };
    // 55 bytes plus the 0x80 byte and the 8-byte length fill one 64-byte block; 56 needs a second.
    // 63, 64 and 65 sit around one block, 119 and 120 around the same limit in the second, and 128
    // fills two blocks.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {pattern(55), "e7313d333c272e639f790978283f9eb392e843d0f29b7016828bb1daa4aac70b"},
        {pattern(56), "4324d65f3c103567f5589c710bc08f8523f929a9272e3af36fc968e52abc6c27"},
        {pattern(63), "81c80242132f230c3bd41b3e63bbcff16107339549214a99614ff26664625055"},
        {pattern(64), "39e3d7b6b5d075d37d053ad89b24b41bef4f3c29760c84447cab3f3be1882241"},
        {pattern(65), "aacca6ff74fdbb296d165a45cecfa04e5127bc008770fbbdd48006f2d2fae95e"},
        {pattern(119), "9ce7368e4daf32341631b492e80359dc9f594b48453cd0dd5bf0b19279cc177e"},
        {pattern(120), "7836b787757e95e58b3ca5aec90b1b004e8deba1e50e9675af9cabf1a13a04b5"},
        {pattern(128), "d2742f1f4ac6bb7ca2b239ee18402ba8b3f9f8e652d2a72973c2b9ba11c08cf6"},
    };
    for (const Case& c : cases) {
        // The digest is compared as lowercase hex, and a failure prints the size, since the bytes
        // may not be printable.
        EXPECT_EQ(Sha256Hex(c.bytes), c.digest) << c.bytes.size() << " bytes";
    }
}

} // namespace
} // namespace quental
