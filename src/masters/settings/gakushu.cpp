/*
 * Reads, checks and saves the finish names and their cost-item codes kept in 学習マスター. list returns
 * the filtered rows together with the names exactly as stored, and check and save need that same
 * Listing to know which stored rows the edited grid replaces. check is to be run before save,
 * because save itself does not test for duplicates, length or a zero code. Codes are shown without
 * their leading zeros and are padded again on saving.
 */
#include "masters/settings/gakushu.h"

#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/value_text.h"

#include <QHash>
#include <QSet>

namespace Gakushu {

using platform::Value;
using platform::db::Connection;

namespace {

const QString kTable = QStringLiteral("学習マスター");

using platform::fieldtext::text;

// The key for comparing names. Grid rows and stored rows must both pass through it, or names that
// differ only in form would not meet.
QString normalised(const QString& name)
{
    QString t = name.trimmed();
    return func::NormalizeText(t);
}

// The search text as a LIKE pattern that finds it anywhere, its wildcard
// characters taken literally (escape "!").
QString containsPattern(const QString& search)
{
    QString p;
    // "50%_a" becomes "%50!%!_a%". The pattern works only together with the ESCAPE '!' clause in
    // list. "[" is escaped as well because some SQL dialects, SQL Server's among them, read it as
    // a wildcard.
    for (QChar ch : search) {
        if (ch == u'!' || ch == u'%' || ch == u'_' || ch == u'[')
            p += u'!';
        p += ch;
    }
    return u'%' + p + u'%';
}

// True when the listing stands for the whole table. check can then skip the stored rows, and save
// may delete everything at once.
bool allFiltered(const Filter& f) { return f.code == kAll && f.search.isEmpty(); }

} // namespace

QString shownLearnedCode(const QString& stored)
{
    return kyotu::LZeroToSpace(stored).toDisplayText().trimmed();
}

// Pads to three places: "5" becomes "005". rightJustified does not shorten, so a longer code keeps
// its length.
QString storedCode(const QString& typed)
{
    return kyotu::LSpaceToZero(typed.trimmed().rightJustified(3, u' ')).toDisplayText();
}

std::vector<QString> comboCodes(Connection& c)
{
    std::vector<QString> out;
    QSet<QString> seen;
    for (auto rs = c.query(QStringLiteral("SELECT DISTINCT 振替科目 FROM 学習マスター ORDER BY 振替科目")); !rs->eof();
         rs->moveNext()) {
        const QString shown = shownLearnedCode(text(rs->value(0)));
        // DISTINCT compares the stored text, so "005" and "5" arrive as two rows but look the same
        // once shown; the set keeps the first.
        if (!seen.contains(shown)) {
            seen.insert(shown);
            out.push_back(shown);
        }
    }
    return out;
}

Listing list(Connection& c, const Filter& f)
{
    Listing l;
    l.filter = f;
    QString where;
    platform::db::Params params;
    if (!f.search.isEmpty()) {
        where = QStringLiteral(" WHERE 仕上名称 LIKE ? ESCAPE '!'");
        params.push_back(containsPattern(f.search));
    }
    auto rs = c.query(QStringLiteral("SELECT 仕上名称, 振替科目 FROM 学習マスター%1 ORDER BY 振替科目, 仕上名称").arg(where),
                      params);
    for (; !rs->eof(); rs->moveNext()) {
        const QString code = shownLearnedCode(text(rs->value(1)));
        // A code is matched as the combo shows it, so every stored form of
        // the chosen cost item is listed (and only those are replaced).
        if (f.code != kAll && code != f.code)
            continue;
        const QString name = text(rs->value(0));
        // Kept untrimmed because save deletes by exact match on this text, while the row beside it
        // carries the trimmed name for display.
        l.storedNames.push_back(name);
        l.rows.push_back({name.trimmed(), code});
    }
    return l;
}

std::optional<CheckError> check(Connection& c, const Listing& listing, const std::vector<Row>& grid)
{
    const QString checkTitle = QStringLiteral("チェックエラー");
    const QString dupTitle = QStringLiteral("重複エラー");
    for (size_t i = 0; i < grid.size(); ++i) {
        const Row& r = grid[i];
        if (r.name.trimmed().isEmpty())
            continue;
        const int n = int(i) + 1;
        if (r.code.trimmed().isEmpty())
            return CheckError{n, QStringLiteral("%1行目の振替科目が空です。").arg(n), checkTitle};
        // toInt also returns 0 for text that is not a number, so letters are refused with the same
        // message as a zero.
        if (r.code.trimmed().toInt() == 0)
            return CheckError{n, QStringLiteral("%1行目の振替科目が｢0｣以外を入力する。").arg(n), checkTitle};
        if (kyotu::SjisLenB(r.name) > 64)
            return CheckError{n, QStringLiteral("%1行目の材料名称が長すぎます。64バイト以内で入力してください。").arg(n),
                              checkTitle};
    }
    // Rows that share a name: the first row that has a later twin, and its
    // first twin.
    QHash<QString, int> first;
    // Holds the 1-based row of the first later twin, 0 for none. With the names A, B, A, A entry 0
    // becomes 3, and rows 1 and 3 are reported; the fourth row does not replace the 3.
    std::vector<int> twinOf(grid.size(), 0);
    std::vector<QString> keys(grid.size());
    for (size_t i = 0; i < grid.size(); ++i) {
        if (grid[i].name.trimmed().isEmpty())
            continue;
        keys[i] = normalised(grid[i].name);
        auto it = first.find(keys[i]);
        if (it == first.end())
            first.insert(keys[i], int(i));
        else if (twinOf[size_t(*it)] == 0)
            twinOf[size_t(*it)] = int(i) + 1;
    }
    for (size_t j = 0; j < grid.size(); ++j)
        if (twinOf[j])
            return CheckError{int(j) + 1, QStringLiteral("%1行目と%2行目の材料名称が重複しています。").arg(j + 1).arg(twinOf[j]),
                              dupTitle};
    if (allFiltered(listing.filter))
        return std::nullopt;
    // Stored rows outside the listing that carry a grid name.
    const QSet<QString> listed(listing.storedNames.begin(), listing.storedNames.end());
    QHash<QString, QString> outside; // normalised name -> shown code
    for (auto rs = c.query(QStringLiteral("SELECT 仕上名称, 振替科目 FROM 学習マスター")); !rs->eof(); rs->moveNext()) {
        const QString name = text(rs->value(0));
        // Listed rows are left out because save replaces them, so a clash with them is no clash.
        if (name.trimmed().isEmpty() || listed.contains(name))
            continue;
        outside.insert(normalised(name), shownLearnedCode(text(rs->value(1))));
    }
    for (size_t i = 0; i < grid.size(); ++i) {
        if (keys[i].isEmpty())
            continue;
        auto it = outside.find(keys[i]);
        if (it != outside.end())
            return CheckError{int(i) + 1,
                              QStringLiteral("%1行目の材料名称は\r振替科目｢%2｣で登録されています。").arg(i + 1).arg(*it),
                              dupTitle};
    }
    return std::nullopt;
}

void save(Connection& c, const Listing& listing, const std::vector<Row>& grid)
{
    std::vector<std::vector<Value>> rows;
    for (const Row& r : grid)
        if (!r.name.trimmed().isEmpty() && !r.code.trimmed().isEmpty())
            rows.push_back({Value(r.name), Value(storedCode(r.code))});
    // Tells a grid emptied on purpose from one with only incomplete rows. The empty grid goes on
    // and deletes the listed rows without inserting any; the other returns before the transaction
    // starts.
    bool gridHasData = false;
    for (const Row& r : grid)
        gridHasData = gridHasData || !r.name.trimmed().isEmpty() || !r.code.trimmed().isEmpty();
    if (gridHasData && rows.empty())
        return; // codes without names: nothing is written
    c.beginWriteTrans();
    try {
        if (allFiltered(listing.filter)) {
            c.execute(QStringLiteral("DELETE FROM 学習マスター"));
        } else {
            // Only the names that were listed are deleted, so rows hidden by the filter survive.
            for (const QString& name : listing.storedNames)
                c.execute(QStringLiteral("DELETE FROM 学習マスター WHERE 仕上名称 = ?"), {name});
        }
        if (!rows.empty())
            c.bulkInsert(kTable, {QStringLiteral("仕上名称"), QStringLiteral("振替科目")}, rows);
        c.commitTrans();
    } catch (...) {
        // Deletion and insertion stand or fall together: on any exception the old rows come back
        // and the caller still receives the error.
        c.rollbackTrans();
        throw;
    }
}

void clearAll(Connection& c)
{
    c.truncateTable(kTable);
}

} // namespace Gakushu
