/*
 * Tests the rows of the finish list against two rule tables and writes a finding for each rule a
 * row breaks. B1Ck_Main does this inside one check transaction: it fills blank cost items, reads
 * the rows and hands them to a Walk. The Walk's constructor indexes all rows before any rule runs,
 * because several rules compare a row with others of its group or of the list. Its run() then goes
 * through the rows in order, carrying a few values from one row to the next, so the sort order of
 * the SELECT is part of the logic. Findings collect in a batch that is flushed at the end.
 */
#include "calc/proof/b1_chk.h"

#include "app/name_kinds.h"
#include "calc/proof/check_rows.h"
#include "calc/proof/k_errchk_tests.h"
#include "calc/run/steps.h"
#include "platform/error.h"
#include "takeoff/expand/cell_text.h"

#include <QHash>
#include <QSet>
#include <array>
#include <optional>

namespace B1_CHK {

using platform::Value;
using proof::CheckRun;
using proof::Rows;
using cell_text::blank;
using cell_text::rtrimmed;
using platform::fieldtext::text;
using cell_text::trimmed;

namespace {

// Used by the SELECT only; the UPDATE in B1Ck_Main spells the table name out, so both must change
// together.
const QString kTable = QStringLiteral("O_仕上ﾘｽﾄB1");

// The columns the rules read, by their position in the rows of the walk.
struct Cols {
    // Resolves each column name once, so that the group loops compare by position instead of
    // searching for names on every row.
    explicit Cols(const Rows& r)
        : renban(r.column(QStringLiteral("連番"))), edaban(r.column(QStringLiteral("枝番"))),
          hyoBui(r.column(QStringLiteral("仕上表部位ｺｰﾄﾞ"))), hyoSiage(r.column(QStringLiteral("仕上表仕上ｺｰﾄﾞ"))),
          listBui(r.column(QStringLiteral("仕上ﾘｽﾄ部位ｺｰﾄﾞ"))), listSiage(r.column(QStringLiteral("仕上ﾘｽﾄ仕上ｺｰﾄﾞ"))),
          tani(r.column(QStringLiteral("単位"))), keisu(r.column(QStringLiteral("変換係数"))),
          gosei(r.column(QStringLiteral("合成ﾌﾗｸﾞ"))), ketsugo(r.column(QStringLiteral("結合ﾌﾗｸﾞ")))
    {
        // Must hold as many names as `sameness` has elements, since the loop below is bounded by
        // that array and not by this one.
        const char* same[] = {"場所名称ｺｰﾄﾞ", "場所名称", "仕上名称ｺｰﾄﾞ科目", "仕上名称ｺｰﾄﾞ材料",
                              "仕上名称",     "規格名称ｺｰﾄﾞ分類", "規格名称ｺｰﾄﾞ規格", "規格名称"};
        for (size_t i = 0; i < sameness.size(); ++i)
            sameness[i] = r.column(QString::fromUtf8(same[i]));
    }
    int renban, edaban, hyoBui, hyoSiage, listBui, listSiage, tani, keisu, gosei, ketsugo;
    // The eight values that two lines differing only in their factor share.
    std::array<int, 8> sameness{};
};

// `rule` is the number Walk::single switches on and `code` the finding written when it fails. One
// column may appear several times, and a number without a case there passes.
struct Single {
    const char* column;
    int rule;
    const char16_t* code;
};
// Read like Single, but judged by Walk::pair, and only when neither column is NULL.
struct Pair {
    const char* first;
    const char* second;
    int rule;
    const char16_t* code;
};

// The single-column rules in the order they are evaluated.
constexpr Single kSingles[] = {
    {"仕上ﾘｽﾄ部位ｺｰﾄﾞ", 1, u"B10010"}, {"仕上ﾘｽﾄ仕上ｺｰﾄﾞ", 2, u"B18100"}, {"単位", 16, u"B10250"},
    {"変換係数", 11, u"B10280"},      {"振替科目", 208, u"B10310"},      {"単位", 220, u"B10270"},
    {"単位", 221, u"B10260"},         {"変換係数", 225, u"B10290"},      {"変換係数", 226, u"B10300"},
    {"資料有無", 207, u"B10520"},     {"改行数", 212, u"B10540"},        {"資料有無", 219, u"B10530"},
    {"仕上名称", 230, u"B11110"},     {"単位", 600, u"B10260"},          {"場所名称ｺｰﾄﾞ", 610, u"B10560"},
    {"変換係数", 620, u"B10461"},     {"集計先部位ｺｰﾄﾞ", 630, u"B10570"}, {"合成ﾌﾗｸﾞ", 632, u"B18140"},
    {"結合ﾌﾗｸﾞ", 633, u"B18150"},
};

// The pair rules, evaluated after the single-column rules of a row.
constexpr Pair kPairs[] = {
    {"仕上名称ｺｰﾄﾞ科目", "仕上名称ｺｰﾄﾞ材料", 7, u"B10100"}, {"規格名称ｺｰﾄﾞ分類", "規格名称ｺｰﾄﾞ規格", 14, u"B10210"},
    {"仕上ﾘｽﾄ部位ｺｰﾄﾞ", "仕上ﾘｽﾄ仕上ｺｰﾄﾞ", 201, u"B10040"}, {"仕上表部位ｺｰﾄﾞ", "集計先部位ｺｰﾄﾞ", 631, u"B10571"},
    {"合成ﾌﾗｸﾞ", "仕上ﾘｽﾄ仕上ｺｰﾄﾞ", 634, u"B18160"},       {"結合ﾌﾗｸﾞ", "合成ﾌﾗｸﾞ", 635, u"B18170"},
};

// Rule 2 refuses this value, and run() then writes B18130 in place of the code in the table.
const QString kAllZ = QStringLiteral("ZZZZZZZZZZ");

// A flag as a number: the number its text begins with, 0 when none.
int numberOf(const Value& v)
{
    // Reads an optional sign and then digits: "12abc" gives 12, "-3x" gives -3, and "x1" or a lone
    // "-" gives 0. A number too large for int also gives 0, because toInt() returns 0 when it
    // fails.
    const QString t = trimmed(v);
    qsizetype n = 0;
    if (n < t.size() && (t[n] == u'-' || t[n] == u'+'))
        ++n;
    // isDigit() also accepts digits of other scripts, such as full-width ones; the test against
    // 128 ends the number there.
    while (n < t.size() && t[n].isDigit() && t[n].unicode() < 128)
        ++n;
    return t.left(n).toInt();
}

// Further spec lines of the list, by part code, finish code and line number.
class SpecLines {
public:
    // Reads the whole table in one query, so that the comparisons in factorOnlyDifference() need
    // no query per row.
    explicit SpecLines(CheckRun& run)
    {
        QStringList cols{QStringLiteral("部位コード"), QStringLiteral("仕上コード"), QStringLiteral("枝番")};
        // The column names carry full-width digits: for 12, '1' becomes 0xFF11 and '2' becomes
        // 0xFF12. Numbers 2 to 50 give 49 pairs of code and name.
        for (int n = 2; n <= 50; ++n) {
            const QString digits = QString::number(n);
            QString wide;
            for (QChar c : digits)
                wide += QChar(c.unicode() - u'0' + 0xFF10);
            cols << QStringLiteral("規格コード") + wide << QStringLiteral("規格名称") + wide;
        }
        const Rows b2(run.calc, QStringLiteral("SELECT ") + cols.join(u',') + QStringLiteral(" FROM O_仕上ﾘｽﾄB2"));
        for (int i = 0; i < b2.size(); ++i) {
            const QString k = key(b2.at(i, 0), b2.at(i, 1), b2.at(i, 2));
            if (lines_.contains(k))
                continue; // the first line of a key is the one a look-up finds
            std::vector<QString> pairs;
            pairs.reserve(98);
            // The 49 pairs make 98 values and start after the three key columns. This count and
            // the loop over 2 to 50 must change together.
            for (int c = 3; c < 3 + 98; ++c)
                pairs.push_back(rtrimmed(text(b2.at(i, c))));
            lines_.insert(k, std::move(pairs));
        }
    }
    // The pointer leads into `lines_`, which is not changed after construction, so it stays good
    // as long as this object. Null means that the key has no spec line.
    const std::vector<QString>* find(const Value& bui, const Value& siage, const Value& edaban) const
    {
        auto it = lines_.constFind(key(bui, siage, edaban));
        return it == lines_.constEnd() ? nullptr : &*it;
    }

private:
    static QString key(const Value& bui, const Value& siage, const Value& edaban)
    {
        // The zero character keeps the parts apart, so "A" with "BC" and "AB" with "C" give
        // different keys. Leading blanks count in the two codes but not in the line number.
        return rtrimmed(text(bui)) + QChar(0) + rtrimmed(text(siage)) + QChar(0) + trimmed(edaban);
    }
    QHash<QString, std::vector<QString>> lines_;
};

// Serves one walk over one set of rows. It keeps references to the run and the rows, so both must
// outlive it.
class Walk {
public:
    Walk(CheckRun& run, const Rows& rows) : run_(run), rows_(rows), c_(rows)
    {
        // The groups of rows that share a 連番, in walk order, and the first
        // row of every list-code pair.
        for (int i = 0; i < rows.size(); ++i) {
            const Value& r = rows.at(i, c_.renban);
            // A row with a NULL 連番 joins no group; group() then returns null and the rules that
            // need a group pass.
            if (!r.isNull())
                groups_[trimmed(r)].push_back(i);
            // Only the first row of a pair is kept, which is what lets rule 201 tell the first use
            // from a repeat.
            if (const QString k = pairKey(i); !firstPair_.contains(k))
                firstPair_.insert(k, i);
            hyoParts_.insert(rtrimmed(text(rows.at(i, c_.hyoBui))));
        }
        // A platform error here does not end the check. The flag goes down instead, and rule 630
        // then refuses every value that is not blank.
        try {
            for (auto rs = run.calc.query(QStringLiteral("SELECT DISTINCT 仕上部位ｺｰﾄﾞ FROM O_仕上拾Ｄ９")); !rs->eof();
                 rs->moveNext())
                takeoffParts_.insert(rtrimmed(text(rs->value(0))));
        } catch (const platform::Error&) {
            takeoffPartsRead_ = false;
        }
    }

