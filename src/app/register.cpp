#include "app/register.h"

#include "app/options.h"
#include "app/schema/shipped_rows.h"
#include "app/serverconn.h"
#include "platform/messages.h"

#include <QStringList>
#include <cstring>

using platform::Value;
using platform::db::Connection;
using platform::db::Params;

namespace app {

namespace {

// The columns キー to チェック計算フラグ of the version row.
const QStringList& versionColumns()
{
    static const QStringList cols{
        QStringLiteral("キー"),       QStringLiteral("作成メジャー"), QStringLiteral("作成マイナ"),
        QStringLiteral("作成リビジョン"), QStringLiteral("運用メジャー"), QStringLiteral("運用マイナ"),
        QStringLiteral("運用リビジョン"), QStringLiteral("計算終了年"), QStringLiteral("計算終了月"),
        QStringLiteral("計算終了日"), QStringLiteral("計算終了時"), QStringLiteral("計算終了分"),
        QStringLiteral("チェック計算フラグ")};
    return cols;
}

void insertVersionRow(Connection& c, const Params& values)
{
    QStringList marks;
    for (qsizetype i = 0; i < versionColumns().size(); ++i)
        marks << QStringLiteral("?");
    c.execute(QStringLiteral("INSERT INTO バージョン (") + versionColumns().join(QStringLiteral(", "))
                  + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
              values);
}

} // namespace

QString DataTblDate(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}


// ---- reading the register ----------------------------------------------------------

namespace {

// The day number QDate gives a Gregorian date of the years 1–9999; 0 when
// there is no such day. Worked out here: the register is listed whole for
// every folder a picker shows, and making a QDate from its parts costs more than
// reading them.
qint64 dataTblDayNumber(int y, int m, int d)
{
    static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1)
        return 0;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kMonthDays[m - 1] + (m == 2 && leap ? 1 : 0))
        return 0;
    const int a = (14 - m) / 12;
    const qint64 yy = qint64(y) + 4800 - a;
    const qint64 mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

// The date of a stored "YYYY/MM/DD…" text; invalid when the text has
// another form.
QDate dataTblDateOf(QStringView t)
{
    if (t.size() < 10 || t[4] != u'/' || t[7] != u'/')
        return {};
    const auto digit = [&](qsizetype k) { return unsigned(t[k].unicode()) - unsigned(u'0'); };
    const unsigned y0 = digit(0), y1 = digit(1), y2 = digit(2), y3 = digit(3), m0 = digit(5), m1 = digit(6), d0 = digit(8),
                   d1 = digit(9);
    if ((y0 > 9) | (y1 > 9) | (y2 > 9) | (y3 > 9) | (m0 > 9) | (m1 > 9) | (d0 > 9) | (d1 > 9))
        return {};
    const qint64 day = dataTblDayNumber(int(y0 * 1000 + y1 * 100 + y2 * 10 + y3), int(m0 * 10 + m1), int(d0 * 10 + d1));
    return day == 0 ? QDate() : QDate::fromJulianDay(day);
}

// A view without the blanks QString::trimmed takes off; the ends are
// looked at first, as a stored name mostly has none.
QStringView dataTblTrimmed(QStringView t)
{
    // Above U+3000 (the ideographic space) no character is a blank.
    const auto blank = [](QChar c) {
        return c.unicode() < 0x80 ? (c == u' ' || (c >= u'\t' && c <= u'\r')) : c.unicode() <= 0x3000 && c.isSpace();
    };
    if (t.isEmpty() || (!blank(t.front()) && !blank(t.back())))
        return t;
    return t.trimmed();
}

// The date of the register's 更新日付 text (trimmed): "YYYY/MM/DD", else
// the other forms a date is read in.
QDate dataTblDateOfText(QStringView t)
{
    if (t.isEmpty())
        return {};
    QDate d = dataTblDateOf(t);
    if (d.isValid())
        return d;
    const QString text = t.toString();
    d = QDate::fromString(text.left(10), QStringLiteral("yyyy/MM/dd"));
    if (!d.isValid())
        d = Value::parseIsoDate(text).date();
    return d;
}

} // namespace

