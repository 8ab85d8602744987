/*
 * Runs the dialogs that read and write master archives; the file work itself is handed to the
 * import and save functions. The input screen lists a folder's archives and loads the current row.
 * For output, FrmMasterSelect::run() alternates between the list and the save screen, passing on
 * the chosen name, while FrmMasterOutput2 offers tick boxes whose positions are the indexes of
 * otherMasterEntries(). Each screen keeps its folder in a label and reads it back at the run, and
 * a Busy object with stepCaption() blocks the window and shows the progress.
 */
#include "exchange/ui/master_screens.h"

#include "exchange/ui/screen_parts.h"

#include "platform/messages.h"
#include "platform/paths.h"
#include "projects/master_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace exchange::ui {

namespace mb = platform::mb;

namespace {

// Starts with no rows and lets one row be current at a time, which is why the screens read their
// choice from currentRow() instead of from a list of ticks.
QTableWidget* twoColumnGrid(QWidget* parent, const QString& first)
{
    auto* g = new QTableWidget(0, 2, parent);
    g->setHorizontalHeaderLabels({first, QStringLiteral("日付")});
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    g->verticalHeader()->setVisible(false);
    return g;
}

// Sets both cells at once, so code that reads column 0 of an existing row finds an item there.
void addGridRow(QTableWidget* g, const QString& name, const QDate& date)
{
    const int r = g->rowCount();
    g->insertRow(r);
    g->setItem(r, 0, new QTableWidgetItem(name));
    g->setItem(r, 1, new QTableWidgetItem(date.toString(QStringLiteral("yyyy/MM/dd"))));
}

} // namespace

// ---- FrmMasterInput ----

FrmMasterInput::FrmMasterInput(app::AppState& s, MasterFormat format, QWidget* parent)
    : QDialog(parent), s_(s), format_(format)
{
    setObjectName(QStringLiteral("FrmMasterInput"));
    setWindowTitle(QStringLiteral("ﾏｽﾀｰ圧縮ﾌｧｲﾙ読込"));
    auto* lay = new QVBoxLayout(this);
    CmdBtn[2] = namedButton(this, QStringLiteral("読込先ﾌｫﾙﾀﾞの選択"), QStringLiteral("CmdBtn(2)"));
    LblReadFolder = folderRow(this, lay, QStringLiteral("読込先"), QStringLiteral("LblReadFolder"), CmdBtn[2]);
    SpdMaster = twoColumnGrid(this, QStringLiteral("ファイル名"));
    SpdMaster->setObjectName(QStringLiteral("SpdMaster"));
    lay->addWidget(SpdMaster, 1);
    LblInfo = new QLabel(this);
    LblInfo->setObjectName(QStringLiteral("LblInfo"));
    lay->addWidget(LblInfo);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    CmdBtn[0] = namedButton(this, QStringLiteral("読込"), QStringLiteral("CmdBtn(0)"));
    CmdBtn[1] = namedButton(this, QStringLiteral("ｷｬﾝｾﾙ"), QStringLiteral("CmdBtn(1)"));
    bottom->addWidget(CmdBtn[0]);
    bottom->addWidget(CmdBtn[1]);
    lay->addLayout(bottom);
    // Connected after all three buttons exist, since CmdBtn[2] is made before the folder row and
    // the other two at the bottom. The captured index is the case number in CmdBtn_Click().
    for (int i = 0; i < 3; ++i)
        connect(CmdBtn[i], &QPushButton::clicked, this, [this, i] { CmdBtn_Click(i); });
    resize(520, 360);
}

void FrmMasterInput::CmdBtn_Click(int index)
{
    switch (index) {
    case 0: loadSelected(); break;
    case 1: reject(); break;
    case 2: selectFolder(); break;
    default: break;
    }
}

void FrmMasterInput::selectFolder()
{
    const QString folder = chooseFolder();
    // Written before the test for a cancelled choice, so cancelling empties the label while the
    // old rows remain. loadSelected() then stops at its first check instead of joining a listed
    // name to no folder.
    LblReadFolder->setText(folder);
    if (folder.isEmpty())
        return; // the rows stay
    SpdMaster->setRowCount(0);
    for (const MasterArchiveFile& f : ListMasterInputArchives(folder, format_))
        addGridRow(SpdMaster, f.name, f.date);
    // Makes the first archive current, so a load straight after the folder choice has a row to
    // work on.
    if (SpdMaster->rowCount() > 0)
        SpdMaster->setCurrentCell(0, 0);
}

