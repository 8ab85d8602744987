/*
 * Writes the finish-list grid to the line table `O_仕上ﾘｽﾄB1` and the spec-line table `O_仕上ﾘｽﾄB2`,
 * and carries the changed finishes into the take-off. SaveList owns the transaction: it runs
 * either the line save or the detail-item save, then the propagation, and commits them together.
 * Both saves first run B1L_SaveListMake, which stamps each row with the finish it belongs to and
 * collects the changed finishes that the later steps read from the engine. B1L_AddFinish is a
 * separate path that appends the lines of one finish, at once or gathered in an AddFinishBatch.
 */
#include "finishlist/save.h"

#include "app/editflags.h"
#include "finishlist/checks.h"
#include "finishlist/codes.h"
#include "finishlist/detail_items.h"
#include "finishlist/propagation.h"
#include "finishlist/spec_lines.h"
#include "finishlist/unit_check.h"
#include "platform/db/key_chunks.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/textfold.h"
#include "platform/value_text.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <optional>
#include <cmath>
#include <tuple>

using platform::GridModel;
using platform::Value;
using platform::db::Connection;
using platform::db::Params;
using namespace Edit_S1;

namespace finishlist {

namespace {

using platform::fieldtext::blank;

// Tells a used row from an empty one by the first 19 columns only; what the higher columns hold,
// such as carried codes, does not make a row a line.
bool isLine(const GridModel& g, int r)
{
    for (int c = 1; c <= 19; ++c)
        if (!blank(g.text(c, r)))
            return true;
    return false;
}

// A code cell; a cell that still holds anything but letters and digits
// counts as blank.
QString codeCell(const GridModel& g, int c, int r)
{
    const auto t = FoldCodeCell(g.text(c, r));
    return t ? *t : QString();
}

// Text that is no whole number gives no value rather than 0, so callers can tell an empty cell
// from a typed zero.
std::optional<int> intOf(const QString& t)
{
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Whether a line of the finish take-off or of the type take-off (whose
// rooms show the same spec rows) refers to the finish.
const QString kTakeoffRefers = QStringLiteral(
    "(EXISTS (SELECT 1 FROM O_仕上拾Ｄ９ d WHERE (d.仕上部位ｺｰﾄﾞ = ? AND d.仕上仕上ｺｰﾄﾞ = ?)"
    " OR (d.仕上ﾘｽﾄｺｰﾄﾞ部位 = ? AND d.仕上ﾘｽﾄｺｰﾄﾞ仕上 = ?))"
    " OR EXISTS (SELECT 1 FROM O_仕上拾D9TYPE t WHERE (t.仕上部位ｺｰﾄﾞ = ? AND t.仕上仕上ｺｰﾄﾞ = ?)"
    " OR (t.仕上ﾘｽﾄｺｰﾄﾞ部位 = ? AND t.仕上ﾘｽﾄｺｰﾄﾞ仕上 = ?)))");

// Whether a take-off line refers to each finish, asked for a chunk of
// finishes a statement (one test a column) rather than a statement each: a
// save of many finishes on a server otherwise waits a round trip a finish.
std::vector<bool> takeoffRefers(Connection& c, const std::vector<std::pair<QString, QString>>& finishes)
{
    std::vector<bool> out;
    out.reserve(finishes.size());
    // A take-off without lines (a finish list made before the take-off)
    // refers to none: one look at the table instead of a test a finish.
    if (finishes.empty()
        || c.scalar(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM O_仕上拾Ｄ９) OR EXISTS (SELECT 1 FROM "
                                   "O_仕上拾D9TYPE) THEN 1 ELSE 0 END"))
                   .toInt()
               == 0)
        return std::vector<bool>(finishes.size(), false);
    // The test holds eight placeholders, part and finish alternating four times, which is why each
    // finish adds its pair four times below. A change to the condition has to keep that count and
    // order.
    const QString one = QStringLiteral("CASE WHEN ") + kTakeoffRefers + QStringLiteral(" THEN 1 ELSE 0 END");
    for (size_t i = 0; i < finishes.size(); i += platform::db::kKeyChunk) {
        const size_t end = std::min(finishes.size(), i + platform::db::kKeyChunk);
        QStringList tests;
        Params p;
        for (size_t k = i; k < end; ++k) {
            tests << one;
            const Value part(finishes[k].first), finish(finishes[k].second);
            p.insert(p.end(), {part, finish, part, finish, part, finish, part, finish});
        }
        auto rs = c.query(QStringLiteral("SELECT ") + tests.join(QStringLiteral(", ")), p);
        // The statement answers one row with a column per finish, so column `k - i` belongs to
        // finish `k` and the answers keep the order of `finishes`.
        for (size_t k = i; k < end; ++k)
            out.push_back(rs->value(static_cast<int>(k - i)).toInt() == 1);
    }
    return out;
}

// The order of these 31 names is a contract: lineValues lists its values in the same order, and
// B1L_AddFinish overwrites some of them by index. A column added anywhere but at the end shifts
// those indexes.
const QStringList& lineColumns()
{
    static const QStringList cols{
        QStringLiteral("区分"),           QStringLiteral("キー１"),         QStringLiteral("連番"),
        QStringLiteral("枝番"),           QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("仕上表仕上ｺｰﾄﾞ"),
        QStringLiteral("仕上ﾘｽﾄ部位ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄ仕上ｺｰﾄﾞ"), QStringLiteral("場所名称ｺｰﾄﾞ"),
        QStringLiteral("場所名称"),       QStringLiteral("仕上名称ｺｰﾄﾞ科目"), QStringLiteral("仕上名称ｺｰﾄﾞ材料"),
        QStringLiteral("振替科目"),       QStringLiteral("資料有無"),       QStringLiteral("集計ｺｰﾄﾞ"),
        QStringLiteral("仕上名称"),       QStringLiteral("規格名称ｺｰﾄﾞ分類"), QStringLiteral("規格名称ｺｰﾄﾞ規格"),
        QStringLiteral("規格名称"),       QStringLiteral("単位"),           QStringLiteral("変換係数"),
        QStringLiteral("集計先部位ｺｰﾄﾞ"), QStringLiteral("改行数"),         QStringLiteral("内訳数量"),
        QStringLiteral("SEQNO"),          QStringLiteral("罫線指示"),       QStringLiteral("出力順ＮＯ"),
        QStringLiteral("単価"),           QStringLiteral("備考"),           QStringLiteral("合成ﾌﾗｸﾞ"),
        QStringLiteral("結合ﾌﾗｸﾞ")};
    return cols;
}

// Takes the number of placeholders from lineColumns(), so the statement follows the column list;
// the text is built once and shared by all calls.
const QString& insertLineSql()
{
    static const QString sql = QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (%1) VALUES (%2)")
                                   .arg(lineColumns().join(QStringLiteral(", ")),
                                        QStringList(lineColumns().size(), QStringLiteral("?")).join(u','));
    return sql;
}

// The values of one line of the grid, in the order of lineColumns().
Params lineValues(const GridModel& g, int r, bool allParts, const QString& part, const QString& finish, int key,
                  int eda)
{
    const QString c1 = codeCell(g, col::Part, r);
    const QString c3 = codeCell(g, col::Finish, r);
    const Code6 mat = SplitCode6(codeCell(g, col::MatCode, r));
    const Code6 spec = SplitCode6(codeCell(g, col::SpecCode, r));
    const QString locName = FitBytes(g.text(col::LocName, r), 24);
    const QString matName = FitBytes(g.text(col::MatName, r), 64);
    const QString specName = FitBytes(g.text(col::SpecName, r), 64);
    const QString unit = codeCell(g, col::Tani, r).trimmed().left(1);
    const QString factor = FactorStore(g.text(col::Factor, r));
    QString kamoku = codeCell(g, col::Kamoku, r);
    // A blank account code is filled in only for a line that says something: the class of the
    // material code, or "999" without one. A line with no text, unit or factor gets three blanks
    // instead.
    if (blank(kamoku)) {
        const bool hasText = !blank(locName) || !blank(matName) || !blank(specName) || !unit.isEmpty() || !blank(factor);
        kamoku = hasText ? (blank(mat.cls) ? QStringLiteral("999") : mat.cls) : QStringLiteral("   ");
    } else {
        kamoku = StoredCode(kamoku, 3);
    }
    // In the all-parts list the part comes from the row's own part cell. In a list of one part it
    // is that part, but only on a row with a finish code; the rows below it store three blanks.
    QString listPart;
    if (allParts)
        listPart = blank(c1) ? QStringLiteral("   ") : PartCodeStore(c1);
    else
        listPart = blank(c3) ? QStringLiteral("   ") : part;
    const Value nothing;
    const auto kaigyo = intOf(g.text(col::Kaigyo, r));
    const auto seq = intOf(g.text(col::Seq, r));
    const auto border = intOf(g.text(col::Border, r));
    bool priceOk = false;
    // Thousands commas are dropped before reading, and the price is rounded to a whole number,
    // halves to the even one in the default rounding mode: "1,234.5" is stored as 1234. Text that
    // is no number counts as 0, and a price of 0 is stored as no price.
    const double price = g.text(col::Tanka, r).trimmed().remove(u',').toDouble(&priceOk);
    const double wholePrice = priceOk ? std::nearbyint(price) : 0.0;
    QString remark = g.text(col::Biko, r);
    remark.remove(u'\r');
    remark.remove(u'\n');
    const QString order = g.text(col::OutOrder, r).trimmed();
    return Params{
        Value(QStringLiteral("B1")),
        Value(key),
        Value(0),
        Value(eda),
        Value(part),
        Value(finish),
        Value(listPart),
        Value(blank(c3) ? QString(10, u' ') : FinishCodeStore(c3)),
        Value(StoredCode(codeCell(g, col::LocCode, r), 3)),
        Value(locName),
        Value(mat.cls),
        Value(mat.code),
        Value(kamoku),
        Value(codeCell(g, col::Shiryo, r).trimmed().left(1)),
        Value(StoredCode(codeCell(g, col::Shukei, r), 2)),
        Value(matName),
        Value(spec.cls),
        Value(spec.code),
        Value(specName),
        Value(unit),
        Value(factor),
        Value(PartCodeStore(codeCell(g, col::SumPart, r))),
        (kaigyo && *kaigyo != 0) ? Value(*kaigyo) : nothing,
        Value(QStringLiteral("     ")),
        seq ? Value(*seq) : nothing,
        Value(border ? std::clamp(*border, 0, 255) : (blank(c3) ? 0 : 1)),
        Value(order.isEmpty() ? QString(10, u' ') : order.right(10).rightJustified(10, u' ')),
        wholePrice != 0.0 ? Value(platform::Currency::fromDouble(wholePrice)) : nothing,
        Value(remark.left(20)),
        Value(g.text(col::Gousei, r).trimmed() == QStringLiteral("1") ? 1 : 0),
        Value(g.text(col::Ketsugo, r).trimmed() == QStringLiteral("1") ? 1 : 0),
    };
}

// A spec continuation row of the grid as spec line `next` of the line in
// the buffer (lines past the fiftieth are dropped).
void bufferSpecRow(const GridModel& g, int r, KikakuBuf& buf, int& next)
{
    // `next` starts at 2 because the first spec text is stored with the line itself; it indexes
    // the buffer directly and also tells the caller, when it is above 2, that continuation rows
    // were met.
    if (next > kSpecLines)
        return;
    const Code6 sc = SplitCode6(codeCell(g, col::SpecCode, r));
    buf.names[size_t(next)] = FitBytes(g.text(col::SpecName, r), 64);
    buf.codes[size_t(next)] = sc.cls + sc.code;
    ++next;
}

// Deletes the finishes that have left the list. A finished save sets every mark in `codeReg` to 1
// and B1L_SaveListMake sets those still in the grid back to 0, so a mark of 1 here means saved or
// registered earlier but no longer present. This must therefore run between those two steps.
void deleteRemoved(Engine& e, Connection& c)
{
    std::vector<std::pair<QString, QString>> removed;
    for (const auto& [part, finishes] : e.codeReg)
        for (const auto& [finish, mark] : finishes)
            if (mark == 1)
                removed.push_back({part, finish});
    for (const auto& k : platform::db::keyChunks(removed, QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("仕上表仕上ｺｰﾄﾞ")))
        c.execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1 WHERE ") + k.condition, k.params);
    // The spec rows of a removed finish stay as long as a take-off line refers to it, since the
    // take-off shows them too. For the library host the take-off is not asked: the vector is all
    // false and the spec rows go as well.
    const std::vector<bool> refers = e.host() == HostLibrary ? std::vector<bool>(removed.size()) : takeoffRefers(c, removed);
    for (size_t k = 0; k < removed.size(); ++k)
        if (!refers[k])
            c.execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB2 WHERE 部位コード = ? AND 仕上コード = ?"),
                      {Value(removed[k].first), Value(removed[k].second)});
}

} // namespace

// Walks the grid once and works out which finish each row belongs to. A row with a part or finish
// code opens a block and the rows below inherit its codes, so the carried columns must be
// refreshed here before anything looks rows up by them. It also rebuilds `changed` and
// `rehomedRows` and clears the removal mark of each finish it meets.
void B1L_SaveListMake(Engine& e)
{
    GridModel& g = e.grid();
    e.changed.clear();
    e.rehomedRows.clear();
    const int last = g.lastDataRow();
    QString part, finish;
    bool have = false, listed = false;
    int firstRow = 0;
    for (int r = 1; r <= last; ++r) {
        const QString c1 = codeCell(g, col::Part, r);
        const QString c3 = codeCell(g, col::Finish, r);
        if (!blank(c1) || !blank(c3)) {
            part = !e.allParts() ? e.listBuiCode() : (blank(c1) ? QStringLiteral("   ") : StoredCode(c1, 3));
            finish = blank(c3) ? QString(10, u' ') : StoredCode(c3, 10);
            // Registers a new finish or clears the mark of a known one; what keeps its mark of 1
            // after the loop is no longer in the grid.
            e.codeReg[part][finish] = 0;
            have = true;
            listed = false;
            firstRow = r;
        }
        // Rows above the first code belong to no finish and are passed over.
        if (!have)
            continue;
        // Read before the columns are overwritten below: a row that carried another finish until
        // now was moved between finishes, so its old 枝番 means nothing under the new one. A row
        // that never carried a finish is new, not moved. Rows are added in ascending order, which
        // the binary search in B1L_Save relies on.
        const QString wasPart = g.text(col::CarriedPart, r), wasFinish = g.text(col::CarriedFinish, r);
        if (!wasFinish.trimmed().isEmpty()
            && (StoredCode(wasPart, 3) != StoredCode(part, 3) || StoredCode(wasFinish, 10) != StoredCode(finish, 10)))
            e.rehomedRows.push_back(r);
        g.setText(col::CarriedPart, r, part);
        g.setText(col::CarriedFinish, r, finish);
        const QString mark = g.text(col::Changed, r).trimmed();
        // One changed row is enough to have the whole block rewritten, and `listed` keeps a block
        // from being entered twice. The entry points at the block's first row, not at the changed
        // one. A finish that opens two blocks can still appear twice in `changed`.
        if (!listed && !mark.isEmpty() && mark != QStringLiteral("0")) {
            e.changed.push_back({part, finish, firstRow});
            listed = true;
        }
    }
}

// Replaces all lines of each changed finish and removes the finishes that are gone. It needs an
// open transaction, because the deletes run well before the inserts and a failure between them
// must be undone by the caller. False means the spec-line check refused the grid, before anything
// was written; the two hosts tested first have nothing to save and count as success.
bool B1L_Save(Engine& e, Connection& c, bool staleCleanup)
{
    if (e.host() == HostSummaryDialog || e.host() == HostReference)
        return true;
    GridModel& g = e.grid();
    if (B1L_KikakuLineChk(g, e.host()) != 0)
        return false;
    const bool progress = e.host() != HostLibrary;
    if (progress)
        e.controls().progress(QStringLiteral("仕上表更新中"), 0, 100);
    // Has to come before the detail-item step below, which finds its items by the carried codes
    // set here.
    B1L_SaveListMake(e);
    const bool detailItems = e.host() != HostLibrary;
    const int last = g.lastDataRow();

    // Detail items cleared in the grid (mark "2") are emptied before lines move.
    if (detailItems)
        for (int r = 1; r <= last; ++r)
            if (g.text(col::Changed, r).trimmed() == QStringLiteral("2"))
                if (const auto eda = intOf(g.text(col::Edaban, r)); eda && *eda != 0)
                    finishlist::Sai_Update(c, e.host(), 3, g.text(col::CarriedPart, r), g.text(col::CarriedFinish, r),
                                        *eda);

    // Taken before the deletes, so new keys lie above those of all stored lines, including the
    // ones about to go: with a highest key of 120 the first new line gets 121. An empty table
    // starts at 1. The update lock that SaveList takes on this table keeps two saves from reading
    // the same maximum.
    const Value maxKey = c.scalar(QStringLiteral("SELECT MAX(キー１) FROM O_仕上ﾘｽﾄB1"));
    int key = maxKey.isNumeric() ? int(maxKey.toInt()) + 1 : 1;
    std::vector<finishlist::SaimokuRec> moved;
    // Lines written under another 枝番 than they were read with (new lines
    // with 0): the detail items left under their new number belong to a
    // line that moved or is gone.
    std::vector<std::tuple<QString, QString, int>> renumbered;
    e.savedEdaban.clear();
    // The changed finishes are written as a few statements, not a few per
    // line: their rows go first (a statement per hundred finishes), their
    // new lines and spec-line rows are gathered and written in one bulk
    // insert per table. What each finish's own deletes, line rows and
    // spec-line replacements leave, in the order the grid gives them, is
    // what is written.
    const int count = int(e.changed.size());
    // The separator keeps pairs apart that would otherwise join to the same text, such as "1" +
    // "23" and "12" + "3".
    const auto pairKey = [](const QString& part, const QString& finish) { return part + QChar(0x1f) + finish; };
    std::vector<std::pair<QString, QString>> distinct, unreferred, referred;
    QHash<QString, bool> refers; // finish -> a take-off line refers to it
    // A finish can be listed more than once, so each is entered here once, with a provisional
    // false until the take-off has been asked.
    for (const ChangedFinish& f : e.changed) {
        const QString k = pairKey(f.part, f.finish);
        if (refers.contains(k))
            continue;
        refers.insert(k, false);
        distinct.emplace_back(f.part, f.finish);
    }
    // For the library host every finish counts as unreferred, so all of its spec rows are deleted
    // and written anew.
    const std::vector<bool> kept =
        e.host() == HostLibrary ? std::vector<bool>(distinct.size()) : takeoffRefers(c, distinct);
    for (size_t k = 0; k < distinct.size(); ++k) {
        refers[pairKey(distinct[k].first, distinct[k].second)] = kept[k];
        (kept[k] ? referred : unreferred).push_back(distinct[k]);
    }
    // The parentheses make `more` apply to the whole key condition; without them an OR among the
    // keys would let the extra test bind to the last key only.
    const auto deleteChunks = [&c](const QString& table, const QString& partCol, const QString& finishCol,
                                   const std::vector<std::pair<QString, QString>>& keys, const QString& more) {
        for (const auto& k : platform::db::keyChunks(keys, partCol, finishCol))
            c.execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE (") + k.condition + QLatin1Char(')') + more,
                      k.params);
    };
    deleteChunks(QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("仕上表仕上ｺｰﾄﾞ"), distinct, {});
    deleteChunks(QStringLiteral("O_仕上ﾘｽﾄB2"), QStringLiteral("部位コード"), QStringLiteral("仕上コード"), unreferred, {});
    // A finish the take-off refers to keeps its spec-line rows but those of
    // its lines (every 枝番 from 1), which its lines write anew.
    deleteChunks(QStringLiteral("O_仕上ﾘｽﾄB2"), QStringLiteral("部位コード"), QStringLiteral("仕上コード"), referred,
                 QStringLiteral(" AND 枝番 >= 1"));
    std::vector<std::vector<Value>> newLines;
    std::vector<QString> lineOf;                                    // the finish of each new line
    QHash<QString, std::map<int, std::optional<std::vector<Value>>>> specRows; // finish -> 枝番 -> row (none: deleted)
    std::vector<QString> specOrder;                                 // the finishes in the order first written
    QSet<QString> inOrder;
    // A line's row of further spec lines replaced; a line without any gets
    // none (readers take a missing row as no spec lines).
    const auto flushSpec = [&](const QString& k, KikakuBuf& b) {
        if (!inOrder.contains(k)) {
            inOrder.insert(k);
            specOrder.push_back(k);
        }
        specRows[k][b.edaban] = b.noLines() ? std::nullopt : std::optional<std::vector<Value>>(B2_RowValues(b));
    };
    QSet<QString> listed;
    KikakuBuf buf;
    for (int m = 0; m < count; ++m) {
        const ChangedFinish& f = e.changed[size_t(m)];
        const QString fk = pairKey(f.part, f.finish);
        // A finish listed again deletes what its first listing wrote.
        if (listed.contains(fk))
            for (size_t i = 0; i < newLines.size(); ++i)
                if (lineOf[i] == fk)
                    lineOf[i].clear();
        listed.insert(fk);
        if (!refers.value(fk))
            specRows[fk].clear();
        int eda = 0, next = 2;
        bool pending = false;
        // Gathers the rows of one finish. Each line is buffered until the next line or the end of
        // the block, because its continuation rows come below it and its spec row can only be
        // built once they have all been read.
        for (int r = f.row; r <= last; ++r) {
            if (!isLine(g, r))
                continue;
            // A row carrying other codes ends the block. The first row is exempt, and empty rows
            // were passed over above, so they do not end it.
            if (r != f.row && (g.text(col::CarriedPart, r).trimmed() != f.part.trimmed()
                               || g.text(col::CarriedFinish, r).trimmed() != f.finish.trimmed()))
                break;
            if (g.text(col::SpecFlag, r) == QStringLiteral("1")) {
                if (pending)
                    bufferSpecRow(g, r, buf, next);
                continue;
            }
            // Lines are numbered from 1 as they stand, whatever number they had before. A later
            // row that carries a finish code of its own opens a block of the same finish and
            // starts again at 1: coded row, two plain rows, coded row gives 1, 2, 3, 1.
            eda = (r != f.row && !blank(codeCell(g, col::Finish, r))) ? 1 : eda + 1;
            if (detailItems) {
                const bool rehomed = std::binary_search(e.rehomedRows.begin(), e.rehomedRows.end(), r);
                // A row that came from another finish is treated as new, since its old number
                // would pick up the detail items of an unrelated line here.
                const int was = rehomed ? 0 : intOf(g.text(col::Edaban, r)).value_or(0);
                if (was != eda) {
                    renumbered.emplace_back(f.part, f.finish, eda);
                    if (was != 0)
                        for (auto& rec : finishlist::Sai_ReadLine(c, f.part, f.finish, was, eda))
                            moved.push_back(std::move(rec));
                }
            }
            // Only noted here; SaveList writes the numbers into the grid after the commit, so a
            // rolled-back save leaves the grid with the numbers still valid in the database.
            e.savedEdaban.emplace_back(r, eda);
            if (pending)
                flushSpec(fk, buf);
            buf.clear();
            buf.part = f.part;
            buf.finish = f.finish;
            buf.edaban = eda;
            pending = true;
            next = 2;
            newLines.push_back(lineValues(g, r, e.allParts(), f.part, f.finish, key++, eda));
            lineOf.push_back(fk);
        }
        // The last line has no following line to flush it.
        if (pending)
            flushSpec(fk, buf);
        // The spec-line rows past the finish's last line go.
        auto& rows = specRows[fk];
        // With a last line of 3, entries from 4 on are dropped; they can only come from an
        // earlier, longer listing of the same finish.
        rows.erase(rows.upper_bound(eda), rows.end());
        // Runs from 10 to 90 over the finishes, the last one set to 90 outright: four finishes
        // show 10, 30, 50 and 90.
        if (progress)
            e.controls().progress(QStringLiteral("仕上表更新中"), m + 1 == count ? 90 : 10 + 80 * m / count, 100);
    }
    std::vector<std::vector<Value>> lineRows, b2Rows;
    lineRows.reserve(newLines.size());
    for (size_t i = 0; i < newLines.size(); ++i)
        if (!lineOf[i].isEmpty())
            lineRows.push_back(std::move(newLines[i]));
    // Finishes go in the order first written and, within each, by ascending 枝番, because the inner
    // map is sorted. Entries without a row stand for lines without further spec lines and are
    // skipped.
    for (const QString& k : specOrder)
        for (auto& [eda, row] : specRows[k])
            if (row)
                b2Rows.push_back(std::move(*row));
    if (!lineRows.empty())
        c.bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"), lineColumns(), lineRows);
    if (!b2Rows.empty())
        c.bulkInsert(B2Table(0), B2_Columns(), b2Rows);
    // The finishes just written are not touched, because their marks were set to 0 when the grid
    // was walked.
    deleteRemoved(e, c);
    if (detailItems) {
        // Every detail item was read before the first of these deletes.
        for (const auto& [part, finish, eda] : renumbered)
            finishlist::Sai_Update(c, e.host(), 4, part, finish, eda);
        // Must follow the loop above, which clears the very numbers these items are stored under.
        if (!moved.empty())
            finishlist::Sai_Update(c, e.host(), 1, {}, {}, 0, 0, &moved);
        if (staleCleanup)
            finishlist::Sai_StaleDelete(c);
    }
    // Everything still registered now counts as saved, so that the next save can tell what has
    // left the grid. This happens before the commit, which is why SaveList keeps a copy of the
    // register to put back on failure.
    for (auto& [part, finishes] : e.codeReg)
        for (auto& [finish, mark] : finishes)
            mark = 1;
    if (progress)
        e.controls().progress(QStringLiteral("仕上表更新中"), 100, 100);
    return true;
}

// The save of the detail view: it leaves the lines alone and writes only the detail slots of the
// marked rows. Each row is found by its carried codes and its stored 枝番, so a row without a number
// is passed over.
void B1L_SaiWrite(Engine& e, Connection& c)
{
    if (e.host() == HostLibrary)
        return;
    GridModel& g = e.grid();
    B1L_SaveListMake(e);
    const int last = g.lastDataRow();
    for (int r = 1; r <= last; ++r) {
        const QString mark = g.text(col::Changed, r).trimmed();
        if (mark.isEmpty() || mark == QStringLiteral("0"))
            continue;
        const auto eda = intOf(g.text(col::Edaban, r));
        if (!eda)
            continue;
        finishlist::SaimokuRec rec;
        rec.part = g.text(col::CarriedPart, r);
        rec.finish = g.text(col::CarriedFinish, r);
        rec.edaban = *eda;
        // Account and summary code are taken from the stored line, not from the grid; if no such
        // line is stored, both stay empty in the records.
        auto rs = c.query(QStringLiteral("SELECT 振替科目, 集計ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = ? AND "
                                         "仕上表仕上ｺｰﾄﾞ = ? AND 枝番 = ?"),
                          {Value(rec.part), Value(rec.finish), Value(rec.edaban)});
        if (!rs->eof()) {
            rec.kamoku = rs->value(0).isNull() ? QString() : rs->value(0).toDisplayText();
            rec.shukei = rs->value(1).isNull() ? QString() : rs->value(1).toDisplayText();
        }
        // Closed before Sai_RowSet sends its own statements on the same connection.
        rs->close();
        // An empty item code selects mode 6, any other mode 5, so blank slots are passed on as
        // well and not skipped.
        for (const finishlist::SaimokuRec& slot : B1L_SaiRecords(e, r, rec))
            finishlist::Sai_RowSet(c, e.host(), slot.saimoku.trimmed().isEmpty() ? 6 : 5, slot);
    }
}

// Makes one record per detail slot, each starting as a copy of `line`, so whatever the caller
// filled in is shared by all of them. Empty slots are included with a blank item code; the caller
// has to decide what to do with them.
std::vector<finishlist::SaimokuRec> B1L_SaiRecords(const Engine& e, int r, const finishlist::SaimokuRec& line)
{
    const GridModel& g = e.grid();
    std::vector<finishlist::SaimokuRec> out;
    for (int s = 1; s <= e.detailSlotCount(); ++s) {
        finishlist::SaimokuRec rec = line;
        rec.siageKbn = e.slotClassCode(s);
        // The slots come in groups of four: slots 1 to 4 give 0 to 3, and slot 5 starts again at
        // 0.
        rec.naigai = QString::number((s - 1) % 4);
        rec.saimoku = g.text(col::slotCode(s), r);
        rec.saimokuEda = intOf(g.text(col::slotBranch(s), r)).value_or(0);
        out.push_back(std::move(rec));
    }
    return out;
}

// Writes grid rows `first` to `last` as the lines of one finish, numbered from 1, with keys
// counting up from `key`. It answers the next unused key: starting at 121, three lines return 124,
// to be passed to the next call. With a batch the rows are only gathered and reach the database
// when the batch is written. Existing lines of the finish are not deleted here.
int B1L_AddFinish(Connection& c, const GridModel& g, int first, int last, const QString& part,
                  const QString& finish, int key, const AddFinishOptions& o)
{
    const auto blankLine = [&](int r) {
        for (int k = 1; k <= 17; ++k)
            if (!blank(g.text(k, r)))
                return false;
        return true;
    };
    const auto isSpecRow = [&](int r) { return g.text(col::SpecFlag, r) == QStringLiteral("1"); };
    // A spec row left under one of the new lines must not attach itself to
    // it: the rows of the branches about to be written go first, in one
    // statement per table.
    int lines = 0;
    // This count must use the same tests as the writing loop below, since it is the highest 枝番
    // that loop will give and bounds the delete.
    for (int r = first; r <= last; ++r)
        if (!isSpecRow(r) && !(o.oneFinish && blankLine(r)))
            ++lines;
    if (lines == 0)
        return key;
    AddFinishBatch* batch = o.batch;
    if (batch) {
        // Folded as the database compares codes, so that two spellings of
        // one finish count as one.
        using platform::textfold::Collation;
        const QString fk = platform::textfold::likeFold(part.trimmed(), Collation::Default) + QChar(0x1f)
                           + platform::textfold::likeFold(finish.trimmed(), Collation::Default);
        // The batch is written out early in two cases. A finish it already holds needs its rows
        // stored before the next clearing, as the separate calls would have done. Other extra
        // columns do not fit either, because all gathered lines share one column list.
        if (batch->finishes_.contains(fk) || (!batch->lines_.empty() && batch->lineColumns_ != o.lineColumns))
            batch->write(c);
        batch->finishes_.insert(fk);
        batch->lineColumns_ = o.lineColumns;
        // Target 0 is the spec table itself and target 1 its print copy, which is cleared only if
        // it will also be written.
        for (int target = 0; target <= (o.printCopy ? 1 : 0); ++target)
            batch->cleared_[target].push_back({part, finish, lines});
    } else {
        for (int target = 0; target <= (o.printCopy ? 1 : 0); ++target)
            c.execute(QStringLiteral("DELETE FROM %1 WHERE 部位コード = ? AND 仕上コード = ? AND 枝番 >= 1 AND 枝番 <= ?")
                          .arg(B2Table(target)),
                      {Value(part), Value(finish), Value(lines)});
    }

    const bool extra = !o.lineColumns.isEmpty();
    const QString insert =
        extra ? QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (%1, %2) VALUES (%3)")
                    .arg(lineColumns().join(QStringLiteral(", ")), o.lineColumns.join(QStringLiteral(", ")),
                         QStringList(lineColumns().size() + o.lineColumns.size(), QStringLiteral("?")).join(u','))
              : insertLineSql();
    KikakuBuf buf;
    bool pending = false;
    int eda = 0, next = 2;
    // Writes the spec row of the line before. A line without continuation rows gets none, except
    // in the one-finish mode, where every line gets one. It has to run before the buffer is reused
    // and once more after the loop.
    const auto flush = [&] {
        if (!pending || !(next > 2 || o.oneFinish))
            return;
        if (batch) {
            batch->specs_[0].push_back(B2_RowValues(buf));
            if (o.printCopy)
                batch->specs_[1].push_back(batch->specs_[0].back());
            return;
        }
        B2_BufWrite(c, buf, 1, 0);
        if (o.printCopy)
            B2_BufWrite(c, buf, 1, 1);
    };
    for (int r = first; r <= last; ++r) {
        if (o.oneFinish && blankLine(r))
            continue;
        if (isSpecRow(r)) {
            // Continuation rows above the first line have nothing to attach to and are dropped.
            if (pending)
                bufferSpecRow(g, r, buf, next);
            continue;
        }
        flush();
        buf.clear();
        buf.part = part;
        buf.finish = finish;
        buf.edaban = ++eda;
        pending = false;
        next = 2;
        Params v = lineValues(g, r, false, part, finish, key++, eda);
        // In this mode only the first line shows the finish: it keeps the list codes and the
        // border value 1, while the others get blanks and 0, whatever the grid cells hold.
        if (o.oneFinish) {
            // Indexes as in lineColumns().
            v[6] = Value(eda == 1 ? part : QStringLiteral("   "));
            v[7] = Value(eda == 1 ? finish : QString(10, u' '));
            if (eda == 1 && v[13].toDisplayText().isEmpty())
                v[13] = Value(o.emptyShiryo);
            v[25] = Value(eda == 1 ? 1 : 0);
        }
        if (extra) {
            const size_t at = size_t(eda - 1);
            if (at < o.lineValues.size() && o.lineValues[at].size() == size_t(o.lineColumns.size()))
                v.insert(v.end(), o.lineValues[at].begin(), o.lineValues[at].end());
            else
                v.resize(v.size() + size_t(o.lineColumns.size()), Value::null());
        }
        if (batch)
            batch->lines_.push_back(std::move(v));
        else
            c.execute(insert, v);
        // Lets the caller match stored lines to grid rows, since spec rows and skipped blank rows
        // make the two counts differ.
        if (o.lineRows)
            o.lineRows->push_back(r);
        pending = true;
    }
    flush();
    return key;
}

// Sends what the calls gathered: first the clearing of stale spec rows, then the lines, then the
// spec rows of both tables. Clearing later would delete the new spec rows, as they carry the same
// codes and numbers. Afterwards the batch is empty and can be filled again.
void AddFinishBatch::write(Connection& c)
{
    // The stale spec rows first: each DELETE met only rows of its own
    // finish, and no finish is held twice.
    for (int target = 0; target <= 1; ++target) {
        const auto& cleared = cleared_[target];
        for (size_t i = 0; i < cleared.size(); i += platform::db::kKeyChunk) {
            Params p;
            QStringList terms;
            for (size_t k = i; k < std::min(cleared.size(), i + platform::db::kKeyChunk); ++k) {
                // Each finish brings its own upper limit, so spec rows above its new line count
                // stay.
                terms << QStringLiteral("(部位コード = ? AND 仕上コード = ? AND 枝番 <= ?)");
                p.insert(p.end(), {Value(cleared[k].part), Value(cleared[k].finish), Value(cleared[k].lines)});
            }
            c.execute(QStringLiteral("DELETE FROM %1 WHERE 枝番 >= 1 AND (%2)")
                          .arg(B2Table(target), terms.join(QStringLiteral(" OR "))),
                      p);
        }
    }
    // A few rows cost a server fewer round trips as statements (the
    // statements the calls would have sent) than as a bulk insert.
    const auto insert = [&c](const QString& table, const QStringList& columns, const std::vector<std::vector<Value>>& rows) {
        if (rows.size() >= 4) {
            c.bulkInsert(table, columns, rows);
            return;
        }
        // Only reached with fewer than four rows; with none, no statement is sent.
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table, columns.join(QStringLiteral(", ")),
                                     QStringList(columns.size(), QStringLiteral("?")).join(u','));
        for (const auto& r : rows)
            c.execute(sql, r);
    };
    insert(QStringLiteral("O_仕上ﾘｽﾄB1"), lineColumns() + lineColumns_, lines_);
    for (int target = 0; target <= 1; ++target)
        insert(B2Table(target), B2_Columns(), specs_[target]);
    *this = AddFinishBatch{};
}

