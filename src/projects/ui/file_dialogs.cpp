#include "projects/ui/file_dialogs.h"

#include "app/locks.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "common/ui/window_helpers.h"
#include "projects/copy_rename.h"
#include "projects/manager.h"
#include "projects/new_project.h"
#include "projects/trash.h"
#include "projects/ui/manager_dialogs.h"
#include "projects/ui/name_field.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QHeaderView>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QPushButton* button(const QString& caption, const QString& name)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    return b;
}

} // namespace

// ---------------------------------------------------------------------------

Frm_DELETE::Frm_DELETE(app::AppState& s, const QString& name, QWidget* parent) : QDialog(parent), s_(s), name_(name)
{
    setObjectName(QStringLiteral("Frm_DELETE"));
    setWindowTitle(QStringLiteral("削除"));
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("ﾌｧｲﾙ名")), 0, 0);
    Text1 = new QLineEdit(name);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    g->addWidget(Text1, 0, 1);
    Option1 = new QRadioButton(QStringLiteral("退避ﾌｫﾙﾀﾞへ移動する"));
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setChecked(true);
    Option2 = new QRadioButton(QStringLiteral("削除する"));
    Option2->setObjectName(QStringLiteral("Option2"));
    g->addWidget(Option1, 1, 1);
    g->addWidget(Option2, 2, 1);
    Command1 = button(QStringLiteral("ＯＫ"), QStringLiteral("Command1"));
    Command2 = button(QStringLiteral("ｷｬﾝｾﾙ"), QStringLiteral("Command2"));
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(Command1);
    h->addWidget(Command2);
    g->addLayout(h, 3, 0, 1, 2);
    connect(Command1, &QPushButton::clicked, this, &Frm_DELETE::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    func::CenterForm(this);
}

Frm_DELETE::~Frm_DELETE()
{
    release();
}

void Frm_DELETE::Command1_Click()
{
    const auto mode = Option2->isChecked() ? projects::DeleteMode::Delete : projects::DeleteMode::Trash;
    if (projects::DeleteProject(s_, name_, mode))
        accept();
}

void Frm_DELETE::release()
{
    if (released_)
        return;
    released_ = true;
    try {
        mdlChgSQL::HaitaUnlock(s_, app::LockKind::Sakujo, projects::databaseOf(name_));
    } catch (...) {
    }
}

void Frm_DELETE::done(int r)
{
    release();
    QDialog::done(r);
}

// ---------------------------------------------------------------------------

Frm_Copy::Frm_Copy(app::AppState& s, const QString& source, bool rename, QWidget* parent)
    : QDialog(parent), s_(s), source_(source), rename_(rename)
{
    setObjectName(QStringLiteral("Frm_Copy"));
    setWindowTitle(rename ? QStringLiteral("名前の変更") : QStringLiteral("複写"));
    auto* g = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("新ファイル名を入力して下さい！"));
    Label1->setObjectName(QStringLiteral("Label1"));
    g->addWidget(Label1, 0, 0, 1, 2);
    Label2 = new QLabel(rename ? QStringLiteral("元ファイル名") : QStringLiteral("複写元ファイル名"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Text2 = new QLineEdit(source);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    g->addWidget(Label2, 1, 0);
    g->addWidget(Text2, 1, 1);
    Label3 = new QLabel(QStringLiteral("新ファイル名"));
    Label3->setObjectName(QStringLiteral("Label3"));
    Text1 = new QLineEdit;
    Text1->setObjectName(QStringLiteral("Text1"));
    g->addWidget(Label3, 2, 0);
    g->addWidget(Text1, 2, 1);
    connect(Text1, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString f = projects::FilterProjectName(t);
        if (f != t)
            Text1->setText(f);
    });
    closeButton = button(rename ? QStringLiteral("ＯＫ") : QStringLiteral("複写"), QStringLiteral("close"));
    closeButton->setDefault(true);
    Insert = button(QStringLiteral("ｷｬﾝｾﾙ"), QStringLiteral("Insert"));
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(closeButton);
    h->addWidget(Insert);
    g->addLayout(h, 3, 0, 1, 2);
    connect(closeButton, &QPushButton::clicked, this, &Frm_Copy::close_Click);
    connect(Insert, &QPushButton::clicked, this, &QDialog::reject);
    func::CenterForm(this);
}

