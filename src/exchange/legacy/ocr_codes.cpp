#include "exchange/legacy/ocr_codes.h"

#include "platform/cp932.h"

#include <algorithm>

namespace exchange::legacy {

bool OcrBlank(const platform::Value& v) { return v.isNull() || v.isEmpty() || v.toDisplayText().trimmed().isEmpty(); }

QString OcrLeadZero(const QString& code)
{
    QString t = code;
    for (qsizetype i = 0; i < t.size() && t[i] == u' '; ++i)
        t[i] = u'0';
    return t;
}

QString OcrPadName(const QString& name, int bytes)
{
    const QByteArray b = platform::cp932::encode(name);
    const QString cut =
        b.size() > bytes ? platform::cp932::decode(b.left(platform::cp932::boundaryAtOrBefore(b, bytes))) : name;
    return cut + QString(std::max(0, bytes - platform::cp932::byteLength(cut)), u' ');
}

QString OcrSizeForm(const QString& size, int width)
{
    QString t = size;
    while (!t.isEmpty() && t.front() == u' ')
        t.remove(0, 1);
    t.replace(u' ', u'0');
    return t.size() >= width ? t : QString(width - t.size(), u' ') + t;
}

} // namespace exchange::legacy
