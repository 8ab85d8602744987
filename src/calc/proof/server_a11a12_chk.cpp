/*
 * Numbers the rows of three outline tables, then reads them and the job data back and records a
 * finding for each rule a row breaks. The renumbering has to come first, because the findings
 * identify their rows by SEQNO. The table checks look codes up in the project and then in the name
 * master, and afterwards pass the same codes to the copy step, so a name held by the master alone
 * raises no finding. The error texts are loaded once at the start, shared by the checks through
 * one member and cleared at the end. A database error is not turned into a finding but leaves as
 * an exception.
 */
#include "calc/proof/server_a11a12_chk.h"

#include "calc/proof/check_rows.h"
#include "common/sjis_text.h"
#include "takeoff/expand/cell_text.h"

#include <QHash>
#include <map>

namespace A11A12_CHKV3 {

using platform::Value;
using proof::Rows;
using cell_text::blank;
using platform::fieldtext::text;
using cell_text::trimmed;

namespace {

// Blank, or no blank after the leading blanks.
bool oneWord(const QString& s) { return !trimmed(s).contains(u' '); }

// The trim comes before the padding, so blanks around a stored code do not count towards the
// width. The lookups use width 2 for 分類1 and 3 for 分類2 and 分類3.
QString zeroed(const QString& s, int width) { return kyotu::PadZeroLB(trimmed(s), width); }

// Holds references to the connection and the sources, so both must outlive the object.
class Check {
public:
    Check(Connection& project, const Sources& s) : db_(project), s_(s) {}

    int main()
    {
        // Without a text source the code table stays as constructed and the checks still run.
        if (s_.errorTexts)
            codes_.load(*s_.errorTexts, Chk_ErrorCommon::CodeSet::Outline);
        for (const char* t : {"O_建物科目A2", "O_建物部分別A3", "O_建物ﾀｲﾌﾟA4"})
            renumber(QString::fromUtf8(t));
        A1Check();
        A2Check();
        // The fifth argument goes into each finding beside the area: 1 for A2, 2 for A3 and 3 for
        // A4, the same numbers the row checks of those tables use.
        dupCheck(QStringLiteral("O_建物科目A2"), QStringLiteral("種目ｺｰﾄﾞ"), QStringLiteral("A20030"), QStringLiteral("A2"), 1);
        dupCheck(QStringLiteral("O_建物科目A2"), QStringLiteral("科目ｺｰﾄﾞ"), QStringLiteral("A20060"), QStringLiteral("A2"), 1);
        A3Check();
        dupCheck(QStringLiteral("O_建物部分別A3"), QStringLiteral("種目ｺｰﾄﾞ"), QStringLiteral("A30020"), QStringLiteral("A3"), 2);
        dupCheck(QStringLiteral("O_建物部分別A3"), QStringLiteral("集計ｺｰﾄﾞ"), QStringLiteral("A30100"), QStringLiteral("A3"), 2);
        dupCheck(QStringLiteral("O_建物部分別A3"), QStringLiteral("部位ｺｰﾄﾞ"), QStringLiteral("A30090"), QStringLiteral("A3"), 2);
        // Kept apart from dupCheck because a portion code may repeat across two columns, while
        // dupCheck compares the values of one.
        portionDupCheck();
        A4Check();
        dupCheck(QStringLiteral("O_建物ﾀｲﾌﾟA4"), QStringLiteral("ﾀｲﾌﾟｺｰﾄﾞ"), QStringLiteral("A40060"), QStringLiteral("A4"), 3);
        dupCheck(QStringLiteral("O_建物ﾀｲﾌﾟA4"), QStringLiteral("ﾀｲﾌﾟ名称ｺｰﾄﾞ"), QStringLiteral("A40040"), QStringLiteral("A4"), 3);
        codes_.clear();
        return 0;
    }

private:
    void out(const QString& code, const Value& seq, int pair, const QString& area)
    {
        // A null SEQNO is recorded as 0, the number also used for findings that belong to no row,
        // such as an empty job data table.
        Chk_ErrorCommon::ErrorOut(db_, codes_, code, seq.isNull() ? 0 : seq.toDouble(), pair, area);
    }

