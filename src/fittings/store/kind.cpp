#include "fittings/store/kind.h"

namespace fittings::store {

const Kind& Kind::normal()
{
    static const Kind k{false,
                        QStringLiteral("O_建具拾１"),
                        QStringLiteral("O_建具拾２"),
                        QStringLiteral("O_建具拾３"),
                        QStringLiteral("O_建具拾1TYPE"),
                        true,
                        QStringLiteral("55"),
                        QStringLiteral("54"),
                        QStringLiteral("C3"),
                        QStringLiteral("C4"),
                        QStringLiteral("C5"),
                        2,
                        3,
                        QString(),
                        QStringLiteral("C1H"),
                        QStringLiteral("ﾀｲﾌﾟ建具拾の建具記号と重複しています。")};
    return k;
}

const Kind& Kind::typeTakeoff()
{
    static const Kind k{true,
                        QStringLiteral("O_建具拾1TYPE"),
                        QStringLiteral("O_建具拾2TYPE"),
                        QStringLiteral("O_建具拾3TYPE"),
                        QStringLiteral("O_建具拾１"),
                        false,
                        QStringLiteral("T1"),
                        QStringLiteral("T2"),
                        QStringLiteral("T3"),
                        QStringLiteral("T4"),
                        QStringLiteral("T5"),
                        6,
                        7,
                        QStringLiteral("タイプ"),
                        QStringLiteral("C1H_TYPE"),
                        QStringLiteral("建具拾の建具記号と重複しています。")};
    return k;
}

} // namespace fittings::store
