/*
 * Prepares the finish list of a project and tests it line by line, then finish by finish. A stored
 * procedure runs first, the print copy is rebuilt from the list, and the options and outline
 * tables are read into members that the line check depends on, so the order of the calls in main
 * matters. The checks read O_仕上ﾘｽﾄB1 itself, which keeps the changes made to the print copy out of
 * their results. Findings go through one helper with the line's SEQNO, and progress moves up to 70
 * over the lines and to 100 over the groups.
 */
#include "calc/proof/server_b1_chk.h"

#include "calc/proof/check_rows.h"
#include "calc/run/steps.h"
#include "common/sjis_text.h"
#include "finishlist/engine.h"
#include "takeoff/expand/cell_text.h"

#include <QHash>
#include <QSet>

namespace B1_CHKV3 {

using platform::Value;
using proof::Rows;
using cell_text::blank;
using cell_text::rtrimmed;
using platform::fieldtext::text;
using cell_text::trimmed;

namespace {

// Cost items and summary codes pass through here both when they are collected and when they are
// looked up, so the two sides compare in one form.
QString pad(const QString& s, int width) { return kyotu::PadZeroLB(trimmed(s), width); }

// The cost items of outline 3 with the summary codes each allows (none:
// the cost item is summarised without codes).
struct CostItems {
    // Keys are cost items padded to three, values the summary codes padded to two. A missing key
    // means an unknown cost item, an empty set a known one that takes no code.
    QHash<QString, QSet<QString>> summaries;
    bool contains(const QString& item) const { return summaries.contains(item); }
};

class Check {
public:
    Check(Connection& project, const Sources& s) : db_(project), s_(s) {}

    int main()
    {
        if (s_.errorTexts)
            codes_.load(*s_.errorTexts, Chk_ErrorCommon::CodeSet::FinishList);
        bar(0);
        // Must run before anything reads the list, since the print copy and the findings take
        // SEQNO as the procedure leaves it.
        db_.callProcedure(finishlist::Is_SiageCodeNum(db_) ? QStringLiteral("sp_B1SEQ_Set")
                                                            : QStringLiteral("sp_B1SEQ_Set_SCodeChar"));
        PList_Create();
        Opt_Read();
        RowCheck();
        GroupCheck();
        codes_.clear();
        return 0;
    }

private:
    void bar(int v)
    {
        // Progress is optional, and values above 100 are cut to 100.
        if (s_.progress)
            s_.progress->bar(qMin(v, 100), 100);
    }
    void out(const QString& code, const Value& seqNo, int pair = 0, const QString& area = QStringLiteral("B1"))
    {
        Chk_ErrorCommon::ErrorOut(db_, codes_, code, seqNo.isNull() ? 0 : seqNo.toDouble(), pair, area);
    }

    // The print copy: every line, the blank units of a finish taken from its
    // first line, the factors padded with "0" to six. One transaction.
    void PList_Create()
    {
        db_.beginWriteTrans();
        try {
            // Emptying and refilling share the transaction with the updates below, so a failure
            // brings the previous print copy back. The insert names no columns, so both tables
            // need the same columns in the same order.
            db_.execute(QStringLiteral("DELETE FROM P_仕上ﾘｽﾄB1"));
            db_.execute(QStringLiteral("INSERT INTO P_仕上ﾘｽﾄB1 SELECT * FROM O_仕上ﾘｽﾄB1"));
            const Rows heads(db_, QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 単位 FROM P_仕上ﾘｽﾄB1 WHERE 枝番 = 1 "
                                                 "ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ"));
            // Lines with a unit of their own keep it: units 10, blank, 20 in one finish become 10,
            // 10, 20.
            for (int i = 0; i < heads.size(); ++i)
                db_.execute(QStringLiteral("UPDATE P_仕上ﾘｽﾄB1 SET 単位 = ? WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ? "
                                           "AND RTRIM(COALESCE(単位, '')) = ''"),
                            {heads.at(i, 2), heads.at(i, 0), heads.at(i, 1)});
            const Rows factors(db_, QStringLiteral("SELECT キー１, 変換係数 FROM P_仕上ﾘｽﾄB1 WHERE 変換係数 IS NOT NULL"));
            for (int i = 0; i < factors.size(); ++i) {
                const QString f = text(factors.at(i, 1));
                // Blank factors are left alone; padding them would turn "no factor" into zeros.
                if (f == QStringLiteral("      ") || blank(f))
                    continue;
                db_.execute(QStringLiteral("UPDATE P_仕上ﾘｽﾄB1 SET 変換係数 = ? WHERE キー１ = ?"),
                            {pad(f, 6), factors.at(i, 0)});
            }
            db_.commitTrans();
        } catch (...) {
            if (db_.inTransaction())
                db_.rollbackTrans();
            throw;
        }
    }

