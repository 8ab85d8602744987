#pragma once
// One fuzz input through the text rules of the Ver.5 formula rewrite: the
// input is Shift-JIS text of at most 1,024 bytes, split at line feeds; the
// first line is the formula, the next four (missing ones empty) the texts
// the dimension letters A–D become. Shared by the fuzz target and the test
// that replays hostile inputs.
#include "exchange/formula_conversion_v5.h"
#include "platform/cp932.h"

#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace v5_formula_fuzz {

inline bool isRegisterLetter(QChar c) { return c.unicode() >= u'G' && c.unicode() <= u'V'; }

// Whether `out` is `in` with some register letters (G–V) written twice,
// each added letter right after the one it doubles.
inline bool onlyRegistersDoubled(const QString& in, const QString& out)
{
    qsizetype j = 0;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (j >= out.size() || out[j] != in[i])
            return false;
        ++j;
        if (isRegisterLetter(in[i]) && j < out.size() && out[j] == in[i] && (i + 1 >= in.size() || in[i + 1] != in[i]))
            ++j;
    }
    return j == out.size();
}

// Runs one input; nullptr when every check held, else what failed.
inline const char* runInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1024)
        return nullptr;
    const QString text =
        platform::cp932::decode(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QString& formula = lines.first();
    const QString trimmed = formula.trimmed();

    bool doubled = false;
    const QString d = exchange::V5_DoubleRegisters(formula, &doubled);
    if (doubled != (d != trimmed))
        return "doubling reported when nothing changed, or not reported";
    if (d.size() > 2 * trimmed.size())
        return "doubling grew the formula more than twice";
    if (!onlyRegistersDoubled(trimmed, d))
        return "doubling changed more than register letters";
    bool again = false;
    if (exchange::V5_DoubleRegisters(d, &again) != d || again)
        return "doubling a doubled formula changed it";
    // After the first "=" (the register suffix) at most the last letter is doubled.
    const qsizetype eqIn = trimmed.indexOf(u'=');
    const qsizetype eqOut = d.indexOf(u'=');
    if ((eqIn < 0) != (eqOut < 0))
        return "doubling added or lost the suffix sign";
    if (eqIn >= 0) {
        const QString sufIn = trimmed.mid(eqIn);
        const QString sufOut = d.mid(eqOut);
        if (sufOut != sufIn && sufOut != sufIn + sufIn.back())
            return "doubling changed the suffix beyond its last letter";
    }

    QString dims[4];
    for (int i = 0; i < 4; ++i)
        dims[i] = i + 1 < lines.size() ? lines[i + 1] : QString();
    const QString none[4];
    if (exchange::V5_ReplaceDims(formula, none) != formula)
        return "no dimension texts changed the formula";
    const QString r = exchange::V5_ReplaceDims(formula, dims);
    const qsizetype eq = formula.indexOf(u'=');
    if (eq >= 0) {
        const qsizetype eqR = r.size() - (formula.size() - eq);
        if (eqR < 0 || r.mid(eqR) != formula.mid(eq))
            return "dimension letters replaced in the suffix";
    }
    // Both steps in the order of the conversion, on their own results.
    exchange::V5_ReplaceDims(d, dims);
    return nullptr;
}

} // namespace v5_formula_fuzz
