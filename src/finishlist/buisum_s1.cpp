#include "finishlist/buisum_s1.h"

#include "app/code_names.h"
#include "app/name_kinds.h"
#include "common/name_text.h"
#include "common/sjis_text.h"
#include "finishlist/codes.h"
#include "finishlist/detail_items.h"
#include "finishlist/library_paste.h"
#include "finishlist/save.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/value_text.h"

#include <QHash>
#include <algorithm>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

using platform::CellRange;
using platform::GridModel;
using platform::Value;
using platform::db::Connection;
using namespace Edit_S1;

namespace finishlist {

namespace {

using platform::fieldtext::blank;
QString rtrim(const QString& s)
{
    int n = int(s.size());
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}
using platform::fieldtext::text;

// Stored code with leading zeros as blanks, trimmed ("001" -> "1").
QString shown(const QString& stored) { return ShownCode(stored); }

// The part forms a finish-list file may hold: "001" and "  1".
QString blankFilledPart(const QString& zeroFilled)
{
    return ShownCode(zeroFilled).rightJustified(3, u' ');
}

QString partName(const BuiSumS1Sources& src, const QString& code)
{
    if (!src.names || blank(code))
        return {};
    return rtrim(src.names->getName(meisho::projectKind(meisho::NameTable::Bui), StoredCode(code.trimmed(), 3)));
}

QString unitName(const BuiSumS1Sources& src, const QString& unit)
{
    if (!src.names || blank(unit))
        return {};
    return rtrim(src.names->getName(meisho::kCacheKindUnit, unit.trimmed()));
}

// 科目記号 -> 科目ｺｰﾄﾞ; empty when the symbols cannot be read.
QHash<QString, QString> costSymbols(Connection* c)
{
    QHash<QString, QString> out;
    if (!c)
        return out;
    try {
        auto rs = c->query(QStringLiteral("SELECT 科目記号, 科目ｺｰﾄﾞ FROM 科目記号"));
        for (; !rs->eof(); rs->moveNext())
            out.insert(text(rs->value(0)).trimmed(), text(rs->value(1)));
    } catch (const platform::Error&) {
        out.clear();
    }
    return out;
}

// A stored class or cost item of a finish-list file: kept when it starts
// with a digit, else the cost item its first character stands for.
QString resolveSymbol(const QString& stored, const QHash<QString, QString>& symbols)
{
    if (blank(stored) || stored.at(0).isDigit())
        return stored;
    return symbols.value(stored.left(1), QString());
}

// The extra columns of the lines the shared reader leaves out, by 枝番.
struct LineExtras {
    Value kaigyo, seq, tanka;
    QString biko, order;
};
std::map<int, LineExtras> readExtras(Connection& c, const QString& part, const QString& finish)
{
    std::map<int, LineExtras> out;
    auto rs = c.query(QStringLiteral("SELECT 枝番, 改行数, SEQNO, 単価, 備考, 出力順ＮＯ FROM O_仕上ﾘｽﾄB1 "
                                     "WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ?"),
                      {Value(part), Value(finish)});
    for (; !rs->eof(); rs->moveNext())
        out[int(rs->value(0).toInt())] =
            LineExtras{rs->value(1), rs->value(2), rs->value(3), text(rs->value(4)), text(rs->value(5))};
    return out;
}

// Summary code, unit, factor and summary part of a line with their names.
void putUnitCells(GridModel& g, int r, const FinishLine& l, const BuiSumS1Sources& src)
{
    g.setText(col::Shukei, r, shown(l.shukei));
    g.setText(col::Tani, r, l.tani.trimmed());
    g.setText(col::TaniName, r, unitName(src, l.tani));
    g.setText(col::Factor, r, FactorShown(l.factor));
    g.setText(col::SumPart, r, shown(l.sumPart));
    g.setText(col::SumPartName, r, partName(src, l.sumPart));
}

// The combined and joined marks of a line.
void putFlags(GridModel& g, int r, const FinishLine& l)
{
    g.setText(col::Gousei, r, l.gousei.trimmed() == QStringLiteral("1") ? QStringLiteral("1") : QString());
    g.setText(col::Ketsugo, r, l.ketsugo.trimmed() == QStringLiteral("1") ? QStringLiteral("1") : QString());
}

// The spec continuation rows of a line after row r, with the carried part
// and finish and the changed mark `mark`; returns the last row written.
int putSpecRows(GridModel& g, int r, const FinishLine& l, const QString& part, const QString& finish,
                const QString& mark)
{
    for (const auto& [name, code] : l.specs) {
        ++r;
        g.setText(col::CarriedPart, r, part);
        g.setText(col::CarriedFinish, r, finish);
        g.setText(col::SpecCode, r, code.trimmed());
        g.setText(col::SpecName, r, rtrim(name));
        g.setText(col::Changed, r, mark);
        g.setText(col::SpecFlag, r, QStringLiteral("1"));
    }
    return r;
}

void resetGrid(Engine& e)
{
    GridModel& g = e.grid();
    g.clearAll();
    g.setForeColor(CellRange::column(col::Kamoku), Qt::black);
    g.setBorder(CellRange::all(), platform::BorderLeft, {Qt::SolidLine, Qt::black});
    e.B1L_KikakuColor(0);
}

// Project route: the finish's lines with their spec lines; returns the
// rows filled.
int loadFromProject(BuiSumS1Dialog& d, const BuiSumS1Sources& src, const std::vector<FinishLine>& lines,
                    const QString& part, const QString& finish)
{
    Engine& e = d.engine();
    GridModel& g = d.grid();
    const auto extras = readExtras(*src.project, part, finish);
    int rows = 0;
    for (const FinishLine& l : lines)
        rows += 1 + int(l.specs.size());
    g.setMaxRows(std::max(g.maxRows(), rows + 100));
    e.codeReg.clear();
    QString carriedPart = part, carriedFinish = finish;
    int r = 0;
    for (const FinishLine& l : lines) {
        ++r;
        if (!blank(l.listPart)) {
            carriedPart = StoredCode(l.listPart.trimmed(), 3);
            g.setText(col::Part, r, shown(l.listPart));
            g.setText(col::PartName, r, partName(src, l.listPart));
        }
        if (!blank(l.listFinish)) {
            carriedFinish = kyotu::SiageCd_Fmt(Value(l.listFinish));
            g.setText(col::Finish, r, shown(l.listFinish));
        }
        if (!blank(l.listPart) || !blank(l.listFinish))
            e.codeReg[carriedPart][carriedFinish] = 1;
        g.setText(col::CarriedPart, r, carriedPart);
        g.setText(col::CarriedFinish, r, carriedFinish);
        g.setText(col::LocCode, r, shown(l.locCode));
        g.setText(col::LocName, r, rtrim(l.locName));
        g.setText(col::MatCode, r, JoinCode6(l.matCls, l.matCode).trimmed());
        g.setText(col::MatName, r, rtrim(l.matName));
        g.setText(col::SpecCode, r, JoinCode6(l.specCls, l.specCode).trimmed());
        g.setText(col::SpecName, r, rtrim(l.specName));
        g.setText(col::Kamoku, r, shown(l.kamoku));
        g.setText(col::Shiryo, r, l.shiryo.trimmed());
        putUnitCells(g, r, l, src);
        if (const auto x = extras.find(l.edaban); x != extras.end()) {
            if (!x->second.kaigyo.isNull())
                g.setText(col::Kaigyo, r, x->second.kaigyo.toDisplayText());
            if (!x->second.seq.isNull())
                g.setText(col::Seq, r, x->second.seq.toDisplayText());
            if (!x->second.tanka.isNull())
                g.setText(col::Tanka, r, x->second.tanka.toDisplayText());
            g.setText(col::Biko, r, rtrim(x->second.biko));
            g.setText(col::OutOrder, r, x->second.order.right(5).trimmed());
        }
        g.setText(col::Border, r, QString::number(l.border));
        g.setText(col::Changed, r, QStringLiteral("0"));
        putFlags(g, r, l);
        g.setText(col::Edaban, r, QString::number(l.edaban));
        r = putSpecRows(g, r, l, carriedPart, carriedFinish, QStringLiteral("1"));
    }
    const platform::BorderLine top{Qt::SolidLine, Qt::black};
    for (int k = 1; k <= r; ++k) {
        if (g.text(col::Kamoku, k) == QStringLiteral("999"))
            g.setForeColor(CellRange(col::Kamoku, k), QColor(255, 0, 0));
        if (g.text(col::SpecFlag, k) == QStringLiteral("1"))
            e.B1L_KikakuColor(k);
        else if (g.text(col::Border, k).trimmed() == QStringLiteral("1"))
            g.setRowTopBorder(k, top);
    }
    return r;
}

// The detail codes (code and branch) of the finish's lines from table
// 細目 into the grid's slot cells, by 枝番; the slots of a line without
// rows stay empty.
void loadDetailCodes(BuiSumS1Dialog& d, Connection& c, const QString& part, const QString& finish, int last)
{
    Engine& e = d.engine();
    GridModel& g = d.grid();
    g.clearBlock(CellRange(col::FirstSlotCode, 1, col::LastSlotBranch, std::max(1, last)));
    QHash<int, int> rowOfEda;
    for (int r = 1; r <= last; ++r) {
        bool ok = false;
        const int eda = g.text(col::Edaban, r).trimmed().toInt(&ok);
        if (ok && g.text(col::SpecFlag, r) != QStringLiteral("1"))
            rowOfEda.insert(eda, r);
    }
    for (const Engine::DetailCode& dc : e.B1L_SaiRead(c, part, finish))
        if (const auto r = rowOfEda.constFind(dc.edaban); r != rowOfEda.constEnd())
            e.B1L_SaiPut(*r, dc);
}

// The detail codes of the lines just written (grid row of 枝番 i at
// lineRows[i - 1]) replace every finish-list detail row of the finish:
// each line keeps its codes whatever its new number, and a finish that
// took another code takes its lines' codes with it.
void writeDetailCodes(BuiSumS1Dialog& d, Connection& c, const QString& part, const QString& finish,
                      const std::vector<int>& lineRows)
{
    Engine& e = d.engine();
    // The rows of the classes the grid holds; those of a class the project
    // no longer has are left as they are.
    const int slotCount = e.detailSlotCount();
    std::set<int> classes;
    for (int s = 1; s <= slotCount; s += 4)
        classes.insert(e.slotClassCode(s));
    for (int cls : classes)
        c.execute(QStringLiteral("DELETE FROM 細目 WHERE 拾い区分 = 1 AND 部位ｺｰﾄﾞ = ? AND 仕上ｺｰﾄﾞ = ? AND 仕上区分 = ? AND "
                                 "キー１ = 0 AND キー２ = 0"),
                  {Value(part), Value(finish), Value(cls)});
    if (lineRows.empty())
        return;
    QHash<int, std::pair<QString, QString>> codesOf; // 枝番 -> (cost item, summary code) as stored
    auto rs = c.query(QStringLiteral("SELECT 枝番, 振替科目, 集計ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = ? AND "
                                     "仕上表仕上ｺｰﾄﾞ = ?"),
                      {Value(part), Value(finish)});
    for (; !rs->eof(); rs->moveNext())
        codesOf.insert(int(rs->value(0).toInt()), {rs->value(1).isNull() ? QString() : rs->value(1).toDisplayText(),
                                                   rs->value(2).isNull() ? QString() : rs->value(2).toDisplayText()});
    rs->close();
    for (size_t i = 0; i < lineRows.size(); ++i) {
        finishlist::SaimokuRec line;
        line.part = part;
        line.finish = finish;
        line.edaban = int(i) + 1;
        std::tie(line.kamoku, line.shukei) = codesOf.value(line.edaban);
        for (finishlist::SaimokuRec& rec : B1L_SaiRecords(e, lineRows[i], line)) {
            rec.saimoku = rec.saimoku.trimmed();
            if (!rec.saimoku.isEmpty())
                finishlist::Sai_RowSet(c, e.host(), 5, rec);
        }
    }
}

// Library route: the finish as the finish-list file holds it, cost-item
// symbols turned into their codes; no detail codes, register entries,
// prices, remarks, sequence or output order.
int loadFromLibrary(BuiSumS1Dialog& d, const BuiSumS1Sources& src, const std::vector<FinishLine>& lines,
                    const QString& libPart, const QString& finish)
{
    Engine& e = d.engine();
    GridModel& g = d.grid();
    const auto symbols = costSymbols(src.costSymbols);
    int rows = 0;
    for (const FinishLine& l : lines)
        rows += 1 + int(l.specs.size());
    g.setMaxRows(std::max(g.maxRows(), rows + 100));
    g.clearAll();
    g.setBackColor(CellRange::column(col::SpecName), QColor(128, 255, 128));
    g.setForeColor(CellRange::column(col::Kamoku), Qt::black);
    const FinishLine& first = lines.front();
    if (!blank(first.listPart)) {
        g.setText(col::Part, 1, shown(first.listPart));
        g.setText(col::PartName, 1, partName(src, first.listPart));
    }
    if (!blank(first.listFinish))
        g.setText(col::Finish, 1, shown(first.listFinish));
    const platform::BorderLine line{Qt::SolidLine, Qt::black};
    int r = 0;
    for (const FinishLine& l : lines) {
        ++r;
        g.setText(col::LocCode, r, shown(l.locCode));
        g.setText(col::LocName, r, rtrim(l.locName));
        const QString matCls = resolveSymbol(l.matCls, symbols);
        g.setText(col::MatCode, r, blank(l.matCls) ? QString() : (shown(matCls) + l.matCode).trimmed());
        g.setText(col::MatName, r, rtrim(l.matName));
        const QString specCls = resolveSymbol(l.specCls, symbols);
        g.setText(col::SpecCode, r, blank(l.specCls) ? QString() : (shown(specCls) + l.specCode).trimmed());
        g.setText(col::SpecName, r, rtrim(l.specName));
        g.setText(col::Kamoku, r, blank(l.kamoku) ? shown(matCls) : shown(resolveSymbol(l.kamoku, symbols)));
        g.setText(col::Shiryo, r, blank(l.shiryo) ? QStringLiteral(" ") : l.shiryo.trimmed());
        putUnitCells(g, r, l, src);
        g.setText(col::Border, r, l.edaban == 1 ? QStringLiteral("1") : QString());
        if (l.edaban == 1)
            g.setBorder(CellRange::row(r), platform::BorderLeft | platform::BorderTop, line);
        g.setText(col::Changed, r, QStringLiteral("0"));
        putFlags(g, r, l);
        const int specFrom = r + 1;
        r = putSpecRows(g, r, l, libPart, finish, QStringLiteral("0"));
        for (int k = specFrom; k <= r; ++k)
            e.B1L_KikakuColor(k);
    }
    return r;
}

// The code cells the check and the save read as codes.
bool isCodeColumn(int c)
{
    static const std::set<int> cols{col::Part, col::Finish, col::MatCode, col::SpecCode, col::Kamoku,
                                    col::Shiryo, col::Shukei, col::Tani, col::Factor, col::SumPart};
    return cols.count(c) > 0 || (c >= col::FirstSlotCode && c <= col::LastSlotCode);
}

// Full-width letters and digits of the code cells of row r folded to half
// width; a cell that still holds another full-width character is emptied.
void foldCodeCells(GridModel& g, int r)
{
    for (int c = 1; c <= col::LastSlotCode; ++c) {
        if (!isCodeColumn(c))
            continue;
        const QString t = g.text(c, r);
        if (t.isEmpty() || !kyotu::HasZenkaku(Value(t)))
            continue;
        const auto folded = FoldCodeCell(t);
        g.setText(c, r, folded && !kyotu::HasZenkaku(Value(*folded)) ? *folded : QString());
    }
}

bool blankLine(const GridModel& g, int r)
{
    for (int c = 1; c <= 17; ++c)
        if (!blank(g.text(c, r)))
            return false;
    return true;
}

// 細目設定 values under which the unit of a detail code is compared.
bool detailUnitCheckOn(int setting)
{
    static const std::set<int> on{0, 10, 100, 110, 1010, 1100, 1110, 2, 12, 102, 112, 1002, 1012, 1102, 1112};
    return on.count(setting) > 0;
}

QString storedCostItem(const QString& typed)
{
    const QString t = typed.trimmed();
    bool num = false;
    t.toLongLong(&num);
    return num ? StoredCode(t, 3) : t.leftJustified(3, u' ');
}

// The unit of another line that uses the same detail code in the same slot
// with the same cost item and summary code, but with another part or
// another name; "" when there is none (or its finish has no unit).
std::optional<QString> otherDetailUnit(Connection& c, int slot, const QString& code, const QString& kamoku,
                                       const QString& shukei, const QString& part, const QString& matName,
                                       const QString& specName)
{
    const QString sql =
        QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 単位 FROM O_仕上ﾘｽﾄB1 WHERE 振替科目 = ? AND "
                       "COALESCE(集計ｺｰﾄﾞ, '  ') = ? AND LTRIM(RTRIM(%1)) = ? AND (仕上表部位ｺｰﾄﾞ <> ? OR "
                       "RTRIM(COALESCE(仕上名称, '')) <> ? OR RTRIM(COALESCE(規格名称, '')) <> ?) ORDER BY キー１")
            .arg(SlotName(slot));
    auto rs = c.query(sql, {Value(kamoku), Value(shukei), Value(code), Value(part), Value(rtrim(matName)),
                            Value(rtrim(specName))});
    if (rs->eof())
        return std::nullopt;
    QString unit = text(rs->value(2)).trimmed();
    if (unit.isEmpty()) {
        const Value v = c.scalar(QStringLiteral("SELECT 単位 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = ? AND "
                                                "仕上表仕上ｺｰﾄﾞ = ? AND 枝番 = 1"),
                                 {rs->value(0), rs->value(1)});
        unit = text(v).trimmed();
    }
    return unit;
}

} // namespace

