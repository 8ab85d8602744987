/*
 * Reworks codes, texts and sequence numbers in the calculation's tables through procedures that
 * share no state. Henkan_Main and OutputOrder_Set open the database files they are given, while
 * the others that touch a database run on the caller's connection. Apart from VersionEdit_Write,
 * which opens no transaction itself, each database procedure makes its changes in one transaction,
 * so a failure leaves its tables as they were. Failures surface differently: Henkan_Main shows a
 * message and returns a text, SeqNoSet_D19Old shows one and returns an Outcome, and the rest let
 * the exception through.
 */
#include "calc/run/older_procedures.h"

#include "app/register.h"
#include "app/workfile.h"
#include "calc/run/presteps.h"
#include "platform/db/connection.h"
#include "platform/db/keyed_update.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/value_text.h"
#include "worktransfer/jobs.h"

#include <QFileInfo>
#include <QHash>

using platform::Value;
using platform::db::Connection;

namespace {
using platform::fieldtext::text;
} // namespace

namespace maesyori {

// Blanks become zeros wherever they stand, so "  5" gives "005" and "1 2" gives "102". A result of
// exactly "000" turns into three blanks, whether the input was blank or already "000"; four blanks
// stay "0000".
QString Space_ZeroFill(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out)
        if (c == u' ')
            c = u'0';
    return out == u"000" ? QStringLiteral("   ") : out;
}

} // namespace maesyori

namespace Frm_SaimokuSet {

// Only half-width blanks are cut from the end, and the cut comes before the widening. A full-width
// blank (U+3000) at the end therefore survives as two half-width ones.
QString Sai_RTrimZen(QStringView text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    QString out = text.left(n).toString();
    out.replace(QChar(0x3000), QStringLiteral("  "));
    return out;
}

} // namespace Frm_SaimokuSet