std::vector<DataTblRow> DataTblRows(Connection& c, const QString& name, const QDate& date, int order)
{
    QString sql = QStringLiteral("SELECT 物件名, 更新日付, 物件フォルダ FROM DATATBL");
    platform::db::Params params;
    QStringList where;
    if (!name.isEmpty()) {
        where << QStringLiteral("物件名 = ?");
        params.push_back(Value(name));
    }
    if (date.isValid()) {
        where << QStringLiteral("更新日付 = ?");
        params.push_back(Value(DataTblDate(date)));
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (order == 1)
        sql += QStringLiteral(" ORDER BY 物件名, 更新日付");
    std::vector<DataTblRow> out;
    auto rs = c.query(sql, params);
    // Each text is viewed where the layer holds it: only the name is made a
    // string of its own; the date is read from its characters and the rows
    // of one folder share its text.
    QString lastFolder;
    bool first = true;
    for (; !rs->eof(); rs->moveNext()) {
        DataTblRow r;
        r.name = dataTblTrimmed(rs->textView(0)).toString();
        r.date = dataTblDateOfText(dataTblTrimmed(rs->textView(1)));
        const QStringView folder = rs->textView(2);
        if (first || folder.isNull() != lastFolder.isNull() || folder.size() != lastFolder.size() ||
            (!folder.isEmpty() &&
             std::memcmp(folder.utf16(), lastFolder.constData(), size_t(folder.size()) * sizeof(QChar)) != 0)) {
            lastFolder = folder.toString();
            first = false;
        }
        r.folder = lastFolder;
        out.push_back(std::move(r));
    }
    rs->close();
    return out;
}

namespace {

// The statement of a change of the register; empty for an unknown mode.
std::pair<QString, Params> dataTblStatement(const QString& folder, DataTblMode mode, const QString& name,
                                            std::optional<QDate> date, const QString& oldName,
                                            const DataTblFields& fields)
{
    const QString dateText = date ? DataTblDate(*date) : QString();
    QString sql;
    Params p;
    switch (mode) {
    case DataTblInsert:
        sql = QStringLiteral("INSERT INTO DATATBL (物件名, 更新日付, 物件フォルダ) VALUES (?, ?, ?)");
        p = {Value(name), Value(dateText), Value(folder)};
        break;
    case DataTblUpdate: {
        QStringList sets;
        if (date) {
            sets << QStringLiteral("更新日付 = ?");
            p.push_back(Value(dateText));
        }
        if (fields.kanriNo) {
            sets << QStringLiteral("物件管理番号 = ?");
            p.push_back(Value(*fields.kanriNo));
        }
        if (fields.biko) {
            sets << QStringLiteral("備考 = ?");
            p.push_back(Value(*fields.biko));
        }
        if (fields.color) {
            sets << QStringLiteral("背景色 = ?");
            p.emplace_back(*fields.color);
        }
        if (!fields.keepFolder) {
            sets << QStringLiteral("物件フォルダ = ?");
            p.push_back(Value(folder));
        }
        if (sets.isEmpty())
            return {};
        p.push_back(Value(name));
        sql = QStringLiteral("UPDATE DATATBL SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE 物件名 = ?");
        break;
    }
    case DataTblDelete:
        sql = QStringLiteral("DELETE FROM DATATBL WHERE 物件名 = ?");
        p = {Value(name)};
        break;
    case DataTblRename:
        sql = QStringLiteral("UPDATE DATATBL SET 物件名 = ? WHERE 物件名 = ?");
        p = {Value(name), Value(oldName)};
        break;
    default:
        break;
    }
    return {sql, p};
}

} // namespace

void Upd_DataTblOn(Connection& c, const QString& folder, DataTblMode mode, const QString& name,
                   std::optional<QDate> date, const QString& oldName, const DataTblFields& fields)
{
    const auto [sql, p] = dataTblStatement(folder, mode, name, date, oldName, fields);
    if (!sql.isEmpty())
        c.execute(sql, p);
}

bool Upd_DataTbl(app::AppState& s, DataTblMode mode, const QString& name, std::optional<QDate> date,
                 const QString& oldName, const DataTblFields& fields)
{
    const auto [sql, p] = dataTblStatement(s.bukkenFolder, mode, name, date, oldName, fields);
    if (sql.isEmpty())
        return true;
    std::unique_ptr<Connection> c;
    try {
        c = app::OpenDatabase(s, mdlChgSQL::kKihonJohoDB);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::OKOnly);
        return false;
    }
    try {
        c->execute(sql, p);
        c->close();
    } catch (const platform::Error&) {
        return false;
    }
    return true;
}

// ---- version row ----------------------------------------------------------------

