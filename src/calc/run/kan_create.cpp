/*
 * Builds the portion heads of a calculation and fills a finish list with the finishes it lacks.
 * Kan_Create loads the name tables, walks the portion outline while carrying work type and
 * portions from row to row, and replaces 部分鑑 with the result. B1Fill_Create compares list, file
 * and take-off by one normalised key and appends the lines of what is lacking. Both gather their
 * rows in memory first and write them in one transaction, so a failed write leaves the table as it
 * was.
 */
#include "calc/run/kan_create.h"

#include "app/name_kinds.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/error.h"
#include "platform/value_text.h"

#include <QHash>
#include <QSet>

namespace maesyori {

using platform::Value;
using platform::db::Connection;

namespace {

using platform::fieldtext::text;
using platform::fieldtext::blank;
QString zeroFilled(const QString& s) { return text(kyotu::LSpaceToZero(s)); }
QString zeroFilledCode(const QString& s) { return text(kyotu::LSpaceToZeroCode(s)); }

// The names of one name table by one of its code columns: the copy's own
// first, then the master's; the first row of a code wins.
class Names {
public:
    // Both tables are read whole here, so that of() answers from memory while the outline is being
    // walked.
    Names(Connection& copy, Connection* master, const QString& table, const QString& column)
    {
        read(copy, table, column, own_);
        if (master)
            read(*master, table, column, master_);
    }
    QString of(const QString& code) const
    {
        // A code the copy holds wins even when its name there is empty; a code in neither table
        // gives an empty name.
        const auto it = own_.constFind(code);
        const QString name = it != own_.constEnd() ? *it : master_.value(code);
        return func::SjisCutB(name, 24);
    }

private:
    static void read(Connection& db, const QString& table, const QString& column, QHash<QString, QString>& into)
    {
        // A missing table counts as one without names, not as a failure.
        if (!db.tableExists(table))
            return;
        auto rs = db.query(QStringLiteral("SELECT %1, 分類名称 FROM %2").arg(column, table));
        for (; !rs->eof(); rs->moveNext()) {
            const QString code = text(rs->value(0));
            if (!into.contains(code))
                into.insert(code, text(rs->value(1)));
        }
    }
    QHash<QString, QString> own_, master_;
};

} // namespace

void Kan_Create(Connection& copy, Connection* names)
{
    const Names works(copy, names, meisho::tableName(meisho::NameTable::Shumoku), QStringLiteral("分類1"));
    const Names portions(copy, names, meisho::tableName(meisho::NameTable::Bubun), QStringLiteral("分類3"));
    const Names sums(copy, names, meisho::tableName(meisho::NameTable::Shukei), QStringLiteral("分類3"));
    const QString three(3, QLatin1Char(' '));
    std::vector<std::vector<Value>> rows;
    const auto add = [&](const char* kind, const QString& work, const QString& p1, const QString& p2,
                         const QString& sum, const QString& name) {
        // The size is taken before the row is added, so the keys run 1, 2, 3 in writing order.
        rows.push_back({QString::fromLatin1(kind), work, p1, p2, sum, name, static_cast<qint64>(rows.size()) + 1});
    };
    // Work type and portions carry down: an outline row that leaves one blank belongs to the last
    // one named. Three blanks stand for a portion level not given.
    QString work, p1 = three, p2 = three;
    auto rs = copy.query(QStringLiteral("SELECT 種目ｺｰﾄﾞ, 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2, 集計ｺｰﾄﾞ FROM O_建物部分別A3 ORDER BY 連番, 枝番"));
    for (; !rs->eof(); rs->moveNext()) {
        const QString w = text(rs->value(0)), c1 = text(rs->value(1)), c2 = text(rs->value(2)), s = text(rs->value(3));
        if (!blank(w)) {
            work = zeroFilled(w);
            add("0", work, three, three, three, works.of(work));
        }
        if (!blank(c1)) {
            p1 = zeroFilledCode(c1);
            // A new level 1 ends the level 2 before it; otherwise a summary code below it would be
            // filed under the old portion.
            p2 = three;
            add("1", work, zeroFilled(c1), three, three, portions.of(p1));
        }
        if (!blank(c2)) {
            p2 = zeroFilledCode(c2);
            add("1", work, p1, p2, three, portions.of(p2));
        }
        // The row keeps the summary code as the outline has it, with one blank added, while its
        // name is looked up under the zero-filled code with a "0" in front. The two forms are not
        // interchangeable.
        if (!blank(s))
            add("1", work, p1, p2, s + QLatin1Char(' '), sums.of(QStringLiteral("0") + zeroFilled(s)));
    }
    rs.reset();
    copy.beginWriteTrans();
    try {
        // The old rows go even when the outline gave none, so an empty outline leaves an empty
        // table; a failing insert brings them back through the rollback.
        copy.execute(QStringLiteral("DELETE FROM 部分鑑"));
        if (!rows.empty())
            copy.bulkInsert(QStringLiteral("部分鑑"),
                            {QStringLiteral("区分"), QStringLiteral("種目ｺｰﾄﾞ"), QStringLiteral("部分1ｺｰﾄﾞ"),
                             QStringLiteral("部分2ｺｰﾄﾞ"), QStringLiteral("集計ｺｰﾄﾞ"), QStringLiteral("名称"),
                             QStringLiteral("キー")},
                            rows);
        copy.commitTrans();
    } catch (...) {
        copy.rollbackTrans();
        throw;
    }
}

namespace {

// A finish's part or finish code as three digits: "000" when blank, a
// number zero-filled to three, any other code trimmed.
QString threeDigits(const QString& code)
{
    const QString t = code.trimmed();
    if (t.isEmpty())
        return QStringLiteral("000");
    bool number = false;
    const qlonglong n = t.toLongLong(&number);
    // "5" and "0005" both give "005". "1234" keeps its four digits, and "+5", "-5" or "A1" pass
    // through as text.
    if (number && n >= 0 && !t.startsWith(u'+'))
        return QString::number(n).rightJustified(3, u'0');
    return t;
}

// The same code as the head line of a finish shows it: without leading
// zeros, right-aligned in three ("000" three blanks).
QString headCode(const QString& threeDigitCode)
{
    qsizetype i = 0;
    while (i < threeDigitCode.size() && threeDigitCode[i] == u'0')
        ++i;
    return threeDigitCode.mid(i).rightJustified(3, u' ');
}

// MAX over a table without rows is Null; taken as 0, it lets the numbering begin at 1.
qint64 whole(const Value& v) { return v.isNull() || v.isEmpty() ? 0 : v.toInt(); }

// Codes written differently meet in one key: " 5" and "12" give "005|012". B1Fill_Create splits
// the key at the bar again for the codes it writes.
QString finishKey(const QString& part, const QString& finish) { return threeDigits(part) + u'|' + threeDigits(finish); }

} // namespace

int B1Fill_Create(Connection& work, Connection& list)
{
    // The finishes the list holds, its highest number and its rows.
    QSet<QString> present;
    for (auto rs = work.query(QStringLiteral("SELECT 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1")); !rs->eof(); rs->moveNext()) {
        const QString part = text(rs->value(0)), finish = text(rs->value(1));
        // Lines blank in both codes are a finish's follow-on lines, as written further down; taken
        // in, they would count as a finish "000|000".
        if (!blank(part) || !blank(finish))
            present.insert(finishKey(part, finish));
    }
    qint64 number = whole(work.scalar(QStringLiteral("SELECT MAX(連番) FROM O_仕上ﾘｽﾄB1")));
    const qint64 before = whole(work.scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1")));
    qint64 key = whole(work.scalar(QStringLiteral("SELECT MAX(キー１) FROM O_仕上ﾘｽﾄB1")));

    // The finishes of the file, and the ones the take-off uses that the list lacks.
    QSet<QString> inFile;
    for (auto rs = list.query(QStringLiteral("SELECT 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ FROM 仕上ｺｰﾄﾞF上位")); !rs->eof(); rs->moveNext())
        inFile.insert(finishKey(text(rs->value(0)), text(rs->value(1))));
    QStringList wanted;
    QString previous;
    for (auto rs = work.query(QStringLiteral("SELECT 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上 FROM O_仕上拾Ｄ９ "
                                             "ORDER BY 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上"));
         !rs->eof(); rs->moveNext()) {
        const QString part = text(rs->value(0)), finish = text(rs->value(1));
        if (blank(part) && blank(finish))
            continue;
        const QString code = finishKey(part, finish);
        // This spares the lookups for equal neighbours only. Forms such as " 5" and "005" may sort
        // apart, and those are caught by the insert into `present`.
        if (code == previous)
            continue;
        previous = code;
        // A finish is added once, whatever form its codes take on the lines.
        if (!present.contains(code) && inFile.contains(code)) {
            present.insert(code);
            wanted << code;
        }
    }
    if (wanted.isEmpty())
        return 0;

    // The lines of those finishes in the file, in their order.
    const QSet<QString> wantedSet(wanted.cbegin(), wanted.cend());
    QHash<QString, std::vector<std::vector<Value>>> linesOf;
    auto rs = list.query(QStringLiteral("SELECT 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 連番, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 振替科目, 資料有無, "
                                        "集計ｺｰﾄﾞ, 仕上名称, 規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格, 規格名称, 変換係数, 内訳数量, "
                                        "単位ｺｰﾄﾞ FROM 仕上ﾘｽﾄF下位 ORDER BY 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 連番"));
    for (; !rs->eof(); rs->moveNext()) {
        const QString code = finishKey(text(rs->value(0)), text(rs->value(1)));
        if (!wantedSet.contains(code))
            continue;
        std::vector<Value> line;
        // Fields 0 and 1 went into the key. The line keeps the file's 連番 at index 0 and the values
        // to be copied after it.
        for (int i = 2; i < rs->fieldCount(); ++i)
            line.push_back(rs->value(i));
        linesOf[code].push_back(std::move(line));
    }
    rs.reset();

    // The order is that of the rows built below: eight values made there, then the file's twelve
    // in the order of the SELECT above. A column moved in one place must move in the other, or
    // values land under the wrong names.
    QStringList columns{QStringLiteral("キー１"), QStringLiteral("区分"), QStringLiteral("連番"), QStringLiteral("枝番"),
                        QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄ部位ｺｰﾄﾞ"),
                        QStringLiteral("仕上ﾘｽﾄ仕上ｺｰﾄﾞ"), QStringLiteral("仕上名称ｺｰﾄﾞ科目"), QStringLiteral("仕上名称ｺｰﾄﾞ材料"),
                        QStringLiteral("振替科目"), QStringLiteral("資料有無"), QStringLiteral("集計ｺｰﾄﾞ"), QStringLiteral("仕上名称"),
                        QStringLiteral("規格名称ｺｰﾄﾞ分類"), QStringLiteral("規格名称ｺｰﾄﾞ規格"), QStringLiteral("規格名称"),
                        QStringLiteral("変換係数"), QStringLiteral("内訳数量"), QStringLiteral("単位")};
    // The memory marks belong to lists that carry them.
    const bool memory = work.columnExists(QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("ﾒﾓﾘｰM")) &&
                        work.columnExists(QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("ﾒﾓﾘｰ記号"));
    if (memory)
        columns << QStringLiteral("ﾒﾓﾘｰM") << QStringLiteral("ﾒﾓﾘｰ記号");
    const QString three(3, u' ');
    std::vector<std::vector<Value>> rows;
    for (const QString& code : wanted) {
        // One 連番 for each finish; a finish without lines in the file uses up its number and writes
        // nothing.
        ++number;
        const QString part = headCode(code.section(u'|', 0, 0)), finish = headCode(code.section(u'|', 1, 1));
        for (const std::vector<Value>& line : linesOf.value(code)) {
            // The line numbered 1 in the file shows the list codes, the others three blanks. 枝番
            // does not restart with a finish: with 40 rows in the list before, the new ones get
            // 41, 42 and so on.
            const bool head = whole(line[0]) == 1;
            std::vector<Value> row{++key, QStringLiteral("B1"), number, before + static_cast<qint64>(rows.size()) + 1,
                                   part, finish, head ? part : three, head ? finish : three};
            row.insert(row.end(), line.begin() + 1, line.end());
            // These two values answer the two columns added under the same condition; row and
            // column list must stay equally long.
            if (memory) {
                row.emplace_back(QStringLiteral(" "));
                row.emplace_back(QString(5, u' '));
            }
            rows.push_back(std::move(row));
        }
    }
    // Reached when the file names the wanted finishes but has no lines for them; no transaction is
    // opened then.
    if (rows.empty())
        return 0;
    work.beginWriteTrans();
    try {
        work.bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"), columns, rows);
        work.commitTrans();
    } catch (...) {
        work.rollbackTrans();
        throw;
    }
    return static_cast<int>(rows.size());
}

} // namespace maesyori
