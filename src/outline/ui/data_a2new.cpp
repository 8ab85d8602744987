#include "outline/ui/data_a2new.h"

#include "app/locks.h"
#include "app/name_kinds.h"
#include "app/open_project.h"
#include "app/options.h"
#include "common/grid_helpers.h"
#include "common/key_filters.h"
#include "common/sjis_text.h"
#include "common/ui/inp_seqno.h"
#include "outline/ui/char_grid_screen.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "shell/ui/mdi_data_main.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace a2 = outline::a2;
namespace mb = platform::mb;
using modCreateA2Data::Line;

namespace {

constexpr int kSeqCol = 14;
// The name caches the screen holds: 種目, 科目, 集計, 内外, 仕上区分 of the
// name master and of the project.
constexpr int kCacheKinds[] = {1, 11, 3, 13, 5, 15, 32, 42, 33, 43};

// Pick kinds of the code columns 1, 3, 5, 7, 9 by stored type.
int pickKind(int type, int col)
{
    const int level = (col - 1) / 2;
    static const int kinds[7][5] = {{0, 0, 0, 0, 0},  {1, 3, 5, 0, 0},   {1, 3, 5, 0, 0},  {1, 3, 5, 13, 0},
                                    {1, 3, 5, 11, 12}, {1, 13, 3, 5, 0}, {1, 11, 12, 3, 5}};
    return type >= 0 && type <= 6 && level >= 0 && level < 5 ? kinds[type][level] : 0;
}

// The caption of a code column holding the elements of a pick kind.
QString elementCaption(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("種目");
    case 3: return QStringLiteral("科目");
    case 5: return QStringLiteral("集計");
    case 11: return QStringLiteral("内外");
    case 12: return QStringLiteral("仕上区分");
    case 13: return QStringLiteral("内外･仕上区分");
    default: return QString();
    }
}

} // namespace

