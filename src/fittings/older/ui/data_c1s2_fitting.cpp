// The fitting shown in the older fittings window: its body fields, the
// material tabs, the reference of the other fittings and the save.
#include "fittings/older/ui/data_c1s2_p.h"
#include "common/name_text.h"

namespace fittings::older::ui {

namespace {

// A row put in by 行挿入（空白） and not typed into yet: no row of the
// fitting (not counted, not written).
bool ocInsertedBlank(const Surrounding& s)
{
    return s.key2 == 0 && s.materialName.isEmpty() && s.specName.isEmpty() && s.materialCode.isEmpty() &&
           s.specCode.isEmpty() && s.costItem.isEmpty() && s.summary.isEmpty() && s.in.unit.isEmpty() &&
           s.in.pattern.isEmpty() && s.in.sign.isEmpty() && s.in.width.isEmpty() && s.in.height.isEmpty() &&
           s.in.coefficient.isEmpty() && s.in.count.isEmpty() && s.in.other.trimmed().isEmpty() && s.lines.empty();
}

// The shapes a click steps through, as the list shows them.
const QString kOcShapes[] = {QStringLiteral(" "), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};

// The picture of a body shape: none (-1 for a shape outside the four), 0
// for " ", 1 to 3 for "1" to "3".
int ocShapePictureOf(const QString& shape)
{
    const QString s = shape.trimmed().isEmpty() ? QStringLiteral(" ") : shape.trimmed();
    for (int i = 0; i < 4; ++i)
        if (kOcShapes[i] == s)
            return i;
    return -1;
}

} // namespace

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
    applyNaigai();
    showShapePicture();
    Lbl_TH_SEQ->setText(f.seq);
    {
        QPalette p = Txt_KName->palette();
        p.setColor(QPalette::Base, f.specLines ? kOcLines : kOcNoLines);
        Txt_KName->setPalette(p);
    }
    TabZ->setCurrentIndex(tab_);
    filling_ = false;
    {
        const QSignalBlocker b(SpS2);
        SpS2->selectRow(listRow_);
    }
    refreshArea();
    fillSurroundings();
    if (!SpC1MeiS->isHidden())
        fillReference(); // the other fittings than the one shown
    specLinesFollow();
}

std::vector<int> Data_C1S2::rowsOfTab() const
{
    std::vector<int> out;
    const QString cls = QString::number(tab_);
    for (int i = 0; i < int(fitting_.rows.size()); ++i)
        if (tab_ == 0 || fitting_.rows[size_t(i)].in.cls.trimmed() == cls)
            out.push_back(i);
    return out;
}

void Data_C1S2::fillSurroundings()
{
    filling_ = true;
    shownRows_ = rowsOfTab();
    shownRows_.resize(shownRows_.size() + kOcBlankRows, -1);
    applyDisplay();
    SpC1MeiEdit->setRowCount(int(shownRows_.size()));
    for (int r = 0; r < SpC1MeiEdit->rowCount(); ++r) {
        const int i = shownRows_[size_t(r)];
        const Surrounding* s = i >= 0 ? &fitting_.rows[size_t(i)] : nullptr;
        const Surrounding blank;
        const Surrounding& v = s ? *s : blank;
        const QString cells[MeiCol::Count_] = {v.in.cls,     v.materialName, v.specName,  v.materialCode,  v.specCode,
                                               v.in.unit,    v.costItem,     QString(),   v.summary,       QString(),
                                               v.in.pattern, v.in.sign,      v.in.width,  v.in.height,     v.in.coefficient,
                                               v.in.count,   QString(),      QString()};
        for (int c = 0; c < MeiCol::Count_; ++c) {
            const bool shownOnly = ocShownOnly(c);
            ocSet(SpC1MeiEdit, r, c, cells[c], !v.kept && !shownOnly);
            QBrush back = v.kept || shownOnly ? QBrush(kOcKeptBack) : QBrush();
            if (!v.kept && c == MeiCol::SpecName)
                back = QBrush(v.specLines ? kOcLines : kOcNoLines);
            SpC1MeiEdit->item(r, c)->setBackground(back);
        }
        refreshQuantity(r);
        refreshRowCodes(r);
    }
    filling_ = false;
    refreshCounts();
}

