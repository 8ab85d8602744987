/*
 * Looks up names, work types, finish classes and formula texts for stored codes. Name and
 * work-type lookups ask the project first and fall back to the shared name master, while units
 * come from the unit master and formulas from the project alone. In Code_To_Name a code is padded
 * to its table's width, a zero code is answered without a query, and the row condition is then
 * built per kind. Codes travel as bound parameters; table names are joined into the SQL text from
 * the fixed name-table list. The finish classes sit in one process-wide array that stays empty
 * until Read_SiageKbnArr loads it.
 */
#include "app/code_names.h"

#include "app/dropdown_lists.h"
#include "app/name_kinds.h"
#include "app/options.h"
#include "app/serverconn.h"
#include "common/sjis_text.h"

#include <QRegularExpression>

using modDBCommon::Shared;
using platform::Value;
using platform::db::Connection;
using platform::db::Params;

namespace {

// Strips ASCII blanks only; a full-width space at the end stays.
QString rtrim(QString t)
{
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    return t;
}

// Right-trimmed ("0" when empty), right-aligned in `width`, blanks as "0".
QString normalisedCode(const QString& code, int width)
{
    QString c = rtrim(code);
    if (c.isEmpty())
        c = QStringLiteral("0");
    // A code longer than `width` is kept whole, not cut. With width 3, "5" becomes "  5" and then
    // "005", and "1 2" becomes "102" because inner blanks are replaced too.
    if (c.size() < width)
        c = QString(width - c.size(), QLatin1Char(' ')) + c;
    return c.replace(QLatin1Char(' '), QLatin1Char('0'));
}

// Whether the code's leading number is 0 (or it has none). Codes of six
// digits run past the range of LeadingNumber, which answers 0 for them.
bool zeroCode(const QString& code)
{
    static const QRegularExpression lead(QStringLiteral("^[+-]?(\\d*(\\.\\d*)?)"));
    bool ok = false;
    const double v = lead.match(code.trimmed()).captured(1).toDouble(&ok);
    return !ok || v == 0;
}

struct KindInfo {
    const char16_t* table;
    int width;
};

// The table of a lookup kind and the width its codes are written in: the
// table's own width, but 2 for summary codes (matched against the end of
// 分類3) and 6 for materials and specifications (科目 and own code).
std::optional<KindInfo> kindInfo(int kind)
{
    // A kind without a name table ends here, which Code_To_Name passes on as nullopt, distinct
    // from the empty string of a name not found.
    const auto t = meisho::fromCodeNameKind(kind);
    if (!t)
        return std::nullopt;
    const meisho::NameTableInfo& i = meisho::info(*t);
    int width = i.codeWidth;
    if (*t == meisho::NameTable::Shukei)
        width = 2;
    else if (i.parents == 2)
        width = 6;
    return KindInfo{i.name, width};
}

// A LIKE pattern that matches `text` literally (escape character "!").
QString likeLiteral(const QString& text)
{
    QString out;
    for (QChar ch : text) {
        // "!" must be escaped as well, or it would swallow the character after it. "5%" becomes
        // "5!%".
        if (ch == QLatin1Char('%') || ch == QLatin1Char('_') || ch == QLatin1Char('[') || ch == QLatin1Char('!'))
            out += QLatin1Char('!');
        out += ch;
    }
    return out;
}

// The row condition of a kind, with its values.
QString condition(int kind, const QString& code, Params& p)
{
    switch (kind) {
    case 1:
        p = {Value(code)};
        return QStringLiteral("分類1 = ?");
    case 3:
        p = {Value(code)};
        return QStringLiteral("分類2 = ?");
    case 5:
        // A summary code has two characters and is compared with the end of the column, so "07"
        // finds a stored "007".
        p = {Value(QStringLiteral("%") + likeLiteral(code))};
        return QStringLiteral("分類3 LIKE ? ESCAPE '!'");
    case 8:
    case 9:
        // The six characters split into two keys of three: "012034" looks for 分類2 "012" and 分類3
        // "034".
        p = {Value(kyotu::SjisMidB(code, 1, 3)), Value(kyotu::SjisMidB(code, 4, 3))};
        return QStringLiteral("分類2 = ? AND 分類3 = ?");
    default:
        p = {Value(code)};
        return QStringLiteral("分類3 = ?");
    }
}

// Reads the first matching row only. nullopt means no row; a row with a blank name gives "", and
// the difference decides whether the caller goes on to the master.
std::optional<QString> nameIn(Connection& c, const QString& table, const QString& cond, const Params& p)
{
    auto rs = c.query(QStringLiteral("SELECT 分類名称 FROM ") + table + QStringLiteral(" WHERE ") + cond, p);
    if (rs->eof())
        return std::nullopt;
    return rtrim(rs->value(0).toDisplayText());
}

} // namespace