void Version_InitRow(Connection& c)
{
    const ProgramVersion v = kProgramVersion;
    c.truncateTable(QStringLiteral("バージョン"));
    insertVersionRow(c, {Value(1), Value(v.major), Value(v.minor), Value(v.revision), Value(v.major), Value(v.minor),
                         Value(v.revision), Value(0), Value(0), Value(0), Value(0), Value(0), Value(int(OutcomeNone))});
    // the row's mark as every project's version row has carried it
    c.execute(QStringLiteral("UPDATE バージョン SET PS = ?"), {Value(QStringLiteral("Defalut"))});
}

void Version_WriteOutcome(Connection& c, int outcome, const QDateTime& now)
{
    const ProgramVersion v = kProgramVersion;
    const QDate d = now.date();
    const QTime t = now.time();
    const long long rows = c.scalar(QStringLiteral("SELECT COUNT(*) FROM バージョン")).toInt();
    if (rows == 0) {
        insertVersionRow(c, {Value(1), Value(v.major), Value(v.minor), Value(v.revision), Value(v.major),
                             Value(v.minor), Value(v.revision), Value(d.year()), Value(d.month()), Value(d.day()),
                             Value(t.hour()), Value(t.minute()), Value(outcome)});
        return;
    }
    c.execute(QStringLiteral("UPDATE バージョン SET 運用メジャー = ?, 運用マイナ = ?, 運用リビジョン = ?, "
                             "計算終了年 = ?, 計算終了月 = ?, 計算終了日 = ?, 計算終了時 = ?, 計算終了分 = ?, "
                             "チェック計算フラグ = ?"),
              {Value(v.major), Value(v.minor), Value(v.revision), Value(d.year()), Value(d.month()), Value(d.day()),
               Value(t.hour()), Value(t.minute()), Value(outcome)});
}

std::optional<VersionRow> Version_Read(Connection& c)
{
    auto rs = c.query(QStringLiteral("SELECT * FROM バージョン ORDER BY キー"));
    if (rs->eof())
        return std::nullopt;
    auto f = [&](const char16_t* col) { return app::IntOrZero(rs->value(QString::fromUtf16(col))); };
    VersionRow r;
    r.created = {f(u"作成メジャー"), f(u"作成マイナ"), f(u"作成リビジョン")};
    r.running = {f(u"運用メジャー"), f(u"運用マイナ"), f(u"運用リビジョン")};
    r.endYear = f(u"計算終了年");
    r.endMonth = f(u"計算終了月");
    r.endDay = f(u"計算終了日");
    r.endHour = f(u"計算終了時");
    r.endMinute = f(u"計算終了分");
    r.outcome = f(u"チェック計算フラグ");
    r.dbVer = f(u"DBVer");
    return r;
}

void Version_Copy(Connection& from, Connection& to)
{
    auto rs = from.query(QStringLiteral("SELECT ") + versionColumns().join(QStringLiteral(", "))
                         + QStringLiteral(" FROM バージョン ORDER BY キー"));
    to.execute(QStringLiteral("DELETE FROM バージョン"));
    if (rs->eof())
        return;
    Params values;
    for (qsizetype i = 0; i < versionColumns().size(); ++i)
        values.push_back(rs->value(static_cast<int>(i)));
    insertVersionRow(to, values);
}

QString Version_OutcomeText(int outcome)
{
    switch (outcome) {
    case OutcomeNone: return QStringLiteral("未計算");
    case OutcomeCalculated: return QStringLiteral("計算集計が終了しています。");
    case OutcomeErrors: return QStringLiteral("エラーリストがあります。");
    case OutcomeCalcCancelled: return QStringLiteral("計算時キャンセル。");
    case OutcomeCheckClean: return QStringLiteral("エラーリストはありません。");
    case OutcomeWarnings: return QStringLiteral("ワーニングがあります。");
    case OutcomeCheckCancelled: return QStringLiteral("チェック時キャンセル。");
    case OutcomeSummaryOnly: return QStringLiteral("計算式チェックなし集計が終了しています。");
    default: return {};
    }
}

} // namespace app

namespace app {

void Init_CodeBunruiTbl(Connection& c)
{
    c.scalar(QStringLiteral("SELECT COUNT(*) AS SU FROM ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ"));
    for (const schema::ShippedTable& t : schema::shippedRows(schema::DatabaseKind::Project)) {
        if (t.table != QStringLiteral("ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ"))
            continue;
        for (const auto& row : t.rows) {
            try {
                if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ WHERE 区分 = ?"), {row[0]}).toInt() > 0)
                    continue;
                c.execute(QStringLiteral("INSERT INTO ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ (区分, 区分名, 出力順) VALUES (?, ?, ?)"), row);
            } catch (const platform::Error&) {
            }
        }
    }
}

} // namespace app
