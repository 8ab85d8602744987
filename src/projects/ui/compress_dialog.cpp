#include "projects/ui/compress_dialog.h"

#include "app/appstate.h"
#include "app/locks.h"
#include "common/sjis_text.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "projects/compressed_save.h"
#include "projects/lha_service.h"
#include "projects/ui/archive_grid.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace archives {
namespace {

struct KindRow {
    const char* kind;
    const char* word;
    const char* ext;
    int limit;    // length of the typed name; 0 = none
    bool inBytes; // the limit counts Shift-JIS bytes (else characters)
};
const KindRow kKinds[] = {
    {"0", "ﾃﾞｰﾀ", "001", 76, true},          {"1", "ﾏｽﾀｰ", "101", 0, true},
    {"2", "名称ﾏｽﾀｰ", "201", 36, false},     {"3", "仕上げﾘｽﾄﾏｽﾀｰ", "301", 28, false},
    {"5", "図面", "D01", 36, true},          {"6", "ｼｮｯﾄ図面", "S01", 36, true},
};

const KindRow& rowOf(const QString& kind)
{
    for (const auto& r : kKinds)
        if (kind == QLatin1String(r.kind))
            return r;
    return kKinds[0];
}

} // namespace

SaveChoice checkSaveChoice(const QString& kind, const QString& objectName, const QString& chosen)
{
    const KindRow& row = rowOf(kind);
    const QString ext = QString::fromUtf8(row.ext);
    const QString title = Module1::fileNamePart(chosen);
    const QString folder = chosen.left(chosen.size() - title.size());
    const int dot = title.lastIndexOf(QLatin1Char('.'));
    const QString name = dot >= 0 ? title.left(dot) : title;
    const QString typedExt = dot >= 0 ? title.mid(dot + 1) : QString();
    SaveChoice c;
    if (kind == kKindMaster && title != objectName + QLatin1Char('.') + ext) {
        c.message = QStringLiteral("ﾏｽﾀｰ名称は変更できません。");
        return c;
    }
    if (kind != kKindMaster && row.limit > 0 && (row.inBytes ? kyotu::SjisLenB(name) : name.size()) > row.limit) {
        c.message = QStringLiteral("ﾌｧｲﾙ名は%1文字以下にして下さい。").arg(row.limit);
        return c;
    }
    if (!typedExt.isEmpty() && typedExt.toUpper() != ext) {
        c.message = QStringLiteral("拡張子は不用です。");
        return c;
    }
    c.destFolder = Module1::withSeparator(folder);
    c.base = kind == kKindDrawing || kind == kKindShot ? name : kDbPrefix + name;
    return c;
}

std::optional<SaveChoice> askSaveChoice(const QString& kind, const QString& objectName)
{
    const auto& row = rowOf(kind);
    platform::FileDialogRequest req;
    req.title = QString::fromUtf8(row.word) + QStringLiteral("圧縮保存 ﾌｫﾙﾀﾞ選択");
    req.folder = platform::paths::dataRoot(); // the program's own drive
    req.fileName = objectName;
    req.filter = QStringLiteral(" 圧縮保存形式のﾌｧｲﾙ(*.") + QString::fromUtf8(row.ext) + QStringLiteral(")|*.")
        + QString::fromUtf8(row.ext);
    req.save = true;
    for (;;) {
        const auto path = platform::Messages::current().fileDialog(req);
        if (!path || path->isEmpty())
            return std::nullopt;
        QString chosen = *path;
        if (QFileInfo(chosen).suffix().isEmpty())
            chosen += QLatin1Char('.') + QString::fromUtf8(row.ext);
        SaveChoice choice = checkSaveChoice(kind, objectName, chosen);
        if (choice.message.isEmpty())
            return choice;
        Module1::box(choice.message, platform::mb::OKOnly);
    }
}

} // namespace archives

Frm_FDD_Write::Frm_FDD_Write(archives::ArchiveHost& host, QWidget* parent) : dialogs::ModelessDialog(parent), host_(host)
{
    setWindowTitle(QStringLiteral("物件圧縮保存"));
    auto* v = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    label1_ = new QLabel(QStringLiteral("物件ファイル名"), this);
    label4_ = new QLabel(this);
    nameRow->addWidget(label1_);
    nameRow->addWidget(label4_, 1);
    v->addLayout(nameRow);
    v->addWidget(new QLabel(QStringLiteral("ﾌｧｲﾙを圧縮し保存します。よろしいですか"), this));
    check2_ = new QCheckBox(QStringLiteral("物件管理番号・背景色・備考を保存"), this);
    check2_->setVisible(false);
    v->addWidget(check2_);
    save_ = new QPushButton(QStringLiteral("保存"), this);
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    archives::ui::addButtonRow(v, {}, {save_, cancel_});
    connect(save_, &QPushButton::clicked, this, &Frm_FDD_Write::saveClicked);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::close);
    resize(328, 150); // 4,920 × 2,250 twips
}

Frm_FDD_Write::~Frm_FDD_Write() = default;

void Frm_FDD_Write::setup(const QString& kind, const QString& objectName, const QString& fullPath, const QString& caption)
{
    kind_ = kind;
    objectName_ = objectName;
    fullPath_ = fullPath;
    if (!caption.isEmpty())
        setWindowTitle(caption);
    label4_->setText(objectName);
    if (kind == archives::kKindDrawing)
        label1_->setText(QStringLiteral("図面ファイル名"));
    else if (kind == archives::kKindShot)
        label1_->setText(QStringLiteral("ショット図面ファイル名"));
    check2_->setVisible(kind == archives::kKindProject);
}

bool Frm_FDD_Write::Display(const QString& strMasterName, const QString& strPathName)
{
    setup(archives::kKindMaster, strMasterName, strPathName, strMasterName + QStringLiteral("圧縮保存"));
    return flag_ == QLatin1String("1");
}

void Frm_FDD_Write::saveClicked()
{
    const auto chosen = archives::askSaveChoice(kind_, objectName_);
    if (!chosen)
        return;
    const archives::SaveChoice& choice = *chosen;
    cancel_->setEnabled(false);
    if (kind_ == archives::kKindDrawing || kind_ == archives::kKindShot) {
        archives::saveDrawingFolder(host_, fullPath_, choice.base, kind_, choice.destFolder);
    } else if (objectName_ == archives::kLearningName) {
        archives::saveLearningMaster(host_, choice.destFolder);
    } else {
        archives::DatabaseSave s;
        s.kind = kind_;
        s.dataFile = fullPath_;
        s.base = choice.base;
        s.destFolder = choice.destFolder;
        s.objectName = objectName_;
        s.registerFiles = check2_->isChecked();
        archives::saveDatabase(host_, s);
    }
    cancel_->setEnabled(true);
    close();
}

void Frm_FDD_Write::windowClosed()
{
    if (!released_ && kind_ != archives::kKindDrawing && kind_ != archives::kKindShot && !objectName_.isEmpty()) {
        released_ = true;
        mdlChgSQL::HaitaUnlock(host_.state(), app::LockKind::FddHozon,
                               archives::kDbPrefix + objectName_);
    }
    emit closed();
}
