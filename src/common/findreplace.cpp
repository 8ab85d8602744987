#include "common/findreplace.h"

#include "common/code_text.h"
#include "common/grid_state.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/gridview.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kyotu {

namespace {

// A cost-item code right-aligned in three places with its leading blanks as "0".
QString normalisedKamoku(const QString& code)
{
    return LSpaceToZero(code.rightJustified(3, QLatin1Char(' '))).toDisplayText();
}

struct WaitCursor {
    bool on = true;
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    void restore()
    {
        if (on)
            QApplication::restoreOverrideCursor();
        on = false;
    }
    ~WaitCursor() { restore(); }
};

} // namespace

int Spd_Replace(platform::GridModel& grid, int mode, int host, const ReplaceTexts& texts, platform::GridView* view,
                const std::function<void(int, int)>& changed)
{
    const QString search = mode == 3 ? texts.saimoku : texts.search;
    const int col = global::ReplCol;
    // An empty search text would match every cell (and a replacement would
    // insert the new text between all characters): nothing to find.
    if (col < 1 || col > grid.maxCols() || (mode != 3 && search.isEmpty()))
        return 0;
    const QString kamoku = mode == 3 ? normalisedKamoku(texts.kamoku) : QString();
    const QString wanted = search.trimmed();

    WaitCursor wait;
    int hits = 0;
    const int last = grid.lastDataRow();
    for (int row = std::max(global::ReplNextRow, 1); row <= last; ++row) {
        if (mode == 3 && normalisedKamoku(grid.text(kReplKamokuCol, row)) != kamoku)
            continue;
        QString text = grid.text(col, row);
        const bool hit = mode == 3 ? text.trimmed() == wanted : text.contains(search, Qt::CaseSensitive);
        if (!hit)
            continue;
        ++hits;
        wait.restore();
        global::ReplNextRow = row + 1;
        if (mode == 1 || mode == 2) {
            text.replace(search, texts.replace, Qt::CaseSensitive);
            grid.setText(col, row, text);
            if (host == 0)
                grid.setText(kReplChangedCol, row, QStringLiteral("1"));
            else if (host == 1 && changed)
                changed(col, row);
        }
        // Shown after the replacement, so that the open editor holds the new text.
        if (view && view->isEditing())
            view->stopEdit();
        grid.setTopRow(row);
        grid.setActiveCell(col, row);
        if (view)
            view->startEdit();
        if (mode != 2)
            break;
    }
    return hits;
}

int DetailReplCol(int option, int finishClass)
{
    static constexpr int base[4] = {25, 27, 28, 26}; // part, place, material, specification
    if (option < 0 || option > 3)
        return 0;
    return base[option] + 4 * std::clamp(finishClass, 0, 8);
}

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
        global::ReplNextRow = 0;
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
        global::ReplCol = DetailReplCol(option, ok ? kubun : 0);
    } else {
        global::ReplCol = nameCols_[option];
    }
}

void ReplaceDialog::run(int mode)
{
    chooseColumn();
    Spd_Replace(grid_, mode, host_, {search_->text(), replace_->text(), saimoku_->text(), kamoku_->text()}, view_,
                changed_);
}

void ReplaceDialog::done(int r)
{
    global::ReplNextRow = 0;
    QDialog::done(r);
}

} // namespace kyotu
