/*
 * Asks for a save place and name in two steps: Display() first opens the file dialog through
 * askPlace(), then runs the window, where the place can be asked again and the name corrected.
 * Both steps keep their state in the texts of imText1 and Lbl_WritePath, and folder() turns the
 * shown path back into a plain one. Display() returns the folder alone; the name is checked but
 * not handed out.
 */
#include "projects/ui/fs_dwrite.h"

#include "platform/messages.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace mb = platform::mb;

namespace {

// Typed or pasted, the forbidden characters of a save name are dropped.
class SaveNameValidator final : public QValidator {
public:
    using QValidator::QValidator;
    // Filters instead of refusing: the result is Acceptable in all cases and the text is rewritten
    // in place.
    State validate(QString& input, int& pos) const override
    {
        QString kept;
        int at = pos;
        for (int i = 0; i < input.size(); ++i) {
            if (projects::forbiddenInSaveName(input[i])) {
                // A character dropped before the cursor moves it back by one: with the cursor at 5
                // and two dropped before it, pos becomes 3. The test uses the unchanged pos, as i
                // counts in the original text.
                if (i < pos)
                    --at;
                continue;
            }
            kept += input[i];
        }
        input = kept;
        pos = at;
        return Acceptable;
    }
};

} // namespace

FS_DWrite::FS_DWrite(projects::SaveFormat format, const QString& database, QWidget* parent)
    : QDialog(parent), format_(format)
{
    setObjectName(QStringLiteral("FS_DWrite"));
    setWindowTitle(QStringLiteral("データ保存"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* g = new QGridLayout(this);
    imText1 = new QLineEdit(projects::proposedSaveName(format, database));
    imText1->setObjectName(QStringLiteral("imText1"));
    imText1->setValidator(new SaveNameValidator(imText1));
    // Wide enough for 30 full-width characters in the box's font.
    imText1->setMinimumWidth(imText1->fontMetrics().horizontalAdvance(QString(30, QChar(0x3042))));
    g->addWidget(imText1, 0, 0, 1, 3);
    Label3 = new QLabel(QStringLiteral("保存先："));
    Label3->setObjectName(QStringLiteral("Label3"));
    g->addWidget(Label3, 1, 0);
    Lbl_WritePath = new QLabel(QDir::toNativeSeparators(platform::paths::dataRoot()) + QDir::separator());
    Lbl_WritePath->setObjectName(QStringLiteral("Lbl_WritePath"));
    g->addWidget(Lbl_WritePath, 1, 1);
    Command2 = new QPushButton(QStringLiteral("参照"));
    Command2->setObjectName(QStringLiteral("Command2"));
    g->addWidget(Command2, 1, 2);
    Command1[0] = new QPushButton(QStringLiteral("OK"));
    Command1[0]->setObjectName(QStringLiteral("Command1(0)"));
    Command1[0]->setDefault(true);
    Command1[1] = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"));
    Command1[1]->setObjectName(QStringLiteral("Command1(1)"));
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(Command1[0]);
    h->addWidget(Command1[1]);
    g->addLayout(h, 2, 0, 1, 3);
    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(Button::Ok); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(Button::Cancel); });
    connect(Command2, &QPushButton::clicked, this, &FS_DWrite::Command2_Click);
}

std::optional<QString> FS_DWrite::Display(projects::SaveFormat format, const QString& database, QWidget* parent)
{
    FS_DWrite w(format, database, parent);
    // Cancelling the file dialog ends here, before the window has been shown.
    if (!w.askPlace(w.imText1->text(), platform::paths::dataRoot()))
        return std::nullopt;
    w.setWindowTitle(projects::saveCaption(format));
    if (w.exec() != QDialog::Accepted)
        return std::nullopt;
    return w.folder();
}

bool FS_DWrite::askPlace(const QString& fileName, const QString& folder)
{
    platform::FileDialogRequest req;
    req.title = QStringLiteral("保存先");
    req.folder = folder;
    req.fileName = projects::cutSaveName(fileName);
    req.filter = projects::saveFilter(format_);
    req.save = true;
    const std::optional<QString> chosen = platform::Messages::current().fileDialog(req);
    // An empty path counts as a cancel; name and folder then keep their texts.
    if (!chosen || chosen->isEmpty())
        return false;
    const QFileInfo f(*chosen);
    imText1->setText(projects::cutSaveName(projects::removeExtension(f.fileName())));
    Lbl_WritePath->setText(QDir::toNativeSeparators(f.absolutePath()) + QDir::separator());
    return true;
}

void FS_DWrite::Command2_Click()
{
    askPlace(projects::removeExtension(imText1->text()), folder());
}

QString FS_DWrite::folder() const
{
    QString f = QDir::fromNativeSeparators(Lbl_WritePath->text());
    // The label's path ends in a separator added for display. The size test stops the loop at a
    // lone "/", so "//" gives "/" and not an empty string.
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    return f;
}

void FS_DWrite::Command1_Click(Button button)
{
    if (button != Button::Ok) {
        reject();
        return;
    }
    // The shortened name goes back into the box first, so the text that is checked is the text the
    // user sees. An empty refusal means the name is accepted.
    imText1->setText(projects::removeExtension(imText1->text()));
    if (const QString refused = projects::saveNameRefusal(imText1->text()); !refused.isEmpty()) {
        platform::msgBox(refused, mb::Exclamation, QStringLiteral("確認"));
        imText1->setFocus();
        return;
    }
    accept();
}