    // Runs the rules on every row; true when a finding of level E was written.
    // The findings go out together, through `batch`.
    bool run(K_ERRCHK::ProofErrorBatch& batch)
    {
        K_ERRCHK::ProofErrorSink sink{&run_.calc, &run_.shared.errorTexts, nullptr, &batch, run_.held()};
        bool levelE = false;
        const int n = rows_.size();
        if (n > 0)
            run_.caption(QStringLiteral("仕上表チェック"));
        docCount_ = 0;
        QString lastListCode;
        bool synthesised = false;
        for (int i = 0; i < n; ++i) {
            if (run_.progress && (i % 100 == 0 || i + 1 == n))
                run_.progress->bar(i + 1, n);
            // Leaves the loop without an exception, so the findings made so far are still flushed
            // by the caller.
            if (run_.stopped())
                break;
            row_ = i;
            const QString listCode = trimmed(at(c_.listSiage));
            if (!listCode.isEmpty())
                synthesised = numberOf(at(c_.gosei)) == 1;
            // True only on the row directly after one with a finish code whose 合成ﾌﾗｸﾞ is 1. With
            // finish codes "A", "", "" and the flag set on the first, the second row gets true;
            // the third gets false, because the code before it is blank.
            followsSynthesised_ = listCode.isEmpty() && !lastListCode.isEmpty() && synthesised;
            const K_ERRCHK::SourceRow src{rows_.at(i, QStringLiteral("SEQNO")), rows_.at(i, QStringLiteral("区分"))};
            for (const Single& s : kSingles) {
                const Value& v = rows_.at(i, s.column);
                // A NULL value skips the rule altogether, including what the rule would do to
                // `docCount_`.
                if (v.isNull() || single(s.rule, v))
                    continue;
                const QStringView code = s.rule == 2 && text(v) == kAllZ ? QStringView(u"B18130") : QStringView(s.code);
                // ErrorOut stands left of the ||, so it runs for each finding. With the operands
                // swapped, nothing more would be written after the first finding of level E.
                levelE = K_ERRCHK::ErrorOut(sink, src, code, 0) == u"E" || levelE;
            }
            for (const Pair& p : kPairs) {
                const Value& a = rows_.at(i, p.first);
                const Value& b = rows_.at(i, p.second);
                if (a.isNull() || b.isNull() || pair(p, a, b))
                    continue;
                levelE = K_ERRCHK::ErrorOut(sink, src, p.code, 0) == u"E" || levelE;
            }
            lastListCode = listCode;
        }
        return levelE;
    }

private:
    const Value& at(int col) const { return rows_.at(row_, col); }
    const Value& at(int row, int col) const { return rows_.at(row, col); }
    // Builds the key both for filling `firstPair_` and for asking it, so the two uses cannot drift
    // apart.
    QString pairKey(int i) const
    {
        return rtrimmed(text(rows_.at(i, c_.listBui)) + text(rows_.at(i, c_.listSiage)));
    }
    const std::vector<int>* group() const
    {
        const Value& r = at(c_.renban);
        if (r.isNull())
            return nullptr;
        auto it = groups_.constFind(trimmed(r));
        return it == groups_.constEnd() ? nullptr : &*it;
    }
    bool lookup(const char* table, const QString& code)
    {
        return K_ERRCHK::IsFound名称名追(run_.shared, QString::fromUtf8(table), QStringLiteral("分類3"), code);
    }

