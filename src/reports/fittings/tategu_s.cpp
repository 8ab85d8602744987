/*
 * Builds and prints a cross table for one material class: fittings with their materials down the
 * page, the material heads of a fixed-length record file across it. Entry::ActMain checks the
 * arguments, reads heads, options, rows and names, closes the database and hands over to
 * PrintRows. BuildParts arranges the rows into parts with their lines and their area and count
 * totals. The report class then walks a part's lines once per side and sums the material columns
 * while it prints, so the multiplying of type totals is coded both in BuildParts and in detailSet.
 * The lines point into the row vector, which has to outlive the report. The CSV output is fed from
 * the same page events and takes its texts from the layout's controls.
 */
#include "reports/fittings/tategu_s.h"

#include "app/workfile.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "fittings/calc/tatehead.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "reports/cost_item/number_format.h"
#include "reports/fittings/tategu_kk.h"
#include "reports/runtime/field_helpers.h"
#include "reports/runtime/print_csv_out.h"
#include "reports/runtime/record_field_texts.h"
#include "reports/runtime/view_text_ids.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace PrintTateguS {

using platform::Currency;
using platform::Value;
using platform::report::Align;
using platform::report::Font;
using platform::report::Layout;
using platform::report::LayoutBuilder;
using platform::report::LineWeight;
using platform::report::Report;
using platform::report::Section;
using platform::report::SectionKind;

namespace {


// A null field counts as zero, so that sums and perimeters need no test of their own.
Currency tsCur(const Value& v) { return v.isNull() ? Currency{} : reports::CurrencyOf(v); }
// A whole-number field (0 when not a number), read without its Value where
// the record set holds the number.
int tsWhole(const platform::db::Recordset& rs, int i)
{
    std::int64_t n = 0;
    if (rs.numberAt(i, n))
        return int(n);
    const Value v = rs.value(i);
    return v.isNumeric() ? int(v.toInt()) : 0;
}

const char16_t* const kAreaPattern = u"##,##0.00";
const char16_t* const kValuePattern = u"###,##0.00";

// A zero area prints as an empty cell. The value is not rounded here; the callers round it to two
// decimals first, and otherwise a tiny non-zero area would pass the zero test and print as 0.00.
QString tsArea(Currency c) { return c.scaled == 0 ? QString() : reports::RightIn(reports::FormatNumber(c, kAreaPattern), 9); }
QString tsCount(Currency c)
{
    // Rounding comes before the zero test, so a count of 0.4 becomes 0 and leaves the cell empty,
    // while 0.5 prints as 1.
    const Currency r = reports::RoundHalfUp(c, 0);
    return r.scaled == 0 ? QString() : reports::RightIn(QString::number(r.scaled / Currency::Scale), 4);
}
QString tsValue(Currency c)
{
    // As with the counts, the test is on the rounded value: 0.004 leaves the cell empty instead of
    // printing 0.00.
    const Currency r = reports::RoundHalfUp(c, 2);
    return r.scaled == 0 ? QString() : reports::RightIn(reports::FormatNumber(r, kValuePattern), 10);
}

// A formula cut for its field: trailing blanks removed, and from `limit`
// bytes on its first `keep` bytes followed by " ★".
QString tsCut(const QString& text, int keep, int limit)
{
    const QString t = mdlACT::RTrimSpace(text);
    // The lengths are bytes of Shift-JIS, where a full-width character takes two. With keep 30 and
    // limit 35, a text of 34 bytes stays whole and one of 35 becomes 30 bytes plus the three of
    // the mark, 33 in all.
    return kyotu::SjisLenB(t) >= limit ? func::SjisCutB(t, keep) + QStringLiteral(" ★") : t;
}

// The text form of a size in a formula: a null size is written as "0", in step with tsCur, which
// reckons it as zero.
QString tsNumber(const Value& v) { return v.isNull() ? QStringLiteral("0") : reports::CurrencyOf(v).toString(); }

// The column rules; a left-aligned text starts 15 twips right of its rule.
const int kP1Rules[] = {1560, 5593, 6067, 9865, 11736, 13607};
// The heading and detail rules of the later sides have separate tables that differ by a few twips
// in places. The detail values are placed from the second table, so a moved column needs both
// changed, along with the lefts below.
const int kP2HeadRules[] = {2325, 4196, 6067, 7938, 9809, 11680, 13551};
const int kP2DetailRules[] = {2325, 4200, 6067, 7935, 9810, 11685, 13551};
const int kP1ValueLefts[] = {10217, 12088, 13959};
const int kP2ValueLefts[] = {2670, 4545, 6405, 8295, 10155, 12030, 13905};
const int kP1HeadLefts[] = {9880, 11751, 13622};
const int kP1UnitLefts[] = {10589, 12470, 14341};
const int kP2HeadLefts[] = {2340, 4211, 6082, 7953, 9824, 11695, 13566};
const int kP2UnitLefts[] = {3059, 4920, 6791, 8670, 10545, 12420, 14280};

// Makes a control name from prefix, side and column: "fld値", 1, 2 gives "fld値12". The side is 1 or
// 2 only, since the second and each later side use the same set of controls. The layout, the CSV
// map and initialize all build their names here, so they have to agree on the prefix.
QString tsName(const char* prefix, int side, int k) { return QStringLiteral("%1%2%3").arg(QString::fromUtf8(prefix)).arg(side).arg(k); }

// The order matters: detailSet addresses these controls by their position, for instance 4 for the
// area and 6 for the item formula. A new field belongs at the end.
const char* const kSide1Fields[] = {"fld建具記号1", "fld階1", "fld形状", "fld寸法", "fld建具面積", "fld個所", "fld附属計算式", "fld符号"};
const char* const kHeadingFields[] = {"fld計見出し", "fld計見出し1", "fld計見出し2", "fldタイプ倍1", "fldタイプ倍2"};
// The detail sections of the CSV map: a side-1 line, a later side's line, a
// total and a type total.
const int kCsvDetailSections[] = {11, 12, 21, 31};

} // namespace

bool ParseArgs(const mdlACT::ReportArgs& in, Args& out, platform::Messages& box)
{
    // This has to succeed before a cell is read below, as the cells are then taken by fixed index.
    if (!mdlACT::TakeCommonArgs(in, 8, out, box))
        return false;
    out.edition6 = in.cells[0].trimmed() == QStringLiteral("6");
    out.floorMode = mdlACT::LeadingDigits(in.cells[1]);
    out.startPage = mdlACT::LeadingDigits(in.cells[2]);
    out.csvFile = in.cells[3].trimmed();
    out.splitCount = mdlACT::LeadingDigits(in.cells[4]);
    out.csvTempDir = in.cells[5];
    const QString cls = in.cells[6].trimmed();
    // A single character from 1 to 7 is accepted; "0", "8", "12" or an empty cell gives 0, which
    // is refused below with a message. The other cells of this report are not refused here,
    // whatever they hold.
    out.materialClass = cls.size() == 1 && cls[0] >= u'1' && cls[0] <= u'7' ? cls.toInt() : 0;
    out.typeKbn = mdlACT::LeadingDigits(in.cells[7]);
    if (out.materialClass == 0) {
        box.msgBox(QStringLiteral("パラメータの指定に誤りが有ります。確認してください"), platform::mb::Exclamation);
        return false;
    }
    return true;
}

// Classes 3 and 4 share one name because they are one report: ReadRows takes the materials of both
// for either, and BuildParts gives both the perimeter in place of the area. An unknown class gives
// an empty name, which TitleLabel passes on without its brackets.
QString ReportName(int c)
{
    switch (c) {
    case 1: return QStringLiteral("建具塗装集計表");
    case 2: return QStringLiteral("建具ガラス集計表");
    case 3:
    case 4: return QStringLiteral("建具ﾓﾙﾀﾙ･ｺｰｷﾝｸﾞ集計表");
    case 5: return QStringLiteral("建具金物集計表");
    case 6: return QStringLiteral("建具その他集計表");
    case 7: return QStringLiteral("建具内装集計表");
    default: return {};
    }
}

QString TitleLabel(int c)
{
    const QString n = ReportName(c);
    return n.isEmpty() ? n : QStringLiteral("（仕上　") + n + QStringLiteral("）");
}

std::vector<Head> ReadHeads(const QByteArray& bytes, const QString& fileName)
{
    std::vector<Head> out;
    // The record count is rounded to the nearest whole: a remainder of less than half a record is
    // ignored, while a longer one counts as a record and has to pass the length check in the loop.
    const int n = int((bytes.size() + Tategu::kTateheadRecord / 2) / Tategu::kTateheadRecord);
    out.reserve(size_t(n));
    // The records repeat their codes, units and blank fields: each field's
    // text is decoded once and shared.
    reports::RecordFieldTexts texts(8);
    const QByteArrayView all(bytes);
    for (int i = 0; i < n; ++i) {
        const qsizetype at = qsizetype(i) * Tategu::kTateheadRecord;
        // The last record may run short, so its slice is clipped to the end of the data. Up to two
        // missing bytes are accepted. The last field read ends at byte 181, so the record length
        // less two must not fall below that.
        const QByteArrayView rec = all.sliced(at, std::min<qsizetype>(Tategu::kTateheadRecord, all.size() - at));
        if (rec.size() < Tategu::kTateheadRecord - 2)
            throw platform::Error(0, QStringLiteral("%1 の %2 行目が短すぎます。").arg(QFileInfo(fileName).fileName()).arg(i + 1), QStringLiteral("PrintP_TateguS"));
        Head h;
        h.key = texts.text(0, rec.sliced(0, 3));
        // A blank mark becomes "2", just as ReadRows does for the database rows. BuildParts
        // compares the two codes as texts, so both places have to map a blank alike.
        h.naigai = rec.at(3) == ' ' ? QStringLiteral("2") : texts.text(7, rec.sliced(3, 1));
        // Anything but "0" counts as outside here, the shared code "2" included.
        h.outside = h.naigai != QStringLiteral("0");
        h.unit = texts.text(1, rec.sliced(4, 1));
        h.unitName = texts.text(2, rec.sliced(5, 4));
        h.nameCodes = texts.text(3, rec.sliced(9, 6));
        h.name = texts.text(4, rec.sliced(15, 64));
        h.specCodes = texts.text(5, rec.sliced(111, 6));
        h.spec = texts.text(6, rec.sliced(117, 64));
        out.push_back(std::move(h));
    }
    return out;
}

