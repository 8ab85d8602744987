/*
 * Rebuilds the rows of 仕上計算書 for one type. SiageMain loads the finish list, the calculated items
 * and their formula lines into hashes, then walks the rooms and hands each item to ItemRows. There
 * ItemWriter lays the finish list lines and the formula lines side by side and adds place, minus
 * and total rows. RunState carries the sequence number and the last printed place code from item
 * to item, so items must be written in their printing order. The rows are gathered in memory and
 * inserted together, in the same transaction that deletes the old ones.
 */
#include "reports/calcsheet/siage_builder.h"

#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "reports/calcsheet/sheet_values.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "reports/calcsheet/sheet_rooms.h"
#include "reports/runtime/field_helpers.h"

#include <cmath>

namespace Siage {

using platform::Value;

namespace {

using PrintP_ShiageK::values::blank;
using PrintP_ShiageK::values::number;
using PrintP_ShiageK::values::text;

QString rtrim(const QString& s) { return mdlACT::RTrimSpace(s); }
// Text that does not parse counts as 0, and so does a number with a thousands separator: "12.5"
// gives 12.5, "1,234" gives 0.
double numberOf(const QString& s)
{
    bool ok = false;
    const double d = s.trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}
// Null and empty are 0; a text value goes through the parser above.
double numberOf(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0.0;
    return v.isNumeric() ? v.toDouble() : numberOf(text(v));
}
// A sum written as text, as the table stores minus and line totals.
QString sumText(double d)
{
    // Four decimals, then trailing zeros and a bare point are cut: 12.5 goes from "12.5000" to
    // "12.5". The loop stops once the point is gone, so 100 does not shrink to "1". A tiny
    // negative rounds to "-0", which is turned into "0".
    QString t = QString::number(d, 'f', 4);
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
        t.chop(1);
    return t == QStringLiteral("-0") ? QStringLiteral("0") : t;
}
// A single space, used where a column is deliberately blank. It differs from the null that base()
// leaves in columns nobody sets and from the empty string on total rows.
const Value kBlank = Value(QStringLiteral(" "));

// The unit name as the row carries it: exactly 4 bytes.
QString unitText(const QString& name)
{
    // The four added spaces give the cut enough to work on: "m" becomes "m" and three spaces. The
    // loop fills up if the cut comes back short, as it would when a two-byte character that
    // crosses the limit is dropped.
    QString t = func::SjisCutB(name + QStringLiteral("    "), 4);
    while (kyotu::SjisLenB(t) < 4)
        t += QLatin1Char(' ');
    return t;
}
// The conversion factor held for a line: 6 characters, "001000" when none.
QString factorOf(const QString& f)
{
    if (f.trimmed().isEmpty())
        return QStringLiteral("001000");
    return f.left(6).leftJustified(6, QLatin1Char(' '));
}

// The rows of one item.
class ItemWriter {
public:
    ItemWriter(const BuildArgs& a, const RunOptions& o, RunState& st, const RoomInput& room, const ItemInput& item,
               std::vector<PrintRow>& out)
        : a_(a), o_(o), st_(st), room_(room), item_(item), out_(out)
    {
    }

