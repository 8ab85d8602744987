/*
 * Gives finish-list lines their detail codes and branches, a pair for each class and kind column.
 * SaimokuCode_Main reads the options, gathers the lines from the work database, has
 * SaimokuNo_Assign sort and number them in memory, and writes them with SaimokuB1_Write to two
 * databases, each in its own transaction. The vector of lines is the state handed along: the
 * numbering reorders it and marks the columns it filled, and the write goes by those marks.
 * SaimokuJoin_Copy stands apart: it carries the codes of joined first branches over to their other
 * branches in three databases.
 */
#include "calc/saimoku/saimoku_older.h"

#include "calc/run/steps.h"
#include "common/sjis_text.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/value_text.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <tuple>

using platform::Value;
using platform::db::Params;

namespace {

// Nine class slots of four kinds each, the kind running fastest: column 5 is slot 2, kind 細目外.
constexpr int kCols = 36;
// Spec 1 stands on the B1 row and specs 2 to 50 on the B2 row, so a line carries 49 further codes
// and names.
constexpr int kSpecLines = 50;
const char16_t* const kKinds[] = {u"細目内", u"細目外", u"細目雑", u"細目無"};

// The numbered column names use full-width digits, so each ASCII digit is shifted to its U+FF10
// counterpart: 12 becomes １２.
QString fullWidth(int n)
{
    QString s;
    for (QChar ch : QString::number(n))
        s += QChar(0xFF10 + (ch.unicode() - u'0'));
    return s;
}
// Column j (0..35): class slot j / 4 + 1, kind j % 4.
QString codeColumn(int j) { return QString::fromUtf16(kKinds[j % 4]) + fullWidth(j / 4 + 1); }
QString branchColumn(int j) { return codeColumn(j) + QStringLiteral("枝番"); }

using platform::fieldtext::text;
// isSpace also takes the full-width space, so names padded with either kind compare equal once
// trimmed.
QString rtrim(const QString& s)
{
    int n = int(s.size());
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}
// Padded on the left so that text order is number order: "   20" sorts before "  100". A number of
// more than five digits is not cut.
QString code5(long long n) { return QString::number(n).rightJustified(5, u' '); }
// Blank or non-numeric text counts as 0, which leaves a maximum of codes unaffected.
long long numberOf(const QString& code)
{
    bool ok = false;
    const long long n = code.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// A name as a sort value: the right-trimmed name and its length in bytes.
QString nameKey(const QString& name)
{
    // The separator sorts below printable characters, so a name comes before a longer one that
    // starts with it: "AB" gives "AB", 0x1f, "0002" and precedes "ABC".
    const QString t = rtrim(name);
    return t + QChar(0x1f) + QStringLiteral("%1").arg(kyotu::SjisLenB(t), 4, 10, QLatin1Char('0'));
}
// A blank code sorts behind the numeric ones instead of in front, where its spaces would put it.
QString codeKey(const QString& code) { return code.trimmed().isEmpty() ? QStringLiteral("999999") : code; }

// The separator keeps pairs apart that would join to the same text, such as "1" with "23" and "12"
// with "3".
QString groupOf(const calc::SrcLine& l) { return l.kamoku + QChar(0x1f) + l.syukei; }

} // namespace

namespace calc {

// One entry per B1 row, kept by the left join even where no B2 row matches. The rows come in part,
// finish and 枝番 order, which both the duplicate check and the unit carried forward depend on.
std::vector<SrcLine> SaimokuSrc_Gather(Connection& work)
{
    // The values are read back by position below, so a column added or moved here needs the same
    // change in the reading order.
    QStringList cols{QStringLiteral("b.キー１"),          QStringLiteral("b.仕上表部位ｺｰﾄﾞ"),   QStringLiteral("b.仕上表仕上ｺｰﾄﾞ"),
                     QStringLiteral("b.枝番"),            QStringLiteral("b.場所名称ｺｰﾄﾞ"),     QStringLiteral("b.場所名称"),
                     QStringLiteral("b.仕上名称ｺｰﾄﾞ科目"), QStringLiteral("b.仕上名称ｺｰﾄﾞ材料"), QStringLiteral("b.仕上名称"),
                     QStringLiteral("b.規格名称ｺｰﾄﾞ分類"), QStringLiteral("b.規格名称ｺｰﾄﾞ規格"), QStringLiteral("b.規格名称"),
                     QStringLiteral("b.振替科目"),        QStringLiteral("b.集計ｺｰﾄﾞ"),         QStringLiteral("b.単位")};
    for (int j = 0; j < kCols; ++j)
        cols << QStringLiteral("b.") + codeColumn(j) << QStringLiteral("b.") + branchColumn(j);
    cols << QStringLiteral("s.枝番");
    for (int n = 2; n <= kSpecLines; ++n)
        cols << QStringLiteral("s.規格コード") + fullWidth(n) << QStringLiteral("s.規格名称") + fullWidth(n);
    auto rs = work.query(QStringLiteral("SELECT %1 FROM O_仕上ﾘｽﾄB1 b LEFT JOIN O_仕上ﾘｽﾄB2 s ON s.部位コード = "
                                        "b.仕上表部位ｺｰﾄﾞ AND s.仕上コード = b.仕上表仕上ｺｰﾄﾞ AND s.枝番 = b.枝番 "
                                        "ORDER BY b.仕上表部位ｺｰﾄﾞ, b.仕上表仕上ｺｰﾄﾞ, b.枝番, b.キー１")
                             .arg(cols.join(QStringLiteral(", "))));
    std::vector<SrcLine> out;
    QString unitFinish, finishUnit;
    for (; !rs->eof(); rs->moveNext()) {
        const long long key1 = rs->value(0).toInt();
        // Rows of one キー１ are adjacent under the ORDER BY, so comparing with the last line kept is
        // enough.
        if (!out.empty() && out.back().key1 == key1)
            continue; // a second spec row of the same line
        SrcLine l;
        int i = 0;
        // Takes the column at i and steps on; reads that bypass it must advance i themselves.
        const auto next = [&] { return text(rs->value(i++)); };
        l.key1 = key1;
        ++i;
        l.part = next();
        l.finish = next();
        l.eda = Frm_SaimokuSet::intOf(rs->value(i++));
        l.placeCode = next();
        l.place = next();
        // Separate declarators are evaluated left to right; two calls within one expression would
        // have no fixed order and could swap the columns.
        const QString mc = next(), mm = next();
        // Two three-wide halves give a six-character code that sorts by number: "12" and "5"
        // become " 12  5".
        l.matCode = mc.rightJustified(3, u' ') + mm.rightJustified(3, u' ');
        l.matName = next();
        const QString sc = next(), ss = next();
        l.specCode = sc.rightJustified(3, u' ') + ss.rightJustified(3, u' ');
        l.specName = next();
        l.kamoku = next();
        l.syukei = next();
        l.unit = next().trimmed();
        for (int j = 0; j < kCols; ++j) {
            l.codes[size_t(j)] = next();
            l.branches[size_t(j)] = Frm_SaimokuSet::intOf(rs->value(i++));
        }
        // The join compares s.枝番 for equality, so it is null just where no B2 row matched. The
        // spec lists then still get their 49 entries, empty ones.
        const bool hasSpec = !rs->value(i++).isNull();
        for (int n = 2; n <= kSpecLines; ++n) {
            const QString c = next(), nm = next();
            l.specCodes << (hasSpec ? c : QString());
            l.specNames << (hasSpec ? rtrim(nm) : QString());
        }
        const QString finishKey = l.part + QChar(0x1f) + l.finish;
        if (!l.unit.isEmpty()) {
            // The first unit met in a finish is the one passed on to lines without a unit: "m2",
            // "m", blank leaves the third line with "m2".
            if (finishKey != unitFinish) {
                unitFinish = finishKey;
                finishUnit = l.unit;
            }
        } else {
            l.unit = finishUnit;
        }
        out.push_back(std::move(l));
    }
    return out;
}

// Sorts the lines, then walks them once, comparing each with its predecessor: a line that differs
// gets a new code 10 higher, a repeat keeps the code and gets the next branch. The caller's vector
// is left in the sorted order.
void SaimokuNo_Assign(std::vector<SrcLine>& lines, int setting, int classes)
{
    // The setting packs three choices as decimal digits: 311 means mode 1 (number everything
    // anew), codes included in sorting and comparing, and order 3 (place, part, material).
    const int mode = setting % 10;
    const bool codes = (setting / 10) % 10 == 1;
    const int order = (setting / 100) % 10;
    // Classes fill the columns from the left: 3 classes use columns 0 to 11.
    const int used = 4 * std::clamp(classes, 1, 9);

    // The highest code of every column per (cost item, summary code).
    QHash<QString, std::array<long long, kCols>> highest;
    // Mode 0 keeps the codes already present, so the new ones have to start above the highest of
    // their group.
    if (mode == 0)
        for (const SrcLine& l : lines) {
            auto it = highest.find(groupOf(l));
            if (it == highest.end())
                it = highest.insert(groupOf(l), std::array<long long, kCols>{});
            for (int j = 0; j < kCols; ++j)
                (*it)[size_t(j)] = std::max((*it)[size_t(j)], numberOf(l.codes[size_t(j)]));
        }

    // The keys of one call have equal numbers of entries, so the list comparison sets like against
    // like. Cost item and summary code come first, which keeps each group in one run for the
    // numbering.
    const auto keys = [&](const SrcLine& l) {
        const QStringList part{l.part};
        const QStringList place = codes ? QStringList{codeKey(l.placeCode), nameKey(l.place)} : QStringList{nameKey(l.place)};
        const QStringList mat = codes ? QStringList{codeKey(l.matCode), nameKey(l.matName)} : QStringList{nameKey(l.matName)};
        QStringList k{l.kamoku, l.syukei};
        switch (order) {
        case 1: k << mat << part << place; break;
        case 2: k << part << mat << place; break;
        case 3: k << place << part << mat; break;
        case 4: k << place << mat << part; break;
        case 5: k << mat << place << part; break;
        default: k << part << place << mat; break;
        }
        if (codes)
            k << codeKey(l.specCode);
        k << nameKey(l.specName);
        for (int n = 0; n < kSpecLines - 1; ++n) {
            if (codes)
                k << codeKey(l.specCodes.value(n));
            k << nameKey(l.specNames.value(n));
        }
        // Zero padding puts 枝番 10 behind 9 in a text comparison.
        k << l.unit << l.finish << QStringLiteral("%1").arg(l.eda, 6, 10, QLatin1Char('0'));
        return k;
    };
    std::vector<std::pair<QStringList, size_t>> sorted;
    sorted.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        sorted.emplace_back(keys(lines[i]), i);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SrcLine> ordered;
    ordered.reserve(lines.size());
    // The keys hold their own strings and each index occurs once, so the lines can be moved out
    // here.
    for (const auto& e : sorted)
        ordered.push_back(std::move(lines[e.second]));
    lines = std::move(ordered);

    long long counter = 0, branch = 0;
    std::array<long long, kCols> colCounter{}, colBranch{};
    std::array<QString, kCols> colCurrent;
    // Points into the vector, which must therefore not grow or be reordered during the loop.
    const SrcLine* prev = nullptr;
    for (SrcLine& l : lines) {
        // 2 is a new group, 1 a line that differs within the group, 0 a repeat of the line before.
        int change = 0;
        if (!prev || prev->kamoku != l.kamoku || prev->syukei != l.syukei) {
            change = 2;
        } else {
            // Finish and 枝番 are left out of the comparison, so lines of different finishes with
            // the same content share a code and differ by branch.
            bool differs = prev->part != l.part || rtrim(prev->place) != rtrim(l.place)
                           || rtrim(prev->matName) != rtrim(l.matName) || rtrim(prev->specName) != rtrim(l.specName)
                           || prev->unit != l.unit || prev->specNames != l.specNames;
            if (codes)
                differs = differs || prev->placeCode != l.placeCode || prev->matCode != l.matCode
                          || prev->specCode != l.specCode || prev->specCodes != l.specCodes;
            change = differs ? 1 : 0;
        }
        if (change == 2)
            counter = 0;
        if (change != 0) {
            // Three lines of which the last two are alike get 10 branch 1, 20 branch 1 and 20
            // branch 2; a new group starts at 10 again.
            counter += 10;
            branch = 1;
        } else {
            ++branch;
        }
        if (mode == 1) {
            for (int j = 0; j < used; ++j) {
                l.codes[size_t(j)] = code5(counter);
                l.branches[size_t(j)] = int(branch);
                l.marked[size_t(j)] = true;
            }
        } else {
            // With 30 as the highest code of a column in the group, the first blank line there
            // gets 40.
            if (change == 2) {
                const auto& top = highest[groupOf(l)];
                for (int j = 0; j < kCols; ++j) {
                    colCounter[size_t(j)] = top[size_t(j)];
                    colBranch[size_t(j)] = 0;
                    colCurrent[size_t(j)].clear();
                }
            }
            for (int j = 0; j < used; ++j) {
                QString& code = l.codes[size_t(j)];
                if (code.trimmed().isEmpty()) {
                    if (change != 0) {
                        colCounter[size_t(j)] += 10;
                        colCurrent[size_t(j)] = code5(colCounter[size_t(j)]);
                        code = colCurrent[size_t(j)];
                        colBranch[size_t(j)] = 1;
                    } else {
                        // A repeat takes the code its predecessor settled on, be it a new one or
                        // one already given.
                        code = colCurrent[size_t(j)];
                        ++colBranch[size_t(j)];
                    }
                } else {
                    // Differing neighbours that were given the same code count on within it: 30
                    // and 30 get branches 1 and 2.
                    const bool same = code.trimmed() == colCurrent[size_t(j)].trimmed();
                    if ((change != 0 && same) || change == 0)
                        ++colBranch[size_t(j)];
                    else
                        colBranch[size_t(j)] = 1;
                    // A given code becomes the current one, so a blank repeat after a line with 30
                    // gets 30, branch 2.
                    if (change != 0)
                        colCurrent[size_t(j)] = code5(numberOf(code));
                }
                l.branches[size_t(j)] = int(colBranch[size_t(j)]);
                l.marked[size_t(j)] = true;
            }
        }
        prev = &l;
    }
}

// Updates rows by キー１ inside the caller's transaction. For marked columns with a code, the
// branches counted here replace those left by SaimokuNo_Assign.
void SaimokuB1_Write(Connection& c, const std::vector<SrcLine>& lines, int classes)
{
    const int used = 4 * std::clamp(classes, 1, 9);
    QStringList sets;
    for (int j = 0; j < kCols; ++j)
        sets << codeColumn(j) + QStringLiteral(" = ?") << branchColumn(j) + QStringLiteral(" = ?");
    const QString sql =
        QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET %1 WHERE キー１ = ?").arg(sets.join(QStringLiteral(", ")));
    // Branches counted again per column, cost item, summary code and code,
    // the lines of one code in part, finish and 枝番 order.
    std::vector<std::vector<int>> branches(kCols, std::vector<int>(lines.size(), 0));
    for (int j = 0; j < used; ++j) {
        std::vector<size_t> coded;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].marked[size_t(j)] && !lines[i].codes[size_t(j)].trimmed().isEmpty())
                coded.push_back(i);
        // The code is normalised through its number, so differently padded forms of one code are
        // counted together.
        const auto key = [&](size_t i) {
            const SrcLine& l = lines[i];
            return std::tuple(l.kamoku, l.syukei, code5(numberOf(l.codes[size_t(j)])), l.part, l.finish, l.eda);
        };
        std::stable_sort(coded.begin(), coded.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
        // The same cost item, summary code and detail code as another line.
        const auto sameCode = [&](size_t a, size_t b) {
            const auto ka = key(a), kb = key(b);
            return std::get<0>(ka) == std::get<0>(kb) && std::get<1>(ka) == std::get<1>(kb) &&
                   std::get<2>(ka) == std::get<2>(kb);
        };
        for (size_t n = 0; n < coded.size(); ++n) {
            // Sorting has put equal codes side by side, and the predecessor's branch is already
            // set: three lines with code 20 get 1, 2 and 3.
            const bool repeats = n > 0 && sameCode(coded[n - 1], coded[n]);
            branches[size_t(j)][coded[n]] = repeats ? branches[size_t(j)][coded[n - 1]] + 1 : 1;
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const SrcLine& l = lines[i];
        Params p;
        // The parameters follow the SET list, code then branch for each column, with キー１ last.
        for (int j = 0; j < kCols; ++j) {
            // Columns beyond the classes in use are overwritten with five blanks and a null
            // branch, clearing what they held.
            if (j >= used) {
                p.push_back(Value(QStringLiteral("     ")));
                p.push_back(Value());
            } else if (l.marked[size_t(j)] && !l.codes[size_t(j)].trimmed().isEmpty()) {
                p.push_back(Value(code5(numberOf(l.codes[size_t(j)]))));
                p.push_back(Value(branches[size_t(j)][i]));
            } else {
                p.push_back(Value(l.codes[size_t(j)]));
                p.push_back(l.branches[size_t(j)] ? Value(l.branches[size_t(j)]) : Value());
            }
        }
        p.push_back(Value(l.key1));
        c.execute(sql, p);
    }
}

// The lines are read from the work database alone, and the same result goes to both, so the second
// must use the same キー１ values for its rows.
void SaimokuCode_Main(Connection& work, Connection& second, calc::RunProgress* progress)
{
    const auto bar = [&](int v) {
        if (progress)
            progress->bar(v, 100);
    };
    if (progress)
        progress->caption(QStringLiteral("細目コードセット"));
    bar(0);
    const Value sv = work.scalar(QStringLiteral("SELECT 細目設定 FROM オプション"));
    const int setting = sv.isNumeric() ? int(sv.toInt()) : 0;
    // Mode 2 leaves codes and branches untouched in both databases.
    if (setting % 10 == 2)
        return;
    const Value cv = work.scalar(QStringLiteral("SELECT COUNT(*) FROM O_概要２"));
    // An empty table still counts as one class, and more than nine are cut to the slots there are.
    const int classes = std::clamp(cv.isNumeric() ? int(cv.toInt()) : 0, 1, 9);
    std::vector<SrcLine> lines = SaimokuSrc_Gather(work);
    bar(10);
    SaimokuNo_Assign(lines, setting, classes);
    bar(30);
    try {
        // Both transactions are open before the first update, so an update failing in either
        // database undoes the changes in both.
        work.beginWriteTrans();
        second.beginWriteTrans();
        SaimokuB1_Write(work, lines, classes);
        SaimokuB1_Write(second, lines, classes);
        bar(90);
        work.commitTrans();
        second.commitTrans();
    } catch (const platform::Error&) {
        for (Connection* c : {&work, &second})
            if (c->inTransaction())
                c->rollbackTrans();
        throw;
    }
    bar(100);
}

} // namespace calc

namespace Frm_SaimokuSet {

// For a part and finish whose first branch has the join flag, the other branches take over its
// cost item, summary code and detail code. Returns false after showing the error's text.
bool SaimokuJoin_Copy(Connection& project, Connection& work, Connection& calcCopy)
{
    struct Joined {
        QString part, finish, kamoku, syukei, saiKamoku, saiSyukei, saimoku;
        int cls = 0;
        QString naigai;
        // Kept as read, so that a null branch is written back as null.
        Value saiBranch;
    };
    std::vector<Joined> rows;
    Connection* all[] = {&project, &work, &calcCopy};
    try {
        auto rs = project.query(QStringLiteral(
            "SELECT b.仕上表部位ｺｰﾄﾞ, b.仕上表仕上ｺｰﾄﾞ, b.振替科目, b.集計ｺｰﾄﾞ, s.仕上区分, s.内外, s.科目, s.集計, "
            "s.細目, s.細目枝番 FROM O_仕上ﾘｽﾄB1 b INNER JOIN 細目 s ON s.部位ｺｰﾄﾞ = b.仕上表部位ｺｰﾄﾞ AND "
            "s.仕上ｺｰﾄﾞ = b.仕上表仕上ｺｰﾄﾞ AND s.枝番 = b.枝番 WHERE b.枝番 = 1 AND b.結合ﾌﾗｸﾞ = 1 AND "
            "s.拾い区分 = 1 ORDER BY b.仕上表部位ｺｰﾄﾞ, b.仕上表仕上ｺｰﾄﾞ, s.仕上区分, s.内外"));
        // The fields are filled in the order of the struct, not of the query, hence the column
        // numbers out of sequence.
        for (; !rs->eof(); rs->moveNext())
            rows.push_back({text(rs->value(0)), text(rs->value(1)), text(rs->value(2)), text(rs->value(3)),
                            text(rs->value(6)), text(rs->value(7)), text(rs->value(8)), Frm_SaimokuSet::intOf(rs->value(4)),
                            text(rs->value(5)), rs->value(9)});
        // The rows are held in memory and the query closed before writing starts, as the updates
        // below change the tables it reads.
        rs->close();
        for (Connection* c : all)
            c->beginWriteTrans();
        for (const Joined& j : rows) {
            for (Connection* c : all) {
                c->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 振替科目 = ?, 集計ｺｰﾄﾞ = ? WHERE 仕上表部位ｺｰﾄﾞ = ? "
                                          "AND 仕上表仕上ｺｰﾄﾞ = ? AND 枝番 <> 1"),
                           {Value(j.kamoku), Value(j.syukei), Value(j.part), Value(j.finish)});
                c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 振替科目 = ?, 集計ｺｰﾄﾞ = ? WHERE 仕上部位ｺｰﾄﾞ = ? "
                                          "AND 仕上仕上ｺｰﾄﾞ = ? AND 枝番 <> 1"),
                           {Value(j.kamoku), Value(j.syukei), Value(j.part), Value(j.finish)});
            }
            // Other finishes with this detail code under the same class, 内外, cost item and summary
            // code move up by 10, from 30 to 40, leaving the code to the joined finish. A blank
            // code is skipped: it would count as 0 and turn other blanks into 10.
            if (!j.saimoku.trimmed().isEmpty())
                project.execute(QStringLiteral("UPDATE 細目 SET 細目 = ? WHERE 拾い区分 = 1 AND 仕上区分 = ? AND 内外 = ? "
                                               "AND 科目 = ? AND 集計 = ? AND 細目 = ? AND NOT (部位ｺｰﾄﾞ = ? AND "
                                               "仕上ｺｰﾄﾞ = ?)"),
                                {Value(code5(numberOf(j.saimoku) + 10)), Value(j.cls), Value(j.naigai),
                                 Value(j.saiKamoku), Value(j.saiSyukei), Value(j.saimoku), Value(j.part),
                                 Value(j.finish)});
            // Class and 内外 are part of the condition because a finish can have a row for each,
            // with its own codes.
            project.execute(QStringLiteral("UPDATE 細目 SET 科目 = ?, 集計 = ?, 細目 = ?, 細目枝番 = ? WHERE 拾い区分 = 1 "
                                           "AND 部位ｺｰﾄﾞ = ? AND 仕上ｺｰﾄﾞ = ? AND 枝番 <> 1 AND 仕上区分 = ? AND 内外 = ?"),
                            {Value(j.saiKamoku), Value(j.saiSyukei), Value(j.saimoku), j.saiBranch, Value(j.part),
                             Value(j.finish), Value(j.cls), Value(j.naigai)});
        }
        for (Connection* c : all)
            c->commitTrans();
        return true;
    } catch (const platform::Error& e) {
        // A failure in the query comes before any transaction is opened, so each connection is
        // asked first.
        for (Connection* c : all)
            if (c->inTransaction())
                c->rollbackTrans();
        platform::msgBox(e.description(), platform::mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        return false;
    }
}

} // namespace Frm_SaimokuSet
