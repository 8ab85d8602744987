#include "reports/cost_item/kamoku_data.h"

#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "reports/runtime/field_helpers.h"
#include "platform/value_text.h"

#include <algorithm>
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif
#include <array>

namespace PrintPKamoku {

using platform::Value;
using platform::db::Connection;

namespace {

using platform::fieldtext::text;
int number(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    if (v.isNumeric())
        return int(v.toInt());
    return mdlACT::LeadingDigits(v.toDisplayText());
}

// A block of tens of megabytes (the rows of a large summary, each about a
// kilobyte) asked to be backed by large pages: filling it then costs a
// page fault per 2 MiB instead of one per 4 KiB. Only the whole large pages
// inside the block are asked for; elsewhere a hint that changes nothing.
void adviseLargePages(void* block, size_t bytes)
{
#ifdef Q_OS_LINUX
    constexpr std::uintptr_t kLarge = std::uintptr_t(2) << 20;
    if (bytes < 2 * kLarge)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + kLarge - 1) & ~(kLarge - 1), end = (start + bytes) & ~(kLarge - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

QString codeColumn(int n) { return QStringLiteral("集計ｺｰﾄﾞ%1").arg(n); }

// "000" for an empty code; a number as three digits.
QString code3(const QString& code)
{
    const QString t = code.trimmed();
    if (t.isEmpty())
        return QStringLiteral("000");
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n >= 0 ? QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) : t;
}

} // namespace

bool ParseArgs(const mdlACT::ReportArgs& in, Args& out, platform::Messages& box)
{
    if (!mdlACT::CheckArgs(in, 18, box))
        return false;
    const QStringList& c = in.cells;
    out.workFile = in.workFile;
    out.title = in.title;
    out.date = in.date;
    out.output = in.output == QStringLiteral("1") ? 0 : in.output == QStringLiteral("2") ? 2 : 1;
    out.rangeFirst = c[0];
    out.rangeLast = c[1];
    out.startPage = mdlACT::LeadingDigits(c[2]);
    out.buiNameSiji = c[3].trimmed();
    out.kojiKamokuCode = c[4];
    out.tateguFuzokuSiji = c[5].trimmed();
    out.mokuzaiSiji = c[6].trimmed();
    out.quantityChoice = c[7].trimmed();
    out.level = mdlACT::LeadingDigits(c[8]);
    out.byFloor = c[9].trimmed() != QStringLiteral("0");
    out.floorTitle = c[10];
    out.csvFile = c[15].trimmed();
    out.comparisonFile = c[16].trimmed();
    out.remarkMode = c[17].trimmed();
    return true;
}

std::vector<Node> ReadNodes(Connection& work, const Args& a)
{
    std::vector<Node> nodes;
    auto rs = work.query(QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 集計名称, 内外集計, "
                                        "仕上区分集計, 出力順 FROM %1 ORDER BY 出力順")
                             .arg(a.nodeTable()));
    for (; !rs->eof(); rs->moveNext()) {
        Node n;
        for (int i = 0; i < 6; ++i)
            n.code[size_t(i)] = text(rs->value(i));
        n.name = text(rs->value(6));
        n.naigaiSyukei = QString::number(number(rs->value(7)));
        n.siageSyukei = QString::number(number(rs->value(8)));
        n.order = number(rs->value(9));
        nodes.push_back(std::move(n));
    }
    return nodes;
}

void Quantity::set(const Value& v)
{
    type_ = v.type();
    switch (type_) {
    case Value::Type::Int: u_.i = v.asInt(); break;
    case Value::Type::Double: u_.d = v.asDouble(); break;
    case Value::Type::Currency: u_.i = v.asCurrency().scaled; break;
    case Value::Type::Bool: u_.b = v.asBool(); break;
    case Value::Type::Text:
    case Value::Type::Date: u_.other = new Value(v); break;
    case Value::Type::Empty:
    case Value::Type::Null: break;
    }
}

void Quantity::copy(const Quantity& o)
{
    type_ = o.type_;
    u_ = o.u_;
    if (held())
        u_.other = new Value(*o.u_.other);
}

void Quantity::reset()
{
    if (held())
        delete u_.other;
    type_ = Value::Type::Empty;
}