Options ReadOptions(platform::db::Connection& work)
{
    Options o;
    // Each option has its own try block, so that a table or field that cannot be read leaves that
    // one option at its default and the other is still looked up. A failure here does not stop the
    // report, unlike one in ReadRows or ReadNames.
    try {
        auto rs = work.query(QStringLiteral("SELECT 建具記号変換 FROM オプションＶ２"));
        o.symbolConversion = rs->eof() || !rs->value(0).isNumeric() ? 0 : int(rs->value(0).toInt());
    } catch (const platform::Error&) {
        o.symbolConversion = 0;
    }
    try {
        auto rs = work.query(QStringLiteral("SELECT 細目設定 FROM オプション"));
        if (!rs->eof() && rs->value(0).isNumeric()) {
            // A setting in this list turns detailCodes on. BuildParts then wants the name and
            // specification codes to match as well as the texts before it puts a material in a
            // column.
            static const int kModes[] = {10, 11, 12, 110, 111, 112, 1010, 1011, 1012, 1110, 1111, 1112};
            const int m = int(rs->value(0).toInt());
            o.detailCodes = std::find(std::begin(kModes), std::end(kModes), m) != std::end(kModes);
        }
    } catch (const platform::Error&) {
        o.detailCodes = false;
    }
    return o;
}

