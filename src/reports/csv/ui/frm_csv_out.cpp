/*
 * Shows the CSV export dialog for one project and turns its controls into one set of choices for
 * CsvExport. ShowCsvExport takes the project's lock, loads the export, builds the dialog, calls
 * prepare and runs it modally, then closes the export and gives the lock back. The chosen kind
 * governs the rest: its panel bits decide which groups are shown and whether the split and compare
 * settings count, as hidden controls keep their values. Command1_Click returns the result of the
 * run without closing the dialog.
 */
#include "reports/csv/ui/frm_csv_out.h"

#include "app/locks.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace Csv_Create_ui {

using Csv_Create::CsvKind;
using Csv_Create::KindOf;
namespace mb = platform::mb;

namespace {

// The name box's filter: the refused characters never reach the text.
class RefusedCharsFilter : public QObject {
public:
    using QObject::QObject;
    // Listens to textEdited, which Qt emits for the user's edits and not for setText, so writing
    // the filtered text back does not call the handler again.
    void watch(QLineEdit* box)
    {
        connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
            const QString clean = Csv_Create::WithoutRefusedChars(t);
            if (clean != t) {
                // setText puts the cursor at the end, so its place is worked out first: after one
                // refused character typed in third place the cursor stands at 3 and goes back to
                // 2.
                const int at = box->cursorPosition() - int(t.size() - clean.size());
                box->setText(clean);
                box->setCursorPosition(std::max(0, at));
            }
        });
    }
};

} // namespace

