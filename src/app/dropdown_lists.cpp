/*
 * Builds each list by querying the project or master tables and joining the rows into one text.
 * Part and type lists first load both name tables into hashes, so that a project's own name is
 * found before the master's, and then format the merged rows. Some builders end each item with TAB
 * and others put TAB before it, so a new item must follow the habit of its own list. No result is
 * kept between calls, so a call reads the rows as they are then.
 */
#include "app/dropdown_lists.h"

#include "app/name_kinds.h"
#include "app/options.h"
#include "common/sjis_text.h"

#include <QHash>

using modDBCommon::Shared;
using platform::Value;
using platform::db::Connection;

namespace app {

namespace {

const QChar kTab = QLatin1Char('\t');

// A negative count gives an empty text; Get_SiageKbnList passes its caller's width on unchecked.
QString blanks(int n) { return QString(qMax(n, 0), QLatin1Char(' ')); }

// Removes half-width blanks at the end only. Leading and full-width blanks stay, whereas trimmed()
// would take those too.
QString rtrim(QString t)
{
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    return t;
}

// Code (`分類3`, right-trimmed) to name (`分類名称`) of a name table; the
// first row of a code wins.
QHash<QString, QString> nameMap(Connection& c, const QString& table)
{
    QHash<QString, QString> m;
    auto rs = c.query(QStringLiteral("SELECT 分類3, 分類名称 FROM ") + table);
    for (; !rs->eof(); rs->moveNext()) {
        // Keys are stored trimmed, so "001" and "001 " are one code and a lookup must use the
        // trimmed form. Names are kept as stored; callers that need them trimmed do it themselves.
        const QString code = rtrim(rs->value(0).toDisplayText());
        if (!m.contains(code))
            m.insert(code, rs->value(1).toDisplayText());
    }
    return m;
}

// A part code with the name chosen for it. fromMaster records which table the name came from,
// because fitted24 pads the two sources differently.
struct PartName {
    QString code, name;
    bool fromMaster = false;
};

std::vector<PartName> partNames(const app::NameSources& s)
{
    const auto project = nameMap(s.project(), meisho::tableName(meisho::NameTable::Bui));
    const auto master = nameMap(s.shared(Shared::MeishoMst), meisho::tableName(meisho::NameTable::Bui));
    std::vector<PartName> out;
    // Counting through the codes gives ascending order, which the hashes do not have. Codes
    // outside the three-digit range, such as "000" or lettered ones, are never looked up and so
    // never listed.
    for (int n = 1; n <= 999; ++n) {
        const QString code = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        // The test is for the code, not for a filled name: a project row with an empty name still
        // hides the master's name.
        if (auto it = project.find(code); it != project.end())
            out.push_back({code, *it, false});
        else if (auto mt = master.find(code); mt != master.end())
            out.push_back({code, rtrim(*mt), true});
    }
    return out;
}

// A name fitted to exactly 24 bytes: an odd length first gets a half-width
// blank, then full-width blanks follow (half-width ones after an even-length
// name of the master); cut at 24 bytes without splitting a character.
QString fitted24(const PartName& p)
{
    QString t = p.name;
    // A project name of 5 bytes becomes 6 with the half-width blank, then nine full-width blanks
    // of 2 bytes bring it to 24. A master name of 6 bytes gets 18 half-width blanks instead.
    const bool odd = kyotu::SjisLenB(t) % 2 == 1;
    if (odd)
        t += QLatin1Char(' ');
    const QString fill = p.fromMaster && !odd ? QStringLiteral(" ") : QStringLiteral("　");
    while (kyotu::SjisLenB(t) < 24)
        t += fill;
    t = func::SjisCutB(t, 24);
    // Needed when the cut falls inside a double-byte character. One half-width character and
    // twelve full-width ones make 25 bytes; the cut keeps 23, and one blank restores the column
    // width.
    while (kyotu::SjisLenB(t) < 24)
        t += QLatin1Char(' ');
    return t;
}

// The code here is the building type's own code, not the name code by which its name was looked
// up.
struct TypeRow {
    QString code, name;
};

// The building types of the project whose name code has a name in the
// project's `ﾀｲﾌﾟ名称` or, failing that, the name master's.
std::vector<TypeRow> typeRows(const app::NameSources& s)
{
    Connection& project = s.project();
    const auto own = nameMap(project, meisho::tableName(meisho::NameTable::Type));
    const auto master = nameMap(s.shared(Shared::MeishoMst), meisho::tableName(meisho::NameTable::Type));
    std::vector<TypeRow> out;
    auto rs = project.query(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ FROM O_建物ﾀｲﾌﾟA4 ORDER BY 連番, 枝番"));
    for (; !rs->eof(); rs->moveNext()) {
        // Brings the name code to the three-digit form of the name tables: "7" becomes "0007" and
        // then "007". An empty code becomes "000", and of a longer one the last three characters
        // count.
        const QString nameCode = (QStringLiteral("000") + rs->value(1).toDisplayText().trimmed()).right(3);
        QString name;
        if (auto it = own.find(nameCode); it != own.end())
            name = *it;
        else if (auto mt = master.find(nameCode); mt != master.end())
            name = *mt;
        else
            continue;
        out.push_back({rs->value(0).toDisplayText(), name});
    }
    return out;
}

// Lists basements from the deepest up, then the general floors, then the PH floors. Only the first
// outline row is used, and without one the list is empty.
QStringList floorItems(Connection& project)
{
    QStringList items;
    auto rs = project.query(QStringLiteral("SELECT DISTINCT * FROM O_共通概要A12 ORDER BY 連番, 枝番"));
    if (rs->eof())
        return items;
    const QString under = rs->value(QStringLiteral("階構成地下")).toDisplayText().trimmed();
    const QString general = rs->value(QStringLiteral("階構成一般")).toDisplayText().trimmed();
    const QString ph = rs->value(QStringLiteral("階構成PH")).toDisplayText().trimmed();
    // Only the last character counts, so "B2" gives "B2" and "B1". A text that does not end in a
    // digit adds no basement.
    if (!under.isEmpty() && under.back().isDigit())
        for (int d = under.back().digitValue(); d >= 1; --d)
            items << QStringLiteral("B%1").arg(d);
    bool ok = false;
    // The general floors need a text that is a whole number; otherwise none are added. The number
    // is set in two places, so 3 gives " 1", " 2" and " 3", in line with "10".
    const int n = general.toInt(&ok);
    if (ok)
        for (int f = 1; f <= n; ++f)
            items << QStringLiteral("%1").arg(f, 2);
    if (!ph.isEmpty() && ph.back().isDigit())
        for (int p = 1; p <= ph.back().digitValue(); ++p)
            items << QStringLiteral("P%1").arg(p);
    return items;
}

} // namespace

QString Get_UserList(const app::NameSources& s)
{
    // Without the sign-in connection the call fails with an error instead of giving an empty list.
    if (!s.state().cnSystem)
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("ＱＺ基本情報"));
    QString out;
    auto rs = s.state().cnSystem->query(QStringLiteral("SELECT ユーザー名 FROM ログイン"));
    for (; !rs->eof(); rs->moveNext())
        out += kTab + rs->value(0).toDisplayText();
    return out;
}

QString Get_BuiCdList(const app::NameSources& s)
{
    QString out = blanks(8) + kTab;
    for (const PartName& p : partNames(s))
        out += p.code + QLatin1Char(' ') + p.name + kTab;
    return out;
}

QString Get_BuiList(const app::NameSources& s)
{
    QString out = blanks(26) + kTab;
    for (const PartName& p : partNames(s))
        out += fitted24(p) + QLatin1Char(' ') + p.code + kTab;
    return out;
}

QString Get_MasterBuiList(Connection& nameMaster)
{
    const auto master = nameMap(nameMaster, meisho::tableName(meisho::NameTable::Bui));
    QString out = blanks(26) + kTab;
    for (int n = 1; n <= 999; ++n) {
        const auto it = master.find(QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')));
        if (it == master.end())
            continue;
        // The code stays empty because fitted24 reads only the name and the source. The true makes
        // it pad as Get_BuiList does for master names.
        const PartName p{QString(), rtrim(*it), true};
        out += fitted24(p) + QLatin1Char(' ') + QStringLiteral("%1").arg(n, 3) + kTab;
    }
    return out;
}

QString Get_TaniList(const app::NameSources& s) { return Get_TaniList(s.shared(Shared::TaniMst)); }

QString Get_TaniList(Connection& unitMaster)
{
    QStringList names;
    auto rs = unitMaster.query(QStringLiteral("SELECT 単位名称 FROM 単位ﾏｽﾀｰ ORDER BY 単位ｺｰﾄﾞ"));
    // Stays -1 when no unit has a name; the loop below then adds nothing and only the blank item
    // remains.
    qsizetype last = -1;
    for (; !rs->eof(); rs->moveNext()) {
        names << rs->value(0).toDisplayText();
        // Remembers the last named unit so that unnamed ones after it are dropped. With the names
        // "m", "", "kg", "" it ends at 2, giving three items with an empty one in the middle.
        if (!names.back().trimmed().isEmpty())
            last = names.size() - 1;
    }
    QString out = QStringLiteral(" ") + kTab;
    for (qsizetype i = 0; i <= last; ++i)
        out += names[i] + kTab;
    return out;
}

QString Get_BubunCdList(const app::NameSources& s)
{
    QString out;
    auto rs = s.project().query(
        QStringLiteral("SELECT 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2 FROM O_建物部分別A3 ORDER BY 連番, 枝番"));
    for (; !rs->eof(); rs->moveNext())
        for (int i = 0; i < 2; ++i) {
            const QString code = rs->value(i).toDisplayText();
            // The trimmed text serves only the test; the code goes out as stored. A code used by
            // several portions appears once for each.
            if (!code.trimmed().isEmpty())
                out += code + kTab;
        }
    return out;
}

QString Get_TypeList(const app::NameSources& s)
{
    QString out = blanks(2) + kTab;
    // Types with a blank code are skipped here, while Get_FloorTypeList lists them.
    for (const TypeRow& t : typeRows(s))
        if (!t.code.trimmed().isEmpty())
            out += t.code + QLatin1Char(' ') + t.name + kTab;
    return out;
}

QString Get_FloorTypeList(const app::NameSources& s, const QString& divisionOption, int kind)
{
    QString out = blanks(2) + kTab;
    const QString division = divisionOption.trimmed();
    // An empty option means division by floor, but kinds up to 9 get no floors. Any option other
    // than empty or "2" leaves just the blank item.
    if (division.isEmpty()) {
        if (kind > 9)
            for (const QString& f : floorItems(s.project()))
                out += f + kTab;
    } else if (division == QLatin1String("2")) {
        for (const TypeRow& t : typeRows(s))
            out += t.code + QLatin1Char(' ') + t.name + kTab;
    }
    // Added whatever the division is. The text so far ends with TAB, so the first word starts a
    // new item; the last word has no TAB after it.
    if (kind == 11)
        out += QStringLiteral("外部") + kTab + QStringLiteral("雑");
    return out;
}

bool SiageKbnSummingOn(const app::NameSources& s, int workKind)
{
    // A column name cannot be a bound parameter, so it is joined into the SQL and comes only from
    // the literals below.
    QString column;
    switch (workKind) {
    case -1: return true;
    case 0: column = QStringLiteral("V4_Opt_内部仕上区分集計"); break;
    case 1: column = QStringLiteral("V4_Opt_外部仕上区分集計"); break;
    case 2: column = QStringLiteral("V4_Opt_雑仕上区分集計"); break;
    default: return false;
    }
    const Value v = s.project().scalar(QStringLiteral("SELECT ") + column
                                                + QStringLiteral(" FROM オプションＶ４ WHERE キー = 1"));
    return v.toDisplayText().trimmed() == QStringLiteral("1");
}

QString Get_SiageKbnList(const app::NameSources& s, int workKind, KbnList mode, int width)
{
    if (mode != KbnList::Names && mode != KbnList::Codes)
        return {};
    // This start value is also the whole result when the switch is off.
    QString out = mode == KbnList::Names ? blanks(width) : QString();
    if (!SiageKbnSummingOn(s, workKind))
        return out;
    Connection& project = s.project();
    QHash<QString, QString> own, master;
    // The Codes list shows no names, so the name tables are read only for Names.
    if (mode == KbnList::Names) {
        own = nameMap(project, meisho::tableName(meisho::NameTable::Kubun));
        master = nameMap(s.shared(Shared::MeishoMst), meisho::tableName(meisho::NameTable::Kubun));
    }
    auto rs = project.query(QStringLiteral("SELECT 仕上区分コード FROM O_概要２ ORDER BY 仕上区分コード"));
    for (; !rs->eof(); rs->moveNext()) {
        const QString code = rs->value(0).toDisplayText();
        if (mode == KbnList::Codes) {
            out += kTab + code;
            continue;
        }
        const QString key = kyotu::PadZeroLB(code, 3);
        // A class without a name in either table still gets an item, an empty one. Both modes read
        // the same rows in the same order, so the item at a given position means the same class in
        // both lists.
        out += kTab + own.value(key, master.value(key));
    }
    return out;
}

QString Get_AutoShikiList(const app::NameSources& s, const QString& formulaType)
{
    // Blank text is caught before the conversion, so it selects type 0 and does not raise the
    // error for a non-number.
    const qint32 type = formulaType.trimmed().isEmpty() ? 0 : qint32(Value(formulaType).toInt());
    QString out = blanks(17);
    auto rs = s.project().query(QStringLiteral("SELECT コード, 演算式 FROM 自動演算式 WHERE ﾀｲﾌﾟ = ? ORDER BY コード"),
                                         {Value(type)});
    for (; !rs->eof(); rs->moveNext())
        out += kTab + rs->value(0).toDisplayText() + QStringLiteral("　　") + rs->value(1).toDisplayText() + blanks(12);
    return out;
}

} // namespace app
