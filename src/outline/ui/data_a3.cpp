/*
 * Fills the parts grid from the project database, keeps the name columns in step with the codes
 * and writes the rows back on closing. The constructor sets up headings and menus first, then
 * hands the stored rows to loadScreen. Row commands and picks both end in Command1_Click, which
 * rebuilds the names of the whole grid. saveOnClose reads the grid through lines() and gives up
 * the lock only after SaveParts has returned.
 */
#include "outline/ui/data_a3.h"

#include "app/locks.h"
#include "app/open_project.h"
#include "common/sjis_text.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "shell/ui/mdi_data_main.h"

#include <QMenu>

namespace a3 = outline::a3;
namespace mb = platform::mb;

namespace {

// A code spread over `width` cells from column `first`, with its name shown in `nameCol`. The
// entry {4, 3, 7, 12} joins columns 4 to 6 and puts the name of kind 12 in column 7.
struct Named {
    int first, width, nameCol, kind;
};
// The named codes: first column, width, name column, project name kind.
constexpr Named kNamed[] = {{1, 2, 3, 11}, {4, 3, 7, 12}, {8, 3, 11, 12}, {14, 3, 17, 14}};

} // namespace

Data_A3::Data_A3(MDI_data_main& shell, app::OpenProject& project)
    : CharGridScreen(shell, project, QStringLiteral("Data_A3"), QStringLiteral("概要３部分"), outline::cells::PartsLayout(), a3::kCols,
                     a3::kSeqCol)
{
    self_ = outline::Outline3::Parts;
    const char* heads[] = {"種", "目", "種目名称", "部", "分", "1", "部分名称1", "部", "分", "2", "部分名称2",
                           "集", "計", "部", "位", "", "部位名称", "SEQ"};
    for (int c = 1; c <= a3::kCols; ++c)
        grid().setText(c, 0, QString::fromUtf8(heads[c - 1]));
    for (int c : {3, 7, 11, 17, 18})
        grid().setLocked(platform::CellRange::column(c), true);
    grid().setProtected(true);
    addButtons(QStringLiteral("科目"), QStringLiteral("タイプ"));

    addEditMenu();
    attachGridMouse(SS, 18, 17, true);
    addHiroiMenu(shell::Cmd::Gaiyou3);
    QList<std::pair<QString, int>> kinds;
    const char* names[] = {"種目", "部分", "科目", "部位", "集計", "ﾀｲﾌﾟ", "部屋", "材料", "規格"};
    for (int i = 0; i < 9; ++i)
        kinds.append({QString::fromUtf8(names[i]), i + 1});
    addMasterMenu(kinds, this, true);
    addWindowMenu();

    loading_ = true;
    std::vector<QStringList> stored;
    if (platform::db::Connection* c = project_.project()) {
        try {
            stored = asRows(a3::LoadParts(*c));
        } catch (const platform::Error& e) {
            // The error ends here: `stored` stays empty and the screen still opens.
            platform::msgBox(e.info().description, mb::Critical, QStringLiteral("概要３"));
        }
    }
    loadScreen({1, 11, 2, 12, 5, 15, 4, 14}, stored);
}

Data_A3::~Data_A3() = default;

void Data_A3::Command1_Click()
{
    const modMstBuf::MstBuf& names = project_.names();
    for (int r = 1; r <= grid().lastDataRow(); ++r)
        for (const Named& n : kNamed) {
            QString code;
            for (int i = 0; i < n.width; ++i) {
                // An empty cell counts as a space, so a gap inside a code survives: "1", "", "2"
                // gives "1 2", not "12". Spaces at either end are trimmed below, and a code with
                // no characters left blanks its name.
                const QString c = grid().text(n.first + i, r).trimmed();
                code += c.isEmpty() ? QStringLiteral(" ") : c;
            }
            code = code.trimmed();
            grid().setText(n.nameCol, r, code.isEmpty() ? QString() : names.getName(n.kind, kyotu::PadZeroLB(code, n.width)));
        }
}

std::vector<a3::Line> Data_A3::lines()
{
    SS->stopEdit();
    return gridLines<a3::Line>();
}

void Data_A3::rowCommand(outline::RowCommand which)
{
    using outline::RowCommand;
    SS->stopEdit();
    Module2::CopyState& copy = project_.state().gridCopy;
    platform::GridModel& g = grid();
    // False means a copy or a delete that did not go ahead; the rows are unchanged, so neither the
    // flag nor the names need touching.
    if (!applyRowCommand(which, g, copy, this))
        return;
    modified_ = true;
    Command1_Click();
}

void Data_A3::masterReference()
{
    const int col = grid().activeCol();
    // Name columns and SEQ give 0 and open nothing: column 9 lies in the second part code and
    // gives 2, column 7 gives 0.
    const int kind = col <= 2 ? 1 : (col >= 4 && col <= 6) || (col >= 8 && col <= 10) ? 2 : col == 12 || col == 13 ? 5
                   : col >= 14 && col <= 16                                           ? 4
                                                                                      : 0;
    if (kind)
        openPicker(kind, project_.state().sanshoKind == 1, this);
}

void Data_A3::beforePick() { recorded_ = {QStringLiteral("SS"), std::max(1, grid().activeRow()), std::max(1, grid().activeCol()), 0}; }

platform::GridModel* Data_A3::pickGrid(const QString& control) { return control == QLatin1String("SS") ? &grid() : nullptr; }

bool Data_A3::saveOnClose()
{
    platform::db::Connection* c = project_.project();
    if (!c)
        return false;
    try {
        a3::SaveParts(*c, lines(), modified_);
    } catch (const platform::Error& e) {
        // Returning here skips the release below, so the lock stays held while the screen remains
        // open.
        platform::msgBox(e.info().description, mb::Critical, QStringLiteral("概要３"));
        return false;
    }
    releaseCaches();
    releaseAfterSave(app::LockKind::GaiyoBubun);
    return true;
}
