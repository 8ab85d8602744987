#include "summaries/kamoku_collect.h"

#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/process_memory.h"
#include "summaries/kamoku_rules.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <unordered_map>

namespace Mkamoku {

using platform::Currency;
using platform::Value;
using platform::db::RowArray;
using namespace summaries;

namespace {

const Currency kOne = Currency::fromScaled(Currency::Scale);

QString text(const RowArray& rows, int col, int r)
{
    return cellText(rows, col, r);
}

Currency cur(const RowArray& rows, int col, int r)
{
    const Value& v = rows.at(col, r);
    if (v.isNull() || v.isEmpty())
        return {};
    if (v.isNumeric())
        return v.toCurrency();
    return leadingNumber(v.toText());
}

long long rows_num(const RowArray& rows, int col, int r)
{
    const Value& v = rows.at(col, r);
    if (v.isNull() || v.isEmpty())
        return 0;
    return v.isNumeric() ? v.toInt() : leadingNumber(v.toText()).scaled / Currency::Scale;
}

QString millimetres(Currency metres, int width)
{
    return kyotu::PadSpaceLB(WholeMillimetres(metres), width);
}

QString codeOrBlanks(const QString& code, bool zeros)
{
    if (code.trimmed().isEmpty())
        return QString(6, u' ');
    return zeros ? kyotu::PadZeroLB(code.trimmed(), 6) : kyotu::PadSpaceLB(code, 6);
}

// What a detail group's record gives a row besides its link keys (see
// DetailLink_Set): its texts as the book's numbers of them, which are
// equal where the texts are.
std::array<std::int64_t, 4> detailOf(const mdlChgSQL::SaimokuEntry& e)
{
    return {e.saimoku, e.buiCode, e.siageCode, e.edaNo};
}

} // namespace

QString WholeMillimetres(Currency metres, int perMetre)
{
    const Currency mm = roundHalfUp(Currency::fromScaled(metres.scaled * perMetre), 0);
    return QString::number(mm.scaled / Currency::Scale);
}

QString TimberSizeText(int unit, Currency height, Currency width, Currency length)
{
    switch (unit) {
    case 1:
        return millimetres(height, 6) + u'×' + millimetres(width, 6);
    case 2:
        return millimetres(height, 6);
    case 4:
    case 5:
    case 6:
        return millimetres(height, 4) + u'X' + millimetres(width, 4) + u'X' + millimetres(length, 5);
    default:
        return QString(15, u' ');
    }
}

void MokuSum_Set(Connection& work, RunContext& ctx, int pass, std::vector<WorkRow>& out, int& keySeq)
{
    const RoomPlaces places(ctx.calculatedDb(work), QStringLiteral("C_木材拾E1"), pass);
    enum E { eSiage, eKai, eKai2, eRoom, eKey1, eKey2, eFurikae, eNameCode, eShukei, eBashoCode, eBasho, eZaiName,
             eKikCode, eKikName, eUnit, eTate, eYoko, eNaga, eKosho, eLength, eVolume, eTFurikae, eTNameCode,
             eTShukei, eTName, eTKikCode, eTKikName, eTUnit, eTWidth, eTHeight, eQty };
    // The lines in the order the rows are numbered, a block at a time.
    // The order ends with the rest of the table's key, so no two lines tie.
    // SQLite sorts them from a scan of the table: through the key, whose
    // first column is the pass, it looked up each line's row for the terms
    // (a pass mostly holds every line), which took twice the time.
    Connection& calculated = ctx.calculatedDb(work);
    const bool scan = calculated.backend() == platform::db::Backend::Sqlite;
    BlockRead read(calculated,
        BlockRead::Sorted{
            QStringLiteral("仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, キー１, キー２, 木材振替科目, 木材仕上名称ｺｰﾄﾞ, 集計ｺｰﾄﾞ, "
                           "木材場所名称ｺｰﾄﾞ, 木材場所名称, 木材材料名称, 木材規格名称ｺｰﾄﾞ, 木材規格名称, 木材単位, 木材寸法縦, "
                           "木材寸法横, 木材寸法長, 木材個所, 木材長さ計, 木材材積計, 塗装振替科目, 塗装仕上名称ｺｰﾄﾞ, "
                           "塗装集計ｺｰﾄﾞ, 塗装名称, 塗装規格名称ｺｰﾄﾞ, 塗装規格名称, 塗装単位, 塗装寸法巾, 塗装寸法高, 数量"),
            QStringLiteral("C_木材拾E9"), scan ? QStringLiteral("+タイプ区分 = ?") : QStringLiteral("タイプ区分 = ?"),
            QStringLiteral("キー１, キー２, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, SEQNO")},
        {Value(pass)});
    if (read.atEnd())
        return;
    // The sort of the order's terms (on SQLite in memory, some twenty
    // megabytes at 8,000 rooms) went with its statement: its pages go back
    // before the rows are made, as the timber lines and the sharing's
    // blocks took only part of them and the rest stayed beside the rows at
    // the end of the pass, the summary step's peak.
    platform::returnFreedMemory();
    // Extra specification lines of the timber entries, by their keys.
    QStringList specCols = {QStringLiteral("キー１"), QStringLiteral("キー２")};
    for (int n = 2; n <= 50; ++n)
        specCols << extraColumn(u"規格名称", n);
    for (int n = 2; n <= 50; ++n)
        specCols << extraColumn(u"規格コード", n);
    const RowArray specs = allRows(work, QStringLiteral("SELECT %1 FROM O_木材拾E91").arg(specCols.join(QStringLiteral(", "))));
    QHash<QString, int> specOf;
    // The keys of the entries with further lines as the link keys of a
    // detail group spell them (whole numbers), to be looked for without a
    // key text made for every row.
    QSet<std::pair<long long, long long>> specKeys;
    for (int r = 0; r < specs.rowCount; ++r) {
        const QString k1 = text(specs, 0, r), k2 = text(specs, 1, r);
        specOf.insert(k1 + u'\x1f' + k2, r);
        bool ok1 = false, ok2 = false;
        const long long n1 = k1.toLongLong(&ok1), n2 = k2.toLongLong(&ok2);
        if (ok1 && ok2 && QString::number(n1) == k1 && QString::number(n2) == k2)
            specKeys.insert({n1, n2});
    }

    // The further lines of an entry, made once and shared by its rows: a
    // list of their own made every timber row a line of its own, and the
    // detail numbering built the sort terms of the lines for every row.
    ExtraLinesBook extraOf;
    SummaryKeyCache keys;
    LineSharing sharing;
    // A timber line mostly has a detail group of its own: its rows differ
    // from those of another line of the shape only in what the group gives
    // them. The rows of a shape are kept by that (the detail number, part,
    // finish and branch of the group's record; the link keys are a row's
    // own), so that the line's rows are copies with their own keys. A group
    // whose link keys find further lines (part "MOK") gives its rows those
    // lines: such rows are kept by their group alone.
    using DetailOf = std::array<std::int64_t, 4>;
    // What the first line of a shape found: whether it gives no row (no
    // cost item), its summary class and detail kind (and the kind's 内外
    // slot); and the shape's rows by what their detail group gives them.
    struct Shape {
        bool skip = false;
        int sumClass = 0;
        QString kind;
        int slot = 0;
        std::map<DetailOf, WorkRow> byDetail;
    };
    using Shapes = RowsByInputs<14, Shape, WorkRow>;
    std::array<Shapes, 2> shapes; // timber rows, painting rows
    // Names repeat from line to line: each text fitted to its width once.
    TextsMap<2, QString> fitted;
    const QString width24 = QStringLiteral("24"), width64 = QStringLiteral("64");
    auto fitPadded = [&](const Value& v, int bytes) -> QString {
        if (v.isNull())
            return QString(bytes, u' ');
        std::array<QString, 2> key{v.toDisplayText(), bytes == 24 ? width24 : bytes == 64 ? width64 : QString::number(bytes)};
        auto it = fitted.find(key);
        if (it == fitted.end()) {
            QString f = fitName(key[0], bytes);
            it = fitted.emplace(std::move(key), std::move(f)).first;
        }
        return it->second;
    };
    std::map<std::array<long long, 4>, QString> sizes;
    auto sizeText = [&](int u, Currency h, Currency w, Currency l) -> QString {
        const std::array<long long, 4> key{u, h.scaled, w.scaled, l.scaled};
        auto it = sizes.find(key);
        if (it == sizes.end())
            it = sizes.emplace(key, TimberSizeText(u, h, w, l)).first;
        return it->second;
    };
    // Whether the rows of a detail group's record take no further lines.
    const auto withoutLines = [&](const mdlChgSQL::SaimokuEntry& r) {
        return ctx.saimoku.text(r.buiCode) != u"MOK" || !specKeys.contains({r.key1, r.key2});
    };
    const bool mokuSunpo = ctx.opt.mokuKikaku == 0 || ctx.opt.mokuKikaku == 1;
    const bool tosoSunpo = ctx.opt.mokuKikaku == 0 || ctx.opt.mokuKikaku == 2;
    Currency& typeRate = ctx.typeRate;
    // The blank texts every row carries, made once and shared by the rows.
    const QString blanks15(15, u' '), blanks24(24, u' ');
    // The number of a unit text, worked out again only when the unit
    // differs from the line's before.
    QString lastUnit;
    int lastUnitNumber = 0;
    bool anyUnit = false;
    const auto unitOf = [&](const Value& v) {
        const QString t = cellText(v);
        if (!anyUnit || t != lastUnit) {
            lastUnitNumber = static_cast<int>(leadingNumber(t).scaled / Currency::Scale);
            lastUnit = t;
            anyUnit = true;
        }
        return lastUnitNumber;
    };
    QString lastKai;
    const Value kNull = Value::null();
    // The places of the room line r names (its class, floors and room
    // number), as a count, looked up again only when the room differs from
    // the line's before: the lines of a room follow one another.
    std::array<Value, 4> lastRoom;
    Currency lastPlaces = kOne;
    bool anyRoom = false;
    const auto placesOf = [&](const RowArray& lines, int r, const QString& kai) {
        const int roomColumns[] = {eSiage, eKai, eKai2, eRoom};
        bool same = anyRoom;
        for (size_t i = 0; same && i < lastRoom.size(); ++i)
            same = lines.at(roomColumns[i], r) == lastRoom[i];
        if (!same) {
            for (size_t i = 0; i < lastRoom.size(); ++i)
                lastRoom[i] = lines.at(roomColumns[i], r);
            anyRoom = true;
            const Value& kshoV = places.find(text(lines, eSiage, r), kai, text(lines, eKai2, r), text(lines, eRoom, r));
            lastPlaces = kOne;
            Currency parsed;
            if (kshoV.isNumeric())
                lastPlaces = Currency::fromScaled(kshoV.toInt() * Currency::Scale);
            else if (kshoV.isText() && Currency::parse(kshoV.toText().trimmed(), parsed))
                lastPlaces = Currency::fromScaled(platform::Value(parsed).toInt() * Currency::Scale);
        }
        return lastPlaces;
    };
    while (read.next()) {
        const RowArray& lines = read.block();
        for (int r = 0; r < lines.rowCount; ++r) {
            const QString kai = text(lines, eKai, r);
            // Summarised by building type, and in the type take-off, each line
            // counts as often as its type occurs.
            if ((pass == 1 || ctx.opt.kaibetuSiji == u"2") && kai != lastKai) {
                const QString t = kai.trimmed();
                long long rate = -1;
                if (t.isEmpty() || t == u"GG" || t == u"gg" || t == u"ZZ" || t == u"zz")
                    rate = 0;
                else if (t >= u"1" && t <= u"99")
                    rate = ctx.typeKosu[static_cast<size_t>(
                        std::clamp<long long>(leadingNumber(kai).scaled / Currency::Scale, 0, 99))];
                if (rate >= 0)
                    typeRate = Currency::fromScaled((rate == 0 ? 1 : rate) * Currency::Scale);
                lastKai = kai;
            }
            const Currency room = placesOf(lines, r, kai);
            const long long key1 = rows_num(lines, eKey1, r);
            const long long key2 = rows_num(lines, eKey2, r);
            const int unit = unitOf(lines.at(eUnit, r));

            // The converted quantity of the timber row (paint 0) or the painting row.
            const auto converted = [&](int paint) {
                if (paint)
                    return RoundedProduct({cur(lines, eQty, r), typeRate, room}, 2);
                if (unit == 4 || unit == 5 || unit == 6) {
                    const long long pieces = rows_num(lines, eKosho, r);
                    return RoundedProduct({Currency::fromScaled((pieces == 0 ? 1 : pieces) * Currency::Scale), typeRate, room}, 4);
                }
                if (unit == 2)
                    return RoundedProduct({cur(lines, eYoko, r), cur(lines, eLength, r), typeRate, room}, 4);
                return RoundedProduct({cur(lines, unit == 1 ? eLength : eVolume, r), typeRate, room}, 4);
            };
            // The detail group of a timber (paint 0) or painting row.
            const auto groupOf = [&](int paint, int sumClass, const QString& kind) {
                return ctx.saimoku.find(paint ? 5 : 4, sumClass, kind, paint ? QStringLiteral("MOT") : QStringLiteral("MOK"),
                                        QStringLiteral("0000000000"), 0, static_cast<int>(key1), static_cast<int>(key2));
            };
            for (int paint = 0; paint <= 1; ++paint) {
                // Every column but the keys and quantities follows from the
                // line's inputs below and its detail group: a row of an
                // earlier line of the same shape is taken again.
                const auto at = [&](int col) { return &lines.at(col, r); };
                const Shapes::InputsAt in =
                    paint ? Shapes::InputsAt{at(eSiage), at(eKai), at(eTFurikae), at(eTNameCode), at(eTShukei), at(eTName),
                                             at(eTKikCode), at(eTKikName), at(eTUnit), at(eTWidth), at(eTHeight), &kNull,
                                             &kNull, &kNull}
                          : Shapes::InputsAt{at(eSiage), at(eKai), at(eFurikae), at(eNameCode), at(eShukei), at(eBashoCode),
                                             at(eBasho), at(eZaiName), at(eKikCode), at(eKikName), at(eUnit), at(eTate),
                                             at(eYoko), at(eNaga)};
                bool made = false;
                Shapes::Entry* shape = shapes[paint].of(in, made);
                if (shape && !made) {
                    if (shape->info.skip)
                        continue;
                    const int group = groupOf(paint, shape->info.sumClass, shape->info.kind);
                    const WorkRow* like = shape->row(group);
                    const mdlChgSQL::SaimokuEntry* rec = nullptr;
                    if (!like && group > 0) {
                        // (the group holds the record: it was found by its class and slot)
                        rec = ctx.saimoku.group(group).entry(shape->info.sumClass, shape->info.slot);
                        const auto kept = rec ? shape->info.byDetail.find(detailOf(*rec)) : shape->info.byDetail.end();
                        if (kept != shape->info.byDetail.end() && withoutLines(*rec))
                            like = &kept->second;
                    }
                    if (like) {
                        WorkRow& w = out.emplace_back(*like);
                        w[W_Key1] = key1;
                        w[W_Key2] = (key1 == 0 && key2 == 0) ? ++keySeq : key2;
                        const Currency conv = converted(paint);
                        w[W_ConvQty] = conv;
                        w[W_ConvQty2] = conv;
                        if (rec) {
                            w[W_Link1] = rec->key1;
                            w[W_Link2] = rec->key2;
                        }
                        continue;
                    }
                }
                const QString furikae = text(lines, paint ? eTFurikae : eFurikae, r);
                const QString nameCode = text(lines, paint ? eTNameCode : eNameCode, r);
                const QString kamoku = zeroCode(furikae.trimmed().isEmpty() ? nameCode.left(3) : furikae);
                if (kamoku.trimmed().isEmpty()) {
                    if (shape)
                        shape->info.skip = true;
                    continue;
                }
                WorkRow& w = out.emplace_back();
                w[W_TypeKbn] = pass;
                w[W_Kamoku] = kamoku;
                w[W_Dummy] = QStringLiteral("0");
                w[W_Shukei] = (QStringLiteral("   ") + text(lines, paint ? eTShukei : eShukei, r)).right(3);
                w[W_Naigai] = (kai == u"GG" || kai == u"gg") ? QStringLiteral("1")
                              : (kai == u"ZZ" || kai == u"zz") ? QStringLiteral("3")
                                                                : QStringLiteral("2");
                w[W_SiageKbn] = text(lines, eSiage, r);
                w[W_Kai] = kai;
                const SyukeiFlag flag = keys.apply(ctx, w, FloorList::Code);
                const QString kind = DetailKind(flag.naigai, w.text(W_Naigai));
                const int sumClass = static_cast<int>(leadingNumber(w.text(W_SiageSum)).scaled / Currency::Scale);
                const int group = groupOf(paint, sumClass, kind);
                DetailLink_Set(w, ctx, group, sumClass, kind.toInt());
                w[W_SaimokuTM] = QStringLiteral("     ");
                w[W_SaimokuKikaku] = 0;
                w[W_ListCode] = QStringLiteral("MOK");
                w[W_BuiCode] = QStringLiteral("MOK");
                w[W_BuiName] = blanks24;
                w[W_TateguKigo] = QStringLiteral(" ");
                w[W_SunpoAto] = blanks15;
                w[W_Qty] = Currency{};
                w[W_Factor] = Currency{};
                w[W_Qty2] = Currency{};
                w[W_Factor2] = Currency{};
                w[W_Seq] = 0;
                w[W_SubSeq] = 0;
                w[W_OutOrder] = QStringLiteral("3");
                w[W_Kaigyo] = 0;
                w[W_Kbn1] = 4;
                w[W_Kbn2] = paint;
                w[W_Key1] = key1;
                w[W_Key2] = (key1 == 0 && key2 == 0) ? ++keySeq : key2;
                w[W_Key3] = 0;
                w[W_HontaiOrder] = 0;
                w[W_Gosei] = 0;
                w[W_Ketsugo] = 0;
                w[W_GlassW] = w[W_GlassH] = Currency{};
                const Currency conv = converted(paint);
                if (!paint) {
                    w[W_DataKind] = 8;
                    const QString bashoCode = text(lines, eBashoCode, r);
                    w[W_BashoCode] = bashoCode.trimmed().isEmpty() ? QStringLiteral("   ") : pad3(bashoCode);
                    w[W_BashoName] = fitPadded(lines.at(eBasho, r), 24);
                    w[W_ZairyoCode] = codeOrBlanks(nameCode, true);
                    w[W_SiageName] = fitPadded(lines.at(eZaiName, r), 64);
                    w[W_KikakuCode] = codeOrBlanks(text(lines, eKikCode, r), true);
                    w[W_KikakuName] = fitPadded(lines.at(eKikName, r), 64);
                    w[W_TaniCode] = text(lines, eUnit, r);
                    w[W_TaniName] = ctx.names.unitName(text(lines, eUnit, r));
                    w[W_SunpoMae] = mokuSunpo ? sizeText(unit, cur(lines, eTate, r), cur(lines, eYoko, r),
                                                               cur(lines, eNaga, r))
                                              : blanks15;
                    w[W_SunTate] = cur(lines, eTate, r);
                    w[W_SunYoko] = cur(lines, eYoko, r);
                    w[W_SunTaka] = cur(lines, eNaga, r);
                } else {
                    w[W_DataKind] = 9;
                    w[W_BashoCode] = QStringLiteral("   ");
                    w[W_BashoName] = blanks24;
                    w[W_ZairyoCode] = codeOrBlanks(nameCode, false);
                    w[W_SiageName] = fitPadded(lines.at(eTName, r), 64);
                    w[W_KikakuCode] = codeOrBlanks(text(lines, eTKikCode, r), false);
                    w[W_KikakuName] = fitPadded(lines.at(eTKikName, r), 64);
                    w[W_TaniCode] = text(lines, eTUnit, r);
                    w[W_TaniName] = ctx.names.unitName(text(lines, eTUnit, r));
                    const int tUnit = static_cast<int>(leadingNumber(text(lines, eTUnit, r)).scaled / Currency::Scale);
                    w[W_SunpoMae] = (tosoSunpo && (tUnit == 4 || tUnit == 5))
                                        ? millimetres(cur(lines, eTWidth, r), 6) + u'×' + millimetres(cur(lines, eTHeight, r), 6)
                                        : blanks15;
                    w[W_OutOrder2] = 0;
                }
                w[W_ConvQty] = conv;
                w[W_ConvQty2] = conv;
                if (w.text(W_HyoBui) == u"MOK") {
                    auto spec = specOf.constFind(w.text(W_Link1) + u'\x1f' + w.text(W_Link2));
                    if (spec != specOf.cend())
                        w.setExtra(extraOf.of(specs, *spec, 2));
                }
                w = sharing.share(std::move(w));
                if (shape) {
                    shape->info.skip = false;
                    shape->info.sumClass = sumClass;
                    shape->info.kind = kind;
                    shape->info.slot = kind.toInt();
                    if (!w.hasExtra()) {
                        const mdlChgSQL::SaimokuEntry* r =
                            group > 0 ? ctx.saimoku.group(group).entry(sumClass, shape->info.slot) : nullptr;
                        if (r && withoutLines(*r))
                            shape->info.byDetail.try_emplace(detailOf(*r), w);
                        else
                            shape->add(group, w);
                    }
                }
            }
        }
    }
}

} // namespace Mkamoku
