/*
 * Lists the registered projects in a modal dialog and hands back the database name of the one
 * chosen. The constructor builds the widgets and fills the table, OKButton_Click turns the current
 * row into that name and accepts, and pick runs the dialog and maps everything except an accepted
 * choice to an empty optional.
 */
#include "projects/ui/project_picker.h"

#include "app/workfile.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace projects {

ProjectPickerDialog::ProjectPickerDialog(app::AppState& s, app::ProjectPicker::Purpose purpose, const QString& current,
                                         QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDoc"));
    const bool comparison = purpose == app::ProjectPicker::Purpose::Comparison;
    setWindowTitle(comparison ? QStringLiteral("比較印刷") : QStringLiteral("他物件参照"));
    auto* v = new QVBoxLayout(this);
    Label1 = new QLabel(comparison ? QStringLiteral("比較物件の選択") : QStringLiteral("参照物件の選択"), this);
    v->addWidget(Label1);
    List = new QTableWidget(0, 3, this);
    List->setObjectName(QStringLiteral("List"));
    List->setHorizontalHeaderLabels({QStringLiteral("物件名"), QStringLiteral("フォルダ"), QStringLiteral("物件管理番号")});
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    v->addWidget(List);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKButton = new QPushButton(QStringLiteral("ＯＫ"), this);
    CancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    v->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(List, &QTableWidget::cellDoubleClicked, this, [this] { OKButton_Click(); });

    try {
        const mdlChgSQL::DataTblRows rows = mdlChgSQL::DataTbl_Read(s, QString(), 1);
        // The row lists count from 1, the table rows from 0.
        for (int i = 1; i <= rows.count(); ++i) {
            const QString name = rows.names.value(i);
            // Names in the register lack the Q80_ prefix that current carries, so it is added
            // before comparing: with current "Q80_A" the row "A" is left out, and a project is not
            // offered against itself.
            if (name.isEmpty() || QStringLiteral("Q80_") + name == current)
                continue;
            const int at = List->rowCount();
            List->insertRow(at);
            List->setItem(at, 0, new QTableWidgetItem(name));
            List->setItem(at, 1, new QTableWidgetItem(rows.folders.value(i)));
            List->setItem(at, 2, new QTableWidgetItem(rows.numbers.value(i)));
        }
    } catch (const platform::Error& e) {
        // A failed read is shown here and goes no further: the dialog still opens with the rows
        // added so far, and OK does nothing while no row is current.
        platform::msgBox(e.description(), platform::mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
    }
    // The first row is preselected, so OK works without a click.
    if (List->rowCount() > 0)
        List->selectRow(0);
    resize(480, 360);
}

void ProjectPickerDialog::OKButton_Click()
{
    const int r = List->currentRow();
    if (r < 0)
        return;
    chosen_ = QStringLiteral("Q80_") + List->item(r, 0)->text();
    accept();
}

std::optional<QString> RegisteredProjects::pick(QWidget* owner, Purpose purpose, const QString& current)
{
    ProjectPickerDialog dialog(s_, purpose, current, owner);
    if (dialog.exec() != QDialog::Accepted || dialog.chosen().isEmpty())
        return std::nullopt;
    return dialog.chosen();
}

} // namespace projects
