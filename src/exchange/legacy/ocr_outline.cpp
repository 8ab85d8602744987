/*
 * Turns the work tables of an optical-reader conversion into the project's outline, cost-item
 * structure, timber and cost-item setting tables. The outline tables go across inside the database
 * by INSERT … SELECT; the other blocks read their source row by row, build the rows in memory,
 * close the reader and insert them in bulk. In those blocks the values pushed must follow the
 * order of the column list, since position alone ties the two together. For the timber lines,
 * codes and sizes are converted first, and the name lookups and quantities then work from the
 * converted texts.
 */
#include "exchange/legacy/ocr_outline.h"

#include "app/schema/databases.h"
#include "app/schema/legacy_tables.h"
#include "common/sjis_text.h"
#include "exchange/legacy/ocr_codes.h"
#include "exchange/legacy/ocr_driver.h"
#include "exchange/legacy/ocr_finishlist.h"
#include "exchange/legacy/ocr_takeoff.h"
#include "exchange/legacy/ver2_conversion.h"
#include "platform/cp932.h"
#include "platform/db/connection.h"

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace exchange::legacy {

namespace {

using platform::Currency;
using platform::Value;

std::int64_t ocrNumberOf(const Value& v) { return v.isNull() ? 0 : v.toInt(); }

const platform::db::TableDef* ocrOutlineTable(const std::vector<platform::db::TableDef>& tables, const QString& name)
{
    for (const auto& t : tables)
        if (t.name == name)
            return &t;
    return nullptr;
}

// Work columns copied to the project table's column of the same name (by
// the width fold): one INSERT … SELECT. Columns the project table lacks are
// left out.
// `summaryCodes`: the numbered summary codes 1 to that number are copied too.
void ocrOutlineCopy(platform::db::Connection& project, const QString& work, const QString& target,
                    std::initializer_list<const char16_t*> columns, int summaryCodes = 0)
{
    // Built on the first call and kept, so later copies do not build the definitions again and the
    // pointer found in them stays valid.
    static const std::vector<platform::db::TableDef> workDefs = schema::ocrWorkTables();
    const auto* projectDb = schema::systemDatabase(schema::kProjectTemplate);
    const auto* w = ocrOutlineTable(workDefs, work);
    const auto* t = projectDb ? ocrOutlineTable(projectDb->def.tables, target) : nullptr;
    // The check is against the schema definitions, not the open database. A missing definition of
    // the project database ends in the same error as a missing target table; when both tables are
    // absent the work table is the one named.
    if (!w || !t)
        throw platform::Error(5, QStringLiteral("テーブル｢%1｣がありません。").arg(!w ? work : target));
    QStringList names;
    for (const char16_t* c : columns)
        names.push_back(QString::fromUtf16(c));
    for (int k = 1; k <= summaryCodes; ++k)
        names.push_back(schema::numbered(u"集計ｺｰﾄﾞ", k));
    QStringList from, to;
    for (const QString& c : names) {
        // `from` and `to` grow in pairs and each takes its own table's spelling, so the n-th
        // selected column lands in the n-th inserted one. A column missing on either side drops
        // out of both lists.
        const auto* wc = w->column(c);
        const auto* tc = t->column(c);
        if (!wc || !tc)
            continue;
        from.push_back(wc->name);
        to.push_back(tc->name);
    }
    project.execute(QStringLiteral("INSERT INTO ") + target + QStringLiteral(" (") + to.join(u", ") +
                    QStringLiteral(") SELECT ") + from.join(u", ") + QStringLiteral(" FROM ") + work);
}

// Half up to `decimals` (0-4).
Currency ocrRound(Currency c, int decimals)
{
    // `scaled` carries four decimals, so rounding to two gives a unit of 100: 1.2350 is 12350,
    // plus 50 makes 12400, hence 1.24. For four decimals the unit is 1 and the value stays as it
    // is.
    std::int64_t unit = 1;
    for (int i = decimals; i < 4; ++i)
        unit *= 10;
    // The magnitude is rounded and the sign put back afterwards, so -1.235 becomes -1.24 and not
    // -1.23.
    const std::int64_t a = c.scaled < 0 ? -c.scaled : c.scaled;
    const std::int64_t r = (a + unit / 2) / unit * unit;
    return Currency::fromScaled(c.scaled < 0 ? -r : r);
}

bool ocrNumber(const QString& s, double& out)
{
    bool ok = false;
    out = s.trimmed().toDouble(&ok);
    return ok && !s.trimmed().isEmpty();
}

// `divisor` is the number of sheet units in a metre: "105" by 1000 gives 0.105, "400" by 100 gives
// 4. Text that is no number counts as 0, and so do the products built on it.
Currency ocrMetres(const QString& s, int divisor)
{
    double v = 0;
    return ocrNumber(s, v) ? Currency::fromDouble(v / divisor) : Currency{};
}

void ocrOutlineInfo(OcrConversionWindow* window, const char16_t* label)
{
    if (window)
        window->setInfo(QString::fromUtf16(label));
}

} // namespace

// With a shape, `width` and `height` are ignored: "A" with sides of 0.1 and 0.2, length 4 and
// count 3 gives 0.6 × 4 × 3 = 7.20. Without one, the section and the length are ignored: "900" by
// "2100" with count 2 gives 0.9 × 2.1 × 2 = 3.78.
Currency Toso_Suryo_Keisan_OCR(const QString& shape, Currency tate, Currency yoko, Currency nagasa, int count,
                               const QString& width, const QString& height)
{
    const Currency n = Currency::fromScaled(std::int64_t(count) * Currency::Scale);
    const QString s = shape.trimmed();
    if (!s.isEmpty()) {
        const Currency two = Currency::fromScaled(2 * Currency::Scale);
        Currency p;
        if (s == u"A") p = two * tate + two * yoko;
        else if (s == u"B") p = two * tate + yoko;
        else if (s == u"C") p = tate + two * yoko;
        else if (s == u"D") p = tate + yoko;
        else if (s == u"E") p = two * tate;
        else if (s == u"F") p = two * yoko;
        else if (s == u"G") p = tate;
        else if (s == u"H") p = yoko;
        else return Currency{};
        return ocrRound(p * nagasa * n, 2);
    }
    double w = 0, h = 0;
    if (!ocrNumber(width, w))
        return Currency{};
    double x = w / 1000;
    // A height that is no number leaves its factor out, so "900" alone with count 2 gives 1.80, a
    // length instead of an area.
    if (ocrNumber(height, h))
        x *= h / 1000;
    return ocrRound(Currency::fromDouble(x * count), 2);
}

OcrOutlineReport OcrTrans_Gaiyo(platform::db::Connection& project, platform::db::Connection& nameMaster,
                                platform::db::Connection& settings, OcrKamokuCodes& codes, const OcrRoad& road,
                                OcrConversionWindow* window)
{
    OcrOutlineReport report;
    ocrOutlineInfo(window, u"共通概要ﾃﾞｰﾀ変換中");
    ocrOutlineCopy(project, QStringLiteral("O_V1共通概要A11"), QStringLiteral("O_共通概要A11"),
                   {u"区分", u"連番", u"枝番", u"指示", u"工事NO年", u"工事NO月", u"工事NO日", u"工事NO棟", u"工事名称",
                    u"資料用途ｺｰﾄﾞ", u"資料構造ｺｰﾄﾞ", u"資料建築面積", u"資料延床面積", u"SEQNO", u"戸数", u"資料延容積",
                    u"資料外壁面積"});
    ocrOutlineCopy(project, QStringLiteral("O_V1共通概要A12"), QStringLiteral("O_共通概要A12"),
                   {u"区分", u"連番", u"枝番", u"指示", u"階構成地下", u"階構成一般", u"階構成PH", u"SEQNO"});
    ocrOutlineInfo(window, u"建物ﾀｲﾌﾟﾃﾞｰﾀ変換中");
    ocrOutlineCopy(project, QStringLiteral("O_V1建物ﾀｲﾌﾟA4"), QStringLiteral("O_建物ﾀｲﾌﾟA4"),
                   {u"区分", u"連番", u"枝番", u"ﾀｲﾌﾟｺｰﾄﾞ", u"ﾀｲﾌﾟ名称ｺｰﾄﾞ", u"ﾀｲﾌﾟ個数"});
    ocrOutlineInfo(window, u"建物科目ﾃﾞｰﾀ変換中");
    // The 20 has to agree with the two loops below, which read the same numbered summary codes
    // from the work table.
    ocrOutlineCopy(project, QStringLiteral("O_V1建物科目A2"), QStringLiteral("O_建物科目A2"),
                   {u"区分", u"連番", u"枝番", u"階別指示", u"種目ｺｰﾄﾞ", u"科目ｺｰﾄﾞ"}, 20);

    // The cost-item structure: per cost item one row per summary code up
    // to the first blank one (one row when it has none).
    int partNames = 0;
    QString jobKamoku;
    {
        auto rs = project.query(QStringLiteral("SELECT * FROM オプションＶ２"));
        if (!rs->eof()) {
            // A column the table lacks reads as 0 and "".
            const int parts = rs->fieldIndex(QStringLiteral("部位名称指示"));
            const int job = rs->fieldIndex(QStringLiteral("工事科目コード"));
            if (parts >= 0 && !rs->value(parts).isNull())
                partNames = int(rs->value(parts).toInt());
            if (job >= 0)
                jobKamoku = rs->value(job).toDisplayText();
        }
    }
    if (!road.ver1) {
        QStringList cols{QStringLiteral("区分"), QStringLiteral("種目コード"), QStringLiteral("科目コード")};
        for (int k = 1; k <= 20; ++k)
            cols.push_back(schema::numbered(u"集計コード", k));
        std::vector<std::vector<Value>> out;
        auto rs = project.query(QStringLiteral("SELECT ") + cols.join(u", ") +
                                QStringLiteral(" FROM O_V1建物科目A2 ORDER BY 連番, 枝番"));
        auto pad = [](const Value& v) {
            const QString s = v.toDisplayText();
            return s.trimmed().isEmpty() ? QStringLiteral("   ") : kyotu::PadSpaceLB(s, 3);
        };
        for (; !rs->eof(); rs->moveNext()) {
            const QString kamoku = rs->value(2).toDisplayText();
            // Both summary flags of a row get this value. A non-zero part-name option forces 1;
            // otherwise the codes are compared as text, before `pad` touches them: against a job
            // code of "100" the item "090" gets 0 and "110" gets 1. With an empty job code every
            // non-empty item gets 1.
            const int flag = partNames != 0 ? 1 : (kamoku <= jobKamoku ? 0 : 1);
            const QString blank3 = QStringLiteral("   ");
            if (rs->value(3).toDisplayText().trimmed().isEmpty()) {
                out.push_back({rs->value(0), int(out.size()) + 1, pad(rs->value(1)), pad(rs->value(2)), blank3, blank3,
                               blank3, flag, flag});
                continue;
            }
            // Summary code k sits at field 2 + k, behind the three leading columns. An item with
            // codes 1 and 2 filled and 3 blank gives two rows: the first carries the 種目 and 科目
            // codes, the second has blanks in their place, and a code 4 behind the gap is not
            // read.
            for (int k = 1; k <= 20; ++k) {
                const Value code = rs->value(2 + k);
                if (code.toDisplayText().trimmed().isEmpty())
                    break;
                out.push_back({rs->value(0), int(out.size()) + 1, k == 1 ? pad(rs->value(1)) : blank3,
                               k == 1 ? pad(rs->value(2)) : blank3, pad(code), blank3, blank3, flag, flag});
            }
        }
        rs.reset();
        project.bulkInsert(QStringLiteral("O_概要３"),
                           {QStringLiteral("区分"), QStringLiteral("連番"), QStringLiteral("集計ｺｰﾄﾞ1"),
                            QStringLiteral("集計ｺｰﾄﾞ2"), QStringLiteral("集計ｺｰﾄﾞ3"), QStringLiteral("集計ｺｰﾄﾞ4"),
                            QStringLiteral("集計ｺｰﾄﾞ5"), QStringLiteral("内外集計"), QStringLiteral("仕上区分集計")},
                           out);
        report.structureRows = int(out.size());
        // the rows are in the layout of summary type 1: without it the
        // outline screen would show none of them
        Frm_Ver2_T::V2Trans_A3Layout(project);
    }
    ocrOutlineInfo(window, u"建物部分別ﾃﾞｰﾀ変換中");
    ocrOutlineCopy(project, QStringLiteral("O_V1建物部分別A3"), QStringLiteral("O_建物部分別A3"),
                   {u"区分", u"連番", u"枝番", u"種目ｺｰﾄﾞ", u"部分ｺｰﾄﾞ1", u"部分ｺｰﾄﾞ2", u"集計ｺｰﾄﾞ", u"部位ｺｰﾄﾞ"});

    OcrNameLookup names(nameMaster, road);
    // A name that is not found stays Null, which keeps it apart from a name that is there but
    // blank; a found one is brought to the fixed width `bytes`.
    auto lookup = [&](const QString& table, const QString& group, const QString& item, int bytes) -> Value {
        const Value n = names.find(table, group, item);
        return n.isNull() ? n : Value(OcrPadName(n.toDisplayText(), bytes));
    };

    // Timber rooms.
    ocrOutlineInfo(window, u"木材拾いﾃﾞｰﾀ変換中");
    {
        std::vector<std::vector<Value>> out;
        auto rs = project.query(QStringLiteral(
            "SELECT 区分, 連番, 枝番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 元の部屋階, 元の部屋部屋ＮＯ, 個所, 部屋名称ｺｰﾄﾞ, 部分別ｺｰﾄﾞ "
            "FROM O_V1木材拾E1 ORDER BY 連番"));
        for (; !rs->eof(); rs->moveNext()) {
            std::vector<Value> r;
            for (int i = 0; i <= 8; ++i)
                r.push_back(rs->value(i));
            const Value nameCode = rs->value(9).isNull() ? Value::null() : Value(Trans_Code_OCR(rs->value(9).toDisplayText()));
            r.push_back(nameCode);
            r.push_back(rs->value(10).isNull() ? Value::null() : Value(Trans_Code_OCR(rs->value(10).toDisplayText())));
            const QString code = nameCode.toDisplayText();
            // Only an empty code skips the lookup. The three blanks that Trans_Code_OCR returns
            // for "000" are not empty, so they are still looked up.
            r.push_back(code.isEmpty() ? Value::null() : lookup(QStringLiteral("部屋名称"), QString(), code, 24));
            r.push_back(rs->value(1));
            r.push_back(rs->value(2));
            if (road.ver1)
                r.insert(r.end(), {Value(0), Value(QStringLiteral("   ")), Value(QString(24, u' '))});
            out.push_back(std::move(r));
        }
        rs.reset();
        QStringList target{QStringLiteral("区分"), QStringLiteral("連番"), QStringLiteral("枝番"), QStringLiteral("階ｺｰﾄﾞ1"),
                            QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋NO"), QStringLiteral("元の部屋階"),
                            QStringLiteral("元の部屋部屋NO"), QStringLiteral("個所"), QStringLiteral("部屋名称ｺｰﾄﾞ"),
                            QStringLiteral("部分別ｺｰﾄﾞ"), QStringLiteral("部屋名称"), QStringLiteral("キー１"),
                            QStringLiteral("キー２")};
        // Has to stay under the same condition as the three values appended to each row above, or
        // columns and values no longer line up.
        if (road.ver1)
            target << QStringLiteral("仕上区分ｺｰﾄﾞ") << QStringLiteral("場所名称ｺｰﾄﾞ") << QStringLiteral("場所名称");
        project.bulkInsert(QStringLiteral("O_木材拾E1"), target, out);
        report.timberRooms = int(out.size());
    }

    // Timber lines.
    {
        // Positions in this list are used as bare numbers below: `kind`, `kept` and the renamed
        // entries of `target` all count by it, so a column inserted or moved here shifts every one
        // of them.
        static const char16_t* const src[] = {
            u"区分",          u"連番E1",          u"連番E9",           u"枝番",             u"木材振替科目",
            u"木材名称ｺｰﾄﾞ科目", u"木材名称ｺｰﾄﾞ材料", u"木材規格ｺｰﾄﾞ科目", u"木材規格ｺｰﾄﾞ規格", u"集計ｺｰﾄﾞ",
            u"ﾒﾓ",            u"木材単位",        u"木材寸法縦",       u"木材寸法横",       u"木材寸法長",
            u"個所",          u"余長個所",        u"塗装振替科目",     u"塗装名称ｺｰﾄﾞ科目", u"塗装名称ｺｰﾄﾞ材料",
            u"塗装規格ｺｰﾄﾞ分類", u"塗装規格ｺｰﾄﾞ規格", u"塗装集計ｺｰﾄﾞ",    u"形状",             u"塗装単位",
            u"指示",          u"塗装寸法長",      u"塗装寸法高"};
        // What each column becomes: 0 unchanged, 1 symbol lookup, 2 code
        // normaliser, 4 / 6 a size of that width.
        static const int kind[] = {0, 0, 0, 0, 1, 1, 2, 1, 2, 0, 0, 0, 4, 4, 4, 0, 0, 1, 1, 2, 1, 2, 0, 0, 0, 0, 6, 6};
        QStringList cols;
        for (const char16_t* c : src)
            cols.push_back(QString::fromUtf16(c));
        std::vector<std::vector<Value>> out;
        std::map<std::int64_t, int> linesOfRoom;
        // A Ver.1 file keeps each line's number within its room (`枝番E9`),
        // found by the line's room, item and branch numbers.
        std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, Value> ownNumbers;
        // Without the stored table or its `枝番E9` column the map stays empty and each line falls
        // back to its place in the room. When several stored lines share the same three numbers,
        // the first one read is kept, because emplace does not overwrite.
        if (road.ver1 && road.file) {
            const std::optional<QString> stored = road.file->storedTableName(QStringLiteral("O_木材拾E9"));
            if (stored && road.file->columnExists(*stored, QStringLiteral("枝番E9")))
                for (auto e9 = road.file->query(QStringLiteral("SELECT 連番E1, 連番E9, 枝番, 枝番E9 FROM [%1]").arg(*stored));
                     !e9->eof(); e9->moveNext())
                    ownNumbers.emplace(std::make_tuple(ocrNumberOf(e9->value(0)), ocrNumberOf(e9->value(1)),
                                                       ocrNumberOf(e9->value(2))),
                                       e9->value(3));
        }
        auto rs = project.query(QStringLiteral("SELECT ") + cols.join(u", ") +
                                QStringLiteral(" FROM O_V1木材拾E9 ORDER BY 連番E1, 枝番"));
        for (; !rs->eof(); rs->moveNext()) {
            std::vector<Value> r;
            QStringList kept;
            for (int i = 0; i < 28; ++i) {
                const Value v = rs->value(i);
                Value o = v;
                if (kind[i] == 1 || kind[i] == 2) {
                    o = v.isNull() ? Value::null()
                                   : Value(kind[i] == 1 ? codes.code(v.toDisplayText())
                                                        : Trans_Code_OCR(v.toDisplayText()));
                } else if (kind[i] == 4 || kind[i] == 6) {
                    // A blank size becomes Null instead of padded text. The quantities below then
                    // find no number in it: a side or the length counts as 0, and a missing
                    // painting height drops its factor.
                    o = v.toDisplayText().trimmed().isEmpty() ? Value::null()
                                                              : Value(OcrSizeForm(v.toDisplayText(), kind[i]));
                }
                kept.push_back(o.toDisplayText());
                r.push_back(o);
            }
            // The name lookups' defaults change the kept codes only.
            if (kept[5].trimmed().isEmpty() && !kept[6].trimmed().isEmpty())
                kept[5] = QStringLiteral("140");
            // The order of these steps matters: the specification class falls back to the material
            // class after that one has got its own default. With both classes blank, material
            // "012" and specification "003" are both looked up under "140", while the stored class
            // columns stay blank. The painting codes follow the same chain with "220".
            if (kept[7].trimmed().isEmpty() && !kept[8].trimmed().isEmpty())
                kept[7] = kept[5];
            if (kept[18].trimmed().isEmpty() && !kept[19].trimmed().isEmpty())
                kept[18] = QStringLiteral("220");
            if (kept[20].trimmed().isEmpty() && !kept[21].trimmed().isEmpty())
                kept[20] = kept[18];
            const QString material = QStringLiteral("材料名称"), spec = QStringLiteral("摘要名称");
            auto name = [&](const QString& table, int g, int i) {
                return kept[i].isEmpty() ? Value::null() : lookup(table, kept[g], kept[i], 40);
            };
            r.push_back(name(material, 5, 6));
            r.push_back(name(spec, 7, 8));
            r.push_back(name(material, 18, 19));
            r.push_back(name(spec, 20, 21));
            const Currency tate = ocrMetres(kept[12], 1000), yoko = ocrMetres(kept[13], 1000),
                           nagasa = ocrMetres(kept[14], 100);
            double d = 0;
            // A count that is no number means one piece; an extra count that is none means no
            // extras.
            const int count = ocrNumber(kept[15], d) ? qRound(d) : 1;
            const int extra = ocrNumber(kept[16], d) ? qRound(d) : 0;
            // Each extra adds 1500 scaled units, which is 0.15 m: a length of 4 m with count 3 and
            // 2 extras gives 12 + 0.3 = 12.30 m.
            const Currency l = nagasa * Currency::fromScaled(std::int64_t(count) * Currency::Scale) +
                               Currency::fromScaled(std::int64_t(extra) * 1500);
            r.push_back(ocrRound(l, 2));
            // The volume uses the length before its rounding to two decimals: 0.1 × 0.2 × 12.3 =
            // 0.246.
            r.push_back(ocrRound(tate * yoko * l, 3));
            // The painting takes the single length and the count, not `l`, so extras raise the
            // total length and the volume but leave the painted quantity alone.
            r.push_back(Toso_Suryo_Keisan_OCR(kept[23], tate, yoko, nagasa, count, kept[26], kept[27]));
            // The line's key within its room: its place in the room, so
            // that lines sharing an item number stay apart.
            const std::int64_t room = rs->value(1).isNull() ? 0 : rs->value(1).toInt();
            r.push_back(room);
            // Counted for every line, also when the file's own number is used in its place, so a
            // line without such a number still gets its true position: the third line of a room
            // gets 3.
            const int place = ++linesOfRoom[room];
            const auto own = ownNumbers.find(
                std::make_tuple(room, ocrNumberOf(rs->value(2)), ocrNumberOf(rs->value(3))));
            r.push_back(own != ownNumbers.end() && !own->second.isNull() ? own->second : Value(place));
            out.push_back(std::move(r));
        }
        rs.reset();
        QStringList target = cols;
        target[9] = QStringLiteral("集計コード");
        target[10] = QStringLiteral("メモ");
        target[22] = QStringLiteral("塗装集計コード");
        target << QStringLiteral("木材材料名称") << QStringLiteral("木材規格名称") << QStringLiteral("塗装名称")
               << QStringLiteral("塗装規格名称") << QStringLiteral("長さ計") << QStringLiteral("材積")
               << QStringLiteral("塗装数量") << QStringLiteral("キー１") << QStringLiteral("キー２");
        project.bulkInsert(QStringLiteral("O_木材拾E9"), target, out);
        report.timberLines = int(out.size());
    }

    // The cost-item settings of the master.
    ocrOutlineInfo(window, u"科目設定ﾃﾞｰﾀ変換中");
    {
        static const QStringList cols{QStringLiteral("建具本体"),     QStringLiteral("集計先科目１"), QStringLiteral("集計先科目２"),
                                      QStringLiteral("建具塗装"),     QStringLiteral("建具ガラス"),   QStringLiteral("建具モルタル"),
                                      QStringLiteral("建具コーキング"), QStringLiteral("建具金物"),   QStringLiteral("建具内装"),
                                      QStringLiteral("建具その他"),
                                      QStringLiteral("仕上拾い"),     QStringLiteral("木材本体"),     QStringLiteral("木材塗装")};
        std::vector<std::vector<Value>> out;
        // The master's rows are all in memory before the project's table is emptied, so a read
        // that fails leaves that table untouched.
        auto rs = settings.query(QStringLiteral("SELECT ") + cols.join(u", ") + QStringLiteral(" FROM 科目設定"));
        for (; !rs->eof(); rs->moveNext()) {
            std::vector<Value> r;
            for (int i = 0; i < cols.size(); ++i)
                r.push_back(rs->value(i));
            out.push_back(std::move(r));
        }
        rs.reset();
        // The new-project steps have written the installation's own row:
        // the project takes the chosen master's rows in its place.
        project.truncateTable(QStringLiteral("科目設定"));
        project.bulkInsert(QStringLiteral("科目設定"), cols, out);
    }
    ocrOutlineInfo(window, u"書込み中");
    return report;
}

} // namespace exchange::legacy