Data_A2New::Data_A2New(MDI_data_main& shell, app::OpenProject& project)
    : OutlineScreen(shell, project, QStringLiteral("Data_A2New"), QStringLiteral("概要３科目"))
{
    for (size_t type = 0; type < grids_.size(); ++type) {
        auto& g = grids_[type];
        g = std::make_unique<platform::GridModel>(a2::kCols, 50);
        // Each code column is headed by the element the type puts there and
        // its name column by 名称; a column the type leaves unused stays
        // blank (it is hidden). The long 内外･仕上区分 widens its column to
        // show the whole caption.
        for (int c = 1; c <= 9; c += 2) {
            const QString element = elementCaption(pickKind(int(type), c));
            g->setText(c, 0, element);
            g->setText(c + 1, 0, element.isEmpty() ? QString() : QStringLiteral("名称"));
            if (element.size() > 4)
                g->setColWidth(c, 14);
        }
        const char* heads[] = {"内外", "仕上区分", "明細", "SEQ"};
        for (int c = 11; c <= a2::kCols; ++c)
            g->setText(c, 0, QString::fromUtf8(heads[c - 11]));
        for (int c : {2, 4, 6, 8, 10, 13, 14})
            g->setLocked(platform::CellRange::column(c), true);
        g->setProtected(true);
    }
    SS = new platform::GridView(this);
    SS->setObjectName(QStringLiteral("SS"));
    for (int c : {1, 3, 5, 7, 9})
        SS->setImeEnabled(c, false);
    // The summary flags take 有 and 無, their digits 1 and 0 (either width)
    // and a blank; anything else is refused, as it would be saved as 0.
    for (int c : {11, 12})
        SS->setKeyFilter(c, [](int key) {
            const int flags[] = {'0', '1', ' ', qint16(0x974C), qint16(0x96B3), qint16(0x824F), qint16(0x8250)};
            return std::find(std::begin(flags), std::end(flags), key) != std::end(flags) ? 0 : 1;
        });
    connect(SS, &platform::GridView::keyDown, this, &Data_A2New::onKeyDown);
    connect(SS, &platform::GridView::cellChanged, this, [this](int col, int row) {
        modified_ = true;
        if (col % 2 == 1 && col <= 9)
            showNames(row);
        if (col == 11 || col == 12)
            showFlag(col, row);
    });
    // Pasted or cut blocks: their summary flags are shown as words too.
    connect(SS, &platform::GridView::cellsChanged, this, [this](const platform::CellRange& block) {
        modified_ = true;
        const int last = grid().maxRows();
        for (int row = block.allRows() ? 1 : block.row1; row <= (block.allRows() ? last : std::min(block.row2, last)); ++row)
            for (int col : {11, 12})
                if (block.contains(col, row))
                    showFlag(col, row);
    });

    cmbKaiSumType = new QComboBox(this);
    cmbKaiSumType->setObjectName(QStringLiteral("cmbKaiSumType"));
    cmbSumType = new QComboBox(this);
    cmbSumType->setObjectName(QStringLiteral("cmbSumType"));
    connect(cmbSumType, &QComboBox::activated, this, [this](int i) { chooseType(i); });
    connect(cmbKaiSumType, &QComboBox::activated, this, [this](int i) { chooseKaibetu(i); });
    picSumType = new QWidget(this);
    picSumType->setObjectName(QStringLiteral("picSumType"));
    auto* panel = new QHBoxLayout(picSumType);
    lblSumType = new QLabel(picSumType);
    chkSumType = new QCheckBox(picSumType);
    chkSumType->setObjectName(QStringLiteral("chkSumType"));
    panel->addWidget(lblSumType);
    panel->addWidget(chkSumType);
    for (int i = 0; i < 2; ++i) {
        optSumType[size_t(i)] = new QRadioButton(picSumType);
        optSumType[size_t(i)]->setObjectName(QStringLiteral("optSumType_%1").arg(i));
        panel->addWidget(optSumType[size_t(i)]);
        connect(optSumType[size_t(i)], &QRadioButton::clicked, this, [this, i] {
            modified_ = true;
            options_.sumOrder = i;
            deriveFloorElements();
        });
    }
    connect(chkSumType, &QCheckBox::clicked, this, [this](bool on) {
        modified_ = true;
        options_.sumSel = on;
        if (on)
            deriveFloorElements();
    });

    auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    Com_Create = button("Com_Create", "科目ﾃﾞｰﾀ作成");
    Com_H1 = button("Com_H1", "部分");
    Com_H2 = button("Com_H2", "タイプ");
    Insert = button("Insert", "行追加");
    Com_EXIT = button("Com_EXIT", "閉じる");
    connect(Com_H1, &QPushButton::clicked, this, [this] {
        SS->stopEdit();
        outline::SwitchOutline3(*this, outline::Outline3::Parts, shell_, project_, pickerCalls());
    });
    connect(Com_H2, &QPushButton::clicked, this, [this] {
        SS->stopEdit();
        outline::SwitchOutline3(*this, outline::Outline3::Types, shell_, project_, pickerCalls());
    });
    connect(Com_Create, &QPushButton::clicked, this, &Data_A2New::createCostItems);
    connect(Insert, &QPushButton::clicked, this, [this] {
        grid().setMaxRows(grid().maxRows() + 100);
        SS->setFocus();
    });
    connect(Com_EXIT, &QPushButton::clicked, this, &OutlineScreen::closeFromButton);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("階別指示"), this));
    top->addWidget(cmbKaiSumType);
    top->addWidget(new QLabel(QStringLiteral("集計ﾀｲﾌﾟ"), this));
    top->addWidget(cmbSumType, 1);
    for (QPushButton* b : {Com_Create, Com_H1, Com_H2, Insert, Com_EXIT})
        top->addWidget(b);
    body()->addLayout(top);
    body()->addWidget(picSumType);
    body()->addWidget(SS, 1);

    buildMenus();
    Form_Load();
}

Data_A2New::~Data_A2New()
{
    if (namesLoaded_)
        for (int k : kCacheKinds)
            project_.names().clear(k);
}

// The summary flags show "有" or "無". Typed keys are limited to these, their
// digits and blanks, and a cell's last character is the flag meant: a digit
// typed alone or after the word already there, or pasted, is shown, and so
// saved, as the word it stands for.
void Data_A2New::showFlag(int col, int row)
{
    const QString typed = grid().text(col, row).trimmed();
    const QChar last = typed.isEmpty() ? QChar() : typed.back();
    const QString flag = last == u'1' || last == u'１' || last == u'有'   ? QStringLiteral("有")
                       : last == u'0' || last == u'０' || last == u'無' ? QStringLiteral("無")
                                                                         : typed;
    if (flag != grid().text(col, row))
        grid().setText(col, row, flag);
}

platform::GridModel& Data_A2New::grid() { return *grids_[size_t(std::clamp(options_.type, 0, 6))]; }

void Data_A2New::buildMenus()
{
    addEditMenu();
    attachGridMouse(SS, 13, 12, false);
    addHiroiMenu(shell::Cmd::Gaiyou3);
    QList<std::pair<QString, int>> kinds;
    const char* names[] = {"種目", "部分", "科目", "部位", "集計", "ﾀｲﾌﾟ", "部屋", "材料", "摘要", "内外", "仕上区分", "内外・仕上区分"};
    const int openKinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14};
    for (int i = 0; i < 12; ++i)
        kinds.append({QString::fromUtf8(names[i]), openKinds[i]});
    addMasterMenu(kinds, this, true);
    addWindowMenu();
}