void Data_C1S2::applyDisplay()
{
    const bool codes = codeDisplay_;
    for (int c : {int(MeiCol::MaterialName), int(MeiCol::SpecName)})
        SpC1MeiEdit->setColumnHidden(c, codes);
    for (int c : {int(MeiCol::MaterialCode), int(MeiCol::SpecCode), int(MeiCol::CostItemName), int(MeiCol::SummaryName)})
        SpC1MeiEdit->setColumnHidden(c, !codes);
    SpC1MeiEdit->setColumnHidden(MeiCol::Class, tab_ != 0);
    for (int c = 0; c < MeiCol::Count_; ++c)
        SpC1MeiS->setColumnHidden(c + 1, SpC1MeiEdit->isColumnHidden(c) && c != MeiCol::Class);
    // モルタル and コーキング take their rows by length: the width column
    // says so on their tabs.
    const bool length = tab_ == 3 || tab_ == 4;
    const QString heads[3] = {codes ? QStringLiteral("形状") : QStringLiteral("形"),
                              length ? (codes ? QStringLiteral("長さ") : QStringLiteral("長さ㎜")) : QStringLiteral("巾･面積㎜"),
                              codes ? QStringLiteral("高さ") : QStringLiteral("高さ㎜")};
    const int cols[3] = {MeiCol::Pattern, MeiCol::Width, MeiCol::Height};
    for (int i = 0; i < 3; ++i) {
        SpC1MeiEdit->horizontalHeaderItem(cols[i])->setText(heads[i]);
        SpC1MeiS->horizontalHeaderItem(cols[i] + 1)->setText(cols[i] == MeiCol::Pattern ? QStringLiteral("形状") : heads[i]);
    }
}

void Data_C1S2::fillReference()
{
    // The rows of the other fittings, of the tab's class on a class tab.
    reference_.clear();
    try {
        for (auto& row : store_->referenceRows(fitting_.key1))
            if (tab_ == 0 || row.second.in.cls.trimmed() == QString::number(tab_))
                reference_.push_back(std::move(row));
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical, kOcTitle);
    }
    SpC1MeiS->setRowCount(int(reference_.size()));
    for (int r = 0; r < int(reference_.size()); ++r) {
        const auto& [symbol, v] = reference_[size_t(r)];
        const QString cells[MeiCol::Count_ + 1] = {
            symbol,      v.in.cls,   v.materialName,  v.specName, v.materialCode, v.specCode,         v.in.unit,
            v.costItem,  costItemNames_.value(v.costItem.toInt()), v.summary, summaryNameOf(v.summary), v.in.pattern, v.in.sign,
            v.in.width,  v.in.height, v.in.coefficient, v.in.count, v.storedQuantity, v.seq};
        for (int c = 0; c <= MeiCol::Count_; ++c)
            ocSet(SpC1MeiS, r, c, cells[c], false);
    }
}

void Data_C1S2::showReference(bool on)
{
    if (on)
        fillReference();
    SpC1MeiS->setVisible(on);
    ComNewData->setVisible(on);
    ComSansyo->setText(on ? QStringLiteral("参照非表示") : QStringLiteral("建具参照"));
    if (!on && actCtl_ == SpC1MeiS)
        actCtl_ = SpC1MeiEdit;
    menuCtlSet();
}

void Data_C1S2::refreshReference()
{
    // 参照再表示: the fitting shown saved, the list and the reference read again.
    if (!saveShown())
        return;
    reloadList();
    if (!SpC1MeiS->isHidden())
        fillReference();
}