    // SEQNO as the row's place in 連番, 枝番 order, in one transaction.
    void renumber(const QString& table)
    {
        const Rows rows(db_, QStringLiteral("SELECT 連番, 枝番 FROM ") + table + QStringLiteral(" ORDER BY 連番, 枝番"));
        db_.beginWriteTrans();
        try {
            // Numbers start at 1: keys (1,1), (1,2), (2,1) get SEQNO 1, 2, 3. Rows sharing both
            // keys are updated together and end with the same, later number.
            for (int i = 0; i < rows.size(); ++i)
                db_.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET SEQNO = ? WHERE 連番 = ? AND 枝番 = ?"),
                            {i + 1, rows.at(i, 0), rows.at(i, 1)});
            db_.commitTrans();
        } catch (...) {
            // The transaction may already be over when a commit fails, so the rollback depends on
            // its state. The first error is then passed on.
            if (db_.inTransaction())
                db_.rollbackTrans();
            throw;
        }
    }

    // A name of the project, else of the master.
    bool named(const char* table, const QString& where, const platform::db::Params& p)
    {
        const QString sql = QStringLiteral("SELECT 1 FROM ") + QString::fromUtf8(table) + QStringLiteral(" WHERE ") + where;
        // The master is asked just when the project has no match; with no master bound, the
        // project alone decides.
        return !db_.query(sql, p)->eof() || (s_.nameMaster && !s_.nameMaster->query(sql, p)->eof());
    }
    bool named3(const char* table, const QString& code) { return named(table, QStringLiteral("分類3 = ?"), {zeroed(code, 3)}); }

    void topUp(int n, const QString& code)
    {
        if (s_.nameMaster)
            Chk_ErrorCommon::ChkAddNameMst(n, db_, *s_.nameMaster, code);
    }

    void A1Check()
    {
        const Rows a11(db_, QStringLiteral("SELECT SEQNO, 資料建築面積, 資料延床面積, 資料延容積 FROM O_共通概要A11 ORDER BY 連番"));
        const Rows a12(db_, QStringLiteral("SELECT SEQNO, 階構成一般 FROM O_共通概要A12 ORDER BY 連番"));
        bool wrote = false;
        // Both tables must hold exactly one row. An empty one is reported with number 0, one with
        // several rows at its last row by 連番.
        if (a11.size() == 0) {
            out(QStringLiteral("A10010"), Value(0), 0, QStringLiteral("A1"));
            wrote = true;
        } else if (a11.size() > 1) {
            out(QStringLiteral("A10020"), a11.at(a11.size() - 1, 0), 0, QStringLiteral("A1"));
            wrote = true;
        }
        if (a12.size() == 0) {
            out(QStringLiteral("A10030"), Value(0), 0, QStringLiteral("A1"));
            wrote = true;
        } else if (a12.size() > 1) {
            out(QStringLiteral("A10040"), a12.at(a12.size() - 1, 0), 0, QStringLiteral("A1"));
            wrote = true;
        }
        // The field tests below read row 0 of both tables, so they run only once each is known to
        // have a single row. Without this return an empty table would be indexed.
        if (wrote)
            return;
        // Column 0 is SEQNO, so column c belongs to entry c - 1: a blank 資料延床面積 (column 2) gives
        // A10100.
        const char* areas[] = {"A10090", "A10100", "A10110"};
        for (int c = 1; c <= 3; ++c)
            if (blank(a11.at(0, c)))
                out(QString::fromUtf8(areas[c - 1]), a11.at(0, 0), 0, QStringLiteral("A1"));
        // 階構成一般 as a number from 1 to 80.
        bool ok = false;
        // A blank or non-numeric text leaves ok false and is reported like a number outside the
        // range.
        const int general = trimmed(a12.at(0, 1)).toInt(&ok);
        if (!ok || general < 1 || general > 80)
            out(QStringLiteral("A10130"), a12.at(0, 0), 0, QStringLiteral("A1"));
    }

