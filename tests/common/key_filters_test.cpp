/*
 * Tests the filters that decide which typed characters a field accepts. KeyCode turns a character
 * into a signed code-page number, a KeyChk function answers 0 to accept it or 1 to refuse it, and
 * KeyFilter applies such a function to a line edit. Both key presses and text committed by an
 * input method pass through the filter.
 */
#include "common/key_filters.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace key_filters_test {

using namespace func;
using kyotu::KeyChk_Digit;

namespace {
const int BS = 8, TAB = 9, LF = 10, CR = 13;
// A single-byte code, so it stays positive.
const int katakanaA = 177; // ｱ
// Double-byte codes are signed 16-bit values: 0x82A0 is 33440, and 33440 - 65536 = -32096.
const int dbcsA = -32096;  // あ (0x82A0)
} // namespace

TEST(KeyFilters, AcceptedKeysPerFilter)
{
    // Each row: key, then the answers of DigitSpace, Decimal, Hankaku,
    // AlphaNum modes 0/1/2/5, Digit without and with minus (0 accepts, 1 refuses).
    const struct { int key; int ds, dec, han, an0, an1, an2, an5, dg0, dg1; } cases[] = {
        {BS, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {TAB, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {LF, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {CR, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {' ', 0, 1, 0, 1, 1, 1, 0, 1, 1},
        {'-', 0, 0, 0, 1, 1, 1, 0, 1, 0},
        {'.', 1, 0, 0, 1, 1, 1, 0, 1, 1},
        {'0', 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {'9', 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {'A', 1, 1, 0, 0, 0, 1, 0, 1, 1},
        {'a', 1, 1, 0, 0, 1, 0, 0, 1, 1},
        {'!', 1, 1, 0, 1, 1, 1, 0, 1, 1},
        {126, 1, 1, 0, 1, 1, 1, 0, 1, 1},
        {127, 1, 1, 1, 1, 1, 1, 0, 1, 1},
        {159, 1, 1, 1, 1, 1, 1, 0, 1, 1},
        {160, 1, 1, 0, 1, 1, 1, 0, 1, 1},
        {katakanaA, 1, 1, 0, 1, 1, 1, 0, 1, 1},
        {223, 1, 1, 0, 1, 1, 1, 0, 1, 1},
        {224, 1, 1, 1, 1, 1, 1, 0, 1, 1},
        {dbcsA, 1, 1, 1, 1, 1, 1, 0, 1, 1},
        {-1, 1, 1, 1, 1, 1, 1, 0, 1, 1},
        {0, 1, 1, 1, 1, 1, 1, 0, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyChk_DigitSpace(c.key), c.ds) << c.key;
        EXPECT_EQ(KeyChk_Decimal(c.key), c.dec) << c.key;
        // Half-width means single-byte: 126 is accepted, 127 to 159 are refused, 160 to 223 are
        // accepted again, and 224 and the negative double-byte codes are refused.
        EXPECT_EQ(KeyChk_Hankaku(c.key), c.han) << c.key;
        EXPECT_EQ(KeyChk_AlphaNum(c.key, AlphaNumKeys::Letters), c.an0) << c.key;
        EXPECT_EQ(KeyChk_AlphaNum(c.key, AlphaNumKeys::Capitals), c.an1) << c.key;
        EXPECT_EQ(KeyChk_AlphaNum(c.key, AlphaNumKeys::Small), c.an2) << c.key;
        EXPECT_EQ(KeyChk_AlphaNum(c.key, AlphaNumKeys::AnyKey), c.an5) << c.key;
        EXPECT_EQ(KeyChk_Digit(c.key, 0), c.dg0) << c.key;
        EXPECT_EQ(KeyChk_Digit(c.key, 1), c.dg1) << c.key;
    }
    EXPECT_EQ(KeyChk_Digit('-', 2), 1); // only 1 allows the minus
}

TEST(KeyFilters, KeyCodeOfTypedCharacters)
{
    EXPECT_EQ(kyotu::KeyCode(QChar('A')), 65);
    EXPECT_EQ(kyotu::KeyCode(QChar(u'ｱ')), katakanaA);
    EXPECT_EQ(kyotu::KeyCode(QChar(u'あ')), dbcsA);
    EXPECT_EQ(kyotu::KeyCode(QChar(u'〜')), -32416); // the input method's wave dash is 0x8160
    // A character without a code in this code page gives -1, which the table above shows refused
    // by the filters other than AnyKey.
    EXPECT_EQ(kyotu::KeyCode(QChar(u'€')), -1);
}

TEST(KeyFilters, FilterOnALineEdit)
{
    QLineEdit edit;
    kyotu::KeyFilter::install(&edit, [](int key) { return KeyChk_Digit(key, 0); });
    // sendEvent delivers at once, so the text can be checked right after the call.
    const auto type = [&](Qt::Key key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(&edit, &e);
    };
    type(Qt::Key_1, "1");
    type(Qt::Key_A, "a");
    type(Qt::Key_Minus, "-");
    type(Qt::Key_2, "2");
    EXPECT_EQ(edit.text(), "12");
    // Backspace arrives with the text "\b", code 8, which the digit filter must accept or deleting
    // would stop working.
    type(Qt::Key_Backspace, "\b");
    EXPECT_EQ(edit.text(), "1");
    type(Qt::Key_Left, QString()); // no text: not filtered
    EXPECT_EQ(edit.cursorPosition(), 0);

    // Text committed by an input method keeps only the accepted characters.
    QInputMethodEvent im;
    // The full-width digit and the kana are dropped, leaving "45". The cursor stands at 0 after
    // the Left key, so it goes in front of the "1".
    im.setCommitString(QString::fromUtf8("３4あ5"));
    QApplication::sendEvent(&edit, &im);
    EXPECT_EQ(edit.text(), "451");
}

} // namespace key_filters_test