    // Works in three phases: names and formulas side by side while both last, then whatever is
    // left of either, then the totals. The order of the calls matters, because each row takes its
    // sequence number when it is created.
    void run()
    {
        // The printed lines and formula rows of the item. Minus totals count
        // only where they are printed.
        bool anyMinus = false;
        // printed_ decides which total the item gets: above 1 an item total, exactly 1 at most a
        // line total. Two formulas, one of them with a minus total, count 3 when minus printing is
        // on and 2 when it is off.
        for (const FormulaLine& f : item_.formulas) {
            if (!blank(f.formula))
                ++printed_;
            if (o_.minusPrint == 1 && !blank(f.minusTotal)) {
                ++printed_;
                anyMinus = true;
            }
        }
        // The place at which quantity() writes the item's quantity. Two formulas without a minus
        // total give 2, so the second formula row carries it. One formula with a minus total also
        // gives 2, but its row is at position 1, so the quantity is left to addKei.
        formulaRows_ = int(item_.formulas.size()) + (anyMinus ? 1 : 0);
        zEnd_ = item_.formulas.empty();
        position_ = zEnd_ ? 0 : 1;
        lEnd_ = item_.lines.empty();
        if (!lEnd_)
            factor_ = factorOf(item_.lines[0].factor);
        // A part is one printed row of a list line: part 0 has the names, each later part one
        // extra specification. A line with two extra specifications has three parts; with only two
        // formulas, part 2 is left for the loop further down.
        int part = 0;
        int parts = lEnd_ ? 1 : partCount(item_.lines[0]);

        // The names and the formula lines side by side.
        while (!lEnd_ && !zEnd_) {
            addSiageZogen(part);
            // Set when addSiageZogen used up the last formula on a place row and finished the
            // names itself; the formula must then not be advanced again.
            const bool byWriter = endedByWriter_;
            if (part + 1 >= parts) {
                nextList();
                part = 0;
                parts = lEnd_ ? 1 : partCount(item_.lines[li_]);
            } else {
                ++part;
            }
            if (!byWriter)
                nextFormula();
        }
        if (lEnd_) {
            // More formulas than names: the remaining formulas get rows with blank names.
            while (!zEnd_) {
                addZogen();
                nextFormula();
            }
        } else {
            while (!lEnd_) {
                // A new line's names never share a row with a minus total, so a held one is
                // written out first.
                if (part == 0) {
                    addMinusKei(std::nullopt);
                    addSiage(0);
                } else if (held_) {
                    // The specification part travels on the minus total row, which saves a row of
                    // its own. If a line total follows, it takes the next part: with parts 1 to 3
                    // open, part 1 goes on the minus row, part 2 on the line total, and part 3 is
                    // printed by the next pass.
                    addMinusKei(specText(part));
                    if (printed_ == 1) {
                        ++part;
                        const bool left = part < parts;
                        const bool wrote = addGyoKei(left ? std::optional<QString>(specText(part)) : std::nullopt);
                        // A spec part not carried by a line total row is
                        // printed as an ordinary spec row.
                        if (!wrote && left)
                            addSiage(part);
                    }
                } else {
                    addSiage(part);
                }
                if (part + 1 >= parts) {
                    nextList();
                    part = 0;
                    parts = lEnd_ ? 1 : partCount(item_.lines[li_]);
                } else {
                    ++part;
                }
            }
        }
        // Writes a minus total still held after the last name or formula; it has to come before
        // the totals below.
        addMinusKei(std::nullopt);
        // When addSiage has already put the item total beside a name, printed_ is 0 and neither
        // branch writes a second one.
        if (o_.lineTotals == 1) {
            if (printed_ > 1) {
                addKei();
                pending_.reset();
            } else if (printed_ == 1) {
                addGyoKei(std::nullopt);
            }
        } else if (!qtyWritten_ && !item_.formulas.empty()) {
            // No formula row carried the item's quantity (a minus total
            // took the last place): it stands once, on an item total row.
            addKei();
        }
    }

private:
    // All inputs are held by reference, so the writer must not outlive the call in ItemRows that
    // creates it.
    const BuildArgs& a_;
    const RunOptions& o_;
    RunState& st_;
    const RoomInput& room_;
    const ItemInput& item_;
    std::vector<PrintRow>& out_;

    size_t li_ = 0, fi_ = 0;
    bool lEnd_ = true, zEnd_ = true;
    // position_ is the 1-based place among the formula rows and is also moved on by each minus
    // total row. It is 0 when the item has no formulas.
    int position_ = 0, printed_ = 0, formulaRows_ = 0;
    // qtyWritten_ records that a quantity has been put on a row, placePending_ that a place row
    // was announced and its names are still to come.
    bool qtyWritten_ = false, placePending_ = false, endedByWriter_ = false;
    // held_ is a minus total waiting for its row, pending_ the line total after that minus. Either
    // is empty when there is nothing to write.
    std::optional<QString> held_, pending_;
    QString factor_ = QStringLiteral("001000");