    void A2Check()
    {
        QStringList cols{QStringLiteral("SEQNO"), QStringLiteral("区分"), QStringLiteral("連番"), QStringLiteral("種目ｺｰﾄﾞ"),
                         QStringLiteral("科目ｺｰﾄﾞ")};
        // The five fixed columns take indexes 0 to 4, so summary code n sits at 4 + n, from 5 to
        // 24. Adding a fixed column shifts that offset everywhere below.
        for (int n = 1; n <= 20; ++n)
            cols << QStringLiteral("集計ｺｰﾄﾞ%1").arg(n);
        const Rows a2(db_, QStringLiteral("SELECT ") + cols.join(u',') + QStringLiteral(" FROM O_建物科目A2 ORDER BY 連番"));
        const QString floorMode = trimmed(s_.kaibetuSiji);
        for (int i = 0; i < a2.size(); ++i) {
            const Value& seq = a2.at(i, 0);
            const QString area = text(a2.at(i, 1));
            const bool first = trimmed(a2.at(i, 2)) == u"1";
            const QString kind = text(a2.at(i, 3)), item = text(a2.at(i, 4));
            // The setting belongs to the project, not to a row, so it is tested just on rows whose
            // 連番 is 1. An empty setting passes.
            if (first && !floorMode.isEmpty() && floorMode != u"1" && floorMode != u"2")
                out(QStringLiteral("A10010"), seq, 1, area);
            // The work kind may be left blank except where 連番 is 1. Once filled, it must be one
            // word and have a name.
            if ((first && blank(kind))
                || (!blank(kind) && (!oneWord(kind) || !named("種目名称", QStringLiteral("分類1 = ?"), {zeroed(kind, 2)}))))
                out(QStringLiteral("A20020"), seq, 1, area);
            if (!blank(item) && (!oneWord(item) || !named("科目名称", QStringLiteral("分類2 = ?"), {zeroed(item, 3)})))
                out(QStringLiteral("A20050"), seq, 1, area);
            bool blankSeen = false, gapReported = false;
            QHash<QString, int> levels; // how many levels hold each code
            // Counted ahead of the main loop, so that a level can tell whether its code also
            // stands at a later level.
            for (int n = 1; n <= 20; ++n)
                if (const QString code = text(a2.at(i, 4 + n)); !blank(code))
                    ++levels[trimmed(code)];
            for (int n = 1; n <= 20; ++n) {
                const QString code = text(a2.at(i, 4 + n));
                // The finding number is derived from the level in steps of 20: level 1 gives
                // A20070, level 2 A20090 and level 20 A20450.
                if (!blank(code) && (!oneWord(code) || !named3("集計名称", code)))
                    out(QStringLiteral("A2%1").arg(70 + 20 * (n - 1), 4, 10, QLatin1Char('0')), seq, 1, area);
                if (blank(code)) {
                    blankSeen = true;
                } else if (blankSeen && !gapReported) {
                    // A gap is reported once per row, at the first filled level after a blank one.
                    // With levels 1, 3 and 4 filled, level 3 gives A20120 and level 4 nothing.
                    out(QStringLiteral("A2%1").arg(80 + 20 * (n - 1), 4, 10, QLatin1Char('0')), seq, 1, area);
                    gapReported = true;
                }
                // Repeats are numbered from level 2 in steps of 10: equal codes at levels 1 and 3
                // give A20480 for level 3, and level 1 has no number of its own.
                if (n >= 2 && !blank(code) && levels.value(trimmed(code)) > 1)
                    out(QStringLiteral("A2%1").arg(470 + 10 * (n - 2), 4, 10, QLatin1Char('0')), seq, 1, area);
            }
            // The first argument selects the kind of name: 1 work kind, 3 cost item, 5 summary
            // code; A3 adds 2 for portions and 4 for 部位ｺｰﾄﾞ, A4 adds 6 for type names.
            topUp(1, kind);
            topUp(3, item);
            for (int n = 1; n <= 20; ++n)
                topUp(5, text(a2.at(i, 4 + n)));
        }
    }

    void A3Check()
    {
        const Rows a3(db_, QStringLiteral("SELECT SEQNO, 区分, 連番, 種目ｺｰﾄﾞ, 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2, 集計ｺｰﾄﾞ, 部位ｺｰﾄﾞ "
                                           "FROM O_建物部分別A3 ORDER BY 連番"));
        for (int i = 0; i < a3.size(); ++i) {
            const Value& seq = a3.at(i, 0);
            const QString area = text(a3.at(i, 1));
            const QString kind = text(a3.at(i, 3));
            // On a row with 連番 1 the test is for a blank kind; on other rows a blank passes and a
            // filled kind must have a name.
            if (trimmed(a3.at(i, 2)) == u"1" ? blank(kind)
                                              : (!blank(kind) && !named("種目名称", QStringLiteral("分類1 = ?"), {zeroed(kind, 2)})))
                out(QStringLiteral("A30010"), seq, 2, area);
            // The column index and finding code here run parallel to the name tables in the next
            // array, so both must change together. The two portion columns share one name table.
            const std::pair<int, const char*> rules[] = {{4, "A30030"}, {5, "A30050"}, {6, "A30070"}, {7, "A30080"}};
            const char* tables[] = {"部分名称", "部分名称", "集計名称", "部位名称"};
            for (int r = 0; r < 4; ++r) {
                const QString code = text(a3.at(i, rules[r].first));
                if (!blank(code) && !named3(tables[r], code))
                    out(QString::fromUtf8(rules[r].second), seq, 2, area);
            }
            topUp(1, kind);
            topUp(2, text(a3.at(i, 4)));
            topUp(2, text(a3.at(i, 5)));
            topUp(4, text(a3.at(i, 7)));
            topUp(5, text(a3.at(i, 6)));
        }
    }

