#include "exchange/docking/doc_picker.h"

#include "app/register.h"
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
#include <cstring>
#include <limits>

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

// Two names in the order QString's operator< gives them (code units).
bool pickerNameBefore(const QString& a, const QString& b, bool& equal)
{
    const QChar* p = a.constData();
    const QChar* q = b.constData();
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype k = 0; k < n; ++k)
        if (p[k] != q[k]) {
            equal = false;
            return p[k].unicode() < q[k].unicode();
        }
    equal = a.size() == b.size();
    return a.size() < b.size();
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
    // The embedded server's share is the one this installation's settings
    // give it, as at sign-in: the drive its basic information stores is that of
    // the installation it was copied from in a copied installation.
    if (platform::paths::isLocalServer(server))
        return QStringLiteral("\\\\(local)\\");
    const QString host = pickerHostOf(server);
    if (pickerNamesThisComputer(host, computer)) {
        if (const QString set = platform::paths::shareRoot(server); !set.isEmpty())
            return QDir::cleanPath(set) + QLatin1Char('/');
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
    return app::DataTblRows(kihon, name, date, order);
}

void ProjectList::fill(const std::vector<RegisterRow>& rows, const QString& selFolder)
{
    rows_.clear();
    const QString want = platform::textfold::identifierFold(selFolder);
    // The rows of the folder, as keys to sort: the day (rows without a date
    // last), the name and the place in the register.
    struct Key {
        qint64 day;
        const RegisterRow* row;
    };
    std::vector<Key> keys;
    keys.reserve(rows.size());
    // Rows of one folder hold the same text: it is folded once.
    const QString* lastFolder = nullptr;
    bool lastMatches = false;
    bool byDay = true;
    static const QDate kFirstFourDigitDay(1, 1, 1), kLastFourDigitDay(9999, 12, 31);
    for (const RegisterRow& r : rows) {
        // The rows read from one register share their folder's text.
        if (lastFolder == nullptr ||
            ((r.folder.constData() != lastFolder->constData() || r.folder.size() != lastFolder->size()) &&
             r.folder != *lastFolder)) {
            lastFolder = &r.folder;
            lastMatches = platform::textfold::identifierFold(r.folder) == want;
        }
        if (!lastMatches)
            continue;
        const bool dated = r.date.isValid();
        byDay = byDay && (!dated || (r.date >= kFirstFourDigitDay && r.date <= kLastFourDigitDay));
        keys.push_back({dated ? r.date.toJulianDay() : std::numeric_limits<qint64>::min(), &r});
    }
    rows_.reserve(keys.size());
    if (byDay) {
        // Four-digit years: the dates' texts are in the order of their days,
        // which are compared instead of the texts; equal days and names keep
        // the register's order. Sorted in two steps: the day (newest first,
        // none last) and the place as one number, then the rows of each day
        // by name; each day's text is made once.
        const qint64 lastDay = kLastFourDigitDay.toJulianDay();
        std::vector<quint64> order(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            const quint64 rank = keys[i].day == std::numeric_limits<qint64>::min() ? 0xFFFFFFFFu : quint64(lastDay - keys[i].day);
            order[i] = rank << 32 | quint64(i);
        }
        std::sort(order.begin(), order.end());
        const auto byName = [&](quint64 a, quint64 b) {
            bool equal = false;
            const bool before = pickerNameBefore(keys[a & 0xFFFFFFFFu].row->name, keys[b & 0xFFFFFFFFu].row->name, equal);
            return equal ? a < b : before;
        };
        QString dateText;
        for (size_t from = 0; from < order.size();) {
            size_t to = from + 1;
            while (to < order.size() && order[to] >> 32 == order[from] >> 32)
                ++to;
            if (to - from > 1)
                std::sort(order.begin() + qsizetype(from), order.begin() + qsizetype(to), byName);
            dateText = pickerDateText(keys[order[from] & 0xFFFFFFFFu].row->date);
            for (size_t i = from; i < to; ++i)
                rows_.push_back({keys[order[i] & 0xFFFFFFFFu].row->name, dateText});
            from = to;
        }
    } else {
        QDate lastDate;
        QString lastDateText;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (i == 0 || keys[i].row->date != lastDate) {
                lastDate = keys[i].row->date;
                lastDateText = pickerDateText(lastDate);
            }
            rows_.push_back({keys[i].row->name, lastDateText});
        }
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
