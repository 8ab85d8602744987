#include "finishlist/library_paste.h"

#include "app/schema/builder.h"
#include "common/name_text.h"
#include "finishlist/codes.h"
#include "finishlist/spec_lines.h"
#include "platform/messages.h"
#include "finishlist/takeoff_grid.h"
#include "platform/value_text.h"

#include <QStringList>

using platform::CellRange;
using platform::GridModel;
using platform::Value;
using platform::db::Connection;
namespace ss = finishlist::layout::ss;

namespace finishlist {

namespace {

using namespace Edit_S1;

using platform::fieldtext::text;
using platform::fieldtext::blank;
QString rtrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}
// Leading zeros as blanks, the width kept: "001" -> "  1".
QString zerosAsBlanks(const QString& s)
{
    QString t = s;
    for (qsizetype i = 0; i < t.size() && t[i] == QLatin1Char('0'); ++i)
        t[i] = QLatin1Char(' ');
    return t;
}
bool noCode(const QString& s) { return blank(s) || s.trimmed() == QStringLiteral("000"); }
QString flag1(const QString& s) { return s.trimmed() == QStringLiteral("1") ? QStringLiteral("1") : QString(); }

const char16_t* const kDetailKinds[] = {u"細目内", u"細目外", u"細目雑", u"細目無"};

// The six-character code of the take-off grid from its stored class and
// code parts: the class with zeros as blanks, followed by the code
// zero-filled; a code alone with zeros as blanks.
QString code6(const QString& cls, const QString& code)
{
    QString c = noCode(cls) ? QString() : ShownCode(StoredCode(cls, 3));
    if (blank(code))
        return c;
    return c.isEmpty() ? ShownCode(code) : c + StoredCode(code, 3);
}

const QString& readSql()
{
    static const QString sql = [] {
        QStringList cols = FinishLineColumns(QStringLiteral("a."));
        for (int n = 1; n <= 9; ++n)
            for (const char16_t* k : kDetailKinds)
                cols << QStringLiteral("a.") + schema::numbered(k, n);
        cols << QStringLiteral("b.仕上コード");
        for (int n = 2; n <= kSpecLines; ++n)
            cols << QStringLiteral("b.") + B2NameColumn(n) << QStringLiteral("b.") + B2CodeColumn(n);
        return QStringLiteral("SELECT %1 FROM O_仕上ﾘｽﾄB1 a LEFT JOIN O_仕上ﾘｽﾄB2 b ON b.部位コード = a.仕上表部位ｺｰﾄﾞ "
                              "AND b.仕上コード = a.仕上表仕上ｺｰﾄﾞ AND b.枝番 = a.枝番 "
                              "WHERE a.仕上表部位ｺｰﾄﾞ = ? AND a.仕上表仕上ｺｰﾄﾞ = ? ORDER BY a.枝番")
            .arg(cols.join(QStringLiteral(", ")));
    }();
    return sql;
}

void refuse(const QString& message) { platform::msgBox(message, platform::mb::Exclamation, QStringLiteral("確認")); }

} // namespace

QStringList FinishLineColumns(const QString& prefix)
{
    static const char16_t* const kColumns[] = {u"枝番",         u"仕上ﾘｽﾄ部位ｺｰﾄﾞ", u"仕上ﾘｽﾄ仕上ｺｰﾄﾞ", u"場所名称ｺｰﾄﾞ",
                                               u"場所名称",     u"仕上名称ｺｰﾄﾞ科目", u"仕上名称ｺｰﾄﾞ材料", u"仕上名称",
                                               u"規格名称ｺｰﾄﾞ分類", u"規格名称ｺｰﾄﾞ規格", u"規格名称",     u"振替科目",
                                               u"資料有無",     u"集計ｺｰﾄﾞ",       u"単位",           u"変換係数",
                                               u"集計先部位ｺｰﾄﾞ", u"合成ﾌﾗｸﾞ",       u"結合ﾌﾗｸﾞ",       u"罫線指示"};
    QStringList out;
    for (const char16_t* c : kColumns)
        out << prefix + QString::fromUtf16(c);
    return out;
}