    // True when the current row passes the single-column rule.
    bool single(int rule, const Value& value)
    {
        const QString v = text(value);
        switch (rule) {
        case 1:
            return blank(v) || lookup("部位名称", v);
        case 2:
            return blank(v) || (K_ERRCHK::IsCodeChar(v) && !K_ERRCHK::AreZero(v) && v != kAllZ);
        case 16:
            return blank(v) || K_ERRCHK::IsFoundDB(run_.shared, v, QStringLiteral("単位ﾏｽﾀｰ"), QStringLiteral("単位ﾏｽﾀｰ"),
                                                   QStringLiteral("単位ｺｰﾄﾞ"));
        case 11:
            return blank(v) || (K_ERRCHK::AreNumSign(v) && !K_ERRCHK::AreZero(v));
        case 208: {
            // At most 40 lines to a group.
            const std::vector<int>* g = group();
            if (!g)
                return true;
            // Counts the row's place in its group from 1. The 40th row gives 40 and passes, the
            // 41st gives 41 and fails; later rows stop at 42, which fails as well without counting
            // on.
            int count = 0;
            for (int r : *g) {
                ++count;
                if (r == row_ || count >= 42)
                    break;
            }
            return count <= 40;
        }
        case 220: {
            if (blank(v) || followsSynthesised_)
                return true;
            const std::vector<int>* g = group();
            if (!g)
                return true;
            const QString unit = rtrimmed(v);
            // Only another row that has a part or finish code counts as a clash. If just one of
            // two rows with the same unit has a code, the row without it gets the finding; if both
            // have one, both get it.
            for (int r : *g)
                if (r != row_ && rtrimmed(text(at(r, c_.tani))) == unit
                    && (!blank(at(r, c_.listBui)) || !blank(at(r, c_.listSiage))))
                    return false;
            return true;
        }
        case 221:
            // Shares code B10260 with rule 600. This one needs a filled part code and that one a
            // blank part code, so a row gets the finding at most once.
            return !(!blank(at(c_.listBui)) && !blank(at(c_.listSiage)) && blank(at(c_.tani)));
        case 225:
            // A row with a finish code must leave the factor blank; rule 226 covers the opposite
            // case, where a unit without a finish code needs a factor.
            return !(!blank(at(c_.listSiage)) && !blank(at(c_.keisu)));
        case 226:
            return !(!blank(at(c_.tani)) && blank(at(c_.listSiage)) && !followsSynthesised_ && blank(at(c_.keisu)));
        case 207:
            return blank(v) || v == u"1";
        case 212:
            return trimmed(value).isEmpty() || numberOf(value) != 0;
        case 219:
            // A row with a finish code starts a new count. Until the next such row, the first
            // filled value gives 1 and passes, and further ones give 2 or more and fail.
            if (!blank(at(c_.listSiage)))
                docCount_ = 0;
            if (blank(v))
                return true;
            return ++docCount_ == 1;
        case 230:
            return blank(at(c_.listSiage)) || !blank(v);
        case 600:
            return !(blank(at(c_.listBui)) && (!blank(at(c_.listSiage)) || followsSynthesised_) && blank(at(c_.tani)));
        case 610: {
            if (blank(v))
                return true;
            // Pads to three characters and turns blanks into zeros: "5" becomes "005".
            QString code = trimmed(v).rightJustified(3, u' ');
            code.replace(u' ', u'0');
            return lookup("場所名称", code);
        }
        case 620:
            // The comparison comes last because its first use reads the whole spec table.
            return blank(v) || numberOf(at(c_.gosei)) == 1 || !factorOnlyDifference();
        case 630: {
            if (blank(v))
                return true;
            const QString part = rtrimmed(v);
            return takeoffPartsRead_ && hyoParts_.contains(part) && takeoffParts_.contains(part);
        }
        case 632:
        case 633:
            return v == u"0" || v == u"1";
        default:
            return true;
        }
    }