// Runs the checks that must pass before a save and stops at the first that fails. In any update
// mode but None it answers true without checking, which matches SaveList skipping the save in
// those modes.
bool CheckBeforeSave(Engine& e, const QString& remedy)
{
    if (e.updMode != ListMode::None)
        return true;
    GridModel& g = e.grid();
    if (e.host() != HostLibrary)
        e.controls().progress(QStringLiteral("仕上表ﾁｪｯｸ処理中"), 0, 100);
    // Every exit after the progress display has started goes through here, so the display is
    // cleared on success and on refusal alike.
    const auto done = [&](bool ok) {
        if (e.host() != HostLibrary)
            e.controls().progress({}, 0, 0);
        return ok;
    };
    if (!B1L_CodeCellChk(g))
        return done(false);
    // 255 is the passing answer of this check, unlike the spec-line check below, which passes with
    // 0.
    if (B1L_CodeChk(g, e.allParts(), e.listBuiCode()) != 255)
        return done(false);
    const bool units = finishlist::Chk_TaniHenkan(g, 1, e.host(), remedy);
    // Kept on the engine so that a refusal over units can be told from the other refusals, which
    // all return the same false.
    e.taniRefused = !units;
    if (!units)
        return done(false);
    return done(B1L_KikakuLineChk(g, e.host()) == 0);
}

