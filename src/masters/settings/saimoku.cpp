/*
 * Turns the settings between a Choice and one stored decimal number, one digit per setting, with
 * read and write as thin database calls around decode and encode.
 */
#include "masters/settings/saimoku.h"

namespace Saimoku {

namespace {

// The stored hundreds digit of each option3 index, and the ones digit of each option1 index.
constexpr int kHundreds[] = {0, 2, 3, 4, 1, 5};
constexpr int kOnes[] = {2, 0, 1};

} // namespace

Choice decode(const platform::Value& stored)
{
    if (stored.isNull() || stored.isEmpty())
        return {};
    const int v = stored.toInt();
    Choice c;
    const int ones = v % 10, tens = (v % 100) / 10, hundreds = (v % 1000) / 100, thousands = (v % 10000) / 1000;
    c.option1 = 1;
    for (int i = 0; i < 3; ++i)
        if (kOnes[i] == ones)
            c.option1 = i;
    c.option2 = tens == 1 ? 1 : 0;
    c.option3 = 0;
    for (int i = 0; i < 6; ++i)
        if (kHundreds[i] == hundreds)
            c.option3 = i;
    c.listOrder = thousands == 1;
    return c;
}

int encode(const Choice& c)
{
    // The options index the tables unchecked, so option1 must be 0 to 2 and option3 0 to 5. The
    // default choice gives 1 + 0 + 0 + 1000 = 1001, which decode turns back into the same choice.
    return kOnes[c.option1] + 10 * c.option2 + 100 * kHundreds[c.option3] + (c.listOrder ? 1000 : 0);
}

std::optional<Choice> read(platform::db::Connection& c)
{
    auto rs = c.query(QStringLiteral("SELECT 細目設定 FROM オプション"));
    if (rs->eof())
        return std::nullopt;
    return decode(rs->value(0));
}

void write(platform::db::Connection& c, const Choice& choice)
{
    c.execute(QStringLiteral("UPDATE オプション SET 細目設定 = ?"), {platform::Value(encode(choice))});
}

} // namespace Saimoku