void fillErrorTexts(std::vector<ExpErr>& errors, Connection* texts)
{
    if (!texts)
        return;
    for (ExpErr& e : errors) {
        try {
            auto rs = texts->query(QStringLiteral("SELECT エラー内容, 区分, エラー対処 FROM エラーファイル WHERE "
                                                  "エラーコード = ?"),
                                   {Value(e.code)});
            if (!rs->eof()) {
                e.text = rtrim(text(rs->value(0)));
                e.kubun = rtrim(text(rs->value(1)));
                e.remedy = rtrim(text(rs->value(2)));
            }
        } catch (const platform::Error&) {
            // A text that cannot be read shows empty.
        }
    }
}

BuiSumS1Dialog::BuiSumS1Dialog()
    : grid_(std::make_unique<GridModel>(col::kDesignCols, 100)),
      engine_(std::make_unique<Engine>(HostSummaryDialog, *grid_, *this))
{
    engine_->SaiColsAdd();
}

BuiSumS1Dialog::~BuiSumS1Dialog() = default;

void BuiSumS1Dialog::setPartList(const QStringList& texts, const QStringList& codes)
{
    combo1 = texts;
    combo2 = codes;
}

QString BuiSumS1Dialog::codeName(int kind, const QString& code)
{
    if (!openProject)
        return {};
    QString c = code;
    try {
        return app::Code_To_Name(app::NameSources(*openProject), c, kind).value_or(QString());
    } catch (const platform::Error&) {
        return {};
    }
}

