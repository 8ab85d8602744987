#include "masters/names/name_list.h"

#include "app/name_kinds.h"
#include "app/workfile.h"
#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "platform/error.h"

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

// Appends one code part: a whole number without leading zeros, right-aligned.
void appendPart(QString& out, const Value& v, int width)
{
    QString holder;
    QStringView digits;
    if (v.type() == Value::Type::Text) {
        digits = QStringView(v.asText()).trimmed();
        for (QChar c : digits)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                badCode(v);
    } else if (!v.isNull() && !v.isEmpty()) {
        const double d = v.toDouble();
        if (d < 0 || d != static_cast<double>(static_cast<long long>(d)))
            badCode(v);
        holder = QString::number(static_cast<long long>(d));
        digits = holder;
    }
    while (!digits.isEmpty() && digits.front() == QLatin1Char('0'))
        digits = digits.mid(1);
    for (qsizetype i = digits.size(); i < width; ++i)
        out += QLatin1Char(' ');
    out += digits;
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

void MeishoList_Make(const QString& workFile)
{
    auto db = Connection::open(kyotu::JetSettings(workFile));
    // The list's rows, two values each, one after the other.
    std::vector<Value> cells;
    for (meisho::NameTable t : kOrder) {
        auto rs = db->query(QStringLiteral("SELECT ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称 FROM %1 "
                                           "ORDER BY ｺｰﾄﾞ分類, 分類1, 分類2, 分類3")
                                .arg(meisho::tableName(t)));
        if (rs->eof())
            continue;
        const platform::db::RowArray a = rs->getRows();
        cells.reserve(cells.size() + 2 * static_cast<size_t>(a.rowCount));
        for (int r = 0; r < a.rowCount; ++r) {
            cells.emplace_back(NameListCode(a.at(0, r), a.at(1, r), a.at(2, r), a.at(3, r)));
            cells.emplace_back(cutName(a.at(4, r)));
        }
    }
    db->beginTrans();
    try {
        db->execute(QStringLiteral("DELETE FROM 名称ﾘｽﾄ"));
        db->bulkInsert(QStringLiteral("名称ﾘｽﾄ"), {QStringLiteral("名称ｺｰﾄﾞ"), QStringLiteral("名称")},
                       cells.size() / 2,
                       [&cells](size_t i) { return std::span<const Value>(cells.data() + 2 * i, 2); });
        db->commitTrans();
    } catch (...) {
        db->rollbackTrans();
        throw;
    }
    db->close();
}

} // namespace meisho_lst_mak
