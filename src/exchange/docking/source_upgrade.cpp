/*
 * Adds missing columns and widens narrow text columns in the database behind a given connection,
 * following one fixed, ordered list of steps. The list is built once from short text specs, which
 * a small parser expands into column definitions. The runner takes the steps in order, skips
 * tables the database lacks and compares each step with the columns stored at that moment. A
 * column already present or wide enough is left alone, and the names of the changed ones are
 * returned. No transaction is opened here, and the first column that cannot be changed ends the
 * walk with an error.
 */
#include "exchange/docking/source_upgrade.h"

#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/textfold.h"

#include <QHash>

namespace docking {

using platform::db::ColumnDef;

namespace {

// "name type" items joined by ','; "{2-50}" in a name stands for the
// numbers of the range (full-width digits when written so: "{１-５}").
std::vector<ColumnDef> upgradeColumns(const QString& spec)
{
    // The comma always separates items, so a type must be written without one: varchar(64) works,
    // a precision and scale pair would be torn in two.
    std::vector<ColumnDef> out;
    for (const QString& item : spec.split(u',', Qt::SkipEmptyParts)) {
        const QString t = item.trimmed();
        // The type is what follows the last blank, so it may hold no blank itself; everything
        // before it is the name.
        const qsizetype space = t.lastIndexOf(u' ');
        const QString name = t.left(space);
        ColumnDef c;
        int precision = 0, scale = 0;
        platform::db::parseSqlTypeName(t.mid(space + 1), c.type, c.size, precision, scale);
        c.precision = precision;
        c.scale = scale;
        const qsizetype open = name.indexOf(u'{');
        if (open < 0) {
            c.name = name;
            out.push_back(c);
            continue;
        }
        // A range needs its closing brace and two ends around a half-width hyphen, also when its
        // digits are full-width; neither is checked here.
        const qsizetype close = name.indexOf(u'}', open);
        const QStringList range = name.mid(open + 1, close - open - 1).split(u'-');
        // U+FF10 is the full-width zero, and half-width digits lie far below it. The first digit
        // of the lower end alone decides the width of every number produced. The ends are then
        // folded to half width, because toInt does not read full-width digits.
        const bool full = range[0].at(0).unicode() >= 0xFF10;
        const int from = platform::textfold::toHalfWidth(range[0]).toInt();
        const int to = platform::textfold::toHalfWidth(range[1]).toInt();
        for (int n = from; n <= to; ++n) {
            const QString digits = full ? platform::textfold::toFullWidth(QString::number(n)) : QString::number(n);
            // Only the name changes from number to number; type and size stay those parsed above.
            // "規格名称{2-50} varchar(64)" thus gives 49 columns, 規格名称2 to 規格名称50, and "タイトル{１-５}
            // varchar(20)" gives タイトル１ to タイトル５.
            c.name = name.left(open) + digits + name.mid(close + 1);
            out.push_back(c);
        }
    }
    return out;
}

} // namespace

// The order of the list is part of its meaning: a reset step works on what the add steps before it
// did in the same run.
const std::vector<UpgradeStep>& sourceUpgradeSteps()
{
    // A function-local static: built on the first call, then shared, so the returned reference
    // stays valid for later callers.
    static const std::vector<UpgradeStep> steps = [] {
        std::vector<UpgradeStep> s;
        // One step per table, in the order of `tables`, each with its own parsed copy of the
        // columns.
        auto add = [&](UpgradeStep::Kind kind, const QStringList& tables, const QString& columns) {
            for (const QString& t : tables)
                s.push_back({kind, t, upgradeColumns(columns)});
        };
        const auto A = UpgradeStep::Add;
        const auto W = UpgradeStep::Widen;
        const QString names64 = QStringLiteral("仕上名称 varchar(64), 規格名称 varchar(64)");
        const QString spec64 = QStringLiteral("規格名称{2-50} varchar(64)");
        const QString fitting64 = QStringLiteral("本体材料名称 varchar(64), 本体規格名称 varchar(64), 附属材料名称 varchar(64), 附属規格名称 varchar(64)");
        const QString timber64 = QStringLiteral("木材材料名称 varchar(64), 木材規格名称 varchar(64), 塗装名称 varchar(64), 塗装規格名称 varchar(64)");
        // The three tables of this list, and the three of `d1` below, take the same columns in
        // every step that names the list, which keeps their layouts in line.
        const QStringList d9{QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("O_仕上拾Ｄ９Backup"), QStringLiteral("O_仕上拾Ｄ９BK")};
        const QStringList d1{QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("O_仕上拾Ｄ１Backup"), QStringLiteral("O_仕上拾Ｄ１BK")};
        add(A, {QStringLiteral("オプションＶ４")},
            QStringLiteral("V4_Opt_資料数量出力設定 tinyint, V4_Opt_仕上区分既定値_内部 tinyint, V4_Opt_仕上区分既定値_外部 tinyint, "
                           "V4_Opt_仕上区分既定値_雑 tinyint, V4_Opt_TRELVAN_データ出力ﾀｲﾌﾟ tinyint, V4_Opt_TRELVAN_出力数量 tinyint, "
                           "V4_Opt_TRELVAN_数量端数丸め tinyint, V4_Opt_TRELVAN_科目別_部位_名称文字セット tinyint, "
                           "V4_Opt_TRELVAN_部分別_部位_名称文字セット tinyint, V4_Opt_TRELVAN_場所名称未入力時設定 tinyint, "
                           "V4_Opt_TRELVAN_名称空白文字挿入 tinyint, V4_Opt_TRELVAN_内外区分名称記号_左 varchar(50), "
                           "V4_Opt_TRELVAN_内外区分名称記号_右 varchar(50), V4_Opt_TRELVAN_仕上区分名称記号_左 varchar(50), "
                           "V4_Opt_TRELVAN_仕上区分名称記号_右 varchar(50), V4_Opt_TRELVAN_出力バージョン tinyint"));
        add(A, d9, QStringLiteral("ＳＥＱＮＯＳｕｂ int"));
        add(A, {QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ")}, QStringLiteral("仕上拾いフラグ varchar(1), 材料ＳＥＱＮＯ int, 増減式ＳＥＱＮＯ int"));
        {
            // Nine numbers times four kinds give 36 columns, from 細目内１Chk to 細目無９Chk, with the
            // digit in full width. They are joined with commas so that the same parser reads them.
            QStringList checks;
            for (int n = 1; n <= 9; ++n)
                for (const char16_t* k : {u"内", u"外", u"雑", u"無"})
                    checks << QStringLiteral("細目") + QString::fromUtf16(k) + platform::textfold::toFullWidth(QString::number(n))
                                  + QStringLiteral("Chk tinyint");
            add(A, {QStringLiteral("S_仕上ﾘｽﾄ")}, checks.join(u','));
        }
        add(W, {QStringLiteral("C_建具廻")}, QStringLiteral("附属材料名称 varchar(64), 附属規格名称 varchar(64)"));
        add(W, {QStringLiteral("C_建具拾")}, QStringLiteral("材料名称 varchar(64), 規格名称 varchar(64)"));
        add(W, {QStringLiteral("C_木材拾E9")}, timber64);
        add(W, {QStringLiteral("O_建具拾１"), QStringLiteral("O_建具拾１Backup"), QStringLiteral("O_建具拾２"), QStringLiteral("O_建具拾２Backup")},
            fitting64);
        add(W, {QStringLiteral("O_建具拾３"), QStringLiteral("O_建具拾３Backup")}, spec64);
        add(W, {QStringLiteral("O_建具拾C1")}, QStringLiteral("附属材料名称 varchar(64), 附属規格名称 varchar(64)"));
        add(W, {QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("O_仕上ﾘｽﾄB1Backup")}, names64);
        add(W, {QStringLiteral("O_仕上ﾘｽﾄB2"), QStringLiteral("O_仕上ﾘｽﾄB2Backup")}, spec64);
        add(W, d9, names64);
        add(W, {QStringLiteral("O_木材拾E9")}, timber64);
        add(W, {QStringLiteral("O_木材拾E91"), QStringLiteral("O_木材拾E91Backup")}, spec64);
        add(W, {QStringLiteral("O_木材拾E9Backup")}, timber64);
        add(W, {QStringLiteral("P_建具拾３")}, spec64);
        add(W, {QStringLiteral("P_仕上ﾘｽﾄB1")}, names64);
        add(W, {QStringLiteral("P_仕上ﾘｽﾄB2"), QStringLiteral("P_木材拾E91")}, spec64);
        add(W, {QStringLiteral("S_仕上ﾘｽﾄ")}, QStringLiteral("材料名称 varchar(64), 規格名称 varchar(64)"));
        add(W, {QStringLiteral("S_仕上ﾘｽﾄ3")}, spec64);
        add(W, {QStringLiteral("科目別階別集計"), QStringLiteral("科目別集計")}, names64);
        // Two single columns and the 49 of the range, so 51 are looked at in this step.
        add(W, {QStringLiteral("科目別集計ワーク")}, names64 + QStringLiteral(", ") + spec64);
        add(W, {QStringLiteral("材料名称")}, QStringLiteral("分類名称 varchar(64)"));
        add(W, {QStringLiteral("仕上計算書")}, names64);
        add(W, {QStringLiteral("摘要名称")}, QStringLiteral("分類名称 varchar(64)"));
        add(W, {QStringLiteral("部位別集計横軸")}, QStringLiteral("仕上名称{1-9} varchar(64), 規格名称{1-9} varchar(64)"));
        add(W, {QStringLiteral("部分別集計")}, names64);
        add(A, {QStringLiteral("印刷情報")},
            QStringLiteral("仕上比較表 tinyint, 仕上比較表範囲 tinyint, 仕上比較表範囲仕上区分 smallint, 仕上比較表開始頁 smallint"));
        add(A, {QStringLiteral("科目鑑")}, QStringLiteral("ＬＯＧＩＮ varchar(20)"));
        add(A, {QStringLiteral("印刷情報")},
            QStringLiteral("建具計算書 tinyint, 建具計算書範囲 tinyint, 建具計算書範囲仕上区分 smallint, 建具計算書開始頁 smallint, "
                           "科目別集計表備考指示 tinyint"));
        // Must stay behind the step that adds the 建具計算書 columns: placed earlier it would find
        // nothing noted and do nothing. Its column list is empty because the runner uses the
        // columns it noted itself.
        s.push_back({UpgradeStep::ResetPrint, QStringLiteral("印刷情報"), {}});
        add(W, {QStringLiteral("名称ﾘｽﾄ")}, QStringLiteral("名称 varchar(64)"));
        add(W, {QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ")}, QStringLiteral("内容 varchar(80)"));
        add(A, {QStringLiteral("O_仕上ﾘｽﾄB1")}, QStringLiteral("備考 varchar(20), 単価 money, 集計先部位ｺｰﾄﾞ varchar(3)"));
        add(A, d9 + QStringList{QStringLiteral("P_仕上ﾘｽﾄB1"), QStringLiteral("S_仕上ﾘｽﾄ"), QStringLiteral("仕上計算書")},
            QStringLiteral("集計先部位ｺｰﾄﾞ varchar(3)"));
        // 20 columns: X, Y and Z for the four corners, X and Y alone for the four middles.
        const QString corners = QStringLiteral("左上X money, 左上Y money, 左上Z money, 左下X money, 左下Y money, 左下Z money, 右上X money, "
                                               "右上Y money, 右上Z money, 右下X money, 右下Y money, 右下Z money, 上中X money, 上中Y money, "
                                               "下中X money, 下中Y money, 左中X money, 左中Y money, 右中X money, 右中Y money");
        add(A, d1, corners);
        add(A, d1,
            QStringLiteral("左上形状 money, 左下形状 money, 右上形状 money, 右下形状 money, 上中形状 money, 下中形状 money, 左中形状 money, "
                           "右中形状 money"));
        add(A, d1, QStringLiteral("壁巾木影響無 money"));
        add(A, {QStringLiteral("O_共通概要A11")}, QStringLiteral("タイトル{１-５} varchar(20), コメント{１-５} varchar(80)"));
        add(W, d9, QStringLiteral("増減式 varchar(1024)"));
        add(W, {QStringLiteral("仕上計算書")}, QStringLiteral("計算式 varchar(1024)"));
        add(W, {QStringLiteral("増減式"), QStringLiteral("増減式新")},
            QStringLiteral("増減式 varchar(1024), 増減式計算 varchar(1024), 増減式2 varchar(1024)"));
        add(A, d1, QStringLiteral("備考 varchar(50), 編集者 varchar(20)"));
        add(A, {QStringLiteral("オプションＶ２")}, QStringLiteral("建具記号変換 tinyint, 形状表示 tinyint"));
        return s;
    }();
    return steps;
}

QStringList Src_SchemaUp(platform::db::Connection& source)
{
    // One "table.column" entry per column really added or widened; empty when the database needed
    // no change of columns.
    QStringList changed;
    QStringList printAdded; // the columns the print-settings add made in this run
    for (const UpgradeStep& step : sourceUpgradeSteps()) {
        // The name as the database stores it; the statements, messages and results below use this
        // one rather than the step's.
        const std::optional<QString> table = source.storedTableName(step.table);
        if (!table)
            continue; // a table the source lacks
        if (step.kind == UpgradeStep::ResetPrint) {
            // Columns that were there before this run may hold settings the user chose, so without
            // a fresh add nothing is reset.
            if (printAdded.isEmpty())
                continue;
            QStringList sets;
            for (const QString& c : printAdded)
                sets << c + QStringLiteral(" = 0");
            // Without a WHERE, so every row gets 0 in the noted columns, five at most. This
            // statement is outside the try below: its error passes on as thrown, without a column
            // named.
            source.execute(QStringLiteral("UPDATE [%1] SET %2").arg(*table, sets.join(QStringLiteral(", "))));
            printAdded.clear();
            continue;
        }
        // Read anew for each step, since an earlier step may have changed the same table, as with
        // 印刷情報. It is not updated inside the step, so a step must name a column only once. The
        // folded key lets a column match although its stored spelling differs in ways the fold
        // evens out.
        QHash<QString, platform::db::ColumnInfo> have;
        for (const auto& c : source.tableColumns(*table))
            have.insert(platform::textfold::identifierFold(c.name), c);
        for (const ColumnDef& c : step.columns) {
            const auto it = have.constFind(platform::textfold::identifierFold(c.name));
            try {
                if (step.kind == UpgradeStep::Add) {
                    if (it != have.constEnd())
                        continue;
                    source.addColumn(*table, c);
                    // Noted only after the add has succeeded. The 仕上比較表 columns added to the same
                    // table match neither test and are therefore not reset.
                    if (*table == QStringLiteral("印刷情報") && c.name.startsWith(QStringLiteral("建具計算書")))
                        printAdded << c.name;
                    else if (*table == QStringLiteral("印刷情報") && c.name == QStringLiteral("科目別集計表備考指示"))
                        printAdded << c.name;
                } else {
                    // Widening never creates a column and never narrows one: for a target of 64, a
                    // varchar(40) is altered while a varchar(80) stays. Columns that are not text,
                    // and those of type Text, are passed over.
                    if (it == have.constEnd() || !platform::db::isTextType(it->type) || it->type == platform::db::SqlType::Text
                        || it->size >= c.size)
                        continue;
                    // The altered definition states nullability as well, so the stored column's is
                    // carried over; otherwise the step's default would replace it.
                    ColumnDef wide = c;
                    wide.nullable = it->nullable;
                    source.alterColumn(*table, wide);
                }
            } catch (const platform::Error& e) {
                // The error number is kept and the database's own description goes last. The three
                // texts are filled in by one arg call, so a "%1" inside the description is not
                // taken for a placeholder.
                throw platform::Error(e.number(), QStringLiteral("ドッキング元の列を変更できません。\nテーブル: %1\n列: %2\n%3")
                                                      .arg(*table, c.name, e.description()),
                                      QStringLiteral("Src_SchemaUp"));
            }
            // Reached only after a real change, as both branches above leave with continue when
            // there is nothing to do.
            changed << *table + QStringLiteral(".") + c.name;
        }
    }
    return changed;
}

} // namespace docking