Frm_Copy::~Frm_Copy()
{
    release();
}

void Frm_Copy::close_Click()
{
    const auto outcome =
        projects::CopyProject(s_, source_, Text1->text(), rename_ ? projects::CopyMode::Rename : projects::CopyMode::Copy);
    if (outcome == projects::CopyOutcome::Stopped)
        return;
    accept();
}

void Frm_Copy::release()
{
    if (released_)
        return;
    released_ = true;
    try {
        mdlChgSQL::HaitaUnlock(s_, app::LockKind::Fukusha, projects::databaseOf(source_));
        const QString typed = Text1->text().trimmed();
        if (!typed.isEmpty())
            mdlChgSQL::HaitaUnlock(s_, app::LockKind::Fukusha, projects::databaseOf(typed));
    } catch (...) {
    }
    projects::BukkenList_Refresh(listRefresh);
}

void Frm_Copy::done(int r)
{
    release();
    QDialog::done(r);
}

// ---------------------------------------------------------------------------

frmNew::frmNew(app::AppState& s, QWidget* parent) : QDialog(parent), s_(s)
{
    setObjectName(QStringLiteral("frmNew"));
    setWindowTitle(QStringLiteral("新規作成"));
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("物件名称")), 0, 0);
    txtName = new QLineEdit;
    txtName->setObjectName(QStringLiteral("txtName"));
    g->addWidget(txtName, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("物件管理番号")), 1, 0);
    txtNumber = new QLineEdit;
    txtNumber->setObjectName(QStringLiteral("txtNumber"));
    txtNumber->setMaxLength(20);
    halfWidthOnly(txtNumber);
    g->addWidget(txtNumber, 1, 1);
    projects::GuardProjectNameField(txtName);
    cmdOk = button(QStringLiteral("ＯＫ"), QStringLiteral("cmdOk"));
    cmdOk->setDefault(true); // Return in either field presses ＯＫ
    cmdCancel = button(QStringLiteral("ｷｬﾝｾﾙ"), QStringLiteral("cmdCancel"));
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(cmdOk);
    h->addWidget(cmdCancel);
    g->addLayout(h, 2, 0, 1, 2);
    connect(cmdOk, &QPushButton::clicked, this, &frmNew::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmNew::reject);
    func::CenterForm(this);
}

void frmNew::showEvent(QShowEvent* e)
{
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QDialog::showEvent(e);
}

void frmNew::Form_Load()
{
    if (!IFCFLG)
        return;
    setWindowTitle(QStringLiteral("IFC取込物件作成"));
    txtName->setText(projects::IfcProjectName());
}

void frmNew::cmdOk_Click()
{
    const QString name = txtName->text().trimmed();
    const auto r = projects::CreateProject(s_, name, txtNumber->text());
    if (r.outcome == projects::NewProjectOutcome::Stopped)
        return;
    created = r.outcome == projects::NewProjectOutcome::Created;
    result = r;
    createdName = created ? name : QString();
    if (!created)
        projects::BukkenList_Refresh(listRefresh);
    if (created && IFCFLG && ifcFill) {
        // The new project stays whatever the fill gives.
        setEnabled(false);
        ifcFill->InputIfcData(QStringLiteral("Q80_") + name);
        setEnabled(true);
    }
    accept();
}

void frmNew::reject()
{
    txtName->clear();
    QDialog::reject();
}

// ---------------------------------------------------------------------------

