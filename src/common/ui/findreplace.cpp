#include "common/ui/findreplace.h"

#include "platform/ui/gridview.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kyotu {

ReplaceDialog::ReplaceDialog(platform::GridModel& grid, platform::GridView* view, int host,
                             std::array<int, 4> nameCols, bool detailSearch, QWidget* parent)
    : QDialog(parent), grid_(grid), view_(view), host_(host), nameCols_(nameCols), detail_(detailSearch)
{
    setObjectName(QStringLiteral("dlgReplase"));
    auto* layout = new QVBoxLayout(this);
    auto* optionRow = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    static const char* const captions[4] = {"部　位", "場　所", "材　料", "規　格"};
    for (int i = 0; i < 4; ++i) {
        options_[i] = new QRadioButton(QString::fromUtf8(captions[i]), this);
        options_[i]->setObjectName(QStringLiteral("Opt_Mei_%1").arg(i));
        group->addButton(options_[i], i);
        optionRow->addWidget(options_[i]);
    }
    options_[0]->setChecked(true);
    layout->addLayout(optionRow);

    auto* form = new QFormLayout;
    auto field = [&](QLineEdit*& edit, const char* name, const char* label) {
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        form->addRow(QString::fromUtf8(label), edit);
    };
    field(search_, "SearchText", "検索する文字列");
    field(replace_, "ReplaseText", "置換後の文字列");
    field(kubun_, "Txt_Kubun", "仕上区分");
    field(saimoku_, "Txt_Saimoku", "細目コード");
    field(kamoku_, "Txt_Kamoku", "科目コード");
    layout->addLayout(form);
    for (QLineEdit* e : {kubun_, saimoku_, kamoku_})
        e->setEnabled(detail_);
    for (QLineEdit* e : {search_, replace_})
        e->setEnabled(!detail_);

    auto* buttons = new QHBoxLayout;
    find_ = new QPushButton(QStringLiteral("次を検索"), this);
    replaceOne_ = new QPushButton(QStringLiteral("置換"), this);
    replaceAll_ = new QPushButton(QStringLiteral("すべて置換"), this);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    replaceOne_->setEnabled(!detail_);
    replaceAll_->setEnabled(!detail_);
    for (QPushButton* b : {find_, replaceOne_, replaceAll_, close})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(group, &QButtonGroup::idClicked, this, [this] {
        at_.nextRow = 0;
        chooseColumn();
    });
    connect(kubun_, &QLineEdit::textChanged, this, [this] { chooseColumn(); });
    connect(find_, &QPushButton::clicked, this, [this] { run(detail_ ? 3 : 0); });
    connect(replaceOne_, &QPushButton::clicked, this, [this] { run(1); });
    connect(replaceAll_, &QPushButton::clicked, this, [this] { run(2); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    chooseColumn();
}

void ReplaceDialog::chooseColumn()
{
    int option = 0;
    for (int i = 0; i < 4; ++i)
        if (options_[i]->isChecked())
            option = i;
    if (detail_) {
        bool ok = false;
        const int kubun = kubun_->text().trimmed().toInt(&ok);
        at_.col = DetailReplCol(option, ok ? kubun : 0);
    } else {
        at_.col = nameCols_[option];
    }
}

void ReplaceDialog::run(int mode)
{
    chooseColumn();
    Spd_Replace(grid_, at_, mode, host_, {search_->text(), replace_->text(), saimoku_->text(), kamoku_->text()}, view_,
                changed_);
}

void ReplaceDialog::done(int r)
{
    at_.nextRow = 0;
    QDialog::done(r);
}

} // namespace kyotu
