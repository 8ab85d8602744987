#include "app/register.h"

#include "app/options.h"
#include "app/schema/shipped_rows.h"
#include "app/serverconn.h"
#include "platform/messages.h"

#include <QStringList>

using platform::Value;
using platform::db::Connection;
using platform::db::Params;

namespace kyotu {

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

namespace {

// The statement of a change of the register; empty for an unknown mode.
std::pair<QString, Params> dataTblStatement(const QString& folder, int mode, const QString& name, std::optional<QDate> date,
                                            const QString& oldName, const DataTblFields& fields)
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

void Upd_DataTblOn(Connection& c, const QString& folder, int mode, const QString& name, std::optional<QDate> date,
                   const QString& oldName, const DataTblFields& fields)
{
    const auto [sql, p] = dataTblStatement(folder, mode, name, date, oldName, fields);
    if (!sql.isEmpty())
        c.execute(sql, p);
}

bool Upd_DataTbl(app::AppState& s, int mode, const QString& name, std::optional<QDate> date, const QString& oldName,
                 const DataTblFields& fields)
{
    const auto [sql, p] = dataTblStatement(s.bukkenFolder, mode, name, date, oldName, fields);
    if (sql.isEmpty())
        return true;
    std::unique_ptr<Connection> c;
    try {
        c = func::OpenDatabase(s, mdlChgSQL::kKihonJohoDB);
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
    auto f = [&](const char16_t* col) { return func::IntOrZero(rs->value(QString::fromUtf16(col))); };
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

} // namespace kyotu

namespace func {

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

} // namespace func