dlgTrashDelete::dlgTrashDelete(app::AppState& s, QWidget* parent) : QDialog(parent), s_(s)
{
    setObjectName(QStringLiteral("dlgTrashDelete"));
    setWindowTitle(QStringLiteral("削除物件選択"));
    auto* v = new QVBoxLayout(this);
    vaSpread1 = new QTableWidget(0, 3);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setHorizontalHeaderLabels({QString(), QStringLiteral("物件名称"), QStringLiteral("更新日付")});
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    v->addWidget(vaSpread1);
    cmdAllSelect = button(QStringLiteral("全選択"), QStringLiteral("cmdAllSelect"));
    cmdAllChkCalcel = button(QStringLiteral("全解除"), QStringLiteral("cmdAllChkCalcel"));
    cmdDelete = button(QStringLiteral("削除"), QStringLiteral("cmdDelete"));
    cmdCalcel = button(QStringLiteral("ｷｬﾝｾﾙ"), QStringLiteral("cmdCalcel"));
    auto* h = new QHBoxLayout;
    for (QPushButton* b : {cmdAllSelect, cmdAllChkCalcel})
        h->addWidget(b);
    h->addStretch();
    for (QPushButton* b : {cmdDelete, cmdCalcel})
        h->addWidget(b);
    v->addLayout(h);
    connect(cmdAllSelect, &QPushButton::clicked, this, [this] { setAllChecked(true); });
    connect(cmdAllChkCalcel, &QPushButton::clicked, this, [this] { setAllChecked(false); });
    connect(cmdDelete, &QPushButton::clicked, this, &dlgTrashDelete::cmdDelete_Click);
    connect(cmdCalcel, &QPushButton::clicked, this, &QDialog::reject);
    Mst_Read_Proc();
}

void dlgTrashDelete::Mst_Read_Proc()
{
    vaSpread1->setRowCount(0);
    std::vector<projects::TrashEntry> entries;
    try {
        entries = projects::TrashEntries(s_);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::OKOnly);
        return;
    }
    vaSpread1->setRowCount(std::max<int>(12, int(entries.size())));
    for (int r = 0; r < int(entries.size()); ++r) {
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        check->setCheckState(Qt::Unchecked);
        vaSpread1->setItem(r, 0, check);
        vaSpread1->setItem(r, 1, new QTableWidgetItem(entries[r].name));
        vaSpread1->setItem(r, 2, new QTableWidgetItem(entries[r].date.toString(QStringLiteral("yyyy/MM/dd"))));
    }
}

