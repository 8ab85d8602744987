/*
 * Builds the dialog and turns its buttons into replacements or walks over the grid. Find and
 * replace-all go through run, which hands Spd_Replace the position at_, the four texts and the
 * change handler; a single replacement is done here, in the active cell. at_ holds the column,
 * picked by chooseColumn from the options, and the next row, which goes back to 0 when an option
 * is clicked or the dialog closes. detail_ is fixed at construction, while mode_ can turn from
 * Search to Replace.
 */
#include "common/ui/findreplace.h"

#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kyotu {

ReplaceDialog::ReplaceDialog(platform::GridModel& grid, platform::GridView* view, ReplaceHost host,
                             std::array<int, 4> nameCols, Mode mode, QWidget* parent)
    : QDialog(parent), grid_(grid), view_(view), host_(host), nameCols_(nameCols), detail_(mode == DetailSearch),
      mode_(mode)
{
    setObjectName(QStringLiteral("dlgReplase"));
    auto* layout = new QVBoxLayout(this);
    auto* optionRow = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    // The detail-item search chooses the inside/outside kind of the 細目
    // columns instead of a name column.
    static const char* const captions[4] = {"部　位", "場　所", "材　料", "規　格"};
    static const char* const kinds[4] = {"内部", "雑", "内外なし", "外部"};
    // The button's id is its index, which chooseColumn uses to look up nameCols_ or to call
    // DetailReplCol.
    for (int i = 0; i < 4; ++i) {
        options_[i] = new QRadioButton(QString::fromUtf8(detail_ ? kinds[i] : captions[i]), this);
        options_[i]->setObjectName(QStringLiteral("Opt_Mei_%1").arg(i));
        group->addButton(options_[i], i);
        optionRow->addWidget(options_[i]);
    }
    options_[0]->setChecked(true);
    layout->addLayout(optionRow);

    form_ = new QFormLayout;
    // Takes the member pointer by reference, so each call both creates the field and stores it for
    // the later methods.
    auto field = [&](QLineEdit*& edit, const char* name, const char* label) {
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        form_->addRow(QString::fromUtf8(label), edit);
    };
    field(search_, "SearchText", "検索する文字列");
    field(replace_, "ReplaseText", "置換後の文字列");
    field(kubun_, "Txt_Kubun", "仕上区分ｺｰﾄﾞ 0～8");
    field(kamoku_, "Txt_Kamoku", "科目ｺｰﾄﾞ");
    field(saimoku_, "Txt_Saimoku", "細目ｺｰﾄﾞ");
    layout->addLayout(form_);
    if (detail_)
        layout->insertWidget(0, new QLabel(QStringLiteral("仕上区分・内外・科目・細目を入力して下さい"), this));
    // The two groups of fields exclude each other: the codes serve the detail search, the search
    // and replacement texts the other modes.
    for (QLineEdit* e : {kubun_, saimoku_, kamoku_})
        e->setEnabled(detail_);
    for (QLineEdit* e : {search_, replace_})
        e->setEnabled(!detail_);

    auto* buttons = new QHBoxLayout;
    find_ = new QPushButton(QStringLiteral("検索"), this);
    replaceOne_ = new QPushButton(QStringLiteral("置換"), this);
    replaceOne_->setToolTip(QStringLiteral("置換を行います"));
    replaceAll_ = new QPushButton(QStringLiteral("全て置換"), this);
    replaceAll_->setToolTip(QStringLiteral("全て置換を行います"));
    end_ = new QPushButton(QStringLiteral("終了"), this);
    end_->setToolTip(QStringLiteral("置換を終了します"));
    replaceOne_->setEnabled(!detail_);
    replaceAll_->setEnabled(!detail_);
    for (QPushButton* b : {find_, replaceOne_, replaceAll_, end_})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    // Another option means another column, so the search starts again from the top. A change of
    // the class below picks the column anew but keeps the row.
    connect(group, &QButtonGroup::idClicked, this, [this] {
        at_.nextRow = 0;
        chooseColumn();
    });
    connect(kubun_, &QLineEdit::textChanged, this, [this] { chooseColumn(); });
    connect(find_, &QPushButton::clicked, this, [this] {
        if (detail_ && !detailKeysValid())
            return;
        run(detail_ ? ReplaceWalk::FindDetail : ReplaceWalk::FindNext);
    });
    connect(replaceOne_, &QPushButton::clicked, this, &ReplaceDialog::replaceInActiveCell);
    connect(replaceAll_, &QPushButton::clicked, this, &ReplaceDialog::replaceAll);
    connect(end_, &QPushButton::clicked, this, &QDialog::reject);
    chooseColumn();
    // Comes last because it needs the form rows and the buttons to exist.
    showMode();
}

