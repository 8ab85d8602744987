#pragma once
// The -lh5- compressor of our LHA archives: LZSS over an 8 KiB dictionary
// (matches of 3 to 256 bytes) whose literals, lengths and distances are
// coded in blocks of static Huffman codes, each block starting with its
// code tables as LHA defines them. Any LHA reader decodes the stream.
#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <functional>

namespace platform::lha {

// Reads up to `max` bytes into `buf`: the count read, 0 at the end, -1 on error.
using ReadFn = std::function<std::int64_t(char* buf, std::int64_t max)>;
// Writes `size` bytes; false on error.
using WriteFn = std::function<bool(const char* data, std::int64_t size)>;

struct EncodeResult {
    bool ok = false;            // false: a read or write failed
    std::int64_t bytesIn = 0;   // input bytes read
    std::int64_t bytesOut = 0;  // compressed bytes written
    std::uint16_t crc = 0;      // CRC-16 of the input
};

// Compresses everything `read` yields. An empty input gives an empty stream.
EncodeResult encodeLh5(const ReadFn& read, const WriteFn& write);

// The same over a buffer.
QByteArray compressLh5(QByteArrayView data);

} // namespace platform::lha
