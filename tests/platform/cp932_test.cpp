#include "platform/cp932.h"

#include <gtest/gtest.h>

#include <cstring>

namespace cp932_test {

namespace {

using namespace platform;

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

struct EncodeCase {
    const char16_t* text;
    const char* bytes; // hex
    bool lossless;
};

TEST(Cp932, EncodeTable)
{
    const EncodeCase cases[] = {
        {u"", "", true},
        {u"abc\\~", "6162635c7e", true},
        {u"ｶﾞ", "b6de", true},                 // half-width kana and sound mark: one byte each
        {u"ﾊﾟｰ｡", "cadfb0a1", true},
        {u"あ亜", "82a0889f", true},
        {u"\uFF5E\uFF0D", "8160817c", true},      // ～ －: the Windows mapping
        {u"①㈱≒", "8740878a81e0", true},         // NEC row 13; ≒ is written from JIS X 0208
        {u"Ⅰ№", "87548782", true},              // NEC row 13 before the IBM copies
        {u"髙﨑ⅰ", "fbfcfab1fa40", true},        // IBM extensions, never the 0xED/0xEE copies
        {u"￢∵", "81ca81e6", true},
        {u"\uE000", "f040", true},               // user-defined area
        {u"a😀b", "613f3f62", false},            // a surrogate pair: '?' per code unit
        {u"𠮷", "3f3f", false},
        {u"\u301C\u2212", "3f3f", false},        // input-method forms are not the code page's
        {u"é", "3f", false},
    };
    for (const auto& c : cases) {
        bool lossless = !c.lossless;
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(cp932::encode(text, &lossless), hex(c.bytes)) << text.toStdString();
        EXPECT_EQ(lossless, c.lossless) << text.toStdString();
        EXPECT_EQ(cp932::byteLength(text), hex(c.bytes).size()) << text.toStdString();
        int sum = 0;
        for (QChar ch : text)
            sum += cp932::charByteLength(ch.unicode());
        EXPECT_EQ(sum, hex(c.bytes).size()) << text.toStdString();
    }
}

// The fixed-width fields' encoding: whole characters within the width, in
// one pass; a double-byte character that would straddle the end is left out.
TEST(Cp932, EncodeWithinKeepsWholeCharacters)
{
    const struct {
        const char16_t* text;
        int width;
        const char* bytes; // hex
    } cases[] = {
        {u"", 4, ""},
        {u"abcdef", 4, "61626364"},
        {u"abあ", 4, "616282a0"},    // exactly full
        {u"abcあ", 4, "616263"},     // あ would straddle byte 4
        {u"ｶﾞあ", 3, "b6de"},        // half-width kana: one byte each
        {u"é亜", 3, "3f889f"},       // a character the code page lacks: '?'
        {u"亜", 0, ""},
        {u"aｶ亜é", 8, "61b6889f3f"},  // room for two bytes a character: each as its own size
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        char buf[16];
        std::memset(buf, 'x', sizeof buf);
        const qsizetype n = cp932::encodeWithin(text, buf, c.width);
        EXPECT_EQ(QByteArray(buf, n), hex(c.bytes)) << text.toStdString() << " " << c.width;
        EXPECT_EQ(buf[n], 'x') << "nothing written past the field";
    }
}

struct DecodeCase {
    const char* bytes;
    const char16_t* text;
    bool valid;
};

TEST(Cp932, DecodeTable)
{
    const DecodeCase cases[] = {
        {"6162635c7e", u"abc\\~", true},
        {"b6de", u"ｶﾞ", true},
        {"8160817c", u"\uFF5E\uFF0D", true},
        {"8740878a8790", u"①㈱≒", true},         // NEC's ≒ reads as the same character
        {"eee0fbfc", u"髙髙", true},               // both copies of 髙
        {"ed95fab1", u"﨑﨑", true},
        {"82", u"\u30FB", false},                  // truncated
        {"8220", u"\u30FB ", false},               // lead byte without a trail byte
        {"61827f62", u"a\u30FB\u007Fb", false},     // 0x7F cannot end a pair
        {"8540", u"\u30FB", false},                // unmapped pair: one bad character
        {"82a0de", u"あﾞ", true},
        {"de82", u"ﾞ\u30FB", false},               // a lone trail byte is a character of its own here
    };
    for (const auto& c : cases) {
        bool valid = !c.valid;
        EXPECT_EQ(cp932::decode(hex(c.bytes), &valid), QString::fromUtf16(c.text)) << c.bytes;
        EXPECT_EQ(valid, c.valid) << c.bytes;
    }
}

TEST(Cp932, EveryMappedCharacterRoundTrips)
{
    // Every character the code page has comes back from its bytes, and every
    // double-byte sequence that decodes encodes to a sequence decoding the same.
    int mapped = 0;
    for (int u = 0x80; u < 0x10000; ++u) {
        const QString s(QChar(static_cast<char16_t>(u)));
        bool lossless = false;
        const QByteArray b = cp932::encode(s, &lossless);
        if (!lossless)
            continue;
        ++mapped;
        ASSERT_EQ(cp932::decode(b), s) << std::hex << u;
        ASSERT_EQ(cp932::charByteLength(static_cast<char16_t>(u)), b.size()) << std::hex << u;
    }
    EXPECT_GT(mapped, 7000);
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!cp932::isLeadByte(static_cast<unsigned char>(lead)))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            QByteArray b;
            b.append(static_cast<char>(lead)).append(static_cast<char>(trail));
            bool valid = false;
            const QString s = cp932::decode(b, &valid);
            if (!valid)
                continue;
            ASSERT_EQ(s.size(), 1);
            ASSERT_EQ(cp932::decode(cp932::encode(s)), s);
        }
    }
}

TEST(Cp932, InputFormsMapToTheWindowsCharacters)
{
    const QString typed = QString::fromUtf16(u"1\u301C3 \u2212 \u2016\u2014\u00A2\u00A3\u00AC");
    const QString windows = QString::fromUtf16(u"1\uFF5E3 \uFF0D \u2225\u2015\uFFE0\uFFE1\uFFE2");
    EXPECT_EQ(cp932::normalizeInput(typed), windows);
    EXPECT_EQ(cp932::roundTrip(typed), windows);
    EXPECT_EQ(cp932::encodeInput(typed), cp932::encode(windows));
    EXPECT_EQ(cp932::inputByteLength(typed), cp932::byteLength(windows));
    EXPECT_EQ(cp932::roundTrip(u"a😀"), QStringLiteral("a??"));
}

} // namespace

} // namespace cp932_test