void FrmMasterInput::loadSelected()
{
    if (LblReadFolder->text().isEmpty()) {
        platform::msgBox(QStringLiteral("読込先フォルダを選択してください。"), mb::Exclamation);
        CmdBtn[2]->setFocus();
        return;
    }
    if (SpdMaster->rowCount() == 0) {
        platform::msgBox(QStringLiteral("該当フォルダに読込対象のファイルが存在しません。"), mb::Exclamation);
        CmdBtn[2]->setFocus();
        return;
    }
    if (platform::msgBox(QStringLiteral("選択したマスターを読み込みますか"), mb::YesNo | mb::Question | mb::DefaultButton2,
                         QStringLiteral("確認")) != mb::Yes)
        return;
    // currentRow() is -1 when no cell is current; such a case falls back to row 0. That row exists
    // because an empty grid was turned away above.
    const int row = std::max(0, SpdMaster->currentRow());
    const QString name = SpdMaster->item(row, 0)->text();
    // Made after the confirmation, so the question appears over an enabled window. The object has
    // to outlive the import because the step callback refers to it.
    Busy busy(this, LblInfo, QStringLiteral("圧縮ファイル解凍中．．．"));
    ImportMasterArchive(s_, QDir(LblReadFolder->text()).filePath(name), format_, stepCaption(busy));
}

// ---- FrmMasterOutput ----

FrmMasterOutput::FrmMasterOutput(app::AppState& s, MasterArchiveKind kind, const QString& name, MasterFormat format,
                                 QWidget* parent)
    : QDialog(parent), s_(s), kind_(kind), format_(format)
{
    setObjectName(QStringLiteral("FrmMasterOutput"));
    setWindowTitle(QStringLiteral("マスタ圧縮保存"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("保存先"), this), 0, 0);
    LblSaveFolder = new QLabel(this);
    LblSaveFolder->setObjectName(QStringLiteral("LblSaveFolder"));
    LblSaveFolder->setFrameShape(QFrame::StyledPanel);
    grid->addWidget(LblSaveFolder, 0, 1);
    CmdBtn[2] = namedButton(this, QStringLiteral("保存先ﾌｫﾙﾀﾞの選択"), QStringLiteral("CmdBtn(2)"));
    grid->addWidget(CmdBtn[2], 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("マスタ名"), this), 1, 0);
    LblBukkenName = new QLabel(name, this);
    LblBukkenName->setObjectName(QStringLiteral("LblBukkenName"));
    grid->addWidget(LblBukkenName, 1, 1, 1, 2);
    LblInfo = new QLabel(this);
    LblInfo->setObjectName(QStringLiteral("LblInfo"));
    grid->addWidget(LblInfo, 2, 0, 1, 3);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    CmdBtn[0] = namedButton(this, QStringLiteral("保存"), QStringLiteral("CmdBtn(0)"));
    CmdBtn[1] = namedButton(this, QStringLiteral("ｷｬﾝｾﾙ"), QStringLiteral("CmdBtn(1)"));
    bottom->addWidget(CmdBtn[0]);
    bottom->addWidget(CmdBtn[1]);
    grid->addLayout(bottom, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    for (int i = 0; i < 3; ++i)
        connect(CmdBtn[i], &QPushButton::clicked, this, [this, i] { CmdBtn_Click(i); });
    resize(480, 160);
}

void FrmMasterOutput::CmdBtn_Click(int index)
{
    switch (index) {
    case 0: {
        // Constructed with now = false: the window stays enabled until SaveMasterRun() calls the
        // start callback. If the run returns without calling it, stop() in the destructor finds on
        // still false and changes nothing. The braces of the case end the object's life before the
        // switch is left.
        Busy busy(this, LblInfo, QStringLiteral("マスタ出力中．．．"), false);
        SaveMasterRun(s_, kind_, LblBukkenName->text(), LblSaveFolder->text(), [&] { busy.start(); }, format_, stepCaption(busy));
        break;
    }
    case 1: reject(); break;
    // A cancelled folder choice gives an empty text and so clears a folder chosen earlier. There
    // is no check of the folder here; the label's text goes to SaveMasterRun() as it is.
    case 2: LblSaveFolder->setText(chooseFolder()); break;
    default: break;
    }
}

