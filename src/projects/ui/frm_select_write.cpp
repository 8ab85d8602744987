#include "projects/ui/frm_select_write.h"

#include "platform/error.h"
#include "common/progress.h"
#include "platform/messages.h"
#include "projects/batch_archive.h"
#include "projects/lha_service.h"
#include "projects/manager.h"
#include "projects/ui/archive_grid.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

namespace mb = platform::mb;

constexpr int kMark = 0, kName = 2, kDate = 3, kColor = 5;
constexpr int kWhite = 16777215;

// A date box: not given while it shows only its mask; given and valid as "YYYY/MM/DD".
struct DateField {
    bool given = false;
    bool valid = false;
    QString text;
};
DateField dateOf(const QLineEdit* box)
{
    DateField d;
    d.text = box->text();
    d.given = !QString(d.text).remove(QLatin1Char('/')).trimmed().isEmpty();
    d.valid = QDate::fromString(d.text, QStringLiteral("yyyy/MM/dd")).isValid();
    return d;
}

QLineEdit* dateBox(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setInputMask(QStringLiteral("9999/99/99;_"));
    return e;
}

} // namespace

Frm_SelectWrite::Frm_SelectWrite(archives::ArchiveHost& host, const QString& folder, QWidget* parent)
    : QDialog(parent), host_(host), s_(host.state()), folder_(folder)
{
    setWindowTitle(QStringLiteral("一括圧縮保存"));
    auto* v = new QVBoxLayout(this);
    folderLine_ = new QLabel(projects::locationLine(s_, folder), this);
    v->addWidget(folderLine_);

    auto* narrowFrame = new QGroupBox(QStringLiteral("絞り込み条件"), this);
    auto* g = new QGridLayout(narrowFrame);
    kanriNo_ = new QLineEdit(narrowFrame);
    kanriNo_->setMaxLength(8);
    g->addWidget(new QLabel(QStringLiteral("管理番号"), narrowFrame), 0, 0);
    g->addWidget(kanriNo_, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("( 8 桁 入 力 )"), narrowFrame), 0, 2);
    from_ = dateBox(narrowFrame);
    to_ = dateBox(narrowFrame);
    g->addWidget(new QLabel(QStringLiteral("日　　　付"), narrowFrame), 1, 0);
    g->addWidget(from_, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("～"), narrowFrame), 1, 2);
    g->addWidget(to_, 1, 3);
    narrow_ = new QPushButton(QStringLiteral("絞り込み"), narrowFrame);
    g->addWidget(narrow_, 1, 4);
    v->addWidget(narrowFrame);

    grid_ = archives::ui::makeFileGrid(this, {QStringLiteral("選択"), QStringLiteral("管理番号"), QStringLiteral("工事名称"),
                                              QStringLiteral("更新日付"), QStringLiteral("編集状況"), QString()});
    grid_->setColumnHidden(kColor, true);
    v->addWidget(grid_, 1);

    auto* saveFrame = new QGroupBox(QStringLiteral("保存情報"), this);
    auto* sg = new QGridLayout(saveFrame);
    dest_ = new QLineEdit(saveFrame);
    browse_ = new QPushButton(QStringLiteral("参照"), saveFrame);
    sg->addWidget(new QLabel(QStringLiteral("保存場所"), saveFrame), 0, 0);
    sg->addWidget(dest_, 0, 1);
    sg->addWidget(browse_, 0, 2);
    register_ = new QCheckBox(QStringLiteral("　物件管理番号・背景色・備考を保存"), saveFrame);
    sg->addWidget(register_, 1, 0, 1, 3);
    v->addWidget(saveFrame);

    auto* bottom = new QHBoxLayout;
    status_ = new QLabel(QStringLiteral("圧縮状況："), this);
    progress_ = new QProgressBar(this);
    progress_->setValue(0);
    bottom->addWidget(status_);
    bottom->addWidget(progress_, 1);
    v->addLayout(bottom);
    all_ = new QPushButton(QStringLiteral("全選択"), this);
    none_ = new QPushButton(QStringLiteral("全解除"), this);
    ok_ = new QPushButton(QStringLiteral("ＯＫ"), this);
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    archives::ui::addButtonRow(v, {all_, none_}, {ok_, cancel_});

    connect(narrow_, &QPushButton::clicked, this, &Frm_SelectWrite::narrowClicked);
    connect(browse_, &QPushButton::clicked, this, &Frm_SelectWrite::browseClicked);
    connect(ok_, &QPushButton::clicked, this, &Frm_SelectWrite::okClicked);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(all_, &QPushButton::clicked, this, [this] { markAll(true); });
    connect(none_, &QPushButton::clicked, this, [this] { markAll(false); });
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section >= 1 && section <= 4)
            sortByColumn(section + 1);
    });
    BukkenListRead(false);
}

Frm_SelectWrite::~Frm_SelectWrite() = default;

void Frm_SelectWrite::Display(archives::ArchiveHost& host, const QString& folder, QWidget* parent)
{
    Frm_SelectWrite w(host, folder, parent);
    w.exec();
}

