/*
 * Shows two lists side by side for the cost item chosen in a combo and hands a picked row to the
 * calling screen. The constructor builds the controls, places the window, takes the context codes
 * from the desk's state and selects the matching combo entry; fillLists() then reads both lists
 * and applies the search keys. A double click or Enter goes through pickRow() to the Link
 * functions. The same class serves the name master and the project's additions, and additions()
 * picks the database, the context and the search controls.
 */
#include "masters/ui/linked_picker.h"


#include "common/sjis_text.h"
#include "common/wildcard.h"
#include "masters/pickers/picker_list.h"
#include "masters/pickers/transfer.h"
#include "masters/ui/picker_desk.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "platform/ui/window_keeper.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

using pickers::PickSource;

namespace {

// Stored sizes are in units of 15 to the pixel: 10710 gives 714 pixels, and toTwips(714) gives
// 10710 again. The division drops a remainder.
int toPx(int twips) { return twips / 15; }
int toTwips(int px) { return px * 15; }

void showError(const QString& text)
{
    platform::msgBox(text, platform::mb::Exclamation, QStringLiteral("確認"));
}

} // namespace

LinkedPicker::LinkedPicker(PickerDesk& desk, const pickers::WindowKind& kind)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      desk_(desk), kind_(kind)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(kind.name);
    setWindowTitle(kind.caption);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    QAction* close = bar->addAction(QStringLiteral("閉じる(&C)"));
    close->setObjectName(QStringLiteral("mnu_Close"));
    connect(close, &QAction::triggered, this, &QWidget::close);
    QAction* twin = bar->addAction(additions() ? QStringLiteral("名称ﾏｽﾀｰ(&M)") : QStringLiteral("追加名称(&M)"));
    twin->setObjectName(QStringLiteral("mnu_MstView"));
    connect(twin, &QAction::triggered, this, [this] {
        // The current codes go into the other source's context before the open, because a picker
        // takes its context while it is being built.
        desk_.state().context(additions() ? PickSource::Master : PickSource::Additions) = {shumokuCd_, kamokuCd_};
        desk_.open(8, additions() ? pickers::kOpenMaster : pickers::kOpenAdditions);
    });

    cboKamoku = new QComboBox(this);
    cboKamoku->setObjectName(QStringLiteral("cboKamoku"));
    cboKamoku->setMaxVisibleItems(20);
    layout->addWidget(cboKamoku);
    auto* lists = new QGridLayout;
    const int searchType = desk_.state().searchType;
    for (int i = 0; i < 2; ++i) {
        lists->addWidget(new QLabel(i == 0 ? QStringLiteral("材料") : QStringLiteral("規格"), this), 0, i);
        if (!additions()) {
            auto* box = new QHBoxLayout;
            auto* prefix = new QRadioButton(QStringLiteral("前方一致"), this);
            optFuzzy[size_t(i)] = new QRadioButton(QStringLiteral("あいまい"), this);
            (searchType == 0 ? prefix : optFuzzy[size_t(i)])->setChecked(true);
            txtSearchKey[size_t(i)] = new QLineEdit(this);
            txtSearchKey[size_t(i)]->setObjectName(QStringLiteral("txtSearchKey_%1").arg(i));
            cmdSearch[size_t(i)] = new QPushButton(QStringLiteral("検索"), this);
            cmdSearch[size_t(i)]->setObjectName(QStringLiteral("cmdSearch_%1").arg(i));
            cmdSearch[size_t(i)]->setAutoDefault(false);
            box->addWidget(prefix);
            box->addWidget(optFuzzy[size_t(i)]);
            box->addWidget(txtSearchKey[size_t(i)], 1);
            box->addWidget(cmdSearch[size_t(i)]);
            lists->addLayout(box, 1, i);
            connect(cmdSearch[size_t(i)], &QPushButton::clicked, this, [this] { fillLists(); });
            connect(txtSearchKey[size_t(i)], &QLineEdit::returnPressed, this, [this] { fillLists(); });
        }
        grids_[size_t(i)] = std::make_unique<platform::GridModel>(7, 60);
        platform::GridModel& g = *grids_[size_t(i)];
        g.setHeaderNumbers(false);
        g.setProtected(true);
        // The six narrow columns hold the pieces of the code, which pickRow() joins again; column
        // 7 holds the name.
        for (int c = 1; c <= 6; ++c)
            g.setColWidth(c, 2);
        g.setColWidth(7, 30.62);
        spd[size_t(i)] = new platform::GridView(this);
        spd[size_t(i)]->setObjectName(i == 0 ? QStringLiteral("spdZairyo") : QStringLiteral("spdKikaku"));
        spd[size_t(i)]->setGridModel(&g);
        lists->addWidget(spd[size_t(i)], 2, i);
        connect(spd[size_t(i)], &platform::GridView::cellDoubleClicked, this, [this, i](int, int row) { pickRow(i, row); });
        connect(spd[size_t(i)], &platform::GridView::keyDown, this, [this, i](platform::GridKeyEvent* e) {
            if (e->key != Qt::Key_Return && e->key != Qt::Key_Enter)
                return;
            e->key = 0;
            pickRow(i, grids_[size_t(i)]->activeRow());
        });
    }
    layout->addLayout(lists, 1);

    // Placement: the one record of both windows, else against the right edge.
    const pickers::Placement& p = desk_.state().linkPlace;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Opened from a grid's cell: beside that cell, at its kept size.
    const QRect at = PickerDesk::openingPlace(p.isSet() ? QSize(toPx(p.width), toPx(p.height)) : QSize(toPx(10710), avail.height()));
    if (!at.isEmpty()) {
        setGeometry(platform::ui::clientInScreen(at));
    } else if (p.isSet()) {
        setGeometry(platform::ui::clientInScreen(QRect(toPx(p.left), toPx(p.top), toPx(p.width), toPx(p.height))));
    } else {
        setGeometry(platform::ui::clientInScreen(QRect(avail.left() + avail.width() - toPx(10590), avail.top(), toPx(10710), avail.height())));
    }

    // Context: taken once, all four codes emptied.
    const pickers::PickContext ctx = desk_.state().takeContext(additions() ? PickSource::Additions : PickSource::Master);
    desk_.state().takeContext(additions() ? PickSource::Master : PickSource::Additions);
    // A blank code falls back to "20", while the cost item code may stay empty and then selects
    // the first combo entry.
    shumokuCd_ = ctx.shumoku.trimmed().isEmpty() ? QStringLiteral("20") : ctx.shumoku;
    kamokuCd_ = ctx.kamoku;
    platform::db::Connection* c = additions() ? desk_.projectDatabase() : desk_.nameMaster();
    std::vector<pickers::ComboEntry> entries;
    try {
        // A missing connection is turned into the same error as a database that cannot be opened,
        // so one handler reports both. The entries then stay empty and the lists are not read,
        // which spares the user further messages.
        if (!c)
            throw platform::Error(3024, QStringLiteral("開けません"));
        entries = pickers::ReadKamokuCombo(*c);
    } catch (const platform::Error& e) {
        showError(e.number() == 3024 ? QStringLiteral("開けません") : e.description());
    }
    // With entries present the first one is the default. The first later entry with the same
    // three-character code replaces it, and as chosen is then no longer 0 the search stops
    // matching.
    int chosen = entries.empty() ? -1 : 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        cboKamoku->addItem(entries[i].name, entries[i].code);
        if (chosen == 0 && i > 0 && pickers::listCode(entries[i].code, 3) == pickers::listCode(kamokuCd_, 3)
            && !kamokuCd_.trimmed().isEmpty())
            chosen = static_cast<int>(i);
    }
    // This signal comes only from a choice by the user, not from setCurrentIndex(), so the first
    // fill below is called by hand.
    connect(cboKamoku, &QComboBox::activated, this, [this](int) { fillLists(); });
    if (chosen >= 0) {
        cboKamoku->setCurrentIndex(chosen);
        fillLists();
    }
}