    // The detail-code setting, the positions of the cost item and the summary
    // code in the layout, and the cost items of outline 3 with their codes.
    void Opt_Read()
    {
        // With no row or a null value the setting stays -1, which switches the detail column test
        // of RowCheck off.
        if (auto rs = db_.query(QStringLiteral("SELECT 細目設定 FROM オプション")); !rs->eof() && !rs->value(0).isNull())
            saimokuSetting_ = rs->value(0).toInt();
        // Defaults for a layout that does not name these elements. Below, value 3 marks the cost
        // item and 5 the summary code: elements 1, 2, 3, 5 give p = 3 and q = 4.
        int p = 2, q = 3;
        if (auto rs = db_.query(QStringLiteral("SELECT V4_Opt_科目別集計要素1, V4_Opt_科目別集計要素2, V4_Opt_科目別集計要素3, "
                                               "V4_Opt_科目別集計要素4, V4_Opt_科目別集計要素5, V4_Opt_科目別集計要素6 FROM オプションＶ４"));
            !rs->eof()) {
            for (int n = 1; n <= 6; ++n) {
                const QString v = trimmed(rs->value(n - 1));
                if (v == u"3")
                    p = n;
                if (v == u"5")
                    q = n;
            }
        }
        // Keeps the first column free for the top level, whatever the options say.
        p = qMax(p, 2);
        q = qMax(q, 3);
        const Rows o3(db_, QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6 FROM O_概要３ "
                                           "ORDER BY 連番"));
        QString item;
        QString blockItem; // the cost item whose summary codes are being collected
        // Rows inherit the cost item from the rows above, hence the order by 連番. With p = 2 and q
        // = 3, a row with item 5 and code 010, a row with just code 020 and a row with just item 6
        // give 005 {10, 20} and 006 {}.
        for (int r = 0; r < o3.size(); ++r) {
            const bool top = !blank(o3.at(r, 0));
            const bool ownItem = !blank(o3.at(r, p - 1));
            if (ownItem)
                item = pad(text(o3.at(r, p - 1)), 3);
            if (top || ownItem) {
                blockItem = item;
                // The bare index creates the entry, so an item without codes is still known to
                // RowCheck.
                cost_.summaries[item]; // listed, maybe without codes
            }
            const Value& sum = o3.at(r, q - 1);
            // The last two characters of the code count, so 010 is stored as 10. Codes that come
            // before any cost item are dropped.
            if (!blank(sum) && !blockItem.isEmpty())
                cost_.summaries[blockItem].insert(pad(trimmed(sum).right(2), 2));
        }
        // An empty O_概要２ still counts as one class.
        if (auto rs = db_.query(QStringLiteral("SELECT COUNT(*) FROM O_概要２")); !rs->eof())
            classes_ = qMax(1, rs->value(0).toInt());
    }

