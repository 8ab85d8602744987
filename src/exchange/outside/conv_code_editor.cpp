/*
 * Holds the editable lists in which outside work types, parts and units are given their target
 * codes, and writes them to the conversion tables. fill() builds the rows from the pending lists
 * of ConvCode, and addAll() appends stored rows not yet shown. An edit goes through setCell(),
 * which filters the text, then leaveCell(), which pads it; both update the name cells. save()
 * doesn't call check(), so the check has to come first. Columns and rows count from 1 in the calls
 * and from 0 in the stored lists.
 */
#include "exchange/outside/conv_code_editor.h"

#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "platform/error.h"

namespace ModConvCode {

namespace {

// Width and character class of a target code cell; 0 for other cells.
int editorCodeWidth(int tab, int col)
{
    // Columns count from 1 here, so column 5 is element 4 of a stored row. Width 0 also means that
    // the cell can't be edited, see editable().
    if (tab == 0)
        return col == 5 ? 2 : (col == 7 || col == 9) ? 3 : 0;
    if (tab == 1)
        return col == 3 ? 3 : 0;
    if (tab == 2)
        return col == 2 ? 3 : 0;
    return 0;
}

QStringList editorRow(int tab)
{
    QStringList r;
    // The other functions write fixed elements of this row, up to r[10], r[4] and r[3], so
    // kColumns must be at least 11, 5 and 4 for the three tabs.
    for (int i = 0; i < ConvCodeEditor::kColumns[tab]; ++i)
        r << QString();
    return r;
}

} // namespace

ConvCodeEditor::ConvCodeEditor(ConvCode& codes, QString kind, int pattern) : codes_(codes), kind_(std::move(kind))
{
    setPattern(pattern);
}

QString ConvCodeEditor::sourceCaption() const
{
    return kind_ == kJxTransfer ? QStringLiteral("BIM中間ファイル") : QStringLiteral("建築積算データ");
}

void ConvCodeEditor::setPattern(int pattern)
{
    // Anything outside 1 to 5 falls back to 1, so 6 gives 1 and not 5. The refill discards edits
    // and rows from addAll() that weren't saved.
    pattern_ = pattern < 1 || pattern > 5 ? 1 : pattern;
    for (int tab = 0; tab < 3; ++tab)
        fill(tab);
}

void ConvCodeEditor::fill(int tab)
{
    const QString p = QString::number(pattern_);
    std::vector<QStringList>& rows = rows_[size_t(tab)];
    rows.clear();
    if (tab == 0) {
        for (const ConvCodeRec& e : codes_.koshuList()) {
            QStringList r = editorRow(0);
            // Codes are shown without the padding of the pending list, "0000012" as "12"; save()
            // pads them again.
            r[0] = MCCNormCode(e.code);
            r[1] = e.name;
            r[2] = MCCNormCode(e.detailCode);
            r[3] = e.detailName;
            r[10] = QStringLiteral("0");
            // The last column records whether a stored row was found. Asking separately lets a row
            // whose targets are all blank still count as found.
            if (codes_.MCCHasKoshuConv(kind_, p, e.code, e.detailCode)) {
                const ConvCodeRec c = codes_.MCCGetKoshuConv(kind_, p, e.code, e.detailCode);
                r[4] = c.target1;
                r[6] = c.target2;
                r[8] = c.target3;
                r[10] = QStringLiteral("1");
            }
            rows.push_back(r);
        }
    } else if (tab == 1) {
        for (const ConvCodeRec& e : codes_.buiList()) {
            QStringList r = editorRow(1);
            r[0] = MCCNormCode(e.code);
            r[1] = e.name;
            r[4] = QStringLiteral("0");
            if (codes_.MCCHasBuiConv(kind_, p, e.code)) {
                r[2] = codes_.MCCGetBuiConv(kind_, p, e.code).target1;
                r[4] = QStringLiteral("1");
            }
            rows.push_back(r);
        }
    } else {
        for (const ConvCodeRec& e : codes_.taniList()) {
            QStringList r = editorRow(2);
            r[0] = e.name;
            r[3] = QStringLiteral("0");
            if (codes_.MCCHasTaniConv(kind_, p, e.name)) {
                r[1] = codes_.MCCGetTaniConv(kind_, p, e.name).target1;
                r[3] = QStringLiteral("1");
            }
            rows.push_back(r);
        }
    }
    for (int row = 1; row <= rowCount(tab); ++row)
        for (int col = 1; col <= kColumns[tab]; ++col)
            if (editable(tab, col))
                refreshName(tab, col, row);
}

int ConvCodeEditor::addAll(int tab)
{
    std::vector<QStringList>& rows = rows_[size_t(tab)];
    int added = 0;
    for (const ConvCodeRec& c : codes_.storedRows(tab, kind_, QString::number(pattern_))) {
        bool shown = false;
        for (const QStringList& r : rows) {
            // `rows` grows during the outer loop, so a stored row is also compared with those
            // appended before it: "12" and "0000012" in the table add one row. Work types match on
            // code and detail together. Rows already shown keep their edits.
            if (tab == 0)
                shown = MCCNormCode(r[0]) == MCCNormCode(c.code) && MCCNormCode(r[2]) == MCCNormCode(c.detailCode);
            else if (tab == 1)
                shown = MCCNormCode(r[0]) == MCCNormCode(c.code);
            else
                shown = r[0].trimmed() == c.name.trimmed();
            if (shown)
                break;
        }
        if (shown)
            continue;
        QStringList r = editorRow(tab);
        if (tab == 0) {
            r[0] = MCCNormCode(c.code);
            r[1] = c.name;
            r[2] = MCCNormCode(c.detailCode);
            r[3] = c.detailName;
            r[4] = c.target1;
            r[6] = c.target2;
            r[8] = c.target3;
            r[10] = QStringLiteral("1");
        } else if (tab == 1) {
            r[0] = MCCNormCode(c.code);
            r[1] = c.name;
            r[2] = c.target1;
            r[4] = QStringLiteral("1");
        } else {
            r[0] = c.name;
            r[1] = c.target1;
            r[3] = QStringLiteral("1");
        }
        rows.push_back(r);
        ++added;
        for (int col = 1; col <= kColumns[tab]; ++col)
            if (editable(tab, col))
                refreshName(tab, col, rowCount(tab));
    }
    return added;
}

QString ConvCodeEditor::cell(int tab, int col, int row) const
{
    if (tab < 0 || tab > 2 || row < 1 || row > rowCount(tab) || col < 1 || col > kColumns[tab])
        return QString();
    return rows_[size_t(tab)][size_t(row - 1)][col - 1];
}

bool ConvCodeEditor::editable(int tab, int col) { return editorCodeWidth(tab, col) > 0; }

QString ConvCodeEditor::filtered(int tab, int col, const QString& typed)
{
    const int width = editorCodeWidth(tab, col);
    if (width == 0)
        return typed;
    QString out;
    for (QChar ch : typed) {
        // The comparisons cover ASCII alone, so full-width digits drop out. Unit codes may hold
        // capital letters as well: "a1B23" typed there leaves "1B2", since the small letter is
        // refused and the 3 exceeds the width.
        const bool digit = ch >= u'0' && ch <= u'9';
        const bool letter = tab == 2 && ch >= u'A' && ch <= u'Z';
        if ((digit || letter) && out.size() < width)
            out += ch;
    }
    return out;
}

void ConvCodeEditor::setCell(int tab, int col, int row, const QString& text)
{
    if (!editable(tab, col) || row < 1 || row > rowCount(tab))
        return;
    rows_[size_t(tab)][size_t(row - 1)][col - 1] = filtered(tab, col, text);
    refreshName(tab, col, row);
}

void ConvCodeEditor::leaveCell(int tab, int col, int row)
{
    // Padding waits until the cell is left: filtered() caps the length, so a typed "1" turned into
    // "01" at once would leave no room for a second digit. Unit codes, which can hold letters,
    // stay as typed.
    if (!editable(tab, col) || tab == 2 || row < 1 || row > rowCount(tab))
        return;
    QString& v = rows_[size_t(tab)][size_t(row - 1)][col - 1];
    const QString padded = MCCPadCode(v, editorCodeWidth(tab, col));
    if (padded != v) {
        v = padded;
        refreshName(tab, col, row);
    }
}

void ConvCodeEditor::refreshName(int tab, int col, int row)
{
    QStringList& r = rows_[size_t(tab)][size_t(row - 1)];
    // A 科目 name depends on both codes, so a change to either refreshes both names. With 種目 changed
    // from "01" to "02", the same 科目 code may have another name or none.
    if (tab == 0 && (col == 5 || col == 7)) {
        r[5] = codes_.MCCShumokuName(r[4]);
        r[7] = codes_.MCCKamokuName(r[4], r[6]);
    } else if (tab == 0 && col == 9) {
        r[9] = codes_.MCCShukeiName(r[8]);
    } else if (tab == 1 && col == 3) {
        r[3] = codes_.MCCBuiName(r[2]);
    } else if (tab == 2 && col == 2) {
        r[2] = codes_.MCCTaniName(r[1]);
    }
}

std::optional<std::pair<int, int>> ConvCodeEditor::nextEditable(int tab, int col, int row, bool back) const
{
    const int cols = kColumns[tab];
    int c = col, r = row;
    // Steps cell by cell in reading order and wraps at the row ends. On tab 0, forward from column
    // 9 of row 2 leads to column 5 of row 3, and back again. Passing the first or last row ends
    // the search with nullopt.
    for (;;) {
        c += back ? -1 : 1;
        if (c > cols) {
            c = 1;
            ++r;
        } else if (c < 1) {
            c = cols;
            --r;
        }
        if (r < 1 || r > rowCount(tab))
            return std::nullopt;
        if (editable(tab, c))
            return std::make_pair(c, r);
    }
}

std::optional<ConvCodeEditor::Failure> ConvCodeEditor::check() const
{
    auto fail = [](int tab, int col, int row, const QString& text) {
        return Failure{tab, col, row, text + QString::number(row) + QStringLiteral("行目)")};
    };
    for (int row = 1; row <= rowCount(0); ++row) {
        const QString shumoku = cell(0, 5, row), kamoku = cell(0, 7, row), shukei = cell(0, 9, row);
        if (shumoku.trimmed().isEmpty())
            return fail(0, 5, row, QStringLiteral("種目コードは必須入力です。("));
        // Codes are matched as exact texts, so an unpadded "1" fails where the list has "01";
        // leaveCell() does the padding.
        if (!codes_.MCCHasShumoku(shumoku))
            return fail(0, 5, row, QStringLiteral("種目コードが存在しません。("));
        if (kamoku.trimmed().isEmpty())
            return fail(0, 7, row, QStringLiteral("科目コードは必須入力です。("));
        // The 科目 is checked as a pair with its 種目, so it comes after the 種目 is known to exist.
        if (!codes_.MCCHasKamoku(shumoku, kamoku))
            return fail(0, 7, row, QStringLiteral("科目コードが存在しません。("));
        // 集計 is the one optional code: blank passes, but a filled one must exist.
        if (!shukei.trimmed().isEmpty() && !codes_.MCCHasShukei(shukei))
            return fail(0, 9, row, QStringLiteral("集計コードが存在しません。("));
    }
    for (int row = 1; row <= rowCount(1); ++row) {
        const QString bui = cell(1, 3, row);
        if (bui.trimmed().isEmpty())
            return fail(1, 3, row, QStringLiteral("部位コードは必須入力です。("));
        if (!codes_.MCCHasBui(bui))
            return fail(1, 3, row, QStringLiteral("部位コードが存在しません。("));
    }
    for (int row = 1; row <= rowCount(2); ++row) {
        const QString tani = cell(2, 2, row);
        // A name the table cannot hold whole would never be found again.
        if (kyotu::SjisLenB(cell(2, 1, row)) > 6)
            return fail(2, 1, row, QStringLiteral("単位名称「%1」は6バイトを超えるため変換できません。(").arg(cell(2, 1, row)));
        if (tani.trimmed().isEmpty())
            return fail(2, 2, row, QStringLiteral("単位コードは必須入力です。("));
        if (!codes_.MCCHasTani(tani))
            return fail(2, 2, row, QStringLiteral("単位コードが存在しません。("));
    }
    return std::nullopt;
}

void ConvCodeEditor::save(platform::db::Connection& conversion)
{
    const QString p = QString::number(pattern_);
    // One transaction covers all three tables: a failure in any statement takes back the rows
    // already written, and the error goes on to the caller.
    conversion.beginWriteTrans();
    try {
        for (const QStringList& r : rows_[0]) {
            // Source codes return to the stored width, "12" to "0000012", so that the exact
            // comparison in the query can match. A blank detail stays blank.
            const QString code = MCCPadCode(r[0], 7), detail = MCCPadCode(r[2], 7);
            const platform::db::Params key = {kind_, p, code, detail};
            const bool found = conversion
                                   .scalar(QStringLiteral("SELECT COUNT(*) FROM 工種コード WHERE システム区分 = ? AND 変換パターン = ? "
                                                          "AND 工種コード = ? AND 細目コード = ?"),
                                           key)
                                   .toInt() > 0;
            const QString name = func::SjisCutB(r[1], 32), detailName = func::SjisCutB(r[3], 32);
            // Padding again covers a cell that was set but never left, such as a 種目 "5", which is
            // written as "05".
            const QString t1 = MCCPadCode(r[4], 2), t2 = MCCPadCode(r[6], 3), t3 = MCCPadCode(r[8], 3);
            if (found)
                conversion.execute(QStringLiteral("UPDATE 工種コード SET 工種名称 = ?, 細目名称 = ?, TEV種目コード = ?, TEV科目コード = ?, "
                                                  "TEV集計コード = ? WHERE システム区分 = ? AND 変換パターン = ? AND 工種コード = ? AND 細目コード = ?"),
                                   {name, detailName, t1, t2, t3, kind_, p, code, detail});
            else
                conversion.execute(QStringLiteral("INSERT INTO 工種コード (システム区分, 変換パターン, 工種コード, 工種名称, 細目コード, 細目名称, "
                                                  "TEV種目コード, TEV科目コード, TEV集計コード) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                   {kind_, p, code, name, detail, detailName, t1, t2, t3});
        }
        for (const QStringList& r : rows_[1]) {
            const QString code = MCCPadCode(r[0], 4);
            const QString name = func::SjisCutB(r[1], 32), target = MCCPadCode(r[2], 3);
            const bool found = conversion
                                   .scalar(QStringLiteral("SELECT COUNT(*) FROM 部位コード WHERE システム区分 = ? AND 変換パターン = ? AND 部位コード = ?"),
                                           {kind_, p, code})
                                   .toInt() > 0;
            if (found)
                conversion.execute(QStringLiteral("UPDATE 部位コード SET 部位名称 = ?, TEV部位コード = ? WHERE システム区分 = ? AND 変換パターン = ? "
                                                  "AND 部位コード = ?"),
                                   {name, target, kind_, p, code});
            else
                conversion.execute(QStringLiteral("INSERT INTO 部位コード (システム区分, 変換パターン, 部位コード, 部位名称, TEV部位コード) "
                                                  "VALUES (?, ?, ?, ?, ?)"),
                                   {kind_, p, code, name, target});
        }
        for (const QStringList& r : rows_[2]) {
            const QString name = func::SjisCutB(r[0], 6);
            const bool found = conversion
                                   .scalar(QStringLiteral("SELECT COUNT(*) FROM 単位コード WHERE システム区分 = ? AND 変換パターン = ? AND 単位名称 = ?"),
                                           {kind_, p, name})
                                   .toInt() > 0;
            if (found) {
                conversion.execute(QStringLiteral("UPDATE 単位コード SET TEV単位コード = ? WHERE システム区分 = ? AND 変換パターン = ? "
                                                  "AND 単位名称 = ?"),
                                   {r[1], kind_, p, name});
                continue;
            }
            // The maximum is asked anew for each new unit, so it takes in the ones inserted
            // earlier in this loop.
            const platform::Value last =
                conversion.scalar(QStringLiteral("SELECT MAX(単位コード) FROM 単位コード WHERE システム区分 = ? AND 変換パターン = ?"), {kind_, p});
            // With no rows yet the result is null and the numbering starts at 1. After "000012"
            // the next is 13, written as "000013"; the six-digit padding lets a text comparison
            // find the largest number.
            const long next = (last.isNull() || last.isEmpty() ? 0 : MCCToLong(last.toText())) + 1;
            conversion.execute(QStringLiteral("INSERT INTO 単位コード (システム区分, 変換パターン, 単位コード, 単位名称, TEV単位コード) "
                                              "VALUES (?, ?, ?, ?, ?)"),
                               {kind_, p, QStringLiteral("%1").arg(next, 6, 10, QLatin1Char('0')), name, r[1]});
        }
        conversion.commitTrans();
    } catch (...) {
        conversion.rollbackTrans();
        throw;
    }
    // Reloaded after the commit so that the lookups see what was saved. A failure here no longer
    // undoes the save, and `rows_` with its found flags stays as it was until the next
    // setPattern().
    codes_.loadTables(conversion);
}

} // namespace ModConvCode