LinkedPicker::~LinkedPicker() = default;

void LinkedPicker::fillLists()
{
    const int index = cboKamoku->currentIndex();
    if (index < 0)
        return;
    // Blanks in the three-character code become zeros before the lookup: " 12" is read as "012".
    kamokuCd_ = pickers::listCode(cboKamoku->itemData(index).toString(), 3).replace(QLatin1Char(' '), QLatin1Char('0'));
    platform::db::Connection* c = additions() ? desk_.projectDatabase() : desk_.nameMaster();
    for (int i = 0; i < 2; ++i) {
        platform::GridModel& g = *grids_[size_t(i)];
        // The list is emptied before the read, so a failure leaves it blank instead of showing
        // rows of the former cost item. The loop then goes on to the other list.
        g.clearAll();
        // The copy narrows the window's kind to one table for this read; kind_ itself must stay as
        // it is for later fills.
        pickers::WindowKind w = kind_;
        w.tables = {i == 0 ? meisho::NameTable::Zairyo : meisho::NameTable::Tekiyo};
        std::vector<pickers::ListRow> rows;
        try {
            if (!c)
                throw platform::Error(3024, QStringLiteral("開けません"));
            rows = pickers::ReadNestedList(*c, w, {}, kamokuCd_);
        } catch (const platform::Error& e) {
            showError(e.number() == 3024 ? QStringLiteral("開けません") : e.description());
            continue;
        }
        const int n = static_cast<int>(rows.size());
        // Additions get at least 60 rows, the master 55 blank rows after its data: 10 rows read
        // give 60 or 65, and 100 give 100 or 155.
        g.setMaxRows(additions() ? std::max(n, 60) : n + 55);
        for (int r = 0; r < n; ++r)
            for (int col = 0; col < rows[size_t(r)].size(); ++col)
                g.setText(col + 1, r + 1, rows[size_t(r)][col]);
        // Rows hidden by an earlier search are shown again first, since an empty key skips the
        // search below and would leave them hidden.
        for (int r = 1; r <= g.maxRows(); ++r)
            g.setRowHidden(r, false);
        if (!additions() && !txtSearchKey[size_t(i)]->text().isEmpty()) {
            const QString key = txtSearchKey[size_t(i)]->text();
            // The key "ab" becomes "*ab*" with あいまい ticked and "ab*" otherwise. Rows that do not
            // match are hidden, not removed, so row numbers stay those of the data.
            const QString pattern = optFuzzy[size_t(i)]->isChecked() ? QLatin1Char('*') + key + QLatin1Char('*')
                                                                     : key + QLatin1Char('*');
            for (int r = 1; r <= n; ++r)
                g.setRowHidden(r, !kyotu::WildcardMatch(g.text(7, r), pattern, {false, true}));
        }
        if (n > 0)
            g.setActiveCell(7, 1);
    }
}

void LinkedPicker::pickRow(int list, int row)
{
    platform::GridModel& g = *grids_[size_t(list)];
    pickers::LinkedPick p;
    // The code columns are joined in order, so their texts must keep any blanks they hold. The
    // cost item code is then cut from the first three bytes of the result.
    for (int c = 1; c <= 6; ++c)
        p.code += g.text(c, row);
    p.name = g.text(7, row);
    p.kamokuCode = kyotu::SjisMidB(p.code, 1, 3);
    p.source = additions() ? PickSource::Additions : PickSource::Master;
    if (list == 0)
        pickers::Func_name::LinkZairyo_Set(desk_.state(), p);
    else
        pickers::Func_name::LinkKikaku_Set(desk_.state(), p);
}

void LinkedPicker::closeEvent(QCloseEvent* e)
{
    // A minimized or maximized window has no size worth keeping, so the earlier record stays.
    if (!isMinimized() && !isMaximized()) {
        const QRect g = geometry();
        // The record takes height before width, and in stored units, as the constructor converts
        // all four values back to pixels.
        desk_.state().linkPlace = {toTwips(g.left()), toTwips(g.top()), toTwips(g.height()), toTwips(g.width())};
    }
    e->accept();
    desk_.linkedClosed(this);
}