    bool pair(const Pair& p, const Value& a, const Value& b)
    {
        switch (p.rule) {
        case 7:
            // Called for its effect on the name tables. The answer is dropped, so a pair that is
            // not found gives no finding here; rule 14 works the same way.
            if (!blank(a) && !blank(b))
                K_ERRCHK::IsFound名称名追2(run_.shared, meisho::tableName(meisho::NameTable::Zairyo),
                                           QStringLiteral("分類2"), QStringLiteral("分類3"), text(a), text(b));
            return true;
        case 14:
            if (!blank(a) && !blank(b))
                K_ERRCHK::IsFound名称名追2(run_.shared, meisho::tableName(meisho::NameTable::Tekiyo),
                                           QStringLiteral("分類2"), QStringLiteral("分類3"), text(a), text(b));
            return true;
        case 201:
            // With the same pair on rows 3 and 8, row 3 finds itself and passes, while row 8 finds
            // the earlier 3 and fails.
            return blank(b) || firstPair_.value(pairKey(row_), row_) >= row_;
        case 631: {
            const QString x = trimmed(a), y = trimmed(b);
            return x.isEmpty() || y.isEmpty() || x != y;
        }
        case 634:
            return !(trimmed(b).isEmpty() && numberOf(a) == 1);
        case 635:
            return !(numberOf(b) == 0 && numberOf(a) == 1);
        default:
            return true;
        }
    }

