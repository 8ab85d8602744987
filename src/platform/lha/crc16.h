#pragma once
// The 16-bit CRC of LHA archives (polynomial 0x8005, bits reflected, start 0):
// the check value of every entry's data and of level-2 header contents.
#include <cstddef>
#include <cstdint>

namespace platform::lha {

class Crc16 {
public:
    void update(const void* data, std::size_t size);
    std::uint16_t value() const { return crc_; }
    static std::uint16_t of(const void* data, std::size_t size)
    {
        Crc16 c;
        c.update(data, size);
        return c.value();
    }

private:
    std::uint16_t crc_ = 0;
};

} // namespace platform::lha
