/*
 * Fills a grid with the lines of the finish list and lays it out for the display modes. SaiColsAdd
 * widens the grid, and options and finish classes have to be set before B1L_Load, since they
 * decide the line order and the detail slots. The load reads spec lines and list lines, builds
 * rows in a Block, writes them to the grid, then adds detail codes and colours. Later methods work
 * from the grid's cells, hidden columns included, and B1L_Display switches widths, hiding and
 * locks. host_ and edition_ decide which columns and steps apply.
 */
#include "finishlist/engine.h"
#include "finishlist/screen_colours.h"

#include "app/name_kinds.h"
#include "common/code_text.h"
#include "common/name_text.h"
#include "common/settings_files.h"
#include "finishlist/codes.h"
#include "finishlist/spec_lines.h"
#include "platform/grid/gridfile.h"
#include "platform/messages.h"
#include "platform/value_text.h"

#include <algorithm>
#include <numeric>

using platform::CellRange;
using platform::CellType;
using platform::GridArray;
using platform::GridModel;
using platform::Value;
using platform::db::Connection;
using platform::db::Params;
using namespace Edit_S1;

namespace finishlist {

namespace {

const QColor kDetailBack(255, 255, 196);
const QColor kSpecRowName(192, 255, 255);
const QColor kPlainName(128, 255, 128);

using platform::fieldtext::text;

using platform::fieldtext::blank;

// A line's key as the join of the list and its spec lines compares it:
// the codes without trailing blanks, the number as a number.
QString lineKey(const Value& part, const Value& finish, const Value& eda)
{
    // The separator U+001F keeps the fields apart: without it, part "1" with finish "23" and part
    // "12" with finish "3" would give one key. A 枝番 that is not numeric becomes -1.
    return kyotu::RTrim(text(part)) + QChar(0x1f) + kyotu::RTrim(text(finish)) + QChar(0x1f)
           + QString::number(eda.isNumeric() ? eda.toInt() : -1);
}

// Meant for numbers from 0 up, since each character is shifted as a digit: 12 gives U+FF11 U+FF12.
QString fullWidthNumber(int n)
{
    QString s = QString::number(n);
    for (QChar& c : s)
        c = QChar(c.unicode() - u'0' + 0xFF10);
    return s;
}

// Gives whenOne just for a stored value of 1. A missing row, a text that is no number and a
// database error lead to otherwise, so callers get a default instead of an exception.
int optionValue(Connection& c, const QString& key, int whenOne, int otherwise)
{
    try {
        auto rs = c.query(QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = ?"), {Value(key)});
        if (rs->eof())
            return otherwise;
        const Value v = rs->value(0);
        if (!kyotu::Is_NumOnly(v))
            return otherwise;
        return v.toDisplayText().trimmed().toDouble() == 1.0 ? whenOne : otherwise;
    } catch (const platform::Error&) {
        return otherwise;
    }
}

// A part code of a cell or combo as three characters; "ALL" stays.
QString part3(const QString& code)
{
    if (code.trimmed() == QStringLiteral("ALL"))
        return QStringLiteral("ALL");
    // Three blanks are a choice of their own, the lines with a blank part code, and not the same
    // as "ALL".
    return blank(code) ? QStringLiteral("   ") : StoredCode(code, 3);
}

bool isSpecOnlyRow(const GridModel& g, int host, int r)
{
    // The row needs a spec code or spec name; a wholly empty row is no spec row.
    if (blank(g.text(col::SpecCode, r) + g.text(col::SpecName, r)))
        return false;
    for (int c = 1; c <= 19; ++c)
        if (c != col::SpecCode && c != col::SpecName && !blank(g.text(c, r)))
            return false;
    // One more column has to be blank as well: 21 in the take-off grid, 23 in most other hosts.
    // For two hosts there is no such test.
    const int extra = host == HostTakeoffGrid ? 21 : (host == HostShot || host == HostReference) ? 0 : 23;
    return extra == 0 || blank(g.text(extra, r));
}

constexpr int kBlockRows = 10000;

// The captions of header row 0 and the widths of the grid as designed:
// columns 1 to 24 and the twelve hidden columns (97 to 108 before the
// widening, 745 to 756 after it).
struct DesignCol {
    const char16_t* caption;
    double width;
};
constexpr DesignCol kLineCols[24] = {
    {u"部位C", 5.5}, {u"部位", 5.5},        {u"仕上C", 10},  {u"合成", 5},         {u"場所", 5.5},  {u"場所", 20.375},
    {u"材料", 7.3},  {u"材料", 30.375},     {u"規格", 7.3},  {u"規格", 26.875},    {u"科目", 4.625}, {u"科目名", 6},
    {u"資", 2.9},    {u"集", 3.5},          {u"単", 2.9},    {u"単位", 5.1},       {u"変換係数", 8.375},
    {u"集計先部位C", 9.1}, {u"集計先部位", 8.375}, {u"改行数", 6.5}, {u"単価", 11.5}, {u"備考", 18}, {u"結合", 5},
    {u"SEQ", 6},
};
constexpr const char16_t* kHiddenCaptions[12] = {u"罫線指示", u"仕上ｺｰﾄﾞ", u"更新ﾁｪｯｸ", u"振替",  u"出力", u"部位ｺｰﾄﾞ",
                                                  u"Sort1",    u"Sort2",     u"Sort3",     u"Sort4", u"枝番", u"規FLG"};

// The columns the main statement reads, in order.
enum Field {
    // The order must match the SELECT list of lineStatement one for one, because B1L_Load uses
    // these values as column positions. F_Count stays last, as it gives the number of columns to
    // read.
    F_Part, F_Finish, F_ListPart, F_ListFinish, F_Eda, F_LocCode, F_LocName, F_MatCls, F_MatCode, F_Kamoku, F_Shiryo,
    F_Shukei, F_MatName, F_SpecCls, F_SpecCode, F_SpecName, F_Tani, F_Factor, F_SumPart, F_Kaigyo, F_Tanka, F_Biko,
    F_Seq, F_Border, F_OutOrder, F_Gousei, F_Ketsugo, F_Count
};

QString lineStatement(bool onePart)
{
    QString sql = QStringLiteral(
        "SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 枝番, 場所名称ｺｰﾄﾞ, 場所名称,"
        " 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 振替科目, 資料有無, 集計ｺｰﾄﾞ, 仕上名称, 規格名称ｺｰﾄﾞ分類,"
        " 規格名称ｺｰﾄﾞ規格, 規格名称, 単位, 変換係数, 集計先部位ｺｰﾄﾞ, 改行数, 単価, 備考, SEQNO,"
        " 罫線指示, 出力順ＮＯ, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ FROM O_仕上ﾘｽﾄB1");
    if (onePart)
        sql += QStringLiteral(" WHERE 仕上表部位ｺｰﾄﾞ = ?");
    // Numeric codes are shown in this order as it stands, and the character sort in B1L_Load
    // relies on 枝番 being in sequence within equal codes.
    sql += QStringLiteral(" ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番");
    return sql;
}

// The further spec lines of the lines of the part (or of all parts).
QString specStatement(bool onePart)
{
    QString sql = QStringLiteral("SELECT 部位コード, 仕上コード, 枝番");
    for (int n = 2; n <= kSpecLines; ++n)
        sql += QStringLiteral(", %1, %2").arg(B2NameColumn(n), B2CodeColumn(n));
    sql += QStringLiteral(" FROM O_仕上ﾘｽﾄB2");
    if (onePart)
        sql += QStringLiteral(" WHERE 部位コード = ?");
    return sql;
}

QString lineKey(const Value& part, const Value& finish, const Value& eda);

// Spec lines 2, 3, … of each line, up to the first empty one, by line key.
// A line stored twice counts once (the first row read).
QHash<QString, std::vector<std::pair<QString, QString>>> readSpecLines(Connection& c, bool onePart, const Params& p)
{
    QHash<QString, std::vector<std::pair<QString, QString>>> out;
    auto rs = c.query(specStatement(onePart), p);
    for (; !rs->eof(); rs->moveNext()) {
        const QString key = lineKey(rs->value(0), rs->value(1), rs->value(2));
        if (out.contains(key))
            continue;
        // The entry is made even when no spec line follows, so a second row of the same line is
        // skipped in that case too.
        auto& lines = out[key];
        for (int k = 2; k <= kSpecLines; ++k) {
            const Value name = rs->value(3 + 2 * (k - 2)), code = rs->value(4 + 2 * (k - 2));
            const QString n = (name.isNull() || name.isEmpty()) ? QString() : name.toDisplayText();
            const QString cd = (code.isNull() || code.isEmpty()) ? QString() : code.toDisplayText().trimmed();
            if (n.trimmed().isEmpty() && cd.isEmpty())
                break;
            lines.emplace_back(n, cd);
        }
    }
    return out;
}

// Character codes sort by the code without its leading "0" (at most nine).
QString charSortKey(const QString& code)
{
    // "0000000012" gives "12". The limit of nine leaves "0000000000" its last zero, so that key is
    // not empty.
    int i = 0;
    while (i < 9 && i < code.size() && code[i] == QLatin1Char('0'))
        ++i;
    return code.mid(i);
}

// The rows of one block: columns 1 to 24 and 745 to 756, handed to the grid
// in one write (each row's cells in one allocation, the texts moved, not
// copied). Its array is made once and left empty by each flush, which
// writes just the rows filled.
struct Block {
    static constexpr int kFront = 24, kBack = 12;
    GridArray cells;
    int rows = 0;
    int capacity = 0;
    explicit Block(int cap) : cells(cap, kFront + kBack), capacity(cap) {}
    // The 36 grid columns in the order of the array: 1 to 24, then 745 to 756.
    static const std::vector<int>& columns()
    {
        static const std::vector<int> cols = [] {
            std::vector<int> c;
            for (int i = 1; i <= kFront; ++i)
                c.push_back(i);
            for (int i = 0; i < kBack; ++i)
                c.push_back(col::Border + i);
            return c;
        }();
        return cols;
    }
    void set(int r, int c, QString&& t)
    {
        // Columns from 745 on follow the first 24 in the array: 745 goes to 25, 756 to 36. The
        // columns between have no place here and must not be passed. An empty text is not written,
        // so its cell stays unset.
        if (!t.isEmpty())
            cells.at(r, c <= kFront ? c : kFront + c - col::Border + 1) = Value(std::move(t));
    }
    void set(int r, int c, const QString& t) { set(r, c, QString(t)); }
    void writeTo(GridModel& g, int firstRow)
    {
        platform::GridFile::setArrayColumns(g, firstRow, cells, rows, columns());
        rows = 0;
    }
};

} // namespace

// ---------------------------------------------------------------------------

QChar modeLetter(DisplayMode mode)
{
    // The mode's number is the position in the text, and the blank at the front fills position 0.
    // modeOfLetter goes the other way, so its text must stay the same as this one.
    static const char letters[] = " NCKST";
    return QChar::fromLatin1(letters[modeNumber(mode)]);
}

QString modeCaption(DisplayMode mode)
{
    switch (mode) {
    case DisplayMode::Name:
        return QStringLiteral("名称表示");
    case DisplayMode::Code:
        return QStringLiteral("ｺｰﾄﾞ表示");
    case DisplayMode::Saimoku:
        return QStringLiteral("細目表示");
    case DisplayMode::TankaBiko:
        return QStringLiteral("単価・備考表示");
    case DisplayMode::K:
        break;
    }
    return {};
}

std::optional<DisplayMode> modeOfLetter(QChar letter)
{
    const qsizetype i = QStringLiteral(" NCKST").indexOf(letter);
    // Position 0 is the blank and -1 an unknown letter; neither is a mode.
    if (i <= 0)
        return std::nullopt;
    return static_cast<DisplayMode>(i);
}

QString B1L_LoadStatement(bool onePart) { return lineStatement(onePart); }
QString B1L_SpecStatement(bool onePart) { return specStatement(onePart); }

QString SlotName(int slot)
{
    static const char16_t* kinds[] = {u"細目内", u"細目外", u"細目雑", u"細目無"};
    // Slots run in groups of four kinds: 1 is 細目内１, 4 is 細目無１, 5 is 細目内２ and 360 is 細目無９０.
    return QString::fromUtf16(kinds[(slot - 1) % 4]) + fullWidthNumber((slot - 1) / 4 + 1);
}

QString SlotBranchName(int slot) { return SlotName(slot) + QStringLiteral("枝番"); }

int Get_SiageNameMaxByte(Connection& c) { return optionValue(c, QStringLiteral("SIAGE_NAME_MAX_BYTE"), 32, 64); }
// The stored value 1 switches numeric codes off; without the option, codes count as numeric.
bool Is_SiageCodeNum(Connection& c) { return optionValue(c, QStringLiteral("SIAGE_SIAGECODE_SORT"), 0, 1) == 1; }
bool Is_TypeCoexist(Connection& c) { return optionValue(c, QStringLiteral("TYPE_COEXIST"), 1, 0) == 1; }

bool ListIsEmpty(Connection& c) { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1")).toInt() == 0; }

ListColours ListColours::fromSettings()
{
    // The one table of these colours, with its defaults.
    const ScreenColours s = ScreenColours::fromSettings();
    ListColours c;
    c.name = s.key[2];
    c.lock = s.key[5];
    c.spec = s.key[6];
    c.gousei = s.key[8];
    return c;
}

// ---------------------------------------------------------------------------

Engine::Engine(int host, GridModel& grid, HostControls& controls) : host_(host), grid_(grid), controls_(controls)
{
    // The take-off grid (host 3) has its own columns.
    if (host_ != HostTakeoffGrid)
        B1L_DesignCaptions();
}

void Engine::B1L_DesignCaptions()
{
    if (grid_.maxCols() < 24)
        return;
    for (int c = 1; c <= 24; ++c) {
        grid_.setText(c, 0, QString::fromUtf16(kLineCols[c - 1].caption));
        grid_.setColWidth(c, kLineCols[c - 1].width);
    }
    const int hidden = grid_.maxCols() >= col::kCols ? col::Border : col::kDesignCols - 11;
    if (grid_.maxCols() >= hidden + 11)
        for (int i = 0; i < 12; ++i)
            grid_.setText(hidden + i, 0, QString::fromUtf16(kHiddenCaptions[i]));
}

void Engine::SaiColsAdd()
{
    if (grid_.maxCols() == col::kCols)
        return;
    if (grid_.maxCols() < col::kDesignCols)
        grid_.setMaxCols(col::kDesignCols);
    grid_.setMaxCols(col::kCols);
    // Eight insertions of 81 columns move the hidden columns by 648, from 97 to 745. Each position
    // counts the columns already inserted, so the order must stay ascending. The test at the top
    // makes a second call do nothing, where another round would shift the columns again.
    for (int at : {34, 124, 214, 304, 394, 484, 574, 664})
        grid_.insertColumns(at, 81);
    const CellRange detail(col::FirstSlotCode, platform::kGridAll, col::LastSlotBranch, platform::kGridAll);
    grid_.setBackColor(detail, kDetailBack);
    grid_.setHAlign(detail, Qt::AlignRight | Qt::AlignVCenter);
    grid_.setCellType(detail, CellType::edit(5, platform::CharSet::AlphaNumeric));
    std::vector<int> hidden;
    for (int c = 385; c <= col::LastSlotBranch; ++c)
        hidden.push_back(c);
    for (int c = col::Border; c <= col::kCols; ++c)
        hidden.push_back(c);
    grid_.setColumnsHidden(hidden, true);
    Spd_ShowAllRows();
}

void Engine::readOptions(Connection& c) { setOptions(Is_SiageCodeNum(c), Get_SiageNameMaxByte(c)); }

void Engine::setOptions(bool numericCodes, int nameMaxBytes)
{
    numericCodes_ = numericCodes;
    // Any size but 32 becomes 64. The input types are set again at once, as they depend on both
    // values.
    nameMaxBytes_ = nameMaxBytes == 32 ? 32 : 64;
    B1L_InputTypeSet();
}

void Engine::B1L_InputTypeSet()
{
    // The finish code is limited to ten characters, not bytes, and stands right when codes are
    // numeric, left when they are text.
    CellType code = CellType::edit(10, platform::CharSet::AlphaNumeric);
    code.lengthInChars = true;
    grid_.setCellType(CellRange::column(col::Finish), code);
    grid_.setHAlign(CellRange::column(col::Finish),
                    (numericCodes_ ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    // Codes, the factor, the unit price and the row number stand right, as
    // in the take-off grid.
    for (int c : {col::Part, col::LocCode, col::MatCode, col::SpecCode, col::Kamoku, col::Shukei, col::Tani, col::Factor,
                  col::SumPart, col::Tanka, col::Seq})
        grid_.setHAlign(CellRange::column(c), Qt::AlignRight | Qt::AlignVCenter);
    // For this host the two name columns keep the cell type they have.
    if (host_ == HostShot)
        return;
    for (int c : {col::MatName, col::SpecName}) {
        grid_.setCellType(CellRange::column(c), CellType::edit(nameMaxBytes_));
        grid_.setHAlign(CellRange::column(c), Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void Engine::B1L_ComboListSet(const QString& partList, const QString& unitList)
{
    grid_.setCellType(CellRange::column(col::PartName), CellType::comboBox(partList, false));
    grid_.setCellType(CellRange::column(col::SumPartName), CellType::comboBox(partList, false));
    grid_.setCellType(CellRange::column(col::TaniName), CellType::comboBox(unitList, false));
}

void Engine::setFinishClasses(std::vector<app::SiageKbnName> classes)
{
    // Class 0 and 89 further classes make 90 groups of four, the 360 slots of the grid. Classes
    // beyond that are dropped, and their detail codes get no slot.
    if (classes.size() > size_t(col::kMaxClasses))
        classes.resize(size_t(col::kMaxClasses));
    classes_ = std::move(classes);
}

// ---------------------------------------------------------------------------

void Engine::B1L_BuiComboSet(Connection& c, const modMstBuf::MstBuf* names)
{
    // texts and codes run in parallel: an entry belongs to the code at the same position, so an
    // append to one needs an append to the other. The entry for the whole list comes first and the
    // blank part last; the summary dialog gets neither.
    QStringList texts, codes;
    if (host_ != HostSummaryDialog) {
        texts << QStringLiteral("     全　件");
        codes << QStringLiteral("ALL");
    }
    auto rs = c.query(QStringLiteral("SELECT DISTINCT 仕上ﾘｽﾄ部位ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 WHERE 仕上ﾘｽﾄ部位ｺｰﾄﾞ <> '' "
                                     "AND 仕上ﾘｽﾄ部位ｺｰﾄﾞ <> '   ' ORDER BY 仕上ﾘｽﾄ部位ｺｰﾄﾞ"));
    QStringList seen;
    for (; !rs->eof(); rs->moveNext()) {
        const QString raw = text(rs->value(0));
        if (blank(raw))
            continue;
        const QString code = StoredCode(raw, 3);
        // DISTINCT compares the stored texts; "1" and "001" become the same code only after
        // StoredCode, so doubles are dropped here.
        if (seen.contains(code))
            continue;
        seen << code;
        QString name = names ? kyotu::RTrim(names->getName(meisho::projectKind(meisho::NameTable::Bui), code)) : QString();
        if (name.isEmpty())
            name = QStringLiteral("　　　");
        texts << ShownCode(code).rightJustified(3, u' ') + QStringLiteral("  ") + name;
        codes << code;
    }
    if (host_ != HostSummaryDialog) {
        texts << QStringLiteral("     　　　");
        codes << QStringLiteral("   ");
    }
    controls_.setPartList(texts, codes);
}

// Returns 0 when no question is needed, 1 when the user agrees and 2 when the user cancels. The
// measure is classes times lines: 5 classes with 2000 lines make 10000 and pass, one line more
// asks. No class counts as one, so that the product does not drop to 0.
int Engine::B1L_AllDspConfirm(Connection& c)
{
    const Value cv = c.scalar(QStringLiteral("SELECT COUNT(*) FROM O_概要２"));
    const Value lv = c.scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1"));
    qint64 classes = cv.isNumeric() ? cv.toInt() : 1;
    if (classes <= 0)
        classes = 1;
    const qint64 lines = lv.isNumeric() ? lv.toInt() : 0;
    if (classes * lines < 10001)
        return 0;
    const int r = platform::msgBox(QStringLiteral("全件表示をすると時間がかかってしまう場合がありますが、よろしいですか？"),
                                   platform::mb::OKCancel | platform::mb::Information);
    return r == platform::mb::OK ? 1 : 2;
}

void Engine::clearForLoad()
{
    // An earlier load may have left red cost items, top borders and hidden rows, so colours,
    // borders and row visibility go back to their start before new rows arrive.
    grid_.clearAll();
    grid_.setForeColor(CellRange::column(col::Kamoku), Qt::black);
    grid_.setBorder(CellRange::all(), platform::BorderAll, platform::BorderLine{});
    Spd_ShowAllRows();
    if (host_ != HostReference)
        B1L_KikakuColor(-1);
}

// codeReg serves as a set of finish codes per part; entering a pair twice changes nothing.
void Engine::registerFinish(const QString& part, const QString& finish) { codeReg[part][finish] = 1; }

void Engine::B1L_Load(Connection& c, const modMstBuf::MstBuf* names, bool quiet)
{
    // The choice is fixed here, before allParts() is asked. B1L_SaiLoad uses listBuiCode_ again,
    // so it stays with the part that was loaded, whatever the combo shows by then.
    listBuiCode_ = part3(controls_.chosenPartCode());
    const bool onePart = !allParts();
    clearForLoad();
    loadedRows_ = 0;
    Params p;
    if (onePart)
        p.push_back(Value(listBuiCode_));
    const Value count = c.scalar(QStringLiteral("SELECT COUNT(仕上表部位ｺｰﾄﾞ) FROM O_仕上ﾘｽﾄB1")
                                     + (onePart ? QStringLiteral(" WHERE 仕上表部位ｺｰﾄﾞ = ?") : QString()),
                                 p);
    // At least 1, so that the progress range is not 0 for an empty list.
    const int n = std::max<int>(1, count.isNumeric() ? int(count.toInt()) : 1);
    const bool showProgress = host_ != HostLibrary && !quiet;
    if (showProgress)
        controls_.progress(QStringLiteral("仕上表表示処理中"), 0, 2 * n);
    if (host_ != HostReference)
        codeReg.clear();

    const auto specs = readSpecLines(c, onePart, p);
    auto rs = c.query(lineStatement(onePart), p);
    // With no lines the grid stays cleared and loadedRows_ stays 0; the progress display gets the
    // same last call as after a full load.
    if (rs->eof()) {
        if (showProgress)
            controls_.progress({}, 0, 0);
        return;
    }
    // Lines in display order: numeric codes in the order of the statement,
    // read as they come; character codes sort without their leading zeros,
    // so those lines are read first and sorted.
    std::vector<std::vector<Value>> sorted;
    if (!numericCodes_) {
        std::vector<std::pair<std::pair<QString, QString>, size_t>> keys;
        for (; !rs->eof(); rs->moveNext()) {
            std::vector<Value> line(static_cast<size_t>(F_Count));
            for (int i = 0; i < F_Count; ++i)
                line[size_t(i)] = rs->value(i);
            // The position is kept with the key, so the sort moves small keys and each line is
            // moved once afterwards. Equal keys keep the order of the statement, which holds the
            // 枝番 in sequence.
            keys.push_back({{text(line[F_Part]), charSortKey(text(line[F_Finish]))}, keys.size()});
            sorted.push_back(std::move(line));
        }
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::vector<Value>> ordered;
        ordered.reserve(sorted.size());
        for (const auto& k : keys)
            ordered.push_back(std::move(sorted[k.second]));
        sorted = std::move(ordered);
    }
    std::vector<Value> current(static_cast<size_t>(F_Count));
    size_t nextSorted = 0;
    // Gives the next line, or nullptr at the end, from either source. For numeric codes the
    // pointer leads to current, which the next call overwrites, so a line must be used up before
    // fetching again.
    const auto fetch = [&]() -> const std::vector<Value>* {
        if (!numericCodes_)
            return nextSorted < sorted.size() ? &sorted[nextSorted++] : nullptr;
        if (rs->eof())
            return nullptr;
        for (int i = 0; i < F_Count; ++i)
            current[size_t(i)] = rs->value(i);
        rs->moveNext();
        return &current;
    };

    struct RowFlags {
        bool red = false, spec = false, border = false, gousei = false;
    };
    // One entry per grid row, spec rows included; entry r - 1 belongs to row r. nextRow adds them,
    // and colours and borders are applied from them once the rows are in the grid.
    std::vector<RowFlags> flags;
    flags.reserve(size_t(n));
    qsizetype specRows = 0;
    for (const auto& lines : specs)
        specRows += qsizetype(lines.size());
    // The array is sized for the rows expected but holds at most 10000, so a longer list is
    // written in several parts.
    Block block(int(std::min<qsizetype>(kBlockRows, std::max<qsizetype>(1, n + specRows))));
    int rowCount = 0;
    const auto flush = [&] {
        if (block.rows == 0)
            return;
        // The block holds the last block.rows rows counted: with 10000 in it and rowCount at
        // 20000, writing starts at row 10001.
        const int first = rowCount - block.rows + 1;
        if (grid_.maxRows() < rowCount + 100)
            grid_.setMaxRows(rowCount + 100);
        block.writeTo(grid_, first);
    };
    const auto nextRow = [&]() -> int {
        // Flushing comes before the new row is counted; otherwise rowCount would include a row
        // that is not in the block, and the start row would be off by one.
        if (block.rows == block.capacity)
            flush();
        ++rowCount;
        flags.push_back({});
        return ++block.rows;
    };

    QString carriedPart, carriedFinish, regPart;
    bool first = true;
    int read = 0;
    while (const std::vector<Value>* line = fetch()) {
        const std::vector<Value>& l = *line;
        const int r = nextRow();
        const QString listPart = text(l[F_ListPart]);
        const QString listFinish = text(l[F_ListFinish]);
        // A line with a blank list part shows no part, yet its hidden column still needs one, so
        // carriedPart keeps the last code seen.
        if (!blank(listPart)) {
            block.set(r, col::Part, ShownCode(listPart));
            carriedPart = StoredCode(listPart, 3);
            if (names)
                block.set(r, col::PartName,
                          kyotu::RTrim(names->getName(meisho::projectKind(meisho::NameTable::Bui), carriedPart)));
        }
        // Until a list part has been seen, the part code of the line's key stands in.
        block.set(r, col::CarriedPart, carriedPart.isEmpty() ? StoredCode(text(l[F_Part]), 3) : carriedPart);
        // The shown finish code is the list's own. Failing that, a line that shows a part shows
        // the finish code of its key; other lines show none and carry the last code on in the
        // hidden column.
        QString finish;
        if (!blank(listFinish))
            finish = listFinish;
        else if (!blank(listPart))
            finish = text(l[F_Finish]);
        if (!blank(finish)) {
            block.set(r, col::Finish, ShownCode(finish));
            carriedFinish = kyotu::SiageCd_Fmt(Value(finish));
        } else if (carriedFinish.isEmpty()) {
            carriedFinish = kyotu::SiageCd_Fmt(l[F_Finish]);
        }
        block.set(r, col::CarriedFinish, carriedFinish);
        block.set(r, col::LocCode, ShownCode(text(l[F_LocCode])));
        block.set(r, col::LocName, kyotu::RTrim(text(l[F_LocName])));
        block.set(r, col::MatCode, JoinCode6(text(l[F_MatCls]), text(l[F_MatCode])));
        block.set(r, col::MatName, kyotu::RTrim(text(l[F_MatName])));
        block.set(r, col::SpecCode, JoinCode6(text(l[F_SpecCls]), text(l[F_SpecCode])));
        block.set(r, col::SpecName, kyotu::RTrim(text(l[F_SpecName])));
        const QString kamoku = ShownCode(text(l[F_Kamoku]));
        block.set(r, col::Kamoku, kamoku);
        if (edition_ == 7 && names && host_ != HostLibrary)
            block.set(r, col::KamokuName,
                      kyotu::RTrim(names->getName(meisho::projectKind(meisho::NameTable::Kamoku), StoredCode(kamoku, 3))));
        block.set(r, col::Shiryo, text(l[F_Shiryo]).trimmed());
        block.set(r, col::Shukei, ShownCode(text(l[F_Shukei])));
        const QString tani = text(l[F_Tani]).trimmed();
        block.set(r, col::Tani, tani);
        if (names && !tani.isEmpty())
            block.set(r, col::TaniName, kyotu::RTrim(names->getName(meisho::kCacheKindUnit, tani)));
        block.set(r, col::Factor, FactorShown(text(l[F_Factor])));
        const QString sumPart = text(l[F_SumPart]);
        if (!blank(sumPart)) {
            block.set(r, col::SumPart, ShownCode(sumPart));
            if (names)
                block.set(r, col::SumPartName,
                          kyotu::RTrim(names->getName(meisho::projectKind(meisho::NameTable::Bui), StoredCode(sumPart, 3))));
        }
        block.set(r, col::Kaigyo, text(l[F_Kaigyo]));
        block.set(r, col::Tanka, text(l[F_Tanka]));
        block.set(r, col::Biko, text(l[F_Biko]));
        block.set(r, col::Seq, text(l[F_Seq]));
        const QString border = l[F_Border].isNull() || l[F_Border].isEmpty() ? QStringLiteral("0") : text(l[F_Border]);
        block.set(r, col::Border, border);
        block.set(r, col::Changed, QStringLiteral("0"));
        block.set(r, col::OutOrder, text(l[F_OutOrder]).trimmed());
        // An integer 1 or the text "1" sets the flag; null, 0 and other texts leave the cell
        // empty.
        const auto flag = [](const Value& v) {
            if (v.type() == Value::Type::Int)
                return v.asInt() == 1 ? QStringLiteral("1") : QString();
            return kyotu::Is_NumOnly(v) && v.toDisplayText().trimmed() == QStringLiteral("1") ? QStringLiteral("1") : QString();
        };
        QString gousei = flag(l[F_Gousei]);
        flags.back().gousei = !gousei.isEmpty();
        block.set(r, col::Gousei, std::move(gousei));
        block.set(r, col::Ketsugo, flag(l[F_Ketsugo]));
        block.set(r, col::Edaban, text(l[F_Eda]));
        flags.back().red = kamoku == QStringLiteral("999") || text(l[F_Kamoku]) == QStringLiteral("999");
        flags.back().border = border.trimmed() == QStringLiteral("1");

        // Registered are the first line and the lines that show a part or finish code. regPart
        // changes when another part code appears, so finish codes on lines without a part go under
        // the part above them.
        if (host_ != HostReference && (first || !blank(listPart) || !blank(finish))) {
            if (first || (!blank(listPart) && StoredCode(listPart, 3) != regPart))
                regPart = blank(listPart) ? QStringLiteral("   ") : StoredCode(listPart, 3);
            registerFinish(regPart, kyotu::SiageCd_Fmt(Value(finish.isEmpty() ? text(l[F_Finish]) : finish), true));
        }
        first = false;

        // The spec lines become rows of their own right below their line. They repeat the carried
        // part and finish and are marked in SpecFlag, by which B1L_Display later finds them to
        // lock their detail cells. The test for an empty hash saves building a key per line.
        if (const auto spec = specs.isEmpty() ? specs.constEnd() : specs.constFind(lineKey(l[F_Part], l[F_Finish], l[F_Eda]));
            spec != specs.constEnd()) {
            for (const auto& [name, code] : *spec) {
                const int sr = nextRow();
                block.set(sr, col::CarriedPart, carriedPart.isEmpty() ? StoredCode(text(l[F_Part]), 3) : carriedPart);
                block.set(sr, col::CarriedFinish, carriedFinish);
                // Six characters are two halves of three: "012005" shows as "12005". A code of
                // another length is shown as stored.
                block.set(sr, col::SpecCode, code.size() == 6 ? JoinCode6(code.left(3), code.mid(3)) : code);
                block.set(sr, col::SpecName, kyotu::RTrim(name));
                block.set(sr, col::Changed, QStringLiteral("0"));
                block.set(sr, col::SpecFlag, QStringLiteral("1"));
                flags.back().spec = true;
            }
        }
        ++read;
        if (showProgress && (read % 1000 == 0))
            controls_.progress(QStringLiteral("仕上表表示処理中"), read, 2 * n);
    }
    flush();
    loadedRows_ = rowCount;

    // Needs the flushed rows, because B1L_SaiLoad takes part, finish and 枝番 from the grid's cells.
    if (detailView() && host_ != HostLibrary)
        B1L_SaiLoad(c);

    // The grey borders of the cost-item names come first, so that they do not overdraw the black
    // top borders set per row below.
    B1L_KamokuNameColumnSet();
    const platform::BorderLine top{Qt::SolidLine, Qt::black};
    for (int r = 1; r <= rowCount; ++r) {
        const RowFlags& f = flags[size_t(r - 1)];
        if (f.red)
            grid_.setForeColor(CellRange(col::Kamoku, r), Qt::red);
        if (f.spec && host_ != HostReference)
            B1L_KikakuColor(r);
        if (f.border)
            grid_.setRowTopBorder(r, top);
    }
    // The load set the name columns' colour on whole columns; only lines
    // marked 合成 take another.
    if (host_ != HostReference)
        for (int r = 1; r <= rowCount; ++r)
            if (flags[size_t(r - 1)].gousei)
                B1L_RowColor(r);
    if (showProgress)
        controls_.progress({}, 0, 0);
}

std::vector<Engine::DetailCode> Engine::B1L_SaiRead(Connection& c, const QString& part, const QString& finish) const
{
    // An empty part or finish drops its condition; with both empty, the rows of the whole list are
    // read.
    QString sql = QStringLiteral("SELECT 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, 細目, 細目枝番 FROM 細目 WHERE 拾い区分 = 1 "
                                 "AND キー１ = 0 AND キー２ = 0");
    Params p;
    if (!part.isEmpty()) {
        sql += QStringLiteral(" AND 部位ｺｰﾄﾞ = ?");
        p.push_back(Value(part));
    }
    if (!finish.isEmpty()) {
        sql += QStringLiteral(" AND 仕上ｺｰﾄﾞ = ?");
        p.push_back(Value(finish));
    }
    std::vector<DetailCode> out;
    auto rs = c.query(sql, p);
    for (; !rs->eof(); rs->moveNext()) {
        bool ok = false;
        const int kind = text(rs->value(1)).trimmed().toInt(&ok);
        // A row whose class is not among classes_, or whose 内外 is no number from 0 to 3, has no
        // slot and is left out.
        const int slot = ok ? detailSlot(int(rs->value(0).isNumeric() ? rs->value(0).toInt() : -1), kind) : 0;
        if (slot == 0)
            continue;
        out.push_back({text(rs->value(2)), text(rs->value(3)), rs->value(4).isNumeric() ? int(rs->value(4).toInt()) : -1,
                       slot, text(rs->value(5)).trimmed(), rs->value(6).isNumeric() ? int(rs->value(6).toInt()) : 0});
    }
    return out;
}

void Engine::B1L_SaiPut(int r, const DetailCode& d)
{
    // An empty code leaves the slot as it was, so old contents have to be cleared beforehand, as
    // B1L_SaiLoad does. A branch of 0 is not shown.
    if (d.code.isEmpty())
        return;
    grid_.setText(col::slotCode(d.slot), r, d.code);
    if (d.branch != 0)
        grid_.setText(col::slotBranch(d.slot), r, QString::number(d.branch));
}

void Engine::B1L_SaiLoad(Connection& c)
{
    if (host_ == HostLibrary)
        return;
    const int last = grid_.lastDataRow();
    // The groups of the shown part, by (part, finish, 枝番).
    const std::vector<DetailCode> codes = B1L_SaiRead(c, allParts() ? QString() : listBuiCode_, {});
    // The pointers lead into codes, which must stay unchanged while found is in use.
    QHash<QString, std::vector<const DetailCode*>> found;
    for (const DetailCode& d : codes)
        found[d.part + u'\x1f' + d.finish + u'\x1f' + QString::number(d.edaban)].push_back(&d);
    grid_.clearBlock(CellRange(col::FirstSlotCode, 1, col::LastSlotBranch, std::max(1, last)));
    QString part, finish;
    for (int r = 1; r <= last; ++r) {
        // Part and finish are blank on continuing rows, so the last values are carried down. When
        // one part was loaded, listBuiCode_ replaces whatever the cells say. A blank part on row 1
        // of a full list stands for the part of three blanks.
        const QString p1 = grid_.text(col::Part, r);
        if (!blank(p1))
            part = StoredCode(p1, 3);
        else if (r == 1)
            part = allParts() ? QStringLiteral("   ") : listBuiCode_;
        if (!allParts())
            part = listBuiCode_;
        const QString f = grid_.text(col::Finish, r);
        if (!blank(f))
            finish = kyotu::SiageCd_Fmt(Value(f), true);
        bool ok = false;
        const int eda = grid_.text(col::Edaban, r).trimmed().toInt(&ok);
        // Spec rows have no 枝番 and drop out here.
        if (!ok)
            continue;
        const auto it = found.constFind(part + u'\x1f' + finish + u'\x1f' + QString::number(eda));
        if (it == found.constEnd())
            continue;
        for (const DetailCode* d : *it)
            B1L_SaiPut(r, *d);
    }
}

int Engine::detailSlot(int classCode, int kind) const
{
    if (kind < 0 || kind > 3 || classCode < 0)
        return 0;
    // Class 0 takes group 1, the class at index i group i + 2. For the second class and kind 1
    // that is group 3 and slot 4 * 2 + 1 + 1 = 10. A result of 0 means no slot.
    int group = classCode == 0 ? 1 : 0;
    for (size_t i = 0; group == 0 && i < classes_.size(); ++i) {
        bool ok = false;
        if (classes_[i].code.trimmed().toInt(&ok) == classCode && ok)
            group = int(i) + 2;
    }
    const int slot = group == 0 ? 0 : 4 * (group - 1) + kind + 1;
    return slot <= col::kSlots ? slot : 0;
}

// The reverse of detailSlot: slot 10 gives (10 + 3) / 4 = 3, so classes_[1]. A group beyond the
// list gives 0 as well, so the result alone does not tell it from class 0.
int Engine::slotClassCode(int slot) const
{
    const int group = (slot + 3) / 4;
    return group <= 1 || size_t(group - 2) >= classes_.size() ? 0 : classes_[size_t(group - 2)].code.trimmed().toInt();
}

// Three classes give 4 * 4 = 16 slots, the group of class 0 included.
int Engine::detailSlotCount() const { return std::min(col::kSlots, 4 * (int(classes_.size()) + 1)); }

void Engine::B1L_Sort(int kind)
{
    const int last = grid_.lastDataRow();
    if (last < 1)
        return;
    QString mat, loc, code;
    int run = 1;
    for (int r = 1; r <= last; ++r) {
        // A row with a finish code starts a block, and the rows below take over its keys. run
        // counts within the block from 001, so a sort keeps the block's inner order; the zeros in
        // front make the texts compare like numbers.
        const QString f = grid_.text(col::Finish, r);
        if (!blank(f)) {
            code = numericCodes_ ? kyotu::SiageCd_Fmt(Value(f)) : f.trimmed();
            mat = kyotu::RTrim(grid_.text(col::MatName, r));
            loc = kyotu::RTrim(grid_.text(col::LocName, r));
            run = 1;
        }
        grid_.setText(col::Sort1, r, mat);
        grid_.setText(col::Sort4, r, loc);
        grid_.setText(col::Sort2, r, code);
        grid_.setText(col::Sort3, r, QStringLiteral("%1").arg(run, 3, 10, QLatin1Char('0')));
        ++run;
    }
    // Kind 1 sorts by material name and 2 by location name; another kind goes by the code alone.
    // Code and run follow as later keys in each case.
    std::vector<platform::SortKey> keys;
    if (kind == 1)
        keys.push_back({col::Sort1, true});
    else if (kind == 2)
        keys.push_back({col::Sort4, true});
    keys.push_back({col::Sort2, true});
    keys.push_back({col::Sort3, true});
    grid_.sortRows(1, last, keys);
    grid_.setTopRow(1);
    grid_.setActiveCell(grid_.activeCol(), 1);
}

// ---------------------------------------------------------------------------

void Engine::B1L_CodeToName(int row, int c)
{
    const auto name = [&](int kind, const QString& code) { return kyotu::RTrim(controls_.codeName(kind, code)); };
    const auto part = [&](int from, int to) {
        const QString code = grid_.text(from, row);
        grid_.setText(to, row, blank(code) ? QString() : name(4, StoredCode(code, 3)));
    };
    switch (c) {
    case col::Part: part(col::Part, col::PartName); break;
    case col::SumPart: part(col::SumPart, col::SumPartName); break;
    case col::LocCode: grid_.setText(col::LocName, row, name(11, grid_.text(col::LocCode, row))); break;
    case col::MatCode:
    case col::SpecCode: {
        const QString t = grid_.text(c, row);
        // An empty cell, or a text that kyotu::IsDigitSpace turns down, leaves the name as it is.
        if (t.isEmpty() || !kyotu::IsDigitSpace(t))
            break;
        Code6 code = SplitCode6(t);
        // A spec code typed without a class borrows the class of the row's material: material
        // "12005" and spec "7" look up "012007".
        if (c == col::SpecCode && blank(code.cls))
            code.cls = SplitCode6(grid_.text(col::MatCode, row)).cls;
        if (blank(code.cls + code.code))
            break;
        const QString six = StoredCode(code.cls, 3) + StoredCode(code.code, 3);
        // The name column stands right after its code column, for material and spec alike.
        grid_.setText(c + 1, row, name(c == col::MatCode ? 8 : 9, six));
        break;
    }
    case col::Kamoku:
    case col::KamokuName:
        if (edition_ == 7 && host_ != HostLibrary)
            grid_.setText(col::KamokuName, row, name(3, grid_.text(col::Kamoku, row)));
        break;
    case col::Tani: grid_.setText(col::TaniName, row, name(10, grid_.text(col::Tani, row).trimmed())); break;
    case col::Finish: {
        const QString typed = grid_.text(col::Finish, row);
        const QString code = blank(typed) ? QString() : StoredCode(typed.trimmed(), 10);
        if (controls_.editModeChosen())
            grid_.setText(col::Shiryo, row,
                          blank(typed) ? QString() : (controls_.shiryoSiji() == 0 ? QStringLiteral("1") : QString()));
        // A blank or all-zero entry leaves CarriedFinish as it was. Another code is written in
        // both forms: shown in column 3, ten characters in the hidden column.
        if (!code.isEmpty() && code != QStringLiteral("0000000000")) {
            grid_.setText(col::Finish, row, ShownCode(code));
            grid_.setText(col::CarriedFinish, row, code);
        }
        if (row > 1)
            grid_.setText(col::Changed, row - 1, QStringLiteral("1"));
        B1L_FinishBorder(row);
        break;
    }
    default: break;
    }
}

void Engine::B1L_FinishBorder(int row)
{
    if (host_ != HostTakeoffList && host_ != HostList && host_ != HostLibrary)
        return;
    // The mark in the hidden column and the drawn border change together, because
    // B1L_KamokuNameCellSet reads the mark to decide which borders to draw.
    if (blank(grid_.text(col::Finish, row))) {
        grid_.setText(col::Border, row, QString());
        grid_.setBorder(CellRange::row(row), platform::BorderAll, platform::BorderLine{});
    } else {
        grid_.setText(col::Border, row, QStringLiteral("1"));
        grid_.setBorder(CellRange::row(row), platform::BorderLeft | platform::BorderTop,
                        platform::BorderLine{Qt::SolidLine, Qt::black});
    }
}

void Engine::B1L_KamokuNameCellSet(int row)
{
    if (edition_ != 7 || row < 1 || row > grid_.maxRows())
        return;
    const CellRange c12(col::KamokuName, row);
    grid_.setLocked(c12, true);
    grid_.setBackColor(c12, QColor(192, 192, 192));
    const platform::BorderLine grey{Qt::SolidLine, QColor(128, 128, 128)};
    // A row marked with a top border keeps it: there just the bottom edge turns grey.
    const bool starts = grid_.text(col::Border, row) == QStringLiteral("1");
    grid_.setBorder(c12, starts ? platform::BorderBottom : platform::BorderTop | platform::BorderBottom, grey);
}

void Engine::B1L_KamokuNameColumnSet()
{
    if (edition_ != 7 || !(host_ == HostTakeoffList || host_ == HostList || host_ == HostReference) || grid_.maxRows() < 1)
        return;
    const CellRange c12(col::KamokuName, 1, col::KamokuName, grid_.maxRows());
    grid_.setLocked(c12, true);
    grid_.setBackColor(c12, QColor(192, 192, 192));
    grid_.setBorder(c12, platform::BorderTop | platform::BorderBottom, {Qt::SolidLine, QColor(128, 128, 128)});
}

void Engine::B1L_MarkChanged(int row)
{
    // A mark of "2" is left standing and not lowered to "1".
    if (grid_.text(col::Changed, row) != QStringLiteral("2"))
        grid_.setText(col::Changed, row, QStringLiteral("1"));
}

void Engine::B1L_RowColor(int r)
{
    const QString g = grid_.text(col::Gousei, r).trimmed();
    const bool gousei = g == QStringLiteral("1");
    // A flag that is no number leaves the colours alone; an empty one counts as a plain line.
    if (!g.isEmpty() && !kyotu::Is_NumOnly(Value(g)))
        return;
    const QColor c = gousei ? colours_.gousei : colours_.name;
    for (int cc : {col::LocName, col::MatName}) {
        if (grid_.backColor(cc, r) != c)
            grid_.setBackColor(CellRange(cc, r), c);
    }
    // The spec name is touched for combined lines alone; its plain and spec colours are set by
    // B1L_KikakuColor.
    if (gousei && grid_.backColor(col::SpecName, r) != c)
        grid_.setBackColor(CellRange(col::SpecName, r), c);
}

void Engine::B1L_AllRowColor()
{
    const int top = grid_.topRow();
    const int last = grid_.lastDataRow();
    for (int r = last; r >= 1; --r)
        B1L_RowColor(r);
    grid_.setTopRow(top);
}

void Engine::B1L_KikakuColor(int row)
{
    // -1 sets three whole columns to the plain colour, 0 goes through the data rows with fixed
    // colours, and a row number paints one spec-name cell with the colours of the settings.
    if (row == -1) {
        for (int c : {col::LocName, col::MatName, col::SpecName})
            grid_.setBackColor(CellRange::column(c), colours_.name);
        return;
    }
    if (row == 0) {
        const int last = grid_.lastDataRow();
        for (int r = 1; r <= last; ++r) {
            const QColor c = isSpecOnlyRow(grid_, host_, r) ? kSpecRowName : kPlainName;
            grid_.setBackColor(CellRange(col::MatName, r), c);
            grid_.setBackColor(CellRange(col::SpecName, r), c);
        }
        return;
    }
    grid_.setBackColor(CellRange(col::SpecName, row),
                       isSpecOnlyRow(grid_, host_, row) ? colours_.spec : colours_.name);
}

void Engine::B1L_BorderSet()
{
    const int last = grid_.lastDataRow();
    if (last < 1)
        return;
    // This wipes the grey borders of the cost-item names too, so edition 7 draws them again below.
    grid_.setBorder(CellRange::rows(1, last), platform::BorderAll, platform::BorderLine{});
    if (edition_ == 7) {
        const CellRange c12(col::KamokuName, 1, col::KamokuName, last);
        grid_.setBorder(c12, platform::BorderTop | platform::BorderBottom, {Qt::SolidLine, QColor(128, 128, 128)});
        grid_.setBackColor(c12, QColor(192, 192, 192));
        grid_.setLocked(c12, true);
    }
}

bool Engine::B1L_IsRowEmpty(int r) const
{
    for (int c = 1; c <= 23; ++c) {
        // Hidden columns do not count, so the answer depends on the display mode: a row with text
        // just in hidden columns is empty here.
        if (grid_.isColHidden(c))
            continue;
        if (!blank(grid_.text(c, r)))
            return false;
    }
    return true;
}

bool Engine::B1L_IsSpecRow(int row) const { return isSpecOnlyRow(grid_, host_, row); }

void Engine::Spd_ShowAllRows()
{
    for (int r = 1; r <= grid_.maxRows(); ++r)
        if (grid_.isRowHidden(r))
            grid_.setRowHidden(r, false);
}

void Engine::B1L_ChildSaiHide()
{
    // open is the row of the combined line whose rows are being gathered, 0 for none. close hides
    // the rows between it and at: with the line at 3 and at = 7, rows 4 to 6. The combined line
    // itself stays visible.
    int open = 0;
    const auto close = [&](int at) {
        for (int r = open + 1; open && r < at; ++r)
            grid_.setRowHidden(r, true);
        open = 0;
    };
    const int last = grid_.lastDataRow();
    QString prevPart, prevFinish;
    // One row past the data is visited, since an empty row closes a group still open at the end.
    for (int r = 1; r <= last + 1; ++r) {
        const bool gousei = grid_.text(col::Gousei, r).trimmed() == QStringLiteral("1");
        const QString f = grid_.text(col::Finish, r);
        const bool hasCode = !blank(f) && kyotu::SiageCd_Fmt(Value(f), true) != QStringLiteral("0000000000");
        QString part = blank(grid_.text(col::Part, r)) ? prevPart : StoredCode(grid_.text(col::Part, r), 3);
        QString finish = blank(f) ? prevFinish : f.trimmed();
        // A combined line with a code closes the group before it and opens its own; one without a
        // code just closes.
        if (gousei && hasCode) {
            close(r);
            open = r;
        } else if (gousei) {
            close(r);
        } else if (hasCode || B1L_IsRowEmpty(r)) {
            close(r);
        } else if (allParts() && r > 1 && (part != prevPart || finish != prevFinish)) {
            close(r);
        }
        prevPart = part;
        prevFinish = finish;
    }
}

// ---------------------------------------------------------------------------

void Engine::B1L_Display(DisplayMode mode)
{
    if (host_ == HostTakeoffGrid || host_ == HostShot)
        return;
    if (mode == DisplayMode::Saimoku && host_ == HostLibrary)
        return;
    const bool saimoku = mode == DisplayMode::Saimoku;
    const CellRange lines(1, platform::kGridAll, 22, platform::kGridAll);
    // Locks are set on whole columns first: the line columns are locked in 細目表示, the detail slots
    // in the other modes.
    grid_.setLocked(lines, saimoku);
    grid_.setLockColors(saimoku ? colours_.lock : QColor(212, 208, 200));
    grid_.setLocked(CellRange(col::FirstSlotCode, platform::kGridAll, col::LastSlotBranch, platform::kGridAll),
                    !saimoku);
    // Row locks left by an earlier 細目表示 would outweigh the column locks just set, so they are
    // cleared.
    grid_.clearRowAttributes(1, grid_.maxRows(), platform::CellStyle::FLocked);
    // Read before the layout changes, so that the view can return to the same row at the end.
    const int top = grid_.topRow();
    // Mode K is recorded and reported, but widths and hidden columns stay as the mode before left
    // them.
    if (mode == DisplayMode::K) {
        mode_ = mode;
        controls_.showDisplayMode(mode);
        return;
    }
    mode_ = mode;
    controls_.showDisplayMode(mode);
    const bool all = allParts() || part3(controls_.chosenPartCode()) == QStringLiteral("ALL");
    const bool ed7 = edition_ == 7 && (host_ == HostTakeoffList || host_ == HostList || host_ == HostReference);

    // Widths: -1 hidden, 0 shown as it is.
    struct W {
        double name, code, sai, tanka;
    };
    // The first width is for one part, the second for the whole list.
    const auto wAll = [&](double a, double b) { return all ? b : a; };
    // Each row gives a column's widths for Name, Code, Saimoku and TankaBiko in that order. Part
    // code and part name, columns 1 and 2, have a width just when the whole list is shown.
    std::map<int, W> w = {
        {1, {-1, all ? 5.5 : -1, -1, -1}},
        {2, {all ? 5.5 : -1, -1, all ? 5.5 : -1, all ? 5.5 : -1}},
        {3, {10, 10, 10, 10}},
        {4, {5, 5, 5, 5}},
        {5, {-1, 5.5, -1, -1}},
        {6, {20.375, -1, wAll(20, 19.4), 7.375}},
        {7, {-1, 7.3, -1, -1}},
        {8, {wAll(30.375, 26), -1, wAll(23, 20.5), wAll(26.375, 25)}},
        {9, {-1, 7.3, -1, -1}},
        {10, {wAll(26.875, 25.625), -1, wAll(23, 20.5), wAll(22.875, 24.625)}},
        {11, {4.625, 5.1, 4.75, 4.625}},
        {12, {ed7 ? 6.0 : -1.0, -1, -1, ed7 ? 6.0 : -1.0}},
        {13, {0, 2.9, 2.9, -1}},
        {14, {0, 3.5, 3.5, -1}},
        {15, {-1, 2.9, -1, -1}},
        {16, {ed7 ? 4.825 : 5.1, -1, 5.1, ed7 ? 4.825 : 0}},
        {17, {ed7 ? 4.825 : 8.375, 9.1, 8.375, ed7 ? 4.825 : 8.375}},
        {18, {-1, 11.5, 0, -1}},  // wide enough for "集計先部位C"
        {19, {10.75, -1, 0, 0}},  // and for "集計先部位"
        {20, {-1, 6.5, -1, -1}},
        {21, {-1, -1, -1, 11.5}},
        {22, {18, -1, -1, 18}},
        {23, {5, 5, -1, -1}},
        {24, {edition_ == 7 ? 5.0 : 6.0, 6, 6, edition_ == 7 ? 5.0 : 6.0}},
    };
    std::vector<int> show, hide;
    // Columns 1 to 750 are shown first and the unwanted ones hidden afterwards, so none stays
    // hidden from the mode before. With a width of 0 a column is shown at the width it already
    // has.
    for (int c = 1; c <= 750; ++c)
        show.push_back(c);
    grid_.setColumnsHidden(show, false);
    for (const auto& [c, v] : w) {
        double width = mode == DisplayMode::Name   ? v.name
                       : mode == DisplayMode::Code ? v.code
                       : saimoku                   ? v.sai
                                                   : v.tanka;
        // These host and list-mode rules override the table, so they come before the width decides
        // between hiding and setting.
        if (c == 3 && host_ == HostSummaryDialog)
            width = -1;
        if (c == 24 && (updMode != ListMode::None || host_ == HostLibrary))
            width = -1;
        if (host_ == HostLibrary && width > 0 && (c == 8 || c == 10))
            width += c == 8 ? 4 : 2;
        if (width < 0)
            hide.push_back(c);
        else if (width > 0)
            grid_.setColWidth(c, width);
    }
    if (updMode != ListMode::Transfer)
        hide.push_back(col::Transfer);
    else
        grid_.setColWidth(col::Transfer, 10);
    if (updMode != ListMode::OutputOrder)
        hide.push_back(col::OutOrder);
    else
        grid_.setColWidth(col::OutOrder, 6);
    for (int c = 385; c <= col::LastSlotBranch; ++c)
        hide.push_back(c);
    // Transfer and OutOrder were dealt with above according to updMode; hiding them here would
    // undo that.
    for (int c = col::Border; c <= col::kCols; ++c)
        if (c != col::Transfer && c != col::OutOrder)
            hide.push_back(c);
    if (!saimoku)
        for (int c = col::FirstSlotCode; c <= col::LastSlotCode; ++c)
            hide.push_back(c);
    grid_.setColumnsHidden(hide, true);
    // With 24 columns frozen, the line stays in view while the detail slots scroll.
    grid_.setFrozenCols(saimoku ? 24 : grid_.frozenCols());
    grid_.setRowHeight(0, saimoku ? 26.4 : 9.5);
    if (mode == DisplayMode::Name || mode == DisplayMode::Code) {
        grid_.setProtected(false);
        grid_.setLocked(CellRange::column(col::Gousei), false);
    } else if (mode == DisplayMode::TankaBiko) {
        grid_.setProtected(true);
        grid_.setLockColors(colours_.lock);
        grid_.setLocked(CellRange::column(col::Gousei), true);
    } else if (saimoku) {
        // Column 23 is locked here as well; the lock at the top of the method ends at 22.
        grid_.setLocked(CellRange(1, platform::kGridAll, 23, platform::kGridAll), true);
        grid_.setProtected(true);
        static const char16_t* kinds[] = {u"内部", u"外部", u"雑", u"無"};
        const int n = int(classes_.size());
        for (int s = 1; s <= col::kSlots; ++s) {
            // Slots 1 to 4 are group 1 and carry no class name, 5 to 8 are group 2 with
            // classes_[0]. Groups past the last class get a blank in its place.
            const int g = (s + 3) / 4;
            QString cls = QStringLiteral(" ");
            if (g == 1)
                cls = n ? QString() : QStringLiteral(" ");
            else if (g <= n + 1)
                cls = classes_[size_t(g - 2)].name;
            grid_.setText(col::slotCode(s), 0,
                          QStringLiteral("細目\r") + QString::fromUtf16(kinds[(s - 1) % 4]) + u'\r' + cls);
        }
        // Rows below the data and spec continuation lines keep their 細目
        // cells locked: a whole-row lock, one change per row.
        const int last = grid_.lastDataRow();
        if (last < grid_.maxRows())
            grid_.setLocked(CellRange::rows(last + 1, grid_.maxRows()), true);
        for (int r = 1; r <= last; ++r)
            if (grid_.text(col::SpecFlag, r) == QStringLiteral("1"))
                B1L_SaiRowLock(r, true);
    }
    // Brings back rows that B1L_ChildSaiHide may have hidden.
    Spd_ShowAllRows();
    if (saimoku) {
        QStringList items{QString(16, u' ')};
        for (const auto& c : classes_)
            items << c.name;
        controls_.showDetailSelector(true, items);
        // Comes after the selector is set up, as it reads the chosen class and the ticked kinds
        // back from controls_.
        B1L_SaiColShow();
    } else {
        controls_.showDetailSelector(false, {});
        // The layout unlocked the list's columns: the cost-item names stay locked.
        B1L_KamokuNameColumnSet();
    }
    // The cursor goes to the column being edited in the two list modes, to a part column for the
    // whole list, else to the finish code. The summary dialog hides column 3, so column 4 takes
    // its place there.
    int activeCol = col::Finish;
    if (updMode == ListMode::Transfer)
        activeCol = col::Transfer;
    else if (updMode == ListMode::OutputOrder)
        activeCol = col::OutOrder;
    else if (all)
        activeCol = mode == DisplayMode::Code ? col::Part : col::PartName;
    if (host_ == HostSummaryDialog && activeCol == col::Finish)
        activeCol = col::Gousei;
    grid_.setLeftCol(1);
    grid_.setTopRow(std::max(1, top));
    grid_.setActiveCell(activeCol, std::max(1, top));
}

void Engine::B1L_SaiColShow()
{
    const int n = host_ == HostLibrary ? 9 : int(classes_.size());
    const int choice = controls_.detailClassChoice();
    std::vector<int> show, hide;
    for (int s = 1; s <= col::kSlots; ++s) {
        const int g = (s + 3) / 4;
        const bool ticked = controls_.detailKindTicked((s - 1) % 4);
        bool visible;
        // A choice of 0 or less shows the groups up to the last class. Choice 2 shows group 3,
        // slots 9 to 12, as far as their kinds are ticked. Without classes, group 1 alone is left.
        if (n >= 1)
            visible = g <= n + 1 && (choice <= 0 || g == choice + 1) && ticked;
        else
            visible = g == 1 && ticked;
        (visible ? show : hide).push_back(col::slotCode(s));
    }
    grid_.setColumnsHidden(show, false);
    grid_.setColumnsHidden(hide, true);
    for (int c : show)
        grid_.setColWidth(c, 5);
}

void Engine::B1L_SaiRowLock(int row, bool lock)
{
    // Columns 1 to 23 are locked in 細目表示 anyway, so a whole-row lock
    // locks just the 細目 cells; unlocking lets the row follow its columns.
    if (lock)
        grid_.setLocked(CellRange::row(row), true);
    else
        grid_.clearRowAttributes(row, row, platform::CellStyle::FLocked);
}

} // namespace finishlist