    int partCount(const ListLine& l) const
    {
        if (a_.specLines != 1 || !l.hasSpecRow)
            return 1;
        // Counting stops at the first blank specification, so anything behind a gap is not
        // printed. The limit of 49 matches the columns 規格名称2 to 規格名称50.
        int n = 0;
        while (n < l.specs.size() && n < 49 && !blank(l.specs[n]))
            ++n;
        return 1 + n;
    }
    QString specText(int part) const
    {
        const ListLine& l = item_.lines[li_];
        // Parts count from 1 while specs counts from 0; a part outside the list gives an empty
        // text.
        return part >= 1 && part <= l.specs.size() ? rtrim(l.specs[part - 1]) : QString();
    }
    void nextList()
    {
        ++li_;
        if (li_ >= item_.lines.size()) {
            lEnd_ = true;
            return;
        }
        // Only a following line changes the factor. Past the last line the old one stays, so the
        // remaining formula and total rows carry the last line's factor.
        factor_ = factorOf(item_.lines[li_].factor);
    }
    void nextFormula()
    {
        // Does nothing at the end, so it can be called again without moving fi_ or position_.
        if (zEnd_)
            return;
        ++fi_;
        if (fi_ >= item_.formulas.size())
            zEnd_ = true;
        else
            ++position_;
    }
    QString code() const { return item_.partCode + item_.finishCode; }
    QString unit() const { return item_.unitFound ? unitText(item_.unitName) : QStringLiteral(" "); }

    // Takes the next sequence number, so each row made here must also be added to out_, or the
    // numbering gets a gap. Columns not set here or by the caller stay null.
    PrintRow base(bool withFactor = true)
    {
        PrintRow r(kCols, Value::null());
        r[cTypeKbn] = Value(a_.kind);
        r[cSeq] = Value(++st_.seq);
        r[cShot] = room_.shot.isNull() ? Value(0) : room_.shot;
        r[cSiageKbn] = Value(room_.siageKbn);
        r[cKai1] = Value(room_.kai1);
        r[cKai2] = Value(room_.kai2);
        r[cRoomNo] = Value(room_.roomNo);
        r[cBuiCode] = Value(code());
        r[cBuiName] = Value(item_.partName);
        if (withFactor)
            r[cFactor] = Value(factor_);
        return r;
    }
    static void blankNames(PrintRow& r)
    {
        r[cNameCode] = r[cName] = r[cSpecCode] = r[cSpec] = kBlank;
    }
    static void blankPlace(PrintRow& r) { r[cPlaceCode] = r[cPlace] = kBlank; }

    // The place rule: whether the row is a place row, and whether it opens
    // a new item code.
    struct Place {
        // After a place row the caller must write the same part again for its names. With
        // opensCode the row shows the place alone, and the formula waits for that second row.
        bool row = false, opensCode = false;
    };
    Place placeRule(const ListLine& l, bool spec, PrintRow& r, bool withFormula)
    {
        Place p;
        // Works as a toggle: the first call for a line with a place sets the flag, the repeated
        // call for the same line clears it, and the names are then printed. This is also what ends
        // the recursion in addSiage and addSiageZogen after one step.
        if (placePending_ || spec)
            placePending_ = false;
        else
            placePending_ = !blank(l.place) || !blank(l.placeCode);
        if (spec) {
            blankPlace(r);
            return p;
        }
        // Compared before lastPlaceCode is updated, since opensCode needs the old state. The last
        // code lives in RunState, so a following item with the same code does not repeat the place
        // unless placeEvery is 1.
        const bool differs = code() != st_.lastPlaceCode;
        if (differs || a_.placeEvery == 1) {
            r[cPlaceCode] = Value(l.placeCode.isEmpty() ? QStringLiteral(" ") : l.placeCode);
            r[cPlace] = Value(l.place.isEmpty() ? QStringLiteral(" ") : func::SjisCutB(l.place, 40));
            st_.lastPlaceCode = code();
            p.opensCode = withFormula && differs && placePending_;
        } else {
            blankPlace(r);
            // Without a printed place there is no place row, and the names go straight onto this
            // one.
            placePending_ = false;
        }
        p.row = placePending_;
        return p;
    }
    void finishNames(const ListLine& l, PrintRow& r)
    {
        r[cNameCode] = Value(l.nameCode1 + l.nameCode2);
        r[cName] = Value(func::SjisCutB(l.name, 64));
        r[cSpecCode] = Value(l.specCode1 + l.specCode2);
        r[cSpec] = Value(func::SjisCutB(l.spec, 64));
    }
    void names(const ListLine& l, int part, bool placeRow, PrintRow& r)
    {
        if (part > 0) {
            blankNames(r);
            r[cSpec] = Value(specText(part));
        } else if (placeRow) {
            blankNames(r);
        } else {
            finishNames(l, r);
        }
    }
    QString siryoOf(const ListLine& l, const PrintRow& r, const QString& otherwise) const
    {
        // Reads the name columns back from the row, so names() must have filled them before. Rows
        // that show no name get the fallback value.
        if ((!blank(text(r[cNameCode])) || !blank(text(r[cName]))) && !blank(l.siryo))
            return l.siryo;
        return otherwise;
    }
    // The minus finish of a formula line, held for its rows.
    void holdMinus(const FormulaLine& f)
    {
        if (o_.minusPrint != 1 || blank(f.minusTotal))
            return;
        held_ = f.minusTotal.trimmed();
        // The two are added as stored: a line total of 10 and a minus total of -2.5 give "7.5".
        pending_ = sumText(numberOf(f.lineTotal) + numberOf(f.minusTotal));
    }
    // Quantity and unit of a row with a formula line.
    void quantity(const FormulaLine& f, PrintRow& r)
    {
        // With line totals on, each formula row shows its own total, and the unit stands only on
        // the first row of an item with a single printed line; otherwise the item total row has
        // it. With line totals off, the item's quantity is written once and the other rows get 0
        // and a blank unit.
        if (o_.lineTotals == 1) {
            r[cQty] = Value(numberOf(f.lineTotal));
            r[cUnit] = !qtyWritten_ && printed_ < 2 ? Value(unit()) : Value(QString());
            qtyWritten_ = true;
        } else if (!qtyWritten_ && (position_ == formulaRows_ || printed_ == 1)) {
            r[cQty] = Value(numberOf(item_.quantity));
            r[cUnit] = Value(unit());
            qtyWritten_ = true;
        } else {
            r[cQty] = Value(0.0);
            r[cUnit] = kBlank;
        }
    }
    QString formulaText(const FormulaLine& f) const
    {
        // Forms 1 and 2 both print the second formula text, any other value the first.
        const QString t = o_.formulaForm == 1 || o_.formulaForm == 2 ? f.formula2 : f.formula;
        return t.isEmpty() ? QStringLiteral(" ") : t;
    }