// ---- FrmMasterSelect ----

FrmMasterSelect::FrmMasterSelect(app::AppState& s, MasterArchiveKind kind, MasterFormat format, QWidget* parent)
    : QDialog(parent), s_(s), kind_(kind), format_(format)
{
    setObjectName(QStringLiteral("FrmMasterSelect"));
    setWindowTitle(kind == MasterArchiveKind::Names ? QStringLiteral("仕上名称ﾏｽﾀｰCSV出力") : QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙCSV出力"));
    auto* lay = new QVBoxLayout(this);
    vaSpread1 = twoColumnGrid(this, QStringLiteral("マスタ名"));
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    lay->addWidget(vaSpread1, 1);
    lay->addWidget(new QLabel(QStringLiteral("ﾌｧｲﾙを圧縮し保存します。よろしいですか"), this));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    Close = namedButton(this, QStringLiteral("保存"), QStringLiteral("Close"));
    Command1 = namedButton(this, QStringLiteral("ｷｬﾝｾﾙ"), QStringLiteral("Command1"));
    bottom->addWidget(Close);
    bottom->addWidget(Command1);
    lay->addLayout(bottom);
    connect(Close, &QPushButton::clicked, this, [this] { close_Click(); });
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);
    // A double click goes the same way as the save button: the clicked cell is already the current
    // one, so the row and column of the signal are not needed.
    connect(vaSpread1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { close_Click(); });
    resize(400, 385);
    // Comes last because it fills vaSpread1 and reads kind_, both of which must be set by then.
    Mst_Read_Proc();
}

// Clears the grid and reads the masters again, so a second call does not double the rows. The name
// also exists in the namespace projects; the qualified call below is that function and not a
// recursion.
void FrmMasterSelect::Mst_Read_Proc()
{
    vaSpread1->setRowCount(0);
    const auto kind = kind_ == MasterArchiveKind::Names ? projects::MasterKind::Mei : projects::MasterKind::List;
    for (const projects::MasterFile& f : projects::Mst_Read_Proc(s_, kind))
        addGridRow(vaSpread1, f.name, f.date);
    if (vaSpread1->rowCount() > 0)
        vaSpread1->setCurrentCell(0, 0);
}

void FrmMasterSelect::close_Click()
{
    const int row = vaSpread1->currentRow();
    // With an empty list there is no current row, so the click does nothing and the dialog stays
    // open. This keeps chosen_ filled whenever the dialog ends as accepted.
    if (row < 0 || !vaSpread1->item(row, 0))
        return;
    chosen_ = vaSpread1->item(row, 0)->text();
    Command1->setEnabled(false);
    accept();
}

void FrmMasterSelect::run(app::AppState& s, MasterArchiveKind kind, MasterFormat format, QWidget* parent)
{
    // The save screen's ｷｬﾝｾﾙ brings the list back, read anew; the list's
    // own ｷｬﾝｾﾙ ends.
    for (;;) {
        // Declared outside the inner block because the list dialog is destroyed at the block's
        // end, before the save screen opens. The name is copied out of it in time, and the next
        // turn builds a new list that reads the masters afresh.
        QString name;
        {
            FrmMasterSelect list(s, kind, format, parent);
            if (list.exec() != QDialog::Accepted)
                return;
            name = list.chosen_;
        }
        FrmMasterOutput out(s, kind, name, format, parent);
        // The result is not looked at: however the save screen closes, the loop returns to the
        // list. The way out of the loop is the list being left without a choice.
        out.exec();
    }
}

// ---- FrmMasterOutput2 ----

