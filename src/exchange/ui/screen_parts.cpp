/*
 * Builds the small widgets shared by the exchange dialogs and asks for a folder.
 */
#include "exchange/ui/screen_parts.h"

#include "platform/messages.h"
#include "platform/paths.h"

namespace exchange::ui {

QString chooseFolder()
{
    const std::optional<QString> f =
        platform::Messages::current().folderDialog(QStringLiteral("ﾌｫﾙﾀﾞを選択してください"), platform::paths::dataRoot());
    // Cancelling gives no value and becomes an empty text, which the callers use as their sign for
    // no folder.
    return f ? f->trimmed() : QString();
}

QPushButton* namedButton(QWidget* parent, const QString& text, const QString& name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QLabel* folderRow(QWidget* owner, QBoxLayout* layout, const QString& caption, const QString& labelName, QPushButton* button)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, owner));
    auto* label = new QLabel(owner);
    label->setObjectName(labelName);
    label->setFrameShape(QFrame::StyledPanel);
    // The stretch of 1 lets the path label take the spare width, so the button keeps its size.
    row->addWidget(label, 1);
    row->addWidget(button);
    layout->addLayout(row);
    return label;
}

} // namespace exchange::ui