void ReadFinishLineFields(const platform::db::Recordset& rs, int& i, FinishLine& l)
{
    const auto next = [&] { return text(rs.value(i++)); };
    l.edaban = int(rs.value(i++).toInt());
    QString* const fields[] = {&l.listPart, &l.listFinish, &l.locCode, &l.locName, &l.matCls,  &l.matCode,
                               &l.matName,  &l.specCls,    &l.specCode, &l.specName, &l.kamoku, &l.shiryo,
                               &l.shukei,   &l.tani,       &l.factor,  &l.sumPart,  &l.gousei, &l.ketsugo};
    for (QString* f : fields)
        *f = next();
    const Value b = rs.value(i++);
    l.border = b.isNull() || b.isEmpty() ? 0 : int(b.toInt());
}

std::vector<FinishLine> ReadFinish(Connection& c, const QString& part, const QString& finish)
{
    std::vector<FinishLine> out;
    if (finish.isEmpty())
        return out;
    auto rs = c.query(readSql(), {Value(part), Value(finish)});
    for (; !rs->eof(); rs->moveNext()) {
        FinishLine l;
        int i = 0;
        const auto next = [&] { return text(rs->value(i++)); };
        ReadFinishLineFields(*rs, i, l);
        for (QString& d : l.details)
            d = next();
        const bool hasB2 = !rs->value(i++).isNull();
        for (int n = 2; hasB2 && n <= kSpecLines; ++n) {
            const QString name = text(rs->value(i++));
            const QString code = text(rs->value(i++));
            if (blank(name) && blank(code))
                break;
            l.specs.emplace_back(name, code);
        }
        out.push_back(std::move(l));
    }
    return out;
}

ChosenFinish ChosenInList(Engine& source, int row)
{
    const GridModel& g = source.grid();
    ChosenFinish f;
    const QString chosen = source.controls().chosenPartCode();
    if (chosen.trimmed() == QStringLiteral("ALL")) {
        const QString p = g.text(col::CarriedPart, row);
        f.part = p.trimmed().toInt() == 0 ? QStringLiteral("   ") : StoredCode(p, 3);
    } else {
        f.part = chosen.size() == 3 ? chosen : (blank(chosen) ? QStringLiteral("   ") : StoredCode(chosen, 3));
    }
    f.finish = g.text(col::CarriedFinish, row).trimmed();
    return f;
}

ChosenFinish ChosenInPicker(Engine& source, int row)
{
    const GridModel& g = source.grid();
    ChosenFinish f;
    const QString chosen = source.controls().chosenPartCode();
    if (chosen.trimmed() == QStringLiteral("ALL")) {
        const QString p = g.text(col::Part, row).trimmed();
        f.part = p.toInt() != 0 ? StoredCode(QString::number(p.toInt()), 3) : QStringLiteral("   ");
    } else {
        f.part = blank(chosen) ? QStringLiteral("   ") : StoredCode(chosen, 3);
    }
    for (int r = row; r >= 1; --r) {
        const QString code = kyotu::SiageCd_Fmt(Value(g.text(col::Finish, r)));
        if (!code.isEmpty()) {
            f.finish = code;
            break;
        }
    }
    return f;
}

SetCodes ChosenForSet(const GridModel& g, int row)
{
    const auto nearest = [&g, row](int c) {
        for (int r = std::min(row, g.maxRows()); r >= 1; --r)
            if (const QString t = g.text(c, r).trimmed(); !t.isEmpty())
                return t;
        return QString();
    };
    return {nearest(col::Part), nearest(col::Finish)};
}

