/*
 * Implements small dialogs for project data: editing a project's date and number, searching, the
 * version box, choosing the data folder and confirming an overwrite. Four of them have a Display()
 * that builds the dialog and runs it to its end; Frm_Kihon::Open() instead shows a window that
 * lives on and deletes itself. Frm_DateUpdate and Frm_Kihon hold something while open, and their
 * done() gives it back once, guarded by a flag. dlg_Seek keeps its last position in statics shared
 * by successive dialogs.
 */
#include "projects/ui/manager_dialogs.h"

#include "app/locks.h"
#include "app/register.h"
#include "common/progress.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "common/ui/window_helpers.h"
#include "projects/commands.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QListWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

#include <cstdio>

// Accepts printable ASCII (U+0020 to U+007E) and half-width katakana with its punctuation (U+FF61
// to U+FF9F). The validator matches the whole text, and the star lets the box be empty. The box
// owns the validator.
void halfWidthOnly(QLineEdit* box)
{
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x20-\\x7E\\x{FF61}-\\x{FF9F}]*")), box));
}

// ---------------------------------------------------------------------------

Frm_DateUpdate::Frm_DateUpdate(app::AppState& s, const QString& name, const QString& date, const QString& number,
                               QWidget* parent)
    : QDialog(parent), s_(s), name_(name)
{
    setObjectName(QStringLiteral("Frm_DateUpdate"));
    setWindowTitle(QStringLiteral("ﾃﾞｰﾀ情報更新"));
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("物件ファイル名")), 0, 0);
    Label1 = new QLabel(name);
    Label1->setObjectName(QStringLiteral("Label1"));
    g->addWidget(Label1, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("更新日付")), 1, 0);
    imDate1 = new QLineEdit(date);
    imDate1->setObjectName(QStringLiteral("imDate1"));
    // Eight digits with fixed slashes. text() leaves out unfilled places but keeps the slashes, so
    // an empty date reaches dataInfoStore() as "//".
    imDate1->setInputMask(QStringLiteral("9999/99/99;_"));
    g->addWidget(imDate1, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("管理番号")), 2, 0);
    ImText1 = new QLineEdit(number);
    ImText1->setObjectName(QStringLiteral("ImText1"));
    ImText1->setMaxLength(20);
    halfWidthOnly(ImText1);
    g->addWidget(ImText1, 2, 1);
    OK = new QPushButton(QStringLiteral("更新"));
    OK->setObjectName(QStringLiteral("OK"));
    Cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"));
    Cancel->setObjectName(QStringLiteral("Cancel"));
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(OK);
    h->addWidget(Cancel);
    g->addLayout(h, 3, 0, 1, 2);
    connect(OK, &QPushButton::clicked, this, &Frm_DateUpdate::OK_Click);
    connect(Cancel, &QPushButton::clicked, this, &Frm_DateUpdate::CANCEL_Click);
}

Frm_DateUpdate::~Frm_DateUpdate()
{
    // Makes sure dataInfoClose() runs even if the object goes without being closed. During
    // destruction the call resolves to this class's own done().
    if (!closed_)
        done(QDialog::Rejected);
}

void Frm_DateUpdate::Display(app::AppState& s, const QString& name, const QString& date, const QString& number,
                             QWidget* parent, projects::ListRefresh* refresh)
{
    Frm_DateUpdate d(s, name, date, number, parent);
    // Has to be set before exec(), since done() passes it on when the window closes.
    d.refresh_ = refresh;
    d.exec();
}

void Frm_DateUpdate::OK_Click()
{
    // A false result leaves the window open with its input.
    if (projects::dataInfoStore(s_, name_, imDate1->text(), ImText1->text()))
        accept();
}

void Frm_DateUpdate::done(int r)
{
    if (!closed_) {
        // Set before the call, so a done() arriving while dataInfoClose() runs does not repeat it.
        // Reached after storing and after a cancel alike.
        closed_ = true;
        projects::dataInfoClose(s_, name_, refresh_);
    }
    QDialog::done(r);
}

// ---------------------------------------------------------------------------

int dlg_Seek::K_LEFT = -1;
// -1 stands for no position yet. The constructor asks for both values above 0, so a window left at
// 0 or at a negative position is followed by a centred one.
int dlg_Seek::K_TOP = -1;

