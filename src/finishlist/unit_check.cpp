/*
 * Checks whether unit and conversion factor are present where each grid line needs them, and asks
 * the user whether to store in spite of errors. TaniHenkanWalk goes down the grid once, works out
 * the role of each row from the rows above it and collects the verdicts without showing anything.
 * Chk_TaniHenkan turns that result into a box and a yes or no. The TaniChk functions and
 * plainVerdict hold the rules for one role each and know only which cells are filled.
 */
#include "finishlist/unit_check.h"

#include "platform/messages.h"

using platform::GridModel;
using platform::Value;
namespace mb = platform::mb;

namespace finishlist {

namespace {

// Grid column numbers, counted from 1. The four members without a default differ between the grid
// kinds and are filled by colsOf.
struct Cols {
    int finish = 3, gousei = 4, spec1 = 9, spec2 = 10, kamoku = 11, unit, factor, ketsugo, last;
};

Cols colsOf(int gridKind)
{
    // The joined flag is also the last column in both layouts, so ketsugo and last carry the same
    // number.
    return gridKind == 2 ? Cols{3, 4, 9, 10, 11, 16, 18, 21, 21} : Cols{3, 4, 9, 10, 11, 15, 17, 23, 23};
}

// A cell holding only spaces counts as blank.
bool present(const GridModel& g, int c, int r) { return !g.text(c, r).trimmed().isEmpty(); }

// Four combinations give a reason. A main line with a unit and no factor passes, and so does
// another line with both, with neither, or with a factor alone.
QString plainVerdict(bool f, bool u, bool k)
{
    if (f && !u && !k)
        return QStringLiteral("主仕上の行は単位を入力する．");
    if (f && k && !u)
        return QStringLiteral("主仕上の行は単位を入力かつ変換係数を未入力とする．");
    if (f && u && k)
        return QStringLiteral("主仕上の行は変換係数は未入力とする．");
    if (!f && u && !k)
        return QStringLiteral("下地材の行で単位を入力したときは、変換係数を入力する．");
    return {};
}

QString titleOf(int gridKind, int hostKind)
{
    // The host matters for a finish-list grid only; the take-off grid has one title.
    if (gridKind == 2)
        return QStringLiteral("仕上拾い　単位･変換係数ｴﾗｰ");
    return hostKind == 4 ? QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ　単位･変換係数ｴﾗｰ") : QStringLiteral("仕上表　単位･変換係数ｴﾗｰ");
}

} // namespace

// A build-up head passes in one case only: unit filled, factor blank.
QString TaniChk_Gosei(bool u, bool k)
{
    if (!u && !k)
        return QStringLiteral("単位を入力する．");
    if (!u && k)
        return QStringLiteral("単位を入力かつ変換係数を未入力とする．");
    if (u && k)
        return QStringLiteral("変換係数は未入力とする．");
    return {};
}

// The factor is ignored here; the walk compares the unit with that of the head itself.
QString TaniChk_Saimoku1(bool u, bool /*k*/)
{
    return u ? QString() : QStringLiteral("単位を入力する．");
}

// Only a unit without a factor is refused; a line with no unit passes.
QString TaniChk_Saimoku2(bool u, bool k)
{
    return (u && !k) ? QStringLiteral("単位を入力したときは、変換係数を入力する．") : QString();
}

QString Get_ErrTaisho(platform::db::Connection* errorTexts, const QString& code)
{
    const QString failed = QStringLiteral("エラーメッセージ取得失敗");
    if (!errorTexts)
        return failed;
    try {
        const Value v = errorTexts->scalar(QStringLiteral("SELECT エラー対処 FROM エラーファイル WHERE エラーコード = ?"),
                                           {Value(code)});
        return (v.isNull() || v.isEmpty()) ? QString() : v.toDisplayText().trimmed();
    } catch (const platform::Error&) {
        return failed;
    }
}

// The block state is head, specCount, headUnit and open. With a head in row 1 and a specification
// line in row 2, specCount is 1, so row 3 (1 + 1 + 1) is the first detail line and row 4 is judged
// as a later one.
TaniWalk TaniHenkanWalk(const GridModel& g, int gridKind, const QString& remedy, const QString& firstLineCode)
{
    TaniWalk w;
    if (gridKind != 1 && gridKind != 2)
        return w;
    const Cols c = colsOf(gridKind);
    const int last = g.lastDataRow();
    int head = 0, specCount = 0;
    QString headUnit;
    bool open = false;
    for (int r = 1; r <= last; ++r) {
        const bool f = present(g, c.finish, r) || (r == 1 && !firstLineCode.trimmed().isEmpty());
        const bool u = present(g, c.unit, r);
        const bool k = present(g, c.factor, r);
        const bool gousei = g.text(c.gousei, r).trimmed() == QStringLiteral("1");
        const bool ketsugo = g.text(c.ketsugo, r).trimmed() == QStringLiteral("1");
        bool becameHead = false;
        if (f && gousei) {
            head = r;
            specCount = 0;
            headUnit = g.text(c.unit, r).trimmed();
            open = true;
            becameHead = true;
        }
        // Tested before any verdict for the row. Lines listed further up stay in the result, but
        // Chk_TaniHenkan shows the stop alone.
        if (f && ketsugo && !present(g, c.kamoku, r)) {
            w.stopRow = r;
            return w;
        }
        bool empty = true;
        bool otherThanSpec = false;
        // The flag columns are scanned too, so a row that carries just a joined flag is neither
        // empty nor a specification line.
        for (int col = 1; col <= c.last; ++col) {
            if (!present(g, col, r))
                continue;
            empty = false;
            if (col != c.spec1 && col != c.spec2)
                otherThanSpec = true;
        }
        const bool specLine = !f && !u && !k && !empty && !otherThanSpec;
        if (specLine && open && !becameHead)
            ++specCount;

        QString verdict;
        if (becameHead) {
            const QString v = TaniChk_Gosei(u, k);
            if (!v.isEmpty())
                verdict = QStringLiteral("[合成行] ") + v;
        } else if (f) {
            // A main line without the build-up flag closes the block; rows below it follow the
            // plain rules until the next head.
            open = false;
            verdict = plainVerdict(f, u, k);
        } else if (empty) {
            // nothing
        } else if (specLine || !open) {
            verdict = plainVerdict(f, u, k);
        } else if (r == head + specCount + 1) {
            if (!u)
                verdict = QStringLiteral("[細目行の１行目] ") + TaniChk_Saimoku1(u, k);
            else if (!k && g.text(c.unit, r).trimmed() != headUnit)
                verdict = QStringLiteral("[細目行の１行目] 単位が合成行と異なるときは、変換係数を入力する．");
        } else {
            const QString v = TaniChk_Saimoku2(u, k);
            if (!v.isEmpty())
                verdict = QStringLiteral("[細目行の２行目以降] ") + v;
        }
        // The remedy is a fallback for joined lines: a verdict already found takes precedence, and
        // a blank remedy lists nothing.
        if (verdict.isEmpty() && ketsugo && !becameHead)
            verdict = remedy;
        if (!verdict.isEmpty())
            w.listed.push_back({r, verdict});
    }
    return w;
}

bool Chk_TaniHenkan(const GridModel& g, int gridKind, int hostKind, const QString& remedy,
                    const QString& firstLineCode)
{
    if (gridKind != 1 && gridKind != 2)
        return true;
    const TaniWalk w = TaniHenkanWalk(g, gridKind, remedy, firstLineCode);
    // A stop outranks the listed errors and cannot be overridden by the user.
    if (w.stopRow) {
        // The stop names the finish list or its file by the host alone,
        // also when the take-off grid is checked.
        platform::msgBox(QStringLiteral("結合行に科目コードが入力されていません。\r\n　行No = ") + QString::number(w.stopRow),
                         mb::Exclamation | mb::OKOnly, titleOf(1, hostKind));
        return false;
    }
    const QString title = titleOf(gridKind, hostKind);
    if (w.listed.empty())
        return true;
    QString prefix = gridKind == 2 ? QStringLiteral("仕上拾い画面で、")
                     : hostKind == 4 ? QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙﾒﾝﾃ画面で、")
                                     : QStringLiteral("仕上表画面で、");
    QString text = prefix + QStringLiteral("単位･変換係数にエラーがあります。");
    // Row numbers are padded to seven places to line up: row 12 gets five leading spaces.
    for (const auto& l : w.listed)
        text += u'\r' + QString::number(l.row).rightJustified(7, u' ') + QStringLiteral("行目: ") + l.text;
    text += QStringLiteral("\r\rこのまま更新しますか？");
    // Anything but Yes keeps the caller from storing, and No is the default button.
    return platform::msgBox(text, mb::YesNo | mb::Information | mb::DefaultButton2, title) == mb::Yes;
}

} // namespace finishlist