void Data_C1S2::setCodeDisplay(bool codes)
{
    const int row = std::max(0, SpC1MeiEdit->currentRow());
    codeDisplay_ = codes;
    applyDisplay();
    // The focus to the grid, at the row it was on, in its first column.
    const auto [r, c] = nextSurroundingsCell(row, -1, true);
    SpC1MeiEdit->setCurrentCell(r, c);
    SpC1MeiEdit->setFocus();
    actCtl_ = SpC1MeiEdit;
    menuCtlSet();
}

QString Data_C1S2::summaryNameOf(const QString& code) const
{
    bool ok = false;
    const int summary = code.trimmed().toInt(&ok);
    if (ok && summary > 0)
        for (const ListItem& it : summaries_.all())
            if (it.data == summary)
                return it.text;
    return {};
}

void Data_C1S2::refreshRowCodes(int gridRow)
{
    const bool was = filling_;
    filling_ = true;
    const int i = gridRow < int(shownRows_.size()) ? shownRows_[size_t(gridRow)] : -1;
    const Surrounding blank;
    const Surrounding& s = i >= 0 ? fitting_.rows[size_t(i)] : blank;
    const bool open = !s.kept;
    ocSet(SpC1MeiEdit, gridRow, MeiCol::MaterialCode, s.materialCode, open);
    ocSet(SpC1MeiEdit, gridRow, MeiCol::SpecCode, s.specCode, open);
    bool ok = false;
    const int costItem = s.costItem.trimmed().toInt(&ok);
    ocSet(SpC1MeiEdit, gridRow, MeiCol::CostItemName, ok && costItem > 0 ? costItemNames_.value(costItem) : QString(), false);
    ocSet(SpC1MeiEdit, gridRow, MeiCol::SummaryName, summaryNameOf(s.summary), false);
    ocSet(SpC1MeiEdit, gridRow, MeiCol::Seq, s.seq, false);
    // The cells that a row's class does not use are closed (light grey).
    using namespace MeiCol;
    static const std::vector<int> kClassLocks[7] = {{},
                                                    {Pattern, Sign},
                                                    {Pattern, Coefficient},
                                                    {Sign, Height, Coefficient},
                                                    {Sign, Height, Coefficient},
                                                    {Pattern, Sign, Width, Height, Coefficient},
                                                    {Sign, Coefficient}};
    const QString cls = s.in.cls.trimmed();
    const int k = cls.size() == 1 && cls[0] >= u'1' && cls[0] <= u'6' ? cls[0].unicode() - u'0' : 0;
    for (int c : {int(Pattern), int(Sign), int(Width), int(Height), int(Coefficient)}) {
        const bool locked = std::find(kClassLocks[k].begin(), kClassLocks[k].end(), c) != kClassLocks[k].end();
        if (QTableWidgetItem* it = SpC1MeiEdit->item(gridRow, c)) {
            it->setFlags(open && !locked ? it->flags() | Qt::ItemIsEditable : it->flags() & ~Qt::ItemIsEditable);
            it->setBackground(s.kept || locked ? QBrush(kOcKeptBack) : QBrush());
        }
    }
    filling_ = was;
}

void Data_C1S2::refreshQuantity(int gridRow)
{
    const bool was = filling_;
    filling_ = true;
    const int i = gridRow < int(shownRows_.size()) ? shownRows_[size_t(gridRow)] : -1;
    if (i >= 0) {
        const Surrounding& s = fitting_.rows[size_t(i)];
        QString text = s.storedQuantity;
        if (!s.kept) {
            const RowQuantity q = store_->quantityOf(s, fitting_);
            if (q.kind != RowQuantity::Unchanged)
                text = q.text();
        }
        ocSet(SpC1MeiEdit, gridRow, MeiCol::Quantity, text, false);
    } else {
        ocSet(SpC1MeiEdit, gridRow, MeiCol::Quantity, QString(), false);
    }
    filling_ = was;
}