Frm_CSV_OUT::Frm_CSV_OUT(Csv_Create::CsvExport& run, platform::Messages& box, QWidget* parent)
    : QDialog(parent), run_(run), box_(box)
{
    setObjectName(QStringLiteral("Frm_CSV_OUT"));
    setWindowTitle(QStringLiteral("ＣＳＶ出力"));
    auto* top = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    Command1_ = new QPushButton(QStringLiteral("実行"), this);
    Command1_->setObjectName(QStringLiteral("Command1"));
    Command2_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    Command2_->setObjectName(QStringLiteral("Command2"));
    buttons->addWidget(Command1_);
    buttons->addWidget(Command2_);
    buttons->addStretch();
    top->addLayout(buttons);

    auto* body = new QHBoxLayout;
    auto* Frame1 = new QGroupBox(QStringLiteral("ＣＳＶの選択"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* columns = new QHBoxLayout(Frame1);
    auto* Frame6 = new QGroupBox(QStringLiteral("階別集計"), Frame1);
    Frame6->setObjectName(QStringLiteral("Frame6"));
    Frame7_ = new QGroupBox(QStringLiteral("タイプ別集計"), Frame1);
    Frame7_->setObjectName(QStringLiteral("Frame7"));
    auto* left = new QVBoxLayout(Frame6);
    auto* right = new QVBoxLayout(Frame7_);
    // Radio buttons exclude each other by themselves only under one parent. The kinds lie in two
    // group boxes, so this group is what keeps a single kind chosen.
    auto* kinds = new QButtonGroup(this);
    for (const CsvKind& k : Csv_Create::CsvKinds()) {
        // Made without a parent; addWidget below hands it to the box of its column. A new kind
        // outside both LeftColumnOrder and 19 to 30 would get no place in the dialog.
        auto* b = new QRadioButton(k.caption);
        b->setObjectName(QStringLiteral("Option1_%1").arg(k.kind));
        kinds->addButton(b, k.kind);
        Option1_[size_t(k.kind)] = b;
        connect(b, &QRadioButton::clicked, this, [this, kind = k.kind] { kindClicked(kind); });
    }
    for (int k : Csv_Create::LeftColumnOrder())
        left->addWidget(Option1_[size_t(k)]);
    // The same bounds, 19 to 30, are used again below to hide these kinds, so both loops have to
    // change together.
    for (int k = 19; k <= 30; ++k)
        right->addWidget(Option1_[size_t(k)]);
    left->addStretch();
    right->addStretch();
    columns->addWidget(Frame6);
    columns->addWidget(Frame7_);
    body->addWidget(Frame1);

    auto* panels = new QGridLayout;
    Frame3_ = new QGroupBox(QStringLiteral("出力形式"), this);
    Frame3_->setObjectName(QStringLiteral("Frame3"));
    auto* f3 = new QGridLayout(Frame3_);
    Option4_[0] = new QRadioButton(QStringLiteral("1つのCSVﾌｧｲﾙとして出力"), Frame3_);
    Option4_[1] = new QRadioButton(QStringLiteral("複数のCSVﾌｧｲﾙに分けて出力"), Frame3_);
    Option4_[0]->setObjectName(QStringLiteral("Option4_0"));
    Option4_[1]->setObjectName(QStringLiteral("Option4_1"));
    Frm3lbl1_ = new QLabel(QStringLiteral("1つのCSVﾌｧｲﾙに出力する仕上ﾘｽﾄ数"), Frame3_);
    Frm3imNum1_ = new QSpinBox(Frame3_);
    Frm3imNum1_->setObjectName(QStringLiteral("Frm3imNum1"));
    // A 0 can be entered here; Command1_Click refuses it for kinds 0 and 19 when several files are
    // chosen.
    Frm3imNum1_->setRange(0, 9999);
    Frm3imNum1_->setValue(10);
    f3->addWidget(Option4_[0], 0, 0, 1, 2);
    f3->addWidget(Option4_[1], 1, 0, 1, 2);
    f3->addWidget(Frm3lbl1_, 2, 0);
    f3->addWidget(Frm3imNum1_, 2, 1);
    for (auto* o : Option4_)
        connect(o, &QRadioButton::clicked, this, &Frm_CSV_OUT::outputFormClicked);
    Frame2_ = new QGroupBox(QStringLiteral("印刷数量の選択"), this);
    Frame2_->setObjectName(QStringLiteral("Frame2"));
    auto* f2 = new QHBoxLayout(Frame2_);
    Option2_ = new QRadioButton(QStringLiteral("数量"), Frame2_);
    Option2_->setObjectName(QStringLiteral("Option2"));
    Option3_ = new QRadioButton(QStringLiteral("数量２"), Frame2_);
    Option3_->setObjectName(QStringLiteral("Option3"));
    f2->addWidget(Option2_);
    f2->addWidget(Option3_);
    Frame4_ = new QGroupBox(QStringLiteral("名称ｽﾍﾟｰｽ文字出力設定"), this);
    Frame4_->setObjectName(QStringLiteral("Frame4"));
    auto* f4 = new QVBoxLayout(Frame4_);
    chkCharSpace_ = new QCheckBox(QStringLiteral("部屋､材料､規格名称の後ろの空白文字は削除する"), Frame4_);
    chkCharSpace_->setObjectName(QStringLiteral("chkCharSpace"));
    f4->addWidget(chkCharSpace_);
    Frame5_ = new QGroupBox(QStringLiteral("比較出力設定"), this);
    Frame5_->setObjectName(QStringLiteral("Frame5"));
    auto* f5 = new QVBoxLayout(Frame5_);
    chkDiff_ = new QCheckBox(QStringLiteral("帳票出力指示で設定されている比較先物件と比較出力する"), Frame5_);
    chkDiff_->setObjectName(QStringLiteral("chkDiff"));
    f5->addWidget(chkDiff_);
    // The panels keep their places whichever are shown: 印刷数量の選択 sits
    // where 出力形式 does, and a hidden panel keeps its room, so that the
    // kind columns neither widen nor move under the pointer with the kind.
    panels->addWidget(Frame3_, 0, 0);
    panels->addWidget(Frame2_, 0, 0, Qt::AlignTop);
    panels->addWidget(Frame4_, 1, 0);
    panels->addWidget(Frame5_, 2, 0);
    panels->setRowStretch(3, 1);
    for (QGroupBox* w : {Frame3_, Frame2_, Frame4_, Frame5_}) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
    }
    body->addLayout(panels);
    top->addLayout(body);

    auto* names = new QGridLayout;
    names->addWidget(new QLabel(QStringLiteral("物件ﾌｧｲﾙ名"), this), 0, 0);
    ImText1_ = new QLineEdit(run_.projectName(), this);
    ImText1_->setObjectName(QStringLiteral("ImText1"));
    ImText1_->setReadOnly(true);
    names->addWidget(ImText1_, 0, 1, 1, 2);
    names->addWidget(new QLabel(QStringLiteral("出力ﾌｧｲﾙ名"), this), 1, 0);
    imtFileName_ = new QLineEdit(this);
    imtFileName_->setObjectName(QStringLiteral("imtFileName"));
    imtFileName_->setMinimumWidth(420);
    (new RefusedCharsFilter(this))->watch(imtFileName_);
    names->addWidget(imtFileName_, 1, 1);
    cmdRef_ = new QPushButton(QStringLiteral("参照"), this);
    cmdRef_->setObjectName(QStringLiteral("cmdRef"));
    names->addWidget(cmdRef_, 1, 2);
    top->addLayout(names);

    connect(Command1_, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2_, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdRef_, &QPushButton::clicked, this, &Frm_CSV_OUT::cmdRef_Click);

    // The load: kind 0, 数量, one file; the project's choices.
    Option1_[0]->setChecked(true);
    Option2_->setChecked(true);
    Option4_[0]->setChecked(true);
    chkCharSpace_->setChecked(run_.charSpace());
    // Kind 2 depends on the project: it can be hidden, and its caption is replaced only when the
    // run supplies one.
    Option1_[2]->setVisible(run_.floorKindShown());
    if (!run_.floorKindCaption().isEmpty())
        Option1_[2]->setText(run_.floorKindCaption());
    for (int k = 19; k <= 30; ++k)
        Option1_[size_t(k)]->setVisible(run_.typeCoexist());
    for (const CsvKind& k : Csv_Create::CsvKinds())
        Option1_[size_t(k.kind)]->setEnabled(run_.kindAvailable(k.kind));
    // setChecked does not emit clicked, so both handlers are called by hand to bring the panels
    // and the split count in line with the start choices. The panels have to exist by then.
    kindClicked(0);
    outputFormClicked();
    Command1_->setEnabled(false);
}

// Has to be called before exec, as the constructor leaves the output name empty and 実行 grey. When
// the work file cannot be prepared, the button stays grey and no run can start.
void Frm_CSV_OUT::prepare()
{
    imtFileName_->setText(platform::paths::shown(run_.defaultFileName()));
    Command1_->setEnabled(run_.prepareWorkFile());
}

int Frm_CSV_OUT::selectedKind() const
{
    for (size_t i = 0; i < Option1_.size(); ++i)
        if (Option1_[i]->isChecked())
            return int(i);
    return 0;
}

void Frm_CSV_OUT::kindClicked(int kind)
{
    const CsvKind* k = KindOf(kind);
    Frame3_->setVisible(k->panels & Csv_Create::OutputForm);
    Frame2_->setVisible(k->panels & Csv_Create::Quantity);
    Frame4_->setVisible(k->panels & Csv_Create::NameSpace);
    Frame5_->setVisible(k->panels & Csv_Create::Compare);
    // A kind with a negative index has no entry in hikaku and leaves the check box alone.
    // Otherwise the box is ticked and enabled only when the entry's flag is 1, and each click on a
    // kind sets it anew, undoing the user's own choice.
    if (k->comparison >= 0) {
        const bool on = run_.hikaku()[size_t(k->comparison)].flag == 1;
        chkDiff_->setChecked(on);
        chkDiff_->setEnabled(on);
    }
}

void Frm_CSV_OUT::outputFormClicked()
{
    const bool several = Option4_[1]->isChecked();
    Frm3lbl1_->setEnabled(several);
    Frm3imNum1_->setEnabled(several);
}

void Frm_CSV_OUT::cmdRef_Click()
{
    platform::FileDialogRequest r;
    r.title = QStringLiteral("出力CSVﾌｧｲﾙ");
    r.folder = Csv_Create::CsvExport::defaultFolder();
    r.filter = QStringLiteral("CSVﾌｧｲﾙ (*.csv);;すべてのﾌｧｲﾙ (*)");
    r.save = true;
    if (auto chosen = box_.fileDialog(r); chosen && !chosen->isEmpty())
        imtFileName_->setText(*chosen);
}

// A refusal returns false before the run starts; true means that the run itself succeeded. The
// name is completed to a path first, since the folder check and the search for existing files both
// need it.
bool Frm_CSV_OUT::Command1_Click()
{
    const int kind = selectedKind();
    if (!Csv_Create::CalcAllows(run_.calcFlg(), kind)) {
        box_.msgBox(Csv_Create::kNotCalculated, mb::Exclamation, QStringLiteral("確認"));
        return false;
    }
    Csv_Create::NameProblem problem;
    const auto path = Csv_Create::CompleteOutputName(imtFileName_->text(), Csv_Create::CsvExport::defaultFolder(), &problem);
    if (!path) {
        box_.msgBox(problem.message, problem.icon);
        return false;
    }
    if (!QFileInfo(*path).absoluteDir().exists()) {
        box_.msgBox(QStringLiteral("ﾄﾞﾗｲﾌﾞを読み取れません。ﾃﾞﾊﾞｲｽが正しく動作しているか、ｲﾝｽﾄｰﾙされているかなどを確認してください。"),
                    mb::Information);
        return false;
    }
    // The question comes only when files exist already; any answer but OK ends here, with the
    // dialog still open.
    if (!Csv_Create::ExistingFiles(*path, kind).isEmpty() &&
        box_.msgBox(Csv_Create::ExistsQuestion(*path, kind), mb::Question | mb::OKCancel) != mb::OK)
        return false;
    // Option4_ keeps its state when another kind hides the panel, so the panel bit is tested as
    // well; without it a choice made for one kind would split the files of another.
    const bool several = Option4_[1]->isChecked() && (KindOf(kind)->panels & Csv_Create::OutputForm);
    if ((kind == 0 || kind == 19) && several && Frm3imNum1_->value() < 1) {
        box_.msgBox(Csv_Create::kSplitBelowOne, mb::Critical);
        return false;
    }
    Csv_Create::Choices c;
    c.kind = kind;
    c.path = *path;
    c.compare = (KindOf(kind)->panels & Csv_Create::Compare) && chkDiff_->isChecked();
    c.suuryoKbn = Option3_->isChecked() ? 1 : 0;
    c.splitCount = several ? Frm3imNum1_->value() : 0;
    c.trimNames = chkCharSpace_->isChecked();
    // Disabled during the run, so that a click on 実行 or ｷｬﾝｾﾙ cannot get in while the export
    // works.
    setEnabled(false);
    const bool ok = run_.run(c);
    setEnabled(true);
    return ok;
}

// Holds the lock for as long as the dialog is open. A blank project name returns before anything
// is locked, and a busy lock shows its holder and returns without unlocking, since this call did
// not get it.
void ShowCsvExport(app::AppState& s, const QString& projectName, const mdlACT::ReportRegistry& registry,
                   mdlACT::ReportServices& services, QWidget* parent)
{
    const QString name = projectName.trimmed();
    if (name.isEmpty())
        return;
    const QString db = QStringLiteral("Q80_") + name;
    if (mdlChgSQL::HaitaLock(s, kCsvLock, db) == app::LockResult::Busy) {
        platform::msgBox(mdlChgSQL::HaitaMessage(s.haitaUser), mb::Exclamation, QStringLiteral("確認"));
        return;
    }
    {
        // The block ends the life of the export before the lock is released below. An earlier
        // unlock would let another user in while this export is still at work on the project.
        Csv_Create::CsvExport run(s, name, registry, services);
        if (run.load()) {
            Frm_CSV_OUT d(run, services.messages(), parent);
            d.prepare();
            d.exec();
        }
        // Called whether or not load succeeded, and after the dialog is gone.
        run.close();
    }
    mdlChgSQL::HaitaUnlock(s, kCsvLock, db);
}

} // namespace Csv_Create_ui
