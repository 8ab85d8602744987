#include "calc/proof/error_list.h"

#include "platform/db/connection.h"
#include "platform/error.h"

namespace proof::errorlist {

using platform::Value;

const std::array<Area, kAreas>& areasInListOrder()
{
    static const std::array<Area, kAreas> areas{{
        {0, QStringLiteral("共通概要"), QStringLiteral("A1")},
        {2, QStringLiteral("概要科目"), QStringLiteral("A2")},
        {3, QStringLiteral("概要部分"), QStringLiteral("A3")},
        {4, QStringLiteral("概要ﾀｲﾌﾟ"), QStringLiteral("A4")},
        {1, QStringLiteral("概要２"), QStringLiteral("A5")},
        {5, QStringLiteral("建具拾い"), QStringLiteral("B0")},
        {11, QStringLiteral("ﾀｲﾌﾟ建具"), QStringLiteral("B1")},
        {6, QStringLiteral("仕上表"), QStringLiteral("C0")},
        {7, QStringLiteral("仕上部屋"), QStringLiteral("D1")},
        {8, QStringLiteral("仕上拾い"), QStringLiteral("D9")},
        {12, QStringLiteral("ﾀｲﾌﾟ部屋"), QStringLiteral("DA")},
        {13, QStringLiteral("ﾀｲﾌﾟ仕上"), QStringLiteral("DB")},
        {9, QStringLiteral("木材部屋"), QStringLiteral("E1")},
        {10, QStringLiteral("木材拾い"), QStringLiteral("E9")},
    }};
    return areas;
}

int areaIndexOf(const QString& kubunName)
{
    // Buttons are tried in index order; the captions are distinct.
    for (const Area& a : areasInListOrder())
        if (a.caption == kubunName)
            return a.index;
    return -1;
}

namespace {

QString text(const Value& v) { return v.isNull() ? QString() : v.toText(); }

} // namespace

bool isTicked(const QString& check)
{
    const QString t = check.trimmed();
    return !t.isEmpty() && t != QLatin1String("0");
}

QString countText(int count) { return count == 0 ? QString() : QString::number(count).rightJustified(4); }

ErrorList Fill(platform::db::Connection& project, int filter)
{
    QString sql = QStringLiteral("SELECT チェック, 区分名, SEQNO, レベル, 項目名, 内容, エラーＮＯ FROM ﾌﾟﾙｰﾌｴﾗｰ");
    platform::db::Params params;
    if (filter >= 1 && filter <= 3) {
        static const char* levels[] = {"E", "C", "Z"};
        sql += QStringLiteral(" WHERE レベル = ?");
        params.emplace_back(QString::fromLatin1(levels[filter - 1]));
    }
    sql += QStringLiteral(" ORDER BY 区分, ﾍﾟｱSEQ, SEQNO, カラム位置");
    ErrorList out;
    auto rs = project.query(sql, params);
    for (; !rs->eof(); rs->moveNext()) {
        ErrorRow r;
        r.ticked = isTicked(text(rs->value(0)));
        r.kubunName = text(rs->value(1));
        r.seqNo = text(rs->value(2));
        r.level = text(rs->value(3));
        r.item = text(rs->value(4));
        r.remedy = text(rs->value(5));
        r.errorNo = text(rs->value(6));
        const int a = areaIndexOf(r.kubunName);
        if (a >= 0) {
            ++out.rowCount[size_t(a)];
            if (!r.ticked)
                ++out.openCount[size_t(a)];
        }
        out.rows.push_back(std::move(r));
    }
    int next = 1;
    for (const Area& a : areasInListOrder()) {
        out.topRow[size_t(a.index)] = next;
        next += out.rowCount[size_t(a.index)];
    }
    return out;
}

bool SaveTick(platform::db::Connection& project, const ErrorRow& row, bool on)
{
    if (row.errorNo.isEmpty())
        return false;
    bool number = false;
    const long long seq = row.seqNo.trimmed().toLongLong(&number);
    // The first matching row takes the tick, as the list shows one row per
    // stored row; rows are told apart by their key columns.
    auto rs = project.query(QStringLiteral("SELECT SEQNO, カラム位置, ﾍﾟｱSEQ FROM ﾌﾟﾙｰﾌｴﾗｰ WHERE エラーＮＯ = ? AND SEQNO = ? "
                                           "AND 区分名 = ? ORDER BY 区分, ﾍﾟｱSEQ, SEQNO, カラム位置"),
                            {Value(row.errorNo), number ? Value(seq) : Value::null(), Value(row.kubunName)});
    if (rs->eof())
        return false;
    const Value column = rs->value(1), pair = rs->value(2);
    rs.reset();
    QString sql = QStringLiteral("UPDATE ﾌﾟﾙｰﾌｴﾗｰ SET チェック = ? WHERE エラーＮＯ = ? AND SEQNO = ? AND 区分名 = ?");
    platform::db::Params p{Value(on ? QStringLiteral("1") : QStringLiteral("0")), Value(row.errorNo), Value(seq),
                           Value(row.kubunName)};
    sql += column.isNull() ? QStringLiteral(" AND カラム位置 IS NULL") : QStringLiteral(" AND カラム位置 = ?");
    if (!column.isNull())
        p.push_back(column);
    sql += pair.isNull() ? QStringLiteral(" AND ﾍﾟｱSEQ IS NULL") : QStringLiteral(" AND ﾍﾟｱSEQ = ?");
    if (!pair.isNull())
        p.push_back(pair);
    project.execute(sql, p);
    return true;
}

int ErrDspScreen(platform::db::Connection& project)
{
    try {
        auto rs = project.query(QStringLiteral("SELECT ｴﾗｰ表示画面設定 FROM オプションＶ２"));
        if (rs->eof() || rs->value(0).isNull())
            return 0;
        return static_cast<int>(rs->value(0).toInt());
    } catch (const platform::Error&) {
        return 0;
    }
}

QString JumpRefusal(const QString& sumLockCode, const QString& kubunName)
{
    if (sumLockCode == QLatin1String("27"))
        return QStringLiteral("部位別集計編集中は移動できません。");
    if (sumLockCode == QLatin1String("28"))
        return QStringLiteral("科目別集計編集中は移動できません。");
    if (sumLockCode == QLatin1String("58") && kubunName != QStringLiteral("仕上表"))
        return QStringLiteral("仕上表編集中は他の画面へ移動できません。");
    return {};
}

std::optional<QString> FinishListSeqPart(platform::db::Connection& project, const QString& seqNo)
{
    bool ok = false;
    const long long seq = seqNo.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    auto rs = project.query(QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 WHERE SEQNO = ? "
                                           "ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番"),
                            {Value(seq)});
    if (rs->eof())
        return std::nullopt;
    return rs->value(0).toDisplayText();
}

} // namespace proof::errorlist