void Data_A2New::Form_Load()
{
    loading_ = true;
    platform::db::Connection* c = project_.project();
    try {
        for (int k : kCacheKinds)
            project_.loadNames(k);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical, QStringLiteral("概要３"));
    }
    namesLoaded_ = true;
    try {
        symbols_ = modCreateA2Data::ReadCostItemSymbols(
            app::SharedConnection(project_.connections(), project_.state(), modDBCommon::Shared::KamokuKigo));
    } catch (const platform::Error&) {
        // Without the symbol list, symbols show no name.
    }
    if (c) {
        try {
            settings_ = modCreateA2Data::ReadSettings(*c, 0);
            options_ = a2::LoadA2Options(*c, settings_.typeCoexist);
            if (options_.type != 0) {
                const std::vector<Line> stored = modCreateA2Data::LoadA2Grid(*c, options_.type);
                const int rows = int(stored.size());
                setLines(stored, 0);
                grid().setMaxRows(rows + 10 > 50 ? rows + 10 : 50);
            }
        } catch (const platform::Error& e) {
            platform::msgBox(e.info().description, mb::Critical, QStringLiteral("Error"));
        }
    }
    cmbKaiSumType->addItems(a2::KaibetuEntries(settings_.typeCoexist));
    cmbKaiSumType->setCurrentIndex(options_.rowFound ? options_.kaibetuEntry : -1);
    cmbSumType->addItems(a2::TypeEntries());
    cmbSumType->setCurrentIndex(a2::EntryOfType(options_.type));
    chkSumType->setChecked(options_.sumSel);
    optSumType[size_t(options_.sumOrder)]->setChecked(true);
    chooseKaibetu(options_.rowFound ? options_.kaibetuEntry : 1);
    showType();
    showNames(0);
    shell_.setEnabled(QStringLiteral("Zoom_0"), false);
    shell_.setEnabled(QStringLiteral("Zoom_1"), false);
    loading_ = false;
    modified_ = false;
}

void Data_A2New::showType()
{
    SS->setGridModel(&grid());
    SS->setVisible(options_.type != 0);
    const bool costFirstOffered = options_.type >= 1 && options_.type <= 4;
    optSumType[1]->setVisible(costFirstOffered);
    if (!costFirstOffered)
        optSumType[0]->setChecked(true);
    for (int c = 1; c <= 9; c += 2) {
        const bool used = pickKind(options_.type, c) != 0;
        grid().setColHidden(c, !used);
        grid().setColHidden(c + 1, !used);
    }
    // The 科目 column takes digits and capitals (a symbol in place of a
    // code), the other code columns digits.
    for (int c = 1; c <= 9; c += 2) {
        if (pickKind(options_.type, c) == 3)
            SS->setKeyFilter(c, [](int key) { return func::KeyChk_AlphaNum(key, func::AlphaNumKeys::Capitals); });
        else
            SS->setKeyFilter(c, &func::KeyChk_DigitSpace);
    }
    grid().setColHidden(11, options_.type != 1 && options_.type != 2);
    grid().setColHidden(12, options_.type != 1 && options_.type != 2);
}

bool Data_A2New::chooseType(int entry)
{
    const int newType = a2::TypeOfEntry(entry);
    if (options_.type != 0 && newType != options_.type && grid().lastDataRow() > 0) {
        if (platform::msgBox(QStringLiteral("変更前の集計ﾀｲﾌﾟに明細が入力されています。\r\n集計ﾀｲﾌﾟを変更すると前に入力した集計ﾀｲﾌﾟの明細が\r\n"
                                            "削除されますがよろしいですか。"),
                             mb::YesNo | mb::Exclamation | mb::DefaultButton2) != mb::Yes) {
            cmbSumType->setCurrentIndex(a2::EntryOfType(options_.type));
            return false;
        }
    }
    if (!loading_) {
        options_.type = newType;
        options_.elements = a2::Elements(newType);
        if (newType == 5 || newType == 6)
            options_.sumOrder = 0;
        options_.floorElements = a2::FloorElements(newType, options_.sumOrder);
    }
    cmbSumType->setCurrentIndex(entry);
    showType();
    modified_ = true;
    return true;
}

