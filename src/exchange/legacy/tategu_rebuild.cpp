/*
 * Rewrites a converted project's own tables with SQL: fittings, detail items of the finish list,
 * exterior shape types and a few names. The rebuild reads a whole table into memory, closes the
 * reader and then writes; the bodies read in pass 1 stay in a map where pass 2 looks them up by
 * key. The functions of tategu_formula.h work out the texts, while the code here moves the columns
 * and settles the continuation rows. Nothing here begins or commits a transaction, so undoing a
 * failure midway is left to the caller.
 */
#include "exchange/legacy/tategu_rebuild.h"

#include "app/name_caches.h"
#include "app/schema/builder.h"
#include "exchange/legacy/tategu_formula.h"
#include "platform/db/connection.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace modVer3Conv {

namespace {

// A bare chain of ORs placed straight after WHERE: a further AND would bind to the last term alone
// unless the chain is bracketed. The SELECT and the UPDATE share it, so the rooms listed are the
// rooms changed.
constexpr const char16_t* kTateguExterior =
    u"(階ｺｰﾄﾞ1 = 'GG' AND ﾀｲﾌﾟ = '1') OR (階ｺｰﾄﾞ1 = 'GG' AND ﾀｲﾌﾟ = '2') OR (階ｺｰﾄﾞ1 = 'GG' AND ﾀｲﾌﾟ = '3')";

QString tateguText(const platform::Value& v) { return v.toDisplayText(); }

bool tateguIsBlank(const QString& s) { return s.trimmed().isEmpty(); }

// The 98 columns of the extra specification lines, pair by pair.
const QStringList& tateguSpecColumns()
{
    // Built once, at the first call, as name 2, code 2, name 3 and so on. The copy of extra lines
    // uses this list for both INSERT and SELECT, which keeps the columns facing each other.
    static const QStringList cols = [] {
        QStringList c;
        for (int n = 2; n <= 50; ++n) {
            c.push_back(schema::numbered(u"規格名称", n));
            c.push_back(schema::numbered(u"規格コード", n));
        }
        return c;
    }();
    return cols;
}

} // namespace

bool GaibuKeijo_Clear(platform::db::Connection& project, QString* seqList)
{
    QString list;
    // The rooms are listed before the update, because afterwards the condition no longer matches
    // them.
    auto rs = project.query(QStringLiteral("SELECT ＳＥＱＮＯ FROM O_仕上拾Ｄ１ WHERE ") + QString::fromUtf16(kTateguExterior));
    int found = 0;
    for (; !rs->eof(); rs->moveNext(), ++found) {
        const platform::Value v = rs->value(0);
        // The padding does not cut: 42 gets four blanks before it, while 1234567 keeps its seven
        // digits.
        list += QStringLiteral("\r   ") + QString::number(v.isNull() ? 0 : v.toInt()).rightJustified(6, u' ');
    }
    rs.reset();
    if (found)
        project.execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ﾀｲﾌﾟ = ' ' WHERE ") + QString::fromUtf16(kTateguExterior));
    if (seqList)
        *seqList = list;
    return found > 0;
}

void C3_KikakuTrim(platform::db::Connection& project)
{
    QStringList sets;
    for (const QString& c : tateguSpecColumns())
        sets.push_back(c + QStringLiteral(" = RTRIM(ISNULL(") + c + QStringLiteral(", ''))"));
    project.execute(QStringLiteral("UPDATE O_建具拾３ SET ") + sets.join(QStringLiteral(", ")));
}

void NaigaiMei_Add(platform::db::Connection& c, const QString& table)
{
    static const char16_t* const names[] = {u"外部", u"内部", u"雑"};
    // The code counts from 1 and the array from 0, so i = 2 gives "002" with names[1]. Earlier
    // rows are not removed, so a second call inserts the three again.
    for (int i = 1; i <= 3; ++i)
        c.execute(QStringLiteral("INSERT INTO ") + table +
                      QStringLiteral(" (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('A', '00', '000', ?, ?)"),
                  {QString::number(i).rightJustified(3, u'0'), QString::fromUtf16(names[i - 1])});
}