FrmMasterOutput2::FrmMasterOutput2(app::AppState& s, MasterFormat format, QWidget* parent)
    : QDialog(parent), s_(s), format_(format)
{
    setObjectName(QStringLiteral("FrmMasterOutput2"));
    setWindowTitle(QStringLiteral("マスター圧縮ﾌｧｲﾙ保存"));
    auto* lay = new QVBoxLayout(this);
    CmdBtn[4] = namedButton(this, QStringLiteral("保存先ﾌｫﾙﾀﾞの選択"), QStringLiteral("CmdBtn(4)"));
    LblSaveFolder = folderRow(this, lay, QStringLiteral("保存先"), QStringLiteral("LblSaveFolder"), CmdBtn[4]);
    auto* boxes = new QGridLayout;
    // Two counters run here. i numbers all entries and names the boxes, shown counts the visible
    // ones and gives their place, two to a row. With entries 0, 1 and 3 visible and 2 hidden, box
    // 3 has shown = 2 and lands in row 1, column 0, leaving no gap for the hidden one.
    int i = 0, shown = 0;
    for (const OtherMasterEntry& e : otherMasterEntries()) {
        auto* c = new QCheckBox(e.caption, this);
        c->setObjectName(QStringLiteral("ChkMaster(%1)").arg(i));
        if (e.hidden) {
            c->setVisible(false);
            c->setEnabled(false);
        } else {
            boxes->addWidget(c, shown / 2, shown % 2);
            ++shown;
        }
        // Hidden boxes are stored too, so that position k in ChkMaster is entry k of
        // otherMasterEntries(). Check_All() and the save both count on this.
        ChkMaster.push_back(c);
        ++i;
    }
    lay->addLayout(boxes);
    LblInfo = new QLabel(this);
    LblInfo->setObjectName(QStringLiteral("LblInfo"));
    lay->addWidget(LblInfo);
    auto* bottom = new QHBoxLayout;
    CmdBtn[2] = namedButton(this, QStringLiteral("全選択"), QStringLiteral("CmdBtn(2)"));
    CmdBtn[3] = namedButton(this, QStringLiteral("全解除"), QStringLiteral("CmdBtn(3)"));
    bottom->addWidget(CmdBtn[2]);
    bottom->addWidget(CmdBtn[3]);
    bottom->addStretch();
    CmdBtn[0] = namedButton(this, QStringLiteral("保存"), QStringLiteral("CmdBtn(0)"));
    CmdBtn[1] = namedButton(this, QStringLiteral("ｷｬﾝｾﾙ"), QStringLiteral("CmdBtn(1)"));
    bottom->addWidget(CmdBtn[0]);
    bottom->addWidget(CmdBtn[1]);
    lay->addLayout(bottom);
    for (int k = 0; k < 5; ++k)
        connect(CmdBtn[k], &QPushButton::clicked, this, [this, k] { CmdBtn_Click(k); });
    resize(460, 260);
}

void FrmMasterOutput2::Check_All(bool on)
{
    for (QCheckBox* c : ChkMaster)
        c->setChecked(on);
    // Hidden entries are cleared again after the general tick, so that selecting all cannot put a
    // master into the run that the user does not see.
    for (size_t k = 0; k < ChkMaster.size(); ++k)
        if (otherMasterEntries()[k].hidden)
            ChkMaster[k]->setChecked(false);
}

void FrmMasterOutput2::CmdBtn_Click(int index)
{
    switch (index) {
    case 0: {
        // Collects the positions of the ticked boxes, which are entry indexes and not button or
        // screen places. An empty choice is passed on as well; nothing is tested here.
        std::vector<int> chosen;
        for (size_t k = 0; k < ChkMaster.size(); ++k)
            if (ChkMaster[k]->isChecked())
                chosen.push_back(int(k));
        // As on the single save screen, the window is blocked from the moment the run calls back,
        // not from the click.
        Busy busy(this, LblInfo, QStringLiteral("マスタ出力中．．．"), false);
        SaveOtherMastersRun(s_, chosen, LblSaveFolder->text(), [&] { busy.start(); }, format_, stepCaption(busy));
        break;
    }
    case 1: reject(); break;
    case 2: Check_All(true); break;
    case 3: Check_All(false); break;
    case 4: LblSaveFolder->setText(chooseFolder()); break;
    default: break;
    }
}

} // namespace exchange::ui
