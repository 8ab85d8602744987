/*
 * Loads one kind of name rows from the project database into grid rows, writes them back, and
 * holds the locks and input tests that go with it. Load and Save share one row filter, so a save
 * replaces exactly the range a load shows, and storedRow reverses the shortening of codes done on
 * loading. The kind lock goes through the lock groups of mdlChgSQL, while the material and
 * specification locks are marks handled by kamoku_marks. Save takes no lock and tests no cell
 * itself, so both are separate calls for the caller to make beforehand.
 */
#include "masters/pickers/name_additions.h"

#include "app/appstate.h"
#include "app/locks.h"
#include "common/sjis_text.h"
#include "masters/pickers/picker_list.h"
#include "platform/db/connection.h"
#include "platform/error.h"

namespace name_additions {

namespace {

using pickers::TextOf;
using pickers::TrimEnd;

// The code as the grid shows it: a number without leading zeros.
QString shownAdditionCode(const QString& stored)
{
    // A blank code does not parse either and so stays blank instead of turning into 0.
    bool ok = false;
    const long long n = stored.trimmed().toLongLong(&ok);
    return ok ? QString::number(n) : stored;
}

// Which part of the stored rows a kind rewrites, as a WHERE clause and its values.
QString scope(NameTable t, const Parents& p, platform::db::Params& values)
{
    // The clause starts with a blank because callers append it straight to the table name, and the
    // values must follow the order of its question marks.
    if (t == NameTable::Kamoku) {
        values = {platform::Value(p.shumoku)};
        return QStringLiteral(" WHERE 分類1 = ?");
    }
    if (t == NameTable::Zairyo || t == NameTable::Tekiyo) {
        values = {platform::Value(p.shumoku), platform::Value(p.kamoku)};
        return QStringLiteral(" WHERE 分類1 = ? AND 分類2 = ?");
    }
    // The remaining kinds have no parent: without a clause, Load reads the whole table and Save
    // deletes the whole table before inserting.
    values = {};
    return {};
}

} // namespace

QString StoredParentName(platform::db::Connection& project, NameTable table, const QString& b1, const QString& b2)
{
    std::unique_ptr<platform::db::Recordset> rs;
    if (table == NameTable::Shumoku)
        rs = project.query(QStringLiteral("SELECT 分類名称 FROM %1 WHERE 分類1 = ?").arg(meisho::tableName(NameTable::Shumoku)),
                           {platform::Value(b1)});
    else if (!b1.isEmpty())
        rs = project.query(QStringLiteral("SELECT 分類名称 FROM %1 WHERE 分類1 = ? AND 分類2 = ?")
                               .arg(meisho::tableName(NameTable::Kamoku)),
                           {platform::Value(b1), platform::Value(b2)});
    else
        rs = project.query(QStringLiteral("SELECT 分類名称 FROM %1 WHERE 分類2 = ?").arg(meisho::tableName(NameTable::Kamoku)),
                           {platform::Value(b2)});
    if (rs->eof())
        return {};
    const QString n = rs->value(0).toText().trimmed();
    return n.isEmpty() ? QStringLiteral(" ") : n;
}

const KindInfo& kindInfo(NameTable t)
{
    // Built once, on the first call, and kept for the life of the program, so the returned
    // references stay valid.
    static const std::vector<KindInfo> kinds = [] {
        std::vector<KindInfo> k;
        for (NameTable table : meisho::allTables()) {
            KindInfo i;
            i.table = table;
            i.button = table == NameTable::Type ? QStringLiteral("タイプ") : QString::fromUtf16(meisho::info(table).shortName);
            if (table == NameTable::Tekiyo)
                i.button = QStringLiteral("規格");
            i.codeChars = table == NameTable::Shumoku ? 2 : table == NameTable::Naigai ? 1 : 3;
            i.nameChars = meisho::info(table).nameBytes;
            i.pickerKind = meisho::openKind(table);
            i.fixedRows = table == NameTable::Naigai;
            k.push_back(i);
        }
        return k;
    }();
    // Table numbers start at 1 and the list at 0, so number 12 is element 11. This holds only
    // while meisho::allTables() lists the tables in number order.
    return kinds[static_cast<size_t>(meisho::tableNumber(t) - 1)];
}

QString captionOf(NameTable t) { return kindInfo(t).button + QStringLiteral("名称"); }

std::vector<GridRow> Load(platform::db::Connection& project, NameTable t, const Parents& p)
{
    // Filled by scope, which therefore has to run before the query is built.
    platform::db::Params values;
    const QString where = scope(t, p, values);
    QString order;
    switch (t) {
    case NameTable::Shumoku: order = QStringLiteral("分類1"); break;
    case NameTable::Kamoku: order = QStringLiteral("分類1, 分類2"); break;
    case NameTable::Zairyo:
    case NameTable::Tekiyo: order = QStringLiteral("分類1, 分類2, 分類3"); break;
    default: order = QStringLiteral("分類3"); break;
    }
    // Position in the SELECT list below: 種目 codes stand in 分類1, 科目 codes in 分類2, all others in
    // 分類3. Changing the column order there breaks this.
    const int codeColumn = t == NameTable::Shumoku ? 0 : t == NameTable::Kamoku ? 1 : 2;
    auto rs = project.query(QStringLiteral("SELECT DISTINCT 分類1, 分類2, 分類3, 分類名称 FROM %1%2 ORDER BY %3")
                                .arg(meisho::tableName(t), where, order),
                            values);
    std::vector<GridRow> out;
    const int nameChars = kindInfo(t).nameChars;
    for (; !rs->eof(); rs->moveNext()) {
        GridRow r;
        r.code = shownAdditionCode(TextOf(rs->value(codeColumn)));
        QString name = TextOf(rs->value(3));
        // The cut counts characters, whereas PasteWidthError counts bytes. It comes before the
        // trimming, so blanks left at the end by the cut go as well.
        if (nameChars == 24)
            name = name.left(24);
        r.name = TrimEnd(name);
        out.push_back(r);
    }
    return out;
}

std::optional<StoredRow> storedRow(NameTable t, const Parents& p, const GridRow& row)
{
    const meisho::NameTableInfo& i = meisho::info(t);
    const auto code = meisho::formCode(row.code, i.codeWidth);
    if (!code)
        return std::nullopt;
    StoredRow s;
    s.codeClass = QString(QChar(i.codeClass));
    // The zero codes fill the levels a kind does not use. A 科目 with code 007 under work kind 01
    // becomes 01, 007, 000; a 材料 with code 012 under that pair becomes 01, 007, 012. Kinds without
    // parents also store p.shumoku in 分類1, although Load does not filter them by it.
    s.bunrui1 = p.shumoku;
    s.bunrui2 = QStringLiteral("000");
    s.bunrui3 = QStringLiteral("000");
    switch (t) {
    case NameTable::Shumoku: s.bunrui1 = *code; break;
    case NameTable::Kamoku: s.bunrui2 = *code; break;
    case NameTable::Zairyo:
    case NameTable::Tekiyo:
        s.bunrui2 = p.kamoku;
        s.bunrui3 = *code;
        break;
    default: s.bunrui3 = *code; break;
    }
    s.name = TrimEnd(row.name);
    // An empty name is kept as one blank, which Load trims away again.
    if (s.name.isEmpty())
        s.name = QStringLiteral(" ");
    return s;
}

std::optional<int> Save(platform::db::Connection& project, NameTable t, const Parents& p,
                        const std::vector<GridRow>& rows, QString* error)
{
    platform::db::Params values;
    const QString where = scope(t, p, values);
    const QString table = meisho::tableName(t);
    // Stays 0 until the first insert is tried, which is how a failed delete is told apart from a
    // failed row.
    int failedRow = 0;
    // Stands outside the try block: when the transaction cannot start, the error goes to the
    // caller and no rollback is attempted.
    project.beginWriteTrans();
    try {
        project.execute(QStringLiteral("DELETE FROM %1%2").arg(table, where), values);
        const QString insert =
            QStringLiteral("INSERT INTO %1 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES (?, ?, ?, ?, ?)").arg(table);
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto s = storedRow(t, p, rows[i]);
            // A row whose code was cleared is left out here and so disappears, since the delete
            // above already removed its stored row.
            if (!s)
                continue;
            // Set before the insert so that the handler knows the row being written. Skipped rows
            // still count: if row 1 is blank and row 2 is refused, the result is 2.
            failedRow = static_cast<int>(i) + 1;
            project.execute(insert, {platform::Value(s->codeClass), platform::Value(s->bunrui1),
                                     platform::Value(s->bunrui2), platform::Value(s->bunrui3), platform::Value(s->name)});
        }
        project.commitTrans();
        return std::nullopt;
    } catch (const platform::Error& e) {
        // Brings back the deleted rows together with undoing the inserts.
        project.rollbackTrans();
        if (error)
            *error = e.description();
        return failedRow;
    }
}