void BuiSumS1Dialog::showDetailSelector(bool on, const QStringList& classItems)
{
    detailSelectorShown = on;
    if (on) {
        detailClassItems = classItems;
        detailClass = 0;
    }
}

QString BuiSumS1Dialog::chosenPartCode() const
{
    return comboIndex >= 0 && comboIndex < combo2.size() ? combo2.at(comboIndex) : QString();
}

QString BuiSumS1Dialog::partCode() const
{
    const QString p = chosenPartCode();
    return blank(p) ? QString() : PartCodeStore(p.trimmed());
}

QString BuiSumS1Dialog::finishCode() const
{
    return kyotu::SiageCd_Fmt(Value(imSListCode));
}

void BuiSumS1_Load(BuiSumS1Dialog& d, const BuiSumS1Sources& src, bool numericCodes)
{
    const QString part = d.partCode();
    const QString finish = d.finishCode();
    if (part.isEmpty() || finish.isEmpty() || !src.project)
        return;
    Engine& e = d.engine();
    GridModel& g = d.grid();
    e.setOptions(numericCodes, e.nameMaxBytes());
    resetGrid(e);
    int rows = 0;
    const auto lines = ReadFinish(*src.project, part, finish);
    if (!lines.empty()) {
        rows = loadFromProject(d, src, lines, part, finish);
        loadDetailCodes(d, *src.project, part, finish, rows);
    } else if (src.library) {
        QString libPart = part;
        auto libLines = ReadFinish(*src.library, libPart, finish);
        if (libLines.empty()) {
            libPart = blankFilledPart(part);
            libLines = ReadFinish(*src.library, libPart, finish);
        }
        if (!libLines.empty())
            rows = loadFromLibrary(d, src, libLines, libPart, finish);
    }
    if (rows > 0)
        g.setMaxRows(rows + 100);
    g.setTopRow(1);
    int activeCol = g.activeCol();
    switch (d.inputMode.unicode()) {
    case u'N':
    case u'S': activeCol = col::MatName; break;
    case u'C': activeCol = col::MatCode; break;
    case u'K': activeCol = col::Kamoku; break;
    default: break;
    }
    g.setActiveCell(activeCol, 1);
    g.setChangeMade(false);
    e.B1L_AllRowColor();
}