dlg_Seek::dlg_Seek(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlg_Seek"));
    setWindowTitle(QStringLiteral("検索"));
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("検索する文字列：")));
    ImText1 = new QLineEdit;
    ImText1->setObjectName(QStringLiteral("ImText1"));
    h->addWidget(ImText1);
    v->addLayout(h);
    auto* b = new QHBoxLayout;
    b->addStretch();
    const QString caps[2] = {QStringLiteral("次を検索"), QStringLiteral("閉じる")};
    for (int i = 0; i < 2; ++i) {
        Command1[i] = new QPushButton(caps[i]);
        Command1[i]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        // Button(i) needs FindNext to be the enum's first value, matching the caption order.
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(Button(i)); });
        b->addWidget(Command1[i]);
    }
    Command1[0]->setDefault(true);
    v->addLayout(b);
    // Where the previous dialog of the search was left: its client area's
    // corner, set as such, so that the window manager's title bar does not
    // shift each further dialog of the search by its height.
    if (K_LEFT > 0 && K_TOP > 0) {
        // Before its first show the dialog has no laid-out size; adjustSize() gives one for size()
        // to return.
        adjustSize();
        setGeometry(QRect(QPoint(K_LEFT, K_TOP), size()));
    } else
        func::CenterForm(this);
}

int dlg_Seek::Display(QString& text, QWidget* parent)
{
    dlg_Seek d(parent);
    d.ImText1->setText(text);
    // 0 means search, 1 means closed. Starting at 1 covers the title bar's close button too, and
    // the caller's text is changed only for 0.
    d.result = 1;
    d.exec();
    if (d.result == 0)
        text = d.ImText1->text().trimmed();
    return d.result;
}

void dlg_Seek::Command1_Click(Button button)
{
    if (button == Button::FindNext) {
        if (ImText1->text().trimmed().isEmpty())
            return;
        result = 0;
        accept();
    } else {
        reject();
    }
}

void dlg_Seek::done(int r)
{
    // geometry() leaves out the frame, the same measure setGeometry() takes in the constructor.
    // Accepting, rejecting and closing the window pass through here.
    K_LEFT = geometry().x();
    K_TOP = geometry().y();
    QDialog::done(r);
}

// ---------------------------------------------------------------------------