    bool nameFound(const char* table, const char* key, const QString& code)
    {
        const QString sql = QStringLiteral("SELECT 1 FROM ") + QString::fromUtf8(table) + QStringLiteral(" WHERE ") +
                            QString::fromUtf8(key) + QStringLiteral(" = ?");
        const Value v(pad(code, 3));
        if (!db_.query(sql, {v})->eof())
            return true;
        return s_.nameMaster && !s_.nameMaster->query(sql, {v})->eof();
    }

    void RowCheck()
    {
        const Rows rows(db_, QStringLiteral("SELECT * FROM O_仕上ﾘｽﾄB1 ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番"));
        static const QSet<int> withDetailColumns{2, 12, 102, 112, 1002, 1012, 1102, 1112};
        QString headUnit;
        const int n = rows.size();
        for (int i = 0; i < n; ++i) {
            bar(n ? (i + 1) * 70 / n : 70);
            const auto v = [&](const char* c) { return text(rows.at(i, QString::fromUtf8(c))); };
            const Value seq = rows.at(i, QStringLiteral("SEQNO"));
            const bool head = trimmed(rows.at(i, QStringLiteral("枝番"))) == u"1";
            const QString unit = v("単位"), item = v("振替科目"), sum = v("集計ｺｰﾄﾞ");
            if (head)
                headUnit = unit;
            if (head && !blank(v("仕上表部位ｺｰﾄﾞ")) && !nameFound("部位名称", "分類3", v("仕上表部位ｺｰﾄﾞ")))
                out(QStringLiteral("B10010"), seq);
            if (head) {
                const QString code = trimmed(v("仕上表仕上ｺｰﾄﾞ"));
                // Starting from "not empty" makes a blank finish code count as non-numeric.
                bool numeric = !code.isEmpty();
                for (QChar c : code)
                    numeric = numeric && c >= u'0' && c <= u'9';
                if (!numeric)
                    out(QStringLiteral("B10020"), seq);
                if (blank(v("仕上名称")))
                    out(QStringLiteral("B11110"), seq);
            }
            const QString costItem = pad(item, 3);
            // A blank cost item or 999 gets its own finding and skips the tests of the item and
            // its summary code.
            if (blank(item) || trimmed(item) == u"999") {
                out(QStringLiteral("M99999"), seq);
            } else if (!cost_.contains(costItem)) {
                out(QStringLiteral("B10130"), seq);
            } else {
                const QSet<QString>& codes = cost_.summaries.value(costItem);
                // An item without codes must have a blank summary code; any other needs one from
                // its set. With {10, 20} allowed, 10 passes while 30 or a blank is reported.
                if (codes.isEmpty() ? !blank(sum) : (blank(sum) || !codes.contains(pad(sum, 2))))
                    out(QStringLiteral("B10150"), seq);
            }
            const bool unitKnown = blank(unit) || (s_.units && !s_.units->query(QStringLiteral("SELECT 1 FROM 単位ﾏｽﾀｰ WHERE 単位ｺｰﾄﾞ = ?"),
                                                                               {Value(unit)})->eof());
            if (!unitKnown || (head && blank(unit)))
                out(QStringLiteral("B10250"), seq);
            if (!head && !blank(unit) && rtrimmed(unit) == rtrimmed(headUnit))
                out(QStringLiteral("B10270"), seq);
            if (head && !blank(v("変換係数")))
                out(QStringLiteral("B10280"), seq);
            if (!head && rtrimmed(unit) != rtrimmed(headUnit) && blank(v("変換係数")))
                out(QStringLiteral("B10300"), seq);
            // Slots come in fours per class and the first three are tested: 1 to 3 for class 1, 5
            // to 7 for class 2, 33 to 35 for class 9. Each blank slot gives its own finding, and
            // classes beyond the ninth are not looked at.
            if (withDetailColumns.contains(saimokuSetting_))
                for (int j = 1; j <= qMin(classes_, 9); ++j)
                    for (int k = 0; k < 3; ++k)
                        if (blank(rows.at(i, finishlist::SlotName((j - 1) * 4 + k + 1))))
                            out(QStringLiteral("B10340"), seq);
            const QString doc = v("資料有無");
            if (head ? (!blank(doc) && doc != u"1") : !blank(doc))
                out(head ? QStringLiteral("B10520") : QStringLiteral("B10530"), seq);
            const Value& feeds = rows.at(i, QStringLiteral("改行数"));
            // Text that is not a number converts to 0, so it is reported together with a real 0.
            // Null and blank pass.
            if (!feeds.isNull() && !blank(feeds) && trimmed(feeds).toInt() == 0)
                out(QStringLiteral("B10540"), seq);
            if (s_.nameMaster) {
                Connection& m = *s_.nameMaster;
                Chk_ErrorCommon::ChkAddNameMst(3, db_, m, item);
                Chk_ErrorCommon::ChkAddNameMst(4, db_, m, v("仕上表部位ｺｰﾄﾞ"));
                Chk_ErrorCommon::ChkAddNameMst(5, db_, m, sum);
                Chk_ErrorCommon::ChkAddNameMst(8, db_, m, v("仕上名称ｺｰﾄﾞ科目"), v("仕上名称ｺｰﾄﾞ材料"));
                Chk_ErrorCommon::ChkAddNameMst(9, db_, m, v("規格名称ｺｰﾄﾞ分類"), v("規格名称ｺｰﾄﾞ規格"));
            }
        }
    }

