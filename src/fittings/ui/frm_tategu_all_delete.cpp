/*
 * Turns two check boxes into the targets of one deletion call on the project's connection. The
 * database is touched only after a target is ticked and the question is answered with yes. A
 * refusal or a failure leaves the dialog open with its ticks.
 */
#include "fittings/ui/frm_tategu_all_delete.h"

#include "fittings/commands/surroundings_delete.h"
#include "fittings/ui/dialog_buttons.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fittings::ui {

namespace mb = platform::mb;

Frm_TateguAllDelete::Frm_TateguAllDelete(platform::db::Connection& project, QWidget* parent)
    : QDialog(parent), project_(project)
{
    setObjectName(QStringLiteral("Frm_TateguAllDelete"));
    setWindowTitle(QStringLiteral("建具廻り一括削除"));
    auto* top = new QVBoxLayout(this);
    ChkTarget[0] = new QCheckBox(QStringLiteral("建具廻り"), this);
    ChkTarget[1] = new QCheckBox(QStringLiteral("タイプ建具廻り"), this);
    top->addWidget(ChkTarget[0]);
    top->addWidget(ChkTarget[1]);
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    addButtonRow(*top, {cmdOk, cmdCancel});
    connect(cmdOk, &QPushButton::clicked, this, &Frm_TateguAllDelete::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Frm_TateguAllDelete::ok()
{
    // Both boxes may be ticked; the two targets then go into the same call.
    commands::DeleteTargets t;
    t.normal = ChkTarget[0]->isChecked();
    t.type = ChkTarget[1]->isChecked();
    if (!t.any()) {
        platform::msgBox(QStringLiteral("削除する対象を選択してください。"), mb::OKOnly);
        return;
    }
    if (platform::msgBox(QStringLiteral("チェックした建具廻りを全て削除します。よろしいですか？"), mb::YesNo | mb::Question,
                         QStringLiteral("確認")) != mb::Yes)
        return;
    try {
        commands::DeleteSurroundings(project_, t);
    } catch (const platform::Error& e) {
        // Two boxes follow each other, the cause and then the plain notice; the return skips the
        // success message and keeps the dialog open for another try.
        platform::msgBox(e.description(), mb::Critical);
        platform::msgBox(QStringLiteral("削除に失敗しました。"), mb::OKOnly);
        return;
    }
    platform::msgBox(QStringLiteral("削除が正常に終了しました。"), mb::OKOnly);
    // Reached only when the deletion threw no platform::Error.
    accept();
}

} // namespace fittings::ui
