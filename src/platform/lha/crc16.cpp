/*
 * Advances the checksum one byte at a time through a table built at compile time, keeping the
 * state in crc_ between calls.
 */
#include "platform/lha/crc16.h"

#include <array>

namespace platform::lha {
namespace {

constexpr std::array<std::uint16_t, 256> makeTable()
{
    std::array<std::uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        // Entry 128 shifts down to 1 in seven steps, and the eighth gives 0xA001.
        unsigned r = i;
        for (int k = 0; k < 8; ++k)
            r = (r & 1) ? (r >> 1) ^ 0xA001u : r >> 1;
        t[i] = static_cast<std::uint16_t>(r);
    }
    return t;
}

constexpr auto kTable = makeTable();

} // namespace

void Crc16::update(const void* data, std::size_t size)
{
    auto p = static_cast<const unsigned char*>(data);
    std::uint16_t c = crc_;
    for (std::size_t i = 0; i < size; ++i)
        c = static_cast<std::uint16_t>((c >> 8) ^ kTable[(c ^ p[i]) & 0xFF]);
    crc_ = c;
}

} // namespace platform::lha