namespace app {

std::optional<QString> Code_To_Name(const NameSources& s, QString& code, int kind, NameLookup source)
{
    // Units are handled before the normalisation, so `code` is neither padded nor changed for this
    // kind, and `source` plays no part.
    if (kind == NameTani) {
        QString name;
        auto rs = s.shared(Shared::TaniMst)
                      .query(QStringLiteral("SELECT 単位ﾏｽﾀｰ.単位名称 FROM 単位ﾏｽﾀｰ WHERE 単位ｺｰﾄﾞ = ?"), {Value(code)});
        if (!rs->eof())
            name = rtrim(rs->value(0).toDisplayText());
        return name;
    }
    const auto info = kindInfo(kind);
    if (!info)
        return std::nullopt;
    // Written back before the zero test, so the caller sees the padded form even when nothing is
    // looked up: a blank code of width 3 comes back as "000".
    code = normalisedCode(code, info->width);
    if (zeroCode(code))
        return QString();
    const QString table = QString::fromUtf16(info->table);
    Params p;
    const QString cond = condition(kind, code, p);
    QString name;
    const bool material = kind == NameZairyo || kind == NameTekiyo;
    if (!material || s.projectOpen()) {
        Connection& project = s.project();
        std::optional<QString> found;
        // The count spares the lookup in an empty project table and leaves `found` unset, which
        // leads to the master like a missing code does.
        if (source != NameLookup::MasterOnly
            && project.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt() > 0)
            found = nameIn(project, table, cond, p);
        if (found)
            name = *found;
        else if (source != NameLookup::ProjectOnly)
            name = nameIn(s.shared(Shared::MeishoMst), table, cond, p).value_or(QString());
    } else if (source != NameLookup::ProjectOnly) {
        // Remembers whether the master was open already, so that only a connection opened for this
        // one lookup is closed again and one in use elsewhere stays open.
        const bool wasOpen = s.connections().isOpen(Shared::MeishoMst);
        Connection& master = s.shared(Shared::MeishoMst);
        name = nameIn(master, table, cond, p).value_or(QString());
        if (!wasOpen)
            s.connections().close(Shared::MeishoMst);
    }
    return name;
}

QString Get_KamokuShumoku(const NameSources& s, const QString& costItemCode)
{
    // Three characters wide like every other result, so callers can rely on the width.
    const QString fallback = QStringLiteral(" 20");
    const QString code = normalisedCode(costItemCode, 3);
    if (LeadingNumber(code) == 0)
        return fallback;
    const QString sql =
        QStringLiteral("SELECT 分類1 FROM %1 WHERE 分類2 = ?").arg(meisho::tableName(meisho::NameTable::Kamoku));
    auto rs = s.project().query(sql, {Value(code)});
    // The master is asked only when the project has no row for the cost item. A project row whose
    // work type is 0 gives the fallback without asking the master.
    if (rs->eof())
        rs = s.shared(Shared::MeishoMst).query(sql, {Value(code)});
    if (rs->eof())
        return fallback;
    const QString kind = rs->value(0).toDisplayText().trimmed();
    if (LeadingNumber(kind) == 0)
        return fallback;
    return kind.size() < 3 ? QString(3 - kind.size(), QLatin1Char(' ')) + kind : kind;
}

} // namespace app