void Frm_SelectWrite::BukkenListRead(bool narrow)
{
    std::optional<archives::Narrowing> n;
    if (narrow) {
        n = archives::Narrowing{kanriNo_->text(), {}, {}};
        if (const auto d = dateOf(from_); d.given)
            n->from = d.text;
        if (const auto d = dateOf(to_); d.given)
            n->to = d.text;
    }
    QList<archives::BatchRow> rows;
    grid_->setUpdatesEnabled(false);
    try {
        rows = archives::batchRows(s_, folder_, n);
    } catch (const platform::Error& e) {
        grid_->setUpdatesEnabled(true);
        Module1::box(e.description(), mb::OKOnly);
        return;
    }
    grid_->setRowCount(0);
    grid_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        auto* mark = new QTableWidgetItem;
        mark->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        mark->setCheckState(Qt::Unchecked);
        grid_->setItem(r, kMark, mark);
        const QStringList cells{rows[r].kanriNo, rows[r].name, rows[r].date, rows[r].holder,
                                QString::number(rows[r].color.value_or(kWhite))};
        for (int c = 0; c < cells.size(); ++c)
            grid_->setItem(r, c + 1, new QTableWidgetItem(cells[c]));
    }
    if (rows.isEmpty() && !noteShown_) {
        noteShown_ = true;
        Module1::box(QStringLiteral("該当する物件が存在しません"), mb::Information, archives::kTitleConfirm);
    }
    grid_->setUpdatesEnabled(true);
    if (!rows.isEmpty())
        grid_->setCurrentCell(0, kName);
    paintRows();
}

void Frm_SelectWrite::paintRows()
{
    for (int r = 0; r < grid_->rowCount(); ++r) {
        const auto* c = grid_->item(r, kColor);
        const int rgb = c ? c->text().toInt() : kWhite;
        for (int col = 0; col < grid_->columnCount(); ++col)
            if (auto* item = grid_->item(r, col))
                item->setBackground(projects::rgbColor(rgb));
    }
}

void Frm_SelectWrite::narrowClicked()
{
    noteShown_ = false;
    const DateField from = dateOf(from_), to = dateOf(to_);
    if (kanriNo_->text().isEmpty() && !from.given && !to.given) {
        BukkenListRead(false);
        return;
    }
    // A date that is no date cannot narrow anything: the same refusal.
    if ((from.given && !from.valid) || (to.given && !to.valid)
        || (from.given && to.given && QDate::fromString(from.text, QStringLiteral("yyyy/MM/dd"))
                                              .daysTo(QDate::fromString(to.text, QStringLiteral("yyyy/MM/dd"))) < 0)) {
        Module1::box(QStringLiteral("条件が不正です。もう一度日付を確認してください。"), mb::OKOnly, QStringLiteral("入力エラー"));
        return;
    }
    BukkenListRead(true);
}

void Frm_SelectWrite::browseClicked()
{
    const QString path = platform::Messages::current().folderDialog(QStringLiteral("ﾌｫﾙﾀﾞを選択してください")).value_or(QString());
    dest_->setText(path.trimmed());
}

void Frm_SelectWrite::markAll(bool on)
{
    for (int r = 0; r < grid_->rowCount(); ++r)
        if (auto* m = grid_->item(r, kMark))
            m->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void Frm_SelectWrite::sortByColumn(int column)
{
    const int c = column - 1;
    directions_[c] = directions_[c] == 1 ? 2 : 1;
    struct Row {
        Qt::CheckState mark;
        QStringList cells;
    };
    QList<Row> rows;
    for (int r = 0; r < grid_->rowCount(); ++r) {
        Row row{grid_->item(r, kMark)->checkState(), {}};
        for (int col = 1; col < grid_->columnCount(); ++col)
            row.cells << (grid_->item(r, col) ? grid_->item(r, col)->text() : QString());
        rows.append(row);
    }
    const bool up = directions_[c] == 1;
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        const QString& x = a.cells[c - 1];
        const QString& y = b.cells[c - 1];
        if (x != y)
            return up ? x < y : x > y;
        return a.cells[kName - 1] < b.cells[kName - 1];
    });
    for (int r = 0; r < rows.size(); ++r) {
        grid_->item(r, kMark)->setCheckState(rows[r].mark);
        for (int col = 1; col < grid_->columnCount(); ++col)
            grid_->item(r, col)->setText(rows[r].cells[col - 1]);
    }
    paintRows();
}

void Frm_SelectWrite::okClicked()
{
    if (dest_->text().trimmed().isEmpty()) {
        Module1::box(QStringLiteral("保存場所が選択されていません。[参照]ボタンから保存場所を選択して下さい。"), mb::OKOnly,
                     archives::kTitleConfirm);
        return;
    }
    QStringList names;
    for (int r = 0; r < grid_->rowCount(); ++r) {
        const auto* name = grid_->item(r, kName);
        if (name && !name->text().isEmpty() && grid_->item(r, kMark)->checkState() == Qt::Checked)
            names << name->text();
    }
    if (names.isEmpty()) {
        Module1::box(QStringLiteral("圧縮する工事名称にチェックをして下さい。"), mb::OKOnly, archives::kTitleConfirm);
        return;
    }
    if (Module1::box(QString::number(names.size()) + QStringLiteral("件の一括圧縮を実行します。よろしいですか"),
                     mb::YesNo | mb::Exclamation, QStringLiteral("最終確認"))
        != mb::Yes)
        return;
    status_->setText(QStringLiteral("圧縮状況：圧縮中..."));
    progress_->setMaximum(static_cast<int>(names.size()));
    progress_->setValue(0);
    bool failed = false; // or stopped
    {
        // One run window for the whole batch, with its stop button.
        progress::FileJob job(QStringLiteral("一括圧縮保存"));
        for (const QString& name : std::as_const(names)) {
            // The run ends at the first project whose save fails (after its message).
            if (archives::saveBatchProject(host_, folder_, name, dest_->text().trimmed(), register_->isChecked())
                    == archives::Outcome::Failed
                || progress::stopped()) {
                failed = true;
                break;
            }
            progress_->setValue(progress_->value() + 1);
        }
    }
    status_->setText(QStringLiteral("圧縮状況："));
    // A failed save ends with its own message, a stopped run with none.
    if (!failed)
        Module1::box(QStringLiteral("圧縮ファイルの保存が終了しました。"), mb::OKOnly, archives::kTitleConfirm);
    host_.refreshList();
    accept();
}
