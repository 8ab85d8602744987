/*
 * Builds, stores and reads back the single row with キー 1 that holds the report selection. A new
 * row takes its values from the column table of the schema, and the same column list drives the
 * INSERT, the UPDATE and the read, so the three agree on spelling. GetDbMS and GetDb make sure the
 * row exists in the project and in the work file; they have to come before Write_Print_Infomation
 * and ReadWorkRow, because an UPDATE creates no row and a read without one throws. The project row
 * is the master: saving updates it first and then copies the whole table outwards.
 */
#include "reports/selection/print_info_row.h"

#include "app/schema/option_tables.h"
#include "app/workfile.h"
#include "common/kyotu_copytable.h"
#include "platform/db/attach.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "reports/runtime/dispatch.h"

#include <QFileInfo>
#include <stdexcept>

namespace FPrint_logic {

using platform::Value;
using platform::db::Connection;
using platform::db::SqlType;
namespace mb = platform::mb;

namespace {

const QString kTable = QStringLiteral("印刷情報");

bool isNumber(SqlType t)
{
    return t == SqlType::Int || t == SqlType::TinyInt || t == SqlType::SmallInt || t == SqlType::BigInt;
}

// The columns a new row leaves Null.
bool unset(const QString& c)
{
    // These columns get no entry in the defaults at all. createIfMissing leaves them out of its
    // INSERT, and that is how they come to be Null rather than blank text.
    static const QStringList names = {
        QStringLiteral("部位別集計表比較"),     QStringLiteral("部位別集計表比較物件"),
        QStringLiteral("科目別集計表比較"),     QStringLiteral("科目別集計表比較物件"),
        QStringLiteral("階別科目別集計表比較"), QStringLiteral("階別科目別集計表比較物件"),
        QStringLiteral("部位別集計表範囲部屋S"), QStringLiteral("部位別集計表範囲部屋E")};
    return names.contains(c);
}

bool costItemLevel(const QString& c)
{
    // Matching by prefix takes in the start and end columns of each level with one test. Only the
    // project row gives them "000"; in the work file they are blanks like other texts.
    return (c.startsWith(QStringLiteral("科目別集計表範囲科目")) || c.startsWith(QStringLiteral("階別科目別集計表範囲科目")));
}

} // namespace

int StoredNumber(const Value& v)
{
    // Null and empty are sorted out before the numeric test, so the conversions below see real
    // content only.
    if (v.isNull() || v.isEmpty())
        return 0;
    if (v.isNumeric())
        return int(v.toInt());
    // Text counts only when the whole of it is an integer after trimming: " 12 " gives 12, while
    // "12a" and "3.5" give 0.
    bool ok = false;
    const int n = v.toText().trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString StoredText(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }

int PrintInfoRow::number(const QString& column) const { return StoredNumber(value(column)); }

QString PrintInfoRow::text(const QString& column) const { return StoredText(value(column)); }

const QStringList& PrintInfoColumns()
{
    // Built once on first use and handed out by reference; the order of the schema table is kept.
    static const QStringList columns = [] {
        QStringList out;
        for (const auto& c : schema::printInfoTable().columns)
            out << c.name;
        return out;
    }();
    return columns;
}

const QStringList& WrittenColumns()
{
    static const QStringList columns = [] {
        QStringList out;
        // The key must stay 1, and the two room-range columns are not the screen's to write. 印刷中止
        // is held back here so that it can be added as the last column.
        for (const QString& c : PrintInfoColumns())
            if (c != QStringLiteral("キー") && c != QStringLiteral("部位別集計表範囲部屋S") &&
                c != QStringLiteral("部位別集計表範囲部屋E") && c != QStringLiteral("印刷中止"))
                out << c;
        out << QStringLiteral("印刷中止");
        return out;
    }();
    return columns;
}

PrintInfoRow NewRowDefaults(RowKind kind)
{
    PrintInfoRow row;
    for (const auto& c : schema::printInfoTable().columns) {
        const QString& n = c.name;
        // Skipping means contains() is false for the column, which differs from storing a Null
        // value.
        if (unset(n))
            continue;
        if (isNumber(c.type)) {
            int v = 0;
            // The ending of the name decides the number: a column ending in 開始頁 or 材料区分S starts at
            // 1 and one ending in 材料区分E at 7, so a new row covers the material positions 1 to 7.
            if (n == QStringLiteral("キー") || n == QStringLiteral("出力先") || n.endsWith(QStringLiteral("開始頁")) ||
                n.endsWith(QStringLiteral("材料区分S")))
                v = 1;
            else if (n.endsWith(QStringLiteral("材料区分E")))
                v = 7;
            else if (n == QStringLiteral("階別科目別集計表出力数量"))
                v = kind == RowKind::Project ? 1 : 0;
            row.set(n, v);
        } else if (n == QStringLiteral("日付")) {
            row.set(n, QStringLiteral(" "));
        } else if (costItemLevel(n) && kind == RowKind::Project) {
            row.set(n, QStringLiteral("000"));
        } else {
            // Texts are filled to the column's full width, so a column of size 3 starts as three
            // blanks, not as an empty string.
            row.set(n, QString(c.size, u' '));
        }
    }
    return row;
}

namespace {

// Adds the row of `defaults` unless the table has a row with キー 1.
void createIfMissing(Connection& c, const PrintInfoRow& defaults)
{
    // An existing row is left exactly as it is, which makes the call harmless to repeat.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM 印刷情報 WHERE キー = 1")).toInt() > 0)
        return;
    QStringList cols, marks;
    platform::db::Params values;
    for (const QString& col : PrintInfoColumns()) {
        // Column name, mark and value are added together or not at all; the values are bound by
        // position and would shift otherwise.
        if (!defaults.contains(col))
            continue;
        cols << col;
        marks << QStringLiteral("?");
        values.push_back(defaults.value(col));
    }
    c.execute(QStringLiteral("INSERT INTO 印刷情報 (%1) VALUES (%2)").arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              values);
}

PrintInfoRow readRow(Connection& c)
{
    auto rs = c.query(QStringLiteral("SELECT * FROM 印刷情報 WHERE キー = 1"));
    if (rs->eof())
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("印刷情報に行がありません。"));
    // Kept under our spelling: the table's may differ in width.
    PrintInfoRow row;
    for (const QString& col : PrintInfoColumns()) {
        // A column the table lacks is still set, as Null, so after a read contains() holds for
        // every column of the list.
        const int at = rs->fieldIndex(col);
        row.set(col, at >= 0 ? rs->value(at) : Value::null());
    }
    return row;
}

} // namespace

bool GetDbMS(Connection& project, platform::Messages& messages, PrintInfoRow& row)
{
    try {
        // Creating comes first, since readRow throws on a table without the row.
        createIfMissing(project, NewRowDefaults(RowKind::Project));
        row = readRow(project);
        return true;
    } catch (const platform::Error&) {
        messages.msgBox(mdlACT::kTableOpenFailed, mb::Exclamation, kGetDbMSTitle);
        messages.msgBox(mdlACT::kOpenError, mb::OKOnly);
        return false;
    }
}

bool GetDb(const QString& workFile, platform::Messages& messages)
{
    std::unique_ptr<Connection> c;
    try {
        // A missing file is turned into the same error as a failed open, so both end in one
        // message.
        if (!QFileInfo::exists(workFile))
            throw platform::Error(platform::err::CannotOpen, workFile);
        c = Connection::open(app::JetSettings(workFile));
    } catch (const platform::Error&) {
        messages.msgBox(mdlACT::kDbOpenFailed, mb::Exclamation);
        return false;
    }
    // A second try block keeps the failures apart: up to here the database message is shown, from
    // here on the table message with its title.
    try {
        createIfMissing(*c, NewRowDefaults(RowKind::WorkFile));
        c->close();
        return true;
    } catch (const platform::Error&) {
        messages.msgBox(mdlACT::kTableOpenFailed, mb::Exclamation, kGetDbTitle);
        messages.msgBox(mdlACT::kOpenError, mb::OKOnly);
        return false;
    }
}

bool Write_Print_Infomation(Connection& project, const QString& workFile, const PrintInfoRow& row)
{
    QStringList set;
    platform::db::Params values;
    for (const QString& col : WrittenColumns()) {
        if (col == QStringLiteral("印刷中止")) {
            // Written as a literal without a mark, so nothing is added to the values for it.
            set << col + QStringLiteral(" = 0");
            continue;
        }
        // Thrown before the statement runs, so an incomplete row changes nothing in either
        // database.
        if (!row.contains(col))
            throw std::logic_error(("the screen gave no value for " + col).toStdString());
        set << col + QStringLiteral(" = ?");
        values.push_back(row.value(col));
    }
    // The project row has to be updated before the copy, because the work file receives the table
    // as the project holds it at that moment.
    project.execute(QStringLiteral("UPDATE 印刷情報 SET %1 WHERE キー = 1").arg(set.join(QStringLiteral(", "))), values);
    auto work = Connection::open(app::JetSettings(workFile));
    const bool copied = kyotu::CopyTable(kTable, project, *work);
    work->close();
    return copied;
}

bool CopyToPrintCopy(Connection& project, const QString& printCopy, platform::Messages& messages)
{
    std::unique_ptr<Connection> c;
    try {
        if (!QFileInfo::exists(printCopy))
            throw platform::Error(platform::err::CannotOpen, printCopy);
        c = Connection::open(app::JetSettings(printCopy));
    } catch (const platform::Error&) {
        messages.msgBox(QStringLiteral("印刷用ファイルを開くことができません。") + QLatin1Char('\n') + printCopy,
                        mb::Exclamation, QStringLiteral("確認"));
        return false;
    }
    // The result is taken before the file is closed; trouble on closing does not turn a finished
    // copy into a failure.
    const bool ok = kyotu::CopyTable(kTable, project, *c);
    try {
        c->close();
        // The shared copy is left as the jobs write it: one file, no log.
        platform::db::releaseSqliteFile(printCopy);
    } catch (const platform::Error&) {
        // Closing after the copy: what was copied is committed.
    }
    return ok;
}

PrintInfoRow ReadWorkRow(const QString& workFile)
{
    // No row is created here: a work file without one ends in the platform::Error of readRow.
    auto c = Connection::open(app::JetSettings(workFile));
    PrintInfoRow row = readRow(*c);
    c->close();
    return row;
}

} // namespace FPrint_logic
