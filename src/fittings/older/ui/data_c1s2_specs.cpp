// The specification lines and the pickers of the older fittings window
// (規格複数入力, F1, the master reference).
#include "fittings/older/ui/data_c1s2_p.h"

namespace fittings::older::ui {

platform::GridModel* Data_C1S2::kikakuGrid()
{
    if (!kikakuGrid_)
        kikakuGrid_ = std::make_unique<platform::GridModel>(1, 1);
    return kikakuGrid_.get();
}

const Surrounding* Data_C1S2::rowOfHost(int row) const
{
    const int r = row - 2;
    if (r < 0 || r >= int(shownRows_.size()) || shownRows_[size_t(r)] < 0)
        return nullptr;
    return &fitting_.rows[size_t(shownRows_[size_t(r)])];
}

int Data_C1S2::specHostRow() const
{
    // 編集: row r + 1 is the list's row r.
    if (editMode_)
        return SpS2->currentRow() + 1;
    const int r = SpC1MeiEdit->currentRow();
    return actCtl_ == SpC1MeiEdit && r >= 0 ? r + 2 : 1;
}

bool Data_C1S2::kikakuRowTakesLines(int row) const
{
    if (editMode_)
        return row >= 1 && row <= SpS2->rowCount();
    if (row == 1)
        return true;
    const Surrounding* s = rowOfHost(row);
    return s && !s->kept;
}

pickers::kikaku::Boxes Data_C1S2::kikakuBoxes(int row)
{
    if (editMode_) {
        if (row < 1 || row > SpS2->rowCount())
            return {};
        const int r = row - 1;
        return {ocCell(SpS2, r, ListCol::MaterialCode), ocCell(SpS2, r, ListCol::MaterialName),
                ocCell(SpS2, r, ListCol::SpecName), ocCell(SpS2, r, ListCol::SpecCode)};
    }
    if (row == 1)
        return {fitting_.materialCode, fitting_.materialName, fitting_.specName, fitting_.specCode};
    if (const Surrounding* s = rowOfHost(row))
        return {s->materialCode, s->materialName, s->specName, s->specCode};
    return {};
}

pickers::kikaku::Lines Data_C1S2::kikakuLines(int row)
{
    pickers::kikaku::Lines out;
    if (editMode_) {
        if (row < 1 || row > SpS2->rowCount())
            return out;
        try {
            const SpecLines lines = listLines(row - 1);
            for (int i = 0; i < pickers::kikaku::kLines && i < int(lines.size()); ++i)
                out[size_t(i)] = {lines[size_t(i)].code, lines[size_t(i)].name};
        } catch (const platform::Error& e) {
            platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
        }
        return out;
    }
    const Surrounding* s = row == 1 ? nullptr : rowOfHost(row);
    const SpecLines* lines = row == 1 ? &fitting_.lines : s ? &s->lines : nullptr;
    for (int i = 0; lines && i < pickers::kikaku::kLines && i < int(lines->size()); ++i)
        out[size_t(i)] = {(*lines)[size_t(i)].code, (*lines)[size_t(i)].name};
    return out;
}

int Data_C1S2::kikakuWriteLines(int row, const pickers::kikaku::Lines& lines)
{
    if (!kikakuRowTakesLines(row))
        return 0;
    if (editMode_) {
        // Kept on the row's spec name cell and stored when 編集 is left.
        const int r = row - 1;
        QTableWidgetItem* it = SpS2->item(r, ListCol::SpecName);
        if (!it)
            return 0;
        SpecLines before;
        try {
            before = listLines(r);
        } catch (const platform::Error&) {
        }
        const std::vector<pickers::kikaku::Line> closed = pickers::kikaku::ClosedUp(lines);
        QStringList texts;
        for (size_t i = 0; i < size_t(pickers::kikaku::kLines); ++i)
            texts << (i < closed.size() ? closed[i].code : QString());
        for (size_t i = 0; i < size_t(pickers::kikaku::kLines); ++i)
            texts << (i < closed.size() ? closed[i].name : QString());
        bool same = true;
        for (int i = 0; i < pickers::kikaku::kLines; ++i)
            same = same && size_t(i) < before.size() && before[size_t(i)].code == texts[i] &&
                   before[size_t(i)].name == texts[i + pickers::kikaku::kLines];
        if (same)
            return 0;
        const QSignalBlocker b(SpS2);
        it->setData(kOcLinesRole, texts);
        it->setData(kOcLinesEditedRole, true);
        SpS2->viewport()->update();
        return 0;
    }
    SpecLines* target = &fitting_.lines;
    bool* present = &fitting_.specLines;
    bool* edited = &fitting_.linesEdited;
    if (row != 1) {
        auto& s = fitting_.rows[size_t(shownRows_[size_t(row - 2)])];
        target = &s.lines;
        present = &s.specLines;
        edited = &s.linesEdited;
    }
    const std::vector<pickers::kikaku::Line> closed = pickers::kikaku::ClosedUp(lines);
    SpecLines out(size_t(pickers::kikaku::kLines));
    for (size_t i = 0; i < closed.size() && i < out.size(); ++i)
        out[i] = {closed[i].code, closed[i].name};
    const bool same = std::equal(out.begin(), out.end(), target->begin(), target->end(),
                                 [](const SpecLine& a, const SpecLine& b) { return a.code == b.code && a.name == b.name; });
    if (same)
        return 0;
    *target = std::move(out);
    *present = !closed.empty();
    *edited = true;
    changed_ = true;
    // The spec name shows whether lines follow it.
    if (row == 1) {
        QPalette p = Txt_KName->palette();
        p.setColor(QPalette::Base, *present ? kOcLines : kOcNoLines);
        Txt_KName->setPalette(p);
    } else if (QTableWidgetItem* it = SpC1MeiEdit->item(row - 2, MeiCol::SpecName)) {
        it->setBackground(*present ? kOcLines : kOcNoLines);
    }
    return 0;
}

void Data_C1S2::openSpecLines()
{
    if (!setup_.kikaku)
        return;
    if (editMode_) {
        // The lines of the list's active row; only from the list, and not
        // while the window is open already.
        if (actCtl_ != SpS2 || SpS2->currentRow() < 0 || setup_.kikaku->isOpen())
            return;
        setup_.kikaku->display(this, this, SpS2->currentRow() + 1);
        return;
    }
    readBodyFields();
    setup_.kikaku->display(this, this, specHostRow());
}

QString Data_C1S2::pickerKamoku(int gridRow) const
{
    // The fitting's cost item (the body's default when blank); a row's by
    // its class: the default of the class, on 一覧 of the row's class.
    const QString kc = Txt_KC->text().trimmed();
    const QString body = kc.isEmpty() ? setup_.defaults.body : kc.rightJustified(3, QLatin1Char('0'));
    if (gridRow < 0)
        return body;
    int cls = tab_;
    if (tab_ == 0) {
        const QString c = ocCell(SpC1MeiEdit, gridRow, MeiCol::Class).trimmed();
        cls = c.size() == 1 && c[0] >= u'1' && c[0] <= u'6' ? c[0].unicode() - u'0' : 0;
        if (cls == 0)
            return body;
    }
    if (tab_ >= 5 && !kc.isEmpty())
        return body; // the tabs of hardware and other rows: the fitting's own cost item first
    return setup_.defaults.byClass[cls];
}

void Data_C1S2::masterReference()
{
    if (editMode_) {
        // 編集: the list's names, cost item and summary code.
        const int row = SpS2->currentRow(), col = SpS2->currentColumn();
        QTableWidgetItem* it = SpS2->item(row, col);
        const int kind = col == ListCol::MaterialName ? 8 : col == ListCol::SpecName ? 9 : col == ListCol::CostItem ? 3
                         : col == ListCol::Summary ? 5 : 0;
        if (actCtl_ != SpS2 || kind == 0 || !setup_.pickers || !it || !(it->flags() & Qt::ItemIsEditable))
            return;
        recorded_ = {QStringLiteral("SpS2"), row + 1, col + 1, 0};
        if (kind != 5) {
            const QString kc = ocCell(SpS2, row, ListCol::CostItem).trimmed();
            setup_.pickers->setPickContext(pickers::PickSource::Additions, QString(),
                                           kind == 3 || kc.isEmpty() ? setup_.defaults.body : kc.rightJustified(3, QLatin1Char('0')));
        }
        setup_.pickers->setCaller(this);
        setup_.pickers->open(kind, pickers::kOpenAdditions);
        return;
    }
    if (actCtl_ == SpC1MeiEdit) {
        const int row = SpC1MeiEdit->currentRow(), col = SpC1MeiEdit->currentColumn();
        QTableWidgetItem* it = SpC1MeiEdit->item(row, col);
        if (!it || !(it->flags() & Qt::ItemIsEditable))
            return; // a locked cell opens nothing
        if (col == MeiCol::Pattern) {
            if (!setup_.shapes)
                return;
            if (const std::optional<QString> letter = setup_.shapes->pick(this, it->text().trimmed()))
                it->setText(*letter); // the row follows as if typed
            return;
        }
        const int kind = col == MeiCol::MaterialName ? 8 : col == MeiCol::SpecName ? 9 : col == MeiCol::Unit ? 10
                         : col == MeiCol::CostItem ? 3 : col == MeiCol::Summary ? 5 : 0;
        if (kind == 0 || !setup_.pickers)
            return;
        recorded_ = {QStringLiteral("SpC1MeiEdit"), row + 1, col + 1, 0};
        if (kind == 8 || kind == 9 || kind == 3)
            setup_.pickers->setPickContext(pickers::PickSource::Additions, QString(), pickerKamoku(row));
        setup_.pickers->setCaller(this);
        setup_.pickers->open(kind, kind == 10 ? pickers::kOpenMaster : pickers::kOpenAdditions);
        return;
    }
    if (!setup_.pickers || !actCtl_)
        return;
    const QString box = actCtl_->objectName();
    const int kind = box == u"Txt_KC" ? 3 : box == u"Txt_SC" ? 5 : box == u"Txt_ZName" || box == u"Txt_Z2" ? 8
                     : box == u"Txt_KName" || box == u"Txt_K2" ? 9 : 0;
    if (kind == 0)
        return;
    recorded_ = {box, 1, 1, 0};
    if (kind != 5)
        setup_.pickers->setPickContext(pickers::PickSource::Additions, QString(),
                                       kind == 3 ? setup_.defaults.body : pickerKamoku(-1));
    setup_.pickers->setCaller(this);
    setup_.pickers->open(kind, pickers::kOpenAdditions);
}

void Data_C1S2::takePick(const pickers::Pick& pick)
{
    // 科目 in three digits, 集計 in two, a unit as its code.
    const auto stored = [&](int width) {
        bool ok = false;
        const int n = pick.code.trimmed().toInt(&ok);
        return ok ? QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')) : pick.code.trimmed();
    };
    if (recorded_.control == u"SpS2") {
        // 編集: the cost item or summary code into the list cell picked for.
        QTableWidgetItem* it = SpS2->item(recorded_.row - 1, recorded_.col - 1);
        if (!editMode_ || !it || !(it->flags() & Qt::ItemIsEditable))
            return;
        if (recorded_.col - 1 == ListCol::CostItem && pick.pickKind == 3)
            it->setText(stored(3));
        else if (recorded_.col - 1 == ListCol::Summary && pick.pickKind == 5)
            it->setText(stored(2));
        return;
    }
    if (recorded_.control == u"SpC1MeiEdit") {
        const int row = recorded_.row - 1, col = recorded_.col - 1;
        QTableWidgetItem* it = SpC1MeiEdit->item(row, col);
        if (!it || !(it->flags() & Qt::ItemIsEditable))
            return;
        if (col == MeiCol::CostItem && pick.pickKind == 3)
            it->setText(stored(3));
        else if (col == MeiCol::Summary && pick.pickKind == 5)
            it->setText(stored(2));
        else if (col == MeiCol::Unit && pick.pickKind == 0)
            it->setText(pick.code.trimmed());
        return;
    }
    QLineEdit* box = recorded_.control == u"Txt_KC" && pick.pickKind == 3   ? Txt_KC
                     : recorded_.control == u"Txt_SC" && pick.pickKind == 5 ? Txt_SC
                                                                            : nullptr;
    if (!box)
        return;
    box->setText(stored(box == Txt_KC ? 3 : 2));
    emit box->textEdited(box->text());
}

void Data_C1S2::takeLinkedPick(const pickers::LinkedPick& pick)
{
    const QString code = pick.code.trimmed();
    if (recorded_.control == u"SpS2") {
        // 編集: a material or spec name into its list cell, its code behind it.
        const int row = recorded_.row - 1;
        QTableWidgetItem* it = SpS2->item(row, pick.specification ? ListCol::SpecName : ListCol::MaterialName);
        if (!editMode_ || !it || !(it->flags() & Qt::ItemIsEditable))
            return;
        it->setText(pick.name);
        ocSet(SpS2, row, pick.specification ? ListCol::SpecCode : ListCol::MaterialCode, code, false);
        return;
    }
    if (recorded_.control == u"SpC1MeiEdit") {
        const int row = recorded_.row - 1;
        QTableWidgetItem* it = SpC1MeiEdit->item(row, pick.specification ? MeiCol::SpecName : MeiCol::MaterialName);
        if (!it || !(it->flags() & Qt::ItemIsEditable))
            return;
        it->setText(pick.name); // the row follows as if typed
        ocSet(SpC1MeiEdit, row, pick.specification ? MeiCol::SpecCode : MeiCol::MaterialCode, code);
        return;
    }
    const bool body = recorded_.control == u"Txt_ZName" || recorded_.control == u"Txt_Z2" ||
                      recorded_.control == u"Txt_KName" || recorded_.control == u"Txt_K2";
    if (!body)
        return;
    QLineEdit* name = pick.specification ? Txt_KName : Txt_ZName;
    QLineEdit* codeBox = pick.specification ? Txt_K2 : Txt_Z2;
    name->setText(pick.name);
    codeBox->setText(code);
    emit name->textEdited(name->text());
}

void Data_C1S2::specLinesBack()
{
    if (setup_.kikaku && setup_.kikaku->isOpen())
        setup_.kikaku->move(this, this, specHostRow(), 2);
}

void Data_C1S2::specLinesFollow()
{
    if (setup_.kikaku && setup_.kikaku->isOpen())
        setup_.kikaku->move(this, this, specHostRow(), 0);
}

} // namespace fittings::older::ui
