/*
 * Lets the user pick a folder, tick some of the project archives found in it and import them as
 * projects. selectFolder() fills the grid from the folder, Check_All() and ticked() work on the
 * tick items it put there, and load() checks folder, rows and ticks in that order before it asks
 * and runs. The folder label doubles as state: load() reads the path back from it. A Busy object
 * disables the window for the length of the import, and the number of projects made is summed over
 * the runs until the dialog goes.
 */
#include "exchange/ui/frm_bukken_input.h"

#include "exchange/archive.h"
#include "exchange/ui/screen_parts.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace exchange::ui {

namespace mb = platform::mb;

FrmBukkenInput::FrmBukkenInput(app::AppState& s, ProjectFormat format, QWidget* parent)
    : QDialog(parent), s_(s), format_(format)
{
    setObjectName(QStringLiteral("FrmBukkenInput"));
    setWindowTitle(QStringLiteral("物件圧縮ﾌｧｲﾙ読込"));
    auto* lay = new QVBoxLayout(this);
    const QString captions[5] = {QStringLiteral("読込"), QStringLiteral("ｷｬﾝｾﾙ"), QStringLiteral("全選択"), QStringLiteral("全解除"),
                                 QStringLiteral("読込先ﾌｫﾙﾀﾞの選択")};
    // The index i is the number CmdBtn_Click() switches on, so the order of the captions and the
    // cases there have to stay in step. The layout below places the buttons by the same numbers.
    for (int i = 0; i < 5; ++i) {
        CmdBtn[i] = namedButton(this, captions[i], QStringLiteral("CmdBtn(%1)").arg(i));
        connect(CmdBtn[i], &QPushButton::clicked, this, [this, i] { CmdBtn_Click(i); });
    }
    LblReadFolder = folderRow(this, lay, QStringLiteral("読込先"), QStringLiteral("LblReadFolder"), CmdBtn[4]);
    SpdBukken = new QTableWidget(0, 3, this);
    SpdBukken->setObjectName(QStringLiteral("SpdBukken"));
    SpdBukken->setHorizontalHeaderLabels({QString(), QStringLiteral("ファイル名"), QStringLiteral("日付")});
    SpdBukken->setSelectionBehavior(QAbstractItemView::SelectRows);
    SpdBukken->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SpdBukken->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    SpdBukken->verticalHeader()->setVisible(false);
    lay->addWidget(SpdBukken, 1);
    LblInfo = new QLabel(this);
    LblInfo->setObjectName(QStringLiteral("LblInfo"));
    lay->addWidget(LblInfo);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CmdBtn[2]);
    bottom->addWidget(CmdBtn[3]);
    bottom->addStretch();
    bottom->addWidget(CmdBtn[0]);
    bottom->addWidget(CmdBtn[1]);
    lay->addLayout(bottom);
    resize(560, 380);
}

void FrmBukkenInput::CmdBtn_Click(int index)
{
    switch (index) {
    case 0: load(); break;
    case 1: reject(); break;
    case 2: Check_All(true); break;
    case 3: Check_All(false); break;
    case 4: selectFolder(); break;
    default: break;
    }
}

void FrmBukkenInput::Check_All(bool on)
{
    // Column 0 can be used without a null check because selectFolder() gives each row it inserts a
    // tick item and a name item. A row added elsewhere without them would crash here and in
    // ticked().
    for (int r = 0; r < SpdBukken->rowCount(); ++r)
        SpdBukken->item(r, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

QStringList FrmBukkenInput::ticked() const
{
    QStringList out;
    for (int r = 0; r < SpdBukken->rowCount(); ++r)
        if (SpdBukken->item(r, 0)->checkState() == Qt::Checked)
            out << SpdBukken->item(r, 1)->text();
    return out;
}

void FrmBukkenInput::selectFolder()
{
    const QString folder = chooseFolder();
    // A cancelled choice also clears the label. The old rows stay visible then, but load() refuses
    // to run until a folder is chosen again, so names are never joined to an empty path.
    LblReadFolder->setText(folder);
    if (folder.isEmpty())
        return; // the rows stay
    SpdBukken->setRowCount(0);
    for (const ProjectInputArchive& a : ListProjectInputArchives(folder, format_)) {
        const int r = SpdBukken->rowCount();
        SpdBukken->insertRow(r);
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        tick->setCheckState(Qt::Unchecked);
        SpdBukken->setItem(r, 0, tick);
        SpdBukken->setItem(r, 1, new QTableWidgetItem(a.name));
        SpdBukken->setItem(r, 2, new QTableWidgetItem(a.date.toString(QStringLiteral("yyyy/MM/dd"))));
    }
}

void FrmBukkenInput::load()
{
    // The checks go from folder to rows to ticks, and each one that fails puts the focus on the
    // folder button and leaves before anything is read.
    if (LblReadFolder->text().isEmpty()) {
        platform::msgBox(QStringLiteral("読込先フォルダを選択してください。"), mb::Exclamation);
        CmdBtn[4]->setFocus();
        return;
    }
    if (SpdBukken->rowCount() == 0) {
        platform::msgBox(QStringLiteral("該当フォルダに読込対象のファイルが存在しません。"), mb::Exclamation);
        CmdBtn[4]->setFocus();
        return;
    }
    const QStringList archives = ticked();
    if (archives.isEmpty()) {
        platform::msgBox(QStringLiteral("読込先フォルダを選択してください。"), mb::Exclamation);
        CmdBtn[4]->setFocus();
        return;
    }
    if (platform::msgBox(QStringLiteral("チェックされた物件データを読み込みますか"), mb::YesNo | mb::Question | mb::DefaultButton2,
                         QStringLiteral("確認")) != mb::Yes)
        return;
    // Busy starts after the last question, so the window is still enabled while the user answers.
    // stepCaption() keeps a reference to it, so it must live until the import returns; its
    // destructor enables the window again.
    Busy busy(this, LblInfo, QStringLiteral("圧縮ファイル解凍中．．．"));
    made_ += ImportProjectArchives(s_, LblReadFolder->text(), archives, format_, stepCaption(busy));
}

} // namespace exchange::ui
