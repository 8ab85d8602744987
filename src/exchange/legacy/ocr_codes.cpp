/*
 * Gives codes, names and sizes the fixed forms the optical-reader steps work with, and looks up
 * names by code, remembering each answer for the life of the lookup object.
 */
#include "exchange/legacy/ocr_codes.h"

#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/cp932.h"
#include "platform/db/connection.h"

#include <algorithm>
#include <optional>

namespace exchange::legacy {

bool OcrBlank(const platform::Value& v) { return v.isNull() || v.isEmpty() || v.toDisplayText().trimmed().isEmpty(); }

QString OcrLeadZero(const QString& code)
{
    QString t = code;
    for (qsizetype i = 0; i < t.size() && t[i] == u' '; ++i)
        t[i] = u'0';
    return t;
}

// A cut at a character boundary can end one byte short: three double-byte characters cut to 5
// bytes keep two, and one blank fills the rest.
QString OcrPadName(const QString& name, int bytes)
{
    const QString cut = func::SjisCutB(name, bytes);
    return cut + QString(std::max(0, bytes - kyotu::SjisLenB(cut)), u' ');
}

// With width 6, " 1 5" becomes "   105". A trailing blank turns into a zero as well, so "12 "
// reads as 120.
QString OcrSizeForm(const QString& size, int width)
{
    QString t = size;
    while (!t.isEmpty() && t.front() == u' ')
        t.remove(0, 1);
    t.replace(u' ', u'0');
    return t.size() >= width ? t : QString(width - t.size(), u' ') + t;
}

platform::Value OcrNameLookup::find(const QString& table, const QString& group, const QString& item)
{
    // A null and an empty QString compare equal, so the flag keeps a search without a group apart
    // from one with an empty group.
    const auto key = std::make_tuple(table, group, item, group.isNull());
    auto it = found_.find(key);
    if (it != found_.end())
        return it->second;
    auto first = [&](platform::db::Connection& c, bool trimmed) -> std::optional<platform::Value> {
        // The file's own tables are searched with both codes right-trimmed
        // (a file read from another format need not compare texts without
        // their trailing blanks); the name master as it always is.
        const QString g = trimmed ? kyotu::RTrim(group) : group, i = trimmed ? kyotu::RTrim(item) : item;
        const QString c2 = trimmed ? QStringLiteral("rtrim(分類2)") : QStringLiteral("分類2");
        const QString c3 = trimmed ? QStringLiteral("rtrim(分類3)") : QStringLiteral("分類3");
        auto rs = group.isNull()
                      ? c.query(QStringLiteral("SELECT 分類名称 FROM %1 WHERE %2 = ?").arg(table, c3), {i})
                      : c.query(QStringLiteral("SELECT 分類名称 FROM %1 WHERE %2 = ? AND %3 = ?").arg(table, c2, c3), {g, i});
        if (rs->eof())
            return std::nullopt;
        // A row without a name gives an empty text, which find() can tell from no row at all and
        // which stops the search of the master.
        const platform::Value v = rs->value(0);
        return v.isNull() ? platform::Value(QString()) : v;
    };
    std::optional<platform::Value> name;
    if (road_.file && road_.file->tableExists(table))
        name = first(*road_.file, true);
    if (!name)
        name = first(master_, false);
    // A miss is remembered as Null too, so the same codes are not queried again.
    return found_.emplace(key, name ? *name : platform::Value::null()).first->second;
}

} // namespace exchange::legacy
