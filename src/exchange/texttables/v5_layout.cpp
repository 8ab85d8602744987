/*
 * Turns take-off data into the Ver.5 text layout: one function moves a fractional count into its
 * formula, the other builds the bytes of the take-off lines. For the lines it loads the automatic
 * formulas and fittings, then goes through the rooms by key, converts each room's formulas as one
 * set and appends one text line per row. The converter gets its outside values through a resolver
 * backed by the same database. Replaced characters and conversion flags go back through the
 * caller's reference parameters.
 */
#include "exchange/texttables/v5_layout.h"

#include "app/caches.h"
#include "calc/batch/batch_resolver.h"
#include "calc/exchange/conv_d9cal_lines.h"
#include "common/rounding.h"
#include "exchange/texttables/text_format.h"
#include "fittings/editor/mdl_tategu_spd.h"
#include "fittings/terms/tategu_jyoho.h"
#include "platform/value.h"

#include <QStringList>

#include <iterator>
#include <vector>

namespace exchange::texttables {

using platform::Value;
using platform::db::Connection;
using platform::db::SqlType;

namespace {

// The 32 values of a Ver.5 take-off line, in their order, with their types.
struct V5LineColumn {
    const char16_t* name;
    SqlType type;
};
// The order serves three purposes at once: it is the SELECT list, the index into each fetched row
// and the order of values in the written line. Inserting or moving an entry also shifts the index
// constants below.
const V5LineColumn kV5LineColumns[] = {
    {u"区分", SqlType::VarChar},           {u"連番Ｄ１", SqlType::Int},          {u"連番Ｄ９", SqlType::Int},
    {u"枝番", SqlType::Int},               {u"仕上部位ｺｰﾄﾞ", SqlType::VarChar},  {u"仕上仕上ｺｰﾄﾞ", SqlType::VarChar},
    {u"仕上ﾘｽﾄｺｰﾄﾞ部位", SqlType::VarChar}, {u"仕上ﾘｽﾄｺｰﾄﾞ仕上", SqlType::VarChar}, {u"場所名称ｺｰﾄﾞ", SqlType::VarChar},
    {u"場所名称", SqlType::VarChar},       {u"仕上名称ｺｰﾄﾞ科目", SqlType::VarChar}, {u"仕上名称ｺｰﾄﾞ材料", SqlType::VarChar},
    {u"振替科目", SqlType::VarChar},       {u"資料有無", SqlType::VarChar},      {u"集計ｺｰﾄﾞ", SqlType::VarChar},
    {u"仕上名称", SqlType::VarChar},       {u"規格名称ｺｰﾄﾞ分類", SqlType::VarChar}, {u"規格名称ｺｰﾄﾞ規格", SqlType::VarChar},
    {u"規格名称", SqlType::VarChar},       {u"単位", SqlType::VarChar},          {u"変換係数", SqlType::VarChar},
    {u"メモ", SqlType::VarChar},           {u"自動演算", SqlType::VarChar},      {u"増減式", SqlType::VarChar},
    {u"行計", SqlType::VarChar},           {u"計", SqlType::VarChar},            {u"ＳＥＱＮＯ", SqlType::Int},
    {u"ＳＥＱＮＯＳｕｂ", SqlType::Int},    {u"罫線指示", SqlType::Int},          {u"キー１", SqlType::Int},
    {u"キー２", SqlType::Int},             {u"キー３", SqlType::Int},
};
// Zero-based positions in kV5LineColumns: 23 is 増減式, 22 自動演算, 4 仕上部位ｺｰﾄﾞ and 5 仕上仕上ｺｰﾄﾞ.
constexpr int kV5Formula = 23;
constexpr int kV5Auto = 22, kV5Part = 4, kV5Finish = 5;
constexpr int kV5LongFormula = 54;

QString v5CellText(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }

// Numbers of the take-off keys as the Ver.5 reader holds them: NULL or not
// a number is 0.
QString v5NumberText(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return QStringLiteral("0");
    bool ok = false;
    const double d = v.isNumeric() ? v.toDouble() : v.toDisplayText().trimmed().toDouble(&ok);
    // The cast drops the fraction toward zero, so the text " 12.7 " gives "12", while "12a" does
    // not parse and gives "0".
    return v.isNumeric() || ok ? QString::number(static_cast<long long>(d)) : QStringLiteral("0");
}

// The resolver of the export: automatic formulas, fittings, shot sides and
// pillars of the exported project itself.
class V5ExportResolver final : public D9_Cal::Resolver {
public:
    // Keeps only a reference, so the batch must outlive this resolver.
    explicit V5ExportResolver(calcporland::BatchResolver& batch) : batch_(batch) {}
    QStringView autoFormula(QChar t, QStringView code) override { return batch_.autoFormula(t, code); }
    bool shotSideOrPillar(double roomKey, int kind, QStringView name, double& value) override
    {
        return batch_.shotSideOrPillar(roomKey, kind, name, value);
    }
    bool fitting(const FittingQuery& q, FittingValue& out) override { return batch_.fitting(q, out); }
    bool fittingOther(const FittingQuery& q, FittingValue& out) override { return batch_.fitting(q, out); }

private:
    calcporland::BatchResolver& batch_;
};

} // namespace

// Changes count and formula in place. An empty or non-numeric count leaves both as they are; a
// whole one is only rewritten as a plain integer, "3.0" becoming "3".
void V5_CountRule(QString& count, QString& formula, const QString& quantity)
{
    const QString c = count.trimmed();
    if (c.isEmpty())
        return;
    bool ok = false;
    const double n = c.toDouble(&ok);
    if (!ok)
        return;
    if (!func::HasFraction(n)) {
        count = QString::number(static_cast<long long>(n));
        return;
    }
    // The blanks trim to empty, so a second call on the same values returns early instead of
    // wrapping the formula again. The number itself lives on in c.
    count = QStringLiteral("   ");
    const QString s = QStringLiteral(")*") + c;
    const QString f = formula;
    // Both lengths count double: with ")*1.5" (5 characters) a formula of 14 gives 38 and is
    // wrapped whole, one of 15 gives 40 and goes on to the checks.
    if (2 * f.size() + 2 * s.size() < 39) {
        formula = QLatin1Char('(') + f + s;
        return;
    }
    namespace spd = fittings::MdlTateguSpd;
    const bool fails =
        spd::ChkShiki_Empty(f, {}, spd::CheckMode::Judge) || spd::ChkShiki_Alpha(f, {}, spd::CheckMode::Judge)
        || spd::ChkShiki_Moji(f, {}, spd::CheckMode::Judge) || spd::ChkShiki_Kakko(f, {}, spd::CheckMode::Judge)
        || spd::ChkShiki_Syntax(f, {}, spd::CheckMode::Judge) || spd::ChkShiki_Keisan(f, {}, spd::CheckMode::Judge);
    if (fails) {
        // A formula that fails a check is kept as text, cut so that the result has at most 40
        // characters: with ")*1.5" its first 34 remain.
        formula = QLatin1Char('(') + f.left(39 - s.size()) + s;
        return;
    }
    // A valid but long formula gives way to its base value: quantity 12 with count 1.5 puts 8 in
    // the parentheses, and multiplying by 1.5 restores 12. An unreadable quantity counts as 0. The
    // divisor n is not zero, since a zero count has no fraction and returned earlier.
    bool qok = false;
    const double q = quantity.trimmed().toDouble(&qok);
    formula = QLatin1Char('(') + Value::doubleText((qok ? q : 0.0) / n) + s;
}

QByteArray V5_TakeoffLinesBytes(Connection& db, D9_Cal::ConvFlags& flags, int& replaced)
{
    QByteArray out;
    mdlChgSQL::JidoEnzanCache autos;
    autos.load(db);
    tategu_jyoho::TermCache fittings;
    fittings.load(db);
    calcporland::BatchResolver batch(db, fittings, autos, calcporland::BatchOptions{});
    batch.load();
    V5ExportResolver resolver(batch);
    calc::ConvExport ex;
    ex.exchange = &db;
    ex.project = &db;
    ex.resolver = &resolver;

    // Room keys come from O_仕上拾Ｄ１, so lines of O_仕上拾Ｄ９ whose キー１ has no row there are not written.
    // The block ends the result set before the queries per room begin.
    std::vector<qint32> rooms;
    {
        auto rs = db.query(QStringLiteral("SELECT キー１ FROM O_仕上拾Ｄ１ ORDER BY キー１, キー２"));
        for (; !rs->eof(); rs->moveNext())
            rooms.push_back(static_cast<qint32>(rs->value(0).toDouble()));
    }
    QString select = QStringLiteral("SELECT ");
    for (size_t i = 0; i < std::size(kV5LineColumns); ++i)
        select += (i ? QStringLiteral(", ") : QString()) + QString::fromUtf16(kV5LineColumns[i].name);
    select += QStringLiteral(" FROM O_仕上拾Ｄ９ WHERE キー１ = ? ORDER BY キー１, キー２, キー３");

    for (const qint32 key : rooms) {
        std::vector<std::vector<Value>> rows;
        {
            auto rs = db.query(select, {Value(key)});
            for (; !rs->eof(); rs->moveNext()) {
                std::vector<Value> row;
                for (int i = 0; i < int(std::size(kV5LineColumns)); ++i)
                    row.push_back(rs->value(i));
                rows.push_back(std::move(row));
            }
        }
        if (rows.empty())
            continue;
        // Stays parallel to rows: the converted formula of line li is written back beside the
        // other values of row li, so the conversion must keep count and order.
        std::vector<calc::ConvD9LineRec> lines;
        for (const auto& r : rows)
            lines.push_back({v5CellText(r[kV5Part]), v5CellText(r[kV5Finish]), v5CellText(r[kV5Auto]),
                             v5CellText(r[kV5Formula]).trimmed(), {}});
        calc::Conv_D9Cal(ex, calc::readConvRoom(db, key), lines);
        for (size_t li = 0; li < rows.size(); ++li) {
            QString f = lines[li].siki;
            // Drops the equals sign and what follows, "2*3=6" becoming "2*3". This comes before
            // the length test, so the dropped part does not count toward the 54 characters.
            const qsizetype eq = f.indexOf(u'=');
            if (eq >= 0)
                f.truncate(eq);
            if (f.size() > kV5LongFormula) {
                // A formula still too long is replaced by the line's calculated value, or by an
                // empty text if that value is not a number.
                bool ok = false;
                const double v = lines[li].value.toDouble(&ok);
                f = ok ? valueText(Value(v), SqlType::Money) : QString();
            }
            QStringList values;
            for (int i = 0; i < int(std::size(kV5LineColumns)); ++i) {
                const SqlType t = kV5LineColumns[i].type;
                if (i == kV5Formula)
                    values << valueText(Value(f), t, &replaced);
                else if (t == SqlType::Int)
                    values << v5NumberText(rows[li][size_t(i)]);
                else
                    values << valueText(Value(v5CellText(rows[li][size_t(i)])), t, &replaced);
            }
            out += lineBytes(values);
        }
    }
    // Flags are only switched on here, so those the caller had already set survive.
    flags.registers = flags.registers || ex.flags.registers;
    flags.memory = flags.memory || ex.flags.memory;
    flags.roomValues = flags.roomValues || ex.flags.roomValues;
    flags.sides = flags.sides || ex.flags.sides;
    return out;
}

} // namespace exchange::texttables