Dlg_About::Dlg_About(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Dlg_About"));
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    auto* v = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("TEV/仕上 ") + app::versionCaption());
    Label1->setObjectName(QStringLiteral("Label1"));
    const auto& ver = app::kProgramVersion;
    Label2 = new QLabel(versionText(ver.major, ver.minor, ver.revision));
    Label2->setObjectName(QStringLiteral("Label2"));
    v->addWidget(Label1);
    v->addWidget(Label2);
    cmdOK = new QPushButton(QStringLiteral("OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    v->addWidget(cmdOK, 0, Qt::AlignRight);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

QString Dlg_About::versionText(int major, int minor, int revision)
{
    // The revision is padded to four digits: 1, 2, 35 gives 1.2.0035.
    return QStringLiteral("製品ﾊﾞｰｼﾞｮﾝ  %1.%2.%3").arg(major).arg(minor).arg(revision, 4, 10, QLatin1Char('0'));
}

void Dlg_About::Display(QWidget* parent)
{
    Dlg_About d(parent);
    func::CenterForm(&d);
    d.exec();
}

// ---- 基本情報 -------------------------------------------------------------

namespace {

const QString kKihonTitle = QStringLiteral("確認");

// The path in the system's own form, for the check of its last parts.
QString windowsForm(const QString& path)
{
    // "/srv/tev2/qz/data/" becomes "\SRV\TEV2\QZ\DATA": cleanPath() drops the last slash, and
    // upper case makes the comparison in Close_Click() ignore case.
    QString p = QDir::cleanPath(path);
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return p.toUpper();
}

} // namespace

Frm_Kihon::Frm_Kihon(app::AppState& s, QWidget* parent)
    : QDialog(parent), s_(s)
{
    setWindowTitle(QStringLiteral("基本情報"));
    // The window frees itself after closing, so it must be created with new, and a pointer from
    // Open() must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    // The length is checked on "閉じる": a folder chosen in the list would
    // otherwise be cut to the box's length without a word.
    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Dir1 = new QListWidget(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    CloseButton = new QPushButton(QStringLiteral("閉じる"), this);
    CloseButton->setObjectName(QStringLiteral("Close"));
    Insert = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    Insert->setObjectName(QStringLiteral("Insert"));
    grid->addWidget(new QLabel(QStringLiteral("物件ﾌｧｲﾙﾊﾟｽ"), this), 0, 0);
    grid->addWidget(Text1, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("ﾄﾞﾗｲﾌﾞ選択"), this), 1, 0);
    grid->addWidget(Drive1, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("ﾃﾞｨﾚｸﾄﾘ選択"), this), 2, 0);
    grid->addWidget(Dir1, 2, 1, 1, 2);
    grid->addWidget(CloseButton, 3, 1);
    grid->addWidget(Insert, 3, 2);
    for (const QFileInfo& d : QDir::drives())
        Drive1->addItem(d.absoluteFilePath());
    // On Unix QDir::drives() gives just "/", so the usual mount folders are offered as well.
    for (const QString& media : {QStringLiteral("/media"), QStringLiteral("/run/media"), QStringLiteral("/mnt")})
        if (QDir(media).exists())
            Drive1->addItem(media);
    connect(Drive1, &QComboBox::activated, this, [this] { Drive1_Change(); });
    connect(Dir1, &QListWidget::currentRowChanged, this, [this] { Dir1_Select(); });
    connect(Dir1, &QListWidget::itemDoubleClicked, this, [this] {
        // The new path is built before showFolder() clears the list and deletes the item. A double
        // click on ".." in /a/b opens /a.
        if (auto* it = Dir1->currentItem())
            showFolder(QDir(dir_).absoluteFilePath(it->text()));
    });
    connect(CloseButton, &QPushButton::clicked, this, [this] { Close_Click(); });
    connect(Insert, &QPushButton::clicked, this, [this] { Insert_Click(); });
    func::CenterForm(this);
}

Frm_Kihon* Frm_Kihon::Open(app::AppState& s, QWidget* manager)
{
    if (mdlChgSQL::SysFileChk(s, false) == app::LockResult::Busy) {
        platform::msgBox(QStringLiteral("ＱＺ空ＤＢ使用中です。"));
        return nullptr;
    }
    // Once taken, this lock is held until done() releases it. The check above comes first, so a
    // refusal there leaves this lock untaken.
    if (mdlChgSQL::HaitaLockKbn(s, app::LockKind::KihonJoho, QString()) == app::LockResult::Busy) {
        platform::msgBox(QStringLiteral("使用中です。"));
        return nullptr;
    }
    auto* d = new Frm_Kihon(s, manager);
    d->Form_Load();
    if (manager) {
        manager->setEnabled(false);
        d->setEnabled(true); // a disabled manager would disable its child window too
    }
    d->show();
    return d;
}

void Frm_Kihon::showFolder(const QString& path)
{
    // dir_ is the base against which the list's names are resolved, so it has to change together
    // with the list. Text1 is left to the callers.
    dir_ = QDir::cleanPath(path);
    Dir1->clear();
    Dir1->addItem(QStringLiteral(".."));
    for (const QString& name : QDir(dir_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        Dir1->addItem(name);
}

void Frm_Kihon::Form_Load()
{
    const QString path = projects::ReadKihonPath(s_);
    if (!path.isEmpty() && QFileInfo(path).isDir()) {
        showFolder(path);
        Text1->setText(path);
    } else {
        // With an unusable stored path the list starts at the root and Text1 is empty, which
        // Close_Click() refuses until a folder is chosen.
        showFolder(QDir::rootPath());
        Text1->clear();
    }
}

void Frm_Kihon::Drive1_Change()
{
    const QString drive = Drive1->currentText();
    if (!QDir(drive).isReadable()) {
        platform::msgBox(QStringLiteral("ﾄﾞﾗｲﾌﾞに接続できませんでした"), platform::mb::OK, kKihonTitle);
        // The list and dir_ still show the former folder, but with the path emptied Close_Click()
        // does not store it.
        Text1->clear();
        return;
    }
    showFolder(drive);
    Text1->setText(dir_);
}

void Frm_Kihon::Dir1_Select()
{
    auto* it = Dir1->currentItem();
    // The current item can vanish when showFolder() refills the list; Text1 then keeps its path.
    if (!it)
        return;
    Text1->setText(QDir::cleanPath(QDir(dir_).absoluteFilePath(it->text())));
}

bool Frm_Kihon::Close_Click()
{
    // Each failed check returns false with the window open and the lock still held. The path is
    // stored as typed, apart from outer blanks; the upper-case form serves the check alone.
    const QString path = Text1->text().trimmed();
    if (!QFileInfo(path).isDir()) {
        platform::msgBox(QStringLiteral("ﾌｧｲﾙのﾊﾟｽの指定が不正です"), platform::mb::OK, kKihonTitle);
        return false;
    }
    showFolder(path);
    if (!windowsForm(path).endsWith(QStringLiteral("\\TEV2\\QZ\\DATA"))) {
        platform::msgBox(QStringLiteral("ﾌｧｲﾙのﾊﾟｽを '･･･\\TEV2\\QZ\\DATA' にしてください"), platform::mb::OK, kKihonTitle);
        return false;
    }
    if (path.size() > projects::kKihonPathChars) {
        platform::msgBox(QStringLiteral("ﾌｧｲﾙのﾊﾟｽは%1文字以下にして下さい。").arg(projects::kKihonPathChars),
                         platform::mb::OK, kKihonTitle);
        return false;
    }
    try {
        projects::StoreKihonPath(s_, path);
    } catch (const std::exception&) {
        platform::msgBox(QStringLiteral("ﾌｧｲﾙのﾊﾟｽの指定が不正です"), platform::mb::OK, kKihonTitle);
        return false;
    }
    // Emitted before close(), while the lock is still held; close() leads through QDialog's
    // reject() to done().
    emit pathStored(path);
    close();
    return true;
}

void Frm_Kihon::done(int r)
{
    if (!unloaded_) {
        unloaded_ = true;
        // The parent is enabled before the dialog hides, as a disabled window could not take the
        // focus back. A failing unlock is swallowed so that the window still closes.
        if (parentWidget())
            parentWidget()->setEnabled(true);
        try {
            mdlChgSQL::HaitaUnlockKbn(s_, app::LockKind::KihonJoho, QString());
        } catch (const std::exception&) {
        }
    }
    QDialog::done(r);
}

// ---- 上書き保存 -----------------------------------------------------------

File_cover_save::File_cover_save(const QString& source, const QString& target, QWidget* parent)
    : QDialog(parent), source_(source), target_(target)
{
    setWindowTitle(QStringLiteral("上書き保存"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("ファイル"), this));
    FileName = new QLabel(QFileInfo(target).fileName(), this);
    FileName->setObjectName(QStringLiteral("FileName"));
    v->addWidget(FileName);
    v->addWidget(new QLabel(QStringLiteral("は、"), this));
    v->addWidget(new QLabel(QStringLiteral("既に存在します。"), this));
    v->addWidget(new QLabel(QStringLiteral("上書きしますか？"), this));
    auto* h = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("ＯＫ"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("キャンセル"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    h->addWidget(Command1);
    h->addWidget(Command2);
    v->addLayout(h);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    func::CenterForm(this);
}

bool File_cover_save::Display(const QString& source, const QString& target, QWidget* parent)
{
    File_cover_save d(source, target, parent);
    d.exec();
    // The answer is replaced_, not the dialog's result code, because both buttons end with
    // close().
    return d.replaced();
}

void File_cover_save::Command1_Click()
{
    // The copy is written beside the target and renamed over it only when
    // complete; the source goes last.
    const QString temp = platform::paths::workFileFor(target_, QStringLiteral("cover"));
    QFile::remove(temp);
    bool ok = platform::paths::copyFileInto(source_, temp);
    // QFile::rename() would refuse an existing target; std::rename() replaces it in one step on
    // POSIX. Until it succeeds source and target are untouched, so a failure costs just the
    // temporary file.
    if (ok)
        ok = std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target_).constData()) == 0;
    if (!ok) {
        QFile::remove(temp);
        platform::msgBox(QStringLiteral("上書きに失敗しました。"), platform::mb::Critical, windowTitle());
        replaced_ = false;
        close();
        return;
    }
    // The result is not checked: replaced_ reports the new target, even if the source could not be
    // deleted.
    QFile::remove(source_);
    replaced_ = true;
    close();
}

void File_cover_save::Command2_Click()
{
    replaced_ = false;
    close();
}
