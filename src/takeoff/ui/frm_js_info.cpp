/*
 * Shows a table of mismatches above a yes/no question whose wording and buttons depend on the use
 * value. The constructor builds everything once from the rows given, answer() records which button
 * was pressed and closes the dialog, and ask() wraps this in one modal call. Refusing is the
 * preset answer throughout.
 */
#include "takeoff/ui/frm_js_info.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace takeoff::ui {

Frm_JSInfo::Frm_JSInfo(const std::vector<screen::JSInfoRow>& rows, int use, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_JSInfo"));
    setWindowTitle(screen::jsInfoCaption());
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    QFont f(QStringLiteral("ＭＳ ゴシック"));
    f.setPointSizeF(9);
    setFont(f);

    auto* layout = new QVBoxLayout(this);
    // Use 1 and 2 have their own text; another value leaves the label empty but gets the question
    // and the はい/いいえ buttons of use 1.
    auto* label = new QLabel(use == 1 ? screen::jsInfoLabel() : use == 2 ? QStringLiteral("内容が一致しない仕上リストがあります。")
                                                                         : QString(),
                             this);
    label->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(label);

    grid_ = new QTableWidget(int(rows.size()), 3, this);
    grid_->setObjectName(QStringLiteral("SS1"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("リスト"), QStringLiteral("不一致項目"), QStringLiteral("行番号")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setVisible(false);
    grid_->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < int(rows.size()); ++r) {
        const screen::JSInfoRow& row = rows[size_t(r)];
        grid_->setItem(r, 0, new QTableWidgetItem(row.list));
        grid_->setItem(r, 1, new QTableWidgetItem(row.item));
        grid_->setItem(r, 2, new QTableWidgetItem(row.row));
    }
    grid_->resizeColumnsToContents();
    layout->addWidget(grid_, 1);

    QFont big(QStringLiteral("ＭＳ ゴシック"));
    big.setPointSizeF(11.25);
    auto* frame = new QWidget(this);
    // Set on the frame so that the question labels and the buttons inside it inherit the larger
    // font, while the table keeps the dialog's 9 point one.
    frame->setFont(big);
    auto* fl = new QVBoxLayout(frame);
    if (use == 2) {
        fl->addWidget(new QLabel(QStringLiteral("仕上ﾄﾞｯｷﾝｸﾞを続行しますか？"), frame));
        fl->addWidget(new QLabel(QStringLiteral("（編集中の仕上ﾘｽﾄの内容に置換されます）"), frame));
    } else {
        fl->addWidget(new QLabel(screen::jsInfoQuestion(), frame));
    }
    auto* buttons = new QHBoxLayout;
    yes_ = new QPushButton(use == 2 ? QStringLiteral("ＯＫ") : QStringLiteral("はい"), frame);
    no_ = new QPushButton(use == 2 ? QStringLiteral("ｷｬﾝｾﾙ") : QStringLiteral("いいえ"), frame);
    buttons->addWidget(yes_);
    buttons->addWidget(no_);
    if (use == 1) {
        list_ = new QPushButton(QStringLiteral("仕上表参照"), frame);
        list_->setObjectName(QStringLiteral("Com_SListS"));
        buttons->addWidget(list_);
        // This button only emits the signal. It records no answer and does not close the dialog,
        // so the question remains open.
        connect(list_, &QPushButton::clicked, this, &Frm_JSInfo::finishListRequested);
    }
    fl->addLayout(buttons);
    layout->addWidget(frame);
    // Buttons in a QDialog are auto-default, so a focused yes button would take Enter. With that
    // off, Enter goes to the no button even while yes has the focus.
    yes_->setAutoDefault(false);
    no_->setDefault(true);
    connect(yes_, &QPushButton::clicked, this, [this] { answer(0); });
    connect(no_, &QPushButton::clicked, this, [this] { answer(1); });
    resize(490, 420);
}

void Frm_JSInfo::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Focus is set on each show, after the base class has handled the event, so that Space as well
    // as Enter picks no at first.
    no_->setFocus();
}

void Frm_JSInfo::answer(int result)
{
    // Stored before accept() or reject(), because either one ends exec(). 0 is yes and 1 is no,
    // the reverse of Qt's own Accepted (1) and Rejected (0).
    result_ = result;
    if (result == 0)
        accept();
    else
        reject();
}

bool Frm_JSInfo::ask(const std::vector<screen::JSInfoRow>& rows, int use, QWidget* parent)
{
    Frm_JSInfo dialog(rows, use, parent);
    dialog.exec();
    return dialog.result() == 0;
}

} // namespace takeoff::ui
