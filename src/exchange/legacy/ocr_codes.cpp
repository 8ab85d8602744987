#include "exchange/legacy/ocr_codes.h"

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

QString OcrPadName(const QString& name, int bytes)
{
    const QByteArray b = platform::cp932::encode(name);
    const QString cut =
        b.size() > bytes ? platform::cp932::decode(b.left(platform::cp932::boundaryAtOrBefore(b, bytes))) : name;
    return cut + QString(std::max(0, bytes - platform::cp932::byteLength(cut)), u' ');
}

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
    const auto key = std::make_tuple(table, group, item, group.isNull());
    auto it = found_.find(key);
    if (it != found_.end())
        return it->second;
    auto first = [&](platform::db::Connection& c) -> std::optional<platform::Value> {
        // The texts compare without their trailing blanks (the layer's
        // collation), as the file's own search right-trims both codes.
        auto rs = group.isNull()
                      ? c.query(QStringLiteral("SELECT 分類名称 FROM ") + table + QStringLiteral(" WHERE 分類3 = ?"), {item})
                      : c.query(QStringLiteral("SELECT 分類名称 FROM ") + table + QStringLiteral(" WHERE 分類2 = ? AND 分類3 = ?"),
                                {group, item});
        if (rs->eof())
            return std::nullopt;
        const platform::Value v = rs->value(0);
        return v.isNull() ? platform::Value(QString()) : v;
    };
    std::optional<platform::Value> name;
    if (road_.file && road_.file->tableExists(table))
        name = first(*road_.file);
    if (!name)
        name = first(master_);
    return found_.emplace(key, name ? *name : platform::Value::null()).first->second;
}

} // namespace exchange::legacy