namespace KMOKU_HENKAN {

namespace {

struct Columns {
    const char16_t* table;
    std::initializer_list<const char16_t*> columns;
};

// The columns in which Henkan_Main looks for symbols. The names go into the SQL text as they
// stand, so an entry must match the database exactly; one wrong name fails the whole run.
const Columns kColumns[] = {
    {u"O_建物科目A2", {u"科目ｺｰﾄﾞ"}},
    {u"O_仕上ﾘｽﾄB1", {u"仕上名称ｺｰﾄﾞ科目", u"振替科目", u"規格名称ｺｰﾄﾞ分類"}},
    {u"O_建具拾C1", {u"建具振替科目", u"科目分類ｺｰﾄﾞ", u"材料振替科目", u"名称科目", u"規格分類"}},
    {u"O_木材拾E9", {u"木材振替科目", u"木材名称ｺｰﾄﾞ科目", u"木材規格ｺｰﾄﾞ科目", u"塗装振替科目", u"塗装名称ｺｰﾄﾞ科目",
                     u"塗装規格ｺｰﾄﾞ分類"}},
};

} // namespace

// A value is judged by its first character alone and replaced whole: if symbol A stood for 140,
// both "A" and "A25" would become "140". The result is "OK" after the commit, even when nothing
// matched, and "NG" when a file cannot be opened, no symbol was read or an update fails.
QString Henkan_Main(const QString& workFile, const QString& symbolFile)
{
    const QString symbols =
        symbolFile.isEmpty() ? worktransfer::LocalMasterFolder() + QStringLiteral("Q80_科目記号.Q80") : symbolFile;
    QHash<QString, QString> codes; // symbol -> cost-item code
    std::unique_ptr<Connection> work;
    try {
        if (!QFileInfo::exists(symbols) || !QFileInfo::exists(workFile))
            throw platform::Error(platform::err::CannotOpen, workFile);
        {
            auto db = Connection::open(app::JetSettings(symbols));
            for (auto rs = db->query(QStringLiteral("SELECT 科目記号, 科目コード FROM 科目記号")); !rs->eof(); rs->moveNext()) {
                const QString sym = text(rs->value(0));
                // The first row of a symbol wins; later duplicates and rows with an empty symbol
                // are passed over.
                if (!sym.isEmpty() && !codes.contains(sym))
                    codes.insert(sym, text(rs->value(1)));
            }
        }
        work = Connection::open(app::JetSettings(workFile));
    } catch (const platform::Error&) {
        platform::msgBox(QStringLiteral("データベースを開くことができません。"), platform::mb::Exclamation, QStringLiteral("確認"));
        return QStringLiteral("NG");
    }
    // Without symbols there is nothing to convert; this exit shows no message, unlike the two
    // error paths.
    if (codes.isEmpty())
        return QStringLiteral("NG");
    try {
        work->beginWriteTrans();
        for (const Columns& t : kColumns) {
            const QString table = QString::fromUtf16(t.table);
            for (const char16_t* c : t.columns) {
                const QString column = QString::fromUtf16(c);
                // The distinct values are gathered first, so no update runs while a query is still
                // reading the same column. One UPDATE per value then covers all rows that hold it.
                QStringList values;
                for (auto rs = work->query(QStringLiteral("SELECT DISTINCT ") + column + QStringLiteral(" FROM ") + table +
                                           QStringLiteral(" WHERE ") + column + QStringLiteral(" IS NOT NULL"));
                     !rs->eof(); rs->moveNext())
                    values << text(rs->value(0));
                for (const QString& v : values) {
                    // Values starting with a digit are left alone, as are empty ones and those
                    // with a leading blank. isDigit also accepts full-width digits.
                    if (v.isEmpty() || v.front() == u' ' || v.front().isDigit())
                        continue;
                    const auto code = codes.constFind(v.left(1));
                    if (code == codes.constEnd())
                        continue;
                    work->execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column +
                                      QStringLiteral(" = ? WHERE ") + column + QStringLiteral(" = ?"),
                                  {Value(*code), Value(v)});
                }
            }
        }
        work->commitTrans();
    } catch (const platform::Error&) {
        // The error may come from beginWriteTrans itself, and then there is nothing to roll back.
        if (work->inTransaction())
            work->rollbackTrans();
        platform::msgBox(QStringLiteral("テーブルを開くことができません。"), platform::mb::Exclamation, QStringLiteral("確認"));
        return QStringLiteral("NG");
    }
    return QStringLiteral("OK");
}

} // namespace KMOKU_HENKAN

namespace Calculate {

// Carries the output order of the finish list to the rows of C_仕上拾D9 with the same part and finish
// codes. Rows whose pair is not in the list keep their order.
void OutputOrder_Set(const QString& file)
{
    auto db = Connection::open(app::JetSettings(file));
    QHash<QString, QString> order; // part|finish -> 出力順ＮＯ
    for (auto rs = db->query(QStringLiteral("SELECT 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 出力順ＮＯ FROM O_仕上ﾘｽﾄB1"));
         !rs->eof(); rs->moveNext()) {
        // The separator U+001F keeps "1" with "23" apart from "12" with "3", and lets the write
        // loop split the key again.
        const QString key = text(rs->value(0)) + QChar(0x1f) + text(rs->value(1));
        if (order.contains(key))
            continue;
        const QString v = text(rs->value(2)).trimmed();
        bool ok = false;
        const long long n = v.toLongLong(&ok);
        // Zeros up to ten characters make the texts sort like numbers: "25" becomes "0000000025",
        // and an empty order sorts behind those below 100000. Text that is not a number is only
        // filled, and a longer one is not cut.
        order.insert(key, v.isEmpty() ? QStringLiteral("0000100000")
                          : ok        ? QString::number(n).rightJustified(10, u'0')
                                      : v.rightJustified(10, u'0'));
    }
    db->beginWriteTrans();
    try {
        for (auto it = order.cbegin(); it != order.cend(); ++it) {
            const QStringList k = it.key().split(QChar(0x1f));
            db->execute(QStringLiteral("UPDATE C_仕上拾D9 SET 出力順ＮＯ = ? WHERE 仕上ﾘｽﾄｺｰﾄﾞ部位 = ? AND 仕上ﾘｽﾄｺｰﾄﾞ仕上 = ?"),
                        {Value(it.value()), Value(k.value(0)), Value(k.value(1))});
        }
        db->commitTrans();
    } catch (...) {
        db->rollbackTrans();
        throw;
    }
}

// An empty table gets its outcome through Version_WriteOutcome; otherwise the flag is set in every
// row and now is not used.
void VersionEdit_Write(Connection& project, const QDateTime& now)
{
    if (project.scalar(QStringLiteral("SELECT COUNT(*) FROM バージョン")).toInt() == 0)
        app::Version_WriteOutcome(project, app::OutcomeUnset, now);
    else
        project.execute(QStringLiteral("UPDATE バージョン SET チェック計算フラグ = 99"));
}

// The key renumbering and the reset of the edit fields share one transaction, so new keys are
// never kept beside old edit fields.
void D1D9Key_Create(Connection& project, calc::RunProgress& progress)
{
    project.beginWriteTrans();
    try {
        calc::D1D9_KeyRenum(project, progress);
        project.execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 部位別集計編集ﾌﾗｸﾞ1 = ' ', 部位別集計編集ﾌﾗｸﾞ2 = ' ', "
                                       "部位別集計編集キー１ = 0"));
        project.commitTrans();
    } catch (...) {
        if (project.inTransaction())
            project.rollbackTrans();
        throw;
    }
}

} // namespace Calculate