std::vector<Row> ReadRows(platform::db::Connection& work, const Args& a)
{
    const bool floors = a.floorMode == 1 || a.floorMode == 2;
    // The range of 印刷情報 (the type take-off's own fields).
    const QString pre = a.typeKbn != 0 ? QStringLiteral("タイプ積算_") : QString();
    std::optional<QString> naigaiOnly;
    int siageOnly = 0;
    {
        auto rs = work.query(QStringLiteral("SELECT %1建具集計表範囲, %1建具集計表範囲内外, %1建具集計表範囲仕上区分 FROM 印刷情報").arg(pre));
        if (!rs->eof() && rs->value(0).isNumeric() && rs->value(0).toInt() != 0) {
            // The stored number runs opposite to the codes of the rows: 1 gives 1 - 1 = "0",
            // inside, and 0 gives "1", outside. Another value, or the 2 used for a field that is
            // no number, sets no limit.
            const int v = rs->value(1).isNumeric() ? int(rs->value(1).toInt()) : 2;
            if (1 - v == 0 || 1 - v == 1)
                naigaiOnly = QString::number(1 - v);
            siageOnly = rs->value(2).isNumeric() ? int(rs->value(2).toInt()) : 0;
        }
    }
    // The floor order.
    QHash<QString, double> floorOrder;
    // The sort keys of the floors. Floors take the key of the floor table, building types their
    // own code as a number. Where a code occurs twice its first row counts. With neither, the map
    // stays empty and the floor has no part in the sort.
    if (a.floorMode == 1 && a.typeKbn == 0) {
        for (auto rs = work.query(QStringLiteral("SELECT 階ｺｰﾄﾞ, キー FROM 階構成")); !rs->eof(); rs->moveNext())
            if (!floorOrder.contains(mdlACT::FieldText(rs->value(0))))
                floorOrder.insert(mdlACT::FieldText(rs->value(0)), rs->value(1).isNumeric() ? rs->value(1).toDouble() : 0.0);
    } else if (floors) {
        // A type whose code is not a whole number gets no entry, so its fittings count as unknown
        // in the order and sort ahead of the known ones.
        for (auto rs = work.query(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ FROM O_建物ﾀｲﾌﾟA4")); !rs->eof(); rs->moveNext())
            if (const auto c = mdlACT::WholeNumber(mdlACT::FieldText(rs->value(0))); c && !floorOrder.contains(mdlACT::FieldText(rs->value(0))))
                floorOrder.insert(mdlACT::FieldText(rs->value(0)), double(*c));
    }

    // The material rows of the class, summed by their group. The fields
    // are read as views of the stored texts; each distinct text becomes a
    // string once, shared by the rows, and the groups are keyed by the
    // texts' numbers. A material keeps only the numbers of its texts until
    // the rows are made.
    reports::ViewTextIds texts;
    // The inside/outside code of a row, as the pre-step writes it into
    // Tatehead.txt: a blank mark is shared ("2").
    // Each field's texts are looked up by its last few first (codes,
    // names and symbols repeat from row to row).
    using FieldIds = std::array<reports::LastTextId, 17>;
    auto naigaiId = [&texts](reports::LastTextId& field, QStringView stored) {
        const QStringView t = stored.trimmed();
        return field.id(texts, t.isEmpty() ? QStringView(u"2") : t);
    };
    // The texts of a material: name, specification, unit, sign, formula,
    // name codes and specification codes; the next material of its
    // fitting in reading order, -1 the last.
    struct Mat {
        // The texts are numbers in `texts`, in the order the final loop unpacks them: 0 is the
        // name and 6 the specification codes. The coefficient and SEQNO of the group are not kept,
        // as they only serve to tell materials apart.
        std::array<int, 7> text{};
        Currency quantity;
        int next = -1;
    };
    // The materials of one fitting as a linked list through Mat::next, by index and not by
    // pointer, since `mats` grows and moves its elements while the list is built.
    struct Chain {
        int first = -1, last = -1;
    };
    using FitKey = std::array<int, 4>; // inside/outside, symbol, finish class, floor
    const int cls = a.materialClass;
    const QString clsText = QString::number(cls);
    std::vector<Mat> mats;
    std::unordered_map<FitKey, Chain, reports::IdKeyHash> matsOf;
    std::unordered_map<std::array<int, 13>, int, reports::IdKeyHash> matAt;
    // Marks the inside/outside codes that have at least one material of the class. The fittings
    // read afterwards are dropped when their code is not marked, so the materials have to be read
    // first.
    std::vector<char> sides; // by the text number of an inside/outside code
    // Without a split by floor each row gets this one number, of the empty text. The keys then
    // keep their shape and the floor part of them is equal throughout.
    const int noFloor = texts.id(QStringView());
    {
        const QString sql = QStringLiteral(
            "SELECT 内外指示, 建具記号, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 附属材料名称, 附属規格名称, 単位, 符号, 附属計算式, 名称科目ｺｰﾄﾞ, "
            "名称材料ｺｰﾄﾞ, 規格分類ｺｰﾄﾞ, 規格ｺｰﾄﾞ, 指示係数, SEQNO, 数量, 材料区分 FROM C_建具廻 WHERE タイプ区分 = ? "
            "ORDER BY SEQNO");
        QString codes;
        FieldIds last;
        for (auto rs = work.query(sql, {Value(a.typeKbn)}); !rs->eof(); rs->moveNext()) {
            const QStringView mk = rs->textView(16).trimmed();
            // Classes 3 and 4 are read together. Other rows are passed over before their texts are
            // looked up, so they add nothing to the text table.
            const bool match = (cls == 3 || cls == 4) ? (mk == u"3" || mk == u"4") : mk == clsText;
            if (!match)
                continue;
            const int naigai = naigaiId(last[0], rs->textView(0));
            const int symbol = last[1].id(texts, rs->textView(1));
            const int siage = tsWhole(*rs, 2);
            const int floor = floors ? last[3].id(texts, rs->textView(3)) : noFloor;
            // The group key of a material row: places 0 to 3 are the fitting, 4 to 8 the fields of
            // the same number in the query, 9 and 10 the joined codes, 11 the coefficient and 12
            // the SEQNO. Two rows add up only when all thirteen agree; a different SEQNO alone
            // keeps them as two materials.
            std::array<int, 13> grp{naigai, symbol, siage, floor};
            for (int f = 4; f <= 8; ++f)
                grp[size_t(f)] = last[size_t(f)].id(texts, rs->textView(f));
            // The name and specification codes, each two fields in one text.
            auto joined = [&](int at, int first) {
                // Both fields go into one shared buffer, which the next call overwrites, so the
                // text's number is taken at once. The two codes are joined without a separator,
                // the same form in which a head holds them in one six-byte field.
                codes.resize(0); // its buffer reused
                codes += rs->textView(first);
                codes += rs->textView(first + 1);
                grp[size_t(at)] = last[size_t(first)].id(texts, codes);
            };
            joined(9, 9);
            joined(10, 11);
            grp[11] = last[13].id(texts, rs->textView(13));
            grp[12] = tsWhole(*rs, 14);
            std::int64_t scaled = 0;
            const Currency quantity = rs->numberAt(15, scaled) ? Currency::fromScaled(scaled) : tsCur(rs->value(15));
            // The text numbers are shared by all fields, so an inside/outside code can have any
            // number; the vector grows to reach it and the gaps stay 0.
            if (size_t(naigai) >= sides.size())
                sides.resize(size_t(naigai) + 1, 0);
            sides[size_t(naigai)] = 1;
            // The map stores the index the new material is about to get. It is right only because
            // the push_back below follows in the same pass whenever the entry is fresh.
            if (const auto [it, fresh] = matAt.try_emplace(grp, int(mats.size())); !fresh) {
                Mat& s = mats[size_t(it->second)];
                s.quantity = s.quantity + quantity;
                continue;
            }
            // Hooks the new material behind the fitting's last one. If materials 0 and 3 belong to
            // one fitting, the first sets first and last to 0; the second sets the next of 0 to 3
            // and last to 3. The reading order by SEQNO is thereby kept in print.
            Chain& ofFit = matsOf[FitKey{naigai, symbol, siage, floor}];
            (ofFit.last < 0 ? ofFit.first : mats[size_t(ofFit.last)].next) = int(mats.size());
            ofFit.last = int(mats.size());
            mats.push_back({{grp[4], grp[5], grp[6], grp[7], grp[8], grp[9], grp[10]}, quantity, -1});
        }
    }

    // The fittings, summed by their group.
    struct Fit {
        // A fitting with its sort values beside the printed row. `key` is the link to its
        // materials; `floorKnown` tells a floor with key 0 from one that the floor order does not
        // have.
        Row f;
        FitKey key{};
        int seq = 0;
        double floorKey = 0;
        bool floorKnown = false;
    };
    std::vector<Fit> fits;
    std::unordered_map<std::array<int, 5>, size_t, reports::IdKeyHash> fitAt;
    {
        QString sql = QStringLiteral("SELECT 内外指示, 建具記号, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 集計, 形状, 計算式, 建具巾, 建具高, 増減分巾, 増減分高, "
                                     "建具面積, 建具個所, SEQNO FROM C_建具拾 WHERE タイプ区分 = ?");
        platform::db::Params p{Value(a.typeKbn)};
        // The finish class is limited in the query. Its parameter has to be added after the type
        // division, in the order of the question marks.
        if (siageOnly != 0) {
            sql += QStringLiteral(" AND 仕上区分ｺｰﾄﾞ = ?");
            p.push_back(Value(siageOnly));
        }
        sql += QStringLiteral(" ORDER BY SEQNO");
        FieldIds last;
        // The floor order of a floor's text number: -1 not looked up yet,
        // 0 not in the order, 1 its key in `floorKeys`.
        std::vector<signed char> floorFound;
        std::vector<double> floorKeys;
        for (auto rs = work.query(sql, p); !rs->eof(); rs->moveNext()) {
            const QStringView stored = rs->textView(0);
            // The limit is tested on the stored text, before a blank is turned into "2". It can
            // only be "0" or "1", so shared fittings, blank or "2", are left out as soon as a
            // limit is set.
            if (naigaiOnly && stored != *naigaiOnly)
                continue;
            const int naigai = naigaiId(last[0], stored);
            // A fitting on a side without one material of the class is left out altogether. On a
            // side that has some, a fitting without materials of its own is still listed.
            if (size_t(naigai) >= sides.size() || !sides[size_t(naigai)])
                continue;
            const int symbol = last[1].id(texts, rs->textView(1));
            const int siage = tsWhole(*rs, 2);
            const int floor = floors ? last[3].id(texts, rs->textView(3)) : noFloor;
            const int shukei = last[4].id(texts, rs->textView(4));
            Currency c;
            // A count that cannot be read as a number is taken as zero; the fitting itself stays
            // in the list.
            const Currency count = Currency::parse(rs->textView(12).trimmed(), c) ? c : Currency{};
            // Only the counts of rows with the same key are added. Shape, formula, sizes and area
            // come from the first row read, the one with the lowest SEQNO, and that SEQNO also
            // decides its place in the sort.
            if (const auto [it, fresh] = fitAt.try_emplace(std::array<int, 5>{siage, naigai, symbol, shukei, floor}, fits.size());
                !fresh) {
                Row& f = fits[it->second].f;
                f.count = f.count + count;
                continue;
            }
            Fit& x = fits.emplace_back();
            x.f.naigai = texts.text(naigai);
            x.f.symbol = texts.text(symbol);
            x.f.siage = siage;
            x.f.floor = texts.text(floor);
            x.f.shukei = texts.text(shukei);
            x.f.shape = texts.text(last[5].id(texts, rs->textView(5)));
            x.f.formula = texts.text(last[6].id(texts, rs->textView(6)));
            x.f.width = rs->value(7);
            x.f.height = rs->value(8);
            x.f.extraWidth = rs->value(9);
            x.f.extraHeight = rs->value(10);
            x.f.area = rs->value(11);
            x.f.count = count;
            x.seq = tsWhole(*rs, 13);
            // A floor is looked up in the floor order once and its result kept by the text number,
            // since the same few floors return on a great many rows. Both vectors grow together,
            // so one index fits both.
            if (size_t(floor) >= floorFound.size()) {
                floorFound.resize(size_t(floor) + 1, -1);
                floorKeys.resize(size_t(floor) + 1, 0.0);
            }
            if (floorFound[size_t(floor)] < 0) {
                const auto fo = floorOrder.constFind(x.f.floor);
                floorFound[size_t(floor)] = fo != floorOrder.constEnd() ? 1 : 0;
                floorKeys[size_t(floor)] = fo != floorOrder.constEnd() ? *fo : 0.0;
            }
            x.floorKnown = floorFound[size_t(floor)] == 1;
            x.floorKey = floorKeys[size_t(floor)];
            x.key = FitKey{naigai, symbol, siage, floor};
        }
    }
    // The fittings in print order: their numbers sorted, stable.
    std::vector<int> order(fits.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // The finish class leads, then inside/outside, floor, summary code and SEQNO. BuildParts finds
    // its floors and subtotals as runs of equal neighbours, so it depends on this order. Since
    // false sorts before true, floors missing from the floor order come first.
    std::stable_sort(order.begin(), order.end(), [&fits](int i, int j) {
        const Fit& x = fits[size_t(i)];
        const Fit& y = fits[size_t(j)];
        return std::tie(x.f.siage, x.f.naigai, x.floorKnown, x.floorKey, x.f.shukei, x.seq) <
               std::tie(y.f.siage, y.f.naigai, y.floorKnown, y.floorKey, y.f.shukei, y.seq);
    });
    std::vector<Row> out;
    out.reserve(mats.size() + fits.size());
    for (const int i : order) {
        const Fit& x = fits[size_t(i)];
        const auto it = matsOf.find(x.key);
        if (it == matsOf.end()) {
            out.push_back(x.f);
            continue;
        }
        // One row is made per material, each with a full copy of the fitting. A fitting with three
        // materials gives three rows with the same area and count, which is why BuildParts adds
        // those only once. A fitting without any gives the single row above, with hasMaterial
        // unset.
        for (int m = it->second.first; m >= 0; m = mats[size_t(m)].next) {
            const Mat& mt = mats[size_t(m)];
            Row& r = out.emplace_back(x.f);
            r.hasMaterial = true;
            r.material = texts.text(mt.text[0]);
            r.spec = texts.text(mt.text[1]);
            r.unit = texts.text(mt.text[2]);
            r.sign = texts.text(mt.text[3]);
            r.matFormula = texts.text(mt.text[4]);
            r.nameCodes = texts.text(mt.text[5]);
            r.specCodes = texts.text(mt.text[6]);
            r.quantity = mt.quantity;
        }
    }
    return out;
}

Names ReadNames(platform::db::Connection& work, const Args& a)
{
    // The names come from the reader of another report, which gets only the floor mode; the rest
    // of its arguments keep their defaults.
    PrintTategu::Args names;
    names.floorMode = a.floorMode;
    return PrintTategu::ReadNames(work, names);
}

Perimeter PerimeterCalc(const Value& w, const Value& h, const Value& extraW, const Value& extraH, const QString& shape)
{
    const Currency W = tsCur(w), H = tsCur(h);
    const Currency two = Currency::fromScaled(2 * Currency::Scale);
    const QString base = QStringLiteral("(") + tsNumber(w) + u'+' + tsNumber(h) + QStringLiteral(")*2");
    const int s = mdlACT::WholeNumber(shape).value_or(-1);
    if ((s >= 0 && s <= 4) || (s >= 9 && s <= 12))
        return {base, (W + H) * two};
    if (s == 5 || s == 7)
        return {base + u'+' + tsNumber(extraH) + QStringLiteral("*2"), (W + H) * two + tsCur(extraH) * two};
    if (s == 6 || s == 8)
        return {base + u'+' + tsNumber(extraW) + QStringLiteral("*2"), (W + H) * two + tsCur(extraW) * two};
    // Shape 13 uses the width alone; 31400 is the 3.14 of the formula text in the scaled form of
    // Currency, with four decimals. A shape that is not a number, or is not listed above, falls
    // through to an empty formula and a length of zero.
    if (s == 13)
        return {tsNumber(w) + QStringLiteral("*2*3.14"), W * two * Currency::fromScaled(31400)};
    return {};
}

int Part::sides() const
{
    if (pages() == 0)
        return 0;
    // Rounds the columns beyond the first side up to whole sides. With 3 columns on side 1 and 7
    // on each further one, 11 columns give 1 + (8 + 6) / 7 = 3 sides, and 10 columns give 1 + (7 +
    // 6) / 7 = 2.
    return heads <= kFirstSideColumns ? 1 : 1 + (heads - kFirstSideColumns + kSideColumns - 1) / kSideColumns;
}

std::vector<Part> BuildParts(const std::vector<Row>& rows, const std::vector<Head>& heads, const Args& a, const Options& o,
                             const Names& names, QStringList* skipped)
{
    // The groups of the material columns, in file order, each with the
    // columns of every inside/outside code in the order the codes come.
    struct Side {
        // The columns of one inside/outside code as a range of head indexes, both ends included.
        // It is a range and not a list, so the heads of a code have to stand together within their
        // group.
        QString naigai;
        int first = -1, last = -1;
    };
    struct Group {
        QString key;
        std::vector<Side> sides;
    };
    std::vector<Group> groups;
    for (int i = 0; i < int(heads.size()); ++i) {
        const Head& h = heads[size_t(i)];
        // Only neighbouring heads with the same key form a group; a key that returns after another
        // one opens a new group.
        if (groups.empty() || groups.back().key != h.key)
            groups.push_back({h.key, {}});
        std::vector<Side>& sides = groups.back().sides;
        auto s = std::find_if(sides.begin(), sides.end(), [&h](const Side& x) { return x.naigai == h.naigai; });
        if (s == sides.end())
            s = sides.insert(sides.end(), Side{h.naigai, i, i});
        s->last = i;
    }
    const bool floors = a.floorMode == 1 || a.floorMode == 2;
    const bool perimeter = a.materialClass == 3 || a.materialClass == 4;
    // The column texts a row's material is matched on, trimmed once.
    struct Trimmed {
        QString name, spec, unit;
    };
    std::vector<Trimmed> trimmed;
    trimmed.reserve(heads.size());
    for (const Head& h : heads)
        trimmed.push_back({h.name.trimmed(), h.spec.trimmed(), h.unit.trimmed()});
    std::vector<Part> parts;
    // First every part not inside (outside, then shared, within a finish
    // class), then the inside parts.
    std::vector<std::pair<const Group*, const Side*>> sidesInOrder;
    for (const Group& g : groups)
        for (const Side& side : g.sides)
            sidesInOrder.emplace_back(&g, &side);
    for (const bool outsidePhase : {true, false}) {
        for (const auto& [g, sidePtr] : sidesInOrder) {
            const Side& side = *sidePtr;
            if ((side.naigai != QStringLiteral("0")) != outsidePhase)
                continue;
            Part p;
            p.key = g->key;
            p.naigai = side.naigai;
            p.outside = outsidePhase;
            p.firstHead = side.first;
            p.heads = side.last - side.first + 1;
            // The finish class of the records as a number: a code written
            // zero-filled or blank-padded is the same class.
            const std::optional<int> code = mdlACT::WholeNumber(g->key);
            // These pointers, and those in the lines made from them, lead into the caller's
            // `rows`, which must therefore not be changed or freed while the parts are in use. A
            // key that is not a whole number matches no row, and a part without rows is not made.
            std::vector<const Row*> in;
            for (const Row& r : rows)
                if (code && r.siage == *code && r.naigai == p.naigai)
                    in.push_back(&r);
            if (in.empty())
                continue;
            // Any start value from kLinesPerPage - 1 up makes the first bump go to 0. From then on
            // the counter stands for the place on the page, from 0, of the line just added.
            int counter = 997;
            auto bump = [&counter] {
                if (++counter > kLinesPerPage - 1)
                    counter = 0;
            };
            const Row* lastRow = nullptr;
            auto blank = [&] {
                // A blank line is added only while the count shows room for it on the page, so the
                // gap after a total is not carried to the top of the next one. detailFormat also
                // drops a blank it meets on the first line of a page.
                if (counter + 1 <= kLinesPerPage - 1) {
                    ++counter;
                    p.lines.push_back({LineKind::Blank, lastRow, {}, {}, {}, -1, {}});
                } else {
                    counter = 0;
                }
            };
            // A total keeps the last fitting row before it, and from there detailSet takes the
            // floor or type. The pointer is set by then, since a total follows at least one detail
            // line.
            auto total = [&](LineKind k, Currency area, Currency count) {
                bump();
                p.lines.push_back({k, lastRow, {}, area, count, -1, {}});
            };
            Currency grandA, grandC;
            size_t i = 0;
            while (i < in.size()) {
                // A floor run (the whole part without floors).
                const QString floor = in[i]->floor;
                Currency floorA, floorC;
                while (i < in.size() && (!floors || in[i]->floor == floor)) {
                    const QString shukei = in[i]->shukei;
                    Currency subA, subC;
                    // The row whose area and count were added last. The rows of a fitting stand
                    // together and a symbol occurs for one fitting only within such a run, so a
                    // change of symbol means a new fitting. With an area of 1.80, a count of 2 and
                    // three materials, 1.80 and 2 go into the subtotal once.
                    const Row* summed = nullptr;
                    while (i < in.size() && (!floors || in[i]->floor == floor) && in[i]->shukei == shukei) {
                        const Row& r = *in[i];
                        Line l;
                        l.row = &r;
                        // For the perimeter classes the length travels in the area field, through
                        // the totals too; reportStart changes the heading to suit.
                        if (perimeter) {
                            const Perimeter pc = PerimeterCalc(r.width, r.height, r.extraWidth, r.extraHeight, r.shape);
                            l.formula = pc.formula;
                            l.area = pc.length;
                        } else {
                            l.formula = r.formula;
                            l.area = tsCur(r.area);
                        }
                        l.count = reports::RoundHalfUp(r.count, 0);
                        if (r.hasMaterial) {
                            l.quantity = reports::RoundHalfUp(r.quantity, 2);
                            const QStringView material = QStringView(r.material).trimmed(), spec = QStringView(r.spec).trimmed(),
                                             unit = QStringView(r.unit).trimmed();
                            // The first head that fits wins, and the column is counted from the
                            // part's first head. Names, specification and unit are compared
                            // trimmed, the codes as they are stored.
                            for (int h = p.firstHead; h < p.firstHead + p.heads; ++h) {
                                const Head& hd = heads[size_t(h)];
                                const Trimmed& t = trimmed[size_t(h)];
                                if (t.name == material && t.spec == spec && t.unit == unit &&
                                    (!o.detailCodes || (hd.nameCodes == r.nameCodes && hd.specCodes == r.specCodes))) {
                                    l.column = h - p.firstHead;
                                    break;
                                }
                            }
                            // The line stays in the part with column -1, so the fitting prints
                            // without this quantity, and the quantity enters no total. The name is
                            // noted for the warning in PrintRows, possibly more than once; a
                            // caller that does not want the list passes null.
                            if (l.column < 0 && skipped)
                                *skipped << r.symbol.trimmed() + QStringLiteral(" ") + r.material.trimmed();
                        }
                        bump();
                        if (!summed || summed->symbol != r.symbol) {
                            subA = subA + reports::RoundHalfUp(l.area, 2);
                            subC = subC + reports::RoundHalfUp(r.count, 2);
                            summed = &r;
                        }
                        lastRow = &r;
                        p.lines.push_back(std::move(l));
                        ++i;
                    }
                    total(LineKind::SubTotal, subA, subC);
                    blank();
                    floorA = floorA + subA;
                    floorC = floorC + subC;
                    // Without floors the outer loop runs once and no floor total follows, so the
                    // subtotals go straight into the grand total. With floors they reach it
                    // through the floor sums below; adding them here as well would count them
                    // twice.
                    if (!floors) {
                        grandA = grandA + subA;
                        grandC = grandC + subC;
                    }
                }
                if (floors) {
                    total(LineKind::FloorTotal, floorA, floorC);
                    if (a.floorMode == 1) {
                        blank();
                        grandA = grandA + floorA;
                        grandC = grandC + floorC;
                    } else {
                        // A type without an entry counts as one. With a floor sum of 12.50 and a
                        // type count of 4, the type total and the share of the grand total are
                        // both 50.00. The quantities of the columns are multiplied in the same way
                        // in detailSet.
                        const int k = names.types.value(floor, TypeEntry{QString(), 1}).count;
                        const Currency kk = Currency::fromScaled(qint64(k) * Currency::Scale);
                        total(LineKind::TypeTotal, floorA * kk, floorC * kk);
                        blank();
                        grandA = grandA + floorA * kk;
                        grandC = grandC + floorC * kk;
                    }
                }
            }
            total(LineKind::GrandTotal, grandA, grandC);
            parts.push_back(std::move(p));
        }
    }
    return parts;
}

Layout apPrintTateguS()
{
    auto font = [](double size) { return Font{QStringLiteral("ＭＳ 明朝"), size, false}; };
    LayoutBuilder b(QStringLiteral("apPrintTateguS"));
    b.page(platform::report::kA4LongTwips, platform::report::kA4ShortTwips).margins(624, 1049, 0, 0);
    b.section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 630)
        .font(font(9))
        .label(QStringLiteral("Hed帳表名"), 0, 0, 3500, 180, {})
        .font(font(12))
        .field(QStringLiteral("Hedタイトル"), 660, 180, 10771, 270, {}, Align::Center)
        .font(font(9))
        .field(QStringLiteral("Hed日付"), 11732, 270, 1590, 180)
        .font(font(10))
        .field(QStringLiteral("Hedページ"), 13568, 270, 1170, 210)
        .font(font(9))
        .label(QStringLiteral("Hed内外"), 0, 425, 3898, 180, {})
        .font(font(10))
        .field(QStringLiteral("Hedサイド"), 14625, 270, 930, 210);

    // Draws the frame of a heading band. The rule names carry the prefix, as both bands lie in one
    // layout and their controls are told apart by name.
    auto frame = [&b](const QString& p, const int* rules, int n) {
        b.line(p + QStringLiteral("Top"), 0, 0, 15536, 0)
            .line(p + QStringLiteral("Bottom"), 0, 1132, 15536, 1132)
            .line(p + QStringLiteral("Left"), 0, 0, 0, 1140)
            .line(p + QStringLiteral("Right"), 15536, 0, 15536, 1140)
            .line(p + QStringLiteral("Mid"), 0, 888, 15536, 888);
        // The column rules reach the band's bottom edge and join those of
        // the first line.
        for (int i = 0; i < n; ++i)
            b.line(p + QStringLiteral("V%1").arg(i), rules[i], 0, rules[i], 1140);
    };
    b.section(SectionKind::GroupHeader, QStringLiteral("GrpHd_P1"), 1140).font(font(9));
    frame(QStringLiteral("LineP1"), kP1Rules, 6);
    b.label(QStringLiteral("Lbl階1"), 30, 660, 360, 180, {})
        .label(QStringLiteral("Label1"), 360, 660, 780, 180, QStringLiteral("建具記号"))
        .label(QStringLiteral("Label2"), 1160, 660, 420, 180, QStringLiteral("形状"))
        .label(QStringLiteral("Label29"), 2295, 645, 300, 180, QStringLiteral("寸法"));
    // The size heading reads 寸 and 法 apart across its column: the first
    // box holds one character on paper (its whole text is the CSV's heading).
    b.last().cutToBox = true;
    b.label(QStringLiteral("Label31"), 3015, 645, 540, 180, QStringLiteral("法　"))
        .label(QStringLiteral("Label7"), 4750, 645, 840, 180, QStringLiteral("建具面積"))
        .label(QStringLiteral("Label9"), 5608, 660, 472, 180, QStringLiteral("個所"))
        .label(QStringLiteral("Label41"), 6100, 660, 720, 180, QStringLiteral("計算式"))
        .label(QStringLiteral("Label10"), 9405, 0, 420, 180, QStringLiteral("材料"))
        .label(QStringLiteral("Label11"), 9405, 480, 420, 180, QStringLiteral("規格"));
    // Material and specification each have room for two lines; headSet puts both into one text
    // with a line break between them and picks the font size by its length.
    for (int k = 0; k < 3; ++k) {
        b.field(tsName("fld材料", 1, k + 1) + u'a', kP1HeadLefts[k], 0, 1855, 400).last().wordWrap = true;
        b.field(tsName("fld規格", 1, k + 1) + u'a', kP1HeadLefts[k], 480, 1855, 400).last().wordWrap = true;
        b.field(tsName("fld単位", 1, k + 1), kP1UnitLefts[k], 950, 465, 180);
    }
    b.section(SectionKind::GroupHeader, QStringLiteral("GrpHd_P2"), 1140).font(font(9));
    frame(QStringLiteral("LineP2"), kP2HeadRules, 7);
    b.label(QStringLiteral("Lbl階2"), 30, 660, 360, 180, {})
        .label(QStringLiteral("Label32"), 360, 660, 780, 180, QStringLiteral("建具記号"))
        .label(QStringLiteral("Label36"), 1860, 0, 420, 180, QStringLiteral("材料"))
        .label(QStringLiteral("Label37"), 1860, 480, 420, 180, QStringLiteral("規格"));
    for (int k = 0; k < 7; ++k) {
        b.field(tsName("fld材料", 2, k + 1) + u'a', kP2HeadLefts[k], 0, 1855, 400).last().wordWrap = true;
        b.field(tsName("fld規格", 2, k + 1) + u'a', kP2HeadLefts[k], 480, 1855, 400).last().wordWrap = true;
        b.field(tsName("fld単位", 2, k + 1), kP2UnitLefts[k], 950, 465, 180);
    }

    // One band serves every kind of line on every side: the controls of side 1, of the later sides
    // and of the totals lie over each other. What a line shows is settled by detailLayout, which
    // hides the controls of the other side and empties the total headings.
    b.section(SectionKind::Detail, QStringLiteral("Detail"), 230).font(font(9));
    b.field(QStringLiteral("fld階1"), 45, 20, 270, 180)
        .field(QStringLiteral("fld建具記号1"), 360, 20, 780, 180)
        .field(QStringLiteral("fld形状"), 1155, 20, 300, 180)
        .field(QStringLiteral("fld寸法"), 1575, 20, 3105, 180)
        .field(QStringLiteral("fld建具面積"), 4732, 20, 850, 180, {}, Align::Right)
        .field(QStringLiteral("fld個所"), 5605, 20, 425, 180, {}, Align::Right)
        .field(QStringLiteral("fld附属計算式"), 6105, 20, 3331, 180)
        .field(QStringLiteral("fld符号"), 9420, 20, 405, 180);
    for (int k = 0; k < 3; ++k)
        b.field(tsName("fld値", 1, k + 1), kP1ValueLefts[k], 20, 1020, 180, {}, Align::Right);
    b.field(QStringLiteral("fld階2"), 45, 20, 283, 180).field(QStringLiteral("fld建具記号2"), 360, 20, 780, 180);
    for (int k = 0; k < 7; ++k)
        b.field(tsName("fld値", 2, k + 1), kP2ValueLefts[k], 20, 1020, 180, {}, Align::Right);
    b.field(QStringLiteral("fld計見出し"), 1575, 20, 765, 180)
        .field(QStringLiteral("fld計見出し1"), 3615, 20, 960, 180)
        .field(QStringLiteral("fld計見出し2"), 1365, 20, 960, 180)
        .field(QStringLiteral("fldタイプ倍1"), 1575, 20, 2055, 180)
        .field(QStringLiteral("fldタイプ倍2"), 45, 20, 1320, 180);
    // The line's rules reach its bottom edge, so that the rules of
    // consecutive lines join without a gap.
    b.line(QStringLiteral("LineD0"), 0, 0, 0, 230).line(QStringLiteral("LineDR"), 15536, 0, 15536, 230);
    // The position is part of the rule's name, and initialize asks for the rules by the same names
    // from the same tables.
    for (int x : kP1Rules)
        b.line(QStringLiteral("LineD1_%1").arg(x), x, 0, x, 230);
    for (int x : kP2DetailRules)
        b.line(QStringLiteral("LineD2_%1").arg(x), x, 0, x, 230);
    b.line(QStringLiteral("LineLast"), 0, 224, 15536, 224);
    // The footer has no height and prints nothing, but its format event is where the last CSV file
    // is completed.
    b.section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);
    return b.build();
}

// The CSV map (PrintCsvOut_TatSyukei): the part's heading, five heading
// lines and one line per printed line; side 1 gives the fitting columns and
// its three material columns, every further side its seven.
class clsPrintTateguS::CsvMap : public PrintCsvOut::CsvMap {
public:
    CsvMap(mdlACT::RunContext& ctx, platform::Messages& box) : PrintCsvOut::CsvMap(ctx, box, KeyStore::Shared) {}
    void CsvItemSet(const Layout& l)
    {
        PrintCsvOut::CsvMap::CsvItemSet(l);
        resetBreaks();
    }

protected:
    void RegisterItems(platform::report::CsvWriter& w) override
    {
        auto row = [&w](int r, const QString& sec, std::initializer_list<QString> cells) {
            int col = 1;
            for (const QString& c : cells)
                w.addItem(r, col, sec, c);
        };
        const QString e;
        auto names = [](const char* p, int side, int n) {
            std::vector<QString> v;
            for (int k = 1; k <= n; ++k)
                v.push_back(tsName(p, side, k));
            return v;
        };
        auto add = [&w](int r, const QString& sec, int& col, const std::vector<QString>& cells) {
            for (const QString& c : cells)
                w.addItem(r, col, sec, c);
        };
        row(1, QStringLiteral("PageHeader"), {QStringLiteral("Hed内外")});
        const QString p1 = QStringLiteral("GrpHd_P1");
        int col = 1;
        // Empty names keep their columns free, so that the text after them lands in its place. On
        // side 1 the fixed cells take columns 1 to 7 and the materials start at 8; on the later
        // sides they take 1 to 3 and the materials start at 4.
        row(1, p1, {e, e, e, e, e, e, QStringLiteral("Label10")});
        col = 8;
        std::vector<QString> m1, s1;
        for (int k = 1; k <= 3; ++k) {
            m1.push_back(tsName("fld材料", 1, k) + u'a');
            s1.push_back(tsName("fld規格", 1, k) + u'a');
        }
        add(1, p1, col, m1);
        row(2, p1, {e, e, e, e, e, e, e});
        row(3, p1, {e, e, e, e, e, e, QStringLiteral("Label11")});
        col = 8;
        add(3, p1, col, s1);
        row(4, p1, {QStringLiteral("Lbl階1"), QStringLiteral("Label1"), QStringLiteral("Label2"), QStringLiteral("Label29"),
                    QStringLiteral("Label7"), QStringLiteral("Label9"), QStringLiteral("Label41")});
        row(5, p1, {e, e, e, e, e, e, e});
        col = 8;
        add(5, p1, col, names("fld単位", 1, 3));
        const QString p2 = QStringLiteral("GrpHd_P2");
        std::vector<QString> m2, s2;
        for (int k = 1; k <= 7; ++k) {
            m2.push_back(tsName("fld材料", 2, k) + u'a');
            s2.push_back(tsName("fld規格", 2, k) + u'a');
        }
        row(1, p2, {e, e, QStringLiteral("Label36")});
        col = 4;
        add(1, p2, col, m2);
        row(2, p2, {e, e, e});
        row(3, p2, {e, e, QStringLiteral("Label37")});
        col = 4;
        add(3, p2, col, s2);
        row(4, p2, {QStringLiteral("Lbl階2"), QStringLiteral("Label32"), e});
        row(5, p2, {e, e, e});
        col = 4;
        add(5, p2, col, names("fld単位", 2, 7));
        row(1, QStringLiteral("Detail_11"), {QStringLiteral("fld階1"), QStringLiteral("fld建具記号1"), QStringLiteral("fld形状"),
                                             QStringLiteral("fld寸法"), QStringLiteral("fld建具面積"), QStringLiteral("fld個所"),
                                             QStringLiteral("fld附属計算式")});
        col = 8;
        add(1, QStringLiteral("Detail_11"), col, names("fld値", 1, 3));
        // The later sides have this one detail section for totals as well as fittings, and its
        // first three cells stay empty: symbol, floor and total headings are not in their CSV
        // lines.
        row(1, QStringLiteral("Detail_12"), {e, e, e});
        col = 4;
        add(1, QStringLiteral("Detail_12"), col, names("fld値", 2, 7));
        // The heading of a total stands in the column that holds the size on a fitting's line, so
        // that area and count stay in their own columns.
        row(1, QStringLiteral("Detail_21"), {e, e, e, QStringLiteral("fld計見出し"), QStringLiteral("fld建具面積"), QStringLiteral("fld個所"), e});
        col = 8;
        add(1, QStringLiteral("Detail_21"), col, names("fld値", 1, 3));
        row(1, QStringLiteral("Detail_31"), {e, e, QStringLiteral("fldタイプ倍1"), QStringLiteral("fld計見出し1"), QStringLiteral("fld建具面積"),
                                             QStringLiteral("fld個所"), e});
        col = 8;
        add(1, QStringLiteral("Detail_31"), col, names("fld値", 1, 3));
    }
};

// Heads, parts and names are taken over, but the rows the parts point to are not; the caller keeps
// them until the report has run.
clsPrintTateguS::clsPrintTateguS(mdlACT::RunContext& ctx, const Args& args, std::vector<Head> heads, std::vector<Part> parts,
                                 Options options, Names names)
    : ReportHandler(ctx), args_(args), heads_(std::move(heads)), parts_(std::move(parts)), options_(options), names_(std::move(names))
{
}

// Defined here because CsvMap is complete only in this file, and the pointer that owns it needs
// the full type to delete it.
clsPrintTateguS::~clsPrintTateguS() = default;

// IsCsvOut is asked each time, as the output can end during the run; the report then goes on
// without CSV lines.
bool clsPrintTateguS::csvRun() const { return csv_ && csv_->IsCsvOut(); }

void clsPrintTateguS::initialize(Report& r)
{
    if (ctx_.ZoomValue <= 0)
        ctx_.ZoomValue = mdlACT::ReadZoom();
    lines_ = 0;
    Layout& l = r.layout();
    // The controls are found by name once and kept as pointers, since the detail band is filled
    // line after line. The lists are emptied first, so that a second initialize does not leave
    // pointers into an earlier layout.
    sideShown_.clear();
    headings_.clear();
    auto shown = [&](const QString& name, bool firstSide) { sideShown_.emplace_back(&l.control(name), firstSide); };
    for (const char* f : kSide1Fields)
        shown(QString::fromUtf8(f), true);
    for (int k = 1; k <= 3; ++k)
        shown(tsName("fld値", 1, k), true);
    shown(QStringLiteral("fld階2"), false);
    shown(QStringLiteral("fld建具記号2"), false);
    for (int k = 1; k <= 7; ++k)
        shown(tsName("fld値", 2, k), false);
    for (int x : kP1Rules)
        shown(QStringLiteral("LineD1_%1").arg(x), true);
    for (int x : kP2DetailRules)
        shown(QStringLiteral("LineD2_%1").arg(x), false);
    for (const char* f : kHeadingFields)
        headings_.push_back(&l.control(QString::fromUtf8(f)));
    side1Fields_.clear();
    values1_.clear();
    values2_.clear();
    for (const char* f : kSide1Fields)
        side1Fields_.push_back(&l.control(QString::fromUtf8(f)));
    for (int k = 1; k <= 3; ++k)
        values1_.push_back(&l.control(tsName("fld値", 1, k)));
    for (int k = 1; k <= 7; ++k)
        values2_.push_back(&l.control(tsName("fld値", 2, k)));
    symbol2_ = &l.control(QStringLiteral("fld建具記号2"));
    floor2_ = &l.control(QStringLiteral("fld階2"));
    for (int side = 1; side <= 2; ++side) {
        std::vector<HeadControls>& columns = headControls_[size_t(side - 1)];
        columns.clear();
        for (int k = 1; k <= (side == 1 ? kFirstSideColumns : kSideColumns); ++k)
            columns.push_back({&l.control(tsName("fld材料", side, k) + u'a'), &l.control(tsName("fld規格", side, k) + u'a'),
                               &l.control(tsName("fld単位", side, k))});
    }
    // No part and no side: the first page header has to fill its headings, because the layout is
    // new.
    headedPart_ = headedSide_ = -1;
    if (!ctx_.CsvFileName.isEmpty() && ctx_.services) {
        csv_ = std::make_unique<CsvMap>(ctx_, ctx_.services->messages());
        csv_->CsvItemSet(r.layout());
        csv_->CsvSetTitle(args_.csvTempDir, args_.splitCount, 1, 13, 1, 3);
        // The detail sections' cells bound to the texts of the detail
        // controls they name.
        csvControls_.clear();
        QStringList names;
        for (platform::report::Control* c : side1Fields_)
            csvControls_.push_back(c);
        for (const auto* v : {&values1_, &values2_})
            csvControls_.insert(csvControls_.end(), v->begin(), v->end());
        for (const char* f : kHeadingFields)
            csvControls_.push_back(&l.control(QString::fromUtf8(f)));
        // The names bound here and the texts handed over in printed() go by position, both in the
        // order of csvControls_. A control added to one has to be in the other too.
        for (platform::report::Control* c : csvControls_)
            names << c->name;
        for (size_t k = 0; k < csvDetail_.size(); ++k)
            csvDetail_[k] = csv_->writer().bind(QStringLiteral("Detail_%1").arg(kCsvDetailSections[k]), names);
        csvFirst_ = true;
        csvMade_ = false;
    }
}

// Moves to the next part that has pages and sets it to the start of side 1, before its first line.
// At the end it gives false and leaves the current part in place, so part() can still be called.
bool clsPrintTateguS::nextPart()
{
    for (int i = partIdx_ + 1; i < int(parts_.size()); ++i) {
        if (parts_[size_t(i)].pages() == 0)
            continue;
        partIdx_ = i;
        // Normally each part starts again at page 1. With IssikiFlg at 1 the number is set only
        // while it is still 0, from the last page printed before, and then runs on through the
        // parts.
        if (ctx_.IssikiFlg != 1 || pageNo_ == 0)
            pageNo_ = ctx_.IssikiFlg == 1 ? ctx_.IssikiLastPage + 1 : 1;
        sidePages_ = 1;
        side_ = 1;
        cur_ = -1;
        const size_t n = size_t(part().heads);
        // One sum per column of the whole part, not of a side, so each side works on its own
        // stretch of them and nothing has to be cleared when the side turns.
        sub_.assign(n, {});
        floor_.assign(n, {});
        grand_.assign(n, {});
        return true;
    }
    return false;
}

void clsPrintTateguS::reportStart(Report& r)
{
    pageKey_ = args_.startPage > 0 ? args_.startPage : 1;
    lines_ = 0;
    partIdx_ = -1;
    Layout& l = r.layout();
    l.section(QStringLiteral("GrpHd_P1")).visible = true;
    l.section(QStringLiteral("GrpHd_P2")).visible = false;
    QString floorWord;
    if (args_.floorMode == 1)
        floorWord = args_.typeKbn == 1 ? QStringLiteral("ﾀｲﾌﾟ") : QStringLiteral("階");
    else if (args_.floorMode == 2)
        floorWord = QStringLiteral("ﾀｲﾌﾟ");
    l.setText(QStringLiteral("Lbl階1"), floorWord);
    l.setText(QStringLiteral("Lbl階2"), floorWord);
    l.setText(QStringLiteral("Hed帳表名"), TitleLabel(args_.materialClass));
    if (args_.materialClass == 3 || args_.materialClass == 4)
        l.setText(QStringLiteral("Label7"), QStringLiteral("周長"));
    l.setVisible(QStringLiteral("Label7"), !args_.edition6);
    noPartLeft_ = false;
    pageNo_ = 0;
    keyedPart_ = -1;
    headedPart_ = headedSide_ = -1;
    keyUses_.clear();
    if (nextPart()) {
        pageNo_ = mdlACT::FirstPageNumber(ctx_, args_.startPage);
        partEnd_ = listRead();
    } else {
        noPartLeft_ = true;
        // A full page with no part left is the state in which detailFormat returns at once, so an
        // empty report ends without a detail line.
        lines_ = kLinesPerPage;
    }
    if (mdlACT::ShowsOwnPrintProgress(ctx_))
        ctx_.services->startPrintProgress(ReportName(args_.materialClass) + QStringLiteral("　印刷中"), ctx_.PrnMaxPage);
}

void clsPrintTateguS::reportEnd(Report& r)
{
    // The work below is done once, however often the end is signalled.
    if (ended_)
        return;
    ended_ = true;
    ReportHandler::reportEnd(r);
    // Completes the CSV file when the page footer has not done so. csvFirst_ still set means that
    // no temporary file was opened, so there is nothing to close.
    if (csvRun() && !csvFirst_ && !csvMade_) {
        csv_->TempClose();
        csv_->CsvMake(csv_->GetBreakKey(), args_.splitCount);
        csvMade_ = true;
    }
    if (csv_)
        csv_->CsvInit();
    if (mdlACT::ShowsOwnPrintProgress(ctx_))
        ctx_.services->endPrintProgress();
}

// Steps to the next line and tells whether the part is past its last one. When it gives true, cur_
// is no valid index, so callers test partEnd_ before they use it.
bool clsPrintTateguS::listRead()
{
    ++cur_;
    return cur_ >= int(part().lines.size());
}

// The first column of the current side, counted from the part's first: with 3 and 7 columns, side
// 1 starts at 0, side 2 at 3 and side 3 at 10.
int clsPrintTateguS::sideFirst() const { return side_ == 1 ? 0 : kFirstSideColumns + kSideColumns * (side_ - 2); }

int clsPrintTateguS::sideCount() const
{
    const int n = side_ == 1 ? kFirstSideColumns : kSideColumns;
    // The last side may hold fewer columns than it has room for: with 11 columns in the part, side
    // 3 starts at 10 and has 1. The lower bound keeps the count from going negative.
    return std::max(0, std::min(n, part().heads - sideFirst()));
}

void clsPrintTateguS::format(Report& r, Section& s)
{
    if (s.kind == SectionKind::PageHeader) {
        // This runs first because headSet settles key_, the name of the part's file, on which the
        // breaks below are tested.
        headFormat(r);
        if (!csvRun() || r.cancelled() || partIdx_ < 0)
            return;
        const QString head = QStringLiteral("PageHeader");
        if (csvFirst_) {
            csv_->ChkKeyBreak(key_, true);
            csv_->TempOpen(side_);
            csv_->TempPut(head, side_);
            csvFirst_ = false;
        } else if (csv_->ChkKeyBreak(key_, false)) {
            // The finished part is written under GetBreakKey before the new key is recorded
            // further down. Until then the break is only tested, with false; recording it earlier
            // would give the old data the new name.
            csv_->TempClose();
            csv_->CsvMake(csv_->GetBreakKey(), args_.splitCount);
            if (!csv_->IsCsvOut())
                return;
            csv_->TempOpen(side_);
            csv_->TempPut(head, side_);
        } else if (csv_->ChkSideBreak(side_, false)) {
            csv_->TempClose();
            csv_->TempOpen(side_);
            csv_->TempPut(head, side_);
        }
        // The side's headings, once per side.
        const bool k = csv_->ChkKeyBreak(key_, true);
        // Both results are taken before either is tested, since a call inside the condition could
        // be skipped and its side left unrecorded. A new part that opens on the same side as the
        // last one still gets its headings through the key.
        const bool sd = csv_->ChkSideBreak(side_, true);
        if (k || sd)
            csv_->TempPut(side_ == 1 ? QStringLiteral("GrpHd_P1") : QStringLiteral("GrpHd_P2"), side_);
    } else if (s.kind == SectionKind::Detail) {
        detailFormat(r, s);
    } else if (s.kind == SectionKind::PageFooter) {
        if (csvRun() && IsDataEnd() && !csvFirst_ && !csvMade_) {
            csv_->TempClose();
            csv_->CsvMake(csv_->GetBreakKey(), args_.splitCount);
            csvMade_ = true;
        }
    }
}

void clsPrintTateguS::printed(Report&, const Section& s)
{
    // Lines that only fill up a page leave printedLine_ at -1 and give no CSV line.
    if (s.kind != SectionKind::Detail || !csvRun() || printedLine_ < 0)
        return;
    const LineKind k = part().lines[size_t(printedLine_)].kind;
    // The sections in the order of kCsvDetailSections.
    size_t sec = 0;
    // The side saved by detailFormat is used, not side_, because by now side_ may already stand on
    // the side of the next page.
    if (printedSide_ > 1)
        sec = 1;
    else if (k == LineKind::Detail || k == LineKind::Blank)
        sec = 0;
    else if (k == LineKind::TypeTotal)
        sec = 3;
    else
        sec = 2;
    // The cells read from the controls in place (a hidden one empty).
    csvTexts_.assign(csvControls_.size(), QStringView());
    // The controls of both sides are bound together, and a hidden one may still hold text from an
    // earlier line; only the visible ones may give theirs.
    for (size_t i = 0; i < csvControls_.size(); ++i)
        if (csvControls_[i]->visible)
            csvTexts_[i] = csvControls_[i]->text;
    csv_->TempPut(csvDetail_[sec], printedSide_, csvTexts_.data());
}

void clsPrintTateguS::headFormat(Report& r)
{
    if (cancelWhilePrinting(r))
        return;
    Layout& l = r.layout();
    l.setText(QStringLiteral("Hedタイトル"), QStringLiteral("*** ") + args_.title + QStringLiteral(" ***"));
    l.setText(QStringLiteral("Hed日付"), args_.date);
    l.setText(QStringLiteral("Hedページ"), QStringLiteral("PAGE-") + reports::RightIn(QString::number(pageNo_), 4));
    l.setText(QStringLiteral("Hedサイド"), QStringLiteral("SIDE-") + reports::RightIn(QString::number(side_), 3));
    Section& p1 = l.section(QStringLiteral("GrpHd_P1"));
    Section& p2 = l.section(QStringLiteral("GrpHd_P2"));
    p1.visible = side_ == 1;
    p2.visible = side_ != 1;
    // Each page takes a new value for the group of its heading bands, so two pages in a row do not
    // count as the same group.
    p1.groupValue = p2.groupValue = QString::number(pageKey_++);
    if (partIdx_ >= 0)
        headSet(l);
    // Cleared for each page, so that a fitting or floor carried over from the page before has its
    // symbol, sizes and floor printed again on the first line.
    lastSymbol_.clear();
    floorFlag_ = true;
}

void clsPrintTateguS::headSet(Layout& l)
{
    // The material headings of the side, set once for the pages of one
    // part's side (nothing else writes them).
    if (headedPart_ != partIdx_ || headedSide_ != side_) {
        headedPart_ = partIdx_;
        headedSide_ = side_;
        // A head's index in the whole list is the part's first head plus the side's first column,
        // here 0 to n - 1 further on.
        const int first = part().firstHead + sideFirst();
        const int n = sideCount();
        // Two lines of 20 or 32 bytes, the second from where the first ended.
        auto split = [](const QString& padded, int size) {
            const auto [left, right] = func::SjisTwoLinesB(padded, size == 9 ? 20 : 32);
            return mdlACT::RTrimSpace(left) + u'\r' + mdlACT::RTrimSpace(right);
        };
        const std::vector<HeadControls>& columns = headControls_[side_ == 1 ? 0 : 1];
        for (int k = 0; k < int(columns.size()); ++k) {
            // Columns past the side's last head are emptied, as they may still show the headings
            // of the side before.
            const Head* h = k < n ? &heads_[size_t(first + k)] : nullptr;
            const QString blank(64, u' ');
            const QString name = h ? h->name : blank, spec = h ? h->spec : blank;
            for (const auto& [c, text] : {std::pair{columns[size_t(k)].name, name}, std::pair{columns[size_t(k)].spec, spec}}) {
                // Up to 40 bytes fit as two lines of 20 at size 9. From 41 on the size drops to 5,
                // where two lines of 32 hold the 64 bytes of a head's field.
                const int size = kyotu::SjisLenB(mdlACT::RTrimSpace(text)) >= 41 ? 5 : 9;
                c->font.size = size;
                c->text = h ? split(text.leftJustified(64, u' '), size) : QString();
            }
            columns[size_t(k)].unit->text = h ? h->unitName : QString();
        }
    }
    // The part's word from the inside/outside word table; a code the table
    // does not have is printed as the side it is on.
    QString word = PrintTateguKK::NaigaiWord(part().naigai);
    if (word.isEmpty())
        word = PrintTateguKK::NaigaiWord(part().outside ? QStringLiteral("1") : QStringLiteral("0"));
    word += QStringLiteral("建具");
    QString name;
    // The key is looked up as a number written anew, so "01" and " 1" both find the name stored
    // under "1". Without a name the heading has the word alone.
    if (const auto c = mdlACT::WholeNumber(part().key))
        name = names_.kubun.value(QString::number(*c));
    l.setText(QStringLiteral("Hed内外"), name.isEmpty() ? word : word + QStringLiteral("　") + name);
    // The part's file: its word and class name; a later part whose name an
    // earlier one took gets its own file, numbered by the parts so named.
    key_ = name.isEmpty() ? word : word + u'_' + name;
    // headSet runs on every page, but a part's use of a name is counted on its first page only.
    // Otherwise page 2 of a part would already be numbered "_2" and break into a file of its own.
    // The kept partKey_ then replaces the key built above.
    if (keyedPart_ != partIdx_) {
        keyedPart_ = partIdx_;
        const int n = ++keyUses_[key_];
        partKey_ = n == 1 ? key_ : key_ + u'_' + QString::number(n);
    }
    key_ = partKey_;
}

// Shows the controls of the current side and hides those of the other, for every line, and empties
// the total headings that the line before may have set.
void clsPrintTateguS::detailLayout(Layout&)
{
    const bool one = side_ == 1;
    for (const auto& [control, firstSide] : sideShown_)
        control->visible = firstSide == one;
    for (platform::report::Control* c : headings_)
        c->text = QString();
}

// Prints the line cur_ points to and then moves on, so that the next line is known when the rule
// below this one is chosen. Each page is filled to its full number of lines, with empty ones after
// the part's end. The order is fixed: count the page, print, turn side or part, read ahead, rule,
// and last end the page.
void clsPrintTateguS::detailFormat(Report& r, Section& s)
{
    s.newPageAfter = false;
    printedLine_ = -1;
    // Returning without repeatDetail is what ends the report.
    if (lines_ > kLinesPerPage - 1 && noPartLeft_)
        return; // the last page is full: the report ends
    if (cancelWhilePrinting(r))
        return;
    // The page is counted on its first detail line, after the header has printed its number; the
    // new value is for the next page.
    if (lines_ == 0) {
        ++sidePages_;
        ++pageNo_;
    }
    ++lines_;
    Layout& l = r.layout();
    detailLayout(l);
    const Part& p = part();
    if (!noPartLeft_) {
        // A blank line gives no gap at the top of a page, so the line after it is printed instead.
        // It carries no sums, so none are lost.
        if (lines_ == 1 && !partEnd_ && p.lines[size_t(cur_)].kind == LineKind::Blank)
            partEnd_ = listRead();
        detailSet(l);
    }
    // Both are saved before the side may turn below: the CSV line needs the side just printed, and
    // the rule needs the line.
    printedSide_ = side_;
    const int shown = printedLine_;
    auto& last = l.control(QStringLiteral("LineLast"));
    last.visible = false;
    last.weight = LineWeight::Thin;
    // sidePages_ starts at 1 and goes up with each page begun, so sidePages_ - 1 is the number of
    // pages done. With 2 pages in the part it stands at 3 on the second, and 3 - 1 >= 2 turns the
    // side once that page is full.
    const bool turned = lines_ >= kLinesPerPage && sidePages_ - 1 >= p.pages();
    if (turned) {
        ++side_;
        // Each side goes through the part's lines again from the start, with other columns. After
        // the last side nextPart sets side and line anew for the part it finds.
        cur_ = -1;
        if (side_ > p.sides()) {
            if (!nextPart())
                noPartLeft_ = true;
        }
        sidePages_ = 1;
    }
    if (!noPartLeft_) {
        partEnd_ = listRead();
        const Part& q = part();
        // A line that ends its side is ruled as a page end below.
        if (!turned && !partEnd_ && shown >= 0 && cur_ > 0) {
            const Line& next = q.lines[size_t(cur_)];
            const Line& here = q.lines[size_t(shown)];
            // A thin rule parts one fitting from the next and stands above a subtotal or floor
            // total. Between the material lines of one fitting there is none.
            if (next.row && here.row && next.row->symbol != here.row->symbol && next.kind == LineKind::Detail)
                last.visible = true;
            if (next.kind == LineKind::SubTotal || next.kind == LineKind::FloorTotal)
                last.visible = true;
            if (here.kind == LineKind::Blank) {
                last.visible = true;
                last.weight = blankWeight_ ? LineWeight::Heavy : LineWeight::Thin;
            }
        }
    }
    r.repeatDetail();
    // The last line of a page always gets the heavy rule, whatever was chosen above. With no part
    // left lines_ stays at its full value, and the next call then returns at the top.
    if (lines_ >= kLinesPerPage) {
        last.visible = true;
        last.weight = LineWeight::Heavy;
        if (!noPartLeft_) {
            s.newPageAfter = true;
            lines_ = 0;
        }
    }
}

// Keeps the last value and text of each column, as the same quantity often follows itself, and
// formats only on a change. The reference is good until the next call, which may replace the text
// or move the vector, so it is to be copied at once.
const QString& clsPrintTateguS::valueText(int column, Currency v)
{
    if (size_t(column) >= valueTexts_.size())
        valueTexts_.resize(size_t(column) + 1);
    auto& last = valueTexts_[size_t(column)];
    if (!last || last->first != v)
        last.emplace(v, tsValue(v));
    return last->second;
}

void clsPrintTateguS::detailSet(Layout& l)
{
    const bool one = side_ == 1;
    const int first = sideFirst(), n = sideCount();
    const std::vector<platform::report::Control*>& values = one ? values1_ : values2_;
    for (platform::report::Control* c : values)
        c->text = QString();
    for (platform::report::Control* c : side1Fields_)
        c->text = QString();
    symbol2_->text = QString();
    floor2_->text = QString();
    // detailLayout has just shown this field for side 1, so the hiding for edition 6 has to be
    // repeated on each line, after it.
    side1Fields_[4]->visible = one && !args_.edition6; // fld建具面積
    // Past the part's end the line stays empty, but it is still printed to fill the page.
    if (partEnd_)
        return;
    printedLine_ = cur_;
    const Line& line = part().lines[size_t(cur_)];
    // Writes a quantity into the control of its column, given by its number in the whole part. A
    // column of another side is passed over.
    auto value = [&](int col, Currency v) {
        if (col < first || col >= first + n)
            return;
        if (size_t(col - first) < values.size())
            values[size_t(col - first)]->text = valueText(col, v);
        else
            l.setText(tsName("fld値", one ? 1 : 2, col - first + 1), tsValue(v)); // no such column: the layout's error
    };
    auto sym = [this](const QString& t) {
        QString s = t;
        if (options_.symbolConversion == 1)
            s.replace(u'_', u'-');
        return s;
    };
    auto areaCount = [&] {
        if (one) {
            l.setText(QStringLiteral("fld建具面積"), tsArea(reports::RoundHalfUp(line.area, 2)));
            l.setText(QStringLiteral("fld個所"), tsCount(line.count));
        }
    };
    const bool floors = args_.floorMode == 1 || args_.floorMode == 2;
    switch (line.kind) {
    case LineKind::Detail: {
        const Row& row = *line.row;
        // Symbol, sizes, area and count are printed on the first line of a fitting only; its
        // further materials leave them empty. The floor appears once per floor and page, when
        // floorFlag_ is set.
        if (row.symbol != lastSymbol_) {
            const QString floorText = floors && floorFlag_ ? row.floor : QString();
            if (floors && floorFlag_)
                floorFlag_ = false;
            if (one) {
                side1Fields_[0]->text = sym(row.symbol);
                side1Fields_[1]->text = floorText;
                side1Fields_[2]->text = row.shape.trimmed();
                // With an area or perimeter of zero the formula is left out too, not just the
                // number.
                if (line.area.scaled != 0) {
                    side1Fields_[3]->text = tsCut(line.formula, 30, 35);
                    side1Fields_[4]->text = tsArea(reports::RoundHalfUp(line.area, 2));
                }
                side1Fields_[5]->text = tsCount(line.count);
            } else {
                symbol2_->text = sym(row.symbol);
                floor2_->text = floorText;
            }
            lastSymbol_ = row.symbol;
        }
        if (one) {
            // The item formulas repeat from line to line: cut once a text.
            if (!cutFormula_ || cutFormula_->first != row.matFormula)
                cutFormula_.emplace(row.matFormula, sym(tsCut(row.matFormula, 32, 37)));
            side1Fields_[6]->text = cutFormula_->second;
        }
        // A quantity is added only on the side that shows its column. As every side passes over
        // all lines, each column is summed exactly once, and a line with column -1 goes into none.
        if (line.column >= first && line.column < first + n) {
            sub_[size_t(line.column)] = sub_[size_t(line.column)] + line.quantity;
            value(line.column, line.quantity);
        }
        return;
    }
    case LineKind::SubTotal:
        l.setText(QStringLiteral("fld計見出し"), QStringLiteral("小  計"));
        areaCount();
        for (int c = first; c < first + n; ++c) {
            // The subtotal goes to the floor and the grand total together and is then cleared for
            // the next summary code.
            value(c, sub_[size_t(c)]);
            grand_[size_t(c)] = grand_[size_t(c)] + sub_[size_t(c)];
            floor_[size_t(c)] = floor_[size_t(c)] + sub_[size_t(c)];
            sub_[size_t(c)] = {};
        }
        // Sets how heavy the rule under the next blank line is. On inside parts split by floor it
        // is light between summary codes; the floor and type totals below set it to heavy again.
        blankWeight_ = (part().outside || args_.floorMode == 0) ? 1 : 0;
        break;
    case LineKind::FloorTotal: {
        TypeEntry t{QString(), 1};
        if (args_.floorMode == 1) {
            floorFlag_ = true;
            blankWeight_ = 1;
            l.setText(QStringLiteral("fld計見出し"), line.row->floor.trimmed() + QStringLiteral("階  計"));
        } else {
            t = names_.types.value(line.row->floor, t);
            l.setText(QStringLiteral("fld計見出し"), QStringLiteral("計"));
        }
        areaCount();
        const Currency k = Currency::fromScaled(qint64(t.count) * Currency::Scale);
        const Currency k1 = Currency::fromScaled(qint64(t.count - 1) * Currency::Scale);
        for (int c = first; c < first + n; ++c) {
            value(c, floor_[size_t(c)]);
            if (args_.floorMode == 1) {
                floor_[size_t(c)] = {};
            } else {
                // The grand total already has the floor once, through the subtotals, so only count
                // - 1 times is added. With a floor sum of 10.00 and a type count of 4 it gets
                // 30.00 more and holds 40.00, and the floor sum becomes the 40.00 that the type
                // total line prints. An unknown type counts 1 and adds nothing.
                grand_[size_t(c)] = grand_[size_t(c)] + floor_[size_t(c)] * k1;
                floor_[size_t(c)] = floor_[size_t(c)] * k;
            }
        }
        break;
    }
    case LineKind::TypeTotal: {
        const TypeEntry t = names_.types.value(line.row->floor, TypeEntry{QString(), 1});
        const QString head = QStringLiteral("合計") + reports::RightIn(QString::number(t.count), 4) + QStringLiteral("戸");
        // The headings have separate controls for side 1 and the later sides, with less room on
        // the latter: the name is cut to 22 bytes on one and 14 on the other.
        if (one) {
            l.setText(QStringLiteral("fldタイプ倍1"), func::SjisCutB(t.name, 22));
            l.setText(QStringLiteral("fld計見出し1"), head);
        } else {
            l.setText(QStringLiteral("fldタイプ倍2"), func::SjisCutB(t.name, 14));
            l.setText(QStringLiteral("fld計見出し2"), head);
        }
        areaCount();
        for (int c = first; c < first + n; ++c) {
            value(c, floor_[size_t(c)]);
            // Cleared only here in type mode, since the floor total line left the multiplied sum
            // for this line to print.
            floor_[size_t(c)] = {};
        }
        blankWeight_ = 1;
        floorFlag_ = true;
        break;
    }
    case LineKind::GrandTotal:
        l.setText(QStringLiteral("fld計見出し"), QStringLiteral("合  計"));
        areaCount();
        for (int c = first; c < first + n; ++c) {
            value(c, grand_[size_t(c)]);
            grand_[size_t(c)] = {};
        }
        break;
    case LineKind::Blank: break;
    }
    // Reached after totals and blanks but not after a detail line, which returns above. A fitting
    // that follows a total prints its columns again, even with the symbol of the one before it.
    lastSymbol_.clear();
}

void Entry::ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& in)
{
    ctx.PrnAbortFlg = 0;
    platform::Messages& box = ctx.services->messages();
    Args a;
    if (!ParseArgs(in, a, box))
        return;
    // A path set on the entry takes the place of the usual one.
    const QString headFile = headFile_.isEmpty() ? Tategu::TateheadPath() : headFile_;
    std::vector<Head> heads;
    {
        QFile f(headFile);
        if (!f.open(QIODevice::ReadOnly)) {
            box.msgBox(QStringLiteral("%1 を開くことができません。").arg(QFileInfo(headFile).fileName()), platform::mb::Exclamation);
            return;
        }
        try {
            heads = ReadHeads(f.readAll(), headFile);
        } catch (const platform::Error& e) {
            box.msgBox(e.description(), platform::mb::Exclamation);
            return;
        }
    }
    if (!QFileInfo::exists(a.workFile)) {
        box.msgBox(QStringLiteral("データベースを開くことができません "), platform::mb::Exclamation);
        return;
    }
    std::vector<Row> rows;
    Names names;
    Options options;
    {
        std::unique_ptr<platform::db::Connection> work;
        try {
            work = platform::db::Connection::open(app::JetSettings(a.workFile));
        } catch (const platform::Error& e) {
            box.msgBox(QStringLiteral("データベースを開くことができません ") + e.description(), platform::mb::Exclamation);
            return;
        }
        try {
            options = ReadOptions(*work);
            rows = ReadRows(*work, a);
            names = ReadNames(*work, a);
        } catch (const platform::Error& e) {
            box.msgBox(QStringLiteral("テーブルを開くことができません。") + e.description(), platform::mb::Exclamation,
                       QStringLiteral("PrintP_TateguS"));
            return;
        }
        // The database is closed before printing starts; the rows, names and options hold what the
        // report needs from it.
        work->close();
    }
    PrintRows(ctx, a, std::move(heads), rows, options, std::move(names));
}

