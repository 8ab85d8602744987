/*
 * Imports one sheet of an Excel workbook into the project's fittings and keeps the dialog open for
 * further imports. Choosing a file fills the list of visible sheets through Set_SheetList, which
 * also records each listed sheet's index in the workbook. Pressing cmdOK runs ok(), which has
 * ChkInputFile test the path, reads the selected sheet by its recorded index and passes the cells
 * to ImportWorkbookSheet with the name tables and the project's defaults. The list widget and
 * sheetIndex_ are shared state and must stay in step, row for row. Errors from the workbook or
 * database end in a message box here and do not leave the dialog.
 */
#include "fittings/ui/frm_tategu_excel.h"

#include "app/editflags.h"
#include "app/open_project.h"
#include "app/project_options.h"
#include "app/shared_connections.h"
#include "fittings/imports/workbook_import.h"
#include "fittings/store/tategu_io.h"
#include "fittings/ui/dialog_buttons.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/workbook/workbook.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace fittings::ui {

namespace mb = platform::mb;

// Builds the widgets and connects the buttons; no workbook is opened until a file is chosen. The
// dialog keeps a reference to the project, so the project must outlive it.
Frm_TateguExcel::Frm_TateguExcel(app::OpenProject& project, QWidget* parent) : QDialog(parent), project_(project)
{
    setObjectName(QStringLiteral("Frm_TateguExcel"));
    setWindowTitle(QStringLiteral("建具Excel取込"));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    imtFormDir = new QLineEdit(this);
    cmdRef = new QPushButton(QStringLiteral("参照"), this);
    lstSheetName = new QListWidget(this);
    grid->addWidget(new QLabel(QStringLiteral("入力ファイル"), this), 0, 0);
    grid->addWidget(imtFormDir, 0, 1);
    grid->addWidget(cmdRef, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("入力シート"), this), 1, 0, Qt::AlignTop);
    grid->addWidget(lstSheetName, 1, 1, 1, 2);
    SSFrame2 = new QWidget(this);
    auto* frame = new QHBoxLayout(SSFrame2);
    frame->addWidget(new QLabel(QStringLiteral("取込先"), SSFrame2));
    SSOpt_Kai = new QRadioButton(QStringLiteral("階別"), SSFrame2);
    SSOpt_Type = new QRadioButton(QStringLiteral("タイプ別"), SSFrame2);
    frame->addWidget(SSOpt_Kai);
    frame->addWidget(SSOpt_Type);
    frame->addStretch();
    SSOpt_Kai->setChecked(true);
    // Without coexisting types the choice is hidden and SSOpt_Kai stays checked from the line
    // before, so the import goes to the floor-wise take-off.
    SSFrame2->setVisible(project_.options().typeCoexist);
    grid->addWidget(SSFrame2, 2, 0, 1, 3);
    top->addLayout(grid);
    cmdOK = new QPushButton(QStringLiteral("取込実行"), this);
    Command1 = new QPushButton(QStringLiteral("閉じる"), this);
    for (QPushButton* b : {cmdOK, cmdRef})
        b->setToolTip(QStringLiteral("出力ファイルを選択できます"));
    addButtonRow(*top, {cmdOK, Command1});
    connect(cmdRef, &QPushButton::clicked, this, &Frm_TateguExcel::chooseFile);
    // cmdOK runs ok() and not accept(), so a finished import leaves the dialog open for another
    // sheet; Command1 closes it through reject().
    connect(cmdOK, &QPushButton::clicked, this, &Frm_TateguExcel::ok);
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 320);
}

// A cancelled file dialog returns no path and leaves both the typed text and the sheet list as
// they were.
void Frm_TateguExcel::chooseFile()
{
    platform::FileDialogRequest r;
    r.title = QStringLiteral("建具連動Excelを選択してください");
    r.folder = platform::paths::dataRoot() + QStringLiteral("/TEV8");
    r.filter = QStringLiteral("Excelﾜｰｸﾌﾞｯｸ (*.xls *.xlsx)");
    const std::optional<QString> path = platform::Messages::current().fileDialog(r);
    if (!path)
        return;
    imtFormDir->setText(*path);
    Set_SheetList(*path);
}

