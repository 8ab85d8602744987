#include "common/key_filters.h"

#include "platform/cp932.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

constexpr int BS = 8, TAB = 9, LF = 10, CR = 13;

bool isDigit(int key) { return key >= '0' && key <= '9'; }
bool isControl(int key, bool withCr) { return key == BS || key == TAB || key == LF || (withCr && key == CR); }

int verdict(bool accepted) { return accepted ? 0 : 1; }

} // namespace

namespace func {

int KeyChk_DigitSpace(int key)
{
    return verdict(isControl(key, false) || key == ' ' || key == '-' || isDigit(key));
}

int KeyChk_Decimal(int key)
{
    return verdict(isControl(key, true) || key == '-' || key == '.' || isDigit(key));
}

int KeyChk_Hankaku(int key)
{
    return verdict(isControl(key, true) || (key >= 32 && key <= 126) || (key >= 160 && key <= 223));
}

int KeyChk_AlphaNum(int key, AlphaNumKeys mode)
{
    const bool upper = key >= 'A' && key <= 'Z';
    const bool lower = key >= 'a' && key <= 'z';
    const bool base = isControl(key, true) || isDigit(key);
    switch (mode) {
    case AlphaNumKeys::Letters:
        return verdict(base || upper || lower);
    case AlphaNumKeys::Capitals:
        return verdict(base || upper);
    case AlphaNumKeys::Small:
        return verdict(base || lower);
    case AlphaNumKeys::AnyKey:
        break;
    }
    return 0;
}

} // namespace func

namespace kyotu {

int KeyChk_Digit(int key, std::uint8_t allowMinus)
{
    return verdict(isControl(key, true) || isDigit(key) || (key == '-' && allowMinus == 1));
}

int KeyCode(QChar c)
{
    bool lossless = true;
    const QByteArray b = platform::cp932::encodeInput(QStringView(&c, 1), &lossless);
    if (!lossless || b.isEmpty())
        return -1;
    if (b.size() == 1)
        return static_cast<unsigned char>(b[0]);
    return static_cast<std::int16_t>((static_cast<unsigned char>(b[0]) << 8) | static_cast<unsigned char>(b[1]));
}

KeyFilter::KeyFilter(QObject* box, Filter filter) : QObject(box), filter_(std::move(filter))
{
    box->installEventFilter(this);
}

KeyFilter* KeyFilter::install(QObject* box, Filter filter)
{
    return box && filter ? new KeyFilter(box, std::move(filter)) : nullptr;
}

QString KeyFilter::accepted(QStringView text) const
{
    QString out;
    for (QChar c : text)
        if (filter_(KeyCode(c)) == 0)
            out += c;
    return out;
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (forwarding_)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->text().isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            return false;
        // The Return key's "\r" counts as CR; one refused character drops the key.
        return accepted(key->text()) != key->text();
    }
    if (event->type() == QEvent::InputMethod) {
        auto* im = static_cast<QInputMethodEvent*>(event);
        const QString keep = accepted(im->commitString());
        if (keep == im->commitString())
            return false;
        QInputMethodEvent filtered(im->preeditString(), im->attributes());
        filtered.setCommitString(keep, im->replacementStart(), im->replacementLength());
        forwarding_ = true;
        QCoreApplication::sendEvent(watched, &filtered);
        forwarding_ = false;
        return true;
    }
    return false;
}

} // namespace kyotu