    // Writes the current formula beside part `part` of the current list line, and for a place row
    // the names row as well. It can therefore use up two formulas in one call: one on the place
    // row, advanced here, and one on the names row, advanced by run().
    void addSiageZogen(int part)
    {
        const ListLine& l = item_.lines[li_];
        const FormulaLine& f = item_.formulas[fi_];
        PrintRow r = base();
        const Place p = placeRule(l, part > 0, r, true);
        names(l, part, p.row, r);
        // The minus columns are filled only on the row that shows the names, not on place or
        // specification rows.
        if (part == 0 && !p.row) {
            if (o_.minusPrint == 1) {
                r[cMinusBui] = Value(f.minusBui.isEmpty() ? QStringLiteral(" ") : f.minusBui);
                r[cMinusSiage] = Value(f.minusSiage.isEmpty() ? QStringLiteral(" ") : f.minusSiage);
                r[cMinusTotal] = kBlank;
            } else {
                r[cMinusBui] = r[cMinusSiage] = r[cMinusTotal] = kBlank;
            }
        }
        if (!p.opensCode) {
            holdMinus(f);
            r[cMemo] = Value(f.memo);
            quantity(f, r);
            r[cFormula] = Value(formulaText(f));
            r[cSiryo] = Value(siryoOf(l, r, QStringLiteral("0")));
        } else {
            // A row that only opens a new code carries no formula and no factor; the formula is
            // still current for the row that follows.
            r[cFactor] = Value::null();
        }
        out_.push_back(std::move(r));
        // Reset before the nested calls, so that a true value set below survives until run() reads
        // it.
        endedByWriter_ = false;
        if (p.row) {
            if (!p.opensCode)
                nextFormula();
            // The place row may have taken the last formula; the names then go on a row without
            // one.
            if (zEnd_) {
                addSiage(part);
                endedByWriter_ = true;
            } else {
                addSiageZogen(part);
            }
        }
    }

    // Writes a names or specification row once the formulas are used up.
    void addSiage(int part)
    {
        const ListLine& l = item_.lines[li_];
        PrintRow r = base();
        const Place p = placeRule(l, part > 0, r, false);
        names(l, part, p.row, r);
        r[cMemo] = Value(QString(10, QLatin1Char(' ')));
        r[cSiryo] = Value(siryoOf(l, r, QStringLiteral("0")));
        // The first such row also takes the item total, which saves a row at the end. Setting
        // printed_ to 0 makes this happen once, even when the row is a place row and the call
        // repeats itself for the names.
        if (o_.lineTotals == 1 && printed_ > 1) {
            r[cFormula] = Value(kItemTotalText);
            r[cQty] = Value(numberOf(item_.quantity));
            r[cUnit] = Value(unit());
            r[cSiryo] = Value(QString());
            printed_ = 0;
            pending_.reset();
            qtyWritten_ = true;
        } else {
            r[cFormula] = kBlank;
            r[cQty] = Value(0.0);
            r[cUnit] = kBlank;
        }
        out_.push_back(std::move(r));
        if (p.row)
            addSiage(part);
    }