void Data_A2New::chooseKaibetu(int entry)
{
    if (!loading_)
        options_.kaibetuEntry = entry;
    picSumType->setVisible(entry != 1);
    const bool byType = entry == 2;
    const QString what = byType ? QStringLiteral("ﾀｲﾌﾟ別") : settings_.typeCoexist ? QStringLiteral("階別(ﾀｲﾌﾟ別)") : QStringLiteral("階別");
    lblSumType->setText(what + QStringLiteral("科目別集計"));
    chkSumType->setText(what + QStringLiteral("科目別集計表を作成する"));
    optSumType[0]->setText(what + QStringLiteral("科目別に集計"));
    optSumType[1]->setText(QStringLiteral("科目別") + what + QStringLiteral("に集計"));
    modified_ = true;
}

void Data_A2New::deriveFloorElements()
{
    if (!loading_)
        options_.floorElements = a2::FloorElements(options_.type, options_.sumOrder);
}

int Data_A2New::nameKindOf(int col) const
{
    const int codeCol = col % 2 == 0 ? col - 1 : col;
    return pickKind(options_.type, codeCol);
}

void Data_A2New::showNames(int row)
{
    platform::GridModel& g = grid();
    const int first = row > 0 ? row : 1, last = row > 0 ? row : g.lastDataRow();
    const modMstBuf::MstBuf& names = project_.names();
    for (int r = first; r <= last; ++r)
        for (int c = 1; c <= 9; c += 2) {
            const int kind = pickKind(options_.type, c);
            QString code = g.text(c, r).trimmed();
            if (!kind || code.isEmpty()) {
                if (kind)
                    g.setText(c + 1, r, QString());
                continue;
            }
            if (kind == 3 && !code.front().isDigit())
                code = symbols_.value(code, code).trimmed();
            const QString padded = kyotu::PadZeroLB(code, kind == 1 ? 2 : 3);
            QString name;
            switch (kind) {
            case 1: name = names.getName(meisho::projectKind(meisho::NameTable::Shumoku), padded); break;
            case 3: name = names.getName(meisho::projectKind(meisho::NameTable::Kamoku), padded); break;
            case 5: name = names.getName(meisho::projectKind(meisho::NameTable::Shukei), padded); break;
            case 11: name = names.getName(meisho::projectKind(meisho::NameTable::Naigai), padded); break;
            case 12: name = names.getName(meisho::projectKind(meisho::NameTable::Kubun), padded); break;
            default:
                name = names.getName(meisho::projectKind(meisho::NameTable::Naigai), padded);
                if (name.isEmpty())
                    name = names.getName(meisho::projectKind(meisho::NameTable::Kubun), padded);
            }
            g.setText(c + 1, r, name);
        }
}

std::vector<Line> Data_A2New::lines() const
{
    const platform::GridModel& g = *grids_[size_t(std::clamp(options_.type, 0, 6))];
    std::vector<Line> out(size_t(std::max(0, g.lastDataRow())));
    for (size_t r = 0; r < out.size(); ++r)
        for (int c = 1; c <= a2::kCols; ++c)
            out[r][size_t(c - 1)] = g.text(c, int(r) + 1);
    return out;
}

void Data_A2New::setLines(const std::vector<Line>& lines, int extraRows)
{
    platform::GridModel& g = grid();
    g.clearBlock(platform::CellRange::rows(1, g.maxRows()));
    g.setMaxRows(std::max(50, int(lines.size()) + extraRows));
    for (size_t r = 0; r < lines.size(); ++r)
        for (int c = 1; c <= a2::kCols; ++c)
            g.setText(c, int(r) + 1, lines[r][size_t(c - 1)]);
}

void Data_A2New::createCostItems()
{
    if (options_.type == 0) {
        platform::msgBox(QStringLiteral("集計ﾀｲﾌﾟを選択して下さい。"), mb::Critical);
        return;
    }
    modified_ = true;
    if (platform::msgBox(QStringLiteral("仕上､建具､木材ﾃﾞｰﾀより科目ﾃﾞｰﾀを作成します。よろしいですか。"), mb::YesNo | mb::Question) != mb::Yes)
        return;
    platform::db::Connection* c = project_.project();
    if (!c)
        return;
    SS->stopEdit();
    try {
        modCreateA2Data::Settings st = settings_;
        st.type = options_.type == 2 ? 1 : options_.type;
        st.only999 = false;
        st.addNames = false;
        const std::vector<Line> before = lines();
        st.displayForm = !before.empty();
        const auto r = modCreateA2Data::Build(st, modCreateA2Data::ReadSources(*c, st), before,
                                              modCreateA2Data::ReadWorkTypes(
                                                  *c, app::SharedConnection(project_.connections(), project_.state(),
                                                                             modDBCommon::Shared::MeishoMst)));
        setLines(r.grid, 50);
        showNames(0);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical, QStringLiteral("概要３"));
    }
    SS->setFocus();
}

