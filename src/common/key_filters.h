#pragma once
// The key filters of the input boxes and grid cells. A filter takes the
// character code of a keypress (BS 8, TAB 9, LF 10, CR 13, the code-page byte
// of a one-byte character, the code-page code of a double-byte character as
// a negative 16-bit number) and answers 0 to accept the key or 1 to refuse it.
// KeyFilter applies a filter to an input box (any object that receives key
// and input-method events, so this needs no widgets).
#include <QObject>
#include <QStringView>
#include <cstdint>
#include <functional>

namespace func {

// BS, TAB, LF, blank, "-", "0"-"9" (CR is refused).
int KeyChk_DigitSpace(int key);
// BS, TAB, LF, CR, "-", ".", "0"-"9".
int KeyChk_Decimal(int key);
// BS, TAB, LF, CR, codes 32-126 and 160-223 (half-width katakana); every
// double-byte character is refused.
int KeyChk_Hankaku(int key);
// The keys KeyChk_AlphaNum lets through besides BS, TAB, LF, CR and the
// digits: Letters, Capitals or Small letters; AnyKey accepts every key.
enum class AlphaNumKeys : std::uint8_t { Letters = 0, Capitals = 1, Small = 2, AnyKey = 3 };
int KeyChk_AlphaNum(int key, AlphaNumKeys mode);

} // namespace func

namespace kyotu {

// BS, TAB, LF, CR, "0"-"9"; "-" only when allowMinus is 1.
int KeyChk_Digit(int key, std::uint8_t allowMinus);

// The character code a keypress of `c` delivers: ASCII and half-width
// katakana as their code-page byte (ｱ is 177), a double-byte character as
// its code-page code taken as a signed 16-bit number (あ 0x82A0 is -32096),
// and -1 for a character the code page lacks.
int KeyCode(QChar c);

// Applies a filter to the characters typed into a box (and to the text an
// input method commits): a refused character is dropped, the others go
// through. Keys without text (arrows, Delete) and shortcuts with Ctrl or
// Meta are never filtered. The filter object is a child of the box.
class KeyFilter : public QObject {
public:
    using Filter = std::function<int(int key)>;
    static KeyFilter* install(QObject* box, Filter filter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyFilter(QObject* box, Filter filter);
    QString accepted(QStringView text) const;
    Filter filter_;
    bool forwarding_ = false;
};

} // namespace kyotu