HyojiSikiReport Tategu_HyojiSikiSet(platform::db::Connection& project, platform::db::Connection& unitMaster)
{
    HyojiSikiReport report;
    const int decimals =
        project.scalar(QStringLiteral("SELECT 建具寸法小数区分 FROM オプションＶ２")).toDisplayText() == u"1" ? 3 : 2;

    // Pass 1: bodies; the older shape codes stay for pass 2.
    std::map<std::int64_t, TateguBody> bodies;
    {
        auto rs = project.query(
            QStringLiteral("SELECT キー１, 建具形状, 本体巾, 本体高さ, 本体増減巾, 本体増減高さ, 本体個所 FROM O_建具拾１"));
        std::vector<std::tuple<QString, QString, std::int64_t>> updates;
        for (; !rs->eof(); rs->moveNext()) {
            const std::int64_t key = rs->value(0).toInt();
            // The older shape code is kept because the update below overwrites it in the table,
            // while the accessory rebuild still needs it. Columns 4 and 5 serve the body formula
            // alone and are not kept.
            TateguBody b{tateguText(rs->value(1)), tateguText(rs->value(2)), tateguText(rs->value(3)),
                         tateguText(rs->value(6))};
            updates.emplace_back(Tategu_BodyShape(b.olderShape),
                                 Tategu_BodyFormula(b.olderShape, b.width, b.height, tateguText(rs->value(4)),
                                                    tateguText(rs->value(5)), decimals),
                                 key);
            bodies.emplace(key, std::move(b));
        }
        // Closed before the first write, since the updates go to the table being read.
        rs.reset();
        for (const auto& [shape, formula, key] : updates)
            project.execute(QStringLiteral("UPDATE O_建具拾１ SET 建具形状 = ?, 表示計算式 = ? WHERE キー１ = ?"),
                            {shape, formula, key});
        report.bodies = int(updates.size());
    }

    // Pass 2: accessories in key order.
    {
        // The order matters in three places: it is that of columns 11 to 17 of the SELECT, of the
        // values bound in the UPDATE, and of the fixed positions used below, 2 for the
        // specification name and 4 for the unit.
        static const QStringList carried{QStringLiteral("附属材料名称"), QStringLiteral("附属材料名称コード"),
                                         QStringLiteral("附属規格名称"), QStringLiteral("附属規格名称コード"),
                                         QStringLiteral("単位"),         QStringLiteral("附属科目コード"),
                                         QStringLiteral("附属集計コード")};
        auto rs = project.query(QStringLiteral(
            "SELECT キー１, キー２, 附属巾, 附属高さ, 符号, 指示係数, 材料形状, 材料区分, 附属個所, 附属倍数, 附属計算式, "
            "附属材料名称, 附属材料名称コード, 附属規格名称, 附属規格名称コード, 単位, 附属科目コード, 附属集計コード "
            "FROM O_建具拾２ ORDER BY キー１, キー２"));
        struct Row {
            std::int64_t key1, key2;
            TateguAccessory a;
            QStringList seven;
        };
        std::vector<Row> rows;
        for (; !rs->eof(); rs->moveNext()) {
            Row r{rs->value(0).toInt(), rs->value(1).toInt(), {}, {}};
            r.a = {tateguText(rs->value(2)),  tateguText(rs->value(3)), tateguText(rs->value(4)),
                   tateguText(rs->value(5)),  tateguText(rs->value(6)), tateguText(rs->value(7)),
                   tateguText(rs->value(8)),  tateguText(rs->value(9)), tateguText(rs->value(10)),
                   tateguText(rs->value(13))};
            for (int i = 11; i <= 17; ++i)
                r.seven.push_back(tateguText(rs->value(i)));
            rows.push_back(std::move(r));
        }
        rs.reset();
        std::map<QString, QString> linkKinds;
        // Texts and keys of the last row that was not a continuation. A key of -1 means there has
        // been none yet; a blank row then stays blank and its extra lines are left alone.
        QStringList remembered(7);
        std::int64_t rememberedKey1 = -1, rememberedKey2 = -1;
        const QStringList& specCols = tateguSpecColumns();
        for (Row& r : rows) {
            const auto body = bodies.find(r.key1);
            // An accessory without a body row is still rebuilt, against an empty body.
            const TateguBody b = body == bodies.end() ? TateguBody{} : body->second;
            const QString unit = r.seven[4].trimmed();
            auto lk = linkKinds.find(unit);
            if (lk == linkKinds.end())
                lk = linkKinds.emplace(unit, modMstBuf::Get_TaniRendoKbn(unitMaster, unit)).first;
            TateguAccessory a = Tategu_Accessory(r.a, b, lk->second);
            r.seven[2] = a.specName;
            // Tested after the rebuilt name is put in, so a row that gains a name from the rebuild
            // counts as an accessory of its own even if its other six texts are blank.
            const bool continuation = std::all_of(r.seven.begin(), r.seven.end(), tateguIsBlank);
            if (continuation) {
                r.seven = remembered;
                a.specName = remembered[2];
                if (rememberedKey1 >= 0) {
                    // Deleting first keeps the row from ending up with two sets of extra lines.
                    // The remembered keys do not move on a continuation: after a named row 1,
                    // blank rows 2 and 3 both copy from row 1.
                    project.execute(QStringLiteral("DELETE FROM O_建具拾３ WHERE キー１ = ? AND キー２ = ?"),
                                    {r.key1, r.key2});
                    project.execute(QStringLiteral("INSERT INTO O_建具拾３ (キー１, キー２, ") + specCols.join(u", ") +
                                        QStringLiteral(") SELECT ?, ?, ") + specCols.join(u", ") +
                                        QStringLiteral(" FROM O_建具拾３ WHERE キー１ = ? AND キー２ = ?"),
                                    {r.key1, r.key2, rememberedKey1, rememberedKey2});
                }
            } else {
                remembered = r.seven;
                rememberedKey1 = r.key1;
                rememberedKey2 = r.key2;
            }
            // The values follow the question marks: eight rebuilt columns, seven carried ones,
            // then the two keys, 17 in all.
            platform::db::Params p{a.width, a.height, a.sign,  a.factor,  a.shape,
                                   a.count, a.multiplier, a.formula};
            for (const QString& v : r.seven)
                p.push_back(v);
            p.push_back(r.key1);
            p.push_back(r.key2);
            project.execute(QStringLiteral("UPDATE O_建具拾２ SET 附属巾 = ?, 附属高さ = ?, 符号 = ?, 指示係数 = ?, 材料形状 = ?, "
                                           "附属個所 = ?, 附属倍数 = ?, 附属計算式 = ?, ") +
                                carried.join(QStringLiteral(" = ?, ")) +
                                QStringLiteral(" = ? WHERE キー１ = ? AND キー２ = ?"),
                            p);
        }
        report.accessories = int(rows.size());
    }

    report.detailRows = Tategu_SaimokuSet(project, &report.warnings);
    return report;
}

