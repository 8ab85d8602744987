#pragma once
// The first bytes of a Jet database: 00 01 00 00 and "Standard Jet DB".
// libmdb opens some files that are no database at all (a file of zero bytes
// among them), so every reader tests these first.
#include <cstddef>
#include <cstring>

namespace platform::jet {

inline constexpr char kJetMagic[] = "\x00\x01\x00\x00Standard Jet DB";
inline constexpr std::size_t kJetMagicSize = sizeof kJetMagic - 1; // 19 bytes

// True when `size` bytes at `head` begin with the Jet header.
inline bool HasJetHeader(const void* head, std::size_t size)
{
    return size >= kJetMagicSize && std::memcmp(head, kJetMagic, kJetMagicSize) == 0;
}

} // namespace platform::jet
