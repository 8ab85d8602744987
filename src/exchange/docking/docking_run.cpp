/*
 * Copies the ticked parts of a source project into the open one inside a single write transaction.
 * run() checks door symbols and finish lists first, then walks a fixed table of steps, in which
 * later steps read back what earlier ones wrote. Rows travel in two ways: read into memory,
 * renumbered and written by insertRows, or moved inside the database by copySelect and copyMapped,
 * which turn source keys into new ones. Both ways take their columns from the cached columnsOf and
 * refuse values too wide for the open project; run() turns such a refusal into a rollback and a
 * message.
 */
#include "exchange/docking/docking_run.h"

#include "app/editflags.h"
#include "app/finish_code_mend.h"
#include "app/name_kinds.h"
#include "app/project_state.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "exchange/docking/source_upgrade.h"
#include "finishlist/propagation.h"
#include "platform/error.h"
#include "platform/textfold.h"
#include "takeoff/expand/eda_no_set.h"
#include "takeoff/roomcalc/d9_kigo.h"
#include "takeoff/roomlist/room_store.h"

#include <QSet>
#include <algorithm>
#include <optional>
#include <set>

namespace docking {

using platform::Value;
using platform::db::Connection;
using platform::db::Params;

namespace {

// Table and column names are stored in Columns and columns_ under this fold, so a lookup has to
// fold its name too; a raw name would miss an entry whenever the two spellings differ.
QString dockFold(const QString& name) { return platform::textfold::identifierFold(name); }

// Null and an empty value both come back as an empty text, so the set keys and comparisons built
// on it cannot tell the two apart.
QString dockText(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }

// Null, an empty value and a text that is no number read as 0, so MAX over an empty table plus 1
// starts a numbering at 1. The value passes through a double and loses its fraction: "12.7" gives
// 12.
long long dockLong(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    bool ok = false;
    const double d = v.isNumeric() ? v.toDouble() : v.toDisplayText().trimmed().toDouble(&ok);
    return static_cast<long long>(d);
}

// The key of a name or code as the database's collation compares it:
// width, case and kana folded, trailing blanks ignored.
QString dockKey(const QString& s)
{
    QString t = s;
    while (t.endsWith(u' '))
        t.chop(1);
    return platform::textfold::likeFold(t, platform::textfold::Collation::Default);
}

// A failure of the run: its text as the user sees it.
[[noreturn]] void dockRefuse(const QString& text) { throw platform::Error(0, text, QStringLiteral("Frm_Dokkingu")); }

// These are bound as parameters wherever dockNoCrLf is used, always CR first and LF second, to
// match its two marks.
const QString kCr = QStringLiteral("\r");
const QString kLf = QStringLiteral("\n");

// CR/LF removed from a text column in a copy statement.
QString dockNoCrLf(const QString& column)
{
    // The column is read through the alias m, which the statement around it must give to the
    // source table. Each use of the expression brings two marks that need kCr and kLf bound at
    // that place in the parameter list.
    return QStringLiteral("REPLACE(REPLACE(m.%1, ?, ''), ?, '')").arg(column);
}

} // namespace

// The caption stands at the index of its part number, so the array has to keep the order of the
// part constants. A number outside the range, such as the -1 run() uses for the name step, gives
// an empty text.
QString partCaption(int part)
{
    static const char16_t* const captions[kPartCount] = {u"概要２",   u"概要３科目", u"概要３部分", u"概要３タイプ",
                                                         u"仕上表",   u"建具拾い",   u"仕上拾い",   u"木材拾い",
                                                         u"タイプ建具拾い", u"タイプ仕上拾い"};
    return part >= 0 && part < kPartCount ? QString::fromUtf16(captions[part]) : QString();
}

// The name transfer is a flag of its own beside the parts, so a choice of names alone still counts
// as something to do.
bool Choice::any() const { return names || std::any_of(parts.begin(), parts.end(), [](bool b) { return b; }); }

// Asks about the two parts whose steps empty their table in the open project before copying
// (A2Gaiyo_Dokkingu and A2_Dokkingu). Both together are tested first, because either single test
// would be true as well and would name only one of them. An empty text means there is nothing to
// confirm.
QString confirmText(const Choice& c)
{
    if (c.parts[kGaiyo2] && c.parts[kGaiyo3Kamoku])
        return QStringLiteral("概要２､概要３はすべて上書きされます。よろしいですか？");
    if (c.parts[kGaiyo2])
        return QStringLiteral("概要２はすべて上書きされます。よろしいですか？");
    if (c.parts[kGaiyo3Kamoku])
        return QStringLiteral("概要３科目はすべて上書きされます。よろしいですか？");
    return {};
}

// Needs the column on both sides: a list filtered with it can be selected from the source and
// inserted into the open project without either statement naming a missing column.
bool DockingRun::Columns::has(const QString& column) const { return target.contains(dockFold(column)) && source.contains(dockFold(column)); }

// choice_ points at defaultChoice_ from the start, so a step that reads it has a choice even
// outside run(). run() points it at the caller's choice and puts it back on each of its returns.
DockingRun::DockingRun(Connection& project, const QString& source, Connection& sourceConnection)
    : cn_(project), source_(source), srcConn_(sourceConnection), sourceAttached_(project), choice_(&defaultChoice_)
{
}

// Fills only a Null or empty value, with exactly `length` blanks: length 3 gives three blanks,
// while "12" stays "12" and is neither padded nor cut.
QString DockingRun::NullToSpace(const Value& v, int length)
{
    if (v.isNull() || v.isEmpty())
        return QString(length, u' ');
    return v.toDisplayText();
}

// Gives the three-part name without an alias. A caller whose expressions use the m. prefix adds
// the m itself behind it.
QString DockingRun::src(const QString& table) const { return QStringLiteral("[%1].dbo.[%2]").arg(source_, table); }

// Collects the columns of a table in both projects and keeps them for the rest of the run, so that
// the catalogue is asked once per table. run() empties the cache at its start and again when the
// source's layout has been changed, since entries read before that would be stale.
const DockingRun::Columns& DockingRun::columnsOf(const QString& table)
{
    const QString key = dockFold(table);
    if (auto it = columns_.find(key); it != columns_.end())
        return it->second;
    Columns c;
    // The stored spelling is looked up in the open project, and that same spelling is then asked
    // of the source. A name the open project does not know is used as given.
    const QString stored = cn_.storedTableName(table).value_or(table);
    for (const auto& col : cn_.tableColumns(stored)) {
        c.names << col.name;
        c.target.insert(dockFold(col.name), col);
    }
    for (const auto& col : cn_.driver().columnsOf(source_, stored))
        c.source.insert(dockFold(col.name), col);
    // No columns on the source side is taken as a missing table and ends the run here with the
    // table's name, before any statement is built on it.
    if (c.source.isEmpty())
        dockRefuse(QStringLiteral("ドッキング元にテーブル %1 がありません。").arg(table));
    // Callers hold on to this reference while other tables are looked up (D1D9_Dokkingu keeps the
    // room table's columns through several inserts), so the container must leave its elements in
    // place when it grows. Clearing it ends the reference.
    return columns_.emplace(key, std::move(c)).first->second;
}

// Writes prepared rows in one bulk insert after measuring each text against its column, so that a
// value too long is reported with table, column and row instead of failing inside the insert.
// rows[r][i] must belong to columns[i]. `describe` turns a row index into words and is called only
// when a row is refused.
void DockingRun::insertRows(const QString& table, const QStringList& columns, const std::vector<std::vector<Value>>& rows,
                            const std::function<QString(size_t)>& describe)
{
    if (rows.empty())
        return;
    const Columns& cols = columnsOf(table);
    for (int i = 0; i < columns.size(); ++i) {
        const auto it = cols.target.constFind(dockFold(columns[i]));
        if (it == cols.target.constEnd() || !platform::db::isTextType(it->type) || it->size <= 0
            || it->type == platform::db::SqlType::Text)
            continue;
        // The national types are measured in characters and the others in Shift-JIS bytes. "部屋"
        // therefore counts 2 against an NVARCHAR column and 4 against a VARCHAR one.
        const bool chars = it->type == platform::db::SqlType::NChar || it->type == platform::db::SqlType::NVarChar;
        for (size_t r = 0; r < rows.size(); ++r) {
            const Value& v = rows[r][size_t(i)];
            if (!v.isText())
                continue;
            const int width = chars ? int(v.asText().size()) : kyotu::SjisLenB(v.asText());
            if (width > it->size)
                dockRefuse(QStringLiteral("ドッキング元の値が列の幅を超えています。\nテーブル: %1\n列: %2\n行: %3")
                               .arg(table, it->name, describe(r)));
        }
    }
    cn_.bulkInsert(cn_.storedTableName(table).value_or(table), columns, rows);
}

// Copies rows inside the database with INSERT … SELECT. A listed column the open table lacks is
// dropped; one with an entry in `set` takes that expression, even if the source has no such
// column; any other is copied as it is, or left to the open table's default when the source lacks
// it. `where` and the expressions read the source under the alias m.
void DockingRun::copySelect(const QString& table, const QStringList& columns, const std::vector<SetExpr>& set,
                            const QString& where, const Params& whereParams)
{
    const Columns& cols = columnsOf(table);
    QStringList target, exprs;
    Params params;
    // A source column wider than the open project's: a value that does not
    // fit is refused, naming table, column and row.
    const auto checkWidth = [&](const QString& f, const QString& expr, const Params& exprParams) {
        const auto& t = cols.target[f];
        const auto& sc = cols.source[f];
        // The query below costs a read of the source for each column, so it is run only where a
        // value could be too long: the open column has a limit and the source column is wider or
        // has none.
        if (!platform::db::isTextType(t.type) || t.type == platform::db::SqlType::Text || t.size <= 0
            || (sc.type != platform::db::SqlType::Text && sc.size <= t.size))
            return;
        const bool chars = t.type == platform::db::SqlType::NChar || t.type == platform::db::SqlType::NVarChar;
        // In this statement the WHERE stands before the measured expression, so its parameters
        // come first. The INSERT further down has them the other way round.
        Params p = whereParams;
        p.insert(p.end(), exprParams.begin(), exprParams.end());
        // LEN counts characters without trailing blanks, and DATALENGTH counts bytes with them.
        // Blank padding alone therefore does not get a national text refused.
        auto rs = cn_.query(QStringLiteral("SELECT * FROM %1 m WHERE %2 AND %3(%4) > %5")
                                .arg(src(table), where.isEmpty() ? QStringLiteral("1 = 1") : where,
                                     chars ? QStringLiteral("LEN") : QStringLiteral("DATALENGTH"), expr)
                                .arg(t.size),
                            p);
        if (!rs->eof()) {
            // Only the first row found is reported, by up to six of its leading fields as
            // name=value, which normally include its keys or codes.
            QStringList row;
            for (int i = 0; i < std::min(rs->fieldCount(), 6); ++i)
                row << rs->field(i).name + QStringLiteral("=") + dockText(rs->value(i)).trimmed();
            dockRefuse(QStringLiteral("ドッキング元の値が列の幅を超えています。\nテーブル: %1\n列: %2\n行: %3")
                           .arg(table, t.name, row.join(QStringLiteral(", "))));
        }
    };
    for (const QString& c : columns) {
        const QString f = dockFold(c);
        if (!cols.target.contains(f))
            continue;
        // The first entry for a column wins. copyMapped puts its own key expressions behind the
        // caller's, so a caller's entry for the same column would replace the mapped key.
        const auto s = std::find_if(set.begin(), set.end(), [&](const SetExpr& e) { return dockFold(e.column) == f; });
        if (s != set.end()) {
            if (s->checkSource && cols.source.contains(f))
                checkWidth(f, s->expr, s->params);
            target << c;
            exprs << s->expr;
            // Parameters are gathered in the order in which the expressions appear in the select
            // list, since the marks are matched by position alone.
            params.insert(params.end(), s->params.begin(), s->params.end());
            continue;
        }
        if (!cols.source.contains(f))
            continue; // the open project's default
        checkWidth(f, QStringLiteral("m.") + c, {});
        target << c;
        exprs << QStringLiteral("m.") + c;
    }
    // The WHERE follows the select list in the statement, so its parameters are added last.
    params.insert(params.end(), whereParams.begin(), whereParams.end());
    cn_.execute(QStringLiteral("INSERT INTO [%1] (%2) SELECT %3 FROM %4 m%5")
                    .arg(table, target.join(QStringLiteral(", ")), exprs.join(QStringLiteral(", ")), src(table),
                         where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                params);
}

// Copies the rows of a table whose column `from` holds one of the mapped source keys, writing the
// new key into the columns of each target. The first target's map chooses the rows; the other maps
// must hold the same source keys at the same indexes, because they are read by index. A source key
// should occur once per call, as a row is selected once and gets one new value.
void DockingRun::copyMapped(const QString& table, const QStringList& columns, const QString& from,
                            const std::vector<KeyTarget>& targets, const std::vector<SetExpr>& more, const QString& andWhere,
                            const Params& andParams)
{
    if (targets.empty() || !targets.front().map)
        return;
    const KeyMap& first = *targets.front().map;
    // The pairs in source-key order (ties in their own order), cut into
    // runs of consecutive source keys whose new values are consecutive in
    // every map: a run of several keys is one range moved by one offset,
    // so keys taken in order cost one term however many rows they hold.
    std::vector<size_t> order(first.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return first[a].first < first[b].first; });
    struct KeyRun {
        size_t at;    // index of the run's first pair in the maps
        long long n;  // keys in the run
    };
    std::vector<KeyRun> runs;
    for (size_t k = 0; k < order.size(); ++k) {
        const size_t i = order[k];
        if (!runs.empty()) {
            KeyRun& r = runs.back();
            const size_t last = order[k - 1];
            // For the pairs 3→10, 4→11 and 5→20, key 4 joins the run of 3, since 4 = 3 + 1 and 11
            // = 10 + 1. Key 5 follows in the source, but 20 is not 11 + 1, so it begins a run of
            // its own. The result is one range 3 to 4 and one single key.
            const bool follows = first[i].first == first[r.at].first + r.n
                                 && std::all_of(targets.begin(), targets.end(), [&](const KeyTarget& t) {
                                        return (*t.map)[i].second == (*t.map)[last].second + 1;
                                    });
            if (follows) {
                ++r.n;
                continue;
            }
        }
        runs.push_back({i, 1});
    }
    // Bounds the number of parameters in a statement. A single key binds one mark in the WHERE and
    // two in the CASE of each column written, so with two such columns 400 single keys bind 400 ×
    // 5 = 2,000.
    constexpr size_t kChunk = 400; // runs a statement
    const QString key = QStringLiteral("m.") + from;
    for (size_t at = 0; at < runs.size(); at += kChunk) {
        const size_t end = std::min(runs.size(), at + kChunk);
        // The rows: single keys in one IN list, each range by BETWEEN.
        QStringList singles, ranges;
        // Singles and ranges are collected apart because the text puts the IN list before the
        // BETWEEN terms, whatever order the runs have. The parameters are joined below in that
        // same order.
        Params singleParams, rangeParams;
        for (size_t r = at; r < end; ++r) {
            const long long lo = first[runs[r].at].first;
            if (runs[r].n == 1) {
                singles << QStringLiteral("?");
                singleParams.push_back(Value(lo));
            } else {
                ranges << key + QStringLiteral(" BETWEEN ? AND ?");
                rangeParams.push_back(Value(lo));
                rangeParams.push_back(Value(lo + runs[r].n - 1));
            }
        }
        QStringList terms;
        if (!singles.isEmpty())
            terms << key + QStringLiteral(" IN (") + singles.join(QStringLiteral(", ")) + QStringLiteral(")");
        terms << ranges;
        Params in = singleParams;
        in.insert(in.end(), rangeParams.begin(), rangeParams.end());
        in.insert(in.end(), andParams.begin(), andParams.end());
        // The brackets keep the OR terms together. Without them `andWhere` would bind to the last
        // term only, and rows of other kinds would come in through the earlier ones.
        QString where = terms.size() == 1 ? terms.front() : QStringLiteral("(") + terms.join(QStringLiteral(" OR ")) + QStringLiteral(")");
        if (!andWhere.isEmpty())
            where += QStringLiteral(" AND ") + andWhere;
        std::vector<SetExpr> set = more;
        for (const KeyTarget& t : targets) {
            // A range takes the key plus its offset, a single key its new
            // value; the mapped values are whole numbers, written as such
            // on every backend.
            QString rangeCase, singleCase;
            // Ranges and singles go to separate texts and parameter lists here too, since the
            // finished expression puts all ranges first and the singles in its ELSE.
            Params rangeCaseParams, singleCaseParams;
            for (size_t r = at; r < end; ++r) {
                const auto& [old, now] = (*t.map)[runs[r].at];
                const long long lo = first[runs[r].at].first;
                if (runs[r].n == 1) {
                    singleCase += QStringLiteral(" WHEN ? THEN ?");
                    singleCaseParams.push_back(Value(old));
                    singleCaseParams.push_back(Value(now));
                } else {
                    rangeCase += QStringLiteral(" WHEN ") + key + QStringLiteral(" BETWEEN ? AND ? THEN ") + key + QStringLiteral(" + ?");
                    rangeCaseParams.push_back(Value(lo));
                    rangeCaseParams.push_back(Value(lo + runs[r].n - 1));
                    // One offset serves the whole run: for 3→10 and 4→11 it is 7, so key 4 becomes
                    // 4 + 7 = 11. That holds only because a run's new values are consecutive in
                    // every map.
                    rangeCaseParams.push_back(Value(now - old));
                }
            }
            const QString simple = QStringLiteral("CASE ") + key + singleCase + QStringLiteral(" END");
            QString caseExpr;
            Params caseParams = rangeCaseParams;
            // Three forms are needed. Singles alone make a simple CASE on the key, ranges alone a
            // searched CASE, and a mixture tests the ranges first and leaves the rest to the
            // simple CASE in its ELSE.
            if (rangeCase.isEmpty())
                caseExpr = simple;
            else if (singleCase.isEmpty())
                caseExpr = QStringLiteral("CASE") + rangeCase + QStringLiteral(" END");
            else
                caseExpr = QStringLiteral("CASE") + rangeCase + QStringLiteral(" ELSE CAST(") + simple + QStringLiteral(" AS INT) END");
            caseParams.insert(caseParams.end(), singleCaseParams.begin(), singleCaseParams.end());
            // The outer cast gives the new key one type whichever form was built. New keys
            // therefore have to fit a 32-bit integer.
            caseExpr = QStringLiteral("CAST(") + caseExpr + QStringLiteral(" AS INT)");
            // The whole parameter list is stored again for each column, because the expression and
            // all its marks are repeated in the select list once per column.
            for (const QString& c : t.columns)
                set.push_back({c, caseExpr, caseParams});
        }
        copySelect(table, columns, set, where, in);
    }
}

// Carries the named settings over from the source's option row. Columns missing on either side are
// skipped, and with none left nothing is written. The first source row is used, and the UPDATE has
// no WHERE, so it addresses the option table as a whole.
void DockingRun::copyOptions(const QStringList& columns)
{
    const Columns& cols = columnsOf(QStringLiteral("オプションＶ４"));
    QStringList present;
    for (const QString& c : columns)
        if (cols.has(c))
            present << c;
    if (present.isEmpty())
        return;
    auto rs = cn_.query(QStringLiteral("SELECT %1 FROM %2").arg(present.join(QStringLiteral(", ")), src(QStringLiteral("オプションＶ４"))));
    if (rs->eof())
        return; // a source without an option row: the options stay
    QStringList sets;
    Params values;
    for (int i = 0; i < present.size(); ++i) {
        const Value v = rs->value(i);
        const auto& t = cols.target[dockFold(present[i])];
        sets << present[i] + QStringLiteral(" = ?");
        // A quoted option of a Null is an empty text; a number stays Null.
        values.push_back(v.isNull() && platform::db::isTextType(t.type) ? Value(QString()) : v);
    }
    // The result is given up before the same connection runs the UPDATE.
    rs.reset();
    cn_.execute(QStringLiteral("UPDATE オプションＶ４ SET ") + sets.join(QStringLiteral(", ")), values);
}

// Sets the mark of one kind of input in the open project. A kind for which InputEditColumn names
// no column changes nothing.
void DockingRun::setInputEdit(int kind)
{
    const QString column = mdlChgSQL::InputEditColumn(kind);
    if (!column.isEmpty())
        cn_.execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET %1 = 1").arg(column));
}

// ---- outline ----

void DockingRun::A2Gaiyo_Dokkingu()
{
    cn_.execute(QStringLiteral("DELETE FROM O_概要２"));
    const QStringList columns{QStringLiteral("区分"),         QStringLiteral("仕上区分コード"), QStringLiteral("仕上区分名称"),
                              QStringLiteral("資料建築面積"), QStringLiteral("資料外壁面積"),   QStringLiteral("資料延床面積"),
                              QStringLiteral("資料延容積"),   QStringLiteral("資料戸数"),       QStringLiteral("SEQNO")};
    // The class name is written without line breaks, and a Null name becomes an empty text. The
    // other listed columns are copied unchanged.
    copySelect(QStringLiteral("O_概要２"), columns,
               {{QStringLiteral("仕上区分名称"), QStringLiteral("ISNULL(") + dockNoCrLf(QStringLiteral("仕上区分名称")) + QStringLiteral(", '')"),
                 {Value(kCr), Value(kLf)}}},
               {}, {});
    copyOptions({QStringLiteral("V4_Opt_内部仕上区分集計"), QStringLiteral("V4_Opt_外部仕上区分集計"),
                 QStringLiteral("V4_Opt_雑仕上区分集計"), QStringLiteral("V4_Opt_仕上区分既定値_内部"),
                 QStringLiteral("V4_Opt_仕上区分既定値_外部"), QStringLiteral("V4_Opt_仕上区分既定値_雑")});
}

// Replaces the summary settings of O_概要３ and numbers the rows afresh from 1 in the source's order,
// so gaps in the source's 連番 disappear. The options that steer these summaries follow, read from
// the same source.
void DockingRun::A2_Dokkingu()
{
    cn_.execute(QStringLiteral("DELETE FROM O_概要３"));
    const QString table = QStringLiteral("O_概要３");
    const Columns& cols = columnsOf(table);
    QStringList copied;
    for (int i = 1; i <= 6; ++i)
        copied << QStringLiteral("集計ｺｰﾄﾞ%1").arg(i);
    copied << QStringLiteral("内外集計") << QStringLiteral("仕上区分集計");
    QStringList present;
    for (const QString& c : copied)
        if (cols.has(c))
            present << c;
    QStringList columns{QStringLiteral("区分"), QStringLiteral("連番")};
    columns << present;
    std::vector<std::vector<Value>> rows;
    long long n = 0;
    for (auto rs = cn_.query(QStringLiteral("SELECT %1 FROM %2 m ORDER BY m.連番").arg(present.join(QStringLiteral(", ")), src(table)));
         !rs->eof(); rs->moveNext()) {
        // The two fixed values match 区分 and 連番 at the head of `columns`; the values read then
        // follow in the order of `present`. A column added to one list has to be added to the
        // other at the same place.
        std::vector<Value> row{Value(QStringLiteral("A2")), Value(++n)};
        for (int i = 0; i < present.size(); ++i)
            row.push_back(rs->value(i));
        rows.push_back(std::move(row));
    }
    insertRows(table, columns, rows, [](size_t r) { return QStringLiteral("連番 %1").arg(r + 1); });

    QStringList options{QStringLiteral("V4_Opt_階別指示"), QStringLiteral("V4_Opt_科目別集計ﾀｲﾌﾟ")};
    for (int i = 1; i <= 6; ++i)
        options << QStringLiteral("V4_Opt_科目別集計要素%1").arg(i);
    for (int i = 1; i <= 6; ++i)
        options << QStringLiteral("V4_Opt_科目別階別集計要素%1").arg(i);
    options << QStringLiteral("V4_Opt_階別科目別集計選択") << QStringLiteral("V4_Opt_階別科目別集計ﾀｲﾌﾟ");
    copyOptions(options);
    // Asked first because copyOptions passes over a missing column in silence, while the SELECT
    // below would fail on one.
    if (columnsOf(QStringLiteral("オプションＶ４")).has(QStringLiteral("V4_Opt_階別指示"))) {
        const Value floors = cn_.scalar(QStringLiteral("SELECT V4_Opt_階別指示 FROM ") + src(QStringLiteral("オプションＶ４")));
        // A source with floor setting 2 switches the open project's TYPE_COEXIST option off.
        // typeCoexistOff_ carries the fact to the Outcome, so that the caller can learn of a
        // setting changed outside the copied columns.
        if (dockText(floors).trimmed() == QLatin1String("2")) {
            cn_.execute(QStringLiteral("UPDATE オプションＶ５ SET オプション値 = 0 WHERE オプションキー = ?"),
                        {Value(QStringLiteral("TYPE_COEXIST"))});
            typeCoexistOff_ = true;
        }
    }
}

// Adds the source's building portions behind those already there, and removes or compares nothing.
// With 7 as the highest 連番 the first new row gets 8, the next 9; in an empty table MAX is Null,
// reads as 0, and numbering starts at 1.
void DockingRun::A3_Dokkingu()
{
    const QString table = QStringLiteral("O_建物部分別A3");
    const Value last = cn_.scalar(QStringLiteral("SELECT MAX(連番) FROM O_建物部分別A3"));
    long long next = dockLong(last) + 1;
    const Columns& cols = columnsOf(table);
    QStringList present;
    for (const char16_t* c : {u"種目ｺｰﾄﾞ", u"部分ｺｰﾄﾞ1", u"部分ｺｰﾄﾞ2", u"集計ｺｰﾄﾞ", u"部位ｺｰﾄﾞ"})
        if (cols.has(QString::fromUtf16(c)))
            present << QString::fromUtf16(c);
    QStringList columns{QStringLiteral("区分"), QStringLiteral("連番"), QStringLiteral("枝番")};
    columns << present;
    std::vector<std::vector<Value>> rows;
    for (auto rs = cn_.query(QStringLiteral("SELECT %1 FROM %2 m ORDER BY m.連番").arg(present.join(QStringLiteral(", ")), src(table)));
         !rs->eof(); rs->moveNext()) {
        // 枝番 takes the same number as 連番, so `next` is advanced only after both have been written.
        std::vector<Value> row{Value(QStringLiteral("A3")), Value(next), Value(next)};
        ++next;
        for (int i = 0; i < present.size(); ++i)
            row.push_back(rs->value(i));
        rows.push_back(std::move(row));
    }
    insertRows(table, columns, rows, [](size_t r) { return QStringLiteral("%1 行目").arg(r + 1); });
}

// Adds the building types whose code the open project does not have yet; codes are compared
// exactly as stored. D1D9_Dokkingu later finds the type of a docked type room by its code in this
// table, so new types have to be in place before those rooms arrive.
void DockingRun::A4_Dokkingu()
{
    const QString table = QStringLiteral("O_建物ﾀｲﾌﾟA4");
    long long next = 1;
    long long maxLink = 0;
    QSet<QString> codes;
    for (auto rs = cn_.query(QStringLiteral("SELECT 連番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟﾘﾝｸｷｰ FROM O_建物ﾀｲﾌﾟA4 ORDER BY 連番")); !rs->eof();
         rs->moveNext()) {
        // The rows come in 連番 order, so after the loop `next` is one above the last row's number.
        // The highest link key needs the explicit maximum, since the order says nothing about it.
        next = dockLong(rs->value(0)) + 1;
        codes.insert(dockText(rs->value(1)));
        maxLink = std::max(maxLink, dockLong(rs->value(2)));
    }
    long long srcMax = 0;
    struct SrcType {
        Value code, name, count, link, portion;
    };
    std::vector<SrcType> types;
    for (auto rs = cn_.query(QStringLiteral("SELECT m.ﾀｲﾌﾟｺｰﾄﾞ, m.ﾀｲﾌﾟ名称ｺｰﾄﾞ, m.ﾀｲﾌﾟ個数, m.ﾀｲﾌﾟﾘﾝｸｷｰ, m.部分別指示 FROM %1 m ORDER BY m.連番")
                                 .arg(src(table)));
         !rs->eof(); rs->moveNext()) {
        types.push_back({rs->value(0), rs->value(1), rs->value(2), rs->value(3), rs->value(4)});
        // Taken over every source type, including those skipped later. The keys handed out for
        // missing links start above this value and so cannot meet a shifted one.
        srcMax = std::max(srcMax, dockLong(rs->value(3)));
    }
    const QStringList columns{QStringLiteral("区分"),     QStringLiteral("連番"),         QStringLiteral("枝番"),
                              QStringLiteral("ﾀｲﾌﾟｺｰﾄﾞ"), QStringLiteral("ﾀｲﾌﾟ名称ｺｰﾄﾞ"), QStringLiteral("ﾀｲﾌﾟ個数"),
                              QStringLiteral("ﾀｲﾌﾟﾘﾝｸｷｰ"), QStringLiteral("部分別指示")};
    std::vector<std::vector<Value>> rows;
    long long extra = 0;
    for (const SrcType& t : types) {
        if (codes.contains(dockText(t.code)))
            continue; // the open project's type of that code stays
        // A positive link key is shifted above the open project's keys; a
        // missing or non-positive one gets a key above every shifted one.
        const long long k = dockLong(t.link);
        // With an open maximum of 5 and source keys 1, 3 and 0, the source maximum is 3. The first
        // two become 6 and 8, and the type without a key gets 5 + 3 + 1 = 9.
        const long long link = k > 0 ? maxLink + k : maxLink + srcMax + (++extra);
        rows.push_back({Value(QStringLiteral("A4")), Value(next), Value(next), t.code, t.name, t.count, Value(link), t.portion});
        ++next;
    }
    insertRows(table, columns, rows, [&](size_t r) { return QStringLiteral("ﾀｲﾌﾟｺｰﾄﾞ %1").arg(dockText(rows[r][3])); });
}

// ---- finish list ----

std::pair<QStringList, QStringList> DockingRun::specColumns()
{
    const Columns& cols = columnsOf(QStringLiteral("O_仕上ﾘｽﾄB2"));
    QStringList names, codes;
    for (int i = 2; i <= 50; ++i) {
        const QString n = platform::textfold::toFullWidth(QString::number(i));
        if (cols.has(QStringLiteral("規格名称") + n))
            names << QStringLiteral("規格名称") + n;
        if (cols.has(QStringLiteral("規格コード") + n))
            codes << QStringLiteral("規格コード") + n;
    }
    return {names, codes};
}

// Adds specification lines for those part and finish pairs the open project has no line for. One
// existing line is enough to keep out all source lines of its pair, whatever their branch number,
// so the specifications of two projects are not mixed under one finish.
void DockingRun::B2_Dokkingu()
{
    const QString table = QStringLiteral("O_仕上ﾘｽﾄB2");
    std::set<std::pair<QString, QString>> present;
    for (auto rs = cn_.query(QStringLiteral("SELECT 部位コード, 仕上コード FROM O_仕上ﾘｽﾄB2")); !rs->eof(); rs->moveNext())
        present.emplace(dockText(rs->value(0)), dockText(rs->value(1)));
    QStringList columns{QStringLiteral("部位コード"), QStringLiteral("仕上コード"), QStringLiteral("枝番")};
    const auto [names, codes] = specColumns();
    columns << names << codes;
    std::vector<std::vector<Value>> rows;
    for (auto rs = cn_.query(QStringLiteral("SELECT %1 FROM %2 m").arg(columns.join(QStringLiteral(", ")), src(table))); !rs->eof();
         rs->moveNext()) {
        if (present.count({dockText(rs->value(0)), dockText(rs->value(1))}))
            continue;
        std::vector<Value> row{rs->value(0), rs->value(1), rs->value(2)};
        for (int i = 3; i < columns.size(); ++i) {
            const QString t = dockText(rs->value(i));
            // Fields 0 to 2 are the keys, the next names.size() fields are specification names and
            // lose their line breaks, and the rest are codes. A Null in either group is written as
            // an empty text.
            row.push_back(Value(i < 3 + names.size() ? kyotu::DelCrLf(t) : t));
        }
        rows.push_back(std::move(row));
    }
    insertRows(table, columns, rows, [&](size_t r) {
        return QStringLiteral("%1 %2 %3").arg(dockText(rows[r][0]), dockText(rows[r][1]), dockText(rows[r][2]));
    });
}

void DockingRun::B1_Dokkingu() { dockListLines(false); }

void DockingRun::B12_Dokkingu() { dockListLines(true); }

// Adds the finish-list lines whose code pair is new to the open project, with detail items when
// these are asked for. `older` changes three things: pairs are compared as the collation does, the
// column set is the older one, and detail items are taken from the line's own columns, with no
// rows of 細目.
void DockingRun::dockListLines(bool older)
{
    const QString table = QStringLiteral("O_仕上ﾘｽﾄB1");
    // The code pairs of the open project: exact texts, or for the older
    // docking as the database's collation compares them.
    auto pairKey = [&](const Value& part, const Value& finish) {
        return older ? std::pair{dockKey(dockText(part)), dockKey(dockText(finish))} : std::pair{dockText(part), dockText(finish)};
    };
    // Holds the pairs found before docking and is not extended while rows are added. A finish
    // usually has several lines under one pair, and adding the pair after its first line would
    // shut out the rest.
    std::set<std::pair<QString, QString>> present;
    for (auto rs = cn_.query(QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1")); !rs->eof(); rs->moveNext())
        present.insert(pairKey(rs->value(0), rs->value(1)));
    long long key = dockLong(cn_.scalar(QStringLiteral("SELECT MAX(キー１) FROM O_仕上ﾘｽﾄB1"))) + 1;

    // The columns written, with the blank width of a Null (0: copied as it
    // is; -1: an empty text) and whether CR/LF is removed.
    struct Rule {
        QString column;
        int blanks;
        bool crlf;
        Rule(const char16_t* c, int b, bool x) : column(QString::fromUtf16(c)), blanks(b), crlf(x) {}
        Rule(QString c, int b, bool x) : column(std::move(c)), blanks(b), crlf(x) {}
    };
    static const Rule current[] = {
        {u"枝番", 0, false},          {u"仕上表部位ｺｰﾄﾞ", 3, false},  {u"仕上表仕上ｺｰﾄﾞ", 3, false},
        {u"仕上ﾘｽﾄ部位ｺｰﾄﾞ", 3, false}, {u"仕上ﾘｽﾄ仕上ｺｰﾄﾞ", 3, false}, {u"仕上名称ｺｰﾄﾞ科目", 3, false},
        {u"仕上名称ｺｰﾄﾞ材料", 3, false}, {u"振替科目", 3, false},       {u"資料有無", 1, false},
        {u"集計ｺｰﾄﾞ", 2, false},      {u"仕上名称", -1, true},        {u"規格名称ｺｰﾄﾞ分類", 3, false},
        {u"規格名称ｺｰﾄﾞ規格", 3, false}, {u"規格名称", -1, true},        {u"単位", 1, false},
        {u"変換係数", 6, false},      {u"内訳数量", 5, false},        {u"改行数", 0, false},
        {u"罫線指示", 0, false},      {u"出力順ＮＯ", 10, false},     {u"場所名称ｺｰﾄﾞ", 3, false},
        {u"場所名称", -1, true},      {u"備考", 20, false},           {u"単価", 1, false},
        {u"集計先部位ｺｰﾄﾞ", -1, false}, {u"合成ﾌﾗｸﾞ", 0, false},       {u"結合ﾌﾗｸﾞ", 0, false},
    };
    // The older layout: the columns up to 出力順ＮＯ, the per-line detail
    // codes of its nine positions, then the location.
    std::vector<Rule> rules;
    // The older layout breaks off before the location and so leaves out everything after it in the
    // table as well. Only the two location columns are put back once the detail codes have been
    // added.
    for (const Rule& r : current) {
        if (older && r.column == QStringLiteral("場所名称ｺｰﾄﾞ"))
            break;
        rules.push_back(r);
    }
    if (older) {
        // As the finish list stores them: 細目内１, 細目内１枝番, 細目外１ …
        for (int n = 1; n <= 9; ++n)
            for (const char16_t* k : {u"内", u"外", u"雑", u"無"}) {
                const QString c = QStringLiteral("細目") + QString::fromUtf16(k) + platform::textfold::toFullWidth(QString::number(n));
                rules.push_back({c, 0, false});
                rules.push_back({c + QStringLiteral("枝番"), 0, false});
            }
        rules.push_back({QStringLiteral("場所名称ｺｰﾄﾞ"), 3, false});
        rules.push_back({QStringLiteral("場所名称"), -1, true});
    }
    const Columns& cols = columnsOf(table);
    // Points into `rules`, which must not grow from here on. used[i] and read[i] describe the same
    // column, and field i of the query below is read by that rule.
    std::vector<const Rule*> used;
    QStringList read;
    for (const Rule& r : rules)
        if (cols.has(r.column)) {
            used.push_back(&r);
            read << r.column;
        }
    QStringList columns{QStringLiteral("キー１"), QStringLiteral("区分"), QStringLiteral("連番")};
    columns << read;
    // The finish classes a detail item may carry: 0 and the open project's.
    QSet<long long> classes{0};
    // Serves as a set: only the presence of a key is asked. The key is part, finish, branch,
    // finish class and 内外, the same five values tested for each source item below.
    std::map<std::tuple<QString, QString, long long, long long, QString>, bool> openDetails;
    struct Detail {
        std::vector<Value> row;
        QString part, finish;
        long long branch;
    };
    std::vector<Detail> details;
    QStringList detailColumns{QStringLiteral("拾い区分"), QStringLiteral("仕上区分"), QStringLiteral("内外"),
                              QStringLiteral("部位ｺｰﾄﾞ"),  QStringLiteral("仕上ｺｰﾄﾞ"), QStringLiteral("枝番"),
                              QStringLiteral("キー１"),    QStringLiteral("キー２"),   QStringLiteral("科目"),
                              QStringLiteral("集計"),      QStringLiteral("細目"),     QStringLiteral("細目枝番"),
                              QStringLiteral("更新")};
    // The items are read once and matched to their lines in memory. An item is left out if the
    // open project already has one with the same key, or if its finish class is neither 0 nor
    // known to the open project. Classes copied by A2Gaiyo_Dokkingu earlier in the run count as
    // known.
    if (choice_->details && !older) {
        for (auto rs = cn_.query(QStringLiteral("SELECT 仕上区分コード FROM O_概要２")); !rs->eof(); rs->moveNext())
            classes.insert(dockLong(rs->value(0)));
        for (auto rs = cn_.query(QStringLiteral("SELECT 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, 仕上区分, 内外 FROM 細目 WHERE 拾い区分 = 1")); !rs->eof();
             rs->moveNext())
            openDetails[{dockText(rs->value(0)), dockText(rs->value(1)), dockLong(rs->value(2)), dockLong(rs->value(3)),
                         dockText(rs->value(4))}] = true;
        for (auto rs = cn_.query(QStringLiteral("SELECT %1 FROM %2 m WHERE m.拾い区分 = 1 ORDER BY m.仕上区分, m.内外")
                                     .arg(detailColumns.join(QStringLiteral(", ")), src(QStringLiteral("細目"))));
             !rs->eof(); rs->moveNext()) {
            Detail d;
            for (int i = 0; i < detailColumns.size(); ++i)
                d.row.push_back(rs->value(i));
            // The indexes follow detailColumns: 1 is the finish class, 2 内外, 3 the part, 4 the
            // finish and 5 the branch. Changing the order of that list changes the meaning of
            // these lines and of the row description at the end.
            d.part = dockText(d.row[3]);
            d.finish = dockText(d.row[4]);
            d.branch = dockLong(d.row[5]);
            if (openDetails.count({d.part, d.finish, d.branch, dockLong(d.row[1]), dockText(d.row[2])}))
                continue;
            if (!classes.contains(dockLong(d.row[1])))
                continue;
            details.push_back(std::move(d));
        }
    }
    std::vector<std::vector<Value>> rows, detailRows;
    for (auto rs = cn_.query(QStringLiteral("SELECT %1 FROM %2 m ORDER BY m.仕上表部位ｺｰﾄﾞ, m.仕上表仕上ｺｰﾄﾞ, m.枝番, m.キー１")
                                 .arg(read.join(QStringLiteral(", ")), src(table)));
         !rs->eof(); rs->moveNext()) {
        // These stand for キー１, 区分 and 連番, the first three of `columns`. The values of the rules
        // are appended after them in the order of `used`.
        std::vector<Value> row{Value(key), Value(QStringLiteral("B1")), Value(0)};
        QString part, finish;
        Value partValue, finishValue;
        long long branch = 0;
        for (size_t i = 0; i < used.size(); ++i) {
            const Rule& r = *used[i];
            const Value v = rs->value(int(i));
            const QString& name = r.column;
            if (name == QStringLiteral("枝番"))
                branch = dockLong(v);
            if (name == QStringLiteral("仕上表部位ｺｰﾄﾞ")) {
                part = dockText(v);
                partValue = v;
            }
            if (name == QStringLiteral("仕上表仕上ｺｰﾄﾞ")) {
                finish = dockText(v);
                finishValue = v;
            }
            // Blank filling is for text columns only. A column that is numeric in the open project
            // keeps its value, so a Null stays Null there, except for 罫線指示, which becomes 0. For a
            // text 変換係数, a Null gives six blanks.
            const bool text = platform::db::isTextType(cols.target[dockFold(name)].type);
            if (r.blanks == 0 || !text)
                row.push_back(name == QStringLiteral("罫線指示") && v.isNull() ? Value(0) : v);
            else if (r.blanks < 0)
                row.push_back(Value(r.crlf ? kyotu::DelCrLf(dockText(v)) : dockText(v)));
            else
                row.push_back(Value(NullToSpace(v, r.blanks)));
        }
        // The pair is known only after the fields have been read, so the finished row is dropped
        // here. The key is advanced after this test, which keeps the numbers of the added lines
        // without gaps.
        if (present.count(pairKey(partValue, finishValue)))
            continue;
        rows.push_back(std::move(row));
        ++key;
        // Detail items travel only with a line that is really added, matched by exact part, finish
        // and branch. Items of a finish the open project already has therefore stay behind with
        // it.
        for (const Detail& d : details)
            if (d.part == part && d.finish == finish && d.branch == branch)
                detailRows.push_back(d.row);
    }
    // The lines go in before their detail items, and both belong to the same transaction when
    // run() is the caller.
    insertRows(table, columns, rows, [&](size_t r) { return QStringLiteral("キー１ %1").arg(dockLong(rows[r][0])); });
    insertRows(QStringLiteral("細目"), detailColumns, detailRows, [&](size_t r) {
        return QStringLiteral("%1 %2 %3").arg(dockText(detailRows[r][3]), dockText(detailRows[r][4]), dockText(detailRows[r][5]));
    });
}

// Brings the take-off lines of the open project into step with its finish list. It collects the
// items that carry a list code, then lays the list's lines over each item's lines one by one.
// Surplus list lines become new take-off lines, and surplus take-off lines are deleted or emptied.
void DockingRun::D9_SListCodeSync()
{
    // The columns a take-off line takes from its finish-list line, with the
    // blank width they get when the list runs out first.
    struct Taken {
        const char16_t* line;
        const char16_t* list;
        int blanks;
        bool crlf;
    };
    static const Taken taken[] = {
        {u"仕上ﾘｽﾄｺｰﾄﾞ部位", u"仕上ﾘｽﾄ部位ｺｰﾄﾞ", 3, false}, {u"仕上ﾘｽﾄｺｰﾄﾞ仕上", u"仕上ﾘｽﾄ仕上ｺｰﾄﾞ", 3, false},
        {u"仕上名称コード科目", u"仕上名称ｺｰﾄﾞ科目", 3, false}, {u"仕上名称コード材料", u"仕上名称ｺｰﾄﾞ材料", 3, false},
        {u"振替科目", u"振替科目", 3, false},           {u"資料有無", u"資料有無", 1, false},
        {u"集計ｺｰﾄﾞ", u"集計ｺｰﾄﾞ", 2, false},           {u"仕上名称", u"仕上名称", 64, true},
        {u"規格名称ｺｰﾄﾞ分類", u"規格名称ｺｰﾄﾞ分類", 3, false}, {u"規格名称ｺｰﾄﾞ規格", u"規格名称ｺｰﾄﾞ規格", 3, false},
        {u"規格名称", u"規格名称", 64, true},           {u"単位", u"単位", 1, false},
        {u"変換係数", u"変換係数", 6, false},           {u"集計先部位ｺｰﾄﾞ", u"集計先部位ｺｰﾄﾞ", 3, false},
    };
    // The three lists are built from one table, so value i of a list row belongs to column i in
    // the UPDATE as well as in the INSERT.
    QStringList listColumns, lineColumns, sets;
    for (const Taken& t : taken) {
        listColumns << QString::fromUtf16(t.list);
        lineColumns << QString::fromUtf16(t.line);
        sets << QString::fromUtf16(t.line) + QStringLiteral(" = ?");
    }
    // The finish-list lines of a code, as the take-off takes them.
    auto listLines = [&](const QString& part, const QString& finish) {
        std::vector<std::vector<Value>> out;
        for (auto rs = cn_.query(QStringLiteral("SELECT %1, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 "
                                                "WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ? ORDER BY 連番, 枝番, SEQNO, キー１")
                                     .arg(listColumns.join(QStringLiteral(", "))),
                                 {Value(part), Value(finish)});
             !rs->eof(); rs->moveNext()) {
            std::vector<Value> row;
            for (int i = 0; i < rs->fieldCount(); ++i) {
                Value v = rs->value(i);
                // Only the columns of `taken` have a line-break rule. The two finish-table codes
                // selected behind them have indexes from std::size(taken) on and are passed
                // through; new lines take them from there.
                if (i < int(std::size(taken)) && taken[i].crlf)
                    v = Value(kyotu::DelCrLf(dockText(v)));
                row.push_back(v);
            }
            out.push_back(std::move(row));
        }
        return out;
    };
    // The items to realign: the head lines of the list, then the take-off
    // items (room, item number) that carry each list code, once each.
    struct Collected {
        long long room, item;
        QString part, finish;
    };
    // The items are collected in full before any line is written, because the updates rewrite the
    // very code columns this search goes by. An item reached through several head lines is kept
    // once, with the codes of its first hit.
    std::vector<Collected> collected;
    std::set<std::pair<long long, long long>> seen;
    {
        std::vector<std::pair<QString, QString>> heads;
        for (auto rs = cn_.query(QStringLiteral("SELECT 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 "
                                                "ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, キー１"));
             !rs->eof(); rs->moveNext())
            if (!kyotu::IsNullOrBlank(rs->value(1)))
                heads.emplace_back(dockText(rs->value(0)), dockText(rs->value(1)));
        for (const auto& [listPart, listFinish] : heads)
            for (auto rs = cn_.query(QStringLiteral("SELECT 連番Ｄ１, 連番Ｄ９, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上 FROM O_仕上拾Ｄ９ "
                                                    "WHERE 仕上ﾘｽﾄｺｰﾄﾞ部位 = ? AND 仕上ﾘｽﾄｺｰﾄﾞ仕上 = ? ORDER BY 連番Ｄ１, 連番Ｄ９"),
                                     {Value(listPart), Value(listFinish)});
                 !rs->eof(); rs->moveNext()) {
                const std::pair<long long, long long> k{dockLong(rs->value(0)), dockLong(rs->value(1))};
                if (!seen.insert(k).second)
                    continue;
                QString part = dockText(kyotu::LSpaceToZero(dockText(rs->value(2))));
                // A part that comes out as "000" stands for no part. It is looked up as three
                // blanks, the form in which dockListLines writes an empty part code.
                if (part == QStringLiteral("000"))
                    part = QStringLiteral("   ");
                collected.push_back({k.first, k.second, part, dockText(rs->value(3))});
            }
    }
    // Highest branch number of the whole table, not of one item; each inserted line takes the next
    // one. The call at the end of the method runs once all lines are in place.
    long long branch = dockLong(cn_.scalar(QStringLiteral("SELECT MAX(枝番) FROM O_仕上拾Ｄ９")));
    for (const Collected& c : collected) {
        // The item's lines: the line with the code and the lines of its item
        // number after it (the walk starts anew for every collected item).
        struct ItemLine {
            Value key1, key2, key3;
            bool listCode = false;
            bool blankFormula = true;
        };
        std::vector<ItemLine> item;
        for (auto rs = cn_.query(QStringLiteral("SELECT キー１, キー２, キー３, 仕上ﾘｽﾄｺｰﾄﾞ仕上, メモ, 自動演算, 増減式 FROM O_仕上拾Ｄ９ "
                                                "WHERE 連番Ｄ１ = ? AND 連番Ｄ９ = ? ORDER BY キー１, キー２, キー３"),
                                 {Value(c.room), Value(c.item)});
             !rs->eof(); rs->moveNext())
            item.push_back({rs->value(0), rs->value(1), rs->value(2), !kyotu::IsNullOrBlank(rs->value(3)),
                            kyotu::IsNullOrBlank(rs->value(4)) && kyotu::IsNullOrBlank(rs->value(5)) && kyotu::IsNullOrBlank(rs->value(6))});
        // Lines before the first list code do not belong to the list entry and are left alone.
        // Without any code there is nothing to align, and the item is passed over.
        while (!item.empty() && !item.front().listCode)
            item.erase(item.begin());
        if (item.empty())
            continue;
        const auto list = listLines(c.part, c.finish);
        // An item of 3 lines against a list of 5 gets 3 updates and 2 inserts. With 5 lines
        // against 3, the last 2 go through the clean-up loop below.
        const size_t common = std::min(item.size(), list.size());
        for (size_t i = 0; i < common; ++i) {
            // The leading values fill the SET list and the three keys the WHERE. The two extra
            // codes at the end of a list row are cut off, as the UPDATE has no marks for them.
            Params p(list[i].begin(), list[i].begin() + long(std::size(taken)));
            p.insert(p.end(), {item[i].key1, item[i].key2, item[i].key3});
            cn_.execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET %1 WHERE キー１ = ? AND キー２ = ? AND キー３ = ?").arg(sets.join(QStringLiteral(", "))),
                        p);
        }
        // Finish-list lines left over become new lines of the item.
        long long key3 = dockLong(cn_.scalar(QStringLiteral("SELECT MAX(キー３) FROM O_仕上拾Ｄ９ WHERE キー１ = ? AND キー２ = ?"),
                                             {item.front().key1, item.front().key2}));
        for (size_t i = common; i < list.size(); ++i) {
            // The values must follow the column list of the INSERT: six leading ones, then those
            // of `taken`, then memo, 自動演算 and formula as blanks, and the three keys last. The
            // marks are counted from this list, so a value too many shows up only when the
            // statement runs.
            Params p{Value(QStringLiteral("D9")), Value(c.room), Value(c.item), Value(++branch), list[i][std::size(taken)],
                     list[i][std::size(taken) + 1]};
            p.insert(p.end(), list[i].begin(), list[i].begin() + long(std::size(taken)));
            p.insert(p.end(), {Value(QString(20, u' ')), Value(QStringLiteral(" ")), Value(QString(54, u' ')), item.front().key1,
                               item.front().key2, Value(++key3)});
            cn_.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, 連番Ｄ９, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, %1, メモ, 自動演算, "
                                       "増減式, キー１, キー２, キー３) VALUES (%2)")
                            .arg(lineColumns.join(QStringLiteral(", ")), QStringList(int(p.size()), QStringLiteral("?")).join(QStringLiteral(", "))),
                        p);
        }
        // Take-off lines left over, without a list code: gone when they hold
        // no formula, else without their finish-list columns.
        for (size_t i = common; i < item.size(); ++i) {
            // A surplus line with a list code of its own is kept unchanged, since it was not
            // written from this list entry.
            if (item[i].listCode)
                continue;
            const Params k{item[i].key1, item[i].key2, item[i].key3};
            // Blank here means that memo, 自動演算 and formula are all empty. If one of them holds
            // something, the line carries the user's quantity, so only its finish-list columns are
            // filled with blanks.
            if (item[i].blankFormula) {
                cn_.execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９ WHERE キー１ = ? AND キー２ = ? AND キー３ = ?"), k);
                continue;
            }
            Params p;
            for (const Taken& t : taken)
                p.push_back(Value(QString(t.blanks, u' ')));
            p.insert(p.end(), k.begin(), k.end());
            cn_.execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET %1 WHERE キー１ = ? AND キー２ = ? AND キー３ = ?").arg(sets.join(QStringLiteral(", "))),
                        p);
        }
    }
    eda_no_set::D1D9_EdaNoSet(cn_, 0);
}

