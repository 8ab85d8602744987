#include "projects/ui/frm_bkcnv.h"

#include "app/project_state.h"
#include "common/window_helpers.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "projects/ui/frm_mst_edit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mb = platform::mb;
using projects::NameDialogMode;
using projects::NameSubject;

namespace {

// The characters a file name never takes: swallowed as they are typed.
bool refused(QChar c)
{
    static const QString chars = QStringLiteral(" \"'*,./:;<>?\\|") + QChar(160);
    return chars.contains(c);
}

// "<d>:\" of the hints: the data root as this machine shows a folder.
QString driveRoot() { return platform::paths::shown(platform::paths::dataRoot(), true); }

QString versionName(int version, const QString& word)
{
    switch (version) {
    case 30: return QStringLiteral("Ver.3.2 ") + word;
    case 35: return QStringLiteral("Ver.3.5 ") + word;
    case 40: return QStringLiteral("Ver.4.0 ") + word;
    default: return {};
    }
}

// The inputs whose name is a new project's or a master's, checked on OK.
bool namesNewProject(NameDialogMode m)
{
    return m == NameDialogMode::V1DataIn || m == NameDialogMode::V2DataIn || m == NameDialogMode::OcrDataIn
           || m == NameDialogMode::OlderDataIn || m == NameDialogMode::V4DataIn;
}

bool namesNewMaster(NameDialogMode m)
{
    return m == NameDialogMode::V1MasterIn || m == NameDialogMode::V2MasterIn || m == NameDialogMode::OlderMasterIn
           || m == NameDialogMode::V4MasterIn;
}

} // namespace

Frm_BKCNV::Frm_BKCNV(app::AppState& s, const QString& name, NameDialogMode mode, NameSubject subMode, int version,
                     QWidget* parent)
    : ModalDialog(parent), s_(s), mode_(mode), subMode_(subMode), result_(name)
{
    setObjectName(QStringLiteral("Frm_BKCNV"));
    setWindowTitle(QStringLiteral("物件データ変換　ファイル名入力"));
    const auto label = [this](const char* objectName, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(objectName));
        return l;
    };
    Label1 = label("Label1", QStringLiteral("Ver.1 ﾌｧｲﾙ名"));
    Label7 = label("Label7", QStringLiteral(".RUV"));
    Label2 = label("Label2", QStringLiteral("Ver.2 ﾌｧｲﾙ名"));
    Label3 = label("Label3", QStringLiteral(".RU2"));
    Label4 = label("Label4", QString());
    Label5 = label("Label5", QString());
    Text1 = new QLineEdit(name, this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text2 = new QLineEdit(name, this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->installEventFilter(this);
    Com_Close = new QPushButton(QStringLiteral("OK"), this);
    Com_Close->setObjectName(QStringLiteral("Com_Close"));
    Insert = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    Insert->setObjectName(QStringLiteral("Insert"));
    for (QPushButton* b : {Com_Close, Insert})
        b->setAutoDefault(false);
    connect(Com_Close, &QPushButton::clicked, this, [this] { Com_Close_Click(); });
    connect(Insert, &QPushButton::clicked, this, [this] { Insert_Click(); });

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Text1, 0, 1);
    grid->addWidget(Label7, 0, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Text2, 1, 1);
    grid->addWidget(Label3, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Com_Close);
    buttons->addWidget(Insert);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(Label4);
    layout->addWidget(Label5);
    layout->addLayout(buttons);
    setCaptions(version);
}

Frm_BKCNV::~Frm_BKCNV() = default;