void dlgTrashDelete::setAllChecked(bool on)
{
    for (int r = 0; r < vaSpread1->rowCount(); ++r)
        if (QTableWidgetItem* c = vaSpread1->item(r, 0))
            c->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void dlgTrashDelete::cmdDelete_Click()
{
    namespace mb = platform::mb;
    QStringList names;
    for (int r = 0; r < vaSpread1->rowCount() && vaSpread1->item(r, 0); ++r)
        if (vaSpread1->item(r, 0)->checkState() == Qt::Checked)
            names << vaSpread1->item(r, 1)->text();
    if (names.isEmpty()) {
        platform::msgBox(QStringLiteral("削除対象ファイルが選択されていません。"), mb::Information);
        return;
    }
    if (platform::msgBox(QStringLiteral("選択された物件データを削除しますか？"), mb::OKCancel | mb::Question | mb::DefaultButton2) !=
        mb::OK)
        return;
    projects::DeleteFromTrash(s_, names);
    Mst_Read_Proc();
}

// ---------------------------------------------------------------------------

Frm_DSelect::Frm_DSelect(app::AppState& s, projects::DSelectMode mode, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_DSelect"));
    using projects::DSelectMode;
    struct ModeText {
        DSelectMode mode;
        const char* caption;
        const char* label;
    };
    static const ModeText kModes[] = {
        {DSelectMode::DrawingCopySource, "図面データ選択", "複写元"},
        {DSelectMode::DrawingDelete, "図面データ削除", "削除するデータを選択してください"},
        {DSelectMode::DrawingSave, "図面データ選択", "保存するデータを選択してください"},
        {DSelectMode::DrawingRenameSource, "図面データ選択", "変更元"},
        {DSelectMode::NewName, "新ファイル名選択", "変更先"},
        {DSelectMode::ShotCopySource, "ショット図面データ選択", "複写元"},
        {DSelectMode::ShotDelete, "ショット図面データ削除", "削除するデータを選択してください"},
        {DSelectMode::ShotSave, "ショット図面データ選択", "保存するデータを選択してください"},
        {DSelectMode::ShotRenameSource, "ショット図面データ選択", "変更元"}};
    QString label = QStringLiteral("取込元");
    for (const ModeText& m : kModes)
        if (m.mode == mode) {
            setWindowTitle(QString::fromUtf8(m.caption));
            label = QString::fromUtf8(m.label);
        }
    build(label, projects::DSelectEntries(s, mode));
    // The project opened last (the newest of the recent projects) is chosen.
    const auto recent = projects::recentEntries();
    const QString current = recent.empty() ? QString() : recent.front().fileName.trimmed();
    for (int i = 0; i < vaSpread1->count(); ++i)
        if (!current.isEmpty() && vaSpread1->item(i)->text().compare(current, Qt::CaseInsensitive) == 0)
            vaSpread1->setCurrentRow(i);
}

Frm_DSelect::Frm_DSelect(const QString& caption, const QString& label, const QStringList& entries, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_DSelect"));
    setWindowTitle(caption);
    build(label, entries);
}

void Frm_DSelect::build(const QString& label, const QStringList& entries)
{
    auto* v = new QVBoxLayout(this);
    Label1 = new QLabel(label);
    Label1->setObjectName(QStringLiteral("Label1"));
    v->addWidget(Label1);
    vaSpread1 = new QListWidget;
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->addItems(entries);
    v->addWidget(vaSpread1);
    cmdOK = button(QStringLiteral("ＯＫ"), QStringLiteral("cmdOK"));
    cmdCancel = button(QStringLiteral("ｷｬﾝｾﾙ"), QStringLiteral("cmdCancel"));
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(cmdOK);
    h->addWidget(cmdCancel);
    v->addLayout(h);
    connect(cmdOK, &QPushButton::clicked, this, &Frm_DSelect::cmdOK_Click);
    connect(vaSpread1, &QListWidget::itemDoubleClicked, this, &Frm_DSelect::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    func::CenterForm(this);
}

int Frm_DSelect::Display(app::AppState& s, projects::DSelectMode mode, QString& chosen, QWidget* parent)
{
    Frm_DSelect d(s, mode, parent);
    d.exec();
    if (d.result == 1)
        chosen = d.chosen;
    return d.result;
}

void Frm_DSelect::cmdOK_Click()
{
    const QString text = vaSpread1->currentItem() ? vaSpread1->currentItem()->text().trimmed() : QString();
    if (text.isEmpty()) {
        platform::msgBox(QStringLiteral("データを選択してください."), platform::mb::Exclamation);
        vaSpread1->setFocus();
        return;
    }
    result = 1;
    chosen = text;
    accept();
}

// ---------------------------------------------------------------------------

Frm_Copy2::Frm_Copy2(app::AppState& s, projects::DrawingKind kind, QWidget* parent)
    : QDialog(parent), s_(s), kind_(kind)
{
    setObjectName(QStringLiteral("Frm_Copy2"));
    const bool rename = kind == projects::DrawingKind::RenameDrawing || kind == projects::DrawingKind::RenameShot;
    setWindowTitle(rename ? QStringLiteral("名前の変更") : QStringLiteral("図面複写"));
    auto* g = new QGridLayout(this);
    Label1 = new QLabel(rename ? QStringLiteral("変更元データ名と新データ名を参照して下さい")
                               : QStringLiteral("複写元データ名と新データ名を参照して下さい"));
    Label1->setObjectName(QStringLiteral("Label1"));
    g->addWidget(Label1, 0, 0, 1, 3);
    Label2 = new QLabel(rename ? QStringLiteral("変更元データ名") : QStringLiteral("複写元データ名"));
    Label2->setObjectName(QStringLiteral("Label2"));
    imText2 = new QLineEdit;
    imText2->setObjectName(QStringLiteral("imText2"));
    Command1 = button(QStringLiteral("参照"), QStringLiteral("Command1"));
    g->addWidget(Label2, 1, 0);
    g->addWidget(imText2, 1, 1);
    g->addWidget(Command1, 1, 2);
    imText1 = new QLineEdit;
    imText1->setObjectName(QStringLiteral("imText1"));
    Command2 = button(QStringLiteral("参照"), QStringLiteral("Command2"));
    g->addWidget(new QLabel(QStringLiteral("新データ名")), 2, 0);
    g->addWidget(imText1, 2, 1);
    g->addWidget(Command2, 2, 2);
    closeButton = button(rename ? QStringLiteral("ＯＫ") : QStringLiteral("複写"), QStringLiteral("close"));
    Insert = button(QStringLiteral("ｷｬﾝｾﾙ"), QStringLiteral("Insert"));
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(closeButton);
    h->addWidget(Insert);
    g->addLayout(h, 3, 0, 1, 3);
    connect(Command1, &QPushButton::clicked, this, [this] {
        QString c;
        if (Frm_DSelect::Display(s_, projects::DSelectSourceMode(kind_), c, this) == 1)
            imText2->setText(c);
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        QString c;
        if (Frm_DSelect::Display(s_, projects::DSelectMode::NewName, c, this) == 1)
            imText1->setText(c);
    });
    connect(closeButton, &QPushButton::clicked, this, &Frm_Copy2::close_Click);
    connect(Insert, &QPushButton::clicked, this, &QDialog::reject);
    func::CenterForm(this);
}

void Frm_Copy2::close_Click()
{
    if (projects::DataCopy(s_, kind_, imText2->text(), imText1->text()))
        accept();
}

// ---------------------------------------------------------------------------

FolderProjectsDialog::FolderProjectsDialog(app::AppState& s, const QString& folder, QWidget* parent)
    : QDialog(parent), s_(s), folder_(folder)
{
    layout_ = new QVBoxLayout(this);
    imText2 = new QLineEdit(projects::locationLine(s, folder));
    imText2->setObjectName(QStringLiteral("imText2"));
    imText2->setReadOnly(true);
    layout_->addWidget(imText2);
    vaSpread1 = new QTableWidget(0, 5);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("管理番号"), QStringLiteral("工事名称"), QStringLiteral("更新日付"), QStringLiteral("編集状況")});
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole rows: a heading click sorts and never selects a column.
    vaSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    vaSpread1->horizontalHeader()->setHighlightSections(false);
    vaSpread1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    vaSpread1->setColumnWidth(0, 28);
    vaSpread1->verticalHeader()->setDefaultSectionSize(vaSpread1->fontMetrics().height() + 8);
    layout_->addWidget(vaSpread1);
    std::vector<projects::FolderProject> rows;
    try {
        rows = projects::FolderProjects(s, folder);
    } catch (const platform::Error&) {
        platform::msgBox(QStringLiteral("データベース名の取得に失敗しました."), platform::mb::Critical);
    }
    vaSpread1->setRowCount(std::max<int>(100, int(rows.size())));
    for (int r = 0; r < int(rows.size()); ++r) {
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        check->setCheckState(Qt::Unchecked);
        vaSpread1->setItem(r, 0, check);
        const QString texts[4] = {rows[r].number, rows[r].name, rows[r].date, rows[r].editor};
        for (int c = 0; c < 4; ++c) {
            auto* it = new QTableWidgetItem(texts[c]);
            if (rows[r].color)
                it->setBackground(projects::rgbColor(*rows[r].color));
            vaSpread1->setItem(r, c + 1, it);
        }
    }
    auto* h = new QHBoxLayout;
    cmdAllCheck = button(QStringLiteral("全選択"), QStringLiteral("cmdAllCheck"));
    cmdAllClear = button(QStringLiteral("全解除"), QStringLiteral("cmdAllClear"));
    cmdOK = button(QStringLiteral("ＯＫ"), QStringLiteral("cmdOK"));
    cmdCancel = button(QStringLiteral("ｷｬﾝｾﾙ"), QStringLiteral("cmdCancel"));
    h->addWidget(cmdAllCheck);
    h->addWidget(cmdAllClear);
    h->addStretch();
    h->addWidget(cmdOK);
    h->addWidget(cmdCancel);
    layout_->addLayout(h);
    connect(cmdAllCheck, &QPushButton::clicked, this, [this] { setAllChecked(true); });
    connect(cmdAllClear, &QPushButton::clicked, this, [this] { setAllChecked(false); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Wide enough for the five columns without scrolling sideways.
    resize(640, 480);
}

void FolderProjectsDialog::sortByHeadings()
{
    connect(vaSpread1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        if (col < 1 || col > 4)
            return;
        // The rows that hold data, ascending at a column's first click and
        // alternating after; each column keeps its own direction. A row
        // keeps its tick and colour.
        const bool ascending = !lastAscending_[size_t(col)];
        lastAscending_[size_t(col)] = ascending;
        std::vector<std::vector<QTableWidgetItem*>> rows;
        for (int r = 0; r < vaSpread1->rowCount() && vaSpread1->item(r, 0); ++r) {
            std::vector<QTableWidgetItem*> items;
            for (int c = 0; c < vaSpread1->columnCount(); ++c)
                items.push_back(vaSpread1->takeItem(r, c));
            rows.push_back(std::move(items));
        }
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
            const QString x = a[size_t(col)] ? a[size_t(col)]->text() : QString();
            const QString y = b[size_t(col)] ? b[size_t(col)]->text() : QString();
            return ascending ? x < y : y < x;
        });
        for (int r = 0; r < int(rows.size()); ++r)
            for (int c = 0; c < int(rows[size_t(r)].size()); ++c)
                vaSpread1->setItem(r, c, rows[size_t(r)][size_t(c)]);
    });
}

