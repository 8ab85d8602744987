/*
 * Edits background colours in a working copy, settings_, and writes them only on request. The
 * constructor builds both tabs, shows the one that suits the owner, loads the settings and paints
 * the buttons. pick() and the defaults button alter settings_ and repaint; change() saves one tab
 * and closes with Accepted, which Display returns as true. Tab number and colour key together
 * address a button as well as its colour.
 */
#include "finishlist/ui/frm_edit_ssub.h"

#include "common/ui/window_helpers.h"
#include "finishlist/screen_colours.h"
#include "platform/messages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace finishlist::ui {

using overview::ColourSettings;

FrmEditSSub::FrmEditSSub(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmEditSSub"));
    setWindowTitle(QStringLiteral("色の変更"));
    auto* root = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    root->addWidget(tabs_);

    // The key is both the index into buttons_ and the key ColourSettings knows the colour by, so
    // the order of the entries can change freely but the keys cannot.
    struct Item {
        int key;
        const char* name;
        const char16_t* label;
    };
    // Top to bottom as the dialog shows them.
    const std::vector<Item> teikei{{6, "BuikikakuMei", u"部位規格名称"}, {1, "Yukayane", u"床､屋根"},
                                   {2, "Habaki", u"巾木､屋根周長"},     {3, "Kabe", u"壁"},
                                   {4, "Tenjou", u"天井"},              {5, "Mawaributi", u"廻縁"},
                                   {7, "Zatu", u"雑・その他"}};
    // This tab uses keys 1, 2, 5 and 6 only. Its slots for 3, 4 and 7 stay null in buttons_, and
    // code that walks the keys has to test for that.
    const std::vector<Item> hiroi{{6, "Command9", u"付属材規格"}, {2, "Command7", u"場所・材料・規格"},
                                  {1, "Command8", u"部位・単位・集計先"}, {5, "Command4", u"入力不可セル"}};
    const char* changeNames[2] = {"OK", "Command3"};
    const char* cancelNames[2] = {"CANCEL", "Command2"};
    const char* defaultNames[2] = {"initial", "Command1"};
    const char16_t* captions[2] = {u"仕上一覧表", u"仕上表・仕上拾い"};
    for (int tab = 0; tab < 2; ++tab) {
        auto* page = new QWidget(tabs_);
        auto* pageLayout = new QVBoxLayout(page);
        auto* frame = new QGroupBox(QStringLiteral("背景色"), page);
        auto* grid = new QGridLayout(frame);
        int row = 0;
        for (const Item& it : tab == 0 ? teikei : hiroi) {
            auto* b = new QPushButton(frame);
            b->setObjectName(QLatin1String(it.name));
            b->setFixedSize(60, 22);
            b->setFlat(false);
            buttons_[size_t(tab)][size_t(it.key)] = b;
            grid->addWidget(b, row, 0);
            grid->addWidget(new QLabel(QString::fromUtf16(it.label), frame), row, 1);
            // The handler runs long after the loop has ended, so it captures copies of the key and
            // the tab and no reference to the entry.
            const int key = it.key;
            connect(b, &QPushButton::clicked, this, [this, tab, key] { pick(tab, key); });
            ++row;
        }
        pageLayout->addWidget(frame);
        auto* buttons = new QHBoxLayout;
        change_[size_t(tab)] = new QPushButton(QStringLiteral("変更"), page);
        cancel_[size_t(tab)] = new QPushButton(QStringLiteral("キャンセル"), page);
        defaults_[size_t(tab)] = new QPushButton(QStringLiteral("初期設定"), page);
        change_[size_t(tab)]->setObjectName(QLatin1String(changeNames[tab]));
        cancel_[size_t(tab)]->setObjectName(QLatin1String(cancelNames[tab]));
        defaults_[size_t(tab)]->setObjectName(QLatin1String(defaultNames[tab]));
        buttons->addWidget(defaults_[size_t(tab)]);
        buttons->addStretch();
        buttons->addWidget(change_[size_t(tab)]);
        buttons->addWidget(cancel_[size_t(tab)]);
        pageLayout->addLayout(buttons);
        connect(change_[size_t(tab)], &QPushButton::clicked, this, [this, tab] { change(tab); });
        connect(cancel_[size_t(tab)], &QPushButton::clicked, this, &QDialog::reject);
        // Changes only the colours in memory and the buttons. Cancelling afterwards still leaves
        // the stored colours as they were.
        connect(defaults_[size_t(tab)], &QPushButton::clicked, this, [this, tab] {
            settings_.setDefaults(ColourSettings::Tab(tab));
            paint();
        });
        tabs_->addTab(page, QString::fromUtf16(captions[tab]));
    }
    // The owner is recognised by its object name, compared in upper case, so FrmEditSTable
    // matches. Renaming that screen's object would bring up the other tab. Without an owner the
    // second tab is shown.
    const bool overviewOwner = owner && owner->objectName().toUpper() == QLatin1String("FRMEDITSTABLE");
    tabs_->setTabVisible(0, overviewOwner);
    tabs_->setTabVisible(1, !overviewOwner);
    tabs_->setCurrentIndex(overviewOwner ? 0 : 1);
    // The settings must be loaded before paint(), which takes every button's colour from them.
    settings_.load();
    paint();
}

// Gives null for a tab or key out of range and for a key its tab has no button for, such as tab 1
// with key 3.
QPushButton* FrmEditSSub::colourButton(int tab, int key) const
{
    return tab >= 0 && tab < 2 && key >= 1 && key <= 7 ? buttons_[size_t(tab)][size_t(key)] : nullptr;
}

// Repaints the buttons of both tabs, the hidden one included, so it can be called after a change
// without knowing which tab was touched.
void FrmEditSSub::paint()
{
    for (int tab = 0; tab < 2; ++tab)
        for (int key = 1; key <= 7; ++key)
            if (QPushButton* b = buttons_[size_t(tab)][size_t(key)])
                b->setStyleSheet(QStringLiteral("background-color: %1;").arg(settings_.colour(ColourSettings::Tab(tab), key).name()));
}

// A negative value from the colour dialog means that no colour was chosen, and nothing changes. If
// settings_ refuses the colour, a message is shown and the button keeps its present one.
void FrmEditSSub::pick(int tab, int key)
{
    const int chosen = MdlAPI_Color::ShowColorDialog(this, 0);
    if (chosen < 0)
        return;
    if (!settings_.choose(ColourSettings::Tab(tab), key, ColourOfValue(chosen))) {
        platform::msgBox(ColourSettings::kSameColourMessage, platform::mb::OKOnly, QStringLiteral("背景色設定ｴﾗｰ"));
        return;
    }
    paint();
}

void FrmEditSSub::change(int tab)
{
    // The dialog closes only when the save succeeded; otherwise it stays open with the colours
    // chosen so far.
    if (settings_.save(ColourSettings::Tab(tab)))
        accept();
}

// The size hint is cut to 100 pixels less than the owner wherever it reaches the owner's size: a
// hint of 450 over an owner 400 wide gives 300. Without an owner Qt sizes the dialog.
bool FrmEditSSub::Display(QWidget* owner)
{
    FrmEditSSub d(owner);
    if (owner) {
        const QSize limit = owner->size();
        QSize s = d.sizeHint();
        if (s.width() >= limit.width())
            s.setWidth(limit.width() - 100);
        if (s.height() >= limit.height())
            s.setHeight(limit.height() - 100);
        d.resize(s);
    }
    return d.exec() == QDialog::Accepted;
}

} // namespace finishlist::ui