    // Another line of the group differs from the current one only in its
    // factor: the same eight name values and the same further spec lines.
    bool factorOnlyDifference()
    {
        const std::vector<int>* g = group();
        if (!g)
            return false;
        // The first row of the group with a finish code supplies the part and finish code for
        // every spec look-up below; the rows then differ only in their own 枝番.
        std::optional<int> main;
        for (int r : *g)
            if (!trimmed(at(r, c_.listSiage)).isEmpty()) {
                main = r;
                break;
            }
        const Value mainBui = main ? at(*main, c_.hyoBui) : Value();
        const Value mainSiage = main ? at(*main, c_.hyoSiage) : Value();
        // Read on first need and kept for the rest of the walk, so a list that never gets here
        // does not pay for it.
        if (!specLines_)
            specLines_.emplace(run_);
        const auto* mine = specLines_->find(mainBui, mainSiage, at(c_.edaban));
        for (int r : *g) {
            if (r == row_ || numberOf(at(r, c_.gosei)) == 1)
                continue;
            bool same = true;
            for (int col : c_.sameness)
                if (rtrimmed(text(at(r, col))) != rtrimmed(text(at(col)))) {
                    same = false;
                    break;
                }
            if (!same)
                continue;
            const auto* theirs = specLines_->find(mainBui, mainSiage, at(r, c_.edaban));
            // Neither row has spec lines, so the eight equal values settle it; if only the current
            // row has them, the two rows differ.
            if (!theirs) {
                if (!mine)
                    return true;
                continue;
            }
            bool equal = true;
            // When the current row has no spec lines, the other row's texts must all be empty to
            // count as equal.
            for (size_t k = 0; k < theirs->size(); ++k)
                if ((*theirs)[k] != (mine ? (*mine)[k] : QString())) {
                    equal = false;
                    break;
                }
            if (equal)
                return true;
        }
        return false;
    }

    CheckRun& run_;
    const Rows& rows_;
    Cols c_;
    QHash<QString, std::vector<int>> groups_;
    QHash<QString, int> firstPair_;
    QSet<QString> hyoParts_;
    QSet<QString> takeoffParts_;
    bool takeoffPartsRead_ = true;
    std::optional<SpecLines> specLines_;
    int row_ = 0;
    int docCount_ = 0;
    bool followsSynthesised_ = false;
};

} // namespace

int B1Ck_Main(CheckRun& run)
{
    // Declared outside the lambda because the result is needed after the transaction has ended.
    bool levelE = false;
    proof::inCheckTransaction(run, [&] {
        // A blank cost item takes the material's cost item as stored.
        run.calc.execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 振替科目 = 仕上名称ｺｰﾄﾞ科目 "
                                        "WHERE 振替科目 IS NOT NULL AND LTRIM(RTRIM(振替科目)) = ''"));
        // Read after the UPDATE, so that the rules see the cost items just filled in.
        const Rows rows(run.calc, QStringLiteral("SELECT * FROM ") + kTable + QStringLiteral(" ORDER BY SEQNO, キー１"));
        Walk walk(run, rows);
        // What was found is written also when the walk fails half way.
        K_ERRCHK::ProofErrorBatch batch(run.calc);
        try {
            levelE = walk.run(batch);
        } catch (...) {
            // An error from this flush is swallowed, so that the one that stopped the walk is the
            // one passed on.
            try {
                batch.flush();
            } catch (...) {
            }
            throw;
        }
        // On the normal path an error while writing is not caught here and leaves the lambda.
        batch.flush();
    });
    return levelE ? 99 : 0;
}

} // namespace B1_CHK
