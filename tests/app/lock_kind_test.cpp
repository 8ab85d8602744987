// The lock kinds and their stored codes: every kind has its own
// two-character code, a code read back from the table gives its kind, and a
// code no kind has gives none.
#include "app/lock_kind.h"

#include <gtest/gtest.h>

#include <set>

namespace lock_kind_test {

using app::LockKind;

TEST(LockKind, EveryKindHasItsOwnCodeAndReadsBack)
{
    std::set<std::string_view> seen;
    for (const auto& [kind, text] : app::kLockCodes) {
        EXPECT_EQ(app::code(kind), text);
        EXPECT_TRUE(seen.insert(text).second) << text;
        EXPECT_EQ(app::lockKindOf(app::codeText(kind)), kind) << text;
    }
    static_assert(app::code(LockKind::SinkiShufuku) == "53");
    static_assert(app::code(LockKind::Shiyochu) == "99");
}

TEST(LockKind, StoredCodesAreReadCheckedAndTrimmed)
{
    const struct {
        const char* stored;
        std::optional<LockKind> kind;
    } cases[] = {
        {"28", LockKind::KamSum}, {"T1", LockKind::TypeTateguHiroi}, {"1", LockKind::MeishoMst},
        {" 58 ", LockKind::SiageList}, {"", std::nullopt}, {"09", std::nullopt}, {"t1", std::nullopt},
        {"281", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::lockKindOf(QString::fromLatin1(c.stored)), c.kind) << c.stored;
    EXPECT_EQ(app::codeTexts({LockKind::TypeIchiran, LockKind::TypeHiroi}), (QStringList{"D1", "D2"}));
}

} // namespace lock_kind_test