Value Quantity::value() const
{
    switch (type_) {
    case Value::Type::Int: return Value(static_cast<long long>(u_.i));
    case Value::Type::Double: return Value(u_.d);
    case Value::Type::Currency: return Value(platform::Currency::fromScaled(u_.i));
    case Value::Type::Bool: return Value(u_.b);
    case Value::Type::Text:
    case Value::Type::Date: return *u_.other;
    case Value::Type::Null: return Value::null();
    case Value::Type::Empty: break;
    }
    return Value();
}

int ReadSymbolConversion(Connection& work)
{
    auto rs = work.query(QStringLiteral("SELECT 建具記号変換 FROM オプションＶ２"));
    return rs->eof() ? 0 : number(rs->value(0));
}

OrderRange GetKamokuRange(Connection& work, const Args& a)
{
    OrderRange r;
    if (a.rangeFirst.trimmed() == QStringLiteral("-1"))
        return r;
    const QString prefix = a.byFloor ? QStringLiteral("階別科目別集計表範囲科目") : QStringLiteral("科目別集計表範囲科目");
    auto info = work.query(QStringLiteral("SELECT * FROM 印刷情報 WHERE キー = 1"));
    if (info->eof())
        return r;
    auto bound = [&](const QString& end, bool last) {
        std::array<QString, 6> codes;
        int levels = 0;
        for (int i = 1; i <= 6; ++i) {
            const int f = info->fieldIndex(prefix + end + QString::number(i));
            codes[size_t(i - 1)] = code3(f < 0 ? QString() : text(info->value(f)));
            if (codes[size_t(i - 1)] != QStringLiteral("000"))
                levels = i;
        }
        if (levels == 0)
            return 0;
        QString where;
        std::vector<Value> params;
        for (int i = 1; i <= levels; ++i) {
            where += (i == 1 ? QStringLiteral(" WHERE (") : QStringLiteral(" AND (")) + codeColumn(i) + QStringLiteral(" = ?)");
            params.emplace_back(codes[size_t(i - 1)]);
        }
        auto rs = work.query(QStringLiteral("SELECT 出力順 FROM %1%2 ORDER BY 出力順%3")
                                 .arg(a.nodeTable(), where, last ? QStringLiteral(" DESC") : QString()),
                             params);
        return rs->eof() ? 0 : number(rs->value(0));
    };
    r.start = bound(QStringLiteral("S"), false);
    r.end = bound(QStringLiteral("E"), true);
    return r;
}