QString duplicateMessage(int row)
{
    return QString::number(row) + QStringLiteral("行目 ｺｰﾄﾞが重複しています。入力し直してください。");
}

bool KubunLock(app::AppState& s, const QString& projectDb, NameTable t)
{
    // Only Busy gives true; any other result of the lock call reads as not busy.
    return mdlChgSQL::LockGroupTake(s, mdlChgSQL::LockGroup::NameAddition, meisho::tableNumber(t), projectDb) == app::LockResult::Busy;
}

void KubunUnlock(app::AppState& s, const QString& projectDb, NameTable t)
{
    mdlChgSQL::LockGroupRelease(s, mdlChgSQL::LockGroup::NameAddition, meisho::tableNumber(t), projectDb);
}

namespace {

// Takes either mark for the pair in p. The holder is copied only when the mark is busy, so
// otherwise s.haitaUser keeps its earlier value.
bool rowLock(app::AppState& s, platform::db::Connection& project, kamoku_marks::Mark m, const Parents& p)
{
    const auto r = kamoku_marks::take(project, m, s.loginName, p.shumoku, p.kamoku);
    if (r.busy)
        s.haitaUser = r.holder;
    return r.busy;
}

} // namespace

bool ZaiRowLock(app::AppState& s, platform::db::Connection& project, const Parents& p)
{
    return rowLock(s, project, kamoku_marks::Mark::Zairyo, p);
}

