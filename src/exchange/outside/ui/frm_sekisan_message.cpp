/*
 * Runs one dialog in two modes: Input hands a message file and a new project's name to
 * RunSekisanInput, Output writes a project to a message file. On its first show the Input mode
 * loads the conversion tables and names; if that fails the dialog closes itself. codes_ is shared
 * with the code editor and the run, and the file is read into it again before either uses it.
 * After a creation the dialog is closed first and the new project opened next.
 */
#include "exchange/outside/ui/frm_sekisan_message.h"

#include "app/appstate.h"
#include "app/schema/databases.h"
#include "app/locks.h"
#include "app/project_masters.h"
#include "app/register.h"
#include "exchange/outside/ui/frm_conv_code.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "projects/manager.h"
#include "projects/new_project.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace exchange::outside::ui {

namespace mb = platform::mb;

// The project just made opens as a new project does: under its open locks
// and, when "23" is free, on its outline 1; the list shows it selected and
// the menu's recent projects list it first (the creation added it).
void OpenCreatedProject(app::AppState& s, projects::Manager& manager, const QString& name)
{
    // Both lists are read again before the name is set, so the new project is already in them when
    // it is selected.
    manager.refreshList();
    manager.refreshRecent();
    manager.txtName = name;
    const QString db = projects::databaseOf(name);
    projects::NewProjectResult made;
    // The lock is taken before the database is opened. When it is busy the project stays made and
    // listed but is not opened.
    if (mdlChgSQL::BukkenOpenLock2(s, db, &made.masters) == app::LockResult::Busy)
        return; // the lock step has named the holder
    // An error in this step does not stop the opening; the project exists by now.
    try {
        auto c = s.openDatabase(db);
        app::Init_CodeBunruiTbl(*c);
    } catch (const platform::Error&) {
    }
    made.outcome = projects::NewProjectOutcome::Created;
    made.outlineLocked = mdlChgSQL::HaitaLockKbn(s, app::LockKind::KyotuGaiyo, db) == app::LockResult::Free;
    // Without an opener, or when it does not open the project, the lock entries are cleared, since
    // no screen is left to hold them.
    if (!manager.opener() || !manager.opener()->open(projects::createdProjectRequest(name, made)))
        mdlChgSQL::HaitaUseDelAll(s);
}