// Runs the whole save as one unit: either list, detail items and take-off are all stored, or none
// is. Skipped means there was nothing to do in this mode or host; Failed means the transaction was
// rolled back and the finish register put back. The checks of CheckBeforeSave are not repeated
// here, apart from the spec-line check inside B1L_Save.
SaveResult SaveList(Engine& e, Connection& c, const SaveOptions& o)
{
    if (e.updMode != ListMode::None || e.host() == HostSummaryDialog || e.host() == HostReference)
        return SaveResult::Skipped;
    // The only question of a save is asked before the table lock is taken.
    bool cleanup = true;
    if (e.host() != HostLibrary && !e.detailView()) {
        const long long groups = finishlist::Sai_StaleGroupCount(c);
        if (groups > 0) {
            const Value cv = c.scalar(QStringLiteral("SELECT COUNT(*) FROM O_概要２"));
            const long long classes = cv.isNumeric() && cv.toInt() > 0 ? cv.toInt() : 0;
            // The work is estimated as classes times stale groups: 8 × 30 = 240 asks, 5 × 30 = 150
            // does not and cleans up directly. Cancel gives up only the cleanup; the save itself
            // goes on.
            if (classes * groups > 200)
                cleanup = platform::msgBox(
                              QStringLiteral("不要な細目データが多数存在するため保存処理に時間がかかる場合があります。\r\n"
                                             "メニューの[計算]-[細目設定]-[細目コードセット]項目を[全データ]にして計算をすれば"
                                             "保存する必要はありません。\r\n"
                                             "今すぐ保存する場合は「ＯＫ」を、全データで計算する場合は「キャンセル」を押して下さい。"),
                              platform::mb::OKCancel | platform::mb::Information)
                          == platform::mb::OK;
        }
    }
    // B1L_SaveListMake and B1L_Save change the register before the commit. Without this copy a
    // failed save would leave removed finishes marked as handled, and the next save would not
    // delete them correctly.
    const auto savedReg = e.codeReg;
    try {
        c.beginTransWithUpdateLock(QStringLiteral("O_仕上ﾘｽﾄB1"));
        if (e.detailView()) {
            B1L_SaiWrite(e, c);
        } else if (!B1L_Save(e, c, cleanup)) {
            c.rollbackTrans();
            e.codeReg = savedReg;
            return SaveResult::Failed;
        }
        // The propagation reads the finish list just written, so it comes after B1L_Save and
        // inside the same transaction. The detail view changes no lines and the library host has
        // no take-off to update here.
        if (!e.detailView() && !e.changed.empty() && e.host() != HostLibrary) {
            if (!o.quiet)
                e.controls().progress(QStringLiteral("仕上拾い更新中"), 0, int(e.changed.size()));
            // A column name cannot be bound as a parameter, so it is put into the statement text;
            // the table is optional and is tested for first.
            const QString flag = mdlChgSQL::InputEditColumn(2);
            if (c.tableExists(QStringLiteral("入力編集ﾁｪｯｸ")))
                c.execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET %1 = 1").arg(flag));
            std::vector<std::pair<QString, QString>> finishes;
            for (const ChangedFinish& f : e.changed)
                finishes.emplace_back(f.part, f.finish);
            finishlist::Read_SiageListsIn(c, finishes, o.typeCoexist);
        }
        c.commitTrans();
        // The grid's lines carry the numbers they are stored under now, so
        // that the next save and the 細目 cells find their detail items.
        if (!e.detailView())
            for (const auto& [row, eda] : e.savedEdaban)
                e.grid().setText(col::Edaban, row, QString::number(eda));
        // The pairs refer to rows as they stand now and would be wrong once rows are inserted or
        // removed.
        e.savedEdaban.clear();
        e.controls().progress({}, 0, 0);
        return SaveResult::Saved;
    } catch (const platform::Error& err) {
        // The failure may have come from starting the transaction itself, for example while
        // waiting for the lock, and then there is nothing to roll back.
        if (c.inTransaction())
            c.rollbackTrans();
        e.codeReg = savedReg;
        e.controls().progress({}, 0, 0);
        ReportSaveFailure(err);
        return SaveResult::Failed;
    }
}

// A timeout usually means another user holds the table lock, so it gets a message asking to try
// again later; any other error shows its own text.
void ReportSaveFailure(const platform::Error& err, const QString& title)
{
    platform::msgBox(err.number() == platform::err::Timeout
                         ? QStringLiteral("他ﾕｰｻﾞｰがﾃﾞｰﾀ更新中です。時間をおいて再実行して下さい。")
                         : err.description(),
                     platform::mb::Exclamation, title);
}

} // namespace finishlist
