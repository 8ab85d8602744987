/*
 * Takes one CSV file from choice to a new project: the file is picked, its codes can be edited,
 * and ＯＫ hands path, name, pattern and merge choice to RunJxImport. The handlers share inputPath_,
 * the full path of the chosen file, and codes_, which the first showing loads, the editor step
 * feeds and the run reads. ＯＫ does nothing until that load has succeeded. The outcome of the run
 * decides whether the window stays open for a correction, closes, or closes and has the new
 * project opened.
 */
#include "exchange/outside/jx/ui/frm_load_file.h"

#include "app/appstate.h"
#include "common/ui/progress.h"
#include "exchange/outside/ui/frm_sekisan_message.h"
#include "platform/messages.h"
#include "projects/manager.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace exchange::jx::ui {

namespace mb = platform::mb;

FrmLoadFile::FrmLoadFile(app::AppState& s, platform::Messages& box, projects::Manager* manager, QWidget* parent,
                         pickers::PickerCalls* pickers)
    : QDialog(parent), s_(s), box_(box), manager_(manager), pickers_(pickers)
{
    setObjectName(QStringLiteral("FrmLoadFile"));
    setWindowTitle(kJxCaption);
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* lblInput = new QLabel(QStringLiteral("入力ファイル名"), this);
    lblInput->setObjectName(QStringLiteral("lblInputFile"));
    txtInputFile_ = new QLineEdit(this);
    txtInputFile_->setObjectName(QStringLiteral("txtInputFile"));
    txtInputFile_->setReadOnly(true); // chosen through 参照
    txtInputFile_->setMinimumWidth(320);
    cmdSearch_ = new QPushButton(QStringLiteral("参照"), this);
    cmdSearch_->setObjectName(QStringLiteral("cmdSearch"));
    grid->addWidget(lblInput, 0, 0);
    grid->addWidget(txtInputFile_, 0, 1);
    grid->addWidget(cmdSearch_, 0, 2);

    cmbPattern_ = new QComboBox(this);
    cmbPattern_->setObjectName(QStringLiteral("cmbPattern"));
    for (const char16_t* p : {u"変換パターン１", u"変換パターン２", u"変換パターン３", u"変換パターン４", u"変換パターン５"})
        cmbPattern_->addItem(QString::fromUtf16(p));
    cmbPattern_->setCurrentIndex(0);
    // Pattern and code conversion stay disabled until cmdSearch_Click has a file, or until a run
    // sends the focus to the code conversion button.
    cmbPattern_->setEnabled(false);
    cmdConvCode_ = new QPushButton(QStringLiteral("コード変換設定"), this);
    cmdConvCode_->setObjectName(QStringLiteral("cmdConvCode"));
    cmdConvCode_->setEnabled(false);
    grid->addWidget(cmbPattern_, 1, 1);
    grid->addWidget(cmdConvCode_, 1, 2);
    chkSummary_ = new QCheckBox(QStringLiteral("同一建具は合算する。"), this);
    chkSummary_->setObjectName(QStringLiteral("chkSummary"));
    grid->addWidget(chkSummary_, 2, 1);

    auto* lblOutput = new QLabel(QStringLiteral("Ver.7.0 ﾌｧｲﾙ名"), this);
    lblOutput->setObjectName(QStringLiteral("lblOutputFIle"));
    txtOutputFile_ = new QLineEdit(this);
    txtOutputFile_->setObjectName(QStringLiteral("txtOutputFIle"));
    grid->addWidget(lblOutput, 3, 0);
    grid->addWidget(txtOutputFile_, 3, 1);
    top->addLayout(grid);
    exchange::outside::ui::KeepProjectNameKeys(txtOutputFile_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK_ = new QPushButton(QStringLiteral("ＯＫ"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    top->addLayout(buttons);

    connect(cmdSearch_, &QPushButton::clicked, this, &FrmLoadFile::cmdSearch_Click);
    connect(cmdConvCode_, &QPushButton::clicked, this, &FrmLoadFile::cmdConvCode_Click);
    connect(cmdOK_, &QPushButton::clicked, this, &FrmLoadFile::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmLoadFile::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A window can be shown more than once, for example after being hidden for the code editor;
    // loading again would overwrite the codes edited meanwhile.
    if (activated_)
        return;
    activated_ = true;
    loaded_ = exchange::outside::ui::LoadConversion(s_, codes_, box_);
    // The rejection waits for the event loop, so that the window is not closed from inside its own
    // show event.
    if (!loaded_)
        QTimer::singleShot(0, this, &QDialog::reject);
}

void FrmLoadFile::closeEvent(QCloseEvent* e)
{
    // Resetting both flags along with the codes makes a later showing of the same object load the
    // conversion afresh.
    codes_ = ModConvCode::ConvCode{};
    activated_ = false;
    loaded_ = false;
    QDialog::closeEvent(e);
}

void FrmLoadFile::cmdSearch_Click()
{
    platform::FileDialogRequest r;
    r.title = QStringLiteral("JX-Transfer/仕上 CSVﾌｧｲﾙ変換 ﾌｧｲﾙ選択");
    r.filter = QStringLiteral("入力ﾌｧｲﾙ(*.csv)|*.csv");
    r.save = false;
    const std::optional<QString> chosen = box_.fileDialog(r);
    // A cancelled dialog or a blank path leaves the earlier choice and both name fields as they
    // were.
    if (!chosen || chosen->trimmed().isEmpty())
        return;
    inputPath_ = *chosen;
    const QString file = QFileInfo(*chosen).fileName();
    // Drops the four characters of ".csv": "house.csv" has 9 characters and gives the 5 of
    // "house". The max keeps a name shorter than four characters at an empty stem, since left()
    // with a negative count would return the whole name.
    const QString stem = file.left(std::max<qsizetype>(0, file.size() - 4));
    txtInputFile_->setText(stem);
    // The stem is only a proposal for the project name and replaces whatever was typed before; the
    // run takes its path from inputPath_, not from these fields.
    txtOutputFile_->setText(stem);
    cmbPattern_->setEnabled(true);
    cmdConvCode_->setEnabled(true);
}

void FrmLoadFile::cmdConvCode_Click()
{
    // Emptied before each reading, so that codes of a file chosen earlier do not mix with those of
    // the present one. When no file is chosen or the reading fails, the editor still opens,
    // without codes fed from a file.
    codes_.clearLists();
    if (!inputPath_.isEmpty()) {
        JxPreRead data;
        if (Vantorix_CsvIn(inputPath_, data, false))
            JxFeedCodes(data, codes_);
    }
    exchange::outside::ui::ShowConvCodeEditor(s_, codes_, ModConvCode::kJxTransfer, cmbPattern_, box_, *this, pickers_);
}

void FrmLoadFile::cmdOK_Click()
{
    if (!loaded_)
        return;
    JxRunInput in;
    in.folder = manager_ ? manager_->TreeViewGetPath(projects::TreePath::WithSeparator) : QString();
    in.path = inputPath_;
    in.name = txtOutputFile_->text();
    // Patterns count from 1 while the combo box counts from 0: the first entry, index 0, gives
    // pattern 1.
    in.pattern = cmbPattern_->currentIndex() + 1;
    in.merge = chkSummary_->isChecked();
    bool shown = false;
    // The progress window is set up on the first report, so a run that ends before reporting never
    // shows it. The answer is always true: the run cannot be stopped from here, which is why
    // ComCancel is hidden.
    const auto progress = [&shown](int value) {
        sak_jyoho& w = sak_jyoho::instance();
        if (!shown) {
            shown = true;
            w.setWindowTitle(QStringLiteral("JX-Transfer/仕上 取込処理"));
            w.ComCancel->hide();
            w.setStep(QStringLiteral("JX-Transfer/仕上 取込処理"));
            w.setBar2(0);
            w.Show();
        }
        w.setBar1(value);
        // Lets the bar repaint during the run while holding back clicks and keys, so that ＯＫ
        // cannot start a second run inside the first.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    last_ = RunJxImport(s_, in, codes_, box_, progress);
    QApplication::restoreOverrideCursor();
    // Only a run that reported progress has a window to unload.
    if (shown)
        sak_jyoho::Unload();
    switch (last_.outcome) {
    // The window stays open with its input kept, and the focus goes to the control the run names.
    case JxRunOutcome::Refused:
    case JxRunOutcome::NotConverted:
        switch (last_.focus) {
        case JxFocus::Cancel: cmdCancel_->setFocus(); break;
        case JxFocus::Search: cmdSearch_->setFocus(); break;
        case JxFocus::Name: txtOutputFile_->setFocus(); break;
        case JxFocus::ConvCode:
            // Enabled first, because a disabled widget does not take the focus.
            cmdConvCode_->setEnabled(true);
            cmdConvCode_->setFocus();
            break;
        case JxFocus::None: break;
        }
        return;
    case JxRunOutcome::Created: {
        // Copied out of the member before accept() closes the window; the project is opened only
        // after that.
        projects::Manager* manager = manager_;
        const QString name = in.name;
        accept();
        if (manager)
            exchange::outside::ui::OpenCreatedProject(s_, *manager, name);
        return;
    }
    // Unlike a refusal, these two outcomes end the dialog.
    case JxRunOutcome::NameExists:
    case JxRunOutcome::Failed:
        reject();
        return;
    }
}

void JxTransferScreens::input(projects::Manager& manager, QWidget* parent)
{
    // Created on the heap because show() returns at once; WA_DeleteOnClose then frees the window
    // when it is closed.
    auto* d = new FrmLoadFile(s_, platform::Messages::current(), &manager, parent, pickers_);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->show();
}

} // namespace exchange::jx::ui
