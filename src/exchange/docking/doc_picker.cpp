#include "exchange/docking/doc_picker.h"

#include "app/serverconn.h"
#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/textfold.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <algorithm>
#include <limits>
#include <numeric>

namespace docking {

using platform::Value;
using platform::db::Connection;

namespace {

QString pickerHostOf(const QString& server)
{
    const int bs = server.indexOf(QLatin1Char('\\'));
    return (bs >= 0 ? server.left(bs) : server).trimmed();
}

bool pickerNamesThisComputer(const QString& host, const QString& computer)
{
    return !host.isEmpty() && host.toUpper() == computer.trimmed().toUpper();
}


// "YYYY/MM/DD" written and read digit by digit: the register is read and
// listed whole for every folder shown, and the date-format parser costs
// more than the rest of a row.
QString pickerDateText(const QDate& d)
{
    if (!d.isValid())
        return QString();
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    if (y < 0 || y > 9999)
        return d.toString(QStringLiteral("yyyy/MM/dd"));
    const char16_t text[10] = {char16_t(u'0' + y / 1000),     char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                               char16_t(u'0' + y % 10),       u'/',                          char16_t(u'0' + m / 10),
                               char16_t(u'0' + m % 10),       u'/',                          char16_t(u'0' + day / 10),
                               char16_t(u'0' + day % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

// The date of a stored "YYYY/MM/DD…" text; invalid when the text has
// another form.
QDate registerDate(QStringView t)
{
    if (t.size() < 10 || t[4] != u'/' || t[7] != u'/')
        return {};
    int v[3] = {0, 0, 0};
    const int from[3] = {0, 5, 8}, count[3] = {4, 2, 2};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < count[i]; ++k) {
            const char16_t ch = t[from[i] + k].unicode();
            if (ch < u'0' || ch > u'9')
                return {};
            v[i] = v[i] * 10 + (ch - u'0');
        }
    return QDate(v[0], v[1], v[2]);
}

} // namespace

QString localFolder(const QString& stored)
{
    // A server drive that is already a path of this machine ("/srv/qz/")
    // carries the share's "\" components behind it.
    if (stored.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(QString(stored).replace(QLatin1Char('\\'), QLatin1Char('/')));
    return platform::paths::fromWindows(stored);
}

QString OtherShareRoot(const QString& server, const QString& serverDrive, const QString& computer)
{
    const QString host = pickerHostOf(server);
    if (platform::paths::isLocalServer(server) || pickerNamesThisComputer(host, computer)) {
        if (serverDrive.trimmed().isEmpty())
            return QStringLiteral("\\\\(local)\\"); // the embedded server's own share
        QString d = serverDrive.trimmed();
        if (!d.endsWith(QLatin1Char('\\')) && !d.endsWith(QLatin1Char('/')))
            d += QLatin1Char('\\');
        return d;
    }
    return QStringLiteral("\\\\") + host + QLatin1Char('\\');
}

int Set_Imcombo_Txt(QString& path)
{
    QString p = path;
    if (p.endsWith(QLatin1Char('\\')))
        p.chop(1);
    const QStringList parts = p.split(QLatin1Char('\\'));
    const int data = int(parts.lastIndexOf(QStringLiteral("DATA")));
    path = parts.isEmpty() ? QString() : parts.last();
    if (data < 0)
        return 0;
    const int below = int(parts.size()) - 1 - data;
    return below == 0 ? 0 : below + 1;
}

std::vector<FolderItem> Set_ImCombo(const QString& shareRoot)
{
    std::vector<FolderItem> items;
    const QString rootKey = shareRoot + kDataShare;
    items.push_back({rootKey, QStringLiteral("DATA"), 0});
    const QString localRoot = localFolder(rootKey);
    if (localRoot.isEmpty() || !QFileInfo(localRoot).isDir())
        return items;
    // Depth first with a stack of (stored path, local path).
    std::vector<std::pair<QString, QString>> stack{{rootKey, localRoot}};
    QStringList found;
    while (!stack.empty()) {
        auto [stored, local] = stack.back();
        stack.pop_back();
        if (!stored.endsWith(QLatin1Char('\\')))
            stored += QLatin1Char('\\');
        const QStringList names = QDir(local).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        for (const QString& n : names) {
            const QString full = stored + n;
            if (kyotu::SjisLenB(full) >= 256)
                continue;
            stack.emplace_back(full, local + QLatin1Char('/') + n);
            found << full;
        }
    }
    found.sort();
    for (const QString& f : found) {
        QString text = f;
        const int indent = Set_Imcombo_Txt(text);
        items.push_back({f + QLatin1Char('\\'), text, indent});
    }
    return items;
}

std::vector<RegisterRow> OtherGetDataTbl(Connection& kihon, const QString& name, const QDate& date, int order)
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
        params.push_back(Value(pickerDateText(date)));
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (order == 1)
        sql += QStringLiteral(" ORDER BY 物件名, 更新日付");
    std::vector<RegisterRow> out;
    auto rs = kihon.query(sql, params);
    for (; !rs->eof(); rs->moveNext()) {
        RegisterRow r;
        r.name = rs->text(0).trimmed();
        const Value d = rs->value(1);
        if (d.type() == Value::Type::Date) {
            r.date = d.asDate().date();
        } else if (!d.isNull() && !d.isEmpty()) {
            const QString t = d.toDisplayText().trimmed();
            r.date = registerDate(t);
            if (!r.date.isValid())
                r.date = QDate::fromString(t.left(10), QStringLiteral("yyyy/MM/dd"));
            if (!r.date.isValid())
                r.date = Value::parseIsoDate(t).date();
        }
        r.folder = rs->text(2);
        out.push_back(std::move(r));
    }
    rs->close();
    return out;
}

void ProjectList::fill(const std::vector<RegisterRow>& rows, const QString& selFolder)
{
    rows_.clear();
    const QString want = platform::textfold::identifierFold(selFolder);
    // Rows of one folder hold the same text: it is folded once.
    QString lastFolder;
    bool lastMatches = false, first = true;
    std::vector<qint64> days;
    days.reserve(rows.size());
    bool byDay = true;
    QDate lastDate;
    QString lastDateText;
    static const QDate kFirstFourDigitDay(1, 1, 1), kLastFourDigitDay(9999, 12, 31);
    for (const RegisterRow& r : rows) {
        if (first || r.folder != lastFolder) {
            lastFolder = r.folder;
            lastMatches = platform::textfold::identifierFold(r.folder) == want;
            first = false;
        }
        if (lastMatches) {
            if (days.empty() || r.date != lastDate) {
                lastDate = r.date;
                lastDateText = pickerDateText(r.date);
                byDay = byDay && (!r.date.isValid() || (r.date >= kFirstFourDigitDay && r.date <= kLastFourDigitDay));
            }
            rows_.push_back({r.name, lastDateText});
            days.push_back(r.date.isValid() ? r.date.toJulianDay() : std::numeric_limits<qint64>::min());
        }
    }
    if (byDay) {
        // Four-digit years: the dates' texts are in the order of their days,
        // which are compared instead of the texts.
        std::vector<size_t> order(rows_.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return days[a] != days[b] ? days[a] > days[b] : rows_[a].name < rows_[b].name;
        });
        std::vector<Row> sorted;
        sorted.reserve(rows_.size());
        for (size_t i : order)
            sorted.push_back(std::move(rows_[i]));
        rows_ = std::move(sorted);
    } else {
        std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) {
            return a.date != b.date ? a.date > b.date : a.name < b.name;
        });
    }
    SortOrdName = 1;
    SortOrdDate = 2;
}