void Data_C1S2::refreshCounts()
{
    int n[7] = {};
    for (const Surrounding& s : fitting_.rows) {
        if (ocInsertedBlank(s))
            continue;
        ++n[0];
        const QString c = s.in.cls.trimmed();
        if (c.size() == 1 && c[0] >= u'1' && c[0] <= u'6')
            ++n[c[0].unicode() - u'0'];
    }
    // Each tab's count in 件, the shown tab's white on black.
    for (int t = 0; t <= 6; ++t) {
        LblZSuu[t]->setText(QString::number(n[t]) + QStringLiteral("件"));
        LblZSuu[t]->setStyleSheet(t == tab_ ? QStringLiteral("background: black; color: white;")
                                            : QStringLiteral("background: white; color: black;"));
    }
}

void Data_C1S2::refreshArea()
{
    const QString shown = editor::KeisanSiki(fitting_.shape, fitting_.W, fitting_.H, fitting_.A, fitting_.B,
                                             store_->decimals() == 3);
    Lbl_TM->setText(shown.isEmpty() ? QString() : editor::Calc_MensekiShiki(shown, fitting_.manualFormula).one);
}

void Data_C1S2::readBodyFields()
{
    Fitting& f = fitting_;
    f.symbol = Txt_Kigou->text().trimmed();
    f.count = Txt_Kasyo->text().trimmed();
    f.materialName = Txt_ZName->text();
    f.materialCode = Txt_Z2->text().trimmed();
    f.specName = Txt_KName->text();
    f.specCode = Txt_K2->text().trimmed();
    f.W = Txt_A->text().trimmed();
    f.H = Txt_B->text().trimmed();
    f.A = Txt_C->text().trimmed();
    f.B = Txt_D->text().trimmed();
    f.costItem = Txt_KC->text().trimmed();
    f.summary = Txt_SC->text().trimmed();
    f.naigai = QString::number(std::max(0, Cmb_IO->currentIndex()));
    f.floor = floorApplies() ? Txt_Kai->text().trimmed() : QString();
    f.skirting = Cmb_HSiji->currentIndex() == 1;
}

QString Data_C1S2::fitName(const QString& name) const
{
    const bool narrow = setup_.options && setup_.options->trelvanOutVer == 2;
    return TK_ZAI_NM_EDIT::ZaiNm_Edit(name, narrow ? 20 : 32);
}

bool Data_C1S2::floorApplies() const
{
    // Not for an outside fitting, and only where fittings sum by floor.
    if (Cmb_IO->currentIndex() == 1)
        return false;
    const std::optional<app::ProjectOptions>& o = setup_.options;
    return !o || (o->kaiKamSumTategu == u"1" && (o->kaibetuSiji == u"2" || o->kaibetuSiji.isEmpty()));
}

void Data_C1S2::applyNaigai()
{
    const bool floor = floorApplies();
    Txt_Kai->setVisible(floor);
    Label4->setVisible(floor);
    // The finish classes of the project where work of this 内外 sums by
    // them; else the blank alone.
    const std::optional<app::ProjectOptions>& o = setup_.options;
    const bool outside = Cmb_IO->currentIndex() == 1;
    const bool classes = !o || (outside ? o->siageKbnSumGaibu : o->siageKbnSumNaibu) == u"1";
    const QSignalBlocker b(SSKbn);
    SSKbn->clear();
    SSKbn->addItem(QString(10, QLatin1Char(' ')), 0);
    if (classes) {
        QList<int> codes = finishNames_.keys();
        std::sort(codes.begin(), codes.end());
        for (int code : codes)
            SSKbn->addItem(finishNames_.value(code), code);
    }
    SSKbn->setCurrentIndex(std::max(0, SSKbn->findData(fitting_.finishClass)));
}

void Data_C1S2::bodyEdited()
{
    if (filling_)
        return;
    readBodyFields();
    bodyChanged();
}

void Data_C1S2::bodyChanged()
{
    changed_ = true;
    refreshArea();
    for (int r = 0; r < int(shownRows_.size()); ++r)
        refreshQuantity(r);
}

