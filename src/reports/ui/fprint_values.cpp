// The values the print window stores: its selection as a row of the print
// information table.
#include "reports/ui/fprint_p.h"

namespace reports_ui {

namespace {

// Reads a start page, with 1 as the fallback for an empty field, for text that is no number and
// for a number too large for int. Thus " 12 " gives 12 and "abc" gives 1, while 0 is a valid
// number and is returned as 0.
int startPageValue(const QLineEdit* e)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty())
        return 1;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n : 1;
}

} // namespace

// ---- the values the screen stores ----

namespace {

// An ordered pair of lists: the start from the entry higher in the list.
std::pair<int, int> ordered(const QComboBox* from, const QComboBox* to)
{
    // Compares positions, not codes, so both combos must list the same entries in the same order.
    // Rows 5 and 2 come back as 2 and 5, and the caller can then read both ends from the first
    // combo.
    const int f = from->currentIndex(), t = to->currentIndex();
    return t < f ? std::pair{t, f} : std::pair{f, t};
}

} // namespace

// Turns the whole window into one row without changing a widget. Reports of the first two tabs
// mostly come from the Gw flags, those of the type tab from their boxes. Ranges are stored whether
// or not 範囲 is ticked, with the tick in a column of its own. The lambdas up front fix how each
// kind of control is written, above all what an end without a choice becomes.
PrintInfoRow FPrint::collect() const
{
    PrintInfoRow r;
    auto flag = [](const QCheckBox* b) { return Value(b->isChecked() ? 1 : 0); };
    auto data = [this](const QComboBox* c) { return Value(dataOf(c)); };
    auto start = [](const QLineEdit* e) { return Value(startPageValue(e)); };
    // The row is a parameter of its own so that a pair put in order can be read from one combo.
    // Without a choice the start becomes three blanks and the end "zzz"; blanks sort below digits
    // and z above them, so the open range spans the numeric codes. Otherwise the item's data is
    // the key to the part code, which is padded to three places.
    auto partAt = [this](const QComboBox* c, int index, bool end) -> Value {
        if (index <= 0)
            return end ? QStringLiteral("zzz") : QStringLiteral("   ");
        return kyotu::PadZeroLB(opt_.partCodes.value(c->itemData(index).toInt()), 3);
    };
    // Works like partAt with two places. When kaiSiji is "2" the floor is the number in the item's
    // data; otherwise it is the first two characters of the entry, so the list texts have to begin
    // with the floor code.
    auto floorAt = [this](const QComboBox* c, int index, bool end) -> Value {
        if (index <= 0)
            return end ? QStringLiteral("zz") : QStringLiteral("  ");
        if (opt_.kaiSiji == QStringLiteral("2"))
            return kyotu::PadSpaceLB(QString::number(c->itemData(index).toInt()), 2);
        return c->itemText(index).left(2);
    };
    // Takes the combo's own row, since start and end rooms can come from different lists and are
    // not put in order. The first four characters of the entry are the room, so an entry must
    // begin with it.
    auto roomOf = [](const QComboBox* c, bool end) -> Value {
        if (c->currentIndex() <= 0)
            return end ? QStringLiteral("zzzz") : QStringLiteral("    ");
        return c->currentText().left(4);
    };
    // An empty project name is stored as null rather than as empty text. Blanks are not trimmed
    // and count as a name.
    auto name = [](const QLineEdit* e) { return e->text().isEmpty() ? Value::null() : Value(e->text()); };
    // Unlike a start page, a sequence number that is missing or unreadable becomes 0.
    auto seq = [](const QLineEdit* e) {
        bool ok = false;
        const int n = e->text().trimmed().toInt(&ok);
        return Value(ok ? n : 0);
    };

    r.set(QStringLiteral("出力先"), Gwout);
    r.set(QStringLiteral("日付有無"), GwdateF);
    // A single blank stands in for a missing date; values() puts its own date over this column.
    r.set(QStringLiteral("日付"), Gwdate.isEmpty() ? QStringLiteral(" ") : Gwdate);
    r.set(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ"), GwPruf);
    r.set(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲"), flag(Check20));
    // With nothing selected the index is -1 and 0 is stored, so the column holds a number either
    // way.
    r.set(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲区分"), Combo1->currentIndex() >= 0 ? Combo1->currentData().toInt() : 0);
    r.set(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲SEQS"), seq(Text9));
    r.set(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲SEQE"), seq(Text10));
    r.set(QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰﾘｽﾄ"), GwPruferr);
    r.set(QStringLiteral("名称未登録ﾘｽﾄ"), GwMitorok);
    r.set(QStringLiteral("登録名称ﾘｽﾄ"), GwToroku);
    r.set(QStringLiteral("仕上ﾘｽﾄ"), GwSiagel);
    r.set(QStringLiteral("仕上ﾘｽﾄ範囲"), flag(Check21));
    // Both ends of this range are read from their own combos and stored as chosen, without the
    // ordering used for the summaries below.
    r.set(QStringLiteral("仕上ﾘｽﾄ範囲部位S"), partAt(Combo20, Combo20->currentIndex(), false));
    r.set(QStringLiteral("仕上ﾘｽﾄ範囲部位E"), partAt(Combo21, Combo21->currentIndex(), true));
    r.set(QStringLiteral("仕上ﾘｽﾄ開始頁"), start(Text11));
    r.set(QStringLiteral("部位別資料"), GwBuisiryou);
    r.set(QStringLiteral("部位別資料範囲"), flag(Check36));
    r.set(QStringLiteral("部位別資料範囲仕上区分"), data(Combo22));

    // Each report's columns share its name as a prefix: this one yields 部位別集計表範囲, 部位別集計表開始頁 and so
    // on. A changed prefix would therefore rename the whole group.
    const QString b = QStringLiteral("部位別集計表");
    r.set(b, GwBuisyukei);
    r.set(b + QStringLiteral("範囲"), flag(Check12));
    r.set(b + QStringLiteral("範囲内外"), data(Combo23));
    r.set(b + QStringLiteral("範囲仕上区分"), data(Combo24));
    r.set(b + QStringLiteral("範囲部位"), flag(Check23));
    // With Combo3 at row 5 and Combo11 at row 2, ps is 2 and pe is 5. Both codes are then looked
    // up in Combo3, which is right only while the two combos hold the same list.
    const auto [ps, pe] = ordered(Combo3, Combo11);
    r.set(b + QStringLiteral("範囲部位S"), partAt(Combo3, ps, false));
    r.set(b + QStringLiteral("範囲部位E"), partAt(Combo3, pe, true));
    r.set(b + QStringLiteral("範囲階"), flag(Check24));
    const auto [fs, fe] = ordered(Combo25, Combo26);
    r.set(b + QStringLiteral("範囲階S"), floorAt(Combo25, fs, false));
    r.set(b + QStringLiteral("範囲階E"), floorAt(Combo25, fe, true));
    r.set(b + QStringLiteral("開始頁"), start(Text1));

    const QString s = QStringLiteral("仕上計算書");
    r.set(s, GwSiagek);
    r.set(s + QStringLiteral("範囲"), flag(Check13));
    r.set(s + QStringLiteral("範囲内外"), data(Combo27));
    r.set(s + QStringLiteral("範囲仕上区分"), data(Combo28));
    // Floors are not put in order here, because each one belongs with the room stored below it;
    // swapping the floors alone would pair them with the wrong rooms.
    r.set(s + QStringLiteral("範囲階S"), floorAt(Combo4, Combo4->currentIndex(), false));
    r.set(s + QStringLiteral("範囲階E"), floorAt(Combo12, Combo12->currentIndex(), true));
    r.set(s + QStringLiteral("範囲部屋S"), roomOf(Combo5, false));
    r.set(s + QStringLiteral("範囲部屋E"), roomOf(Combo13, true));
    r.set(s + QStringLiteral("開始頁"), start(Text2));

    r.set(QStringLiteral("仕上比較表"), GwSHikaku);
    r.set(QStringLiteral("仕上比較表範囲"), flag(Check26));
    r.set(QStringLiteral("仕上比較表範囲仕上区分"), data(Combo9));
    r.set(QStringLiteral("仕上比較表開始頁"), start(Text12));

    r.set(QStringLiteral("建具本体集計表"), GwTateguhon);
    r.set(QStringLiteral("建具本体集計表階別指示"), flag(CkTateHonSyu));
    r.set(QStringLiteral("建具本体集計表範囲"), flag(Check14));
    r.set(QStringLiteral("建具本体集計表範囲仕上区分"), data(Combo57));
    r.set(QStringLiteral("建具本体集計表開始頁"), start(Text17));

    // Material classes are stored as numbers, so an open end needs a number too: the caller passes
    // 1 for the start and 7 for the end, and a pair without a choice is stored as 1 to 7.
    auto material = [](const QComboBox* c, int index, int none) {
        return Value(index > 0 ? c->itemData(index).toInt() : none);
    };
    const QString t = QStringLiteral("建具集計表");
    r.set(t, GwTategu);
    r.set(t + QStringLiteral("階別指示"), flag(CkTateSyu));
    r.set(t + QStringLiteral("範囲"), flag(Check15));
    r.set(t + QStringLiteral("範囲内外"), data(Combo29));
    r.set(t + QStringLiteral("範囲仕上区分"), data(Combo30));
    const auto [ms, me] = ordered(Combo6, Combo14);
    r.set(t + QStringLiteral("材料区分S"), material(Combo6, ms, 1));
    r.set(t + QStringLiteral("材料区分E"), material(Combo6, me, 7));
    r.set(t + QStringLiteral("開始頁"), start(Text4));

    const QString m = QStringLiteral("木材集計表");
    r.set(m, GwMokuzais);
    r.set(m + QStringLiteral("範囲"), flag(Check30));
    r.set(m + QStringLiteral("範囲内外"), data(Combo31));
    r.set(m + QStringLiteral("範囲仕上区分"), data(Combo32));
    // This summary has floors but no rooms, so its ends can be swapped freely; the calculation
    // sheet after it has both and keeps them as chosen.
    const auto [ts, te] = ordered(Combo33, Combo34);
    r.set(m + QStringLiteral("範囲階S"), floorAt(Combo33, ts, false));
    r.set(m + QStringLiteral("範囲階E"), floorAt(Combo33, te, true));
    r.set(m + QStringLiteral("開始頁"), start(Text14));

    const QString k = QStringLiteral("木材計算書");
    r.set(k, GwMokuzaik);
    r.set(k + QStringLiteral("範囲"), flag(Check33));
    r.set(k + QStringLiteral("範囲内外"), data(Combo35));
    r.set(k + QStringLiteral("範囲仕上区分"), data(Combo36));
    r.set(k + QStringLiteral("範囲階S"), floorAt(Combo7, Combo7->currentIndex(), false));
    r.set(k + QStringLiteral("範囲階E"), floorAt(Combo15, Combo15->currentIndex(), true));
    r.set(k + QStringLiteral("範囲部屋S"), roomOf(Combo8, false));
    r.set(k + QStringLiteral("範囲部屋E"), roomOf(Combo16, true));
    r.set(k + QStringLiteral("開始頁"), start(Text15));

    // The cost-item summary and its per-floor form share their column layout, so one pass per form
    // fills both groups; g also picks the grids in the summary tab.
    for (int g : {1, 2}) {
        const QString p = g == 1 ? QStringLiteral("科目別集計表") : QStringLiteral("階別科目別集計表");
        r.set(p, g == 1 ? GwKamoku1 : GwKamoku2);
        const QComboBox* qty = g == 1 ? Combo19 : Combo58;
        // The combo's data counts from 1 and the column from 0: data 3 is stored as 2. No
        // selection gives 0, and so does the per-floor form.
        r.set(p + QStringLiteral("出力数量"),
              g == 2 ? 0 : (qty->currentIndex() >= 0 ? qty->currentData().toInt() - 1 : 0));
        r.set(p + QStringLiteral("範囲"), flag(g == 1 ? Check16 : Check35));
        // Six levels for each end give twelve columns per form, named by end and level, as in
        // 範囲科目S1 or 範囲科目E6.
        for (int index : {1, 2})
            for (int level = 1; level <= 6; ++level) {
                const KamokuGrid* gr = summary_->grid(g, index);
                // Stored for a level that has no choice or lies beyond the rows in use, so no
                // column is left unset. With three grid rows, levels 4 to 6 get "000". Start and
                // end use the same value, unlike the blanks and z of the other ranges.
                QString code = QStringLiteral("000");
                // The row count is tested first, so that a level beyond it is not looked up in the
                // grid at all.
                if (level <= summary_->gridRows(g) && gr->row(level)->currentIndex() > 0)
                    code = kyotu::PadZeroLB(gr->code(level), 3);
                r.set(p + (index == 1 ? QStringLiteral("範囲科目S") : QStringLiteral("範囲科目E"))
                          + QString::number(level),
                      code);
            }
        r.set(p + QStringLiteral("開始頁"), start(g == 1 ? Text5 : Text16));
    }

    // Portion codes fill their three bytes: a code and a blank would not fit.
    const QString bu = QStringLiteral("部分別集計表");
    r.set(bu, GwBubun);
    r.set(bu + QStringLiteral("範囲"), flag(Check17));
    const auto [us, ue] = ordered(Combo10, Combo18);
    // Each entry carries a pair of codes, one to start from and one to end at, so a single row can
    // cover a span: rows 2 and 2 give the first code of entry 2 up to its second. Row 0, no
    // selection and a row past the table all count as open.
    auto portion = [this](int index, bool end) -> Value {
        if (index <= 0 || index >= int(opt_.portionCodes.size()))
            return end ? QStringLiteral("zzz") : QStringLiteral("   ");
        return end ? opt_.portionCodes[size_t(index)].second : opt_.portionCodes[size_t(index)].first;
    };
    r.set(bu + QStringLiteral("範囲部分S"), portion(us, false));
    r.set(bu + QStringLiteral("範囲部分E"), portion(ue, true));
    r.set(bu + QStringLiteral("開始頁"), start(Text6));

    r.set(QStringLiteral("部位別集計表比較"), flag(CheckDiff[0]));
    r.set(QStringLiteral("部位別集計表比較物件"), name(TextDiff[0]));
    r.set(QStringLiteral("科目別集計表比較"), flag(CheckDiff[1]));
    r.set(QStringLiteral("科目別集計表比較物件"), name(TextDiff[1]));
    r.set(QStringLiteral("階別科目別集計表比較"), flag(CheckDiff[2]));
    r.set(QStringLiteral("階別科目別集計表比較物件"), name(TextDiff[2]));

    r.set(QStringLiteral("建具計算書"), GwTateguk);
    r.set(QStringLiteral("建具計算書範囲"), flag(Check32));
    r.set(QStringLiteral("建具計算書範囲仕上区分"), data(Combo17));
    r.set(QStringLiteral("建具計算書開始頁"), start(Text13));
    // Stores the position of the ticked remarks option, 0 to 2. With none ticked it stays 0, the
    // same as for the first option.
    int remarks = 0;
    for (int i = 0; i < 3; ++i)
        if (ObKamokuBiko[size_t(i)]->isChecked())
            remarks = i;
    r.set(QStringLiteral("科目別集計表備考指示"), remarks);
    r.set(QStringLiteral("建具階別集計表"), flag(CkTateKai));
    r.set(QStringLiteral("建具階別集計表範囲"), flag(CkTateKaiRange));
    r.set(QStringLiteral("建具階別集計表範囲内外"), data(CmbNaigai3));
    r.set(QStringLiteral("建具階別集計表範囲仕上区分"), data(CmbShiage8));
    r.set(QStringLiteral("建具階別集計表開始頁"), start(TxtTateKaiStart));

    // The type take-off repeats the report names behind the prefix T, which keeps its columns
    // apart from those above.
    r.set(T + QStringLiteral("部位別集計表"), flag(CkTypeBui));
    r.set(T + QStringLiteral("部位別集計表範囲"), flag(CkTypeBuiRange));
    r.set(T + QStringLiteral("部位別集計表範囲仕上区分"), data(CmbShiage1));
    const auto [tbs, tbe] = ordered(CmbBuiFrom1, CmbBuiTo1);
    r.set(T + QStringLiteral("部位別集計表範囲部位S"), partAt(CmbBuiFrom1, tbs, false));
    r.set(T + QStringLiteral("部位別集計表範囲部位E"), partAt(CmbBuiFrom1, tbe, true));
    r.set(T + QStringLiteral("部位別集計表開始頁"), start(TxtTypeBuiStart));
    r.set(T + QStringLiteral("部位別集計表比較"), flag(CheckDiff[3]));
    r.set(T + QStringLiteral("部位別集計表比較物件"), name(TextDiff[3]));
    r.set(T + QStringLiteral("仕上計算書"), flag(CkTypeShiage));
    r.set(T + QStringLiteral("仕上計算書範囲"), flag(CkTypeShiageRange));
    r.set(T + QStringLiteral("仕上計算書範囲仕上区分"), data(CmbShiage2));
    // Type numbers are padded to two places, and open ends become two blanks and "zz". As with
    // floors and rooms, the types are not put in order, because each goes with its own room.
    r.set(T + QStringLiteral("仕上計算書範囲ﾀｲﾌﾟS"),
          CmbTypeFrom1->currentIndex() > 0 ? kyotu::PadSpaceLB(QString::number(CmbTypeFrom1->currentData().toInt()), 2)
                                           : QStringLiteral("  "));
    r.set(T + QStringLiteral("仕上計算書範囲ﾀｲﾌﾟE"),
          CmbTypeTo1->currentIndex() > 0 ? kyotu::PadSpaceLB(QString::number(CmbTypeTo1->currentData().toInt()), 2)
                                         : QStringLiteral("zz"));
    r.set(T + QStringLiteral("仕上計算書範囲部屋S"), roomOf(CmbFloorFrom1, false));
    r.set(T + QStringLiteral("仕上計算書範囲部屋E"), roomOf(CmbFloorTo1, true));
    r.set(T + QStringLiteral("仕上計算書開始頁"), start(TxtTypeShiageStart));
    // These two reports have the same four columns and no others, so they share one loop; the
    // remaining ones need extra columns and are written out.
    for (auto [col, box, range, kbn, st] :
         {std::tuple{QStringLiteral("仕上比較表"), CkTypeHikaku, CkTypeHikakuRange, CmbShiage3, TxtTypeHikakuStart},
          std::tuple{QStringLiteral("建具計算書"), CkTypeTateKei, CkTypeTateKeiRange, CmbShiage4,
                     TxtTypeTateKeiStart}}) {
        r.set(T + col, flag(box));
        r.set(T + col + QStringLiteral("範囲"), flag(range));
        r.set(T + col + QStringLiteral("範囲仕上区分"), data(kbn));
        r.set(T + col + QStringLiteral("開始頁"), start(st));
    }
    r.set(T + QStringLiteral("建具本体集計表"), flag(CkTypeTateHon));
    // The box captioned ﾀｲﾌﾟ別に集計する goes into a column named 階別指示, as its counterpart on the first
    // tab does; CkTypeSyu below follows the same pattern.
    r.set(T + QStringLiteral("建具本体集計表階別指示"), flag(CkTypeHonSyu));
    r.set(T + QStringLiteral("建具本体集計表範囲"), flag(CkTypeTateHonRange));
    r.set(T + QStringLiteral("建具本体集計表範囲仕上区分"), data(CmbShiage5));
    r.set(T + QStringLiteral("建具本体集計表開始頁"), start(TxtTypeTateHonStart));
    r.set(T + QStringLiteral("建具集計表"), flag(CkTypeTateSyu));
    r.set(T + QStringLiteral("建具集計表階別指示"), flag(CkTypeSyu));
    r.set(T + QStringLiteral("建具集計表範囲"), flag(CkTypeTateSyuRange));
    r.set(T + QStringLiteral("建具集計表範囲内外"), data(CmbNaigai1));
    r.set(T + QStringLiteral("建具集計表範囲仕上区分"), data(CmbShiage6));
    const auto [zs, ze] = ordered(CmbZairyouFrom1, CmbZairyouTo1);
    r.set(T + QStringLiteral("建具集計表材料区分S"), material(CmbZairyouFrom1, zs, 1));
    r.set(T + QStringLiteral("建具集計表材料区分E"), material(CmbZairyouFrom1, ze, 7));
    r.set(T + QStringLiteral("建具集計表開始頁"), start(TxtTypeTateSyuStart));
    r.set(T + QStringLiteral("建具ﾀｲﾌﾟ別集計表"), flag(CkTypeTateT));
    r.set(T + QStringLiteral("建具ﾀｲﾌﾟ別集計表範囲"), flag(CkTypeTateTRange));
    r.set(T + QStringLiteral("建具ﾀｲﾌﾟ別集計表範囲内外"), data(CmbNaigai2));
    r.set(T + QStringLiteral("建具ﾀｲﾌﾟ別集計表範囲仕上区分"), data(CmbShiage7));
    r.set(T + QStringLiteral("建具ﾀｲﾌﾟ別集計表開始頁"), start(TxtTypeTateTStart));
    r.set(QStringLiteral("部位別集計表頁"), flag(BuibetsuPageOut));
    r.set(T + QStringLiteral("部位別集計表頁"), flag(BuibetsuPageOut_Type));
    // No control feeds this column; each row collected starts with 0.
    r.set(QStringLiteral("印刷中止"), 0);
    return r;
}

// The same row as collect() gives, but dated by the caller. The date is set afterwards so that it
// replaces the window's own, and it is taken as passed: an empty one is not turned into a blank
// here.
PrintInfoRow FPrint::values(const QString& date) const
{
    PrintInfoRow r = collect();
    r.set(QStringLiteral("日付"), date);
    return r;
}

} // namespace reports_ui