int WriteTakeoffLines(GridModel& g, int firstRow, const std::vector<FinishLine>& lines,
                      const std::function<QString(int kind, const QString& code)>& codeName, const ListColours& colours,
                      int edition, bool details)
{
    const platform::BorderLine rule{Qt::SolidLine, Qt::black};
    int r = firstRow;
    bool first = true;
    for (const FinishLine& l : lines) {
        if (first) {
            if (!noCode(l.listPart)) {
                g.setText(ss::BuiCode, r, zerosAsBlanks(StoredCode(l.listPart, 3)));
                g.setText(ss::BuiName, r, codeName(4, StoredCode(l.listPart, 3)));
            }
        }
        if (!blank(l.listFinish))
            g.setText(ss::SiageCode, r, ShownCode(l.listFinish));
        g.setText(ss::Gousei, r, flag1(l.gousei));
        g.setText(ss::BasyoCode, r, l.locCode.trimmed());
        g.setText(ss::BasyoName, r, rtrim(l.locName));
        g.setText(ss::ZairyoCode, r, code6(l.matCls, l.matCode));
        g.setText(ss::ZairyoName, r, rtrim(l.matName));
        g.setText(ss::KikakuCode, r, code6(l.specCls, l.specCode));
        g.setText(ss::KikakuName, r, rtrim(l.specName));
        const QString kamoku = ShownCode(l.kamoku);
        g.setText(ss::Kamoku, r, kamoku);
        g.setForeColor(CellRange(ss::Kamoku, r), kamoku == QStringLiteral("999") ? Qt::red : Qt::black);
        if (edition == 7) {
            g.setText(ss::KamokuName, r, rtrim(codeName(3, StoredCode(l.kamoku, 3))));
            g.setLocked(CellRange(ss::KamokuName, r), true);
        }
        g.setText(ss::Siryo, r, l.shiryo.trimmed());
        g.setText(ss::Syukei, r, ShownCode(l.shukei));
        const QString tani = l.tani.trimmed();
        g.setText(ss::TaniCode, r, tani);
        g.setText(ss::Tani, r, tani.isEmpty() ? QString() : codeName(10, tani));
        if (!blank(l.factor))
            g.setText(ss::Henkan, r, FactorShown(l.factor));
        if (!noCode(l.sumPart)) {
            g.setText(ss::SyukeiBuiCode, r, zerosAsBlanks(StoredCode(l.sumPart, 3)));
            g.setText(ss::SyukeiBuiName, r, codeName(4, StoredCode(l.sumPart, 3)));
        }
        g.setText(ss::Ketugou, r, flag1(l.ketsugo));
        g.setText(ss::Keisen, r, QString::number(l.border));
        if (l.border == 1)
            g.setRowTopBorder(r, rule);
        if (details)
            for (int k = 0; k < 36; ++k)
                g.setText(ss::SaimokuFirst + k, r, l.details[size_t(k)]);
        first = false;
        for (const auto& [name, code] : l.specs) {
            ++r;
            g.setText(ss::KikakuCode, r, code.trimmed());
            g.setText(ss::KikakuName, r, rtrim(name));
            g.setText(ss::Kikaku2, r, QStringLiteral("1"));
            g.setBackColor(CellRange(ss::KikakuName, r), colours.spec);
        }
        ++r;
    }
    return r - firstRow;
}

PasteResult B1L_D9Paste(Engine& source, Connection& c, int /*col*/, int row, TakeoffPasteTarget& target, int edition)
{
    const int host = source.host();
    if (host != HostTakeoffList && host != HostLibrary && host != HostReference)
        return {};
    if (!target.canPaste() || row < 1)
        return {};
    // Outside the reference mode, or in a list mode, a double click pastes nothing.
    if (source.optMode != 0 || source.updMode != ListMode::None)
        return {};
    const ChosenFinish f = ChosenInList(source, row);

    GridModel& g = target.takeoffGrid();
    const int active = std::max(1, g.activeRow());
    int lastUsed = 0;
    for (int r = g.lastDataRow(); r >= 1 && lastUsed == 0; --r)
        for (int cc = 1; cc <= 59; ++cc)
            if (!blank(g.text(cc, r))) {
                lastUsed = r;
                break;
            }
    if (active != 1 && active <= lastUsed && blank(g.text(ss::SiageCode, active))) {
        refuse(kMsgUnderlayRow);
        return {true, 0};
    }
    const bool noPart = blank(f.part);
    const int category = target.roomCategory();
    if ((category == 0 || category == 1) && noPart) {
        refuse(kMsgNoPartRoom);
        return {true, 0};
    }
    if (category == 2 && !noPart) {
        refuse(kMsgMiscRoom);
        return {true, 0};
    }

    const std::vector<FinishLine> lines = ReadFinish(c, f.part, f.finish);
    if (lines.empty())
        return {};
    int n = 0;
    for (const FinishLine& l : lines)
        n += 1 + int(l.specs.size());

    const bool wasRedraw = g.redraw();
    g.setRedraw(false);
    target.pasteStarting();
    g.setMaxRows(g.maxRows() + n);
    g.insertRows(active, n);

    HostControls& names = source.controls();
    const ListColours colours = ListColours::fromSettings();
    WriteTakeoffLines(g, active, lines, [&names](int kind, const QString& code) { return names.codeName(kind, code); },
                      colours, edition, host == HostLibrary);
    g.setText(ss::BuiCode, active, ShownCode(f.part));
    g.setText(ss::SiageCode, active, ShownCode(f.finish));
    target.firstRowPasted(active);
    const QColor nameColour = g.text(ss::Gousei, active).trimmed() == QStringLiteral("1") ? colours.gousei : colours.name;
    for (int cc : {ss::BasyoName, ss::ZairyoName})
        g.setBackColor(CellRange(cc, active), nameColour);
    g.setActiveCell(std::max(1, g.activeCol()), active + n);
    g.setRedraw(wasRedraw);
    target.pasteFinished();
    return {false, n};
}