namespace {

// Whether a code reads as the number 0 (blanks skipped): such a code, like
// a blank one, looks nothing up.
bool zeroCode(const QString& code)
{
    QString digits = code;
    digits.remove(QLatin1Char(' '));
    return kyotu::LeadingNumber(digits) == 0;
}

QString rightAligned(const QString& text, int width)
{
    return text.size() < width ? QString(width - text.size(), QLatin1Char(' ')) + text : text;
}

} // namespace

void Data_C1S2::materialCodeTyped()
{
    if (filling_ || !setup_.codeNames)
        return;
    const QString code = Txt_Z2->text();
    if (code.trimmed().isEmpty() || zeroCode(code))
        return;
    showNameOf(Txt_ZName, code, kyotu::NameZairyo);
}

void Data_C1S2::specCodeTyped()
{
    if (filling_ || !setup_.codeNames)
        return;
    // Up to three characters are the spec's own part of the code: the
    // material's first three (of six) go in front of them, none when the
    // material code is that short; a longer text is the whole code.
    QString code = Txt_K2->text();
    const QString typed = code.trimmed();
    if (typed.size() <= 3) {
        const QString material = Txt_Z2->text().trimmed();
        code = (material.size() > 3 ? func::SjisLeftB(rightAligned(material, 6), 3) : QString())
               + rightAligned(typed, 6).right(3);
    }
    if (code.trimmed().isEmpty() || zeroCode(code))
        return;
    showNameOf(Txt_KName, code, kyotu::NameTekiyo);
}

void Data_C1S2::showNameOf(QLineEdit* nameBox, QString code, int kind)
{
    std::optional<QString> name;
    try {
        name = kyotu::Code_To_Name(*setup_.codeNames, code, kind);
    } catch (const platform::Error&) {
        // A name table that cannot be read leaves the name as it is.
        return;
    }
    if (!name || *name == nameBox->text())
        return;
    nameBox->setText(*name);
    readBodyFields();
}

void Data_C1S2::nextShape()
{
    const QString now = fitting_.shape.trimmed().isEmpty() ? QStringLiteral(" ") : fitting_.shape.trimmed();
    for (int i = 0; i < 4; ++i) {
        if (kOcShapes[i] == now) {
            fitting_.shape = kOcShapes[(i + 1) % 4];
            break;
        }
    }
    // A shape the window does not show stays as it is.
    showShapePicture();
    bodyChanged();
}

void Data_C1S2::showShapePicture()
{
    // A shape outside the four leaves the picture shown.
    const int picture = ocShapePictureOf(fitting_.shape);
    if (picture < 0 || picture == picture_)
        return;
    picture_ = picture;
    Lbl_ClickP->setPixmap(ocShapePicture(picture));
}

