/*
 * A modal dialog that builds four caption and value rows, fills the values from
 * shell::ReadFileInfo while it is constructed, and closes with OK.
 */
#include "shell/ui/file_info_window.h"

#include "common/ui/window_helpers.h"
#include "common/window_helpers.h"
#include "platform/error.h"
#include "shell/file_info.h"
#include "shell/table_copy.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>


Frm_FileInfomation::Frm_FileInfomation(platform::db::Connection& c, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_FileInfomation"));
    setWindowTitle(QStringLiteral("ファイル情報"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* g = new QGridLayout(this);
    const QStringList captions{QStringLiteral("計算処理の状態"), QStringLiteral("計算処理の終了時刻"),
                               QStringLiteral("新規作成時の製品バージョン"), QStringLiteral("計算実行時の製品バージョン")};
    // Pointers to the label members, in the order of `captions`, let one loop create each label
    // and store it in its member; both lists must keep the same order.
    QLabel** values[] = {&Label5, &Label6, &Label7, &Label8};
    for (int i = 0; i < 4; ++i) {
        g->addWidget(new QLabel(captions[i], this), i, 0);
        *values[i] = new QLabel(this);
        g->addWidget(*values[i], i, 1);
    }
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    g->addWidget(Command1, 4, 1, Qt::AlignRight);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    // The labels exist before the read, so a database error leaves them blank after its box and
    // the window still opens.
    try {
        const shell::FileInfoTexts t = shell::ReadFileInfo(c);
        Label5->setText(t.state);
        Label6->setText(t.end);
        Label7->setText(t.created);
        Label8->setText(t.used);
    } catch (const platform::Error& e) {
        shellcopy::showDbError(e);
    }
    func::CenterForm(this);
}

void Frm_FileInfomation::Display(platform::db::Connection& c, QWidget* parent)
{
    // The dialog lives on the stack and exec() returns when it closes, so nothing is left to
    // delete.
    Frm_FileInfomation f(c, parent);
    f.exec();
}