namespace {

// The picker's chosen finish and its lines; true when refused (a finish
// without part). Nothing is read while the target takes no paste, for a
// header row, or outside the reference mode.
bool pickerFinish(Engine& picker, Connection& c, int row, bool targetReady, ChosenFinish& f,
                  std::vector<FinishLine>& lines)
{
    if (!targetReady || row < 1 || picker.optMode != 0)
        return false;
    f = ChosenInPicker(picker, row);
    if (blank(f.part)) {
        refuse(kMsgNoPart);
        return true;
    }
    lines = ReadFinish(c, f.part, f.finish);
    return false;
}

} // namespace

PasteResult B1Shot_Paste(Engine& picker, Connection& c, int /*col*/, int row, ShotPasteTarget& target)
{
    ChosenFinish f;
    std::vector<FinishLine> lines;
    if (const auto refused = pickerFinish(picker, c, row, target.canPaste(), f, lines); refused || lines.empty())
        return {refused, 0};
    GridModel& g = target.shotGrid();
    const int r = std::max(1, g.activeRow());
    const FinishLine& l = lines.front();
    if (!noCode(l.listPart)) {
        g.setText(2, r, ShownCode(l.listPart));
        g.setText(3, r, picker.controls().codeName(4, StoredCode(l.listPart, 3)));
    }
    g.setText(4, r, ShownCode(kyotu::SiageCd_Fmt(Value(l.listFinish))));
    if (g.maxRows() < r + 1)
        g.setMaxRows(r + 1);
    g.setActiveCell(std::max(1, g.activeCol()), r + 1);
    return {false, 1};
}

PasteResult B1Shot_TypePaste(Engine& picker, Connection& c, int /*col*/, int row, TypePasteTarget& target)
{
    ChosenFinish f;
    std::vector<FinishLine> lines;
    if (const auto refused = pickerFinish(picker, c, row, target.roomChosen(), f, lines); refused || lines.empty())
        return {refused, 0};
    if (lines.front().edaban != 1)
        return {};
    const FinishLine& l = lines.front();
    GridModel& g = target.typeFinishGrid();
    int t = std::max(1, g.activeRow());
    while (t <= g.maxRows() && !blank(g.text(7, t)))
        ++t;
    if (t > g.maxRows())
        g.setMaxRows(t);
    if (t == g.maxRows())
        g.setMaxRows(t + 1);
    if (f.part.trimmed() != QStringLiteral("000")) {
        g.setText(7, t, ShownCode(f.part));
        g.setText(1, t, picker.controls().codeName(4, f.part));
    }
    if (!f.finish.isEmpty())
        g.setText(2, t, ShownCode(f.finish));
    g.setText(3, t, l.locName.trimmed());
    g.setText(4, t, l.matName.trimmed());
    g.setText(5, t, l.specName.trimmed());
    g.setText(6, t, l.tani.trimmed().isEmpty() ? QString() : picker.controls().codeName(10, l.tani.trimmed()).trimmed());
    target.UpdSpread_spdTypeFinish();
    g.setActiveCell(std::max(1, g.activeCol()), t + 1);
    return {false, 1};
}

} // namespace finishlist