void Data_A2New::MeiMstSet(const QString& code, int kind)
{
    platform::GridModel& g = grid();
    const int col = recorded_.isSet() ? recorded_.col : g.activeCol();
    const int row = recorded_.isSet() ? recorded_.row : g.activeRow();
    if (col < 1 || col > 9 || col % 2 == 0 || pickKind(options_.type, col) != kind)
        return;
    g.setText(col, row, code.trimmed());
    showNames(row);
    modified_ = true;
}

void Data_A2New::beforePick()
{
    recorded_ = {QStringLiteral("SS"), std::max(1, grid().activeRow()), std::max(1, grid().activeCol()), 0};
}

void Data_A2New::masterReference()
{
    const int kind = nameKindOf(grid().activeCol());
    if (!kind)
        return;
    openPicker(kind >= 11 ? kind + 1 : kind, project_.state().sanshoKind == 1, this);
}

platform::GridModel* Data_A2New::pickGrid(const QString& control)
{
    return control == QLatin1String("SS") ? &grid() : nullptr;
}

void Data_A2New::followUp(pickers::FollowUp, const QString&, int, int row) { showNames(row); }

void Data_A2New::rowCommand(outline::RowCommand which)
{
    using outline::RowCommand;
    SS->stopEdit();
    Module2::CopyState& copy = project_.state().gridCopy;
    platform::GridModel& g = grid();
    auto clearNames = [&g] {
        const int last = g.selCol2();
        if (last % 2 == 1 && last <= 9)
            g.clearBlock({g.selCol1(), g.selRow1(), last + 1, g.selRow2()});
    };
    if (!applyRowCommand(which, g, copy, this))
        return;
    if (which == RowCommand::Cut || which == RowCommand::Clear)
        clearNames();
    modified_ = true;
    showNames(0);
}

void Data_A2New::seqSearch() { FindSeq::SeqSearch(this, project_.toolWindows(), grid(), kSeqCol); }

void Data_A2New::onKeyDown(platform::GridKeyEvent* e)
{
    const int row = grid().activeRow(), col = grid().activeCol();
    const int lastCode = options_.type == 4 || options_.type == 6 ? 9 : options_.type == 3 || options_.type == 5 ? 7 : 5;
    // The last input column of a row: 12 (仕上区分集計) where the type shows
    // it, else the type's last code column (types 3 to 6 have no column 12).
    const auto lastInput = [&](int r) { return grid().isColHidden(12) || grid().isLocked(12, r) ? lastCode : 12; };
    switch (e->key) {
    case Qt::Key_F1: e->key = 0; masterReference(); return;
    case Qt::Key_F7: e->key = 0; seqSearch(); return;
    case Qt::Key_Home:
    case Qt::Key_Clear: e->key = 0; SS->moveActiveCell(1, row); return;
    case Qt::Key_End:
    case Qt::Key_Help: e->key = 0; SS->moveActiveCell(lastInput(row), row); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (!(e->modifiers & Qt::ShiftModifier))
            return;
        e->key = 0;
        if (col == 12)
            SS->moveActiveCell(11, row);
        else if (col == 11)
            SS->moveActiveCell(lastCode, row);
        else if (col >= 3)
            SS->moveActiveCell(((col - 1) / 2 - 1) * 2 + 1, row);
        else if (col >= 2)
            SS->moveActiveCell(1, row);
        else if (row > 1)
            SS->moveActiveCell(lastInput(row - 1), row - 1);
        return;
    }
    default: return;
    }
}

bool Data_A2New::saveOnClose()
{
    SS->stopEdit();
    platform::db::Connection* c = project_.project();
    if (!c)
        return false;
    try {
        a2::SaveCostStructure(*c, options_, a2::SavedRows(options_.type, lines(), settings_), modified_);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical, QStringLiteral("概要３"));
        return false;
    }
    if (namesLoaded_) {
        for (int k : kCacheKinds)
            project_.names().clear(k);
        namesLoaded_ = false;
    }
    releaseAfterSave(app::LockKind::GaiyoKamoku);
    app::ProjectOptions& o = project_.options();
    o.kaibetuSiji = a2::KaibetuValue(options_.kaibetuEntry).trimmed();
    o.kaiKamSumSel = a2::KaiKamSumSel(options_);
    o.kaiKamSumKind = a2::KaiKamSumKind(options_);
    shell_.applyProjectOptions();
    return true;
}
