/*
 * Checks the open room before it is left or saved, in a fixed order that stops at the first
 * refusal. Blank input is settled first, so an empty room is not asked for a room number; then
 * come the room number, the shape, the memory symbols and the item rows. Buttons, focus and the
 * shape editor are reached only through LeaveCalls, and the integer result tells the caller
 * whether to save, skip or stay.
 */
#include "takeoff/screen/save_checks.h"

#include "finishlist/unit_check.h"
#include "platform/messages.h"
#include "takeoff/screen/record.h"
#include "takeoff/shape/dim_text.h"
#include "takeoff/shape/heya_shape.h"
#include "platform/value_text.h"

namespace mb = platform::mb;
namespace ss = finishlist::layout::ss;

namespace takeoff::screen {

namespace {

using platform::fieldtext::blank;

const QString kConfirm = QStringLiteral("確認");

} // namespace

int MemoryKigo_Chk(const OpenRoom& room)
{
    using namespace finishlist::layout::mem;
    const platform::GridModel& g = room.memory;
    const int rows = g.maxRows();
    for (int r = 1; r <= rows; ++r) {
        // Only a row with a formula or a comment needs a symbol; a wholly blank row passes. This
        // pass covers the whole grid before duplicates are sought, so a missing symbol in row 9 is
        // reported ahead of a duplicate in row 2.
        if (blank(g.text(Kigo, r)) && (!blank(g.text(Siki, r)) || !blank(g.text(Comment, r)))) {
            platform::msgBox(QString::number(r) + QStringLiteral("行目の記号が未入力です"), mb::Exclamation, kConfirm);
            return r;
        }
    }
    for (int r = 1; r <= rows; ++r) {
        const QString k = g.text(Kigo, r).trimmed();
        if (k.isEmpty())
            continue;
        // Looks at earlier rows only: with A, B, A the message names rows 1 and 3 and the result
        // is 3, the later one.
        for (int s = 1; s < r; ++s) {
            if (g.text(Kigo, s).trimmed() == k) {
                platform::msgBox(QString::number(s) + QStringLiteral("行目と") + QString::number(r)
                                     + QStringLiteral("行目の記号が重複しています"),
                                 mb::Exclamation, kConfirm);
                return r;
            }
        }
    }
    return 0;
}

int Chk_D1D9InpData(OpenRoom& room, LeaveCalls& calls, const QString& remedy)
{
    const auto stay = [&](int result) {
        calls.enableMoveButtons();
        return result;
    };
    tidyHeaderCells(room);
    QString joined = headerInput(room, true);
    // Memory rows count as input only once changed; otherwise a blank header over them is still an
    // empty room.
    if (room.memoryChanged)
        for (int r = 1; r <= room.memory.maxRows(); ++r)
            for (int col = finishlist::layout::mem::Kigo; col <= finishlist::layout::mem::Comment; ++col)
                joined += room.memory.text(col, r);
    const int lastRow = room.ss.lastDataRow();
    if (blank(joined)) {
        if (lastRow == 0)
            return 1;
        // Asked only when item rows exist. No is the default button, so pressing Enter keeps the
        // user in the room.
        const int a = platform::msgBox(QStringLiteral("仕上部屋データが未記入のため、このデータの作成、又は更新は行われません。\r"
                                                      "よろしいですか"),
                                       mb::YesNo | mb::DefaultButton2 | mb::Question, kConfirm);
        return a == mb::Yes ? 1 : stay(2);
    }
    if (blank(room.spD11.text(4, 1))) {
        platform::msgBox(QStringLiteral("部屋ＮＯが未入力です"), mb::OKOnly, kConfirm);
        return stay(2);
    }
    if (room.category == Interior && room.shotCode == 0) {
        // The typed dimensions go into a copy, so the check sees the cells as they stand while
        // room.shape keeps its values.
        shape::Shape s = room.shape;
        s.X = shape::dimTextValue(shape::cellToDimText(room.txt[0]));
        s.Y = shape::dimTextValue(shape::cellToDimText(room.txt[1]));
        const shape::Fault f = shape::check(s);
        if (f != shape::Fault::None) {
            if (shape::faultShownOnLeave(f))
                platform::msgBox(shape::faultMessage(f), mb::Exclamation, kConfirm);
            platform::msgBox(QStringLiteral("部屋形状を見直してください"), mb::OKOnly, kConfirm);
            calls.openShapeEditor();
            return stay(2);
        }
    }
    if (const int row = MemoryKigo_Chk(room)) {
        calls.focusMemoryRow(row);
        return stay(3);
    }
    // Item rows that are blank in every column up to SeqNoSub do not call for a code in row 1.
    bool anyText = false;
    for (int r = 1; r <= lastRow && !anyText; ++r)
        for (int col = 1; col <= ss::SeqNoSub && !anyText; ++col)
            anyText = !blank(room.ss.text(col, r));
    if (anyText && blank(room.ss.text(ss::SiageCode, 1))) {
        platform::msgBox(QStringLiteral("1行目の仕上ﾘｽﾄｺｰﾄﾞが未入力です"), mb::OKOnly, kConfirm);
        return stay(2);
    }
    for (int r = 1; r <= lastRow; ++r) {
        if (room.ss.text(ss::SiageCode, r) == QLatin1String("ZZZZZZZZZZ")) {
            platform::msgBox(QString::number(r) + QStringLiteral("行目:仕上コードが「ZZZZZZZZZZ」の場合は仕上表に登録できません。"),
                             mb::Exclamation, QStringLiteral("エラー"));
            return stay(2);
        }
    }
    if (!finishlist::Chk_TaniHenkan(room.ss, 2, 3, remedy))
        return stay(2);
    return 0;
}

} // namespace takeoff::screen