namespace SEQ_RENUM {

Outcome SeqNoSet_D19Old(Connection& project, Kind kind, calc::RunProgress& progress)
{
    const bool type = kind == Kind::Type;
    const QString rooms = type ? QStringLiteral("O_仕上拾D1TYPE") : QStringLiteral("O_仕上拾Ｄ１");
    const QString lines = type ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９");
    const QStringList items = {QStringLiteral("場所名称ｺｰﾄﾞ"), QStringLiteral("場所名称"), QStringLiteral("仕上名称ｺｰﾄﾞ科目"),
                               QStringLiteral("仕上名称ｺｰﾄﾞ材料"), QStringLiteral("振替科目"), QStringLiteral("資料有無"),
                               QStringLiteral("集計ｺｰﾄﾞ"), QStringLiteral("仕上名称"), QStringLiteral("規格名称ｺｰﾄﾞ分類"),
                               QStringLiteral("規格名称ｺｰﾄﾞ規格"), QStringLiteral("規格名称"), QStringLiteral("単位"),
                               QStringLiteral("変換係数")};
    const QStringList spec = calc::SpecLineColumns(); // names 2..50, then codes 2..50
    const qsizetype pairs = spec.size() / 2;
    // The positions matter below: 0 is the room key, 1 to 3 the line keys, then the 13 items from
    // 4, then the further specifications from 17, all names before all codes.
    QStringList cols = {QStringLiteral("r.キー１"), QStringLiteral("l.キー１"), QStringLiteral("l.キー２"), QStringLiteral("l.キー３")};
    for (const QString& c : items)
        cols << QStringLiteral("l.") + c;
    for (const QString& c : spec)
        cols << QStringLiteral("b.") + c;
    const auto blank = [](const Value& v) { return v.isNull() || text(v).trimmed().isEmpty(); };
    project.beginWriteTrans();
    try {
        const int total = project.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + rooms).toInt()
                          + project.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + lines).toInt();
        progress.bar(0, std::max(total, 1));
        // The left joins keep a room without lines as one row with Null line keys, and a line
        // without further specifications. The sort keeps the rows of a room, and of a line,
        // together, which the comparisons with the previous row rely on.
        auto rs = project.query(QStringLiteral("SELECT %1 FROM %2 r LEFT JOIN %3 l ON l.キー１ = r.キー１ LEFT JOIN "
                                               "O_仕上ﾘｽﾄB2 b ON b.部位コード = l.仕上部位ｺｰﾄﾞ AND b.仕上コード = "
                                               "l.仕上仕上ｺｰﾄﾞ AND b.枝番 = l.キー３ ORDER BY r.キー２, r.キー１, l.キー１, "
                                               "l.キー２, l.キー３")
                                    .arg(cols.join(QStringLiteral(", ")), rooms, lines));
        const platform::db::RowArray a = rs->eof() ? platform::db::RowArray{} : rs->getRows();
        rs.reset();
        std::vector<std::vector<Value>> roomRows, lineRows;
        long long number = 0, sub = 0, roomNo = 0;
        Value room, line1, line2, line3;
        for (int r = 0; r < a.rowCount; ++r) {
            const auto at = [&](int c) { return a.at(c, r); };
            if (r == 0 || at(0).toInt() != room.toInt()) {
                room = at(0);
                line1 = line2 = line3 = Value();
                ++roomNo;
                ++number;
                roomRows.push_back({room, QStringLiteral(" "), QStringLiteral(" "), 0, roomNo, number, number});
            }
            // A line with two further-spec rows comes once.
            const bool hasLine = !at(1).isNull();
            const bool sameLine = hasLine && !line1.isNull() && at(1).toInt() == line1.toInt()
                                  && at(2).toInt() == line2.toInt() && at(3).toInt() == line3.toInt();
            if (hasLine && !sameLine) {
                line1 = at(1);
                line2 = at(2);
                line3 = at(3);
                // One filled item column is enough for the line to take a sub number.
                bool item = false;
                for (qsizetype c = 0; c < items.size(); ++c)
                    item = item || !blank(at(4 + static_cast<int>(c)));
                // Stays Null for a line without items, so that ＳＥＱＮＯＳｕｂ is emptied there.
                Value numberSub;
                if (item) {
                    numberSub = ++sub;
                    const int first = 4 + static_cast<int>(items.size());
                    // Each further specification reserves one more sub number: with two of them a
                    // line at 1 uses up 2 and 3, and the next line with items gets 4. Counting
                    // ends at the first pair with both name and code blank, even if later pairs
                    // are filled.
                    for (qsizetype n = 0; n < pairs; ++n) {
                        if (blank(at(first + static_cast<int>(n))) && blank(at(first + static_cast<int>(pairs + n))))
                            break;
                        ++sub;
                    }
                }
                // The values must follow the order of lineUpdate: the three keys first, then its
                // five columns.
                ++number;
                lineRows.push_back({line1, line2, line3, roomNo, at(2), number, number, numberSub});
            }
            // Lines whose room is missing are in total but not in the join, so the bar can end
            // short of its maximum.
            if (number <= total)
                progress.bar(static_cast<int>(number), std::max(total, 1));
            if (progress.stopRequested()) {
                project.rollbackTrans();
                return Outcome::Stopped;
            }
        }
        // Every row by one keyed update a table (a statement each on SQLite,
        // the rows as arrays in one statement on a server).
        platform::db::KeyedUpdate roomUpdate{rooms, {QStringLiteral("キー１")},
                                             {QStringLiteral("部位別集計編集ﾌﾗｸﾞ1"), QStringLiteral("部位別集計編集ﾌﾗｸﾞ2"),
                                              QStringLiteral("部位別集計編集キー１"), QStringLiteral("連番"), QStringLiteral("枝番"),
                                              QStringLiteral("ＳＥＱＮＯ")}};
        platform::db::KeyedUpdate lineUpdate{lines, {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３")},
                                             {QStringLiteral("連番Ｄ１"), QStringLiteral("連番Ｄ９"), QStringLiteral("枝番"),
                                              QStringLiteral("ＳＥＱＮＯ"), QStringLiteral("ＳＥＱＮＯＳｕｂ")}};
        roomUpdate.statementsOnSqlite = lineUpdate.statementsOnSqlite = true;
        platform::db::updateByKeys(project, roomUpdate, roomRows);
        platform::db::updateByKeys(project, lineUpdate, lineRows);
        project.commitTrans();
        return Outcome::Done;
    } catch (const platform::Error& e) {
        // An error raised before the transaction began, or after it ended, leaves nothing to roll
        // back.
        if (project.inTransaction())
            project.rollbackTrans();
        platform::Messages::current().msgBox(e.description(), platform::mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        return Outcome::Failed;
    }
}

} // namespace SEQ_RENUM