// ---- names ----

void DockingRun::MeiSho_Add_Main()
{
    using meisho::NameTable;
    const std::pair<NameTable, QStringList> tables[] = {
        {NameTable::Shumoku, {QStringLiteral("分類1")}},
        {NameTable::Bubun, {QStringLiteral("分類3")}},
        {NameTable::Kamoku, {QStringLiteral("分類1"), QStringLiteral("分類2")}},
        {NameTable::Bui, {QStringLiteral("分類3")}},
        {NameTable::Shukei, {QStringLiteral("分類3")}},
        {NameTable::Type, {QStringLiteral("分類3")}},
        {NameTable::Heya, {QStringLiteral("分類3")}},
        {NameTable::Zairyo, {QStringLiteral("分類1"), QStringLiteral("分類2"), QStringLiteral("分類3")}},
        {NameTable::Tekiyo, {QStringLiteral("分類1"), QStringLiteral("分類2"), QStringLiteral("分類3")}},
        {NameTable::Basho, {QStringLiteral("分類3")}},
        {NameTable::Naigai, {QStringLiteral("分類3")}},
        {NameTable::Kubun, {QStringLiteral("分類3")}},
    };
    // A row is addressed by position in this list: 0 is ｺｰﾄﾞ分類, 4 is 分類名称. The key columns are
    // found through indexOf, so each of them has to appear here.
    const QStringList all{QStringLiteral("ｺｰﾄﾞ分類"), QStringLiteral("分類1"), QStringLiteral("分類2"), QStringLiteral("分類3"),
                          QStringLiteral("分類名称")};
    for (const auto& [t, keys] : tables) {
        const QString table = meisho::tableName(t);
        auto keyOf = [&](const std::vector<Value>& row) {
            QStringList k;
            for (const QString& kc : keys)
                k << dockKey(dockText(row[size_t(all.indexOf(kc))]));
            // The separator keeps the parts of a key apart. Without it, "1" with "23" and "12"
            // with "3" would both read "123" and be taken for the same name.
            return k.join(QChar(0x1f));
        };
        // The open project's rows by folded key: the stored row, whose key
        // an overwrite names as stored (a code of another width included).
        QHash<QString, std::vector<Value>> open;
        for (auto rs = cn_.query(QStringLiteral("SELECT %1 FROM [%2]").arg(all.join(QStringLiteral(", ")), table)); !rs->eof();
             rs->moveNext()) {
            std::vector<Value> row;
            for (int i = 0; i < all.size(); ++i)
                row.push_back(rs->value(i));
            const QString k = keyOf(row);
            if (!open.contains(k))
                open.insert(k, std::move(row));
        }
        // The source's names, one per key: the first by key and 分類名称.
        std::vector<std::vector<Value>> source;
        QSet<QString> seen;
        for (auto rs = cn_.query(QStringLiteral("SELECT %1 FROM %2 m ORDER BY %3, m.分類名称")
                                     .arg(all.join(QStringLiteral(", ")), src(table),
                                          QStringLiteral("m.") + keys.join(QStringLiteral(", m."))));
             !rs->eof(); rs->moveNext()) {
            std::vector<Value> row;
            for (int i = 0; i < all.size(); ++i)
                row.push_back(rs->value(i));
            // Line breaks are taken out before the row is stored, so added and overwritten names
            // are both written without them.
            row[4] = Value(kyotu::DelCrLf(dockText(row[4])));
            const QString k = keyOf(row);
            if (seen.contains(k))
                continue;
            seen.insert(k);
            source.push_back(std::move(row));
        }
        std::vector<std::vector<Value>> added;
        for (const auto& row : source) {
            const auto stored = open.constFind(keyOf(row));
            if (stored == open.constEnd()) {
                added.push_back(row);
                // This table has two more columns, which start as empty texts. They are appended
                // to `columns` under the same condition further down, and the two places have to
                // agree or the rows no longer fit the column list.
                if (t == NameTable::Kamoku) {
                    added.back().push_back(Value(QString()));
                    added.back().push_back(Value(QString()));
                }
            } else if (choice_->overwriteNames) {
                QStringList where;
                // The first five values are the source's, its spelling of the key included. The
                // WHERE uses the spelling stored in the open project, because the source's may
                // differ in width and would then depend on how the database compares.
                Params p{row[0], row[1], row[2], row[3], row[4]};
                for (const QString& kc : keys) {
                    where << kc + QStringLiteral(" = ?");
                    p.push_back((*stored)[size_t(all.indexOf(kc))]);
                }
                cn_.execute(QStringLiteral("UPDATE [%1] SET ｺｰﾄﾞ分類 = ?, 分類1 = ?, 分類2 = ?, 分類3 = ?, 分類名称 = ? WHERE %2")
                                .arg(table, where.join(QStringLiteral(" AND "))),
                            p);
            }
        }
        QStringList columns = all;
        if (t == NameTable::Kamoku)
            columns << QStringLiteral("LOGIN材料") << QStringLiteral("LOGIN規格");
        insertRows(table, columns, added, [&](size_t r) { return keyOf(added[r]); });
    }
}