void BuiSumS1_ErrAdd(BuiSumS1Dialog& d, int row, const QString& code)
{
    d.errors.push_back(ExpErr{code, {}, {}, {}, row});
}

int BuiSumS1_Chk(BuiSumS1Dialog& d, const BuiSumS1Sources& src, BuiSumErrorView& view)
{
    const QString finish = kyotu::SiageCd_Fmt(Value(d.imSListCode), true);
    if (finish == QStringLiteral("0000000000")) {
        platform::msgBox(QStringLiteral("仕上Cが入力されていません。"), platform::mb::Exclamation,
                         QStringLiteral("仕上ｺｰﾄﾞｴﾗｰ"));
        return -1;
    }
    Connection& c = *src.project;
    int saimokuSetting = -1;
    try {
        saimokuSetting = int(c.scalar(QStringLiteral("SELECT 細目設定 FROM オプション")).toInt());
    } catch (const platform::Error&) {
        saimokuSetting = -1;
    }
    const bool detailUnits = detailUnitCheckOn(saimokuSetting);
    const auto unitKnown = [&](const QString& u) {
        return src.names && src.names->find(meisho::kCacheKindUnit, u) != nullptr;
    };
    d.errors.clear();
    GridModel& g = d.grid();
    const QString part = d.partCode();
    const int last = g.lastDataRow();
    QString firstUnit;
    for (int r = 1; r <= last; ++r) {
        foldCodeCells(g, r);
        if (blankLine(g, r) || g.text(col::SpecFlag, r) == QStringLiteral("1"))
            continue;
        const QString g4 = g.text(col::Gousei, r).trimmed();
        const bool combined = kyotu::Is_NumOnly(Value(g4)) && g4.toDouble() == 1.0;
        const QString matName = g.text(col::MatName, r);
        const QString specName = g.text(col::SpecName, r);
        const QString shiryo = g.text(col::Shiryo, r).trimmed();
        const QString unit = g.text(col::Tani, r).trimmed();
        const QString factor = g.text(col::Factor, r).trimmed();
        const QString kaigyo = g.text(col::Kaigyo, r).trimmed();
        const QString kamokuTyped = g.text(col::Kamoku, r).trimmed();
        const QString kamoku = kamokuTyped.isEmpty() ? QStringLiteral("   ") : storedCostItem(kamokuTyped);
        const QString shukeiTyped = g.text(col::Shukei, r).trimmed();
        const QString shukei = shukeiTyped.isEmpty() ? QStringLiteral("  ") : StoredCode(shukeiTyped, 2);
        if (r == 1)
            firstUnit = unit;

        if (detailUnits && !kamokuTyped.isEmpty()) {
            for (int s = 1; s <= 36; ++s) {
                const QString code = g.text(col::slotCode(s), r).trimmed();
                if (code.isEmpty())
                    continue;
                const auto other = otherDetailUnit(c, s, code, kamoku, shukei, part, matName, specName);
                if (other && *other != (unit.isEmpty() ? firstUnit : unit)) {
                    BuiSumS1_ErrAdd(d, r, QStringLiteral("B10490"));
                    break;
                }
            }
        }
        if (kamokuTyped.isEmpty()) {
            BuiSumS1_ErrAdd(d, r, QStringLiteral("B10090"));
        } else {
            const QString cond = shukeiTyped.isEmpty() ? QStringLiteral("<>") : QStringLiteral("=");
            auto rs = c.query(QStringLiteral("SELECT DISTINCT 区分 FROM O_仕上拾Ｄ９ WHERE 振替科目 = ? AND "
                                             "COALESCE(集計ｺｰﾄﾞ, '  ') %1 '  '")
                                  .arg(cond),
                              {Value(kamoku)});
            if (!rs->eof())
                BuiSumS1_ErrAdd(d, r, shukeiTyped.isEmpty() ? QStringLiteral("B10510") : QStringLiteral("B10400"));
        }
        if (r == 1) {
            if (!shiryo.isEmpty() && shiryo != QStringLiteral("1"))
                BuiSumS1_ErrAdd(d, r, QStringLiteral("B10520"));
        } else if (!shiryo.isEmpty()) {
            BuiSumS1_ErrAdd(d, r, QStringLiteral("B10530"));
        }
        if (r == 1) {
            if (unit.isEmpty() || !unitKnown(unit))
                BuiSumS1_ErrAdd(d, r, QStringLiteral("B10250"));
        } else if (!unit.isEmpty() && !unitKnown(unit)) {
            BuiSumS1_ErrAdd(d, r, QStringLiteral("B10260"));
        }
        if (combined && unit.isEmpty() && r != 1)
            BuiSumS1_ErrAdd(d, r, QStringLiteral("B10250"));
        if (r != 1) {
            if (factor.isEmpty() && !unit.isEmpty() && unit != firstUnit)
                BuiSumS1_ErrAdd(d, r, QStringLiteral("B10300"));
        } else if (!factor.isEmpty()) {
            BuiSumS1_ErrAdd(d, r, QStringLiteral("B10280"));
        }
        if (!kaigyo.isEmpty() && (!kyotu::Is_NumOnly(Value(kaigyo)) || kaigyo.toDouble() == 0.0))
            BuiSumS1_ErrAdd(d, r, QStringLiteral("B10540"));
    }
    if (d.errors.empty())
        return 0;
    fillErrorTexts(d.errors, src.errorTexts);
    view.Display(d.errors);
    return -1;
}