void FolderProjectsDialog::setAllChecked(bool on)
{
    for (int r = 0; r < vaSpread1->rowCount(); ++r)
        if (QTableWidgetItem* c = vaSpread1->item(r, 0))
            c->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

QStringList FolderProjectsDialog::checkedNames() const
{
    QStringList out;
    for (int r = 0; r < vaSpread1->rowCount() && vaSpread1->item(r, 0); ++r)
        if (vaSpread1->item(r, 0)->checkState() == Qt::Checked && !vaSpread1->item(r, 2)->text().isEmpty())
            out << vaSpread1->item(r, 2)->text();
    return out;
}

Frm_DELETE2::Frm_DELETE2(app::AppState& s, const QString& folder, QWidget* parent) : FolderProjectsDialog(s, folder, parent)
{
    sortByHeadings();
    setObjectName(QStringLiteral("Frm_DELETE2"));
    setWindowTitle(QStringLiteral("一括削除"));
    Option1 = new QRadioButton(QStringLiteral("退避ﾌｫﾙﾀﾞへ移動する"));
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setChecked(true);
    Option2 = new QRadioButton(QStringLiteral("削除する"));
    Option2->setObjectName(QStringLiteral("Option2"));
    auto* h = new QHBoxLayout;
    h->addWidget(Option1);
    h->addWidget(Option2);
    h->addStretch();
    layout_->insertLayout(2, h);
    connect(cmdOK, &QPushButton::clicked, this, &Frm_DELETE2::cmdOk_Click);
}

void Frm_DELETE2::cmdOk_Click()
{
    namespace mb = platform::mb;
    const bool trash = Option1->isChecked();
    if (platform::msgBox(trash ? QStringLiteral("選択されたファイルを退避してもよろしいですか")
                               : QStringLiteral("選択されたファイルを削除してもよろしいですか"),
                         mb::YesNo | mb::Exclamation) != mb::Yes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const QString& name : checkedNames())
        if (projects::BukkenDelete(s_, folder_, name, trash ? projects::DeleteMode::Trash : projects::DeleteMode::Delete) ==
            projects::BatchStep::Stop)
            break;
    projects::BukkenList_Refresh(listRefresh);
    QApplication::restoreOverrideCursor();
    accept();
}

Frm_MoveSelect::Frm_MoveSelect(app::AppState& s, const QString& folder,
                               std::function<void(const QStringList&, const QStringList&)> handOver, QWidget* parent)
    : FolderProjectsDialog(s, folder, parent), handOver_(std::move(handOver))
{
    sortByHeadings();
    setObjectName(QStringLiteral("Frm_MoveSelect"));
    setWindowTitle(QStringLiteral("一括移動選択"));
    connect(cmdOK, &QPushButton::clicked, this, &Frm_MoveSelect::cmdOk_Click);
}

void Frm_MoveSelect::cmdOk_Click()
{
    const QStringList names = checkedNames();
    QStringList folders;
    for (qsizetype i = 0; i < names.size(); ++i)
        folders << folder_;
    if (handOver_)
        handOver_(folders, names);
    accept();
}