    void A4Check()
    {
        const Rows a4(db_, QStringLiteral("SELECT SEQNO, 区分, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数 FROM O_建物ﾀｲﾌﾟA4 ORDER BY 連番"));
        for (int i = 0; i < a4.size(); ++i) {
            const Value& seq = a4.at(i, 0);
            const QString area = text(a4.at(i, 1));
            const QString type = text(a4.at(i, 2)), name = text(a4.at(i, 3)), count = text(a4.at(i, 4));
            const QString t = trimmed(type);
            // The bounds are compared as text, so a blank type code sorts below "1" and is
            // reported as well.
            if (!oneWord(type) || t < QStringLiteral("1") || t > QStringLiteral("99"))
                out(QStringLiteral("A40010"), seq, 3, area);
            if (!blank(name) && (!oneWord(name) || !named3("ﾀｲﾌﾟ名称", name)))
                out(QStringLiteral("A40030"), seq, 3, area);
            // Digits and points are accepted, so "2.5" passes while a sign does not. An empty
            // count starts out non-numeric but is let through by the blank test below.
            bool numeric = !trimmed(count).isEmpty();
            for (QChar c : trimmed(count))
                numeric = numeric && ((c >= u'0' && c <= u'9') || c == u'.');
            if (!blank(count) && !(oneWord(count) && numeric))
                out(QStringLiteral("A40050"), seq, 3, area);
            topUp(6, name);
        }
    }

    // Every row of a run of equal values of the column (blanks skipped).
    void dupCheck(const QString& table, const QString& column, const QString& code, const QString& area, int pair)
    {
        const Rows rows(db_, QStringLiteral("SELECT SEQNO, ") + column + QStringLiteral(" FROM ") + table +
                                 QStringLiteral(" ORDER BY ") + column + QStringLiteral(", SEQNO"));
        // Grouping by trimmed value brings together codes that differ in outer blanks, which the
        // database may sort apart. Values 01, 01, 02 give two findings, one for each holder of 01,
        // the first included.
        std::map<QString, std::vector<int>> runs;
        for (int i = 0; i < rows.size(); ++i)
            if (!blank(rows.at(i, 1)))
                runs[trimmed(rows.at(i, 1))].push_back(i);
        for (const auto& [value, at] : runs)
            if (at.size() > 1)
                for (int i : at)
                    out(code, rows.at(i, 0), pair, area);
    }

    // A portion code held by more than one 部分ｺｰﾄﾞ1 or 部分ｺｰﾄﾞ2 cell.
    void portionDupCheck()
    {
        const Rows a3(db_, QStringLiteral("SELECT SEQNO, 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2 FROM O_建物部分別A3 ORDER BY SEQNO"));
        // Holds one entry per filled cell, not per row, so a row with the same code in both
        // columns is listed twice and gets two findings.
        std::map<QString, std::vector<int>> cells;
        for (int i = 0; i < a3.size(); ++i)
            for (int c : {1, 2})
                if (!blank(a3.at(i, c)))
                    cells[trimmed(a3.at(i, c))].push_back(i);
        for (const auto& [value, rows] : cells)
            if (rows.size() > 1)
                for (int i : rows)
                    out(QStringLiteral("A30060"), a3.at(i, 0), 2, QStringLiteral("A3"));
    }

    Connection& db_;
    const Sources& s_;
    // Filled by main before the first finding and read by out for each one.
    Chk_ErrorCommon::ErrorCodes codes_;
};

} // namespace

int Main(Connection& project, const Sources& sources) { return Check(project, sources).main(); }

} // namespace A11A12_CHKV3
