#include "masters/names/name_list.h"

#include "app/name_kinds.h"
#include "app/workfile.h"
#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_driver.h"
#include "platform/error.h"

#include <optional>
#include <span>
#include <vector>

using platform::Value;
using platform::db::Connection;

namespace meisho_lst_mak {

namespace {

const QString kSource = QStringLiteral("MeishoList_Make");

[[noreturn]] void badCode(const Value& v)
{
    throw platform::Error(platform::err::TypeMismatch,
                          QStringLiteral("名称コード '%1' が正しくありません。").arg(v.toDisplayText()), kSource);
}

// Appends a code part written as text: the digits without leading zeros,
// right-aligned; false when the text holds anything but digits and blanks.
bool appendDigits(QString& out, QStringView digits, int width)
{
    digits = digits.trimmed();
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    while (!digits.isEmpty() && digits.front() == QLatin1Char('0'))
        digits = digits.mid(1);
    for (qsizetype i = digits.size(); i < width; ++i)
        out += QLatin1Char(' ');
    out += digits;
    return true;
}

// Appends one code part: a whole number without leading zeros, right-aligned.
void appendPart(QString& out, const Value& v, int width)
{
    if (v.type() == Value::Type::Text) {
        if (!appendDigits(out, v.asText(), width))
            badCode(v);
        return;
    }
    QString digits;
    if (!v.isNull() && !v.isEmpty()) {
        const double d = v.toDouble();
        if (d < 0 || d != static_cast<double>(static_cast<long long>(d)))
            badCode(v);
        digits = QString::number(static_cast<long long>(d));
    }
    appendDigits(out, digits, width);
}

// The printable code from the four code columns as the database holds them:
// Null where a value is not text or a part not digits (the row path then
// decides).
std::optional<QString> codeOfColumns(std::span<const platform::db::SqliteTextArg> a)
{
    if (a.size() != 4 || (!a[0].isNull && !a[0].isText))
        return std::nullopt;
    QString out;
    out.reserve(12);
    out += a[0].text;
    out += QLatin1Char(' ');
    const int widths[] = {2, 3, 3};
    for (int i = 1; i <= 3; ++i)
        if ((!a[i].isNull && !a[i].isText) || !appendDigits(out, a[i].isNull ? QStringView() : a[i].text, widths[i - 1]))
            return std::nullopt;
    return out;
}

// The name cut to 40 bytes; a name of 20 characters or fewer always fits.
QString cutName(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return {};
    if (v.type() == Value::Type::Text && v.asText().size() <= 20)
        return v.asText();
    return func::SjisCutB(v.toText(), 40);
}

// The name list's rows in the order of the list.
const meisho::NameTable kOrder[] = {
    meisho::NameTable::Shumoku, meisho::NameTable::Bubun,  meisho::NameTable::Kamoku, meisho::NameTable::Bui,
    meisho::NameTable::Shukei,  meisho::NameTable::Type,   meisho::NameTable::Heya,   meisho::NameTable::Zairyo,
    meisho::NameTable::Tekiyo,  meisho::NameTable::Naigai, meisho::NameTable::Kubun,  meisho::NameTable::Basho};

} // namespace

QString NameListCode(const Value& codeClass, const Value& bunrui1, const Value& bunrui2, const Value& bunrui3)
{
    QString out;
    out.reserve(12);
    if (codeClass.type() == Value::Type::Text)
        out += codeClass.asText();
    else if (!codeClass.isNull() && !codeClass.isEmpty())
        out += codeClass.toText();
    out += QLatin1Char(' ');
    appendPart(out, bunrui1, 2);
    appendPart(out, bunrui2, 3);
    appendPart(out, bunrui3, 3);
    return out;
}

bool makeInFile(Connection& db)
{
    if (db.backend() != platform::db::Backend::Sqlite)
        return false;
    try {
        // A name of at most 20 characters is told by its stored length,
        // which counts UTF-16 units only in a file that stores UTF-16.
        {
            auto st = db.driver().prepare(QStringLiteral("PRAGMA encoding"));
            st->execute();
            if (!st->next() || !st->value(0).toText().startsWith(QLatin1String("UTF-16"), Qt::CaseInsensitive))
                return false;
        }
        const auto list = db.storedTableName(QStringLiteral("名称ﾘｽﾄ"));
        if (!list)
            return false;
        QStringList tables;
        for (meisho::NameTable t : kOrder) {
            const auto stored = db.storedTableName(meisho::tableName(t));
            if (!stored)
                return false;
            tables << *stored;
        }
        if (!platform::db::addSqliteTextFunction(db, QStringLiteral("tev_name_list_code"), 4, &codeOfColumns))
            return false;
        // A row it cannot form gets a Null code or name.
        const QString select = QStringLiteral(
            "SELECT tev_name_list_code(ｺｰﾄﾞ分類, 分類1, 分類2, 分類3), "
            "CASE WHEN 分類名称 IS NULL THEN '' WHEN typeof(分類名称) <> 'text' THEN NULL "
            "WHEN length(CAST(分類名称 AS BLOB)) <= 40 THEN 分類名称 ELSE tev_sjiscut(分類名称, 40) END FROM \"");
        const QString into = QStringLiteral("INSERT INTO \"") + *list + QStringLiteral("\" (名称ｺｰﾄﾞ, 名称) ");
        db.beginWriteTrans();
        try {
            db.driver().exec(QStringLiteral("DELETE FROM \"") + *list + QLatin1Char('"'));
            for (const QString& t : tables)
                db.driver().exec(into + select + t + QStringLiteral("\" ORDER BY ｺｰﾄﾞ分類, 分類1, 分類2, 分類3"));
            auto marked = db.driver().prepare(QStringLiteral("SELECT 1 FROM \"") + *list
                                              + QStringLiteral("\" WHERE 名称ｺｰﾄﾞ IS NULL OR 名称 IS NULL LIMIT 1"));
            marked->execute();
            if (marked->next()) {
                db.rollbackTrans();
                return false;
            }
            db.commitTrans();
            return true;
        } catch (...) {
            db.rollbackTrans();
            throw;
        }
    } catch (const platform::Error&) {
        // The row path makes the list, or reports what is wrong.
        return false;
    }
}

void makeByRows(Connection& db)
{
    // The list's rows, two values each, one after the other.
    std::vector<Value> cells;
    for (meisho::NameTable t : kOrder) {
        auto rs = db.query(QStringLiteral("SELECT ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称 FROM %1 "
                                          "ORDER BY ｺｰﾄﾞ分類, 分類1, 分類2, 分類3")
                               .arg(meisho::tableName(t)));
        if (rs->eof())
            continue;
        const platform::db::RowArray a = rs->getRows();
        cells.reserve(cells.size() + 2 * static_cast<size_t>(a.rowCount));
        for (int r = 0; r < a.rowCount; ++r) {
            // A row whose code cannot be formed is listed all the same,
            // with its name and no code.
            try {
                cells.emplace_back(NameListCode(a.at(0, r), a.at(1, r), a.at(2, r), a.at(3, r)));
            } catch (const platform::Error&) {
                cells.emplace_back(Value::null());
            }
            cells.emplace_back(cutName(a.at(4, r)));
        }
    }
    db.beginWriteTrans();
    try {
        db.execute(QStringLiteral("DELETE FROM 名称ﾘｽﾄ"));
        db.bulkInsert(QStringLiteral("名称ﾘｽﾄ"), {QStringLiteral("名称ｺｰﾄﾞ"), QStringLiteral("名称")},
                      cells.size() / 2,
                      [&cells](size_t i) { return std::span<const Value>(cells.data() + 2 * i, 2); });
        db.commitTrans();
    } catch (...) {
        db.rollbackTrans();
        throw;
    }
}

void MeishoList_Make(const QString& workFile)
{
    auto db = Connection::open(app::JetSettings(workFile));
    if (!makeInFile(*db))
        makeByRows(*db);
    db->close();
}

} // namespace meisho_lst_mak
