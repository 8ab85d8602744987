/*
 * Loads and rewrites the three code tables through one shared path, driven by the Spec of the Kind
 * for table, column names and row count. A grid row and its code are tied by position: rowOfCode
 * places a stored record in the vector that load fills, and save derives the code again from the
 * index. The unit master differs in having letter codes, a class column and input checks, so load
 * and save branch on it.
 */
#include "masters/small_masters.h"

#include "app/schema/databases.h"
#include "common/code_text.h"
#include "platform/cp932.h"
#include "platform/db/connection.h"
#include "platform/error.h"

using platform::Value;
using platform::db::Connection;

namespace small_masters {

namespace {

const QString kNoHeading;

// Rows 1 to 10 give the digits and later rows the letters: row 10 is "9", row 11 is "A" and row 36
// is "Z". The caller keeps the row within 1 to 36.
QString unitCode(int row) { return row <= 10 ? QString(QChar(u'0' + row - 1)) : QString(QChar(u'A' + row - 11)); }

} // namespace

const Spec& spec(Kind kind)
{
    // The specs are function-local statics, so the returned reference stays valid after the call
    // and load and save can hold on to it.
    static const Spec tani{QString::fromUtf16(schema::kUnitMaster),
                           QStringLiteral("単位ﾏｽﾀｰ"),
                           QStringLiteral("単位ｺｰﾄﾞ"),
                           QStringLiteral("単位名称"),
                           QStringLiteral("内訳数量連動区分"),
                           QStringLiteral("単位ﾏｽﾀｰ"),
                           36,
                           2850,
                           4305,
                           {QStringLiteral("ｺｰﾄﾞ"), QStringLiteral("名 称"), QStringLiteral("区分")}};
    static const Spec yoto{QString::fromUtf16(schema::kUseMaster),
                           QStringLiteral("用途ﾏｽﾀｰ"),
                           QStringLiteral("用途ｺｰﾄﾞ"),
                           QStringLiteral("用途名称"),
                           QString(),
                           QStringLiteral("用途ﾏｽﾀｰ"),
                           99,
                           5175,
                           6615,
                           {QStringLiteral("ｺｰﾄﾞ"), QStringLiteral("名　称")}};
    static const Spec kozo{QString::fromUtf16(schema::kStructureMaster),
                           QStringLiteral("構造ﾏｽﾀｰ"),
                           QStringLiteral("構造ｺｰﾄﾞ"),
                           QStringLiteral("構造名称"),
                           QString(),
                           QStringLiteral("構造ﾏｽﾀｰ"),
                           9,
                           4605,
                           3810,
                           {QStringLiteral("ｺｰﾄﾞ"), QStringLiteral("名　称")}};
    switch (kind) {
    case Kind::Tani: return tani;
    case Kind::Yoto: return yoto;
    case Kind::Kozo: break;
    }
    return kozo;
}

QString rowCode(Kind kind, int row)
{
    if (row < 1 || row > spec(kind).rows)
        return QString();
    switch (kind) {
    case Kind::Tani: return unitCode(row);
    case Kind::Yoto: return QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'));
    case Kind::Kozo: break;
    }
    return QString::number(row);
}

int rowOfCode(Kind kind, const QString& storedCode)
{
    const QString code = storedCode.trimmed();
    // The inverse of unitCode, so both must change together: "9" gives row 10 and "A" gives 11.
    // Lower-case letters and codes longer than one character give 0.
    if (kind == Kind::Tani) {
        if (code.size() != 1)
            return 0;
        const QChar ch = code.front();
        if (ch >= u'0' && ch <= u'9')
            return ch.unicode() - u'0' + 1;
        if (ch >= u'A' && ch <= u'Z')
            return ch.unicode() - u'A' + 11;
        return 0;
    }
    // Numeric codes are compared by value, so "7" and "07" both give row 7, while text that is no
    // number or lies outside the table's rows gives 0.
    bool ok = false;
    const int n = code.toInt(&ok);
    return ok && n >= 1 && n <= spec(kind).rows ? n : 0;
}

std::vector<Row> load(Connection& c, Kind kind)
{
    const Spec& sp = spec(kind);
    // The vector starts at full size with blank rows, so a code absent from the table still has
    // its row, and the order in which the query returns records does not matter.
    std::vector<Row> rows(size_t(sp.rows));
    const bool unit = kind == Kind::Tani;
    QString sql = QStringLiteral("SELECT %1, %2").arg(sp.codeColumn, sp.nameColumn);
    if (unit)
        sql += QStringLiteral(", ") + sp.classColumn;
    auto rs = c.query(sql + QStringLiteral(" FROM ") + sp.table);
    for (; !rs->eof(); rs->moveNext()) {
        const Value code = rs->value(0);
        const int row = rowOfCode(kind, code.isNull() ? QString() : code.toDisplayText());
        if (row == 0)
            continue;
        // Should two records map to the same row, the one read later overwrites the earlier.
        Row& r = rows[size_t(row - 1)];
        const Value name = rs->value(1);
        r.name = name.isNull() ? QString() : name.toDisplayText();
        if (unit) {
            const Value cls = rs->value(2);
            r.cls = cls.isNull() ? QStringLiteral("0") : cls.toDisplayText().trimmed();
        } else if (r.name == QLatin1String(" ")) {
            // Undoes the single blank that save stores for an empty use or structure name, so the
            // name is empty again after a round trip.
            r.name.clear();
        }
    }
    return rows;
}

void save(Connection& c, Kind kind, const std::vector<Row>& rows)
{
    const Spec& sp = spec(kind);
    const bool unit = kind == Kind::Tani;
    // Position decides the code, so a short or long vector cannot be matched to the codes and is
    // refused before the delete.
    if (int(rows.size()) != sp.rows)
        throw platform::Error(platform::err::DataOverflow,
                              QStringLiteral("%1の行数が違います。").arg(sp.caption), sp.caption);
    // Bad input stops the save before anything is written.
    for (int i = 0; i < sp.rows; ++i) {
        const Row& r = rows[size_t(i)];
        if (unit && !(r.cls.isEmpty() || (r.cls.size() == 1 && r.cls[0] >= u'0' && r.cls[0] <= u'3')))
            throw platform::Error(platform::err::DataOverflow,
                                  QStringLiteral("%1行目 区分は0～3を入力してください。").arg(i + 1), sp.caption);
        // The limit counts code page 932 bytes, not characters: two full-width characters make 4
        // bytes and pass, a third makes 6 and is refused.
        if (unit && platform::cp932::byteLength(r.name) > 4)
            throw platform::Error(platform::err::DataOverflow,
                                  QStringLiteral("%1行目 名称は4バイト以内で入力してください。").arg(i + 1), sp.caption);
        if (const QString lacking = unit ? lackingCharacter(r.name) : QString(); !lacking.isEmpty())
            throw platform::Error(platform::err::DataOverflow,
                                  QStringLiteral("%1行目 名称に").arg(i + 1) + lackingCharacterMessage(lacking), sp.caption);
    }
    c.beginWriteTrans();
    try {
        // The delete and all inserts share the transaction, so a failure between them does not
        // leave the table empty or half filled.
        c.execute(QStringLiteral("DELETE FROM ") + sp.table);
        const QString insert = unit ? QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                                          .arg(sp.table, sp.codeColumn, sp.nameColumn, sp.classColumn)
                                    : QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(sp.table, sp.codeColumn, sp.nameColumn);
        for (int i = 0; i < sp.rows; ++i) {
            const Row& r = rows[size_t(i)];
            // Unit codes are stored as the text from rowCode, the others as the plain number, so
            // use row 7 is stored as 7 although the grid shows "07".
            if (unit)
                c.execute(insert, {Value(rowCode(kind, i + 1)), r.name.isEmpty() ? Value::null() : Value(r.name),
                                   Value(r.cls.isEmpty() ? QStringLiteral("0") : r.cls)});
            else
                c.execute(insert, {Value(i + 1), Value(func::EmptyToSpace(r.name))});
        }
        c.commitTrans();
    } catch (...) {
        // The rollback is tried only while a transaction is still open, and an error from it is
        // swallowed so that the caller gets the error that stopped the save.
        if (c.inTransaction()) {
            try {
                c.rollbackTrans();
            } catch (...) {
            }
        }
        throw;
    }
}

QString lackingCharacter(QStringView name)
{
    // The check runs on the normalized text, so the character returned is taken from that form
    // rather than from the raw input.
    const QString typed = platform::cp932::normalizeInput(name);
    for (qsizetype i = 0; i < typed.size(); ++i) {
        if (platform::cp932::mappedByteLength(typed[i].unicode()) > 0)
            continue;
        const bool pair = typed[i].isHighSurrogate() && i + 1 < typed.size() && typed[i + 1].isLowSurrogate();
        return typed.mid(i, pair ? 2 : 1);
    }
    return {};
}

QString lackingCharacterMessage(const QString& character)
{
    // The code point too: a font may have no glyph for the character.
    const char32_t point = character.size() == 2 ? QChar::surrogateToUcs4(character[0], character[1]) : character.front().unicode();
    return QStringLiteral("使用できない文字「%1」（U+%2）が含まれています。")
        .arg(character, QString::number(uint(point), 16).toUpper().rightJustified(4, u'0'));
}

int classKeyFilter(int code)
{
    if ((code >= 8 && code <= 10) || code == 13 || (code >= '0' && code <= '3'))
        return 0;
    // A refused key comes back as its own nonzero code, so "4" gives 52, and code 0 counts as
    // accepted.
    return code == 0 ? 0 : code;
}

} // namespace small_masters