namespace app {

int Get_SiageKbnDef(const app::ProjectOptions& sw, int kind, const QString& finishClass, const QString& floorCode,
                    const QString& insideOutside)
{
    // A stored class wins over all defaults. `floorCode` is trimmed below in the same way, but
    // `insideOutside` is compared exactly as given.
    const QString cls = finishClass.trimmed();
    if (!cls.isEmpty() && cls != QStringLiteral("0"))
        return static_cast<int>(Value(cls).toInt());
    if (kind == 1)
        return insideOutside == QStringLiteral("1") ? sw.skbnKiteiGaibu : sw.skbnKiteiNaibu;
    if (kind == 2 || kind == 3) {
        const QString floor = floorCode.trimmed();
        if (floor == QStringLiteral("GG"))
            return sw.skbnKiteiGaibu;
        if (floor == QStringLiteral("ZZ"))
            return sw.skbnKiteiZatsu;
    }
    return sw.skbnKiteiNaibu;
}

std::vector<SiageKbnName>& SiageKbnNameArr()
{
    // Created at the first call and shared by all callers. Loading changes the vector in place, so
    // a reference to it stays valid, but references to its elements do not survive a reload.
    static std::vector<SiageKbnName> arr;
    return arr;
}

void Read_SiageKbnArr(const app::NameSources& s, KbnArr mode)
{
    if (mode != KbnArr::Clear && mode != KbnArr::Load)
        return;
    auto& arr = SiageKbnNameArr();
    // Emptied before the first query, so a query that throws leaves an empty or partly filled
    // array, not the former contents.
    arr.clear();
    if (mode == KbnArr::Clear)
        return;
    Connection& project = s.project();
    // The codes are collected first, so that the record set is gone before the name queries run on
    // the same connection.
    std::vector<QString> codes;
    {
        auto rs = project.query(QStringLiteral("SELECT 仕上区分コード FROM O_概要２ ORDER BY 仕上区分コード"));
        for (; !rs->eof(); rs->moveNext())
            codes.push_back(rs->value(0).toDisplayText());
    }
    const QString sql =
        QStringLiteral("SELECT 分類名称 FROM %1 WHERE 分類3 = ?").arg(meisho::tableName(meisho::NameTable::Kubun));
    for (const QString& code : codes) {
        QString key = code.trimmed();
        // The name table is searched with zeros in front ("1" as "001"), while the array keeps the
        // code as stored.
        if (key.size() < 3)
            key = QString(3 - key.size(), QLatin1Char('0')) + key;
        auto rs = project.query(sql, {Value(key)});
        if (rs->eof())
            rs = s.shared(Shared::MeishoMst).query(sql, {Value(key)});
        QString name = rs->eof() ? QString(10, QLatin1Char(' ')) : rs->value(0).toDisplayText();
        // The width counts Shift-JIS bytes, not characters: three full-width characters are 6
        // bytes and get 4 blanks. Longer names are not cut.
        const int bytes = kyotu::SjisLenB(name);
        if (bytes < 10)
            name += QString(10 - bytes, QLatin1Char(' '));
        arr.push_back({code, name});
    }
}

void Set_SiageKbnCombo(const app::NameSources& s, QMap<QString, QString>& dict, int workKind)
{
    if (!SiageKbnSummingOn(s, workKind))
        return;
    auto rs = s.project().query(
        QStringLiteral("SELECT 仕上区分コード, 仕上区分名称 FROM O_概要２ ORDER BY 仕上区分コード"));
    for (; !rs->eof(); rs->moveNext()) {
        QString key = rs->value(0).toDisplayText();
        // Padded with blanks here, unlike the zero-padded search key of Read_SiageKbnArr: "1"
        // becomes "  1".
        if (key.size() < 3)
            key = QString(3 - key.size(), QLatin1Char(' ')) + key;
        // QMap::insert would silently replace the earlier entry, so a duplicate is caught
        // beforehand. Entries added up to that point stay in `dict`.
        if (dict.contains(key))
            throw platform::Error(457, QStringLiteral("このキーは既にこのコレクションの要素に割り当てられています。"));
        dict.insert(key, rs->value(1).toDisplayText());
    }
}

QString Get_AutoShiki(const app::NameSources& s, const Value& formulaType, int code)
{
    // The casts cut towards zero, so 2.9 and the text " 2.9 " both give type 2. Text that is no
    // number leaves type 0, and the query still runs with it.
    qint32 type = 0;
    if (formulaType.isNumeric()) {
        type = static_cast<qint32>(formulaType.toDouble());
    } else if (formulaType.isText()) {
        bool ok = false;
        const double d = formulaType.asText().trimmed().toDouble(&ok);
        if (ok)
            type = static_cast<qint32>(d);
    }
    auto rs = s.project().query(QStringLiteral("SELECT 演算式 FROM 自動演算式 WHERE ﾀｲﾌﾟ = ? AND コード = ?"),
                                         {Value(type), Value(code)});
    if (rs->eof())
        return {};
    return rs->value(0).toDisplayText();
}

} // namespace app