std::vector<Row> ReadRows(Connection& work, const Args& a, OrderRange range)
{
    QString join;
    for (int n = 1; n <= 6; ++n)
        join += (n == 1 ? QString() : QStringLiteral(" AND ")) + QStringLiteral("K.%1 = T.%1").arg(codeColumn(n));
    QString where = QStringLiteral(" WHERE K.明細区分 = 1");
    std::vector<Value> params;
    if (range.start != 0) {
        where += QStringLiteral(" AND K.出力順 >= ?");
        params.emplace_back(range.start);
    }
    if (range.end != 0) {
        where += QStringLiteral(" AND K.出力順 <= ?");
        params.emplace_back(range.end);
    }
    const QString sql =
        QStringLiteral("SELECT T.集計ｺｰﾄﾞ1, T.集計ｺｰﾄﾞ2, T.集計ｺｰﾄﾞ3, T.集計ｺｰﾄﾞ4, T.集計ｺｰﾄﾞ5, T.集計ｺｰﾄﾞ6, T.出力順, T.SEQ, T.細目, "
                       "T.細目規格出力順, T.データ種別コード, T.仕上ﾘｽﾄｺｰﾄﾞ, T.仕上区分ｺｰﾄﾞ, T.建具記号, T.部位名称, T.場所名称, "
                       "T.仕上名称, T.規格名称, T.建具寸法前, T.単位ｺｰﾄﾞ, T.単位名称, T.備考, T.数量, T.変換係数, T.変換後数量, "
                       "T.数量２, T.変換係数２, T.変換後数量２, T.内外区分ｺｰﾄﾞ集計用, T.仕上区分ｺｰﾄﾞ集計用, K.内外集計, K.仕上区分集計, "
                       "K.集計名称, T.内外区分ｺｰﾄﾞ, T.場所ｺｰﾄﾞ, T.部位ｺｰﾄﾞ, T.材料ｺｰﾄﾞ, T.規格ｺｰﾄﾞ, T.建具寸法後, T.階ｺｰﾄﾞ, T.仕上表部位ｺｰﾄﾞ "
                       "FROM %1 K INNER JOIN (SELECT * FROM %2 WHERE COALESCE(結合フラグ, 0) <> 2) T ON %3%4 "
                       "ORDER BY K.出力順, T.出力順")
            .arg(a.nodeTable(), a.summaryTable(), join, where);
    // The node's split flags as texts, made once per value (they repeat
    // over every row of a node).
    std::pair<int, QString> naigaiSyukei{0, QStringLiteral("0")}, siageSyukei{0, QStringLiteral("0")};
    const auto nodeFlag = [](std::pair<int, QString>& last, int n) {
        if (n != last.first)
            last = {n, QString::number(n)};
        return last.second;
    };
    const bool second = a.secondQuantity();
    std::vector<Row> rows;
    // Room for every row of the summary table, which the join gives at most
    // once each: the rows are large and are not moved as the list grows.
    rows.reserve(size_t(std::max<qint64>(0, work.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(a.summaryTable())).toInt())));
    adviseLargePages(rows.data(), rows.capacity() * sizeof(Row));
    // The text fields of a row are read in one call; a text the row before
    // held in the same field is shared with it (codes, names, units and
    // flags repeat over the rows of a node).
    static constexpr int kTextFields[] = {0,  1,  2,  3,  4,  5,  8,  12, 13, 14, 15, 16, 17, 18,
                                          19, 20, 21, 28, 29, 32, 33, 34, 35, 36, 37, 38, 39, 40};
    std::array<QStringView, std::size(kTextFields)> views;
    std::array<QString, std::size(kTextFields)> last;
    const auto shared = [&](size_t k) -> const QString& {
        if (views[k] != QStringView(last[k]))
            last[k] = views[k].toString();
        return last[k];
    };
    auto rs = work.query(sql, params);
    // A whole number read as one where the row holds it so (a Null, or
    // another stored form, through its Value).
    const auto whole = [&](int field) {
        std::int64_t n = 0;
        return rs->numberAt(field, n) ? int(n) : number(rs->value(field));
    };
    for (; !rs->eof(); rs->moveNext()) {
        Row& r = rows.emplace_back(); // filled in place: a row has some forty fields
        rs->textViews(kTextFields, views);
        for (size_t i = 0; i < 6; ++i)
            r.code[i] = shared(i);
        r.saimoku = shared(6);
        r.siageKbn = shared(7);
        r.tateguKigo = shared(8);
        r.buiName = shared(9);
        r.bashoName = shared(10);
        r.siageName = shared(11);
        r.kikakuName = shared(12);
        r.sizeBefore = shared(13);
        r.unitCode = shared(14);
        r.unitName = shared(15);
        r.biko = shared(16);
        r.naigaiSy = shared(17);
        r.siageSy = shared(18);
        r.nodeName = shared(19);
        r.naigaiKbn = shared(20);
        r.bashoCode = shared(21);
        r.buiCode = shared(22);
        r.zairyoCode = shared(23);
        r.kikakuCode = shared(24);
        r.sizeAfter = shared(25);
        r.floorCode = shared(26);
        r.hyoBuiCode = shared(27);
        r.order = whole(6);
        r.seq = whole(7);
        r.specOrder = whole(9);
        r.dataKind = whole(10);
        r.listCode = rs->value(11);
        // The quantities of the run's choice (the first factor is printed
        // in either); the other quantities are left unread.
        r.factor = rs->value(23);
        if (second) {
            r.qty2 = rs->value(25);
            r.factor2 = rs->value(26);
            r.conv2 = rs->value(27);
        } else {
            r.qty = rs->value(22);
            r.conv = rs->value(24);
        }
        r.naigaiSyukei = nodeFlag(naigaiSyukei, whole(30));
        r.siageSyukei = nodeFlag(siageSyukei, whole(31));
    }
    return rows;
}

} // namespace PrintPKamoku