void Frm_BKCNV::setCaptions(int version)
{
    const QString masterCaption = subMode_ == NameSubject::NameMaster   ? QStringLiteral("名称ﾏｽﾀｰ変換")
                                  : subMode_ == NameSubject::FinishList ? QStringLiteral("ﾘｽﾄﾌｧｲﾙ変換")
                                                                        : windowTitle();
    const QString data = QStringLiteral("物件ﾃﾞｰﾀ変換");
    const auto set = [this](const QString& caption, const QString& l1, const QString& l7, const QString& l2, const QString& l3) {
        setWindowTitle(caption);
        Label1->setText(l1);
        Label7->setText(l7);
        Label2->setText(l2);
        Label3->setText(l3);
    };
    const bool known = version == 30 || version == 35 || version == 40;
    // the older name's prefix ("Q35_", "Q40_") is not part of the new name
    const bool cut = ((version == 35 || version == 40)
                      && (mode_ == NameDialogMode::OlderDataIn || mode_ == NameDialogMode::OlderMasterIn))
                     || mode_ == NameDialogMode::V4DataIn || mode_ == NameDialogMode::V4MasterIn;
    const QString fddNotice = mode_ == NameDialogMode::OlderDataOut || mode_ == NameDialogMode::V4DataOut
                                  ? QStringLiteral("にFDD保存形式001で作成します。")
                              : subMode_ == NameSubject::NameMaster ? QStringLiteral("にFDD保存形式201で作成します。")
                              : subMode_ == NameSubject::FinishList ? QStringLiteral("にFDD保存形式301で作成します。")
                                                                    : QStringLiteral("にFDD保存形式101で作成します。");
    switch (mode_) {
    case NameDialogMode::V1DataIn:
        set(data, QStringLiteral("Ver.1 ﾌｧｲﾙ名"), QStringLiteral(".RUV"), QStringLiteral("Ver.5 ﾌｧｲﾙ名"), {});
        break;
    case NameDialogMode::V2DataIn:
        set(data, QStringLiteral("Ver.2 ﾌｧｲﾙ名"), QStringLiteral(".RU2"), QStringLiteral("Ver.5 ﾌｧｲﾙ名"), {});
        break;
    case NameDialogMode::V1MasterIn:
        set(masterCaption, QStringLiteral("Ver.1 ﾏｽﾀｰ名"), QStringLiteral(".RUV"), QStringLiteral("Ver.5 ﾏｽﾀｰ名"), {});
        break;
    case NameDialogMode::V2MasterIn:
        set(masterCaption, QStringLiteral("Ver.2 ﾏｽﾀｰ名"), QStringLiteral(".RU2"), QStringLiteral("Ver.5 ﾏｽﾀｰ名"), {});
        break;
    case NameDialogMode::OcrDataIn:
        set(QStringLiteral("OCRﾃﾞｰﾀ変換"), QStringLiteral("OCRﾃｷｽﾄﾌｧｲﾙ名"), QStringLiteral(".TXT"),
            QStringLiteral("Ver.5 ﾌｧｲﾙ名"), {});
        break;
    case NameDialogMode::V2Out: {
        const QString caption = subMode_ == NameSubject::Data ? QStringLiteral("Ver2 物件ﾃﾞｰﾀ変換出力")
                                : subMode_ == NameSubject::NameMaster ? QStringLiteral("Ver2 名称ﾏｽﾀｰ変換出力")
                                : subMode_ == NameSubject::FinishList ? QStringLiteral("Ver2 仕上ﾘｽﾄﾌｧｲﾙ変換出力")
                                                                      : windowTitle();
        set(caption, QStringLiteral("Ver.5.0 ﾌｧｲﾙ名"), {}, QStringLiteral("Ver.2.0 ﾌｧｲﾙ名"), QStringLiteral(".RU2"));
        Label4->setText(driveRoot() + QStringLiteral("または\\TEV2\\QZ\\DATAに作成します。"));
        break;
    }
    case NameDialogMode::OlderDataIn:
        if (known)
            set(data, version == 40 ? QStringLiteral("VXM ﾌｧｲﾙ名") : versionName(version, QStringLiteral("ﾌｧｲﾙ名")), {},
                version == 40 ? QStringLiteral("Ver.6.0 ﾌｧｲﾙ名") : QStringLiteral("Ver.5.0 ﾌｧｲﾙ名"), {});
        break;
    case NameDialogMode::OlderMasterIn:
        setWindowTitle(masterCaption);
        if (known)
            Label1->setText(versionName(version, QStringLiteral("ﾏｽﾀｰ名")));
        Label7->clear();
        Label2->setText(QStringLiteral("Ver.5.0 ﾏｽﾀｰ名"));
        Label3->clear();
        break;
    case NameDialogMode::OlderDataOut:
    case NameDialogMode::OlderMasterOut:
        setWindowTitle(mode_ == NameDialogMode::OlderDataOut ? data : masterCaption);
        Label1->setText(mode_ == NameDialogMode::OlderDataOut ? QStringLiteral("Ver.5.0 ﾌｧｲﾙ名")
                                                              : QStringLiteral("Ver.5.0 ﾏｽﾀｰ名"));
        Label7->clear();
        if (known)
            Label2->setText(versionName(version, mode_ == NameDialogMode::OlderDataOut ? QStringLiteral("ﾌｧｲﾙ名")
                                                                                       : QStringLiteral("ﾏｽﾀｰ名")));
        Label3->clear();
        Label4->setText(driveRoot() + fddNotice);
        break;
    case NameDialogMode::V4DataIn:
    case NameDialogMode::V4MasterIn:
        set(mode_ == NameDialogMode::V4DataIn ? data : masterCaption,
            mode_ == NameDialogMode::V4DataIn ? QStringLiteral("Ver.4.0 ﾌｧｲﾙ名") : QStringLiteral("Ver.4.0 ﾏｽﾀｰ名"), {},
            mode_ == NameDialogMode::V4DataIn ? QStringLiteral("Ver.5.0 ﾌｧｲﾙ名") : QStringLiteral("Ver.5.0 ﾏｽﾀｰ名"),
            {});
        Label4->clear();
        break;
    case NameDialogMode::V4DataOut:
    case NameDialogMode::V4MasterOut:
        set(mode_ == NameDialogMode::V4DataOut ? data : masterCaption,
            mode_ == NameDialogMode::V4DataOut ? QStringLiteral("Ver.5.0 ﾌｧｲﾙ名") : QStringLiteral("Ver.5.0 ﾏｽﾀｰ名"),
            {},
            mode_ == NameDialogMode::V4DataOut ? QStringLiteral("Ver.4.0 ﾌｧｲﾙ名") : QStringLiteral("Ver.4.0 ﾏｽﾀｰ名"),
            {});
        Label4->setText(driveRoot() + fddNotice);
        break;
    case NameDialogMode::VantorixIn:
        set(QStringLiteral("Vantorix CSV変換入力"), QStringLiteral("Vantorix ﾌｧｲﾙ名"), {}, QStringLiteral("Ver.5 ﾌｧｲﾙ名"), {});
        break;
    default: break;
    }
    if (cut)
        Text2->setText(Text2->text().mid(4));
}

