#include "takeoff/screen/steps.h"

#include "common/code_text.h"
#include "common/grid_helpers.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "takeoff/roomcalc/func_kobai.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "platform/value_text.h"

namespace takeoff::screen {

namespace col = finishlist::layout::ss;
using platform::Value;

namespace {

using platform::fieldtext::blank;

QString valueText(const Value& v) { return v.isNull() ? QString() : v.toDisplayText(); }

} // namespace

QString shownPartCode(const QString& stored)
{
    const Value v = kyotu::LZeroToSpace(stored);
    return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText().trimmed();
}

QString Siage_FindByBui(const platform::GridModel& ss, const QString& part)
{
    // Both sides are trimmed but leading zeros are not touched, so `part` must already be in the
    // form the grid shows.
    const QString p = part.trimmed();
    const int last = ss.lastDataRow();
    for (int r = 1; r <= last; ++r)
        if (ss.text(col::BuiCode, r).trimmed() == p)
            return ss.text(col::SiageCode, r).trimmed();
    return {};
}

int ItemTop_Up(const platform::GridModel& ss, int row)
{
    // A row beyond the grid starts the search at the last row; when nothing is found the unclamped
    // `row` comes back.
    for (int r = std::min(row, ss.maxRows()); r >= 1; --r)
        if (!blank(ss.text(col::SiageCode, r)))
            return r;
    return row;
}

bool ItemTop_Down(const platform::GridModel& ss, int row, int& found)
{
    // `found` is left unchanged when no item follows, so callers must test the result before using
    // it.
    const int last = ss.lastDataRow();
    for (int r = row + 1; r <= last; ++r)
        if (!blank(ss.text(col::SiageCode, r))) {
            found = r;
            return true;
        }
    return false;
}

bool MinusCols_Empty(const platform::GridModel& ss, int row)
{
    return blank(ss.text(col::MinusBuiCode, row)) && blank(ss.text(col::MinusBuiName, row))
           && blank(ss.text(col::MinusSiage, row));
}

void PutKeiArray(const platform::GridArray& values, platform::GridModel& ss)
{
    // The previous redraw state is put back at the end, so a caller that had already switched
    // redrawing off keeps it off.
    const bool redraw = ss.redraw();
    ss.setRedraw(false);
    // Clearing first matters because empty values are skipped below; without it an old total would
    // remain where the new one is empty.
    ss.clearBlock(platform::CellRange(col::Gyokei, 1, col::Kei, ss.maxRows()));
    const int rows = std::min(values.rows(), ss.maxRows());
    for (int r = 1; r <= rows; ++r)
        for (int c = col::Gyokei; c <= std::min(col::Kei, values.cols()); ++c) {
            const QString t = valueText(values.at(r, c));
            if (!t.isEmpty())
                ss.setText(c, r, t);
        }
    ss.setRedraw(redraw);
}

void ProjectRoomSteps::attach(EntryState* state, EntryEnv* entry, LeaveCellHost* host, const OpenRoom* room)
{
    room_ = room;
    state_ = state;
    entry_ = entry;
    host_ = host;
}

void ProjectRoomSteps::MinusBui_Load()
{
    // Emptied before the project test, so a reload without a project does not keep the parts of an
    // earlier one.
    minusParts_.clear();
    minusLoaded_ = false;
    if (!project_)
        return;
    try {
        auto rs = project_->query(QStringLiteral("SELECT 元部位コード, ﾏｲﾅｽ部位 FROM ﾏｲﾅｽ部位設定 ORDER BY 元部位コード"));
        // Both codes are brought to their shown form here, which is why MinusBui_Find compares
        // them directly with a part that is merely trimmed.
        for (; !rs->eof(); rs->moveNext())
            minusParts_.emplace_back(shownPartCode(valueText(rs->value(0))), shownPartCode(valueText(rs->value(1))));
    } catch (const platform::Error&) {
        minusParts_.clear(); // an unreadable table: no minus parts
    }
    minusLoaded_ = !minusParts_.empty();
}

bool ProjectRoomSteps::MinusBui_Find(const QString& part, QString& minus) const
{
    if (!minusLoaded_)
        return false;
    // With several rows for the same part, the first in the order of the query wins.
    const QString p = part.trimmed();
    for (const auto& [source, target] : minusParts_)
        if (source == p) {
            minus = target;
            return true;
        }
    return false;
}

void ProjectRoomSteps::MinusBui_Default(platform::GridModel& ss, int row)
{
    QString minus;
    if (!MinusBui_Find(ss.text(col::BuiCode, row), minus))
        return;
    // The code must be in the grid before Code_To_Name_D9 runs on that column. The finish then
    // comes from the first row of the grid that carries the minus part, and is emptied when no row
    // does.
    ss.setText(col::MinusBuiCode, row, minus);
    EntryState noState;
    EntryEnv noEntry;
    Code_To_Name_D9(ss, row, col::MinusBuiCode, state_ ? *state_ : noState, entry_ ? *entry_ : noEntry);
    ss.setText(col::MinusSiage, row, Siage_FindByBui(ss, minus));
}

void ProjectRoomSteps::autoBuiSet(platform::GridModel& ss, const QString& buiCode, int row)
{
    if (!project_ || row < 1 || row > ss.maxRows())
        return;
    // Remembered because inserting and filling rows may move the active cell; it is put back after
    // success and after a reported error.
    const int activeCol = ss.activeCol(), activeRow = ss.activeRow();
    try {
        // With no automatic parts set up, the method ends here and the row does not get its minus
        // part either.
        const Value count = project_->scalar(QStringLiteral("SELECT COUNT(元部位コード) FROM 自動部位設定"));
        if (!count.isNumeric() || count.toInt() == 0)
            return;
        // Done before the search for links, so a part without linked parts still gets its minus
        // part.
        MinusBui_Default(ss, row);
        const QString part = buiCode.trimmed();
        auto rs = project_->query(QStringLiteral("SELECT 元部位コード, 連携部位コード1, 連携部位コード2, 連携部位コード3, "
                                                 "連携部位コード4, 連携部位コード5, 連携部位コード6, 連携部位コード7 "
                                                 "FROM 自動部位設定"));
        for (; !rs->eof(); rs->moveNext()) {
            if (shownPartCode(valueText(rs->value(0))) != part)
                continue;
            std::array<QString, 7> linked;
            for (int i = 0; i < 7; ++i)
                linked[size_t(i)] = valueText(rs->value(i + 1));
            // The new rows go in front of the next item, or after the last data row when there is
            // none. With items at rows 3 and 6, row 3 gives 6, so the detail rows 4 and 5 stay
            // with their item.
            int at = 0;
            if (!ItemTop_Down(ss, row, at))
                at = ss.lastDataRow() + 1;
            const bool redraw = ss.redraw();
            ss.setRedraw(false);
            // The grid gets one more row before the linked parts are inserted.
            ss.setMaxRows(ss.maxRows() + 1);
            EntryState noState;
            EntryEnv noEntry;
            LeaveEnv env;
            env.entry = entry_ ? entry_ : &noEntry;
            env.steps = this;
            env.host = host_;
            Insert_RenkeiBuiRows(ss, at, linked, state_ ? *state_ : noState, env);
            ss.setRedraw(redraw);
            // The first matching row is used and later rows for the same part are ignored.
            break;
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, platform::mb::Critical);
    }
    ss.setActiveCell(activeCol, activeRow);
}

void ProjectRoomSteps::Gakushu_Load(platform::db::Connection* basicInfo, bool on)
{
    // The switch is set even when nothing is loaded; names learned earlier then stay in memory.
    learningOn_ = on;
    if (!on || !basicInfo)
        return;
    learned_.clear();
    try {
        auto rs = basicInfo->query(QStringLiteral("SELECT 仕上名称, 振替科目 FROM 学習マスター"));
        for (; !rs->eof(); rs->moveNext()) {
            QString name = valueText(rs->value(0)).trimmed();
            const QString key = func::NormalizeText(name);
            // Names that normalise to the same key count as one, and the first one read keeps its
            // cost item.
            if (!learned_.contains(key))
                learned_.insert(key, valueText(rs->value(1)).trimmed());
        }
    } catch (const platform::Error&) {
        // The entries read so far stay.
    }
}

void ProjectRoomSteps::gakusyuKamoku(platform::GridModel& ss, int row)
{
    if (!learningOn_ || row < 1 || row > ss.maxRows())
        return;
    QString name = ss.text(col::ZairyoName, row).trimmed();
    const QString kamoku = ss.text(col::Kamoku, row).trimmed();
    // A cost item other than empty or "999" was chosen already and is not overwritten.
    if (name.isEmpty() || !(kamoku.isEmpty() || kamoku == u"999"))
        return;
    const auto it = learned_.constFind(func::NormalizeText(name));
    if (it == learned_.constEnd())
        return;
    const QString code = shownPartCode(*it);
    ss.setText(col::Kamoku, row, code);
    // A learned "999" is written in red; another code sets black again, so the colour of a former
    // "999" does not linger.
    ss.setForeColor(platform::CellRange{col::Kamoku, row, col::Kamoku, row},
                    code == u"999" ? QColor(255, 0, 0) : QColor(0, 0, 0));
}

bool ProjectRoomSteps::memoryRefCal(platform::GridModel& ss)
{
    const int last = ss.lastDataRow();
    if (last < 1)
        return false;
    platform::GridArray in, out;
    // The array starts at row 1 and column 1, so its indices equal the grid's rows and columns.
    if (!func::Spd_GetArray(ss, in, false, 1, col::Kei, 1, last))
        return false;
    out = in;
    bool any = false;
    for (int i = 1; i <= last; ++i) {
        const QString formula = ss.text(col::Zogensiki, i).trimmed();
        if (!formula.startsWith(u'#') || !func::IsMemoryRef(formula))
            continue;
        // Set before the item is tested, so a formula that is skipped below still leads to the
        // totals being written back and to a true result.
        any = true;
        const int top = ItemTop_Up(ss, i);
        // Rows without an item above them, and items that have a minus part, keep the totals they
        // had.
        if (blank(ss.text(col::SiageCode, top)) || !MinusCols_Empty(ss, top))
            continue;
        // The result is copied back into `in` so that a later formula can refer to a total worked
        // out in this same pass; the rows must therefore run from top to bottom.
        takeoff::Get_MemoryRefValue(in, out, top - 1, i, formula);
        in = out;
    }
    if (!any)
        return false;
    PutKeiArray(out, ss);
    return true;
}

} // namespace takeoff::screen