void Data_C1S2::rowEdited(int row, int col)
{
    if (filling_ || ocShownOnly(col) || row < 0 || row >= int(shownRows_.size()))
        return;
    if (shownRows_[size_t(row)] < 0) {
        // A blank row typed in: a new row of the tab's class.
        Surrounding fresh;
        if (tab_ != 0)
            fresh.in.cls = QString::number(tab_);
        fitting_.rows.push_back(fresh);
        shownRows_[size_t(row)] = int(fitting_.rows.size()) - 1;
    }
    Surrounding& s = fitting_.rows[size_t(shownRows_[size_t(row)])];
    if (s.kept)
        return;
    const int gridRow = row;
    if (col == MeiCol::MaterialName || col == MeiCol::SpecName) {
        const QString typed = ocCell(SpC1MeiEdit, gridRow, col);
        if (const QString fitted = fitName(typed); fitted != typed) {
            filling_ = true;
            ocSet(SpC1MeiEdit, gridRow, col, fitted);
            filling_ = false;
        }
    }
    const auto cell = [&](int c) { return ocCell(SpC1MeiEdit, gridRow, c); };
    if (tab_ == 0)
        s.in.cls = cell(MeiCol::Class).trimmed();
    s.materialName = cell(MeiCol::MaterialName);
    s.specName = cell(MeiCol::SpecName);
    s.in.unit = cell(MeiCol::Unit).trimmed();
    s.costItem = cell(MeiCol::CostItem).trimmed();
    s.summary = cell(MeiCol::Summary).trimmed();
    s.in.pattern = cell(MeiCol::Pattern).trimmed().left(1).toUpper();
    s.in.sign = cell(MeiCol::Sign).trimmed() == u"-" ? QStringLiteral("-") : QString();
    if (const QString cls = StoredClass(s.in); cls != s.in.cls) {
        s.in.cls = cls; // a minus row is a glass row
        if (tab_ == 0) {
            filling_ = true;
            ocSet(SpC1MeiEdit, gridRow, MeiCol::Class, cls);
            filling_ = false;
        }
    }
    // A size that is no number empties its cell.
    for (int c : {int(MeiCol::Width), int(MeiCol::Height)}) {
        bool ok = false;
        const QString t = cell(c).trimmed();
        if (!t.isEmpty()) {
            t.toDouble(&ok);
            if (!ok) {
                filling_ = true;
                ocSet(SpC1MeiEdit, gridRow, c, QString());
                filling_ = false;
            }
        }
    }
    s.in.width = cell(MeiCol::Width).trimmed();
    s.in.height = cell(MeiCol::Height).trimmed();
    s.in.coefficient = cell(MeiCol::Coefficient).trimmed().left(3);
    s.in.count = cell(MeiCol::Count).trimmed().left(3);
    // The codes as their cells hold them (typed in the code display, or
    // set there with their names by a pick, a paste or a clear).
    s.materialCode = cell(MeiCol::MaterialCode).trimmed();
    s.specCode = cell(MeiCol::SpecCode).trimmed();
    s.in.other = OtherCells(s.materialName, s.specName, s.materialCode, s.specCode, s.costItem, s.summary,
                            tab_ == 0 ? s.in.cls : QString());
    changed_ = true;
    refreshQuantity(gridRow);
    refreshRowCodes(gridRow);
    refreshCounts();
}

void Data_C1S2::showTab(int tab)
{
    if (tab < 0 || tab > 6)
        return;
    specLinesBack(); // the grid's rows change
    tab_ = tab;
    if (TabZ->currentIndex() != tab) {
        const QSignalBlocker b(TabZ);
        TabZ->setCurrentIndex(tab);
    }
    fillSurroundings();
    if (!SpC1MeiS->isHidden())
        fillReference();
    specLinesFollow();
}

bool Data_C1S2::saveShown()
{
    specLinesBack();
    readBodyFields();
    if (!changed_)
        return true;
    // A body without input is not written: left as it is without rows, and
    // with rows only when the user agrees to leave them unwritten.
    if (!OlderStore::BodyHasInput(fitting_)) {
        if (!fitting_.rows.empty() &&
            platform::msgBox(QStringLiteral("建具本体データが未入力のため、このデータの作成、又は更新は行われません。\r\nよろしいですか"),
                             mb::YesNo | mb::Question | mb::DefaultButton2, kOcTitle) != mb::Yes)
            return false;
        changed_ = false;
        return true;
    }
    const bool atBlank = listRow_ >= 0 && listRow_ < int(list_.size()) && list_[size_t(listRow_)].key1 == 0;
    const bool wasNew = fitting_.key1 == 0;
    if (wasNew)
        fitting_.placeBefore = placeBeforeOf(listRow_);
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
        fillListRow(listRow_);
        return true;
    }
    reloadList(atBlank ? listRow_ : -1);
    for (int i = 0; i < int(list_.size()); ++i)
        if (list_[size_t(i)].key1 == key)
            listRow_ = i;
    fillList();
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
            fillListRow(r);
        }
    showFitting();
    return true;
}

} // namespace fittings::older::ui