void ProjectList::sortBy(int column)
{
    bool descending = false;
    if (column == 1) {
        descending = SortOrdName == 1;
        SortOrdName = descending ? 2 : 1;
    } else if (column == 2) {
        descending = SortOrdDate == 1;
        SortOrdDate = descending ? 2 : 1;
    } else {
        return;
    }
    std::stable_sort(rows_.begin(), rows_.end(), [column, descending](const Row& a, const Row& b) {
        const QString& ka = column == 1 ? a.name : a.date;
        const QString& kb = column == 1 ? b.name : b.date;
        if (ka != kb)
            return descending ? ka > kb : ka < kb;
        return a.name < b.name;
    });
}

ServerOpen openServer(app::AppState& s, const QString& server)
{
    ServerOpen out;
    try {
        out.kihon = Connection::open(mdlChgSQL::serverDatabaseSettings(s, server, mdlChgSQL::kKihonJohoDB));
    } catch (const platform::Error&) {
        out.kihon.reset();
    }
    if (!out.kihon) {
        out.message = QStringLiteral("指定したサーバーは、接続できません。");
        return out;
    }
    try {
        auto rs = out.kihon->query(QStringLiteral("SELECT ServerDrive FROM 基本情報 WHERE キー = ?"), {Value(0)});
        if (!rs->eof() && !rs->value(0).isNull())
            out.serverDrive = rs->value(0).toDisplayText().trimmed();
        rs->close();
    } catch (const platform::Error&) {
        out.serverDrive.clear();
    }
    out.shareRoot = OtherShareRoot(server, out.serverDrive, QSysInfo::machineHostName());
    // The share is usable when its MST folder holds at least one entry.
    const QString mst = localFolder(out.shareRoot + QStringLiteral("TEV8SVQZ\\QZ\\MST"));
    if (mst.isEmpty() || QDir(mst).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        out.message = QStringLiteral("指定したサーバーは、'TEV8SVQZ\\QZ\\DATA\\'が共有されていないか、存在しません。");
    return out;
}

} // namespace docking
