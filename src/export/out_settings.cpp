/*
 * Translates the export settings between the option tables and the dialog, and gathers the name
 * samples and widths that the comment checks use. storedColumns and kV5Keys are shared by
 * OutOpt_Read and OutOpt_Save, so their order ties the two together. Reading replaces stored
 * choices outside their range with valid ones; saving writes the values it is given. projectFacts
 * needs the result of OutOpt_Read, because the summary type and class switches come from there.
 */
#include "export/out_settings.h"

#include "common/sjis_text.h"
#include "export/run_state.h"
#include "platform/textfold.h"

#include <QHash>
#include <QStringList>
#include <optional>
#include <vector>

namespace dlg_OutTrv_logic {

using platform::Value;

namespace {

const QString kTrv = QStringLiteral("V4_Opt_TRELVAN_");

// The member pointers join one key to its field in the read form and in the saved form. A new key
// therefore needs one line in kV5Keys and a field in each struct, with no change to the loops.
struct V5Key {
    const char16_t* key;
    int OutSettings::*stored;
    int OptV5Values::*saved;
};
const V5Key kV5Keys[] = {
    {u"XJOUT_DAIBUI_OUT", &OutSettings::daiBuiOut, &OptV5Values::daiBuiOut},
    {u"PATTERN", &OutSettings::pattern, &OptV5Values::pattern},
    {u"SET_SURYO", &OutSettings::setSuryo, &OptV5Values::setSuryo},
    {u"TAT_HONTAI", &OutSettings::tatHontai, &OptV5Values::tatHontai},
    {u"NAIGAI_KEI", &OutSettings::naigaiKei, &OptV5Values::naigaiKei},
};


// The stored value of each of kV5Keys (its row found as the column compares
// its texts), by one query; none for a key without a row.
std::vector<std::optional<Value>> v5Values(Connection& db)
{
    QStringList marks;
    platform::db::Params keys;
    for (const V5Key& k : kV5Keys) {
        // Gives one placeholder per key, so the IN list and the bound values stay the same length.
        marks << QStringLiteral("?");
        keys.emplace_back(QString::fromUtf16(k.key));
    }
    std::vector<std::optional<Value>> out(std::size(kV5Keys));
    auto rs = db.query(QStringLiteral("SELECT オプションキー, オプション値 FROM オプションＶ５ WHERE オプションキー IN (%1)")
                           .arg(marks.join(QStringLiteral(", "))),
                       keys);
    for (; !rs->eof(); rs->moveNext()) {
        const QString stored = rs->value(0).toDisplayText();
        // The first row found for a key wins; later duplicates are passed over. A row whose value
        // is Null still fills the optional, so the save updates that row instead of inserting
        // another.
        for (size_t i = 0; i < out.size(); ++i)
            if (!out[i] && platform::textfold::compare(stored, kV5Keys[i].key, platform::textfold::Collation::Default) == 0)
                out[i] = rs->value(1);
    }
    return out;
}

bool isNull(const Value& v)
{
    return v.isNull() || v.isEmpty();
}

// The first cut name and the widest cut name's bytes.
void sample(const QStringList& names, int bytes, QString& first, int& widest)
{
    // Clearing both results first means that an empty list gives an empty sample and width 0,
    // replacing the defaults in DialogFacts.
    first.clear();
    widest = 0;
    for (int i = 0; i < names.size(); ++i) {
        // The width is measured after the cut: a name of 12 kanji (24 bytes) counts as 20 at most
        // when the limit is 20.
        const QString cut = func::SjisCutB(names[i], bytes);
        if (i == 0)
            first = cut;
        widest = qMax(widest, kyotu::SjisLenB(cut));
    }
}

// The rows keep the order of the query, which decides the name that sample() takes as the first.
QStringList column(Connection& db, const QString& sql)
{
    QStringList out;
    for (auto rs = db.query(sql); !rs->eof(); rs->moveNext())
        out << rs->value(0).toDisplayText();
    return out;
}

// The columns of the option row that the dialog reads and writes, in the
// order of both.
const QStringList& storedColumns()
{
    // OutOpt_Read addresses these columns by position (0 to 16) and OutOpt_Save lists its values
    // in the same order. A column put in or moved here must be followed in both, or values land in
    // the wrong fields.
    static const QStringList cols = {kTrv + QStringLiteral("データ出力ﾀｲﾌﾟ"),
                                     kTrv + QStringLiteral("出力数量"),
                                     kTrv + QStringLiteral("数量端数丸め"),
                                     kTrv + QStringLiteral("出力バージョン"),
                                     kTrv + QStringLiteral("科目別_部位_名称文字セット"),
                                     kTrv + QStringLiteral("部分別_部位_名称文字セット"),
                                     kTrv + QStringLiteral("場所名称未入力時設定"),
                                     kTrv + QStringLiteral("名称空白文字挿入"),
                                     kTrv + QStringLiteral("内外区分名称記号_左"),
                                     kTrv + QStringLiteral("内外区分名称記号_右"),
                                     kTrv + QStringLiteral("仕上区分名称記号_左"),
                                     kTrv + QStringLiteral("仕上区分名称記号_右"),
                                     QStringLiteral("V5_Opt_TRELVAN_部位括弧前"),
                                     QStringLiteral("V5_Opt_TRELVAN_部位括弧後"),
                                     QStringLiteral("V4_Opt_1"),
                                     QStringLiteral("V4_Opt_2"),
                                     kTrv + QStringLiteral("その他出力条件")};
    return cols;
}

} // namespace

// The defaults in the struct are the facts wanted here, with both flags at 1, so the comment
// widths are checked for the default settings too.
DialogFacts settingsFacts()
{
    return DialogFacts{};
}

DialogFacts projectFacts(Connection& project, const OutSettings& s)
{
    DialogFacts f;
    f.syukeiType = s.syukeiType;
    f.kubunSyukeiFlg = 0;
    // One switch set to 1 among the three is enough.
    for (int v : s.kubunSwitches)
        if (v == 1)
            f.kubunSyukeiFlg = 1;
    f.kbnCmtFlg = 0;
    // The project is asked only for summary types 1, 3 and 4. One row with either column at 1
    // gives a result that is not empty and so sets the flag.
    if ((s.syukeiType == 1 || s.syukeiType == 3 || s.syukeiType == 4)
        && !project.scalar(QStringLiteral("SELECT 内外集計 FROM O_概要３ WHERE 内外集計 = 1 OR 仕上区分集計 = 1")).isEmpty())
        f.kbnCmtFlg = 1;
    sample(column(project, QStringLiteral("SELECT 分類名称 FROM 内外名称 ORDER BY 分類3")), 20, f.naigaiSample, f.naigaiMaxLen);
    // The finish classes of outline 2 by their names in 区分名称, whose 分類3
    // is "0" and the class code.
    QHash<QString, QString> classes;
    // A 分類3 that occurs twice keeps the name read last.
    for (auto rs = project.query(QStringLiteral("SELECT 分類3, 分類名称 FROM 区分名称")); !rs->eof(); rs->moveNext())
        classes.insert(rs->value(0).toDisplayText(), rs->value(1).toDisplayText());
    QStringList kubun;
    for (auto rs = project.query(QStringLiteral("SELECT 仕上区分コード FROM O_概要２ ORDER BY 仕上区分コード")); !rs->eof();
         rs->moveNext()) {
        const Value code = rs->value(0);
        // Class code 5 is looked up as "05". A Null code or one without a name adds an empty
        // string, which keeps its place in the list and can become the sample.
        kubun << (isNull(code) ? QString() : classes.value(QStringLiteral("0") + QString::number(modOutTrv::valueNumber(code))));
    }
    // The cut of 29 bytes and the 10 bytes of the first-use marks add up to the 39 that
    // CommentWidth_Chk allows for version 2.
    sample(kubun, 29, f.kubunSample, f.kubunMaxLen);
    sample(column(project, QStringLiteral("SELECT 大部位名称 FROM 科目別集計 ORDER BY SEQ")), 20, f.daiBuiSample, f.daiBuiMaxLen);
    return f;
}

QString conditionsText(int kind, const QString& checks)
{
    if (kind != 3)
        return QString(50, u' ');
    // Checks that are too short are filled with "0" and longer ones cut: "101" becomes
    // "10100000000" and, with the 39 blanks, 50 characters as for the other kinds.
    return (checks + QString(11, u'0')).left(11) + QString(39, u' ');
}

OutSettings OutOpt_Read(Connection& db)
{
    OutSettings s;
    QStringList cols = storedColumns();
    // The six columns that are only read follow the 17 stored ones and so have the positions 17 to
    // 22.
    cols << QStringLiteral("V4_Opt_科目別集計ﾀｲﾌﾟ") << QStringLiteral("V4_Opt_階別指示") << QStringLiteral("V4_Opt_階別科目別集計ﾀｲﾌﾟ")
         << QStringLiteral("V4_Opt_内部仕上区分集計") << QStringLiteral("V4_Opt_外部仕上区分集計") << QStringLiteral("V4_Opt_雑仕上区分集計");
    auto rs = db.query(QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM オプションＶ４ WHERE キー = ?"),
                       {Value(1)});
    if (!rs->eof()) {
        s.rowExists = true;
        auto v = [&](int i) { return rs->value(i); };
        auto text = [&](int i) { return v(i).toDisplayText(); };
        const Value type = v(0);
        // Type 0 or Null leaves the defaults of OutSettings for the kind, the layouts and the 内外
        // and 仕上 marks. The columns from 12 on are read in either case.
        if (!isNull(type) && modOutTrv::valueNumber(type) != 0) {
            const int k = modOutTrv::valueNumber(type);
            // Stored 1 to 4 become 0 to 3; any other number falls back to 0.
            s.kind = k >= 1 && k <= 4 ? k - 1 : 0;
            s.suryo = modOutTrv::valueNumber(v(1)) == 2 ? 1 : 0;
            const int r = modOutTrv::valueNumber(v(2));
            // Stored 1, 2 and 3 become 0, 1 and 2. Anything below 1 also gives 0, while 4 and
            // above give 1 (四捨五入).
            s.rounding = r <= 1 ? 0 : r == 2 ? 1 : r == 3 ? 2 : 1;
            const int ver = modOutTrv::valueNumber(v(3));
            s.version = ver == 3 || ver == 7 ? ver : 2;
            const int kam = modOutTrv::valueNumber(v(4));
            s.kamLayout = kam >= 1 && kam <= 6 ? kam : 1;
            const int bbn = modOutTrv::valueNumber(v(5));
            s.bbnLayout = bbn >= 1 && bbn <= 3 ? bbn : 1;
            s.basyoNasi = modOutTrv::valueNumber(v(6)) >= 2;
            s.insSpace = modOutTrv::valueNumber(v(7)) == 2;
            // These four marks are taken as stored, even when empty. The 大部位 marks below keep
            // their defaults when the stored text is empty.
            s.naigaiL = text(8);
            s.naigaiR = text(9);
            s.kubunL = text(10);
            s.kubunR = text(11);
        }
        if (!text(12).isEmpty())
            s.daiBuiL = text(12);
        if (!text(13).isEmpty())
            s.daiBuiR = text(13);
        s.v4Opt1 = modOutTrv::valueNumber(v(14));
        s.v4Opt2 = modOutTrv::valueNumber(v(15));
        if (!isNull(v(16)))
            s.conditions = text(16);
        // Null means summary type 1 here, not 0; loadState in the run follows the same rule.
        s.syukeiType = isNull(v(17)) ? 1 : modOutTrv::valueNumber(v(17));
        s.kaibetuSiji = text(18);
        s.kaiSumType = modOutTrv::valueNumber(v(19));
        for (int i = 0; i < 3; ++i)
            s.kubunSwitches[size_t(i)] = modOutTrv::valueNumber(v(20 + i));
        // With a sum type of 3 the code is 23 when 階別指示 is "2" and 13 otherwise.
        s.kaibetuCaptionCode = s.kaiSumType + (s.kaibetuSiji == u"2" ? 20 : 10);
    }
    rs.reset();
    const std::vector<std::optional<Value>> v5 = v5Values(db);
    // A key without a row is converted from an empty Value. The index into v5 is the index into
    // kV5Keys.
    for (size_t i = 0; i < std::size(kV5Keys); ++i)
        s.*kV5Keys[i].stored = modOutTrv::valueNumber(v5[i].value_or(Value()));
    return s;
}

void OutOpt_Save(Connection& db, const OptV4Values& v4, const OptV5Values& v5)
{
    QStringList cols = storedColumns();
    // 建具合算 is written but not read back, so it is added here and not in storedColumns. Its value
    // is the fixed 0 at the end of the list, which makes 18 columns and 18 values.
    cols << kTrv + QStringLiteral("建具合算");
    const platform::db::Params values = {
        Value(v4.kind),     Value(v4.suryo),     Value(v4.rounding), Value(v4.version), Value(v4.kamLayout),
        Value(v4.bbnLayout), Value(v4.basyoNasi), Value(v4.insSpace), Value(v4.naigaiL), Value(v4.naigaiR),
        Value(v4.kubunL),   Value(v4.kubunR),    Value(v4.daiBuiL),  Value(v4.daiBuiR), Value(v4.v4Opt1),
        Value(v4.v4Opt2),   Value(v4.conditions), Value(0)};
    // The transaction begins before the row and the keys are looked up, so the choice between
    // insert and update belongs to the same unit as the writes.
    db.beginWriteTrans();
    try {
        const bool row = !db.scalar(QStringLiteral("SELECT キー FROM オプションＶ４ WHERE キー = ?"), {Value(1)}).isEmpty();
        if (!row) {
            // Only the key is inserted; the UPDATE below fills the columns for a new row and an
            // old one alike.
            db.execute(QStringLiteral("INSERT INTO オプションＶ４ (キー) VALUES (?)"), {Value(1)});
        }
        QStringList sets;
        for (const QString& c : cols)
            sets << c + QStringLiteral(" = ?");
        platform::db::Params p = values;
        // The WHERE placeholder comes after those of the SET list, so its value must be the last
        // one.
        p.push_back(Value(1));
        db.execute(QStringLiteral("UPDATE オプションＶ４ SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE キー = ?"), p);
        // The keys stored already are updated, the others inserted.
        const std::vector<std::optional<Value>> stored = v5Values(db);
        std::vector<std::vector<Value>> inserted;
        for (size_t i = 0; i < std::size(kV5Keys); ++i) {
            const Value key(QString::fromUtf16(kV5Keys[i].key));
            const Value value(v5.*kV5Keys[i].saved);
            // Existing keys are updated one by one; new ones are gathered and inserted together
            // after the loop.
            if (stored[i])
                db.execute(QStringLiteral("UPDATE オプションＶ５ SET オプション値 = ? WHERE オプションキー = ?"), {value, key});
            else
                inserted.push_back({key, value});
        }
        if (!inserted.empty())
            db.bulkInsert(QStringLiteral("オプションＶ５"), {QStringLiteral("オプションキー"), QStringLiteral("オプション値")}, inserted);
        db.commitTrans();
    } catch (...) {
        // The transaction may already have ended when the error arrives, so it is rolled back only
        // if still open. The error then goes on to the caller, which has to report it.
        if (db.inTransaction())
            db.rollbackTrans();
        throw;
    }
}

} // namespace dlg_OutTrv_logic