void ReplaceDialog::showMode()
{
    setWindowTitle(detail_ ? QStringLiteral("細目検索") : mode_ == Search ? QStringLiteral("検索") : QStringLiteral("置換"));
    form_->setRowVisible(search_, !detail_);
    form_->setRowVisible(replace_, mode_ == Replace);
    for (QLineEdit* e : {kubun_, kamoku_, saimoku_})
        form_->setRowVisible(e, detail_);
    replaceOne_->setVisible(!detail_);
    // Replace-all belongs to a dialog opened for replacing; one opened for
    // searching and turned into 置換 keeps it hidden.
    if (detail_ || mode_ == Search)
        replaceAll_->setVisible(false);
}

// Stops at the first wrong key, in the order class, 科目, 細目, so one message is shown at a time. A
// class of 9 is a number but out of range and gets the second message; an empty field fails as not
// a number.
bool ReplaceDialog::detailKeysValid()
{
    const auto number = [](const QLineEdit* e, double* value) {
        bool ok = false;
        const double v = e->text().trimmed().toDouble(&ok);
        if (value)
            *value = v;
        return ok;
    };
    QString refusal;
    double kubun = 0;
    if (!number(kubun_, &kubun))
        refusal = QStringLiteral("仕上区分に数値を入力して下さい");
    else if (kubun < 0 || kubun > 8)
        refusal = QStringLiteral("仕上区分に 0 ～ 8 の数値を入力して下さい");
    else if (!number(kamoku_, nullptr))
        refusal = QStringLiteral("科目に数値を入力して下さい");
    else if (!number(saimoku_, nullptr))
        refusal = QStringLiteral("細目に数値を入力して下さい");
    if (refusal.isEmpty())
        return true;
    platform::msgBox(refusal, platform::mb::OKOnly | platform::mb::Exclamation);
    return false;
}

void ReplaceDialog::replaceInActiveCell()
{
    if (detail_)
        return;
    if (mode_ == Search) {
        // Opened for searching: the first click shows the replacement.
        mode_ = Replace;
        // Only the replacement field and the title change on this click; nothing is written until
        // the next one, when the user has seen the field.
        showMode();
        return;
    }
    const QString search = search_->text();
    if (search.isEmpty())
        return;
    // A replacement of spaces alone counts as blank for the question, but the spaces are written
    // as typed if the user agrees.
    if (replace_->text().trimmed().isEmpty()
        && platform::msgBox(QStringLiteral("空白に置換してよろしいですか？"), platform::mb::OKCancel | platform::mb::Information)
               != platform::mb::OK)
        return;
    // Without a valid active cell there is nothing to replace in; columns and rows count from 1
    // here.
    const int c = grid_.activeCol(), r = grid_.activeRow();
    if (c < 1 || r < 1 || c > grid_.maxCols() || r > grid_.maxRows())
        return;
    // An open editor is closed before the cell is read and written, so that the two do not work on
    // the same cell at once.
    if (view_ && view_->isEditing())
        view_->stopEdit();
    QString text = grid_.text(c, r);
    // Replaces every occurrence in the cell: with a to x, "abab" becomes "xbxb", while "A" stays.
    text.replace(search, replace_->text(), Qt::CaseSensitive);
    if (text.isEmpty())
        return;
    grid_.setText(c, r, text);
    // Each host learns of the change in its own way: the finish list by a "1" in the row's
    // kReplChangedCol, the cost items by the handler, if one is set. Other hosts get no notice.
    if (host_ == ReplaceHost::FinishList)
        grid_.setText(kReplChangedCol, r, QStringLiteral("1"));
    else if (host_ == ReplaceHost::CostItems && changed_)
        changed_(c, r);
}

void ReplaceDialog::replaceAll()
{
    if (detail_ || search_->text().isEmpty())
        return;
    if (replace_->text().trimmed().isEmpty()
        && platform::msgBox(QStringLiteral("空白に置換してよろしいですか？"), platform::mb::OKCancel | platform::mb::Information)
               != platform::mb::OK)
        return;
    // Asked even after the blank question was accepted, so a blank replace-all needs two
    // agreements; cancelling either leaves the grid untouched.
    if (platform::msgBox(QStringLiteral("全置換して宜しいですか？"), platform::mb::OKCancel | platform::mb::Information)
        != platform::mb::OK)
        return;
    run(ReplaceWalk::ReplaceAll);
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
        // A class that does not read as a whole number, such as an empty field, counts as 0.
        at_.col = DetailReplCol(option, ok ? kubun : 0);
    } else {
        at_.col = nameCols_[option];
    }
}

void ReplaceDialog::run(ReplaceWalk walk)
{
    // Chosen again because idClicked reports clicks only; an option checked from code would
    // otherwise leave the old column in at_.
    chooseColumn();
    // The 細目 code goes before the 科目 code, the reverse of the form's order; all four are texts, so
    // a mix-up would compile unnoticed.
    Spd_Replace(grid_, at_, walk, host_, {search_->text(), replace_->text(), saimoku_->text(), kamoku_->text()}, view_,
                changed_);
}

void ReplaceDialog::done(int r)
{
    // Closing by the end button or by Esc also arrives here, so a dialog shown again searches from
    // the top.
    at_.nextRow = 0;
    QDialog::done(r);
}

} // namespace kyotu