bool KikRowLock(app::AppState& s, platform::db::Connection& project, const Parents& p)
{
    return rowLock(s, project, kamoku_marks::Mark::Kikaku, p);
}

void del_Zairyoumstuse(app::AppState& s, platform::db::Connection& project, const Parents& p)
{
    kamoku_marks::release(project, kamoku_marks::Mark::Zairyo, s.loginName, p.shumoku, p.kamoku);
}

void del_Kikakumstuse(app::AppState& s, platform::db::Connection& project, const Parents& p)
{
    kamoku_marks::release(project, kamoku_marks::Mark::Kikaku, s.loginName, p.shumoku, p.kamoku);
}

} // namespace name_additions

namespace name_additions {

// The tests run from form to meaning and the first failure is reported. Later ones rely on earlier
// ones: after the digit and width tests the text has one to three digits, so the conversion to a
// number cannot fail or overflow.
std::optional<CellError> CodeEditError(NameTable t, const QString& text, const QStringList& otherCodes)
{
    const QString entry = QStringLiteral("ｺｰﾄﾞ入力確認");
    const QString code = text.trimmed();
    bool digits = !code.isEmpty();
    // Only the ASCII digits pass; full-width digits, signs and decimal points are refused.
    for (QChar ch : code)
        digits = digits && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    if (!digits)
        return CellError{QStringLiteral("ｺｰﾄﾞには数値を入力してください。"), entry};
    const int width = kindInfo(t).codeChars;
    // Leading zeros count towards the width: 0011 is refused for a three-character kind although
    // its value is 11.
    if (code.size() > width) {
        const QString n = width == 2 ? QStringLiteral("２") : width == 1 ? QStringLiteral("１") : QStringLiteral("３");
        return CellError{n + QStringLiteral("桁の数値を入力してください。"), entry};
    }
    const int value = code.toInt();
    if (t == NameTable::Naigai && (value < 1 || value > 3))
        return CellError{QStringLiteral("内外ｺｰﾄﾞは1～3範囲内で入力してください。"), entry};
    // Only the lower bound needs a test, as three digits cannot exceed 999. The value decides, so
    // 010 is refused as 10.
    if (t == NameTable::Kubun && value < 11)
        return CellError{QStringLiteral("仕上区分ｺｰﾄﾞは11～999範囲内で入力してください。"), entry};
    if (t == NameTable::Kamoku) {
        // The caller must leave the edited row's own code out of otherCodes, or an unchanged code
        // would clash with itself.
        for (const QString& other : otherCodes)
            if (other.trimmed() == code)
                return CellError{QStringLiteral("ｺｰﾄﾞが重複しています。入力し直してください。"), QStringLiteral("重複ｴﾗｰ")};
    }
    return std::nullopt;
}

std::optional<CellError> PasteWidthError(NameTable t, const QString& cellText, const QString& selected,
                                         const QString& pasted)
{
    const int limit = kindInfo(t).nameChars;
    // The selected text is subtracted because the paste replaces it. With a limit of 24, a cell of
    // 20 bytes with 4 selected takes a paste of 8 (20 - 4 + 8 = 24), but not one of 10 (26).
    const int bytes = kyotu::SjisLenB(cellText) - kyotu::SjisLenB(selected) + kyotu::SjisLenB(pasted);
    if (bytes <= limit)
        return std::nullopt;
    return CellError{limit == 64 ? QStringLiteral("名称には６４文字までしか入力できません。")
                                 : QStringLiteral("名称には２４文字までしか入力できません。"),
                     QStringLiteral("文字数確認")};
}

} // namespace name_additions
