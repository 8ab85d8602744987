#pragma once
// The checks of the fitting formula texts' fuzz target, shared with the
// test that replays found inputs. The input is split at 0x1F into the body
// (older shape, width, height, count), the accessory (width, height, sign,
// factor, shape, material kind, count, specification name), the unit's
// link kind and the accessory's formula, read as UTF-8: the body formula is
// numbers of its decimals and the shape's operators, the accessory's older
// columns come back blanked, its formula is kept when no step applies, its
// multiplier is never empty, and a specification name only grows to at
// most 64 bytes.
#include "exchange/legacy/tategu_formula.h"
#include "platform/cp932.h"

#include <QRegularExpression>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace tategu_fuzz {

inline const char* runInput(const std::uint8_t* data, std::size_t size)
{
    using namespace modVer3Conv;
    QStringList f = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(QChar(0x1F));
    while (f.size() < 14)
        f.push_back(QString());
    const TateguBody body{f[0], f[1], f[2], f[3]};
    for (int decimals : {2, 3}) {
        const QString formula = Tategu_BodyFormula(f[0], f[1], f[2], f[4], f[5], decimals);
        static const QRegularExpression shape(QStringLiteral(
            "^(N\\*N-N\\*N|N\\*\\(N-N\\)\\+N\\*N|N\\*N)$").replace(QChar(u'N'), QStringLiteral("-?\\d+\\.\\d+")));
        if (!shape.match(formula).hasMatch())
            return "body formula not of numbers";
        const QStringList numbers = formula.split(QRegularExpression(QStringLiteral("[^0-9.]+")), Qt::SkipEmptyParts);
        for (const QString& n : numbers)
            if (n.size() - n.indexOf(u'.') - 1 != decimals)
                return "body number not of its decimals";
    }
    if (Tategu_ShapeFormula(f[6], f[0]).isEmpty())
        return "empty shape formula";
    TateguAccessory in;
    in.width = f[4], in.height = f[5], in.sign = f[7], in.factor = f[8], in.shape = f[6], in.materialKind = f[9],
    in.count = f[10], in.specName = f[11], in.formula = f.value(13);
    const TateguAccessory a = Tategu_Accessory(in, body, f[12]);
    if (a.width != QStringLiteral("      ") || a.height != QStringLiteral("      ") || a.sign != QStringLiteral(" ") ||
        a.factor != QStringLiteral("  ") || a.shape != QStringLiteral(" "))
        return "older columns not blanked";
    // A row none of whose steps applies keeps the formula it had.
    if ((a.formula.isEmpty() && !in.formula.isEmpty()) || a.multiplier.isEmpty())
        return "formula lost or empty multiplier";
    if (a.specName != in.specName && platform::cp932::byteLength(a.specName) > 64)
        return "specification name grown past 64 bytes";
    return nullptr;
}

} // namespace tategu_fuzz
