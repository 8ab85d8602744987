// Hostile inputs replayed through the same checks as the fuzz target of the
// Ver.5 formula rewrite: each must end with every check held.
#include "v5_formula_fuzz_driver.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace v5_formula_fuzz_test {

namespace {

TEST(V5FormulaFuzzInputs, EndWithEveryCheckHeld)
{
    const QByteArray inputs[] = {
        "",
        "=",
        "==G",
        "G=G",
        "1=2G=3H",
        " \t G \t ",
        "GGG G GG",
        "X=GxH",
        QByteArray(1024, 'G'),
        QByteArray(500, 'G').replace("G", "G ") + "=1G",
        // Dimension texts that hold the letters A–D themselves, and more lines than four.
        "A+B=C\nB\nA\nD\nC\nA",
        "A*B*C*D\n\n\n\n",
        // Shift-JIS: a full-width blank around a register, a lone lead byte, half-width katakana.
        "\x81\x40G\x81\x40",
        "G\x81",
        "\xb1G\xb2=1H\n\xb3",
    };
    for (const QByteArray& in : inputs) {
        const char* failed =
            v5_formula_fuzz::runInput(reinterpret_cast<const std::uint8_t*>(in.constData()), static_cast<std::size_t>(in.size()));
        EXPECT_EQ(failed, nullptr) << in.toBase64().toStdString() << ": " << (failed ? failed : "");
    }
}

} // namespace

} // namespace v5_formula_fuzz_test