void PrintRows(mdlACT::RunContext& ctx, const Args& a, std::vector<Head> heads, const std::vector<Row>& rows,
               const Options& options, Names names)
{
    platform::Messages& box = ctx.services->messages();
    ctx.CsvFileName = a.csvFile;
    ctx.CsvSplitCnt = a.splitCount;
    ctx.PrnOutFlg = a.printer ? 1 : 0;
    if (rows.empty()) {
        ++ctx.ReportOutputs; // told here: not one the run says it left out
        box.msgBox(QStringLiteral("対象データがありません。"), platform::mb::OK);
        return;
    }
    QStringList skipped;
    std::vector<Part> parts = BuildParts(rows, heads, a, options, names, &skipped);
    // Rows were found, but none fell under a head's finish class and inside/outside code. The run
    // ends here without a message and before any warning about skipped materials.
    if (parts.empty())
        return;
    // Material rows without a column of Tatehead.txt are left out, each
    // named once in one warning; the rest prints.
    if (!skipped.isEmpty()) {
        skipped.removeDuplicates();
        box.msgBox(QStringLiteral("集計列のない建具明細は印刷されません。\n") + skipped.join(u'\n'), platform::mb::Exclamation,
                   QStringLiteral("PrintP_TateguS"));
    }
    ctx.PrnMaxPage = 0;
    ctx.PrnCancelFlg = 0;
    // The parts moved in here still point into `rows`, which the caller holds until OutputReport
    // has returned. `heads` could be moved only now, as BuildParts reads it above.
    clsPrintTateguS events(ctx, a, std::move(heads), std::move(parts), options, std::move(names));
    Report report(apPrintTateguS(), events);
    mdlACT::OutputReport(ctx, report, ReportName(a.materialClass));
}

} // namespace PrintTateguS