    void GroupCheck()
    {
        // An empty list, or one where no line has a 仕上表部位ｺｰﾄﾞ, gets a single finding with number
        // 0, and the group tests are skipped.
        if (db_.query(QStringLiteral("SELECT 1 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ <> '   '"))->eof()) {
            out(QStringLiteral("B10550"), Value(0));
            return;
        }
        // Doubled finishes: every line 1 of a run of equal codes.
        const Rows heads(db_, QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, SEQNO FROM O_仕上ﾘｽﾄB1 WHERE 枝番 = 1 "
                                             "ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ"));
        // The zero character keeps the two codes apart: without it "1" with "23" and "12" with "3"
        // would give the same key.
        const auto key = [&](int i) { return rtrimmed(text(heads.at(i, 0))) + QChar(0) + rtrimmed(text(heads.at(i, 1))); };
        bool inRun = false;
        for (int i = 0; i < heads.size(); ++i) {
            bar(70 + (i + 1) * 10 / heads.size());
            if (i > 0 && key(i) == key(i - 1)) {
                // The first line of a run is known to be doubled only when the second is reached,
                // so it is reported then, once. Three equal lines give one finding each. This
                // needs equal codes to be adjacent, which the query's order provides.
                if (!inRun)
                    out(QStringLiteral("B10040"), heads.at(i - 1, 2));
                out(QStringLiteral("B10040"), heads.at(i, 2));
                inRun = true;
            } else {
                inRun = false;
            }
        }
        // More than nine lines to a finish.
        const Rows counts(db_, QStringLiteral("SELECT COUNT(*), MIN(SEQNO) FROM O_仕上ﾘｽﾄB1 "
                                              "GROUP BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ"));
        for (int i = 0; i < counts.size(); ++i) {
            bar(80 + (i + 1) * 10 / counts.size());
            // Nine lines still pass; from the tenth on the finish gets one finding, at its lowest
            // SEQNO.
            if (counts.at(i, 0).toInt() > 9)
                out(QStringLiteral("B10310"), counts.at(i, 1));
        }
        bar(100);
    }

    Connection& db_;
    const Sources& s_;
    Chk_ErrorCommon::ErrorCodes codes_;
    // Filled by Opt_Read along with the two settings below, and read by RowCheck.
    CostItems cost_;
    int saimokuSetting_ = -1;
    int classes_ = 1;
};

} // namespace

// The checker lives for this one call, so no option or cost item carries over to the next run.
int Main(Connection& project, const Sources& sources) { return Check(project, sources).main(); }

} // namespace B1_CHKV3