void Frm_TateguExcel::Set_SheetList(const QString& path)
{
    lstSheetName->clear();
    // Both are emptied before the early return below, so a bad path cannot leave rows or indexes
    // of the previous workbook behind.
    sheetIndex_.clear();
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile())
        return;
    try {
        const std::vector<platform::workbook::SheetInfo> sheets = platform::workbook::SheetList(path);
        for (int i = 0; i < int(sheets.size()); ++i)
            if (sheets[size_t(i)].visible) {
                lstSheetName->addItem(sheets[size_t(i)].name);
                // The index counts hidden sheets too, as ReadSheet is later given this number.
                // With sheets A, B (hidden) and C, the list shows A and C while sheetIndex_ holds
                // 0 and 2, so list row 1 reads sheet 2.
                sheetIndex_.push_back(i);
            }
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
        return;
    }
    if (lstSheetName->count() > 0)
        lstSheetName->setCurrentRow(0);
}

// The result is inverted against the usual check: true means refused and already reported, false
// means go on. The tests run from empty to missing to wrong extension, so one message appears at a
// time.
bool Frm_TateguExcel::ChkInputFile()
{
    const QString path = imtFormDir->text().trimmed();
    if (path.isEmpty()) {
        platform::msgBox(QStringLiteral("入力ファイルを入力してください。"));
        return true;
    }
    if (!QFileInfo(path).isFile()) {
        platform::msgBox(QStringLiteral("入力ファイルの場所にファイルが存在しません。"));
        return true;
    }
    const QString name = QFileInfo(path).fileName();
    // The last dot decides and case is ignored: "a.b.XLSX" gives "xlsx" and passes, "a.xlsm" is
    // refused. A name without a dot skips this test and is left to the workbook reader.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) {
        const QString ext = name.mid(dot + 1).toLower();
        if (ext != u"xls" && ext != u"xlsx") {
            platform::msgBox(QStringLiteral("入力されたファイルがExcelファイルではありません。"));
            return true;
        }
    }
    return false;
}

bool Frm_TateguExcel::ok()
{
    if (ChkInputFile())
        return false;
    // Without an open project connection the import stops silently, before the workbook is read.
    platform::db::Connection* c = project_.project();
    if (!c)
        return false;
    const int row = lstSheetName->currentRow();
    if (row >= 0 && row < int(sheetIndex_.size())) {
        const QString sheetName = lstSheetName->item(row)->text();
        try {
            // The whole sheet is read into memory before the name tables are loaded or anything is
            // imported, so an unreadable workbook fails with the project untouched.
            const platform::workbook::SheetCells sheet =
                platform::workbook::ReadSheet(imtFormDir->text().trimmed(), sheetIndex_[size_t(row)]);
            imports::WorkbookNames names;
            // Stays null when the shared name master cannot be opened; the names are then loaded
            // with the project connection and a null master.
            platform::db::Connection* master = nullptr;
            if (project_.connections().open(project_.state(), modDBCommon::Shared::MeishoMst))
                master = project_.connections().get(modDBCommon::Shared::MeishoMst);
            names.load(*c, master);
            // isVisible() stands for typeCoexist here, since the constructor hides the frame
            // without it. Qt also reports false while the dialog itself is not shown, so a call of
            // ok() on an unshown dialog takes the floor-wise kind.
            const bool type = SSFrame2->isVisible() && SSOpt_Type->isChecked();
            const int bodies = imports::ImportWorkbookSheet(sheet, sheetName, *c,
                                                            type ? store::Kind::typeTakeoff() : store::Kind::normal(),
                                                            names, store::DefaultsOf(project_.options()));
            // An import that yields no bodies leaves the edit mark alone, so it does not ask for a
            // new calculation.
            if (bodies > 0)
                mdlChgSQL::SetInputEditChk(c, 1, 1); // the next calculation takes the new fittings
        } catch (const imports::WorkbookImportError& e) {
            // Row 0 marks an error that belongs to no particular row and gets one message. An
            // error with a row number is shown as an input error, followed by a second message
            // that the import was stopped.
            if (e.row == 0) {
                platform::msgBox(e.message(), mb::Exclamation, QStringLiteral("確認"));
            } else {
                platform::msgBox(e.message(), mb::Exclamation, QStringLiteral("入力ｴﾗｰ"));
                platform::msgBox(QStringLiteral("不正なデータがあるため入力を中止しました。"), mb::Information,
                                 QStringLiteral("確認"));
            }
            return false;
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical, QStringLiteral("確認"));
            return false;
        }
    }
    platform::msgBox(QStringLiteral("建具Excel取込が完了しました"), mb::Information, QStringLiteral("確認"));
    return true;
}

} // namespace fittings::ui
