/*
 * Builds the by-part-by-room summary in memory from the work file and the project, and stores it
 * in two project tables. otherShuMain fixes the order: lookups, a collecting pass for the normal
 * take-off (0) and one for the type take-off (1), the extra specification lines, then three
 * adding-up steps that merge equal rows. The running number Hassei ties a row to its lines in
 * Summary::specs, so a dropped row must take its lines along. The adding-up sorts indexes and
 * marks merged rows, which dropRows removes afterwards. Summary_Write replaces both tables in one
 * transaction.
 */
#include "export/by_room/summary.h"

#include "app/caches.h"
#include "app/name_caches.h"
#include "app/name_kinds.h"
#include "app/schema/databases.h"
#include "common/code_text.h"
#include "common/rounding.h"
#include "common/sjis_text.h"
#include "export/by_room/pattern.h"
#include "platform/textfold.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <span>

namespace makeOtherKamokuSum {

namespace {

using platform::Currency;
using platform::Error;

const QString kTable = QStringLiteral("部位別部屋別集計");
const QString kTable2 = QStringLiteral("部位別部屋別集計２");

// Moves each digit by the same distance to the full-width digits that begin at U+FF10, as the
// numbered column names of the specification tables are written: 12 becomes １２. A minus sign would
// be moved as well, so n must not be negative.
QString fullWidthNumber(int n)
{
    QString t = QString::number(n);
    for (QChar& c : t)
        c = QChar(c.unicode() - u'0' + 0xFF10);
    return t;
}

// The step's name goes in front of the text and is passed once more as the last argument, so the
// message shown says where the export ended.
Error stepError(const QString& step, const QString& what)
{
    return Error(0, step + QStringLiteral(": ") + what, step);
}

QString rtrim(const Value& v) { return kyotu::RTrim(v.toDisplayText()); }
QString trim(const Value& v) { return trimBlanks(v.toDisplayText()); }

// The trimmed code padded on the left with "0" to three characters.
QString pad3(const QString& t) { return kyotu::PadZeroLB(trimBlanks(t), 3); }
// The same, or `blank` when the code is blank.
QString pad3Or(const Value& v, const QString& blank)
{
    const QString t = trim(v);
    return t.isEmpty() ? blank : pad3(t);
}

// The last three characters of three blanks and the text (right-aligned).
QString right3(const QString& t) { return (QStringLiteral("   ") + t).right(3); }

// The number a text begins with (blanks before it skipped), 0 when none:
// the value of a code or a count text.
long long leadingNumber(const QString& t)
{
    // ASCII digits alone count, so a sign, a letter or a full-width digit ends the number: "  12A"
    // gives 12, while "A12" and "-5" give 0. Callers therefore cannot tell a written 0 from a text
    // without a number.
    qsizetype i = 0;
    while (i < t.size() && t[i] == u' ')
        ++i;
    long long n = 0;
    bool any = false;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
        n = n * 10 + (t[i].unicode() - u'0');
        any = true;
        ++i;
    }
    return any ? n : 0;
}

bool isNumberText(const QString& t)
{
    bool ok = false;
    trimBlanks(t).toDouble(&ok);
    return ok;
}

Value money(double d) { return Value(Currency::fromDouble(d)); }
Value round2(double d) { return kyotu::RoundCur(Value(d), 2, kyotu::RoundMode::HalfUp); }
// The factor carries the unit and the shape together: 1000 turns metres into millimetres, and 2000
// doubles the length as well for the text after φ. 0.45 gives 450 with the first and 900 with the
// second.
Value roundMm(double metres, double factor)
{
    return kyotu::RoundCur(Value(metres * factor), 0, kyotu::RoundMode::HalfUp);
}
QString mmText(const Value& v) { return QString::number(v.isNumeric() ? v.toInt() : 0); }
// Fills on the left to six characters and cuts nothing, so a number of seven digits makes the size
// text longer instead of losing a digit.
QString p6(const QString& t) { return t.size() >= 6 ? t : QString(6 - t.size(), u' ') + t; }

// The key columns by which the adding-up sums the plain finish rows of
// the normal take-off outside (G) and inside (N1).
std::vector<Col> plainOutsideKeys(int pattern, const std::array<int, 12>& d)
{
    // These columns serve twice. addUp sorts by them in this order and, as no other test is given,
    // also tells neighbours apart by them; addsToLastPlain compares the same columns before it
    // adds a line to an earlier row. A column put in here takes effect in both places, which must
    // stay in step.
    std::vector<Col> keys;
    if (d[11] == 1)
        keys.push_back(SiageKbn);
    if (OutPattern_Has(pattern, 2))
        keys.push_back(Category);
    if (OutPattern_Has(pattern, 3))
        keys.insert(keys.end(), {Kai, RoomNo});
    if (OutPattern_Has(pattern, 4))
        keys.insert(keys.end(), {Shumoku, Kamoku, Shukei});
    keys.insert(keys.end(), {BuiCd, SiageName, KikakuName, TaniName});
    return keys;
}

// Inside rows have no category key, because finishes gives them category 0. Patterns 1 and 2 part
// them by DaibuiCd, and the floor and room split hangs on item 5 of the pattern where the outside
// keys ask for item 3.
std::vector<Col> plainInsideKeys(int pattern, const std::array<int, 12>& d)
{
    std::vector<Col> keys;
    if (d[11] == 1)
        keys.push_back(SiageKbn);
    if (pattern == 1 || pattern == 2)
        keys.push_back(DaibuiCd);
    if (OutPattern_Has(pattern, 5))
        keys.insert(keys.end(), {Kai, RoomNo});
    if (OutPattern_Has(pattern, 4))
        keys.insert(keys.end(), {Shumoku, Kamoku, Shukei});
    keys.insert(keys.end(), {BuiCd, SiageName, KikakuName, TaniName});
    return keys;
}

// The keys that add up the plain inside rows where the type take-off's
// rows are added up (with the normal rows left, unless only by type).
std::vector<Col> plainTypeInsideKeys(int pattern, const std::array<int, 12>& d)
{
    // TypeCode comes in together with floor and room, so without the room split rows of different
    // types add up into one. Hiroi is no key here, which lets a normal row (3) and a type row (8)
    // with equal keys be summed as well.
    std::vector<Col> keys;
    if (d[11] == 1)
        keys.push_back(SiageKbn);
    if (OutPattern_Has(pattern, 5))
        keys.insert(keys.end(), {TypeCode, Kai, RoomNo});
    if (OutPattern_Has(pattern, 4))
        keys.insert(keys.end(), {Shumoku, Kamoku, Shukei});
    keys.insert(keys.end(), {BuiCd, SiageName, KikakuName, TaniName});
    return keys;
}

// ---- the lookups of a pass ----

struct CostItemOrder {
    QString kamoku, shukei;
    int no = 0;
};

// What both passes share: openLookups fills it once and the collectors read it. The type arrays
// are indexed by type number; place 0 is not filled from the table, so it keeps count "1" and
// empty names and serves codes that are no number from 1 to 99. `units` points into the caller's
// list, which must outlive the run.
struct Lookups {
    std::array<QString, 100> typeKosu, typeMeiCd, typeMei;
    QHash<int, int> roomCategory, typeRoomCategory; // キー１ -> ｶﾃｺﾞﾘ (the first room of a key)
    QHash<QString, int> kamokuOrder;                // kamoku + '\x1f' + shukei -> first order number
    std::vector<DaibuiEntry> daibui;
    mdlChgSQL::SaimokuCache saimoku;
    modMstBuf::MstBuf names;
    const std::vector<modOutTrv::TaniEntry>* units = nullptr;
    int saimokuKbn = 0;
    bool tateguSunpo = true, fuzokuSunpo = true, mokuzaiSunpo = true, tosoSunpo = true;
    int opt11 = 0, opt12 = 0, opt13 = 0;