void BuiSumS1_Write(BuiSumS1Dialog& d, Connection& c)
{
    const QString part = d.partCode();
    const QString finish = d.finishCode();
    if (part.isEmpty() || finish.isEmpty())
        return;
    GridModel& g = d.grid();
    const int last = g.lastDataRow();
    for (int r = 1; r <= last; ++r)
        foldCodeCells(g, r);
    AddFinishOptions o;
    o.oneFinish = true;
    o.printCopy = true;
    o.emptyShiryo = QStringLiteral("1");
    if (c.tableExists(QStringLiteral("オプションＶ２"))) {
        const Value siji = c.scalar(QStringLiteral("SELECT 資料有無指示 FROM オプションＶ２"));
        o.emptyShiryo = siji.isNumeric() && siji.toInt() != 0 ? QString() : QStringLiteral("1");
    }
    c.execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ?"),
              {Value(part), Value(finish)});
    for (const QString& table : {QStringLiteral("O_仕上ﾘｽﾄB2"), QStringLiteral("P_仕上ﾘｽﾄB2")})
        c.execute(QStringLiteral("DELETE FROM %1 WHERE 部位コード = ? AND 仕上コード = ?").arg(table),
                  {Value(part), Value(finish)});
    const Value maxKey = c.scalar(QStringLiteral("SELECT MAX(キー１) FROM O_仕上ﾘｽﾄB1"));
    const int key = maxKey.isNumeric() ? int(maxKey.toInt()) + 1 : 1;
    std::vector<int> lineRows;
    o.lineRows = &lineRows;
    B1L_AddFinish(c, g, 1, last, part, finish, key, o);
    writeDetailCodes(d, c, part, finish, lineRows);
}

bool BuiSumS1_Save(BuiSumS1Dialog& d, Connection& c)
{
    if (d.partCode().isEmpty() || d.finishCode().isEmpty())
        return false;
    try {
        c.beginTransWithUpdateLock(QStringLiteral("O_仕上ﾘｽﾄB1"));
        BuiSumS1_Write(d, c);
        c.commitTrans();
    } catch (const platform::Error& err) {
        if (c.inTransaction())
            c.rollbackTrans();
        ReportSaveFailure(err);
        return false;
    }
    d.grid().setChangeMade(false);
    return true;
}

} // namespace finishlist