// ---- finish take-off ----

void DockingRun::D1D9_Dokkingu(bool type)
{
    const meisho::TakeoffKind kind = type ? meisho::TakeoffKind::Type : meisho::TakeoffKind::Finish;
    const meisho::TakeoffTables& tt = meisho::takeoffTables(kind);
    const QString rooms = QString::fromUtf16(tt.rooms);
    const QString lines = QString::fromUtf16(tt.lines);
    const QString shapes = QString::fromUtf16(tt.shapes);
    const QString pillars = QString::fromUtf16(tt.columns);
    takeoff::roomlist::RoomStore store(cn_, QString(), kind);

    // Every docked outline code is moved up by the highest code in the open project, so it cannot
    // meet one already there. The source's own maximum is taken over outlines and rooms, since a
    // room may name a code that has no outline row.
    const long long shotOffset = dockLong(cn_.scalar(QStringLiteral("SELECT MAX(ショットコード) FROM O_ショット")));
    const long long srcMaxShot = std::max(dockLong(cn_.scalar(QStringLiteral("SELECT MAX(ショットコード) FROM ") + src(QStringLiteral("O_ショット")))),
                                          dockLong(cn_.scalar(QStringLiteral("SELECT MAX(ショットコード) FROM ") + src(rooms))));

    // The source rooms with every column, in キー２ order.
    const Columns& cols = columnsOf(rooms);
    // The columns common to both projects, in the open table's order. All later indexes into a
    // source room's values are positions in this list.
    QStringList read;
    for (const QString& c : cols.names)
        if (cols.source.contains(dockFold(c)))
            read << c;
    struct SrcRoom {
        std::vector<Value> values;
        long long key1 = 0;
        long long shot = 0;
        bool shotNull = true;
        long long newShot = 0;
    };
    std::vector<SrcRoom> src_;
    const int iKey1 = int(read.indexOf(QStringLiteral("キー１")));
    int iShot = -1;
    for (int i = 0; i < read.size(); ++i)
        if (dockFold(read[i]) == dockFold(QStringLiteral("ショットコード")))
            iShot = i;
    for (auto rs = cn_.query(QStringLiteral("SELECT %1 FROM %2 m ORDER BY m.キー２, m.キー１")
                                 .arg(QStringLiteral("m.") + read.join(QStringLiteral(", m.")), src(rooms)));
         !rs->eof(); rs->moveNext()) {
        SrcRoom r;
        for (int i = 0; i < read.size(); ++i)
            r.values.push_back(rs->value(i));
        r.key1 = dockLong(r.values[size_t(iKey1)]);
        if (iShot >= 0) {
            r.shotNull = r.values[size_t(iShot)].isNull();
            r.shot = dockLong(r.values[size_t(iShot)]); // a Null reads 0
        }
        src_.push_back(std::move(r));
    }
    // Shared shot codes are split: the first room by キー１ keeps its code
    // (plus the offset), later ones get codes above every docked one.
    {
        // These point into src_, which is complete by now and must not grow while they are in use.
        // Sorting them leaves the rooms themselves in their キー２ order, on which the new positions
        // depend.
        std::vector<SrcRoom*> byKey;
        for (auto& r : src_)
            byKey.push_back(&r);
        std::sort(byKey.begin(), byKey.end(), [](const SrcRoom* a, const SrcRoom* b) { return a->key1 < b->key1; });
        QSet<long long> taken;
        // With an offset of 100 and a source maximum of 20, three rooms with codes 5, 5 and 7 get
        // 105, 121 and 107. The second 5 goes above 100 + 20, the highest code a plain shift can
        // give. Code 0 means no outline and stays 0.
        long long extra = shotOffset + srcMaxShot;
        for (SrcRoom* r : byKey) {
            if (r->shot == 0)
                r->newShot = 0;
            else if (!taken.contains(r->shot)) {
                taken.insert(r->shot);
                r->newShot = r->shot + shotOffset;
            } else
                r->newShot = ++extra;
        }
    }

    // A type room's building type: by the type code of its one source link.
    QHash<long long, QList<long long>> srcLinks;
    QHash<long long, QString> srcTypeCode;
    QHash<QString, long long> openTypeLink;
    if (type) {
        for (auto rs = cn_.query(QStringLiteral("SELECT m.仕上ﾘﾝｸｷｰ, m.ﾀｲﾌﾟﾘﾝｸｷｰ FROM %1 m").arg(src(QStringLiteral("O_仕上TYPEﾘﾝｸ"))));
             !rs->eof(); rs->moveNext())
            srcLinks[dockLong(rs->value(0))] << dockLong(rs->value(1));
        for (auto rs = cn_.query(QStringLiteral("SELECT m.ﾀｲﾌﾟﾘﾝｸｷｰ, m.ﾀｲﾌﾟｺｰﾄﾞ FROM %1 m").arg(src(QStringLiteral("O_建物ﾀｲﾌﾟA4"))));
             !rs->eof(); rs->moveNext())
            srcTypeCode.insert(dockLong(rs->value(0)), dockText(rs->value(1)));
        // If several open types share a code, the first by 連番 is taken.
        for (auto rs = cn_.query(QStringLiteral("SELECT ﾀｲﾌﾟﾘﾝｸｷｰ, ﾀｲﾌﾟｺｰﾄﾞ FROM O_建物ﾀｲﾌﾟA4 ORDER BY 連番")); !rs->eof(); rs->moveNext())
            if (!openTypeLink.contains(dockText(rs->value(1))))
                openTypeLink.insert(dockText(rs->value(1)), dockLong(rs->value(0)));
    }

    // The room row's rules (Null gives blanks of a width, 0, or an empty text).
    QHash<QString, int> blanks;
    for (const char16_t* c : {u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2", u"元の部屋階"})
        blanks.insert(dockFold(QString::fromUtf16(c)), 2);
    for (const char16_t* c : {u"部屋ＮＯ", u"元の部屋部屋ＮＯ", u"部屋名称ｺｰﾄﾞ", u"場所名称ｺｰﾄﾞ", u"個所", u"部分別ｺｰﾄﾞ"})
        blanks.insert(dockFold(QString::fromUtf16(c)), 3);
    blanks.insert(dockFold(QStringLiteral("部屋名称")), 40);
    blanks.insert(dockFold(QStringLiteral("場所名称")), 24);
    for (const char16_t* c : {u"最大寸法Ｘ", u"最大寸法Ｙ", u"増減寸法Ｘ", u"増減寸法Ｙ", u"天井"})
        blanks.insert(dockFold(QString::fromUtf16(c)), 5);
    for (const char16_t* c : {u"備考", u"編集者"})
        blanks.insert(dockFold(QString::fromUtf16(c)), 0);
    QSet<QString> zeros;
    for (const char16_t* c : {u"床面積", u"周長", u"壁面積", u"床数量", u"床床面積当", u"巾木数量", u"巾木周長当", u"廻縁数量",
                              u"廻縁周長当", u"天井数量", u"天井床面積当", u"壁数量", u"壁壁面積当", u"壁床面積当", u"左上X",
                              u"左上Y", u"左上Z", u"左下X", u"左下Y", u"左下Z", u"右上X", u"右上Y", u"右上Z", u"右下X",
                              u"右下Y", u"右下Z", u"上中X", u"上中Y", u"下中X", u"下中Y", u"左中X", u"左中Y", u"右中X",
                              u"右中Y", u"左上形状", u"左下形状", u"右上形状", u"右下形状", u"上中形状", u"下中形状",
                              u"左中形状", u"右中形状", u"壁巾木影響無"})
        zeros.insert(dockFold(QString::fromUtf16(c)));
    const QSet<QString> crlf{dockFold(QStringLiteral("部屋名称")), dockFold(QStringLiteral("場所名称"))};
    // These two are left out of the INSERT, so a docked room does not take over the source's
    // values for them and starts with the table's defaults.
    const QSet<QString> free{dockFold(QStringLiteral("LOGIN")), dockFold(QStringLiteral("排他区分"))};

    QStringList columns;
    // from[j] is the place of written column j in `read`. The two lists drift apart as soon as a
    // column has been left out, so the room loop must not use j on the source values directly.
    std::vector<int> from;
    for (int i = 0; i < read.size(); ++i) {
        if (free.contains(dockFold(read[i])))
            continue;
        columns << read[i];
        from.push_back(i);
    }
    // The lists from here on are wishes, not requirements: copySelect drops what the open table
    // lacks and leaves what the source lacks to the default. They can therefore name columns that
    // exist only in some projects.
    const QStringList lineColumns{
        QStringLiteral("区分"),         QStringLiteral("連番Ｄ１"),     QStringLiteral("連番Ｄ９"),     QStringLiteral("枝番"),
        QStringLiteral("仕上部位ｺｰﾄﾞ"), QStringLiteral("仕上仕上ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"),
        QStringLiteral("場所名称ｺｰﾄﾞ"), QStringLiteral("場所名称"),     QStringLiteral("仕上名称コード科目"), QStringLiteral("仕上名称コード材料"),
        QStringLiteral("振替科目"),     QStringLiteral("資料有無"),     QStringLiteral("集計ｺｰﾄﾞ"),     QStringLiteral("仕上名称"),
        QStringLiteral("規格名称ｺｰﾄﾞ分類"), QStringLiteral("規格名称ｺｰﾄﾞ規格"), QStringLiteral("規格名称"), QStringLiteral("単位"),
        QStringLiteral("変換係数"),     QStringLiteral("集計先部位ｺｰﾄﾞ"), QStringLiteral("メモ"),        QStringLiteral("自動演算"),
        QStringLiteral("増減式"),       QStringLiteral("行計"),         QStringLiteral("計"),           QStringLiteral("罫線指示"),
        QStringLiteral("キー１"),       QStringLiteral("キー２"),       QStringLiteral("キー３"),       QStringLiteral("ﾏｲﾅｽ部位"),
        QStringLiteral("ﾏｲﾅｽ仕上"),     QStringLiteral("ﾏｲﾅｽ仕上計"),   QStringLiteral("合成ﾌﾗｸﾞ"),     QStringLiteral("結合ﾌﾗｸﾞ")};
    QStringList shapeColumns{QStringLiteral("部屋形状キー１")};
    for (char c = 'A'; c <= 'T'; ++c)
        shapeColumns << QString(QChar(c));
    const QStringList pillarColumns{QStringLiteral("柱型キー１"), QStringLiteral("枝番"), QStringLiteral("記号"),
                                    QStringLiteral("X方向"),    QStringLiteral("Y方向"), QStringLiteral("面積"),
                                    QStringLiteral("周長")};
    const QStringList memoryColumns{QStringLiteral("タイプ区分"), QStringLiteral("キー１"), QStringLiteral("コード"),
                                    QStringLiteral("記号"),     QStringLiteral("計算式"), QStringLiteral("計"),
                                    QStringLiteral("コメント")};
    const QStringList shotColumns{QStringLiteral("ショットコード"), QStringLiteral("面積"), QStringLiteral("周長"),
                                  QStringLiteral("文字サイズ")};
    const QStringList sideColumns{QStringLiteral("ショットコード"), QStringLiteral("枝番"),     QStringLiteral("記号"),
                                  QStringLiteral("長さ"),         QStringLiteral("円弧ﾌﾗｸﾞ"), QStringLiteral("始点X座標"),
                                  QStringLiteral("始点Y座標"),    QStringLiteral("終点X座標"), QStringLiteral("終点Y座標"),
                                  QStringLiteral("中心X座標"),    QStringLiteral("中心Y座標"), QStringLiteral("半径"),
                                  QStringLiteral("始角"),         QStringLiteral("終角")};
    const QStringList triangleColumns{
        QStringLiteral("ショットコード"), QStringLiteral("枝番"), QStringLiteral("面積"), QStringLiteral("ID"),
        QStringLiteral("円弧フラグ"),   QStringLiteral("X1"),   QStringLiteral("Y1"),   QStringLiteral("X2"),
        QStringLiteral("Y2"),           QStringLiteral("X3"),   QStringLiteral("Y3"),   QStringLiteral("X4"),
        QStringLiteral("Y4"),           QStringLiteral("辺１"), QStringLiteral("辺２"), QStringLiteral("辺３"),
        QStringLiteral("中心X"),        QStringLiteral("中心Y"), QStringLiteral("半径"), QStringLiteral("始角"),
        QStringLiteral("終角"),         QStringLiteral("円弧長"), QStringLiteral("円弦")};

    const int iFloor = int(read.indexOf(QStringLiteral("階ｺｰﾄﾞ1")));
    const int iRoomNo = [&] {
        for (int i = 0; i < read.size(); ++i)
            if (dockFold(read[i]) == dockFold(QStringLiteral("部屋ＮＯ")))
                return i;
        return -1;
    }();
    // What each written column of a room row gets, decided once.
    struct RoomRule {
        enum How { Copy, Kubun, Position, Key, Shot, Type, Skirting, Blanks, Zero } how = Copy;
        int blanks = 0;
        bool crlf = false;
    };
    // The rule of a column is worked out once, which spares the folding and lookups for every
    // field of every room. The special columns are tested before the Null tables and so take
    // precedence.
    std::vector<RoomRule> rules;
    rules.reserve(from.size());
    for (const QString& c : columns) {
        const QString f = dockFold(c);
        RoomRule rule;
        if (f == dockFold(QStringLiteral("区分")))
            rule.how = RoomRule::Kubun;
        else if (f == dockFold(QStringLiteral("連番")) || f == dockFold(QStringLiteral("キー２")))
            rule.how = RoomRule::Position;
        else if (f == dockFold(QStringLiteral("キー１")))
            rule.how = RoomRule::Key;
        else if (f == dockFold(QStringLiteral("ショットコード")))
            rule.how = RoomRule::Shot;
        else if (f == dockFold(QStringLiteral("ﾀｲﾌﾟ")))
            rule.how = RoomRule::Type;
        else if (f == dockFold(QStringLiteral("巾木")))
            rule.how = RoomRule::Skirting;
        else if (auto b = blanks.constFind(f); b != blanks.constEnd()) {
            rule.how = RoomRule::Blanks;
            rule.blanks = *b;
            rule.crlf = crlf.contains(f);
        } else if (zeros.contains(f))
            rule.how = RoomRule::Zero;
        rules.push_back(rule);
    }
    long long key = store.nextRoomKey();
    // The rooms are inserted only after the loop, so a second question to the store would not
    // count those gathered so far and would give the same position again. The counter in memory
    // takes over after the first.
    std::map<int, long long> nextPosition; // per category, read once
    std::vector<std::vector<Value>> roomRows, linkRows;
    std::vector<std::pair<long long, long long>> keyMap;  // source room key -> new room key
    std::vector<std::pair<long long, long long>> shotMap; // source shot code -> new shot code
    QStringList described;
    for (const SrcRoom& r : src_) {
        const QString floor1 = iFloor >= 0 ? dockText(r.values[size_t(iFloor)]) : QString();
        const int category = takeoff::roomlist::categoryOf(floor1);
        auto pos = nextPosition.find(category);
        if (pos == nextPosition.end())
            pos = nextPosition.emplace(category, store.nextPosition(category)).first;
        const long long position = pos->second++;
        const QString roomNo = iRoomNo >= 0 ? dockText(r.values[size_t(iRoomNo)]).trimmed() : QString();
        if (type) {
            const QList<long long> links = srcLinks.value(r.key1);
            // A type room must have exactly one link, and it must lead to a known source type.
            // None or several are refused, as the room could not be given a building type.
            const QString code = links.size() == 1 ? srcTypeCode.value(links.front()) : QString();
            if (links.size() != 1 || !srcTypeCode.contains(links.front()))
                dockRefuse(QStringLiteral("タイプ仕上拾いの部屋 %1（キー %2）にタイプのリンクがありません。").arg(roomNo).arg(r.key1));
            // The type is matched by its code, not by its link key, which differs between
            // projects. It has to be in the open project already or to have come in with
            // A4_Dokkingu earlier in the same run.
            if (!openTypeLink.contains(code))
                dockRefuse(QStringLiteral("タイプ仕上拾いの部屋 %1 のタイプ %2 がこの物件にありません。").arg(roomNo, code));
            // Pairs the open project's type key with the room's new key, so it has to be added
            // before `key` moves on at the end of the loop.
            linkRows.push_back({Value(QStringLiteral("A4")), Value(openTypeLink.value(code)), Value(key)});
        }
        std::vector<Value> row;
        row.reserve(rules.size());
        QString typeText;
        for (size_t j = 0; j < rules.size(); ++j) {
            const RoomRule& rule = rules[j];
            Value v = r.values[size_t(from[j])];
            switch (rule.how) {
            case RoomRule::Kubun: v = Value(QStringLiteral("D1")); break;
            case RoomRule::Position: v = Value(position); break;
            case RoomRule::Key: v = Value(key); break;
            // A Null becomes 0, the value for no outline; otherwise the code given out above is
            // written.
            case RoomRule::Shot: v = r.shotNull ? Value(0) : Value(r.newShot); break;
            case RoomRule::Type:
                // Only the first byte of the type is kept, and a Null becomes one blank. The text
                // is remembered for the skirting column of the same room.
                typeText = v.isNull() ? QStringLiteral(" ") : kyotu::SjisMidB(dockText(v), 1, 1);
                v = Value(typeText);
                break;
            case RoomRule::Skirting:
                // ﾀｲﾌﾟ stands before 巾木 in the room table.
                if (v.isNull())
                    v = Value(QString(typeText == QLatin1String("6") ? 5 : 3, u' '));
                break;
            case RoomRule::Blanks: {
                QString t = v.isNull() ? QString(rule.blanks, u' ') : dockText(v);
                if (rule.crlf)
                    t = kyotu::DelCrLf(t);
                v = Value(t);
                break;
            }
            case RoomRule::Zero:
                if (v.isNull())
                    v = Value(0);
                break;
            case RoomRule::Copy: break;
            }
            row.push_back(std::move(v));
        }
        roomRows.push_back(std::move(row));
        described << QStringLiteral("部屋ＮＯ %1（キー %2）").arg(roomNo).arg(r.key1);
        // These pairs are what everything hanging off the room is copied by. Rooms whose source
        // keys follow one another also get consecutive new keys, which copyMapped can turn into a
        // single range.
        keyMap.emplace_back(r.key1, key);
        // Codes of 0, Nulls among them, have no outline to copy. A source code used by several
        // rooms enters the map once for each of them.
        if (r.shot != 0)
            shotMap.emplace_back(r.shot, r.newShot);
        ++key;
    }
    // `described` is filled in step with roomRows, so a row refused for its width is named by its
    // room number and source key.
    insertRows(rooms, columns, roomRows, [&](size_t r) { return described[qsizetype(r)]; });
    if (type)
        insertRows(QStringLiteral("O_仕上TYPEﾘﾝｸ"), {QStringLiteral("区分"), QStringLiteral("ﾀｲﾌﾟﾘﾝｸｷｰ"), QStringLiteral("仕上ﾘﾝｸｷｰ")}, linkRows,
                   [](size_t) { return QString(); });

    // What hangs off the rooms, a few hundred rooms a statement.
    auto noCrLf = [](const QString& column) { return SetExpr{column, dockNoCrLf(column), {Value(kCr), Value(kLf)}, true}; };
    const auto mapped = [&](const QString& table, const QStringList& cols, const QString& from, const QStringList& to,
                            const KeyMap& map, const std::vector<SetExpr>& more, const QString& andWhere, const Params& andParams) {
        copyMapped(table, cols, from, {{to, &map}}, more, andWhere, andParams);
    };
    mapped(shapes, shapeColumns, QStringLiteral("部屋形状キー１"), {QStringLiteral("部屋形状キー１")}, keyMap, {}, {}, {});
    // A line holds its room's key in two columns, and both get the new one. The texts lose their
    // line breaks inside the SELECT.
    mapped(lines, lineColumns, QStringLiteral("キー１"), {QStringLiteral("連番Ｄ１"), QStringLiteral("キー１")}, keyMap,
           {noCrLf(QStringLiteral("場所名称")), noCrLf(QStringLiteral("仕上名称")), noCrLf(QStringLiteral("規格名称")),
            noCrLf(QStringLiteral("メモ"))},
           {}, {});
    // Formulas of finish rooms and type rooms share this table and are told apart by タイプ区分.
    // Without the condition, a room of the other kind with the same key would have its formulas
    // copied here.
    mapped(QStringLiteral("ﾒﾓﾘ式物件"), memoryColumns, QStringLiteral("キー１"), {QStringLiteral("キー１")}, keyMap, {},
           QStringLiteral("m.タイプ区分 = ?"), {Value(type ? 1 : 0)});
    mapped(pillars, pillarColumns, QStringLiteral("柱型キー１"), {QStringLiteral("柱型キー１")}, keyMap, {}, {}, {});
    // The shot outlines: a shared source code is copied once per room that
    // had it, so the pairs go in rounds in which every source code is once.
    std::vector<std::vector<std::pair<long long, long long>>> rounds;
    {
        // For the pairs 5→105, 5→121 and 7→107 the first round holds 5→105 and 7→107, the second
        // 5→121. In a single round the outline of 5 would be selected only once and room 121 would
        // get none.
        std::map<long long, size_t> uses;
        for (const auto& pair : shotMap) {
            const size_t round = uses[pair.first]++;
            if (rounds.size() <= round)
                rounds.resize(round + 1);
            rounds[round].push_back(pair);
        }
    }
    for (const auto& round : rounds) {
        mapped(QStringLiteral("O_ショット"), shotColumns, QStringLiteral("ショットコード"), {QStringLiteral("ショットコード")}, round, {}, {}, {});
        mapped(QStringLiteral("O_ショット座標"), sideColumns, QStringLiteral("ショットコード"), {QStringLiteral("ショットコード")}, round, {}, {}, {});
        mapped(QStringLiteral("O_ショット三角形"), triangleColumns, QStringLiteral("ショットコード"), {QStringLiteral("ショットコード")}, round, {},
               {}, {});
    }
    // The lines need their specifications even when the finish list itself is not docked. If it
    // is, its own step has already added them. b2Done_ keeps the second call of a run, for the
    // other kind of rooms, from repeating the work.
    if (!choice_->parts[kSiageList] && !b2Done_) {
        b2Done_ = true;
        B2_Dokkingu();
    }
}

// ---- checks and the finish-list transfer ----

QString DockingRun::Chk_TateguKigo()
{
    const bool normal = choice_->parts[kSiageHiroi];
    const bool typed = choice_->parts[kTypeSiage];
    if (!normal && !typed)
        return {};
    // Known symbols, exactly as stored (no fold: "W1" and "Ｗ１" differ).
    QStringList known{QString()};
    QSet<QString> seen;
    auto add = [&](const QString& sql) {
        for (auto rs = cn_.query(sql); !rs->eof(); rs->moveNext()) {
            const QString k = kyotu::RTrim(dockText(rs->value(0)));
            if (!rs->value(0).isNull() && !seen.contains(k)) {
                seen.insert(k);
                known << k;
            }
        }
    };
    add(QStringLiteral("SELECT 建具記号 FROM O_建具拾１ WHERE 建具記号 IS NOT NULL"));
    add(QStringLiteral("SELECT 建具記号 FROM O_建具拾1TYPE WHERE 建具記号 IS NOT NULL"));
    // The source's symbols count only if its door take-off is docked in the same run. Otherwise
    // the formulas would arrive without the doors they refer to.
    if (choice_->parts[kTateguHiroi])
        add(QStringLiteral("SELECT m.建具記号 FROM %1 m WHERE m.建具記号 IS NOT NULL").arg(src(QStringLiteral("O_建具拾１"))));
    if (choice_->parts[kTypeTategu])
        add(QStringLiteral("SELECT m.建具記号 FROM %1 m WHERE m.建具記号 IS NOT NULL").arg(src(QStringLiteral("O_建具拾1TYPE"))));
    const QStringList none{QString()};
    for (const auto& [on, table] : {std::pair{normal, QStringLiteral("O_仕上拾Ｄ９")}, std::pair{typed, QStringLiteral("O_仕上拾D9TYPE")}}) {
        if (!on)
            continue;
        for (auto rs = cn_.query(QStringLiteral("SELECT m.増減式 FROM %1 m WHERE RTRIM(m.増減式) <> ''").arg(src(table))); !rs->eof();
             rs->moveNext()) {
            QString symbol;
            if (!D9_Cal::Find_NoTateguKigo(dockText(rs->value(0)).trimmed(), known, none, symbol, choice_->tatKigoInputX))
                return QStringLiteral("増減式に使用している建具記号がありません。\r建具拾いもしくはﾀｲﾌﾟ建具拾いもドッキングしてください");
        }
    }
    return {};
}

namespace {

// One line of a finish list with its specification line.
struct ListLine {
    std::vector<Value> v; // the compared fields, in kCompared order, then 規格名称２.. and 規格コード２..
    long long branch = 0;
    QString part, finish; // 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ
    bool head = false;    // carries a list finish code
};
// A head line carries a list finish code; the lines after it without one are its substrate lines,
// up to the next head.
struct ListItem {
    ListLine head;
    std::vector<ListLine> subs;
};
using ListItems = std::map<std::pair<QString, QString>, std::vector<ListItem>>;

// How a value is prepared before two lines are compared. Stored takes the text as it is, and a
// Null on either side then counts as agreement; the other ways bring both sides to one form first.
enum class Cmp { Pad, TrimPad, RTrim, Stored, SpaceZero };
struct Compared {
    const char16_t* column;
    Cmp how;
    int width;
    const char16_t* item;
    bool substrate; // weighed when an extra substrate line is blank or not
};
// The order matters in three places: it is the order of the selected fields, it decides which of
// several differences is reported, and entries 0 and 1 must stay the list's part and finish codes,
// which are read by index to find head lines and to name an item.
const Compared kCompared[] = {
    {u"仕上ﾘｽﾄ部位ｺｰﾄﾞ", Cmp::Pad, 3, u"部位ｺｰﾄﾞ", true},
    {u"仕上ﾘｽﾄ仕上ｺｰﾄﾞ", Cmp::Pad, 10, u"仕上ｺｰﾄﾞ", false},
    {u"場所名称ｺｰﾄﾞ", Cmp::Pad, 3, u"場所名称ｺｰﾄﾞ", false},
    {u"場所名称", Cmp::RTrim, 0, u"場所名称", false},
    {u"仕上名称ｺｰﾄﾞ科目", Cmp::TrimPad, 3, u"仕上名称ｺｰﾄﾞ科目", true},
    {u"仕上名称ｺｰﾄﾞ材料", Cmp::TrimPad, 3, u"仕上名称ｺｰﾄﾞ材料", true},
    {u"振替科目", Cmp::Pad, 3, u"振替科目", true},
    {u"集計ｺｰﾄﾞ", Cmp::Pad, 2, u"集計ｺｰﾄﾞ", true},
    {u"仕上名称", Cmp::RTrim, 0, u"仕上名称", true},
    {u"規格名称ｺｰﾄﾞ分類", Cmp::TrimPad, 3, u"規格名称ｺｰﾄﾞ分類", true},
    {u"規格名称ｺｰﾄﾞ規格", Cmp::TrimPad, 3, u"規格名称ｺｰﾄﾞ規格", true},
    {u"規格名称", Cmp::RTrim, 0, u"規格名称", true},
    {u"単位", Cmp::Stored, 0, u"単位", true},
    {u"変換係数", Cmp::SpaceZero, 0, u"変換係数", true},
    {u"集計先部位ｺｰﾄﾞ", Cmp::TrimPad, 3, u"集計先部位ｺｰﾄﾞ", true},
};
constexpr int kComparedCount = int(sizeof(kCompared) / sizeof(kCompared[0]));

QString dockCompareText(const Value& v, Cmp how, int width)
{
    const QString t = dockText(v);
    switch (how) {
    case Cmp::Pad: return kyotu::PadZeroLB(t, width);
    case Cmp::TrimPad: return kyotu::PadZeroLB(t.trimmed(), width);
    case Cmp::RTrim: return kyotu::RTrim(t);
    case Cmp::SpaceZero: return dockText(kyotu::SpaceToZeroB(v));
    case Cmp::Stored: return t;
    }
    return t;
}

} // namespace

// Compares the finishes that both projects have and returns one row for each item that differs,
// naming its first difference; an empty result means the lists agree. Finishes found in one
// project only are no conflict. Both lists are read with the same select, so equal indexes mean
// equal fields.
std::vector<takeoff::screen::JSInfoRow> DockingRun::ChkD_SListCode_B1()
{
    const auto [specNames, specCodes] = specColumns();
    // Fields 0 to 2 are branch, part and finish. The compared columns, specification names,
    // specification codes and the two flags follow in that order, and ListLine::v holds them from
    // field 3 on, so v[i] is field i + 3.
    QStringList select{QStringLiteral("a.枝番"), QStringLiteral("a.仕上表部位ｺｰﾄﾞ"), QStringLiteral("a.仕上表仕上ｺｰﾄﾞ")};
    for (const Compared& c : kCompared)
        select << QStringLiteral("a.") + QString::fromUtf16(c.column);
    for (const QString& n : specNames)
        select << QStringLiteral("b.") + n;
    for (const QString& n : specCodes)
        select << QStringLiteral("b.") + n;
    select << QStringLiteral("a.合成ﾌﾗｸﾞ") << QStringLiteral("a.結合ﾌﾗｸﾞ");
    auto read = [&](const QString& b1, const QString& b2t) {
        ListItems items;
        auto rs = cn_.query(QStringLiteral("SELECT %1 FROM %2 a LEFT JOIN %3 b ON b.部位コード = a.仕上表部位ｺｰﾄﾞ "
                                           "AND b.仕上コード = a.仕上表仕上ｺｰﾄﾞ AND b.枝番 = a.枝番 "
                                           "ORDER BY a.仕上表部位ｺｰﾄﾞ, a.仕上表仕上ｺｰﾄﾞ, a.枝番")
                                .arg(select.join(QStringLiteral(", ")), b1, b2t));
        const int fields = rs->fieldCount();
        // The specification columns are compared as texts only: read as texts.
        const int specFrom = 3 + kComparedCount, specTo = specFrom + int(specNames.size() + specCodes.size());
        for (; !rs->eof(); rs->moveNext()) {
            ListLine l;
            l.branch = dockLong(rs->value(0));
            l.part = kyotu::RTrim(rs->text(1));
            l.finish = kyotu::RTrim(rs->text(2));
            l.v.reserve(size_t(std::max(0, fields - 3)));
            for (int i = 3; i < fields; ++i)
                l.v.push_back(i >= specFrom && i < specTo ? Value(rs->text(i)) : rs->value(i));
            // Entry 1 is the list's finish code; a line where it is blank is a substrate line of
            // the item before it.
            l.head = !dockText(l.v[1]).trimmed().isEmpty();
            // The key is copied out of the line before the line is moved into the list. The order
            // of these statements has to stay.
            auto& list = items[{l.part, l.finish}];
            if (l.head)
                list.push_back({std::move(l), {}});
            else if (!list.empty())
                list.back().subs.push_back(std::move(l));
            // A substrate line before any item of its finish belongs to none.
        }
        return items;
    };
    const ListItems open = read(QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("O_仕上ﾘｽﾄB2"));
    const ListItems source = read(src(QStringLiteral("O_仕上ﾘｽﾄB1")), src(QStringLiteral("O_仕上ﾘｽﾄB2")));

    const int specCount = int(specNames.size() + specCodes.size());
    // The first differing field of two lines; empty when they agree.
    auto differ = [&](const ListLine& a, const ListLine& b) -> QString {
        for (int i = 0; i < kComparedCount; ++i) {
            const Compared& c = kCompared[i];
            // A unit missing on one side is not reported as a difference. For all other entries a
            // Null is compared like an empty text.
            if (c.how == Cmp::Stored && (a.v[size_t(i)].isNull() || b.v[size_t(i)].isNull()))
                continue;
            if (dockCompareText(a.v[size_t(i)], c.how, c.width) != dockCompareText(b.v[size_t(i)], c.how, c.width))
                return QString::fromUtf16(c.item);
        }
        for (int j = 0; j < specCount; ++j) {
            const size_t i = size_t(kComparedCount + j);
            if (kyotu::RTrim(dockText(a.v[i])) != kyotu::RTrim(dockText(b.v[i]))) {
                const bool name = j < specNames.size();
                const QString col = name ? specNames[j] : specCodes[j - specNames.size()];
                // Cuts the stem off the column name and keeps its number: 規格名称２ loses four
                // characters and 規格コード２ five, and they are shown as 規格名称（２） and 規格コード（２）.
                return (name ? QStringLiteral("規格名称（") : QStringLiteral("規格コード（"))
                       + col.mid(name ? 4 : 5) + QStringLiteral("）");
            }
        }
        for (const char16_t* flag : {u"合成ﾌﾗｸﾞ", u"結合ﾌﾗｸﾞ"}) {
            // The flags lie behind all specification fields, 合成ﾌﾗｸﾞ first. A flag that is Null on
            // either side is passed over, as with a project that never set it.
            const size_t i = size_t(kComparedCount + specCount + (flag[0] == u'合' ? 0 : 1));
            if (!a.v[i].isNull() && !b.v[i].isNull() && dockLong(a.v[i]) != dockLong(b.v[i]))
                return QString::fromUtf16(flag);
        }
        return {};
    };
    // An extra substrate line counts when a weighed field holds something.
    auto blankSubstrate = [&](const ListLine& l) {
        for (int i = 0; i < kComparedCount; ++i)
            if (kCompared[i].substrate && !dockText(l.v[size_t(i)]).trimmed().isEmpty())
                return false;
        // Specification names count as content, specification codes do not, so a surplus line with
        // nothing but codes still passes as blank.
        for (int j = 0; j < specNames.size(); ++j)
            if (!dockText(l.v[size_t(kComparedCount + j)]).trimmed().isEmpty())
                return false;
        return true;
    };
    // The part names: the open project's, then the name master's.
    QHash<QString, QString> partNames;
    // The open project comes first and a code already found is not replaced, so its own names win
    // over the master's. The master may be absent.
    for (platform::db::Connection* names : {&cn_, nameMaster_}) {
        if (!names)
            continue;
        for (auto rs = names->query(QStringLiteral("SELECT 分類3, 分類名称 FROM 部位名称")); !rs->eof(); rs->moveNext()) {
            const QString code = dockText(rs->value(0)).trimmed();
            if (!partNames.contains(code))
                partNames.insert(code, dockText(rs->value(1)));
        }
    }

    std::vector<takeoff::screen::JSInfoRow> rows;
    for (const auto& [code, items] : open) {
        const auto other = source.find(code);
        if (other == source.end())
            continue; // only one project has the finish
        // Items of one finish are paired by their position. If one side has more of them, the
        // surplus is not compared.
        for (size_t n = 0; n < std::min(items.size(), other->second.size()); ++n) {
            const ListItem& a = items[n];
            const ListItem& b = other->second[n];
            QString item, line;
            auto compareLines = [&](const ListLine& x, const ListLine& y) {
                item = differ(x, y);
                // The line number shown is the source's branch number, since y is the source's
                // line in every call.
                if (!item.isEmpty())
                    line = platform::textfold::toFullWidth(QString::number(y.branch)) + QStringLiteral("行目");
                return item.isEmpty();
            };
            // The heads are compared first, then the substrate lines both sides have, and their
            // number last. Each stage runs only while no difference has been found, so an item is
            // reported once.
            if (compareLines(a.head, b.head)) {
                const size_t common = std::min(a.subs.size(), b.subs.size());
                for (size_t j = 0; j < common && item.isEmpty(); ++j)
                    compareLines(a.subs[j], b.subs[j]);
                if (item.isEmpty()) {
                    // A different number of lines alone is no difference. With 2 against 4 lines,
                    // the third and fourth are looked at, and only one with content makes the
                    // counts differ.
                    auto extra = [&](const std::vector<ListLine>& subs) {
                        return std::any_of(subs.begin() + long(common), subs.end(), [&](const ListLine& l) { return !blankSubstrate(l); });
                    };
                    if (extra(a.subs) || extra(b.subs)) {
                        item = QStringLiteral("下地材の数");
                        line.clear();
                    }
                }
            }
            if (item.isEmpty())
                continue;
            const QString listPart = dockText(a.head.v[0]);
            const QString listFinish = dockText(a.head.v[1]).trimmed();
            const QString name = func::SjisCutB(kyotu::RTrim(partNames.value(kyotu::PadZeroLB(listPart.trimmed(), 3))), 6);
            bool numeric = false;
            // A numeric code is shown with ten digits, "12" as "0000000012"; any other code is
            // shown as it is. The part's name stands before it, cut to six bytes.
            const qlonglong number = listFinish.toLongLong(&numeric);
            takeoff::screen::JSInfoRow r;
            r.list = name.trimmed() + (numeric ? QStringLiteral("%1").arg(number, 10, 10, QChar(u'0')) : listFinish);
            // For these three items the line number is left out of the message.
            const bool bare = item == QStringLiteral("部位ｺｰﾄﾞ") || item == QStringLiteral("仕上ｺｰﾄﾞ") || item == QStringLiteral("下地材の数");
            r.item = (bare ? QString() : line + QStringLiteral(" ")) + item + QStringLiteral("が一致しません");
            rows.push_back(r);
        }
    }
    return rows;
}

// Takes the open project's finish list into the docked take-off after the user has accepted
// differences between the lists. It gathers the code pairs of all head lines in list order. Finish
// rooms are handled in one call for all pairs, type rooms in one call per pair.
void DockingRun::SList_Furikae(bool type)
{
    std::vector<std::pair<QString, QString>> finishes;
    for (auto rs = cn_.query(QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 WHERE 仕上ﾘｽﾄ仕上ｺｰﾄﾞ IS NOT NULL "
                                            "AND RTRIM(仕上ﾘｽﾄ仕上ｺｰﾄﾞ) <> '' ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, キー１"));
         !rs->eof(); rs->moveNext()) {
        QString part = dockText(rs->value(0));
        // A blank or missing part is passed on as three blanks, so the different ways of storing
        // no part give one pair.
        if (part.trimmed().isEmpty())
            part = QStringLiteral("   ");
        const std::pair<QString, QString> f{part, dockText(rs->value(1))};
        // A finish can have several head lines. Its pair is kept at its first place only, so no
        // finish is carried over twice.
        if (std::find(finishes.begin(), finishes.end(), f) == finishes.end())
            finishes.push_back(f);
    }
    if (!type) {
        finishlist::Read_SiageListsIn(cn_, finishes, false);
        return;
    }
    for (const auto& [part, finish] : finishes)
        finishlist::Read_SiageList2In(cn_, part, finish, 0);
}

// ---- the run ----

Outcome DockingRun::run(const Choice& choice, progress::RunWindow* window)
{
    // The caller's choice is used by address and not copied, so it must live until run() returns.
    // The flags and the cache are reset so that nothing from an earlier run carries over.
    choice_ = &choice;
    b2Done_ = false;
    typeCoexistOff_ = false;
    columns_.clear();
    Outcome out;
    QString part;
    bool transfer = false; // ＯＫ in the mismatch dialog: the take-off follows the open project's list
    auto show = [&](int bar, const QString& label) {
        if (!window)
            return;
        window->setBar1(bar);
        window->setStep(label);
        progress::DoEvents();
    };
    auto closeWindow = [&] {
        if (window && window->isOpen()) {
            window->setBar1(100);
            window->close();
        }
    };
    try {
        const bool v7 = app::Is_CreatedByV7(srcConn_);
        // The source is attached (SQLite) before the transaction begins.
        (void)cn_.driver().qualifierFor(source_);
        if (choice.symbolCheck) {
            const QString refusal = Chk_TateguKigo();
            if (!refusal.isEmpty()) {
                out.refused = true;
                out.message = refusal;
                choice_ = &defaultChoice_;
                return out;
            }
        }
        if (window) {
            window->open(QStringLiteral("ドッキング処理"), false);
            window->setBar1(0);
            window->setStep(QStringLiteral("仕上ドッキング処理"));
            progress::DoEvents();
        }
        // The lists are compared if list or take-off lines will be docked, since a differing
        // finish list matters only to those parts. listCheckOff skips the comparison, and with it
        // the layout update of the source.
        const bool compare = !choice.listCheckOff && (choice.parts[kSiageList] || choice.parts[kSiageHiroi] || choice.parts[kTypeSiage]);
        if (compare) {
            // Under the source's "90": its layout brought up to the one the
            // comparison and the copies read. A failure stops the run here.
            part = QStringLiteral("仕上表 重複チェック");
            // A non-empty answer means that the source's layout was changed, so columns cached by
            // an earlier check would no longer be right.
            if (!Src_SchemaUp(srcConn_).isEmpty())
                columns_.clear();
            // `part` names the step in a failure message. It is emptied so that a failure between
            // here and the first step is not put down to the layout update.
            part.clear();
        }
        // Taken only after the source's layout is final. As it lives inside the try block, it is
        // gone before the failure branch runs.
        std::optional<Connection::CatalogueHold> hold;
        hold.emplace(cn_);
        if (compare) {
            show(0, QStringLiteral("仕上表 重複チェック"));
            const auto rows = ChkD_SListCode_B1();
            if (!rows.empty()) {
                if (window)
                    window->close();
                // With no one to ask, a difference counts as a cancellation. The progress window
                // has been closed already, which makes room for the question.
                if (!questions_ || !questions_->continueDocking(rows)) {
                    out.cancelled = true;
                    choice_ = &defaultChoice_;
                    return out;
                }
                // Going on means that the open project's list stays in force, so the docked
                // take-off has to be brought in line with it after copying.
                transfer = true;
                if (window) {
                    window->open(QStringLiteral("ドッキング処理"), false);
                    window->setStep(QStringLiteral("仕上ドッキング処理"));
                }
            }
        }
        // All steps share this one transaction: either every ticked part arrives or none does.
        cn_.beginWriteTrans();
        struct Step {
            int part;
            int bar;
            const char16_t* label;
            int flag;
        };
        // The order is part of the logic. Classes and types come before the finish list and the
        // type rooms that look them up, and the finish list comes before the take-off whose lines
        // are aligned with it. Each entry holds part, bar position, label and the kind of input to
        // mark as edited; -1 stands for the name step and for no mark.
        static const Step steps[] = {
            {kGaiyo2, 10, u"概要２", 6},        {kGaiyo3Kamoku, 10, u"概要３科目", 7}, {kGaiyo3Bubun, 20, u"概要３部分", 8},
            {kGaiyo3Type, 30, u"概要３ﾀｲﾌﾟ", 9}, {kSiageList, 40, u"仕上表", 2},      {kTateguHiroi, 50, u"建具拾い", 1},
            {kSiageHiroi, 60, u"仕上拾い", 2},  {kMokuzaiHiroi, 70, u"木材拾い", 3},   {-1, 80, u"名称追加", -1},
            {kTypeTategu, 90, u"ﾀｲﾌﾟ建具拾い", 1}, {kTypeSiage, 95, u"ﾀｲﾌﾟ仕上拾い", 2},
        };
        Context ctx{cn_, source_, choice, this};
        for (const Step& s : steps) {
            const bool ticked = s.part < 0 ? choice.names : choice.parts[size_t(s.part)];
            if (!ticked)
                continue;
            // Set before the step begins, so that a failure inside it is reported under this
            // part's caption.
            part = s.part < 0 ? QStringLiteral("名称追加") : partCaption(s.part);
            show(s.bar, QString::fromUtf16(s.label));
            switch (s.part) {
            case kGaiyo2: A2Gaiyo_Dokkingu(); break;
            case kGaiyo3Kamoku: A2_Dokkingu(); break;
            case kGaiyo3Bubun: A3_Dokkingu(); break;
            case kGaiyo3Type: A4_Dokkingu(); break;
            case kSiageList:
                B2_Dokkingu();
                B1_Dokkingu();
                break;
            case kSiageHiroi:
                D1D9_Dokkingu(false);
                // Runs on the freshly copied lines and before the transfer, which works with their
                // finish codes.
                app::BlankZeroCodeHalves(cn_);
                if (transfer) {
                    show(s.bar, QStringLiteral("仕上リスト振替中"));
                    SList_Furikae(false);
                }
                // A source not created by Ver.7 gets its branch numbers renumbered as the last
                // thing, after the transfer has had its chance to change lines.
                if (!v7)
                    finishlist::ReNum_EdabanCur(cn_);
                break;
            case kTypeSiage:
                D1D9_Dokkingu(true);
                app::BlankZeroCodeHalves(cn_);
                if (transfer) {
                    show(s.bar, QStringLiteral("仕上リスト振替中"));
                    SList_Furikae(true);
                }
                break;
            case kTateguHiroi:
            case kMokuzaiHiroi:
            case kTypeTategu:
                // These three parts are docked by a separate object. If none was set, the run is
                // refused and rolled back, so a ticked part is never skipped in silence.
                if (!other_)
                    dockRefuse(QStringLiteral("%1のドッキングはできません。").arg(part));
                other_->dock(ctx, s.part);
                break;
            // Reached by the name step, whose part number is -1.
            default: MeiSho_Add_Main(); break;
            }
            // The mark is set inside the transaction and after the step, so a part that failed is
            // not left marked as edited.
            if (s.flag >= 0)
                setInputEdit(s.flag);
        }
        cn_.commitTrans();
        out.ok = true;
        // Handed out only after the commit. In a failed run the option change is rolled back as
        // well, and the Outcome does not mention it.
        out.typeCoexistOff = typeCoexistOff_;
    } catch (const platform::Error& e) {
        // Undoes the steps already done, so the message can say that the project is unchanged. The
        // part's caption is put in front only if a step was under way.
        cn_.rollbackTrans();
        out.message = (part.isEmpty() ? QString() : QStringLiteral("「%1」のドッキングに失敗しました。\n").arg(part))
                      + e.description() + QStringLiteral("\nこの物件は変更されていません。");
    }
    // Reached after success and after failure alike. The two early returns need no closing, since
    // one comes before the window is opened and the other closes it itself.
    closeWindow();
    choice_ = &defaultChoice_;
    return out;
}

} // namespace docking