    QString unitName(const QString& code) const
    {
        for (const auto& u : *units)
            if (u.code == code)
                return u.name;
        return {};
    }
    QString unitRendo(const QString& code) const
    {
        for (const auto& u : *units)
            if (u.code == code)
                return u.rendo;
        return {};
    }
    // Both codes must come filled to three characters, because loadCostItemOrder stores its keys
    // that way: "5" would miss the entry of "005". A pair that is not listed gets 0.
    int orderOf(const QString& kamoku, const QString& shukei) const
    {
        return kamokuOrder.value(kamoku + QChar(0x1f) + shukei, 0);
    }
};

int number(const Value& v) { return modOutTrv::valueNumber(v); }

// The values of text fields read by their stored characters: a text met
// before is the same Value again, its string shared, so the many lines of
// a few codes do not each make their texts afresh. A field the view shows
// empty (an empty text or a null) and a text first met are read as the
// field's own Value.
class SharedTexts {
public:
    // One place per field for its last text, so a field index passed to read must be below
    // `fields`. finishes makes it for 10 fields.
    explicit SharedTexts(int fields) : last_(size_t(fields), nullptr) {}
    Value read(const platform::db::Recordset& rs, int i)
    {
        const QStringView t = rs.textView(i);
        if (t.isEmpty())
            return rs.value(i);
        const Value*& last = last_[size_t(i)];
        // Neighbouring lines mostly repeat a field's text, and one comparison with the last one
        // saves the hash lookup.
        if (last && t == QStringView(last->asText()))
            return *last;
        if (const auto it = known_.constFind(t); it != known_.cend()) {
            last = *it;
            return **it;
        }
        // The view lasts until the field is read again.
        const QString text = t.toString();
        Value v = rs.value(i);
        // Only a text holding exactly the characters of the view is kept. Anything else goes back
        // as it was read, so sharing cannot change the type or the content of a field.
        if (!v.isText() || v.asText() != text)
            return v;
        // The map's keys are views into the kept Values, and last_ holds pointers to them. Adding
        // at the end of a deque leaves its elements where they are; in a vector, growth would
        // leave both pointing at freed memory.
        const Value& kept = values_.emplace_back(std::move(v));
        known_.insert(QStringView(kept.asText()), &kept);
        last = &kept;
        return kept;
    }

private:
    std::deque<Value> values_; // where they stay while more are added
    QHash<QStringView, const Value*> known_;
    std::vector<const Value*> last_;
};

// A whole-number field's Value, read without making it where the backend
// holds the number.
Value wholeValue(const platform::db::Recordset& rs, int i)
{
    std::int64_t n = 0;
    return rs.numberAt(i, n) ? Value(static_cast<long long>(n)) : rs.value(i);
}

// Null stands for an empty result, so a caller can open an option table and skip a missing row in
// one `if`. Otherwise the record set still stands on its first row.
std::unique_ptr<platform::db::Recordset> firstRowOf(Connection& c, const QString& sql)
{
    auto rs = c.query(sql);
    if (rs->eof())
        return nullptr;
    return rs;
}

// Gives each pair of cost item and summary code its place in the output. With the option at 1 the
// outline table supplies the pairs with their stored numbers; otherwise the pairs of the cost-item
// table are numbered 1, 2, 3 in code order.
void loadCostItemOrder(Lookups& lk, Connection& project)
{
    std::vector<CostItemOrder> list;
    bool byOutline = false;
    if (auto v4 = firstRowOf(project, QStringLiteral("SELECT V4_Opt_科目別集計ﾀｲﾌﾟ FROM オプションＶ４")))
        byOutline = number(v4->value(0)) == 1;
    if (byOutline) {
        QString current;
        for (auto rs = project.query(QStringLiteral("SELECT 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 連番 FROM O_概要３ ORDER BY 連番"));
             !rs->eof(); rs->moveNext()) {
            // A blank cost item repeats the one above it. Rows (5, blank) and (blank, 12) become
            // "005"/"000" and "005"/"012", which is why the rows must be read in 連番 order.
            const QString k = trim(rs->value(0));
            if (!k.isEmpty())
                current = (QStringLiteral("000") + k).right(3);
            const QString s = trim(rs->value(1));
            list.push_back({current, s.isEmpty() ? QStringLiteral("000") : (QStringLiteral("000") + s).right(3),
                            number(rs->value(2))});
        }
    } else {
        int i = 0;
        for (auto rs = project.query(QStringLiteral("SELECT 科目ｺｰﾄﾞ, 集計ｺｰﾄﾞ FROM 科目別集計 GROUP BY 科目ｺｰﾄﾞ, 集計ｺｰﾄﾞ "
                                                    "ORDER BY 科目ｺｰﾄﾞ, 集計ｺｰﾄﾞ"));
             !rs->eof(); rs->moveNext())
            list.push_back({trim(rs->value(0)), trim(rs->value(1)), ++i});
    }
    lk.kamokuOrder.clear();
    for (const CostItemOrder& e : list) {
        const QString key = kyotu::PadZeroLB(e.kamoku, 3) + QChar(0x1f) + kyotu::PadZeroLB(e.shukei, 3);
        // The first number of a pair wins; a later row with the same two codes does not move it.
        if (!lk.kamokuOrder.contains(key))
            lk.kamokuOrder.insert(key, e.no);
    }
}

// Maps a room key to its category, the first row of a key winning. A project without the table
// leaves the map empty, and finishes then reads category 0 for its lines.
void loadRooms(QHash<int, int>& out, Connection& project, const QString& table)
{
    out.clear();
    if (!project.tableExists(table))
        return;
    for (auto rs = project.query(QStringLiteral("SELECT キー１, ｶﾃｺﾞﾘ FROM ") + table); !rs->eof(); rs->moveNext()) {
        const int key = number(rs->value(0));
        if (!out.contains(key))
            out.insert(key, number(rs->value(1)));
    }
}

// The preparation of a pass that does not depend on the pass.
void openLookups(Lookups& lk, const SumSources& src)
{
    Connection& work = src.work;
    lk.units = &src.units;
    lk.saimokuKbn = 0;
    if (auto o = firstRowOf(work, QStringLiteral("SELECT 細目設定 FROM オプション"))) {
        const Value v = o->value(0);
        // Null and blank leave the setting at 0. A text that is not a whole number ends the run
        // here, before a row has been collected.
        if (!v.isNull() && !v.isEmpty() && !(v.isText() && trimBlanks(v.asText()).isEmpty())) {
            bool ok = false;
            const int s = v.isNumeric() ? int(v.toInt()) : trimBlanks(v.toDisplayText()).toInt(&ok);
            if (!v.isNumeric() && !ok)
                throw stepError(QStringLiteral("TableErrorHandler"), QStringLiteral("細目設定｢") + v.toDisplayText()
                                                                          + QStringLiteral("｣は数値ではありません。"));
            lk.saimokuKbn = (s % 100) / 10;
        }
    }
    // Without a row in this table the four switches keep their starting value, true, and the size
    // texts are written.
    if (auto v2 = firstRowOf(work, QStringLiteral("SELECT 建具付属材規格指示, 木材規格指示 FROM オプションＶ２"))) {
        // 0 both size texts, 1 only the first, 2 only the second, 3 none;
        // another value leaves the switches.
        const auto sizes = [](const Value& v, bool& first, bool& second) {
            const int n = number(v);
            if (n >= 0 && n <= 3) {
                first = n == 0 || n == 1;
                second = n == 0 || n == 2;
            }
        };
        sizes(v2->value(0), lk.tateguSunpo, lk.fuzokuSunpo);
        sizes(v2->value(1), lk.mokuzaiSunpo, lk.tosoSunpo);
    }
    // The zeros that stay when the row is missing make bodySize write ×, numbers filled to six
    // characters and no letters.
    lk.opt11 = lk.opt12 = lk.opt13 = 0;
    if (auto v4 = firstRowOf(work, QStringLiteral("SELECT V4_Opt_11, V4_Opt_12, V4_Opt_13 FROM オプションＶ４"))) {
        lk.opt11 = number(v4->value(0));
        lk.opt12 = number(v4->value(1));
        lk.opt13 = number(v4->value(2));
    }
    // Building types: count (1 when Null or 0), type-name code and name.
    for (int t = 0; t < 100; ++t) {
        lk.typeKosu[size_t(t)] = QStringLiteral("1");
        lk.typeMeiCd[size_t(t)].clear();
        lk.typeMei[size_t(t)].clear();
    }
    // The type names are needed in the loop below alone, so they are cleared right after it. The
    // part names loaded further down stay, because listColumns asks for them in both passes.
    const int typeKind = meisho::masterKind(meisho::NameTable::Type);
    lk.names.load(typeKind + 10, src.project);
    if (src.nameMaster)
        lk.names.load(typeKind, *src.nameMaster);
    QHash<int, QString> seen;
    for (auto rs = work.query(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数 FROM O_建物ﾀｲﾌﾟA4 ORDER BY SEQNO"));
         !rs->eof(); rs->moveNext()) {
        const QString codeText = trim(rs->value(0));
        const int t = int(leadingNumber(codeText));
        if (t < 1 || t > 99)
            continue;
        // A type given twice would stand for two counts: refused.
        if (seen.contains(t))
            throw stepError(QStringLiteral("TableErrorHandler"),
                            QStringLiteral("建物タイプ｢") + codeText + QStringLiteral("｣が二度登録されています。"));
        seen.insert(t, codeText);
        const QString kosu = trim(rs->value(2));
        // A count that is blank, 0 or no number stands for one building. Any other count is kept
        // as text, since it is either printed in TypeKasho or read as a factor.
        lk.typeKosu[size_t(t)] = kosu.isEmpty() || leadingNumber(kosu) == 0 ? QStringLiteral("1") : kosu;
        const QString meiCd = rs->value(1).toDisplayText();
        lk.typeMeiCd[size_t(t)] = meiCd;
        // The name key has three digits: code " 7" is looked up as "007", and a code without
        // digits as "000".
        const QString key = QStringLiteral("%1").arg(leadingNumber(meiCd), 3, 10, QLatin1Char('0'));
        lk.typeMei[size_t(t)] = lk.names.getName(typeKind + 10, key);
    }
    lk.names.clear(typeKind + 10);
    if (src.nameMaster)
        lk.names.clear(typeKind);
    loadRooms(lk.roomCategory, src.project, QStringLiteral("O_仕上拾Ｄ１"));
    loadRooms(lk.typeRoomCategory, src.project, QStringLiteral("O_仕上拾D1TYPE"));
    loadCostItemOrder(lk, src.project);
    const int buiKind = meisho::masterKind(meisho::NameTable::Bui);
    lk.names.load(buiKind + 10, src.project);
    if (src.nameMaster)
        lk.names.load(buiKind, *src.nameMaster);
    // The order by key matters: Get_DaibuiNm takes the first entry whose range fits, so where
    // ranges overlap the earlier one wins.
    lk.daibui.clear();
    for (auto rs = work.query(QStringLiteral("SELECT 大部位ｺｰﾄﾞ, 表示名称, 小部位ｺｰﾄﾞ範囲1下限, 小部位ｺｰﾄﾞ範囲1上限, "
                                             "小部位ｺｰﾄﾞ範囲2下限, 小部位ｺｰﾄﾞ範囲2上限 FROM 大小部位定義 ORDER BY ｷｰ"));
         !rs->eof(); rs->moveNext())
        lk.daibui.push_back({rs->value(0).toDisplayText(), rs->value(1).toDisplayText(), rs->value(2).toDisplayText(),
                             rs->value(3).toDisplayText(), rs->value(4).toDisplayText(), rs->value(5).toDisplayText()});
    lk.saimoku.load(src.project);
}

// ---- the run ----

struct ListLine;

// The state of one run. openLookups must have filled the lookups before the first pass; both
// passes then append to the same summary and go on with the same running number. The sources are
// held by reference and must outlive the object.
class Run {
public:
    Run(const SumSources& src, int pattern, const std::array<int, 12>& d);
    void pass(int typeKbn);
    Summary& summary() { return s_; }
    Lookups& lookups() { return lk_; }

private:
    // Finish with the row returned before the next one is made, because growth of the list may
    // move the rows. ListLine keeps an index to its last plain row, not a pointer, for the same
    // reason.
    BuiHeyaRow& newRow();
    BuiHeyaRow& newRow(const BuiHeyaRow& from);
    void typeColumns(BuiHeyaRow& r, const QString& kai1, int typeKbn, bool finishRule, int& typeFactor);
    bool finishTypeCountApart() const;
    int finishTypeFactor(const QString& kai1) const;
    void saimoku(BuiHeyaRow& r, int kind, int siageKbn, int slot, const QString& bui, const QString& siage, int eda,
                 int key1, int key2, bool fitting);
    void finishes(int typeKbn);
    void listColumns(ListLine& l, int typeKbn, bool joinApart) const;
    template <class LineValue, class Amounts>
    bool addsToLastPlain(const ListLine& l, const std::vector<Col>& keys, const LineValue& lineValue, const Amounts& amounts,
                         int typeFactor);
    void fittings(int typeKbn);
    void timber(int typeKbn);
    void tateguC1(const platform::db::Recordset& s, int typeKbn);
    void tateguC9(const platform::db::Recordset& s, int typeKbn, int cls, const QHash<int, QString>& shapes);

    const SumSources& src_;
    int pattern_;
    std::array<int, 12> d_;
    Lookups lk_;
    Summary s_;
    int hassei_ = 0;
    // A new row's values before a collector sets its own: made once and
    // copied for every row.
    BuiHeyaRow fresh_;
    // The adding-up keys of the plain finish rows outside, inside, and
    // inside in the type take-off.
    std::vector<Col> outsideKeys_, insideKeys_, typeInsideKeys_;
};

Run::Run(const SumSources& src, int pattern, const std::array<int, 12>& d)
    : src_(src), pattern_(pattern), d_(d), outsideKeys_(plainOutsideKeys(pattern, d)), insideKeys_(plainInsideKeys(pattern, d)),
      typeInsideKeys_(plainTypeInsideKeys(pattern, d))
{
    // Each column starts as an empty text, then the flags and order numbers become whole numbers
    // and the amounts Currency. The types matter later: addsToLastPlain accepts as equal only two
    // texts or two whole numbers, and the amounts are added as Currency.
    for (Value& v : fresh_.v)
        v = Value(QString());
    fresh_[Shumoku] = Get_SyumokuCd();
    for (Col c : {Hiroi, Category, KamokuOrd, SaimokuEda, SaimokuKikakuOrd, GoseiFlg, KetsugoFlg, Seq, Kaigyo, HyoEda,
                  Link1, Link2})
        fresh_[c] = 0;
    for (Col c : {Suryo, Kansan, KansanSuryo, Suryo2, Kansan2, KansanSuryo2, Tanka})
        fresh_[c] = Value(Currency{});
}

BuiHeyaRow& Run::newRow() { return newRow(fresh_); }

// The numbers start at 1 and run on through both passes. They identify a row in Summary::specs and
// in both stored tables, so they must stay unique within a run.
BuiHeyaRow& Run::newRow(const BuiHeyaRow& from)
{
    BuiHeyaRow& r = s_.rows.emplace_back(from);
    r[Hassei] = ++hassei_;
    return r;
}

// Fills the type columns in the type pass and gives the factor for the row's amounts. The building
// count goes to one place: a count of 3 is either written to TypeKasho as "  3" with factor 1, or
// becomes factor 3 with TypeKasho left empty. Doing both would count the buildings twice.
// finishRule picks the switch, the pattern for finish rows and condition digit 10 for fittings.
void Run::typeColumns(BuiHeyaRow& r, const QString& kai1, int typeKbn, bool finishRule, int& typeFactor)
{
    typeFactor = 1;
    if (typeKbn != 1)
        return;
    const int t = int(leadingNumber(kai1));
    // A type code outside 0 to 99 falls back to place 0, which gives count 1 and empty names.
    const size_t ti = size_t(t >= 0 && t < 100 ? t : 0);
    r[TypeCode] = kai1;
    r[TypeMeiCd] = lk_.typeMeiCd[ti];
    r[TypeMei] = finishRule ? kyotu::RTrim(lk_.typeMei[ti]) : lk_.typeMei[ti];
    const QString kosu = trimBlanks(lk_.typeKosu[ti]);
    const bool countApart = finishRule ? finishTypeCountApart() : d_[10] == 1;
    if (countApart)
        r[TypeKasho] = right3(kosu);
    else
        typeFactor = int(std::max<long long>(1, leadingNumber(kosu)));
}

bool Run::finishTypeCountApart() const
{
    return pattern_ == 3 || pattern_ == 4 || pattern_ == 8 || pattern_ == 9 || (pattern_ >= 11 && pattern_ <= 14);
}

// The factor typeColumns gives a finish row in the type pass, worked out without a row.
// addsToLastPlain needs it before one exists, so the two must keep the same rule.
int Run::finishTypeFactor(const QString& kai1) const
{
    if (finishTypeCountApart())
        return 1;
    const int t = int(leadingNumber(kai1));
    const size_t ti = size_t(t >= 0 && t < 100 ? t : 0);
    return int(std::max<long long>(1, leadingNumber(trimBlanks(lk_.typeKosu[ti]))));
}

// Looks for the entry of the row's own slot, then for slot 3 with the other keys unchanged; if
// neither exists the row keeps its starting values. With `fitting` set, which timber and painting
// rows use too, it also fills HyoBui and the two links. SiageOut2 finds specification lines
// through those, so such a row without an entry gets none.
void Run::saimoku(BuiHeyaRow& r, int kind, int siageKbn, int slot, const QString& bui, const QString& siage, int eda,
                  int key1, int key2, bool fitting)
{
    static const std::array<QString, 4> slotTexts{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                                  QStringLiteral("3")};
    const QString slotText = slot >= 0 && slot <= 3 ? slotTexts[size_t(slot)] : QString::number(slot);
    int found = lk_.saimoku.find(kind, siageKbn, slotText, bui, siage, eda, key1, key2);
    int at = slot;
    if (found < 0) {
        found = lk_.saimoku.find(kind, siageKbn, slotTexts[3], bui, siage, eda, key1, key2);
        at = 3;
    }
    if (found < 0)
        return;
    const mdlChgSQL::SaimokuRec e = lk_.saimoku.group(found).at(siageKbn, at);
    r[Saimoku] = e.saimoku;
    if (!fitting) {
        r[SaimokuEda] = e.saimokuEda;
        return;
    }
    r[SaimokuEda] = 1;
    r[HyoBui] = e.buiCode;
    r[HyoSiage] = e.siageCode;
    r[HyoEda] = e.edaNo;
    r[Link1] = e.key1;
    r[Link2] = e.key2;
}

// A finish-list line as the collector reads it, after the tidying of
// continuation lines.
struct ListLine {
    QString bui, siage; // 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ
    int eda = 0;
    Value furikae, meiKamoku, shukei, bashoCd, basho, zairyoCd, siageName, kikakuCd, kikaku, tani, kansan;
    int gosei = 0, ketsugo = 0;
    Value kaigyo, tanka, bikou;
    // What the line gives every row of it, worked out once (listColumns):
    // the row before the take-off line's own columns are set, and what the
    // take-off line's columns are worked out with.
    BuiHeyaRow row;
    // The row of the summary this line gave last as a plain row of the
    // normal take-off, while it is kept (none: SIZE_MAX).
    size_t lastPlain = SIZE_MAX;
    // Kept beside the row because the take-off line decides about them: the DaibuiCd and
    // DaibuiName values are used unless the line's naigai is 2, and a blank part code itself
    // forces that 2.
    struct Columns {
        Value daibuiCd, daibuiName;
        bool buiBlank = false;
        double kansanFactor = 0.0;
    } cols;
};

// Groups the finish list by part and finish code, the key a take-off line carries. The reading
// order by SEQNO is needed, since a continuation line takes its unit and state from the last head
// read before it.
QHash<QString, std::vector<ListLine>> loadList(Connection& work)
{
    QHash<QString, std::vector<ListLine>> out;
    std::vector<ListLine> lines;
    QString headUnit;
    int headState = 0;
    for (auto rs = work.query(QStringLiteral(
             "SELECT 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 振替科目, 仕上名称ｺｰﾄﾞ科目, "
             "集計ｺｰﾄﾞ, 場所名称ｺｰﾄﾞ, 場所名称, 仕上名称ｺｰﾄﾞ材料, 仕上名称, 規格名称ｺｰﾄﾞ規格, 規格名称, 単位, 変換係数, "
             "合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ, 改行数, 単価, 備考 FROM O_仕上ﾘｽﾄB1 ORDER BY SEQNO"));
         !rs->eof(); rs->moveNext()) {
        ListLine l;
        l.bui = rs->value(2).toDisplayText();
        l.siage = rs->value(3).toDisplayText();
        l.eda = number(rs->value(4));
        l.furikae = rs->value(5), l.meiKamoku = rs->value(6), l.shukei = rs->value(7);
        l.bashoCd = rs->value(8), l.basho = rs->value(9), l.zairyoCd = rs->value(10), l.siageName = rs->value(11);
        l.kikakuCd = rs->value(12), l.kikaku = rs->value(13), l.tani = rs->value(14), l.kansan = rs->value(15);
        l.gosei = number(rs->value(16));
        l.ketsugo = number(rs->value(17));
        l.kaigyo = rs->value(18), l.tanka = rs->value(19), l.bikou = rs->value(20);
        const Value listBui = rs->value(0), listSiage = rs->value(1);
        // A line with either list code filled is a head; with both blank it continues the head
        // above. A head with gosei 1 and ketsugo 1 sets state 2, another head its gosei.
        // Continuations get ketsugo 2 under state 1, 3 under state 2 and otherwise 0, and a blank
        // unit becomes the head's. listColumns later turns the 3 into 2, so those members stay
        // with their head in each pattern. A Null in either code leaves the line as read.
        if (!listBui.isNull() && !listSiage.isNull()) {
            if (!trim(listBui).isEmpty() || !trim(listSiage).isEmpty()) {
                headUnit = l.tani.toDisplayText();
                headState = l.gosei;
                if (l.gosei == 1 && l.ketsugo == 1)
                    headState = 2;
            } else {
                l.ketsugo = headState == 1 ? 2 : headState == 2 ? 3 : 0;
                if (trim(l.tani).isEmpty())
                    l.tani = headUnit;
            }
        }
        out[l.bui + QChar(0x1f) + l.siage].push_back(l);
    }
    // Puts the branches of a finish in the order of their numbers, whatever their place in the
    // list; equal numbers keep the list order.
    for (auto& v : out)
        std::stable_sort(v.begin(), v.end(), [](const ListLine& a, const ListLine& b) { return a.eda < b.eda; });
    return out;
}

// A plain finish row of `l` (its columns as `lineValue` gives them) that
// equals the row the list line gave last on the columns its adding-up
// compares, and on everything that selects it for that adding-up and finds
// its specification lines: its quantities are added to that row and true
// comes back, the row not made and its 発生順 used up as before. The
// adding-up would sum the two into one row whatever lay between them
// (equal keys sort together, and a text or whole number compares only as
// itself), so the summary is the same; the rows a room's lines of one
// finish would make are not kept only to be sorted and dropped again.
template <class LineValue, class Amounts>
bool Run::addsToLastPlain(const ListLine& l, const std::vector<Col>& keys, const LineValue& lineValue, const Amounts& amounts,
                          int typeFactor)
{
    if (l.lastPlain == SIZE_MAX)
        return false;
    BuiHeyaRow& p = s_.rows[l.lastPlain];
    // Two texts or two whole numbers can be the same. Another type, such as a Null, counts as
    // different here, which costs no more than an extra row that the adding-up judges later.
    const auto same = [&p, &lineValue](Col c) {
        const Value &a = p[c], &b = lineValue(c);
        if (a.type() != b.type())
            return false;
        if (a.isText())
            return a.asText() == b.asText();
        return a.type() == Value::Type::Int && a.asInt() == b.asInt();
    };
    // Besides the keys, these are the columns by which SiageOut_AddingUp selects plain rows and
    // SiageOut2 finds the lines of a finish. A new column in either of those tests belongs here
    // too; otherwise a line could be summed into a row that is later treated differently.
    for (Col c : {Hiroi, Naigai, Category, GoseiFlg, KetsugoFlg, HyoBui, HyoSiage, HyoEda})
        if (!same(c))
            return false;
    for (Col c : keys)
        if (!same(c))
            return false;
    Value suryo, kansan;
    // The amounts of the line are rounded first and then added, just as addUp would add two
    // finished rows, so the total does not depend on which of the two ways was taken.
    amounts(typeFactor, suryo, kansan);
    for (Col c : {Suryo, Suryo2})
        p[c] = Value(p[c].toCurrency() + suryo.toCurrency());
    for (Col c : {KansanSuryo, KansanSuryo2})
        p[c] = Value(p[c].toCurrency() + kansan.toCurrency());
    ++hassei_;
    return true;
}

// The columns of a row that come from its finish-list line alone, set once
// on the row every take-off line of that finish copies (after the fresh
// row's values).
void Run::listColumns(ListLine& l, int typeKbn, bool joinApart) const
{
    ListLine::Columns& c = l.cols;
    BuiHeyaRow& r = l.row;
    r = fresh_;
    r[Hiroi] = typeKbn == 1 ? 8 : 3;
    const QString buiCode = kyotu::LSpaceToZeroCode(l.bui).toDisplayText();
    QString dc, dn;
    Get_DaibuiNm(lk_.daibui, buiCode, dc, dn);
    c.daibuiCd = dc;
    c.daibuiName = kyotu::RTrim(dn);
    r[BuiCd] = buiCode;
    r[BuiName] = kyotu::RTrim(lk_.names.getName(meisho::masterKind(meisho::NameTable::Bui) + 10, l.bui));
    // The transfer cost item goes before the one in the name code. Both codes are filled to three
    // characters, "5" to "005", which orderOf needs to find the pair.
    const QString furikae = trim(l.furikae);
    const QString kamoku = pad3(furikae.isEmpty() ? trim(l.meiKamoku) : furikae);
    const QString shukei = pad3(trim(l.shukei));
    r[Kamoku] = kamoku;
    r[Shukei] = shukei;
    r[KamokuOrd] = lk_.orderOf(kamoku, shukei);
    r[ListCode] = buiCode + kyotu::LSpaceToZeroCode(l.siage).toDisplayText();
    r[GoseiFlg] = l.gosei;
    // With joinApart the members of a state 1 head become 0, so they count as plain rows and are
    // summed on their own; without it they stay 2 and are handled as a block with their head. The
    // 3 becomes 2 in both cases.
    int ketsugo = l.ketsugo;
    if (ketsugo == 2)
        ketsugo = joinApart ? 0 : 2;
    else if (ketsugo == 3)
        ketsugo = 2;
    r[KetsugoFlg] = ketsugo;
    r[BashoCd] = pad3Or(l.bashoCd, {});
    r[BashoName] = rtrim(l.basho);
    r[ZairyoCd] = pad3Or(l.zairyoCd, {});
    r[SiageName] = rtrim(l.siageName);
    r[KikakuCd] = pad3Or(l.kikakuCd, {});
    r[KikakuName] = rtrim(l.kikaku);
    const QString tani = l.tani.toDisplayText();
    if (!trimBlanks(tani).isEmpty())
        r[TaniCd] = tani;
    r[TaniName] = kyotu::RTrim(lk_.unitName(tani));
    // The conversion factor in thousandths, leading blanks dropped and the
    // others read as "0".
    QString t = l.kansan.toDisplayText();
    // Leading blanks are dropped before the others turn into zeros, because position counts: "
    // 15" is read as 15 and gives 0.015, whereas "15  " is read as 1500 and gives 1.5.
    qsizetype lead = 0;
    while (lead < t.size() && t[lead] == u' ')
        ++lead;
    const QString digits = func::SpaceToZero(QStringView(t).mid(lead));
    bool ok = false;
    const double raw = digits.isEmpty() ? 0.0 : digits.toDouble(&ok);
    // A text that is no number gives 0, and in finishes a factor of 0 means that the converted
    // amount is the quantity itself.
    c.kansanFactor = ok ? raw / 1000.0 : 0.0;
    r[Kansan] = money(c.kansanFactor);
    r[Kansan2] = r[Kansan];
    // A line-break count or a unit price that is no number is stored as 0, so one odd text in the
    // list does not end the export.
    r[Kaigyo] = isNumberText(l.kaigyo.toDisplayText()) ? number(l.kaigyo) : 0;
    r[Tanka] = l.tanka.isNumeric() || isNumberText(l.tanka.toDisplayText()) ? Value(l.tanka.toCurrency()) : Value(Currency{});
    r[Bikou] = rtrim(l.bikou);
    r[HyoBui] = l.bui;
    r[HyoSiage] = l.siage;
    r[HyoEda] = l.eda;
    c.buiBlank = trimBlanks(l.bui).isEmpty();
}

// The order of two stored values as the database sorts a text column: Null
// first, then numbers, then texts by the column's collation.
int storedOrder(const Value& a, const Value& b)
{
    const auto rank = [](const Value& v) { return v.isNull() || v.isEmpty() ? 0 : v.isText() ? 2 : 1; };
    const int ra = rank(a), rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra == 1) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (ra == 2) {
        // Identical texts are settled without the collation. The collation itself may also answer
        // 0 for different texts, and finishes gives such codes one shared place.
        if (a.asText() == b.asText())
            return 0;
        return platform::textfold::compare(a.asText(), b.asText(), platform::textfold::Collation::Default);
    }
    return 0;
}

// Makes the finish rows of one pass. The list lines and rooms are prepared first, then the
// take-off lines run in the order of part code and sequence, and each branch of a line's finish
// gives a new row or adds to its last one. The list is loaded afresh for each pass, so the row
// indexes kept in lastPlain do not reach into the other pass.
void Run::finishes(int typeKbn)
{
    Connection& work = src_.work;
    const bool kPattern = pattern_ >= 6 && pattern_ <= 9;
    // Patterns 6 to 9, 12 and 13 let the members of a combined finish stand alone: listColumns
    // clears their flag, and the head row is taken out again at the end of the loop below.
    const bool joinApart = kPattern || pattern_ == 12 || pattern_ == 13;
    QHash<QString, std::vector<ListLine>> list = loadList(work);
    for (auto& lines : list)
        for (ListLine& l : lines)
            listColumns(l, typeKbn, joinApart);
    struct Room {
        QString name, ksho;
        // What every line of the room takes: its name without trailing
        // blanks, and its count right-aligned in three characters (empty
        // when the count is not a number).
        Value nameText;
        QString count;
    };
    QHash<QString, Room> rooms;
    // Called for rooms and for take-off lines, so both must pass the five columns in the same
    // order. The separator keeps floor "1" with "12" apart from "11" with "2".
    const auto roomKey = [](const Value& t, const Value& k, const Value& f1, const Value& f2, const Value& no) {
        QString key;
        for (const Value* v : {&t, &k, &f1, &f2, &no}) {
            if (v != &t)
                key += QChar(0x1f);
            key += v->toDisplayText();
        }
        return key;
    };
    for (auto rs = work.query(QStringLiteral("SELECT タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 部屋名称, 個所 "
                                             "FROM C_仕上拾D1 WHERE タイプ区分 = ?"),
                              {typeKbn});
         !rs->eof(); rs->moveNext()) {
        const QString key = roomKey(rs->value(0), rs->value(1), rs->value(2), rs->value(3), rs->value(4));
        // The first room of a key wins. Its count is kept right-aligned, "2" as "  2"; a count
        // that is no number stays empty and is taken as 1 where it is a factor.
        if (!rooms.contains(key)) {
            Room room{rs->value(5).toDisplayText(), rs->value(6).toDisplayText(), {}, {}};
            room.nameText = kyotu::RTrim(room.name);
            room.count = isNumberText(room.ksho) ? right3(trimBlanks(room.ksho)) : QString();
            rooms.insert(key, room);
        }
    }
    // Stands in for a line whose room is not listed: its name and its count are empty, so the
    // quantity is taken once.
    const Room noRoom{{}, {}, kyotu::RTrim(QString()), QString()};
    static const std::array<Value, 3> naigaiTexts{Value(QStringLiteral("0")), Value(QStringLiteral("1")),
                                                  Value(QStringLiteral("2"))};
    // The take-off lines read once in the table's order and put in the
    // order of their part code and sequence here: the part codes are few,
    // so each is placed once by the collation and the lines are sorted by
    // its place, where the database would compare the texts line by line.
    struct Line {
        Value type, kbn, kai, kai2, room, bui, siage, quantity, seq;
        int key1 = 0;
    };
    std::vector<Line> lines;
    // A line's place in the order: its part code's place, its sequence
    // where it is a whole number.
    struct Sorted {
        int buiPlace = 0;
        bool seqWhole = false;
        std::int64_t seq = 0;
        size_t line = 0;
    };
    std::vector<Sorted> sorted;
    lines.reserve(size_t(std::max<std::int64_t>(
        0, work.scalar(QStringLiteral("SELECT COUNT(*) FROM C_仕上拾D9 WHERE タイプ区分 = ?"), {typeKbn}).toInt())));
    SharedTexts texts(10);
    for (auto rs = work.query(QStringLiteral("SELECT タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                             "仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量, D9seq, キー１ FROM C_仕上拾D9 WHERE タイプ区分 = ?"),
                              {typeKbn});
         !rs->eof(); rs->moveNext()) {
        lines.push_back({wholeValue(*rs, 0), wholeValue(*rs, 1), texts.read(*rs, 2), texts.read(*rs, 3), texts.read(*rs, 4),
                         texts.read(*rs, 5), texts.read(*rs, 6), rs->value(7), wholeValue(*rs, 8), number(wholeValue(*rs, 9))});
    }
    {
        // The pointers lead into `lines`, which must not grow from here on; `before` in the main
        // loop points there too.
        std::vector<const Value*> parts;
        QHash<QString, int> partOf;
        std::vector<int> at(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            const Value& b = lines[i].bui;
            // A text code has one entry for all its lines. A code that is not a text gets an entry
            // per line, and storedOrder then finds out which of those are equal.
            if (b.isText()) {
                const auto it = partOf.constFind(b.asText());
                if (it != partOf.constEnd()) {
                    at[i] = *it;
                    continue;
                }
                partOf.insert(b.asText(), int(parts.size()));
            }
            at[i] = int(parts.size());
            parts.push_back(&b);
        }
        std::vector<int> order(parts.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return storedOrder(*parts[size_t(x)], *parts[size_t(y)]) < 0; });
        // Codes equal by the collation share their place.
        std::vector<int> place(parts.size());
        // Sharing lets the sequence decide between lines whose codes the collation holds equal.
        // Places may skip: of three codes whose first two are equal, the places are 0, 0 and 2.
        for (size_t k = 0; k < order.size(); ++k)
            place[size_t(order[k])] = k > 0 && storedOrder(*parts[size_t(order[k - 1])], *parts[size_t(order[k])]) == 0
                                          ? place[size_t(order[k - 1])]
                                          : int(k);
        sorted.resize(lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
            sorted[i] = {place[size_t(at[i])], lines[i].seq.type() == Value::Type::Int, lines[i].seq.type() == Value::Type::Int ? lines[i].seq.asInt() : 0, i};
        // Whole sequence numbers are compared directly and others as stored values. The sort is
        // stable, so lines equal in both keep the order in which they were read.
        std::stable_sort(sorted.begin(), sorted.end(), [&lines](const Sorted& x, const Sorted& y) {
            if (x.buiPlace != y.buiPlace)
                return x.buiPlace < y.buiPlace;
            if (x.seqWhole && y.seqWhole)
                return x.seq < y.seq;
            return storedOrder(lines[x.line].seq, lines[y.line].seq) < 0;
        });
    }
    // Room for a row a line at least, so that the rows, some two kilobytes
    // each, are not moved again and again as the list grows.
    s_.rows.reserve(s_.rows.size() + lines.size());
    // What a line takes from its finish, its room, its floor and its class
    // is worked out again only where it differs from the line before: in
    // this order a room's lines of one part come one after another.
    const auto sameStored = [](const Value& a, const Value& b) {
        // Types must match, and a type not listed counts as different. The values taken over from
        // the line before are then merely worked out once more.
        if (a.type() != b.type())
            return false;
        switch (a.type()) {
        case Value::Type::Empty:
        case Value::Type::Null: return true;
        case Value::Type::Int: return a.asInt() == b.asInt();
        case Value::Type::Text: {
            // The lines' texts are read shared (SharedTexts): lines of one
            // code mostly hold the very same characters.
            const QString &x = a.asText(), &y = b.asText();
            return (x.size() == y.size() && x.constData() == y.constData()) || x == y;
        }
        default: return false;
        }
    };
    // The variables from here to siageKbn carry over from line to line, and each is renewed when a
    // column it depends on changes. A new use of another column must be added to the matching
    // test, or a line would go on with its neighbour's value. The floor comes first because the
    // message about a missing finish names it.
    const Line* before = nullptr;
    QHash<QString, std::vector<ListLine>>::iterator branches;
    const Room* roomOf = nullptr;
    QString kai1, upper;
    Value kaiText, siageKbnText;
    int siageKbn = 0;
    for (const Sorted& in : sorted) {
        const Line& line = lines[in.line];
        if (!before || !sameStored(before->kai, line.kai)) {
            kai1 = line.kai.toDisplayText();
            upper = kai1.toUpper();
            kaiText = kyotu::RTrim(kai1);
        }
        if (!before || !sameStored(before->kbn, line.kbn)) {
            siageKbn = number(line.kbn);
            siageKbnText = line.kbn.toDisplayText();
        }
        const QString roomNo = line.room.toDisplayText();
        if (!before || !sameStored(before->bui, line.bui) || !sameStored(before->siage, line.siage)) {
            const QString listBui = line.bui.toDisplayText(), listSiage = line.siage.toDisplayText();
            branches = list.find(listBui + QChar(0x1f) + listSiage);
            if (branches == list.end() || branches->empty())
                throw stepError(QStringLiteral("SiageOut_Err"),
                                QStringLiteral("階｢") + kai1 + QStringLiteral("｣部屋｢") + roomNo + QStringLiteral("｣の仕上｢")
                                    + listBui + listSiage + QStringLiteral("｣が仕上リストにありません。"));
        }
        if (!before || !sameStored(before->type, line.type) || !sameStored(before->kbn, line.kbn)
            || !sameStored(before->kai, line.kai) || !sameStored(before->kai2, line.kai2)
            || !sameStored(before->room, line.room)) {
            const auto roomAt = rooms.constFind(roomKey(line.type, line.kbn, line.kai, line.kai2, line.room));
            roomOf = roomAt == rooms.constEnd() ? &noRoom : &*roomAt;
        }
        before = &line;
        const Room& room = *roomOf;
        // A Null quantity counts as 0, so the line still gives its rows.
        const double d9 = line.quantity.isNull() ? 0.0 : line.quantity.toDouble();
        const int seq = number(line.seq);
        const int key1 = line.key1;
        const Value roomNoText = roomNo, roomName = room.nameText;
        const Value typeCodeText = typeKbn == 1 ? Value(kai1) : Value();
        for (ListLine& l : *branches) {
            int typeFactor = typeKbn == 1 ? finishTypeFactor(kai1) : 1;
            const ListLine::Columns& lc = l.cols;
            // The blank part code is tested before the floor, so it gives 2 even on floor GG.
            // Otherwise GG gives 0, ZZ gives 2 and another floor 1; upper and lower case are the
            // same here.
            int naigai = 1;
            if (lc.buiBlank)
                naigai = 2;
            else if (upper == u"GG")
                naigai = 0;
            else if (upper == u"ZZ")
                naigai = 2;
            // Outside lines alone look up a category, in the room map of their own pass; the rest
            // keep 0.
            int category = 0;
            if (naigai == 0)
                category = (typeKbn == 1 ? lk_.typeRoomCategory : lk_.roomCategory).value(key1, 0);
            const Value categoryValue = category;
            // The columns the line sets on its finish's row; every other
            // column of an added-up key is the finish's own.
            const auto lineValue = [&](Col c) -> const Value& {
                // Each case gives a reference to a Value that outlives the call, so keys are
                // compared without copies. The result must agree with what a new row gets further
                // down. If the two drifted apart, a line could be added to a row that differs from
                // it.
                switch (c) {
                case SiageKbn: return siageKbnText;
                case Naigai: return naigaiTexts[size_t(naigai)];
                case Category: return categoryValue;
                case Kai: return typeKbn == 0 ? kaiText : l.row[Kai];
                case TypeCode: return typeKbn == 1 ? typeCodeText : l.row[TypeCode];
                case RoomNo: return roomNoText;
                case RoomName: return roomName;
                case DaibuiCd: return naigai != 2 ? lc.daibuiCd : l.row[DaibuiCd];
                case DaibuiName: return naigai != 2 ? lc.daibuiName : l.row[DaibuiName];
                default: return l.row[c];
                }
            };
            const int ketsugo = int(l.row[KetsugoFlg].asInt());
            // The room count: into 部屋個所 where the pattern keeps rooms
            // apart (a type room's the type count), else a factor of the
            // quantity.
            const bool roomApartOut = pattern_ == 4 || pattern_ == 9 || (pattern_ >= 11 && pattern_ <= 13);
            const bool roomApartIn = pattern_ == 3 || pattern_ == 4 || pattern_ == 8 || pattern_ == 9
                                     || (pattern_ >= 11 && pattern_ <= 14);
            // Apart means that the count is shown in RoomKasho and not multiplied in. Category 6
            // has it apart in each pattern, and so has a line whose naigai is 2.
            const bool countApart =
                (naigai == 0 && (roomApartOut || category == 6)) || (naigai == 1 && roomApartIn) || naigai == 2;
            const QString one = QStringLiteral("  1");
            // A count shown apart must not be multiplied in as well, so the factor is then 1, as
            // it is throughout the type pass. A blank count is also taken as 1, since 0 would wipe
            // out the quantity.
            QString c = countApart || typeKbn == 1 ? one : room.count;
            if (trimBlanks(c).isEmpty())
                c = one;
            // A type room's count factor is worked out with its type columns
            // (typeColumns); the normal take-off has none.
            const auto amounts = [&](int typeFactor, Value& suryo, Value& kansan) {
                // With type factor 2, room count 3 and a line quantity of 1.25 the quantity is
                // 7.5; a conversion factor of 1.5 makes the converted amount 11.25. The conversion
                // starts from the rounded quantity.
                suryo = round2(double(typeFactor) * (double(leadingNumber(c)) * d9));
                const double f = lc.kansanFactor;
                if (f != 0.0)
                    kansan = kyotu::RoundCur(Value(Currency::fromDouble(f) * suryo.toCurrency()), 2, kyotu::RoundMode::HalfUp);
                else
                    kansan = kyotu::RoundCur(suryo, 2, kyotu::RoundMode::HalfUp);
            };
            // Plain rows the adding-up sums: outside and inside ones of the
            // normal take-off, inside ones of the type take-off.
            const bool plainKind = ketsugo == 0 && l.gosei == 0;
            const bool plain = plainKind
                               && (typeKbn == 0 ? naigai == 1 || (naigai == 0 && category != 6)
                                                : typeKbn == 1 && naigai == 1);
            const std::vector<Col>& plainKeys = typeKbn == 1 ? typeInsideKeys_ : naigai == 1 ? insideKeys_ : outsideKeys_;
            // Tried before a row is made: where the line equals the last plain row of this branch
            // its amounts are added there, and the branch is done.
            if (plain && addsToLastPlain(l, plainKeys, lineValue, amounts, typeFactor))
                continue;
            BuiHeyaRow& r = newRow(l.row);
            for (Col col : {SiageKbn, Naigai, Category, RoomNo, RoomName, DaibuiCd, DaibuiName})
                r[col] = lineValue(col);
            // Sets typeFactor again, to the value finishTypeFactor gave above, and fills the type
            // columns. It must come before RoomKasho, which copies TypeKasho in the type pass.
            typeColumns(r, kai1, typeKbn, true, typeFactor);
            if (typeKbn == 0)
                r[Kai] = kaiText;
            saimoku(r, 1, siageKbn, naigai == 0 ? 1 : naigai == 2 ? 2 : 0, l.bui, l.siage, l.eda, 0, 0, false);
            if (typeKbn == 1)
                r[RoomKasho] = r[TypeKasho];
            else if (countApart)
                r[RoomKasho] = room.count;
            amounts(typeFactor, r[Suryo], r[KansanSuryo]);
            // A member that stays with its head shows what one unit of the head takes: both
            // amounts become its conversion factor, or 1 where that is 0. The measured quantity is
            // left to the head.
            if (ketsugo == 2) {
                const double f = lc.kansanFactor;
                r[Suryo] = money(f);
                r[KansanSuryo] = r[Suryo];
                if (f == 0.0) {
                    r[Suryo] = money(1);
                    r[KansanSuryo] = money(1);
                }
            }
            // The second set repeats the first at this point, and the adding-up sums both in step.
            r[Suryo2] = r[Suryo];
            r[KansanSuryo2] = r[KansanSuryo];
            // The sequence keeps a combined finish together later: its block sort ends with the
            // sequence and the branch number, so a head is followed by its own members. A head
            // taken out below has still used up its running number.
            r[Seq] = seq;
            // A built-up head is left out where its members stand alone.
            if (ketsugo == 0 && l.gosei == 1 && joinApart)
                s_.rows.pop_back();
            else if (plain)
                l.lastPlain = s_.rows.size() - 1;
        }
    }
}

// opt11 chooses the separator, a non-zero opt12 drops the filling to six characters, and a
// non-zero opt13 adds the letters. A body of 0.9 by 2 metres gives "   900×  2000" with zeros
// throughout and "W900*H2000" with 2, 1, 1. Shape 13 is written as φ and twice the width. An opt11
// outside 0 to 2 gives the first form whatever the shape and the other two say.
QString bodySize(const Lookups& lk, double w, double h, const QString& shape)
{
    const QString W = mmText(roundMm(w, 1000)), H = mmText(roundMm(h, 1000)), D = mmText(roundMm(w, 2000));
    if (lk.opt11 < 0 || lk.opt11 > 2)
        return p6(W) + QStringLiteral("×") + p6(H);
    const QString sep = lk.opt11 == 0 ? QStringLiteral("×") : lk.opt11 == 1 ? QStringLiteral("＊") : QStringLiteral("*");
    const bool circle = trimBlanks(shape) == u"13";
    if (lk.opt12 != 0) {
        if (circle)
            return QStringLiteral("φ") + D;
        return lk.opt13 != 0 ? QStringLiteral("W") + W + sep + QStringLiteral("H") + H : W + sep + H;
    }
    if (circle)
        return QStringLiteral("φ") + p6(D);
    return lk.opt13 != 0 ? p6(QStringLiteral("W") + W) + sep + p6(QStringLiteral("H") + H) : p6(W) + sep + p6(H);
}

// Null and empty sizes count as 0, so they print as 0 instead of ending the run.
double metres(const Value& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }

// Makes the one row of a fitting body. The number of places goes into KansanSuryo alone; Suryo and
// Kansan keep the zeros of the fresh row, and the second set copies them as they are.
void Run::tateguC1(const platform::db::Recordset& s, int typeKbn)
{
    BuiHeyaRow& r = newRow();
    r[SiageKbn] = s.value(QStringLiteral("仕上区分ｺｰﾄﾞ")).toDisplayText();
    r[Hiroi] = typeKbn == 1 ? 6 : 1;
    const QString naigaiSiji = s.value(QStringLiteral("内外指示")).toDisplayText();
    const int naigai = naigaiSiji == u"1" ? 0 : 1;
    r[Naigai] = QString::number(naigai);
    const QString kai1 = s.value(QStringLiteral("階ｺｰﾄﾞ1")).toDisplayText();
    int typeFactor = 1;
    typeColumns(r, kai1, typeKbn, false, typeFactor);
    r[DaibuiCd] = QStringLiteral("TAT");
    if (typeKbn == 0)
        r[Kai] = kyotu::RTrim(kai1);
    r[Kamoku] = pad3(trim(s.value(QStringLiteral("振替科目"))));
    const QString shukei = trim(s.value(QStringLiteral("集計")));
    r[Shukei] = pad3(shukei);
    r[KamokuOrd] = lk_.orderOf(r.text(Kamoku), r.text(Shukei));
    const int key1 = number(s.value(QStringLiteral("キー１")));
    saimoku(r, typeKbn == 1 ? 6 : 2, number(s.value(QStringLiteral("仕上区分ｺｰﾄﾞ"))), naigai == 0 ? 1 : 0,
            QStringLiteral("TAT"), QStringLiteral("0000000000"), 0, key1, 0, true);
    // The category is the number in the last three characters of the summary code: "1105" is cut
    // to "105" and gives 105. Without a summary code it is 200.
    r[Category] = shukei.isEmpty() ? 200 : int(leadingNumber(right3(shukei)));
    r[BuiCd] = QStringLiteral("TAT");
    r[ListCode] = QStringLiteral("TAT");
    r[ZairyoCd] = pad3Or(s.value(QStringLiteral("名称")), QStringLiteral("   "));
    r[SiageName] = rtrim(s.value(QStringLiteral("材料名称")));
    r[KikakuCd] = pad3Or(s.value(QStringLiteral("規格")), QStringLiteral("   "));
    r[KikakuName] = rtrim(s.value(QStringLiteral("規格名称")));
    r[TaniCd] = QStringLiteral("4");
    r[TaniName] = lk_.unitName(QStringLiteral("4"));
    r[TateguKigo] = rtrim(s.value(QStringLiteral("建具記号")));
    const QString kasho = trim(s.value(QStringLiteral("建具個所")));
    // No count means one place, but a text without a leading number gives 0 places.
    const long long places = kasho.isEmpty() ? 1 : leadingNumber(kasho);
    // Multiplies whole numbers in Currency's scaled form, so nothing is rounded: 3 places with
    // type factor 2 give exactly 6.
    r[KansanSuryo] = Value(Currency::fromScaled(Currency::Scale * typeFactor * places));
    if (lk_.tateguSunpo)
        r[SunpoMae] = bodySize(lk_, metres(s.value(QStringLiteral("建具巾"))), metres(s.value(QStringLiteral("建具高"))),
                               s.value(QStringLiteral("形状")).toDisplayText());
    r[Suryo2] = r[Suryo];
    r[Kansan2] = r[Kansan];
    r[KansanSuryo2] = r[KansanSuryo];
}

// Makes the row of one material around a fitting. It is laid out like a body row, but its quantity
// comes from the line, and its category from the material class, not from the summary code.
void Run::tateguC9(const platform::db::Recordset& s, int typeKbn, int cls, const QHash<int, QString>& shapes)
{
    BuiHeyaRow& r = newRow();
    r[SiageKbn] = s.value(QStringLiteral("仕上区分ｺｰﾄﾞ")).toDisplayText();
    r[Hiroi] = typeKbn == 1 ? 7 : 2;
    const int naigai = s.value(QStringLiteral("内外指示")).toDisplayText() == u"1" ? 0 : 1;
    r[Naigai] = QString::number(naigai);
    const QString kai1 = s.value(QStringLiteral("階ｺｰﾄﾞ1")).toDisplayText();
    int typeFactor = 1;
    typeColumns(r, kai1, typeKbn, false, typeFactor);
    r[DaibuiCd] = QStringLiteral("TAT");
    if (typeKbn == 0)
        r[Kai] = kyotu::RTrim(kai1);
    r[Kamoku] = pad3(trim(s.value(QStringLiteral("振替科目"))));
    r[Shukei] = pad3(trim(s.value(QStringLiteral("集計"))));
    r[KamokuOrd] = lk_.orderOf(r.text(Kamoku), r.text(Shukei));
    const int key1 = number(s.value(QStringLiteral("キー１"))), key2 = number(s.value(QStringLiteral("キー２")));
    saimoku(r, typeKbn == 1 ? 7 : 3, number(s.value(QStringLiteral("仕上区分ｺｰﾄﾞ"))), naigai == 0 ? 1 : 0,
            QStringLiteral("TAF"), QStringLiteral("0000000000"), 0, key1, key2, true);
    // Not a plain offset: classes 1 to 5 give 101 to 105, while 6 gives 107 and 7 gives 106.
    // TateguC9_AddingUp tests these numbers to decide which classes may be summed together.
    static const int kCategories[] = {0, 101, 102, 103, 104, 105, 107, 106};
    r[Category] = cls >= 1 && cls <= 7 ? kCategories[cls] : 107;
    r[BuiCd] = cls == 1 ? QStringLiteral("TAP") : QStringLiteral("TAT");
    r[ListCode] = r[BuiCd];
    r[ZairyoCd] = pad3Or(s.value(QStringLiteral("名称材料ｺｰﾄﾞ")), QStringLiteral("   "));
    r[SiageName] = rtrim(s.value(QStringLiteral("附属材料名称")));
    r[KikakuCd] = pad3Or(s.value(QStringLiteral("規格ｺｰﾄﾞ")), QStringLiteral("   "));
    r[KikakuName] = rtrim(s.value(QStringLiteral("附属規格名称")));
    const QString tani = s.value(QStringLiteral("単位")).toDisplayText();
    r[TaniCd] = tani;
    r[TaniName] = lk_.unitName(tani);
    // The size is written when the unit's link is "0", the class is not 5 and the switch is on.
    // The shape is that of the body with the same first key, and for shape 13 the length is
    // doubled and the height left out.
    if (lk_.unitRendo(tani) == u"0" && cls != 5 && lk_.fuzokuSunpo) {
        const double l = metres(s.value(QStringLiteral("寸法長"))), h = metres(s.value(QStringLiteral("寸法高")));
        if (trimBlanks(shapes.value(key1)) == u"13")
            r[SunpoMae] = QStringLiteral("φ") + p6(mmText(roundMm(l, 2000)));
        else
            r[SunpoMae] = p6(mmText(roundMm(l, 1000))) + QStringLiteral("×") + p6(mmText(roundMm(h, 1000)));
    }
    const Value q = s.value(QStringLiteral("数量"));
    const Currency qc = q.isNull() || q.isEmpty() ? Currency{} : q.toCurrency();
    // The type factor is applied first and the sign after it, so a line marked "-" lowers the
    // total when the adding-up sums it with others.
    Currency product = Currency::fromScaled(Currency::Scale * typeFactor) * qc;
    if (trim(s.value(QStringLiteral("符号"))) == u"-")
        product = -product;
    r[KansanSuryo] = kyotu::RoundCur(Value(product), 2, kyotu::RoundMode::HalfUp);
    r[Suryo2] = r[Suryo];
    r[Kansan2] = r[Kansan];
    r[KansanSuryo2] = r[KansanSuryo];
}

// Bodies come first, then their surroundings, which need the shapes of the bodies to write their
// sizes. The shapes are read from the body table that belongs to the pass.
void Run::fittings(int typeKbn)
{
    Connection& work = src_.work;
    bool bodies = false;
    int lastKey = 0;
    for (auto rs = work.query(QStringLiteral("SELECT * FROM C_建具拾 WHERE タイプ区分 = ? ORDER BY SEQNO, キー１"), {typeKbn});
         !rs->eof(); rs->moveNext()) {
        bodies = true;
        const int key = number(rs->value(QStringLiteral("キー１")));
        // Records in a row with the same key give one body, but key 0 does not join: keys 4, 4, 0,
        // 0, 5 make four rows, for 4, 0, 0 and 5.
        if (key != lastKey || key == 0)
            tateguC1(*rs, typeKbn);
        lastKey = key;
    }
    // Surroundings only in a pass with bodies.
    if (!bodies)
        return;
    QHash<int, QString> shapes;
    const QString bodyTable = typeKbn == 1 ? QStringLiteral("O_建具拾1TYPE") : QStringLiteral("O_建具拾１");
    for (auto rs = work.query(QStringLiteral("SELECT キー１, 建具形状 FROM ") + bodyTable); !rs->eof(); rs->moveNext())
        shapes.insert(number(rs->value(0)), rs->value(1).toDisplayText());
    for (auto rs = work.query(QStringLiteral("SELECT * FROM C_建具廻 WHERE タイプ区分 = ? ORDER BY 振替科目, 集計, 内外指示, "
                                             "附属材料名称, 附属規格名称, 単位, 建具記号, SEQNO"),
                              {typeKbn});
         !rs->eof(); rs->moveNext()) {
        // Materials of a class outside 1 to 7 make no row.
        const int cls = number(rs->value(QStringLiteral("材料区分")));
        if (cls >= 1 && cls <= 7)
            tateguC9(*rs, typeKbn, cls, shapes);
    }
}

// The size of a timber or painting row: over the column's 15 characters
// it is refused, naming the line.
QString sizeChecked(const QString& text, const QString& room, const QString& name)
{
    // The filled forms have 6, 13 or 15 characters, so the limit is passed only when a number is
    // wider than its own field, such as five digits in one of the four-character fields. Refusing
    // keeps a cut size out of the summary.
    if (text.size() > 15)
        throw stepError(QStringLiteral("MokuzaiE9_Err"), QStringLiteral("部屋｢") + room + QStringLiteral("｣の｢") + name
                                                             + QStringLiteral("｣の寸法｢") + text
                                                             + QStringLiteral("｣が15文字を超えています。"));
    return text;
}

QString pr(const QString& t, int n) { return t.size() >= n ? t : QString(n - t.size(), u' ') + t; }

// The cost item of a timber or painting line: the transfer cost item, else
// the first three characters of its name code; empty for none.
QString timberKamoku(const Value& furikae, const Value& nameCode)
{
    // An empty result tells timber that this half of the line has no cost item, and no row is made
    // for it.
    const QString f = trim(furikae);
    const QString code = f.isEmpty() ? nameCode.toDisplayText().left(3) : furikae.toDisplayText();
    return trimBlanks(kyotu::LSpaceToZeroCode(code).toDisplayText());
}

// One line can give two rows, a timber row (4) and a painting row (5), each when its own cost item
// is filled. Both take the room, floor and links of the line, but they have their own codes, unit,
// size and quantity.
void Run::timber(int typeKbn)
{
    Connection& work = src_.work;
    struct Room {
        QString name, ksho;
    };
    QHash<QString, Room> rooms;
    // Reads the columns by name, so that it serves the room table and the line table although
    // their columns stand in different places. The type kind is not part of the key, and the first
    // room of a key wins.
    const auto roomKey = [](const platform::db::Recordset& r) {
        return QStringList{r.value(QStringLiteral("部屋NO")).toDisplayText(), r.value(QStringLiteral("階ｺｰﾄﾞ2")).toDisplayText(),
                           r.value(QStringLiteral("階ｺｰﾄﾞ1")).toDisplayText(),
                           r.value(QStringLiteral("仕上区分ｺｰﾄﾞ")).toDisplayText()}
            .join(QChar(0x1f));
    };
    for (auto rs = work.query(QStringLiteral("SELECT 部屋NO, 階ｺｰﾄﾞ2, 階ｺｰﾄﾞ1, 仕上区分ｺｰﾄﾞ, 部屋名称, 個所 FROM C_木材拾E1"));
         !rs->eof(); rs->moveNext()) {
        const QString key = roomKey(*rs);
        if (!rooms.contains(key))
            rooms.insert(key, {rs->value(4).toDisplayText(), rs->value(5).toDisplayText()});
    }
    for (auto rs = work.query(QStringLiteral("SELECT * FROM C_木材拾E9 WHERE タイプ区分 = ? ORDER BY キー１, キー２"), {typeKbn});
         !rs->eof(); rs->moveNext()) {
        const auto v = [&rs](const char16_t* name) { return rs->value(QString::fromUtf16(name)); };
        const Room room = rooms.value(roomKey(*rs));
        const QString kai1 = v(u"階ｺｰﾄﾞ1").toDisplayText();
        const QString upper = kai1.toUpper();
        const int naigai = upper == u"GG" ? 0 : upper == u"ZZ" ? 2 : 1;
        const int slot = naigai == 0 ? 1 : naigai == 2 ? 2 : 0;
        const int siageKbn = number(v(u"仕上区分ｺｰﾄﾞ"));
        const int key1 = number(v(u"キー１")), key2 = number(v(u"キー２"));
        // The room count as the timber row carries it; the painting row of
        // the line carries it too.
        QString roomKasho;
        if (isNumberText(room.ksho)) {
            // Blanks inside the count are dropped as well as those around it before it is
            // right-aligned to three characters; a count that is no number leaves RoomKasho empty.
            QString digits = room.ksho;
            digits.remove(u' ');
            roomKasho = right3(digits);
        }
        // Sets what both rows of a line have in common. It is called right after newRow, because
        // the columns that follow read RoomNo back from the row for the size message.
        const auto common = [&](BuiHeyaRow& r, int hiroi) {
            r[SiageKbn] = v(u"仕上区分ｺｰﾄﾞ").toDisplayText();
            r[Hiroi] = hiroi;
            r[Naigai] = QString::number(naigai);
            if (typeKbn == 0)
                r[Kai] = kyotu::RTrim(kai1);
            r[RoomNo] = v(u"部屋NO").toDisplayText();
            r[DaibuiCd] = QStringLiteral("MOK");
            r[BuiCd] = QStringLiteral("MOK");
            r[ListCode] = QStringLiteral("MOK");
            r[RoomKasho] = roomKasho;
        };
        const QString timberItem = timberKamoku(v(u"木材振替科目"), v(u"木材仕上名称ｺｰﾄﾞ"));
        if (!timberItem.isEmpty()) {
            BuiHeyaRow& r = newRow();
            common(r, 4);
            r[RoomName] = room.name;
            r[Kamoku] = pad3(timberItem);
            r[Shukei] = pad3(trim(v(u"集計ｺｰﾄﾞ")));
            r[KamokuOrd] = lk_.orderOf(r.text(Kamoku), r.text(Shukei));
            saimoku(r, 4, siageKbn, slot, QStringLiteral("MOK"), QStringLiteral("0000000000"), 0, key1, key2, true);
            r[BashoCd] = pad3Or(v(u"木材場所名称ｺｰﾄﾞ"), QStringLiteral("   "));
            r[BashoName] = rtrim(v(u"木材場所名称"));
            const QString zc = trim(v(u"木材仕上名称ｺｰﾄﾞ"));
            // The material code is the last three of six digits: "12034" is filled to "012034" and
            // gives "034". A blank code is stored as three blanks.
            r[ZairyoCd] = zc.isEmpty() ? QStringLiteral("   ") : kyotu::PadZeroLB(zc, 6).right(3);
            r[SiageName] = rtrim(v(u"木材材料名称"));
            const QString kc = trim(v(u"木材規格名称ｺｰﾄﾞ"));
            r[KikakuCd] = kc.isEmpty() ? QStringLiteral("   ") : kyotu::PadZeroLB(kc, 6).right(3);
            r[KikakuName] = rtrim(v(u"木材規格名称"));
            const QString tani = v(u"木材単位").toDisplayText();
            r[TaniCd] = tani;
            r[TaniName] = lk_.unitName(tani);
            const int unit = int(leadingNumber(tani));
            const auto mm = [&](const char16_t* col) { return mmText(roundMm(metres(v(col)), 1000)); };
            if (lk_.mokuzaiSunpo) {
                // The unit decides which sizes count: 1 writes two, 2 writes one, 4 to 6 write
                // three, and other units leave the text empty. For unit 4, a piece of 0.105 by
                // 0.105 by 3 metres gives " 105X 105X 3000", which fills the 15 characters
                // exactly.
                QString size;
                if (unit == 1)
                    size = pr(mm(u"木材寸法縦"), 6) + QStringLiteral("×") + pr(mm(u"木材寸法横"), 6);
                else if (unit == 2)
                    size = pr(mm(u"木材寸法縦"), 6);
                else if (unit >= 4 && unit <= 6)
                    size = pr(mm(u"木材寸法縦"), 4) + u'X' + pr(mm(u"木材寸法横"), 4) + u'X' + pr(mm(u"木材寸法長"), 5);
                r[SunpoMae] = sizeChecked(size, r.text(RoomNo), r.text(SiageName));
            }
            // The quantity follows the unit too: the number of places for 4 to 6 (0 counting as
            // 1), the total length for 1, width times total length for 2, and the total volume for
            // the rest. It is rounded to four places, where the other rows keep two.
            double q = 0;
            if (unit >= 4 && unit <= 6) {
                q = metres(v(u"木材個所"));
                if (q == 0)
                    q = 1;
            } else if (unit == 1)
                q = metres(v(u"木材長さ計"));
            else if (unit == 2)
                q = metres(v(u"木材寸法横")) * metres(v(u"木材長さ計"));
            else
                q = metres(v(u"木材材積計"));
            r[KansanSuryo] = kyotu::RoundCur(Value(q), 4, kyotu::RoundMode::HalfUp);
            r[Suryo2] = r[Suryo];
            r[Kansan2] = r[Kansan];
            r[KansanSuryo2] = r[KansanSuryo];
        }
        const QString paintItem = timberKamoku(v(u"塗装振替科目"), v(u"塗装仕上名称ｺｰﾄﾞ"));
        if (!paintItem.isEmpty()) {
            BuiHeyaRow& r = newRow();
            common(r, 5);
            r[RoomName] = kyotu::RTrim(room.name);
            r[Kamoku] = pad3(paintItem);
            r[Shukei] = pad3(trim(v(u"塗装集計ｺｰﾄﾞ")));
            r[KamokuOrd] = lk_.orderOf(r.text(Kamoku), r.text(Shukei));
            saimoku(r, 5, siageKbn, slot, QStringLiteral("MOT"), QStringLiteral("0000000000"), 0, key1, key2, true);
            const QString zc = v(u"塗装仕上名称ｺｰﾄﾞ").toDisplayText();
            // Filled with blanks where the timber row uses zeros, so a short code keeps blanks in
            // front of it.
            r[ZairyoCd] = trimBlanks(zc).isEmpty() ? QStringLiteral("   ") : kyotu::PadSpaceLB(zc, 6).right(3);
            r[SiageName] = rtrim(v(u"塗装名称"));
            const QString kc = v(u"塗装規格名称ｺｰﾄﾞ").toDisplayText();
            r[KikakuCd] = trimBlanks(kc).isEmpty() ? QStringLiteral("   ") : kyotu::PadSpaceLB(kc, 6).right(3);
            r[KikakuName] = rtrim(v(u"塗装規格名称"));
            const QString tani = v(u"塗装単位").toDisplayText();
            r[TaniCd] = tani;
            r[TaniName] = lk_.unitName(tani);
            const int unit = int(leadingNumber(tani));
            // Painting rows show a size for units 4 and 5 alone, two numbers of six characters;
            // the switch is separate from the one for timber.
            if (lk_.tosoSunpo && (unit == 4 || unit == 5)) {
                const QString size = pr(mmText(roundMm(metres(v(u"塗装寸法巾")), 1000)), 6) + QStringLiteral("×")
                                     + pr(mmText(roundMm(metres(v(u"塗装寸法高")), 1000)), 6);
                r[SunpoMae] = sizeChecked(size, r.text(RoomNo), r.text(SiageName));
            }
            r[KansanSuryo] = kyotu::RoundCur(Value(metres(v(u"数量"))), 2, kyotu::RoundMode::HalfUp);
            r[Suryo2] = r[Suryo];
            r[Kansan2] = r[Kansan];
            r[KansanSuryo2] = r[KansanSuryo];
        }
    }
}

// The order settles the running numbers and with them the order among equal rows, because the
// sorts of the adding-up are stable.
void Run::pass(int typeKbn)
{
    finishes(typeKbn);
    fittings(typeKbn);
    timber(typeKbn);
}

// ---- the extra specification lines ----

void SiageOut2(Summary& s, Connection& project)
{
    // Gives the rows their extra specification lines. Finish rows find them by part, finish and
    // branch, fittings and timber by their two links; painting rows (5) get none. It runs after
    // both passes and before the adding-up, which compares the extra names through s.specs.
    QHash<QString, SpecLines> finish, fitting, fittingType;
    const auto load = [&project](QHash<QString, SpecLines>& into, const QString& table, const QStringList& keyCols) {
        if (!project.tableExists(table))
            return;
        QStringList cols = keyCols;
        for (int n = 2; n <= 50; ++n)
            cols << QStringLiteral("規格名称") + fullWidthNumber(n) << QStringLiteral("規格コード") + fullWidthNumber(n);
        for (auto rs = project.query(QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table);
             !rs->eof(); rs->moveNext()) {
            QStringList key;
            for (int i = 0; i < keyCols.size(); ++i)
                key << rs->value(i).toDisplayText();
            const QString k = key.join(QChar(0x1f));
            // The first record of a key wins.
            if (into.contains(k))
                continue;
            SpecLines l;
            const int base = int(keyCols.size());
            for (int n = 0; n < 49; ++n) {
                l.names[size_t(n)] = rs->value(base + 2 * n).toDisplayText();
                l.codes[size_t(n)] = rs->value(base + 2 * n + 1).toDisplayText();
            }
            into.insert(k, l);
        }
    };
    load(finish, QStringLiteral("O_仕上ﾘｽﾄB2"), {QStringLiteral("部位コード"), QStringLiteral("仕上コード"), QStringLiteral("枝番")});
    load(fitting, QStringLiteral("O_建具拾３"), {QStringLiteral("キー１"), QStringLiteral("キー２")});
    load(fittingType, QStringLiteral("O_建具拾3TYPE"), {QStringLiteral("キー１"), QStringLiteral("キー２")});
    QHash<QString, SpecLines> timber;
    load(timber, QStringLiteral("O_木材拾E91"), {QStringLiteral("キー１"), QStringLiteral("キー２")});
    // The keys point into the four maps filled above. Those are no longer changed from here on, so
    // the pointers stay valid through the loop.
    QHash<const SpecLines*, std::shared_ptr<const SpecLines>> written;
    s.specs.reserve(qsizetype(s.rows.size()));
    for (const BuiHeyaRow& r : s.rows) {
        const int hiroi = r.number(Hiroi);
        const QString hyoBui = r.text(HyoBui);
        const SpecLines* from = nullptr;
        QHash<QString, SpecLines>::const_iterator it;
        if ((hiroi == 3 || hiroi == 8) && hyoBui != u"TAT" && hyoBui != u"TAF" && hyoBui != u"MOK") {
            it = finish.constFind(QStringList{hyoBui, r.text(HyoSiage), r.text(HyoEda)}.join(QChar(0x1f)));
            from = it == finish.constEnd() ? nullptr : &*it;
        } else if (hiroi == 1 || hiroi == 2 || hiroi == 6 || hiroi == 7) {
            // HyoBui is empty on a fitting that found no entry in Run::saimoku, and its links then
            // say nothing, so the row is passed over.
            if (hyoBui != u"TAT" && hyoBui != u"TAF")
                continue;
            const auto& table = hiroi >= 6 ? fittingType : fitting;
            it = table.constFind(QStringList{r.text(Link1), r.text(Link2)}.join(QChar(0x1f)));
            from = it == table.constEnd() ? nullptr : &*it;
        } else if (hiroi == 4 && hyoBui == u"MOK") {
            it = timber.constFind(QStringList{r.text(Link1), r.text(Link2)}.join(QChar(0x1f)));
            from = it == timber.constEnd() ? nullptr : &*it;
        }
        if (!from)
            continue;
        // The written form of a source's lines is made once, on the first
        // row that takes them; later rows share its texts.
        auto made = written.constFind(from);
        if (made == written.constEnd()) {
            // A source whose lines are blank throughout is remembered as a null pointer, so the
            // test is not repeated for later rows, and rows that use it get no entry in specs.
            bool any = false;
            for (int n = 0; n < 49 && !any; ++n)
                any = !trimBlanks(from->names[size_t(n)]).isEmpty() || !trimBlanks(from->codes[size_t(n)]).isEmpty();
            std::shared_ptr<SpecLines> out;
            if (any) {
                out = std::make_shared<SpecLines>();
                for (int n = 0; n < 49; ++n) {
                    out->names[size_t(n)] = kyotu::RTrim(from->names[size_t(n)]);
                    // The code is right-aligned in three characters: "7" becomes "  7", and a
                    // longer code keeps its last three.
                    out->codes[size_t(n)] = (QStringLiteral("      ") + kyotu::RTrim(from->codes[size_t(n)])).right(3);
                }
            }
            made = written.insert(from, std::move(out));
        }
        if (*made)
            s.specs.insert(r.number(Hassei), *made);
    }
}

// ---- adding up ----

// Two values of a key column: a Null never makes a difference.
bool sameValue(const Value& a, const Value& b)
{
    // Values are compared as displayed, so the number 1 and the text "1" are equal.
    if (a.isNull() || b.isNull())
        return true;
    return a.toDisplayText() == b.toDisplayText();
}

const SpecLines* specsOf(const Summary& s, const BuiHeyaRow& r)
{
    const auto it = s.specs.constFind(r.number(Hassei));
    return it == s.specs.constEnd() ? nullptr : it->get();
}

// r differs from the row before it by its extra names (from line 2 up to
// r's first empty one).
bool namesDiffer(const SpecLines* a, const SpecLines* b)
{
    // The two sides are not alike: a is the later row, and its first blank name ends the
    // comparison. With names X, Y after a row with X the two differ; with X after X, Y they do
    // not. A row without lines does not differ from the one before it.
    if (!a || a == b)
        return false;
    for (size_t n = 0; n < 49; ++n) {
        const QString mine = kyotu::RTrim(a->names[n]);
        if (mine.isEmpty())
            return false;
        if (mine != (b ? kyotu::RTrim(b->names[n]) : QString()))
            return true;
    }
    return false;
}

bool namesDiffer(const Summary& s, const BuiHeyaRow& r, const BuiHeyaRow& before)
{
    const SpecLines* a = specsOf(s, r);
    return a && namesDiffer(a, specsOf(s, before));
}

// Describes one adding-up for addUp: `selects` picks the rows, the column lists sort them, and
// `differs` says where a new sum begins. Since neighbours alone are compared, equal rows that the
// sort does not bring together stay apart.
struct AddUp {
    std::vector<Col> order;                                     // sort columns before the extra names
    bool namesInOrder = true;                                   // the extra names after `order`
    std::vector<Col> orderAfterNames;                           // sort columns after the extra names
    // Besides the extra names; none: the columns of `order` decide.
    std::function<bool(const BuiHeyaRow&, const BuiHeyaRow&)> differs;
    std::function<bool(const BuiHeyaRow&)> selects;
};

// Drops the marked rows with their specification lines. The rows kept are
// moved up in place: a summary's rows are large, and a copy of them all at
// every step cost more than the step.
void dropRows(Summary& s, const std::vector<bool>& drop)
{
    size_t to = 0;
    for (size_t i = 0; i < s.rows.size(); ++i) {
        // The lines are removed by the row's own number, so this must happen before a later row is
        // moved over it.
        if (drop[i]) {
            s.specs.remove(s.rows[i].number(Hassei));
            continue;
        }
        if (to != i)
            s.rows[to] = std::move(s.rows[i]);
        ++to;
    }
    s.rows.erase(s.rows.begin() + std::ptrdiff_t(to), s.rows.end());
}

// Sorts the selected rows, sums each run of equal rows into its first and
// marks the others gone. A step passes over the rows gone before it; they
// are dropped once the adding-up ends (dropRows), so that the rows kept are
// not moved at every step.
void addUp(Summary& s, std::vector<bool>& gone, const AddUp& a)
{
    std::vector<size_t> sel;
    for (size_t i = 0; i < s.rows.size(); ++i)
        if (!gone[i] && a.selects(s.rows[i]))
            sel.push_back(i);
    // A single row has nothing to be summed with, and the code below relies on at least one entry.
    if (sel.size() < 2)
        return;
    // The sort keys made once per row, column by column: a whole number
    // (the numeric key columns hold no negative ones) as twelve digits, so
    // that the texts compare as the numbers do. The keys are those columns,
    // then the 49 extra names, then the columns after the names; rows that
    // share their lines (or have none) have equal names without comparing
    // them. Each distinct key text, and each distinct set of names, is
    // given its place among the others once, so that the sort and the
    // comparison of neighbours compare places, not texts.
    const size_t before = a.order.size(), after = a.orderAfterNames.size(), width = before + 1 + after;
    // One flat table: row k's keys begin at k * width, the place of its extra names sits at offset
    // `before`, and the later columns follow. Without namesInOrder that place stays 0 in each row
    // and has no effect on the sort.
    std::vector<int> keys(sel.size() * width);
    // How a key column's value compares with its neighbour's: by its place
    // where both hold a text, or both a whole number (equal places are then
    // equal values); otherwise by the values themselves.
    enum Kind : std::uint8_t { Other, Text, Whole };
    std::vector<std::uint8_t> kinds(sel.size() * before, Other);
    // Each selected row's lines, looked up once for the keys and the
    // comparisons.
    std::vector<const SpecLines*> specs(sel.size(), nullptr);
    for (size_t k = 0; k < sel.size(); ++k)
        specs[k] = specsOf(s, s.rows[sel[k]]);
    const auto numberKey = [](int n) {
        if (n < 0)
            return QStringLiteral("%1").arg(n, 12, 10, QLatin1Char('0'));
        // Writes the digits from the right into twelve zeros: 37 becomes "000000000037". Without
        // the filling, "10" would sort before "9".
        QString t(12, u'0');
        QChar* d = t.data() + 12;
        for (unsigned u = unsigned(n); u; u /= 10)
            *--d = QChar(u'0' + char16_t(u % 10));
        return t;
    };
    // A key text's number among the distinct ones, worked out once per
    // distinct text or number: the rows repeat a few codes and names.
    std::vector<QString> distinct;
    QHash<QString, int> textIds;
    QHash<std::int64_t, int> numberIds;
    const auto idOfText = [&](const QString& t) {
        auto it = textIds.constFind(t);
        if (it == textIds.constEnd()) {
            it = textIds.insert(t, int(distinct.size()));
            distinct.push_back(t);
        }
        return *it;
    };
    // Gives the number of a value's key text and sets its kind. A whole number that fits into an
    // int is Whole. Other numeric values are sorted by their whole-number reading but stay Other,
    // so they are later compared by their real value. The kind is set before the cached number is
    // returned, so a repeated number gets it as well.
    const auto idOf = [&](const Value& v, std::uint8_t& kind) {
        if (v.isText()) {
            kind = Text;
            return idOfText(v.asText());
        }
        if (!v.isNumeric())
            return idOfText(v.toDisplayText());
        const std::int64_t whole = v.toInt();
        if (v.type() == Value::Type::Int && whole == int(whole))
            kind = Whole;
        const auto it = numberIds.constFind(whole);
        if (it != numberIds.constEnd())
            return *it;
        const int id = idOfText(numberKey(int(whole)));
        numberIds.insert(whole, id);
        return id;
    };
    for (size_t k = 0; k < sel.size(); ++k) {
        const BuiHeyaRow& r = s.rows[sel[k]];
        int* key = keys.data() + k * width;
        std::uint8_t* kind = kinds.data() + k * before;
        for (size_t j = 0; j < before; ++j)
            key[j] = idOf(r[a.order[j]], kind[j]);
        std::uint8_t ignored = Other;
        for (size_t j = 0; j < after; ++j)
            key[before + 1 + j] = idOf(r[a.orderAfterNames[j]], ignored);
    }
    // Places of the texts, equal texts sharing theirs.
    {
        std::vector<int> order(distinct.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::sort(order.begin(), order.end(),
                  [&](int x, int y) { return QString::compare(distinct[size_t(x)], distinct[size_t(y)]) < 0; });
        // Ids follow the first appearance of a text, places its rank. With texts B, A the ids are
        // 0 and 1 and the places 1 and 0; the rows are sorted by the places.
        std::vector<int> place(distinct.size());
        for (size_t p = 0; p < order.size(); ++p)
            place[size_t(order[p])] = p > 0 && distinct[size_t(order[p - 1])] == distinct[size_t(order[p])]
                                          ? place[size_t(order[p - 1])]
                                          : int(p);
        for (size_t k = 0; k < sel.size(); ++k) {
            int* key = keys.data() + k * width;
            // Turns ids into places but leaves out the position of the extra names, which holds no
            // id and is filled by the next block.
            for (size_t j = 0; j < width; ++j)
                if (j != before)
                    key[j] = place[size_t(key[j])];
        }
    }
    // Places of the extra names.
    if (a.namesInOrder) {
        const auto compareNames = [](const SpecLines* x, const SpecLines* y) {
            if (x == y)
                return 0;
            static const QString none;
            for (size_t n = 0; n < 49; ++n)
                if (const int d = QString::compare(x ? x->names[n] : none, y ? y->names[n] : none))
                    return d;
            return 0;
        };
        // Sets are told apart by pointer first, as many rows share theirs. Two different sets with
        // the same 49 names still receive one place, and a row without lines counts as 49 empty
        // names.
        std::vector<const SpecLines*> sets;
        QHash<const SpecLines*, int> setIds;
        for (const SpecLines* l : specs)
            if (!setIds.contains(l)) {
                setIds.insert(l, int(sets.size()));
                sets.push_back(l);
            }
        std::vector<int> order(sets.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::sort(order.begin(), order.end(),
                  [&](int x, int y) { return compareNames(sets[size_t(x)], sets[size_t(y)]) < 0; });
        std::vector<int> place(sets.size());
        for (size_t p = 0; p < order.size(); ++p)
            place[size_t(order[p])] = p > 0 && compareNames(sets[size_t(order[p - 1])], sets[size_t(order[p])]) == 0
                                          ? place[size_t(order[p - 1])]
                                          : int(p);
        for (size_t k = 0; k < sel.size(); ++k)
            keys[k * width + before] = place[size_t(setIds.value(specs[k]))];
    }
    std::vector<size_t> at(sel.size());
    for (size_t k = 0; k < at.size(); ++k)
        at[k] = k;
    // Being stable, the sort leaves rows with equal keys in the order of the summary. The first of
    // them becomes the head, so its remaining columns are the ones that stay.
    std::stable_sort(at.begin(), at.end(), [&](size_t x, size_t y) {
        const int* p = keys.data() + x * width;
        const int* q = keys.data() + y * width;
        for (size_t i = 0; i < width; ++i)
            if (p[i] != q[i])
                return p[i] < q[i];
        return false;
    });
    // Where the sort columns decide alone, two neighbours differ where a
    // column does: by places where both values are of one kind, else as the
    // values compare (a Null never makes a difference).
    const auto differsByOrder = [&](size_t x, size_t y) {
        const int* p = keys.data() + x * width;
        const int* q = keys.data() + y * width;
        const std::uint8_t* kp = kinds.data() + x * before;
        const std::uint8_t* kq = kinds.data() + y * before;
        for (size_t i = 0; i < before; ++i) {
            // For two texts or two whole numbers an equal place means an equal value. A whole
            // number 5 beside a text "5" has different kinds and goes to sameValue, which finds
            // them equal.
            if (kp[i] != Other && kp[i] == kq[i]) {
                if (p[i] != q[i])
                    return true;
            } else if (!sameValue(s.rows[sel[x]][a.order[i]], s.rows[sel[y]][a.order[i]]))
                return true;
        }
        return false;
    };
    size_t head = sel[at[0]];
    for (size_t k = 1; k < at.size(); ++k) {
        const size_t x = at[k], y = at[k - 1];
        BuiHeyaRow& r = s.rows[sel[x]];
        const BuiHeyaRow& before = s.rows[sel[y]];
        // A row is compared with its neighbour in the sort, even when that one has already been
        // summed away, while the amounts go to the head of the run. The extra names are compared
        // in addition to either test.
        if ((a.differs ? a.differs(r, before) : differsByOrder(x, y)) || namesDiffer(specs[x], specs[y])) {
            head = sel[x];
            continue;
        }
        BuiHeyaRow& h = s.rows[head];
        for (Col c : {Suryo, KansanSuryo, Suryo2, KansanSuryo2}) {
            // A missing amount ends the export, because counting it as 0 would give a total that
            // looks complete.
            if (r[c].isNull() || h[c].isNull())
                throw stepError(QStringLiteral("AddingUp_Err"), QStringLiteral("数量がありません。"));
            h[c] = Value(h[c].toCurrency() + r[c].toCurrency());
        }
        // Only marked here, so the indexes in `sel` and those of later steps stay valid until
        // dropRows.
        gone[sel[x]] = true;
    }
}

// The adding-up of combined finishes block by block: a block is a head
// row (合成フラグ 1) with the rows after it up to the next head; a block
// equal to the block before it, row for row on `keys` and the extra names,
// adds its head's quantities to its group's head and is dropped whole.
void addUpBlocks(Summary& s, std::vector<bool>& gone, const std::vector<Col>& order, const std::vector<Col>& keys,
                 const std::function<bool(const BuiHeyaRow&)>& selects)
{
    std::vector<size_t> sel;
    for (size_t i = 0; i < s.rows.size(); ++i)
        if (!gone[i] && selects(s.rows[i]))
            sel.push_back(i);
    if (sel.size() < 2)
        return;
    // Each selected row's sort columns read once: two values compare as
    // numbers when both read as numbers, else as their texts.
    struct SortKey {
        bool numeric = false;
        double number = 0.0;
        QString text;
    };
    const size_t width = order.size();
    // Indexed by a row's place in the summary and not by its place in `sel`, since the sort moves
    // the entries of `sel` while it reads the keys.
    std::vector<SortKey> sortKeys(s.rows.size() * width);
    for (size_t i : sel) {
        SortKey* k = sortKeys.data() + i * width;
        for (Col c : order) {
            const Value& v = s.rows[i][c];
            k->numeric = v.isNumeric();
            if (k->numeric)
                k->number = v.toDouble();
            k->text = v.toDisplayText();
            ++k;
        }
    }
    std::stable_sort(sel.begin(), sel.end(), [&](size_t x, size_t y) {
        const SortKey* p = sortKeys.data() + x * width;
        const SortKey* q = sortKeys.data() + y * width;
        for (size_t i = 0; i < width; ++i) {
            int d = 0;
            // Two numbers compare by value; a number beside a text compares as text, so 10 comes
            // before "9" there.
            if (p[i].numeric && q[i].numeric)
                d = p[i].number < q[i].number ? -1 : p[i].number > q[i].number ? 1 : 0;
            else
                d = QString::compare(p[i].text, q[i].text);
            if (d)
                return d < 0;
        }
        return false;
    });
    const auto row = [&](size_t i) -> BuiHeyaRow& { return s.rows[sel[i]]; };
    const auto same = [&](size_t a, size_t b) {
        for (Col c : keys)
            if (!sameValue(row(a)[c], row(b)[c]))
                return false;
        return !namesDiffer(s, row(a), row(b));
    };
    // p is the start of the block just before h, and group the start of the block that collects
    // the sum. In a run of equal blocks p moves on and group stays.
    size_t p = 0, group = 0;
    for (size_t h = 1; h < sel.size(); ++h) {
        if (row(h).number(GoseiFlg) != 1)
            continue;
        // The block before h sets the length. If it covers rows 0 to 2 and h is 3, rows 3 to 5 are
        // compared with them one by one. When row 6 is still a member (2), the block at 3 is
        // longer and not equal. Running past the end of the selection also counts as different.
        const size_t len = h - p;
        bool equal = true;
        for (size_t l = 0; l < len && equal; ++l)
            equal = h + l < sel.size() && same(p + l, h + l);
        if (equal && h + len < sel.size() && row(h + len).number(KetsugoFlg) == 2)
            equal = false;
        if (!equal) {
            group = h;
        } else {
            BuiHeyaRow& head = row(group);
            for (Col c : {Suryo, KansanSuryo, Suryo2, KansanSuryo2}) {
                if (row(h)[c].isNull() || head[c].isNull())
                    throw stepError(QStringLiteral("AddingUp_Err"), QStringLiteral("数量がありません。"));
                head[c] = Value(head[c].toCurrency() + row(h)[c].toCurrency());
            }
            // The members go together with their head without their amounts being added, since
            // these state what one unit of the head takes.
            for (size_t l = 0; l < len; ++l)
                gone[sel[h + l]] = true;
        }
        p = h;
    }
}

bool differIn(const BuiHeyaRow& a, const BuiHeyaRow& b, std::initializer_list<Col> cols)
{
    for (Col c : cols)
        if (!sameValue(a[c], b[c]))
            return true;
    return false;
}

} // namespace

// Cuts U+0020 alone; a tab or a full-width blank stays and makes the text count as filled. A text
// of blanks gives an empty one.
QString trimBlanks(const QString& t)
{
    qsizetype a = 0, b = t.size();
    while (a < b && t[a] == u' ')
        ++a;
    while (b > a && t[b - 1] == u' ')
        --b;
    return t.mid(a, b - a);
}

const QStringList& BuiHeyaColumns()
{
    // Read from the schema once and then kept. The columns must stand in the order of Col, because
    // Summary_Write hands over a row's values as they lie in the array.
    static const QStringList cols = [] {
        QStringList out;
        const auto* def = schema::systemDatabase(schema::kProjectTemplate)->def.table(u"部位別部屋別集計");
        for (const auto& c : def->columns)
            out << c.name;
        return out;
    }();
    return cols;
}

std::array<int, 12> ConditionDigits(const QString& conditions)
{
    // Digits are numbered from 1 as the conditions count them, and place 0 stays unused.
    // "01000000001" sets d[2] and d[11] to 1. A short text or a character that is no digit leaves
    // 0, which reads as switched off.
    std::array<int, 12> d{};
    for (int i = 1; i <= 11 && i <= conditions.size(); ++i) {
        const QChar c = conditions[i - 1];
        d[size_t(i)] = c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0;
    }
    return d;
}

// Finds the entry whose first or second range holds the part code, compared by leading numbers:
// "012" counts as 12 and fits 10 to 20. The first entry that fits wins. The return value does not
// tell whether one was found; the emptied code and name do.
bool Get_DaibuiNm(const std::vector<DaibuiEntry>& table, const QString& buiCode, QString& code, QString& name)
{
    code.clear();
    name.clear();
    const long long v = leadingNumber(buiCode);
    for (const DaibuiEntry& e : table) {
        if ((leadingNumber(e.lo1) <= v && v <= leadingNumber(e.hi1)) || (leadingNumber(e.lo2) <= v && v <= leadingNumber(e.hi2))) {
            code = e.code;
            name = e.name;
            break;
        }
    }
    return true;
}

// Sums fitting bodies with the same item codes and TateguKigo. Condition 11 also parts them by
// finish class, and condition 10 by type and take-off. Hiroi comes last in the sort, so among
// otherwise equal keys a normal row (1) stands before a type row (6) and leads the sum.
void TateguC1_AddingUp(Summary& s, const std::array<int, 12>& d)
{
    AddUp a;
    if (d[11] == 1)
        a.order.push_back(SiageKbn);
    a.order.insert(a.order.end(), {Naigai, Shumoku, Kamoku, Shukei, TateguKigo, Hiroi});
    // The names take no part in the sort here, yet addUp still parts two neighbours whose extra
    // names differ.
    a.namesInOrder = false;
    a.selects = [](const BuiHeyaRow& r) { return r.number(Hiroi) == 1 || r.number(Hiroi) == 6; };
    a.differs = [d](const BuiHeyaRow& r, const BuiHeyaRow& p) {
        return (d[11] == 1 && differIn(r, p, {SiageKbn})) || differIn(r, p, {Naigai, Shumoku, Kamoku, Shukei, TateguKigo})
               || (d[10] == 1 && differIn(r, p, {TypeCode, Hiroi}));
    };
    std::vector<bool> gone(s.rows.size(), false);
    addUp(s, gone, a);
    dropRows(s, gone);
}

void TateguC9_AddingUp(Summary& s, const std::array<int, 12>& d)
{
    AddUp a;
    if (d[11] == 1)
        a.order.push_back(SiageKbn);
    if (d[10] == 1)
        a.order.push_back(Hiroi);
    a.order.push_back(Naigai);
    if (d[10] == 1)
        a.order.push_back(TypeCode);
    a.order.insert(a.order.end(), {BashoName, BuiCd, SiageName, KikakuName, SunpoMae, SunpoAto, TaniName});
    a.orderAfterNames = {Category};
    a.selects = [](const BuiHeyaRow& r) { return r.number(Hiroi) == 2 || r.number(Hiroi) == 7; };
    // Fewer columns are compared than are sorted by: neighbours that differ only in place, part or
    // size are summed under the first of them.
    a.differs = [d](const BuiHeyaRow& r, const BuiHeyaRow& p) {
        // Category 101 and those from 103 to 107 form one group whose members may be summed with
        // each other, so 101 and 105 with equal names go together. 102 and categories beyond these
        // join only their own number.
        const auto grouped = [](int c) { return c == 101 || (c >= 103 && c <= 107); };
        const int cr = r.number(Category), cp = p.number(Category);
        return (d[11] == 1 && differIn(r, p, {SiageKbn})) || (d[10] == 1 && differIn(r, p, {Hiroi, TypeCode}))
               || differIn(r, p, {Naigai}) || (cr != cp && !(grouped(cr) && grouped(cp)))
               || differIn(r, p, {SiageName, KikakuName, TaniName});
    };
    std::vector<bool> gone(s.rows.size(), false);
    addUp(s, gone, a);
    dropRows(s, gone);
}

void SiageOut_AddingUp(Summary& s, int pattern, const std::array<int, 12>& d)
{
    // Items 2 to 5 of the pattern switch the splits: by category, by room for outside rows, by
    // cost item and by room for inside rows. The DaibuiCd order of combined finishes belongs to
    // patterns 1 and 2 alone.
    const bool setC = OutPattern_Has(pattern, 2), setR = OutPattern_Has(pattern, 3), setK = OutPattern_Has(pattern, 4),
               setA = OutPattern_Has(pattern, 5), setD = pattern == 1 || pattern == 2;
    const auto plain = [](const BuiHeyaRow& r) { return r.number(GoseiFlg) == 0 && r.number(KetsugoFlg) == 0; };
    const auto combined = [](const BuiHeyaRow& r) { return r.number(GoseiFlg) != 0 || r.number(KetsugoFlg) != 0; };
    // The conversion factor is compared too, because the amounts of a member are made from it: two
    // finishes alike in name but with different shares must not become one block.
    const std::vector<Col> blockAlways = {BuiCd, SiageName, KikakuName, TaniName, Kansan};
    // Sorted by but not compared: these columns hold the rows of one combined finish together in
    // branch order, while blocks of different lines may still be equal.
    const std::vector<Col> blockTail = {HyoBui, HyoSiage, Seq, HyoEda};
    // Shared by the steps below, which run in turn, so a row summed away in one is not counted
    // again in the next. The rows go once, after the last step.
    std::vector<bool> gone(s.rows.size(), false);
    // Outside rows (G).
    {
        AddUp a{plainOutsideKeys(pattern, d), true, {}, {}, [plain](const BuiHeyaRow& r) {
                    return r.text(Naigai) == u"0" && r.number(Hiroi) == 3 && r.number(Category) != 6 && plain(r);
                }};
        addUp(s, gone, a);
    }
    // Outside combined finishes (G_GL).
    {
        std::vector<Col> order, keys;
        if (d[11] == 1)
            order.push_back(SiageKbn);
        if (setC)
            order.push_back(Category);
        if (setR)
            order.insert(order.end(), {Kai, RoomNo});
        // Copied before the tail is added, so the columns of the tail order the blocks without
        // parting them.
        keys = order;
        order.insert(order.end(), blockTail.begin(), blockTail.end());
        keys.insert(keys.end(), blockAlways.begin(), blockAlways.end());
        addUpBlocks(s, gone, order, keys, [combined](const BuiHeyaRow& r) {
            return r.text(Naigai) == u"0" && r.number(Hiroi) == 3 && r.number(Category) != 6 && combined(r);
        });
    }
    // Inside rows of the normal take-off (N1).
    {
        AddUp a{plainInsideKeys(pattern, d), true, {}, {},
                [plain](const BuiHeyaRow& r) { return r.text(Naigai) == u"1" && r.number(Hiroi) == 3 && plain(r); }};
        addUp(s, gone, a);
    }
    // Inside combined finishes of the normal take-off (N1_GL); none by cost item.
    if (!setK) {
        std::vector<Col> order, keys;
        if (d[11] == 1) {
            order.push_back(SiageKbn);
            keys.push_back(SiageKbn);
        }
        if (setD)
            order.push_back(DaibuiCd);
        if (pattern < 11 || pattern > 13)
            keys.push_back(DaibuiCd);
        if (setA) {
            order.insert(order.end(), {Kai, RoomNo});
            keys.insert(keys.end(), {Kai, RoomNo});
        }
        order.insert(order.end(), {HyoBui, HyoSiage});
        // Without the room split, floor and room follow the finish in the sort, which brings equal
        // finishes of different rooms next to each other.
        if (!setA)
            order.insert(order.end(), {Kai, RoomNo});
        order.insert(order.end(), {Seq, HyoEda});
        keys.insert(keys.end(), blockAlways.begin(), blockAlways.end());
        addUpBlocks(s, gone, order, keys, [combined](const BuiHeyaRow& r) {
            return r.text(Naigai) == u"1" && r.number(Hiroi) == 3 && combined(r);
        });
    }
    // Inside rows with the type take-off (N2).
    {
        // Unless digit 7 limits it to the type take-off, this step also takes the normal rows the
        // step before left. Normal rows of 2 and 3 become 5 there, and an equal type row of 4 then
        // makes it 9.
        const bool typeOnly = d[7] == 1;
        AddUp a{plainTypeInsideKeys(pattern, d), true, {}, {}, [plain, typeOnly](const BuiHeyaRow& r) {
                    const int h = r.number(Hiroi);
                    return r.text(Naigai) == u"1" && (h == 8 || (!typeOnly && h == 3)) && plain(r);
                }};
        addUp(s, gone, a);
    }
    // Inside combined finishes with the type take-off (N2_GL); none by cost item.
    if (!setK) {
        // The patterns listed here keep normal combined finishes out of the type blocks, even when
        // digit 7 does not ask for it.
        const bool typeOnly = d[7] == 1 || pattern == 3 || pattern == 4 || pattern == 8 || pattern == 9 || pattern == 14;
        std::vector<Col> order{HyoBui, HyoSiage}, keys;
        if (d[11] == 1) {
            order.push_back(SiageKbn);
            keys.push_back(SiageKbn);
        }
        // Used for ordering alone when rooms are not split: Hiroi is missing from the keys, so a
        // normal and a type block that come together can still be summed.
        order.push_back(setA ? TypeCode : Hiroi);
        if (setA) {
            order.insert(order.end(), {Kai, RoomNo});
            keys.insert(keys.end(), {TypeCode, Kai, RoomNo});
        }
        order.insert(order.end(), {Seq, HyoEda});
        keys.insert(keys.end(), blockAlways.begin(), blockAlways.end());
        addUpBlocks(s, gone, order, keys, [combined, typeOnly](const BuiHeyaRow& r) {
            const int h = r.number(Hiroi);
            return r.text(Naigai) == u"1" && (h == 8 || (!typeOnly && h == 3)) && combined(r);
        });
    }
    dropRows(s, gone);
}

Summary otherShuMain(const SumSources& src, const QString& conditions)
{
    const int pattern = OutPattern_Get(conditions);
    const std::array<int, 12> d = ConditionDigits(conditions);
    Run run(src, pattern, d);
    openLookups(run.lookups(), src);
    run.pass(0);
    run.pass(1);
    Summary& s = run.summary();
    SiageOut2(s, src.project);
    TateguC1_AddingUp(s, d);
    TateguC9_AddingUp(s, d);
    SiageOut_AddingUp(s, pattern, d);
    // s refers to a member of the local Run, so it would be copied without the move.
    return std::move(s);
}

void Summary_Write(Connection& project, const Summary& s)
{
    const QStringList& cols = BuiHeyaColumns();
    QStringList cols2{QStringLiteral("発生順")};
    const auto* def2 = schema::systemDatabase(schema::kProjectTemplate)->def.table(u"部位別部屋別集計２");
    // Starts at 1 because the first column is already in the list by hand. The remaining columns
    // must stand as the buffer below is laid out, the 49 names first and then the 49 codes.
    for (size_t i = 1; i < def2->columns.size(); ++i)
        cols2 << def2->columns[i].name;
    // The rows with lines, each written from one buffer of its values: the
    // layer takes a row's values before it asks for the next.
    std::vector<std::pair<Value, const SpecLines*>> rows2;
    rows2.reserve(size_t(s.specs.size()));
    for (const BuiHeyaRow& r : s.rows) {
        // Rows that share lines are written with their full set each, under their own running
        // number.
        const auto it = s.specs.constFind(r.number(Hassei));
        if (it != s.specs.constEnd())
            rows2.emplace_back(r[Hassei], it->get());
    }
    // Rows sharing their lines follow one another, so the lines are put
    // into the buffer again only where they change.
    std::vector<Value> buffer(1 + 2 * 49);
    const SpecLines* inBuffer = nullptr;
    const auto row2 = [&rows2, &buffer, &inBuffer](size_t i) {
        const auto& [hassei, lines] = rows2[i];
        buffer[0] = hassei;
        if (lines != inBuffer) {
            for (size_t n = 0; n < 49; ++n) {
                buffer[1 + n] = lines->names[n];
                buffer[1 + 49 + n] = lines->codes[n];
            }
            inBuffer = lines;
        }
        return std::span<const Value>(buffer);
    };
    // Emptying and refilling both tables form one transaction. After a failure the rollback brings
    // the former summary back, and the error goes on to the caller, which reports it.
    project.beginWriteTrans();
    try {
        project.execute(QStringLiteral("DELETE FROM ") + kTable);
        project.execute(QStringLiteral("DELETE FROM ") + kTable2);
        project.bulkInsert(kTable, cols, s.rows.size(),
                           [&s](size_t i) { return std::span<const Value>(s.rows[i].v.data(), s.rows[i].v.size()); });
        project.bulkInsert(kTable2, cols2, rows2.size(), row2);
        project.commitTrans();
    } catch (...) {
        project.rollbackTrans();
        throw;
    }
}

} // namespace makeOtherKamokuSum
