#pragma once
// Archive entries as other LHA programs write them, built byte by byte: for
// the tests of the archive layer and the fuzz targets that pack members.
#include "platform/lha/crc16.h"

#include <QByteArray>

namespace lha_entries {

inline void le16(QByteArray& b, quint32 v)
{
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}
inline void le32(QByteArray& b, quint32 v)
{
    le16(b, v & 0xFFFF);
    le16(b, v >> 16);
}

// The longest name a level-0 header holds.
inline constexpr int kLevel0NameBytes = 233;

// A level-0 entry (MS-DOS LHA): name field with '\' between folders.
inline QByteArray level0Entry(const QByteArray& name, const char* method, const QByteArray& packed, const QByteArray& data)
{
    QByteArray h;
    h += method;
    le32(h, quint32(packed.size()));
    le32(h, quint32(data.size()));
    le32(h, (45u << 25) | (3u << 21) | (14u << 16) | (10u << 11)); // 2025-03-14 10:00:00
    h += char(0x20);
    h += char(0);
    h += char(name.size());
    h += name;
    le16(h, platform::lha::Crc16::of(data.constData(), data.size()));
    unsigned sum = 0;
    for (char c : h)
        sum += static_cast<unsigned char>(c);
    QByteArray e;
    e += char(h.size());
    e += char(sum & 0xFF);
    return e + h + packed;
}

} // namespace lha_entries