    // Writes the current formula without names. The caller moves on to the next formula.
    void addZogen()
    {
        const FormulaLine& f = item_.formulas[fi_];
        PrintRow r = base();
        blankNames(r);
        blankPlace(r);
        holdMinus(f);
        r[cMemo] = Value(f.memo);
        quantity(f, r);
        r[cSiryo] = Value(QStringLiteral("0"));
        r[cFormula] = Value(formulaText(f));
        out_.push_back(std::move(r));
    }

    void totalRow(PrintRow& r, const std::optional<QString>& spec)
    {
        // The names are blanked first, so a specification text passed in is the only name on the
        // row.
        blankNames(r);
        if (spec)
            r[cSpec] = Value(spec->isEmpty() ? QStringLiteral(" ") : *spec);
        blankPlace(r);
        r[cMemo] = kBlank;
        r[cUnit] = kBlank;
    }
    void addMinusKei(const std::optional<QString>& spec)
    {
        if (!held_)
            return;
        PrintRow r = base();
        totalRow(r, spec);
        r[cSiryo] = Value(QStringLiteral("0"));
        r[cQty] = Value(numberOf(*held_));
        r[cFormula] = kBlank;
        r[cMinusTotal] = Value(*held_);
        out_.push_back(std::move(r));
        // The row counts as a place of its own, as formulaRows_ allowed for in run().
        ++position_;
        held_.reset();
    }
    // Returns false when line totals are off or no total is waiting. The caller then still has to
    // print the specification part it passed.
    bool addGyoKei(const std::optional<QString>& spec)
    {
        if (o_.lineTotals != 1 || !pending_)
            return false;
        PrintRow r = base();
        totalRow(r, spec);
        r[cQty] = Value(numberOf(*pending_));
        r[cFormula] = Value(kItemTotalText);
        r[cMinusTotal] = kBlank;
        r[cSiryo] = Value(QString());
        out_.push_back(std::move(r));
        pending_.reset();
        return true;
    }
    void addKei()
    {
        PrintRow r = base();
        totalRow(r, std::nullopt);
        // Uses the item's stored quantity; the line totals are not added up here.
        r[cQty] = Value(numberOf(item_.quantity));
        // The unit stands on the total once every formula row is past.
        const int lines = int(item_.formulas.size());
        r[cUnit] = item_.unitFound && position_ >= lines ? Value(unit()) : kBlank;
        r[cSiryo] = Value(QString());
        r[cFormula] = Value(kItemTotalText);
        out_.push_back(std::move(r));
        qtyWritten_ = true;
    }
};

// The separator keeps the two codes apart: "1" with "23" and "12" with "3" give different keys.
// Trailing blanks do not count, leading ones do.
QString listKey(const QString& part, const QString& finish) { return rtrim(part) + QLatin1Char('\x1f') + rtrim(finish); }
QString zeroToBlank(const QString& s) { return text(kyotu::LZeroToSpace(s)); }

} // namespace

QStringList PrintColumns()
{
    // The order must match the column indexes ItemWriter fills, because bulkInsert receives the
    // names and the values separately. A new column needs its place in both.
    return {QStringLiteral("タイプ区分"), QStringLiteral("ＳＥＱ"),       QStringLiteral("ショットコード"),
            QStringLiteral("仕上区分コード"), QStringLiteral("階１"),   QStringLiteral("階２"),
            QStringLiteral("部屋No"),     QStringLiteral("部位コード"),   QStringLiteral("部位名称"),
            QStringLiteral("仕上名称コード"), QStringLiteral("仕上名称"), QStringLiteral("規格名称コード"),
            QStringLiteral("規格名称"),   QStringLiteral("場所名称コード"), QStringLiteral("場所名称"),
            QStringLiteral("メモ"),       QStringLiteral("数量"),       QStringLiteral("単位"),
            QStringLiteral("変換係数"),   QStringLiteral("計算式"),     QStringLiteral("資料有無"),
            QStringLiteral("ﾏｲﾅｽ部位"),   QStringLiteral("ﾏｲﾅｽ仕上"),   QStringLiteral("ﾏｲﾅｽ仕上計")};
}

// An option whose table has no row keeps the default set in RunOptions.
RunOptions RunOptions::read(platform::db::Connection& work)
{
    RunOptions o;
    if (auto rs = work.query(QStringLiteral("SELECT 行計指示, Opt_10 FROM オプションＶ２")); !rs->eof()) {
        o.lineTotals = number(rs->value(0));
        o.formulaForm = number(rs->value(1));
    }
    if (auto rs = work.query(QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = 'MINUS_PRINT_OUT'"));
        !rs->eof())
        o.minusPrint = number(rs->value(0));
    if (auto rs = work.query(QStringLiteral("SELECT V4_Opt_仕上区分既定値_内部, V4_Opt_仕上区分既定値_外部, V4_Opt_仕上区分既定値_雑 "
                                            "FROM オプションＶ４ WHERE キー = 1"));
        !rs->eof()) {
        o.classInterior = number(rs->value(0));
        o.classExterior = number(rs->value(1));
        o.classMisc = number(rs->value(2));
    }
    return o;
}

// Appends to `out` and updates `st`. Use one RunState for the whole run, or sequence numbers
// repeat and places are printed again.
void ItemRows(const BuildArgs& a, const RunOptions& o, RunState& st, const RoomInput& room, const ItemInput& item,
              std::vector<PrintRow>& out)
{
    ItemWriter(a, o, st, room, item, out).run();
}

namespace {

// The finish list of the work file, searched by the item's codes.
class FinishList {
public:
    explicit FinishList(platform::db::Connection& work)
    {
        // The extra specifications are loaded first, so that each list line can pick up its own
        // while it is read. If a key occurs twice, the first row wins.
        QHash<QString, int> specRow;
        std::vector<QStringList> specs;
        {
            QString cols = QStringLiteral("部位コード, 仕上コード, 枝番");
            for (int n = 2; n <= 50; ++n)
                cols += QStringLiteral(", 規格名称%1").arg(n);
            for (auto rs = work.query(QStringLiteral("SELECT %1 FROM P_仕上ﾘｽﾄB2").arg(cols)); !rs->eof(); rs->moveNext()) {
                const QString k = listKey(text(rs->value(0)), text(rs->value(1))) + QLatin1Char('\x1f') +
                                  QString::number(number(rs->value(2)));
                if (specRow.contains(k))
                    continue;
                QStringList s;
                // Columns 0 to 2 are the key, so 規格名称2 is column 3 and 規格名称50 column 51. This
                // range must change together with the loop that builds the column list.
                for (int n = 3; n < 52; ++n)
                    s << text(rs->value(n));
                specRow.insert(k, int(specs.size()));
                specs.push_back(std::move(s));
            }
        }
        for (auto rs = work.query(QStringLiteral(
                 "SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 連番, 場所名称ｺｰﾄﾞ, 場所名称, "
                 "仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 仕上名称, 規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格, 規格名称, 単位, 変換係数, 資料有無 "
                 "FROM P_仕上ﾘｽﾄB1 ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番"));
             !rs->eof(); rs->moveNext()) {
            ListLine l;
            l.partCode = text(rs->value(3));
            l.finishCode = text(rs->value(4));
            l.renban = number(rs->value(5));
            l.placeCode = text(rs->value(6));
            l.place = text(rs->value(7));
            l.nameCode1 = text(rs->value(8));
            l.nameCode2 = text(rs->value(9));
            l.name = text(rs->value(10));
            l.specCode1 = text(rs->value(11));
            l.specCode2 = text(rs->value(12));
            l.spec = text(rs->value(13));
            l.unit = text(rs->value(14));
            l.factor = text(rs->value(15));
            l.siryo = text(rs->value(16));
            // Two code pairs are in play: the 仕上表 codes with the branch number join a line to its
            // specifications, while the 仕上ﾘｽﾄ codes below are what linesOf searches by.
            const QString k = listKey(text(rs->value(0)), text(rs->value(1))) + QLatin1Char('\x1f') +
                              QString::number(number(rs->value(2)));
            if (auto it = specRow.constFind(k); it != specRow.cend()) {
                l.hasSpecRow = true;
                l.specs = specs[size_t(*it)];
            }
            const QString key = listKey(l.partCode, l.finishCode);
            // The index is taken before the line is added, so size() is the place it is about to
            // get. Only the first line of a code pair is recorded, and which one that is depends
            // on the query's sort order.
            if (!first_.contains(key))
                first_.insert(key, int(lines_.size()));
            byRenban_[l.renban].push_back(int(lines_.size()));
            lines_.push_back(std::move(l));
        }
    }

    // The item's lines: the first line found by its codes (then with the
    // leading zeros of both, of the part code, of the finish code made
    // blanks), and every later line of its 連番.
    std::vector<ListLine> linesOf(const QString& part, const QString& finish) const
    {
        const QString zp = zeroToBlank(part), zf = zeroToBlank(finish);
        int at = -1;
        // The codes as given are tried first, and the first hit ends the search, so a changed
        // spelling is used only when the exact one is not in the list.
        for (const QString& k : {listKey(part, finish), listKey(zp, zf), listKey(zp, finish), listKey(part, zf)})
            if (auto it = first_.constFind(k); it != first_.cend()) {
                at = *it;
                break;
            }
        std::vector<ListLine> out;
        if (at < 0)
            return out;
        const int renban = lines_[size_t(at)].renban;
        // A 連番 of 0 does not join lines; otherwise unrelated lines that share the 0 would be
        // pulled in.
        if (renban == 0) {
            out.push_back(lines_[size_t(at)]);
            return out;
        }
        for (int i : byRenban_.value(renban))
            if (i >= at)
                out.push_back(lines_[size_t(i)]);
        return out;
    }

private:
    std::vector<ListLine> lines_;
    QHash<QString, int> first_;
    QHash<int, std::vector<int>> byRenban_;
};

QString roomKey(const QString& floor, const QString& room) { return rtrim(floor) + QLatin1Char('\x1f') + rtrim(room); }

} // namespace

// Returns true when the type has rooms, even if they produced no rows. False means either no rooms
// or a database error, and only the error shows a message.
bool SiageMain(platform::db::Connection& work, const BuildArgs& a, const QHash<QString, QString>& units,
               platform::Messages& box, Progress* progress)
{
    std::vector<PrintRow> rows;
    int roomCount = 0;
    try {
        const RunOptions o = RunOptions::read(work);
        work.beginWriteTrans();
        // Deleted inside the transaction, so a later failure brings the old rows back. With no
        // rooms the deletion is still committed, and the type is left without rows.
        work.execute(QStringLiteral("DELETE FROM 仕上計算書 WHERE タイプ区分 = ?"), {a.kind});

        // Uses a default sort object and passes the three class defaults from the options to the
        // room reader.
        const std::vector<PrintP_ShiageK::SheetRoom> rooms = PrintP_ShiageK::ReadSheetRooms(work, a.kind, Csv_Create::NaigaiSort{},
                                                                                                 {o.classInterior, o.classExterior, o.classMisc});
        roomCount = int(rooms.size());
        if (roomCount > 0) {
            if (progress && a.progress)
                progress->rooms(roomCount);
            const FinishList list(work);
            QHash<QString, QString> partNames;
            for (auto rs = work.query(QStringLiteral("SELECT 分類3, 分類名称 FROM 部位名称")); !rs->eof(); rs->moveNext())
                if (!partNames.contains(text(rs->value(0))))
                    partNames.insert(text(rs->value(0)), text(rs->value(1)));
            // The calculated items by room, in D9seq order.
            struct Item {
                QString part, finish;
                int d9 = 0;
                Value qty;
            };
            // Items are appended in query order, so each room's list stays sorted by D9seq.
            QHash<QString, std::vector<Item>> items;
            for (auto rs = work.query(QStringLiteral("SELECT 階ｺｰﾄﾞ1, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, D9seq, 数量 "
                                                     "FROM C_仕上拾D9 WHERE タイプ区分 = ? ORDER BY D9seq"),
                                      {a.kind});
                 !rs->eof(); rs->moveNext())
                items[roomKey(text(rs->value(0)), text(rs->value(1)))].push_back(
                    Item{text(rs->value(2)), text(rs->value(3)), number(rs->value(4)), rs->value(5)});
            // Their formula lines.
            QHash<QString, std::vector<FormulaLine>> formulas;
            for (auto rs = work.query(QStringLiteral("SELECT 階ｺｰﾄﾞ1, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, D9seq, 増減式, 増減式2, "
                                                     "行計, メモ, ﾏｲﾅｽ部位, ﾏｲﾅｽ仕上, ﾏｲﾅｽ仕上計, 階ｺｰﾄﾞ2 FROM 増減式新 "
                                                     "WHERE タイプ区分 = ? ORDER BY D9seq, seq"),
                                      {a.kind});
                 !rs->eof(); rs->moveNext()) {
                // Formula lines with a second floor code are not taken over; the key below has no
                // place for that code.
                if (!blank(text(rs->value(12))))
                    continue;
                FormulaLine f;
                f.formula = text(rs->value(5));
                f.formula2 = text(rs->value(6));
                f.lineTotal = rs->value(7);
                f.memo = text(rs->value(8));
                f.minusBui = text(rs->value(9));
                f.minusSiage = text(rs->value(10));
                f.minusTotal = text(rs->value(11));
                // D9seq is part of the key, so the same finish entered twice in a room keeps its
                // formulas apart.
                const QString k = roomKey(text(rs->value(0)), text(rs->value(1))) + QLatin1Char('\x1f') +
                                  listKey(text(rs->value(2)), text(rs->value(3))) + QLatin1Char('\x1f') +
                                  QString::number(number(rs->value(4)));
                formulas[k].push_back(std::move(f));
            }
            RunState st;
            // Read after the deletion above, so numbering goes on from the rows of the other
            // types: if their highest number is 120, the first new row gets 121.
            if (auto rs = work.query(QStringLiteral("SELECT MAX(ＳＥＱ) FROM 仕上計算書")); !rs->eof() && !rs->value(0).isNull())
                st.seq = int(rs->value(0).toInt());
            int i = 0;
            for (const PrintP_ShiageK::SheetRoom& room : rooms) {
                ++i;
                if (progress && a.progress) {
                    // Rounded to whole percent: with three rooms the steps are 33, 67 and 100.
                    const int pct = int(std::lround(double(i) / roomCount * 100));
                    progress->room(i, roomCount, QStringLiteral("仕上計算書出力用ファイル作成中  %1%").arg(pct));
                }
                RoomInput in;
                in.shot = room.value(QStringLiteral("ショットコード"));
                in.siageKbn = room.recClass;
                // Empty codes are stored as blanks of fixed width, two for a floor and four for a
                // room number. The lookups below use the room's own values instead.
                in.kai1 = room.floor1.isEmpty() ? QStringLiteral("  ") : room.floor1;
                in.kai2 = room.floor2.isEmpty() ? QStringLiteral("  ") : room.floor2;
                in.roomNo = room.roomNo.isEmpty() ? QStringLiteral("    ") : room.roomNo;
                for (const Item& it : items.value(roomKey(room.floor1, room.roomNo))) {
                    ItemInput item;
                    item.partCode = it.part;
                    item.finishCode = it.finish;
                    item.quantity = it.qty;
                    item.lines = list.linesOf(it.part, it.finish);
                    // The part names are looked up with the code as LSpaceToZero returns it; an
                    // unknown code gives an empty name.
                    item.partName = partNames.value(text(kyotu::LSpaceToZero(it.part)));
                    if (!item.lines.empty()) {
                        // The first list line alone decides the unit for the whole item. If its
                        // code is not in `units`, the unit is printed as a blank.
                        auto u = units.constFind(item.lines.front().unit);
                        if (u != units.cend()) {
                            item.unitFound = true;
                            item.unitName = *u;
                        }
                    }
                    item.formulas = formulas.value(roomKey(room.floor1, room.roomNo) + QLatin1Char('\x1f') +
                                                   listKey(it.part, it.finish) + QLatin1Char('\x1f') +
                                                   QString::number(it.d9));
                    ItemRows(a, o, st, in, item, rows);
                }
            }
            // One insert after all rooms; when no item produced a row it is left out.
            if (!rows.empty())
                work.bulkInsert(QStringLiteral("仕上計算書"), PrintColumns(), rows);
        }
        work.commitTrans();
    } catch (const platform::Error& e) {
        // Undoes the deletion together with anything inserted, then shows the database's own error
        // text.
        work.rollbackTrans();
        box.msgBox(e.description(), platform::mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        return false;
    }
    return roomCount > 0;
}

} // namespace Siage
