// The fitting shown in the older fittings window: shown in the edit area
// and under the tabs, saved, and another list row chosen.
#include "fittings/older/ui/data_c1s2_p.h"

namespace fittings::older::ui {

void Data_C1S2::showFitting()
{
    filling_ = true;
    const Fitting& f = fitting_;
    Txt_Kigou->setText(f.symbol);
    Txt_Kasyo->setText(f.count);
    Txt_ZName->setText(f.materialName);
    Txt_Z2->setText(f.materialCode);
    Txt_KName->setText(f.specName);
    Txt_K2->setText(f.specCode);
    Txt_A->setText(f.W);
    Txt_B->setText(f.H);
    Txt_C->setText(f.A);
    Txt_D->setText(f.B);
    Txt_KC->setText(f.costItem);
    Txt_SC->setText(f.summary);
    Txt_Kai->setText(f.floor);
    Cmb_IO->setCurrentIndex(f.naigai == u"1" ? 1 : f.naigai == u"2" ? 2 : 0);
    Cmb_HSiji->setCurrentIndex(f.skirting ? 1 : 0);
    editArea_.applyNaigai();
    editArea_.showShapePicture();
    Lbl_TH_SEQ->setText(f.seq);
    {
        QPalette p = Txt_KName->palette();
        p.setColor(QPalette::Base, f.specLines ? kOcLines : kOcNoLines);
        Txt_KName->setPalette(p);
    }
    TabZ->setCurrentIndex(surroundings_.tab_);
    filling_ = false;
    {
        const QSignalBlocker b(SpS2);
        SpS2->selectRow(listRow_);
    }
    editArea_.refreshArea();
    surroundings_.fillSurroundings();
    if (!SpC1MeiS->isHidden())
        surroundings_.fillReference(); // the other fittings than the one shown
    pickers_.specLinesFollow();
}

bool Data_C1S2::saveShown()
{
    pickers_.specLinesBack();
    editArea_.readBodyFields();
    if (!changed_)
        return true;
    // A body without input is not written: left as it is without rows, and
    // with rows only when the user agrees to leave them unwritten.
    if (!OlderStore::BodyHasInput(fitting_)) {
        if (!fitting_.rows.empty()
            && platform::msgBox(
                   QStringLiteral(
                       "建具本体データが未入力のため、このデータの作成、又は更新は行われません。\r\nよろしいですか"),
                   mb::YesNo | mb::Question | mb::DefaultButton2, kOcTitle)
                   != mb::Yes)
            return false;
        changed_ = false;
        return true;
    }
    const bool atBlank = listRow_ >= 0 && listRow_ < int(list_.size()) && list_[size_t(listRow_)].key1 == 0;
    const bool wasNew = fitting_.key1 == 0;
    if (wasNew)
        fitting_.placeBefore = fittingList_.placeBeforeOf(listRow_);
    try {
        const QString refusal = store_->save(fitting_);
        if (!refusal.isEmpty()) {
            platform::msgBox(refusal, mb::Exclamation, kOcTitle);
            return false;
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
        return false;
    }
    changed_ = false;
    anyChange_ = true;
    // The list shows the fitting as saved: a stored one in its own row, a
    // new one (stored at its place, the list renumbered) in the list read again.
    const long long key = fitting_.key1;
    if (!wasNew && listRow_ >= 0 && listRow_ < int(list_.size()) && list_[size_t(listRow_)].key1 == key) {
        Fitting& shown = list_[size_t(listRow_)];
        const QString login = shown.login;
        shown = fitting_;
        shown.rows.clear();
        shown.deleted.clear();
        shown.login = login;
        fittingList_.fillListRow(listRow_);
        return true;
    }
    fittingList_.reloadList(atBlank ? listRow_ : -1);
    for (int i = 0; i < int(list_.size()); ++i)
        if (list_[size_t(i)].key1 == key)
            listRow_ = i;
    fittingList_.fillList();
    return true;
}

bool Data_C1S2::chooseRow(int row)
{
    if (row < 0 || row >= std::max(SpS2->rowCount(), int(list_.size()) + 1))
        return false;
    if (row == listRow_)
        return true;
    if (!saveShown())
        return false;
    Fitting next;
    try {
        if (row < int(list_.size()) && list_[size_t(row)].key1) {
            QString holder;
            if (!store_->lockRow(list_[size_t(row)].key1, &holder)) {
                platform::msgBox(mdlChgSQL::HaitaMessage(holder), mb::Exclamation, kOcTitle);
                return false;
            }
            next = store_->load(list_[size_t(row)].key1);
        }
        if (fitting_.key1)
            store_->unlockRow(fitting_.key1);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
        return false;
    }
    // The row lock moved: the two rows show it (as a move in the list does,
    // the list is not read again; 参照再表示 reads it).
    const int old = listRow_;
    fitting_ = std::move(next);
    listRow_ = row;
    changed_ = false;
    for (const auto& [r, login] : {std::pair{old, QString()}, std::pair{row, setup_.state.loginName}})
        if (r >= 0 && r < int(list_.size()) && list_[size_t(r)].key1) {
            list_[size_t(r)].login = login;
            fittingList_.fillListRow(r);
        }
    showFitting();
    return true;
}


} // namespace fittings::older::ui
