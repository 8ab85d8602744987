// Inputs the fuzzer found faulty, and hand-made hostile ones, replayed through
// the same entries as the fuzz target: each must end with every check held.
#include "formula_fuzz_driver.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace formula_fuzz_test {

namespace {

QByteArray withFlags(char flags, const QByteArray& text) { return QByteArray(1, flags) + text; }

TEST(FormulaFuzzInputs, EndWithEveryCheckHeld)
{
    const QByteArray inputs[] = {
        // A fitting symbol longer than ten characters reaches the long-text
        // evaluator whole and the formula engine cut to ten.
        QByteArray::fromBase64("GUxPTkdGSVRUSU5HTkFNRSoy"),
        // Brackets as deep as a formula line holds, and deeper.
        withFlags(0x19, QByteArray(1024, '(')),
        withFlags(0x19, QByteArray(512, '(') + "1" + QByteArray(511, ')')),
        withFlags(0x19, QByteArray(600, '1') + "*" + QByteArray(400, '9')),
        withFlags(0x19, "1" + QByteArray(340, '+') ),
        // An automatic formula that registers into itself (the last line).
        withFlags(0x19, "1=1AB\n2=3AB"),
        withFlags(0x09, "(1=0AB)=0CD\n(2=1EF)"),
        // Shift-JIS: full-width blank and plus, a lone lead byte, half-width katakana.
        withFlags(0x19, "1\x81\x40+2"),
        withFlags(0x19, "1\x81\x7b" "2=2AB"),
        withFlags(0x19, "A*\x82"),
        withFlags(0x19, "\xb1\xb2+1"),
        // Failed lookups, values beyond the range, NaN and infinity from lookups.
        withFlags(static_cast<char>(0x8f), "zz+FAIL\nFAIL*2"),
        withFlags(0x19, "S*S+H*H=2ZZ\nZZ*ZZ"),
        withFlags(0x1f, "Q1+Q2+Q3+Q4+Q5+Q6+Q7+Q8+Q9=2AB\nAB"),
        withFlags(0x19, "0.123456789012345678901234567890*3"),
        withFlags(0x19, "=2AB"),
        withFlags(0x19, "2=2A"),
    };
    for (const QByteArray& in : inputs) {
        SCOPED_TRACE(in.toBase64().toStdString());
        const char* failed = formula_fuzz::runInput(reinterpret_cast<const std::uint8_t*>(in.constData()),
                                                    static_cast<std::size_t>(in.size()));
        EXPECT_EQ(failed, nullptr) << failed;
    }
}

} // namespace

} // namespace formula_fuzz_test