bool Frm_BKCNV::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text2 && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Com_Close->setFocus();
            return true;
        }
        const QString t = k->text();
        if (t.size() == 1 && refused(t.at(0)))
            return true;
    }
    return ModalDialog::eventFilter(watched, event);
}

void Frm_BKCNV::Com_Close_Click()
{
    const QString name = Text2->text();
    if (name.trimmed().isEmpty()) {
        platform::msgBox(QStringLiteral("ファイル名を入力してください。"));
        Text2->setFocus();
        return;
    }
    if (name.contains(u' ') || name.contains(QChar(0x3000))) {
        const QPoint c = mapToGlobal(rect().center());
        kyotu::SetMousePos(c.x(), c.y());
        platform::msgBox(QStringLiteral("ﾌｧｲﾙ名にｽﾍﾟｰｽが含まれています。"), mb::Critical, QStringLiteral("確認"));
        Text2->setFocus();
        return;
    }
    const QString database = QStringLiteral("Q80_") + name;
    if (namesNewProject(mode_) && !app::Chk_NewName(s_, database))
        return;
    if (namesNewMaster(mode_) && !app::Chk_MstName(s_, database, int(subMode_)))
        return;
    result_ = name;
    closeByButton(QDialog::Accepted);
}

void Frm_BKCNV::Insert_Click()
{
    result_.clear();
    closeByButton(QDialog::Rejected);
}

QString Frm_BKCNV::DlgMain(app::AppState& s, const QString& name, NameDialogMode mode, NameSubject subMode, int version,
                           QWidget* parent)
{
    Frm_BKCNV d(s, name, mode, subMode, version, parent);
    if (d.showModal() != dialogs::CloseReason::Button)
        return {};
    return d.result();
}

QString V2InputDialogs::askName(const QString& proposed, NameDialogMode mode)
{
    return Frm_BKCNV::DlgMain(s_, proposed, mode, NameSubject::Data, 0, parent_);
}

QString V2InputDialogs::askMasterName(const QString& proposed, NameSubject subMode, int version)
{
    return Frm_BKCNV::DlgMain(s_, proposed, version == 1 ? NameDialogMode::V1MasterIn : NameDialogMode::V2MasterIn,
                              subMode, 0, parent_);
}

QString V2OutputDialogs::askName(const QString& proposed, NameSubject subMode)
{
    return Frm_BKCNV::DlgMain(s_, proposed, NameDialogMode::V2Out, subMode, 0, parent_);
}

QString V2OutputDialogs::pickMaster(int kind)
{
    name_master_list list(s_, kind == 4 ? name_master_list::Mode::List : name_master_list::Mode::Reference, parent_);
    list.setWindowTitle(QStringLiteral("マスタ選択"));
    list.showModal();
    return list.chosenDatabase();
}