int Tategu_SaimokuSet(platform::db::Connection& project, QStringList* warnings)
{
    {
        std::vector<int> classes;
        {
            auto rs = project.query(QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ FROM O_概要２"));
            for (; !rs->eof(); rs->moveNext())
                classes.push_back(int(rs->value(0).isNull() ? 0 : rs->value(0).toInt()));
        }
        // A project without classes still gets its rows, under class code 0.
        if (classes.empty())
            classes.push_back(0);
        // The warning is put together before the list is cut: of eleven classes, the last two are
        // named and then dropped.
        if (classes.size() > 9) {
            QStringList past;
            for (size_t i = 9; i < classes.size(); ++i)
                past.push_back(QString::number(classes[i]));
            if (warnings)
                warnings->push_back(QStringLiteral("仕上区分が9を超えています。細目を作成しない仕上区分：") +
                                    past.join(QStringLiteral("、")));
            classes.resize(9);
        }
        static const char16_t* const kinds[] = {u"細目内", u"細目外", u"細目雑", u"細目無"};
        QStringList cols{QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral("枝番"),
                         QStringLiteral("振替科目"), QStringLiteral("集計ｺｰﾄﾞ")};
        // The column number follows the place of the class in the list, not its code: code 5 read
        // second uses the columns numbered 2, while its rows carry 5.
        for (size_t i = 1; i <= classes.size(); ++i)
            for (const char16_t* k : kinds) {
                cols.push_back(schema::numbered(k, int(i)));
                cols.push_back(schema::numbered(k, int(i)) + QStringLiteral("枝番"));
            }
        project.execute(QStringLiteral("DELETE FROM 細目 WHERE 拾い区分 = 1"));
        std::vector<std::vector<platform::Value>> out;
        auto rs = project.query(QStringLiteral("SELECT ") + cols.join(u", ") + QStringLiteral(" FROM O_仕上ﾘｽﾄB1"));
        for (; !rs->eof(); rs->moveNext()) {
            const platform::Value branch = rs->value(2).isNull() ? platform::Value(0) : rs->value(2);
            for (size_t i = 0; i < classes.size(); ++i)
                for (int k = 0; k < 4; ++k) {
                    // Five fixed columns, then eight for each class, two for each kind: the second
                    // class (i = 1) with 細目雑 (k = 2) gives 5 + 8 + 4 = 17, its branch number 18.
                    const int at = 5 + int(i) * 8 + k * 2;
                    // The values stand in the order of the bulk insert's column list. Empty detail
                    // items are not skipped: ten lines and three classes give 10 × 3 × 4 = 120
                    // rows.
                    out.push_back({1, classes[i], QString::number(k), rs->value(0), rs->value(1), branch, 0, 0,
                                   rs->value(3), tateguText(rs->value(4)).trimmed(), rs->value(at),
                                   rs->value(at + 1), 1});
                }
        }
        rs.reset();
        project.bulkInsert(QStringLiteral("細目"),
                           {QStringLiteral("拾い区分"), QStringLiteral("仕上区分"), QStringLiteral("内外"),
                            QStringLiteral("部位ｺｰﾄﾞ"), QStringLiteral("仕上ｺｰﾄﾞ"), QStringLiteral("枝番"),
                            QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("科目"),
                            QStringLiteral("集計"), QStringLiteral("細目"), QStringLiteral("細目枝番"),
                            QStringLiteral("更新")},
                           out);
        return int(out.size());
    }
}

} // namespace modVer3Conv