// The two fields change roles with the mode: on Input lblFileName_ holds the file and txtFileName_
// the project name, on Output lblFileName_ holds the project and txtFileName_ the path. Code that
// reads them has to look at mode_ first.
Frm_SekisanMessage::Frm_SekisanMessage(app::AppState& s, Mode mode, const QString& projectName, platform::Messages& box,
                                       projects::Manager* manager, QWidget* parent, pickers::PickerCalls* pickers)
    : QDialog(parent), s_(s), mode_(mode), project_(projectName.trimmed()), box_(box), manager_(manager), pickers_(pickers)
{
    const bool in = mode_ == Input;
    setObjectName(QStringLiteral("Frm_SekisanMessage"));
    setWindowTitle(in ? QStringLiteral("建築積算メッセージ入力") : QStringLiteral("建築積算メッセージ出力"));
    auto* top = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("建築積算データ"), this);
    title->setObjectName(QStringLiteral("LblTitle"));
    top->addWidget(title);

    auto* grid = new QGridLayout;
    auto* label2 = new QLabel(in ? QStringLiteral("入力ファイル名") : QStringLiteral("物件ファイル名"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    lblFileName_ = new QLabel(in ? DefaultPath(project_) : project_, this);
    lblFileName_->setObjectName(QStringLiteral("lblFileName"));
    lblFileName_->setMinimumWidth(360);
    auto* inBrowse = new QPushButton(QStringLiteral("参照"), this);
    inBrowse->setObjectName(QStringLiteral("CmdBtn2"));
    inBrowse->setVisible(in);
    auto* label3 = new QLabel(in ? QStringLiteral("V.7.0ファイル名") : QStringLiteral("出力ファイル名"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    txtFileName_ = new QLineEdit(in ? project_ : DefaultPath(project_), this);
    txtFileName_->setObjectName(QStringLiteral("txtFileName"));
    txtFileName_->setMinimumWidth(360);
    if (in) {
        // The new project's name: the characters no project name takes are dropped as typed.
        KeepProjectNameKeys(txtFileName_);
    } else {
        txtFileName_->setReadOnly(true); // a path: changed through 参照
    }
    auto* outBrowse = new QPushButton(QStringLiteral("参照"), this);
    outBrowse->setObjectName(QStringLiteral("CmdBtn3"));
    outBrowse->setVisible(!in);
    grid->addWidget(label2, 0, 0);
    grid->addWidget(lblFileName_, 0, 1);
    grid->addWidget(inBrowse, 0, 2);
    grid->addWidget(label3, 1, 0);
    grid->addWidget(txtFileName_, 1, 1);
    grid->addWidget(outBrowse, 1, 2);
    cmbPattern_ = new QComboBox(this);
    cmbPattern_->setObjectName(QStringLiteral("cmbPattern"));
    for (const char16_t* p : {u"変換パターン１", u"変換パターン２", u"変換パターン３", u"変換パターン４", u"変換パターン５"})
        cmbPattern_->addItem(QString::fromUtf16(p));
    // Stays disabled until browseClicked has taken an input file. The button below follows the
    // same rule, but is also enabled when a run ends with NotConverted.
    cmbPattern_->setEnabled(false);
    cmdConvCode_ = new QPushButton(QStringLiteral("コード変換設定"), this);
    cmdConvCode_->setObjectName(QStringLiteral("cmdConvCode"));
    cmdConvCode_->setEnabled(false);
    grid->addWidget(cmbPattern_, 2, 1);
    grid->addWidget(cmdConvCode_, 2, 2);
    top->addLayout(grid);

    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("Bar1"));
    bar_->setRange(0, 100);
    bar_->setVisible(false);
    top->addWidget(bar_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("CmdBtn0"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("CmdBtn1"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &Frm_SekisanMessage::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(inBrowse, &QPushButton::clicked, this, &Frm_SekisanMessage::browseClicked);
    connect(outBrowse, &QPushButton::clicked, this, &Frm_SekisanMessage::browseClicked);
    connect(cmdConvCode_, &QPushButton::clicked, this, &Frm_SekisanMessage::convClicked);
}

// A project `ABC` gives `ABC.CSV` under the workstation path; a blank name leaves just `.CSV` as
// the file name.
QString Frm_SekisanMessage::DefaultPath(const QString& projectName)
{
    return platform::paths::shown(platform::paths::workstationPath(projectName.trimmed() + QStringLiteral(".CSV")));
}

void Frm_SekisanMessage::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (activated_ || mode_ != Input)
        return;
    // The code editor hides this dialog and shows it again, so the flag keeps the tables from
    // being loaded at each return. It is set before the load, whose message box may let further
    // events in.
    activated_ = true;
    // The closing waits for the next turn of the event loop, so the dialog is not rejected inside
    // its own show event.
    if (!loadCodes())
        QTimer::singleShot(0, this, &QDialog::reject);
}

void KeepProjectNameKeys(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& t) {
        QString clean;
        for (QChar c : t)
            if (!projects::IsSwallowedNameKey(c))
                clean += c;
        if (clean != t) {
            // setText sends the cursor to the end, so its place is worked out first. If x is a
            // dropped character typed into `ABC` after B, the text is `ABxC` with the cursor at 3;
            // one character goes, and the cursor returns to 2, between B and C.
            const int at = edit->cursorPosition() - int(t.size() - clean.size());
            edit->setText(clean);
            edit->setCursorPosition(std::max(0, at));
        }
    });
}

void ShowConvCodeEditor(app::AppState& s, ModConvCode::ConvCode& codes, const QString& kind, QComboBox* pattern,
                        platform::Messages& box, QDialog& owner, pickers::PickerCalls* pickers)
{
    // The editor is modeless and lives on after this function returns, so the state, the codes,
    // the box and the owner must outlive it.
    app::AppState* state = &s;
    auto* editor = new FrmConvCode(
        codes, kind, pattern,
        [state]() -> std::unique_ptr<platform::db::Connection> {
            // The editor's ＯＫ treats a null connection as an error and stays open.
            if (!state->openDatabase)
                return nullptr;
            return state->openDatabase(QString::fromUtf16(schema::kCodeConversion));
        },
        box, &owner, pickers);
    // The pointer is kept nowhere, so the editor has to delete itself when it closes.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setWindowModality(Qt::NonModal);
    // Hidden and not closed: the owner is the editor's parent, and the editor's closeEvent shows
    // it again.
    owner.hide();
    editor->show();
}

bool LoadConversion(app::AppState& s, ModConvCode::ConvCode& codes, platform::Messages& box)
{
    try {
        // Thrown here so that a missing opener or system connection ends in the same message as a
        // database that fails to load.
        if (!s.openDatabase || !s.cnSystem)
            throw platform::Error(0, QString::fromUtf16(schema::kCodeConversion));
        auto conversion = s.openDatabase(QString::fromUtf16(schema::kCodeConversion));
        codes.loadTables(*conversion);
        conversion->close();
        // The targets: the default name master of the installation (the one
        // a new project takes its names from) and the unit master.
        const QString master = app::GetBukkenMstName(*s.cnSystem, 11).trimmed();
        // An empty name gives nothing to open, so it is reported as the name master missing.
        if (master.isEmpty())
            throw platform::Error(0, QStringLiteral("名称マスター"));
        auto names = s.openDatabase(master);
        auto units = s.openDatabase(QString::fromUtf16(schema::kUnitMaster));
        codes.loadNames(*names, *units);
        names->close();
        units->close();
        return true;
    } catch (const platform::Error& e) {
        box.msgBox(e.description(), mb::Critical, QStringLiteral("確認"));
        return false;
    }
}

bool Frm_SekisanMessage::loadCodes()
{
    // Stays false after a failure, and okClicked then starts no input run.
    loaded_ = LoadConversion(s_, codes_, box_);
    return loaded_;
}

void Frm_SekisanMessage::browseClicked()
{
    const bool in = mode_ == Input;
    platform::FileDialogRequest r;
    r.title = in ? QStringLiteral("建築積算メッセージ入力　ファイル選択") : QStringLiteral("建築積算メッセージ出力　ファイル選択");
    r.folder = platform::paths::workstationPath();
    r.fileName = txtFileName_->text();
    r.filter = in ? QStringLiteral("入力ﾌｧｲﾙ(*.csv)|*.csv") : QStringLiteral("出力ﾌｧｲﾙ(*.csv)|*.csv");
    r.save = !in;
    const std::optional<QString> chosen = box_.fileDialog(r);
    // A cancelled dialog or a blank path leaves the fields as they were.
    if (!chosen || chosen->trimmed().isEmpty())
        return;
    if (!in) {
        txtFileName_->setText(*chosen);
        return;
    }
    lblFileName_->setText(*chosen);
    const QString file = QFileInfo(*chosen).fileName();
    // Cuts the four characters of the extension to suggest a project name: `house.csv` gives
    // `house`. A file name of four characters or fewer gives an empty one.
    txtFileName_->setText(file.left(std::max<qsizetype>(0, file.size() - 4)));
    cmbPattern_->setEnabled(true);
    cmdConvCode_->setEnabled(true);
}

void Frm_SekisanMessage::convClicked()
{
    // Cleared before the read, so codes from a file chosen earlier do not stay in the lists.
    codes_.clearLists();
    const QString path = lblFileName_->text();
    if (path.isEmpty())
        return;
    SekisanReadError error;
    // The table that was read is dropped; the read is done here for the codes it puts into codes_,
    // which the editor then shows.
    if (!ReadSekisanFile(path, codes_, &error)) {
        box_.msgBox(error.message, mb::OKOnly);
        return;
    }
    ShowConvCodeEditor(s_, codes_, ModConvCode::kSekisanData, cmbPattern_, box_, *this, pickers_);
}

void Frm_SekisanMessage::okClicked()
{
    if (mode_ == Input) {
        if (!loaded_)
            return;
        const QString name = txtFileName_->text();
        bar_->setValue(0);
        bar_->setVisible(true);
        // The list index 0 to 4 becomes pattern 1 to 5.
        lastInput_ = RunSekisanInput(s_, lblFileName_->text(), name, cmbPattern_->currentIndex() + 1, codes_, box_);
        bar_->setVisible(false);
        // The dialog stays open with the focus on the conversion button, so the user can add the
        // open codes and press OK again.
        if (lastInput_ == InputOutcome::NotConverted) {
            cmdConvCode_->setEnabled(true);
            cmdConvCode_->setFocus();
        } else if (lastInput_ == InputOutcome::Created) {
            // Copied before accept(), which closes the dialog and, under WA_DeleteOnClose, leads
            // to its deletion. The closing comes first so that the dialog is off the screen when
            // the project opens.
            projects::Manager* manager = manager_;
            accept();
            if (manager)
                OpenCreatedProject(s_, *manager, name);
        }
        return;
    }
    const QString path = txtFileName_->text();
    if (path.trimmed().isEmpty())
        return;
    // The question comes only for an existing file; an answer other than Yes leaves that file as
    // it is.
    if (QFileInfo::exists(path) &&
        box_.msgBox(QStringLiteral("既にファイルが存在します。上書きしますか？"), mb::YesNo, QStringLiteral("建築積算メッセージ")) != mb::Yes)
        return;
    bar_->setValue(0);
    bar_->setVisible(true);
    last_ = WriteMessageFile(s_, project_, path, box_, this);
    // The dialog is not closed after the output, so the bar is hidden again for the next run.
    bar_->setVisible(false);
}

void Frm_SekisanMessage::setProgress(int value)
{
    bar_->setValue(value);
    // The run keeps the event loop from turning, so the bar is repainted here. User input stays in
    // the queue meanwhile; otherwise a second OK could start inside the first.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SekisanMessageScreens::output(const QString& projectName, QWidget* parent)
{
    if (projectName.trimmed().isEmpty())
        return;
    // exec() returns when the dialog is done, so it can live on the stack. No manager is passed,
    // since an output opens no project.
    Frm_SekisanMessage d(s_, Frm_SekisanMessage::Output, projectName, platform::Messages::current(), nullptr, parent);
    d.exec();
}

void SekisanMessageScreens::input(projects::Manager& manager, QWidget* parent)
{
    // Made on the heap and shown modeless: ShowConvCodeEditor hides this dialog, and hiding would
    // end an exec(). The dialog keeps a plain pointer to the manager, which must therefore outlive
    // it.
    auto* d = new Frm_SekisanMessage(s_, Frm_SekisanMessage::Input, manager.txtName, platform::Messages::current(), &manager,
                                     parent, pickers_);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->show();
}

} // namespace exchange::outside::ui
