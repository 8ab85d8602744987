/*
 * Holds the two table-and-code records that store operations take as a parameter, each built on
 * its first call and handed out by const reference for the life of the program. The records mirror
 * each other: the body table of one is the otherBody of the other, so a renamed table has to be
 * changed in both.
 */
#include "fittings/store/kind.h"

namespace fittings::store {

const Kind& Kind::normal()
{
    // The values are matched to the fields of Kind by position alone, so a field added or moved
    // there needs the same change in both lists.
    static const Kind k{false,
                        QStringLiteral("O_建具拾１"),
                        QStringLiteral("O_建具拾２"),
                        QStringLiteral("O_建具拾３"),
                        QStringLiteral("O_建具拾1TYPE"),
                        true,
                        app::LockKind::TateguHiroi,
                        app::LockKind::TateguIchiran,
                        app::LockKind::TateguKigo,
                        app::LockKind::TateguMawariHenko,
                        app::LockKind::TateguMawariNyuryoku,
                        2,
                        3,
                        QString(),
                        QStringLiteral("C1H"),
                        QStringLiteral("ﾀｲﾌﾟ建具拾の建具記号と重複しています。")};
    return k;
}

const Kind& Kind::typeTakeoff()
{
    // Here itemsHaveLock is false, and bodies and items file their 細目 rows under 6 and 7 instead
    // of 2 and 3.
    static const Kind k{true,
                        QStringLiteral("O_建具拾1TYPE"),
                        QStringLiteral("O_建具拾2TYPE"),
                        QStringLiteral("O_建具拾3TYPE"),
                        QStringLiteral("O_建具拾１"),
                        false,
                        app::LockKind::TypeTateguHiroi,
                        app::LockKind::TypeTateguIchiran,
                        app::LockKind::TypeTateguKigo,
                        app::LockKind::TypeTateguMawariHenko,
                        app::LockKind::TypeTateguMawariNyuryoku,
                        6,
                        7,
                        QStringLiteral("タイプ"),
                        QStringLiteral("C1H_TYPE"),
                        QStringLiteral("建具拾の建具記号と重複しています。")};
    return k;
}

} // namespace fittings::store
