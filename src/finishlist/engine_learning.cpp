/*
 * Copies the learnt cost items from the basic-information database into the engine's dictionary,
 * fills grid rows from it, and merges a project's names back into the database. Gakushu_Load must
 * run first, because it sets the switch and the dictionary that both fill methods depend on. Load
 * and fill pass names through the same normalisation, so the two sides have to stay alike. The
 * merge writes to the database alone: an engine already loaded keeps its old dictionary until the
 * next load.
 */
#include "finishlist/engine_learning.h"

#include "finishlist/engine_keys.h"

#include "app/appstate.h"
#include "app/locks.h"
#include "common/code_text.h"
#include "common/settings_files.h"
#include "platform/db/transaction.h"
#include "platform/messages.h"

#include <QColor>
#include <map>
#include <optional>

using platform::CellRange;
using platform::Value;

namespace finishlist {

bool LearningSwitchOn()
{
    return MdlAPI_INIFile::GetIniValue(QStringLiteral("学習マスター登録"), QStringLiteral("FLG")) == u"1";
}

void Gakushu_Load(Engine& e, platform::db::Connection* basicInfo, bool on)
{
    // The switch is stored before the early return, so turning the fill off leaves the dictionary
    // in place, and switching on without a connection fills from whatever it still holds.
    e.gakushuOn = on;
    if (!on || !basicInfo)
        return;
    e.gakushuDic.clear();
    try {
        for (auto rs = basicInfo->query(QStringLiteral("SELECT 仕上名称, 振替科目 FROM 学習マスター")); !rs->eof();
             rs->moveNext()) {
            QString name = rs->value(0).toDisplayText().trimmed();
            const QString key = func::NormalizeText(name);
            // Names that normalise to the same key share one entry, and the first row read wins.
            // The query gives no order, so the database decides which row that is.
            if (!e.gakushuDic.contains(key))
                e.gakushuDic.insert(key, rs->value(1).toDisplayText().trimmed());
        }
    } catch (const platform::Error&) {
        // What was read so far stays.
    }
}

bool B1L_GakushuSet(Engine& e, int row)
{
    if (!e.gakushuOn || e.host() == HostReference)
        return false;
    platform::GridModel& g = e.grid();
    QString name = g.text(col::MatName, row).trimmed();
    const QString kamoku = g.text(col::Kamoku, row).trimmed();
    // "999" counts as open, just like an empty cell; any other cost item already in the row is
    // kept.
    if (name.isEmpty() || !(kamoku.isEmpty() || kamoku == u"999"))
        return false;
    const auto it = e.gakushuDic.constFind(func::NormalizeText(name));
    if (it == e.gakushuDic.constEnd())
        return false;
    const QString code = kyotu::LZeroToSpace(*it).toDisplayText().trimmed();
    // The row is marked and true returned even when the learnt code equals the text the cell
    // already had.
    g.setText(col::Changed, row, QStringLiteral("1"));
    g.setText(col::Kamoku, row, code);
    g.setForeColor(CellRange(col::Kamoku, row), code == u"999" ? QColor(255, 0, 0) : QColor(0, 0, 0));
    return true;
}

int B1L_PasteGakushu(Engine& e, const QString& text, int startCol, int row)
{
    if (!e.gakushuOn || e.host() == HostReference)
        return 0;
    platform::GridModel& g = e.grid();
    QString t = text;
    // One closing line break is dropped, or the split would yield an extra empty line and touch
    // the row below the paste: "a\r\nb\r\n" gives two lines, not three. Blank lines further up
    // still count as rows.
    if (t.endsWith(QStringLiteral("\r\n")))
        t.chop(2);
    else if (t.endsWith(u'\n'))
        t.chop(1);
    int filled = 0;
    for (const QString& line : t.split(u'\n')) {
        if (row > g.maxRows())
            break;
        const QString before = g.text(col::Kamoku, row);
        if (startCol < 1) {
            B1L_LeaveCell(e, -1, row);
        } else {
            int c = startCol;
            for (const QString& cell : QString(line).remove(u'\r').split(u'\t')) {
                (void)cell;
                // The cells serve to count columns; the values are read from the grid, where the
                // paste has already put them. Pasted one column left of MatCode, a line reaches
                // MatCode with its second cell.
                if (c == col::MatCode || c == col::MatName)
                    B1L_LeaveCell(e, c, row);
                ++c;
            }
        }
        // Comparing the text before and after counts a row once even when both its code and name
        // were pasted, and leaves out a "999" filled with "999" again.
        if (g.text(col::Kamoku, row) != before)
            ++filled;
        ++row;
    }
    return filled;
}

namespace {

// Each material name of the project with its smallest cost item; a line
// without a cost item counts as the smallest. Lines without a name teach
// nothing.
std::map<QString, std::optional<QString>> projectPairs(platform::db::Connection& project, const LearningSource& src)
{
    std::map<QString, std::optional<QString>> pairs;
    for (auto rs = project.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IS NOT NULL")
                                     .arg(src.nameColumn, src.costColumn, src.table));
         !rs->eof(); rs->moveNext()) {
        // The name is kept untrimmed as the key, so two spellings that differ in trailing spaces
        // stay two pairs.
        const QString name = rs->value(0).toDisplayText();
        if (name.trimmed().isEmpty())
            continue;
        const Value k = rs->value(1);
        const std::optional<QString> kamoku = k.isNull() || k.isEmpty() ? std::nullopt : std::optional(k.toDisplayText());
        const auto it = pairs.find(name);
        // Cost items compare as text. Lines with "101", "045" and then none give "101", "045" and
        // finally no value, which later lines cannot replace.
        if (it == pairs.end())
            pairs.emplace(name, kamoku);
        else if (it->second && (!kamoku || *kamoku < *it->second))
            it->second = kamoku;
    }
    return pairs;
}

} // namespace

LearningSource FinishListLearning()
{
    return {QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("仕上名称"), QStringLiteral("振替科目")};
}

bool AskLearningRetry()
{
    return platform::msgBox(QStringLiteral("現在学習マスタ編集中です\r\n学習マスタ編集を閉じてください\r\n"
                                           "いいえを押すと学習マスタを更新しません"),
                            platform::mb::YesNo | platform::mb::DefaultButton2 | platform::mb::Information,
                            QStringLiteral("確認"))
           == platform::mb::Yes;
}

bool Gakushu_Update(app::AppState& s, platform::db::Connection& project, platform::db::Connection& basicInfo,
                    const std::function<bool()>& retry, const LearningSource& source)
{
    // The lock comes before the project is read. Giving up here, by a false answer or for want of
    // a retry function, leaves nothing to unlock.
    while (mdlChgSQL::HaitaLockMst(s, app::LockKind::GakushuMst, kLearningLockDb, false) == app::LockResult::Busy) {
        if (!retry || !retry())
            return false;
    }
    try {
        const auto pairs = projectPairs(project, source);
        platform::db::inLockedTransaction(basicInfo, QStringLiteral("学習マスター"), [&] {
            for (const auto& [name, kamoku] : pairs) {
                const Value k = kamoku ? Value(*kamoku) : Value::null();
                // An update that touches no row means the name is new, and it is then inserted. A
                // known name loses its old cost item even when the project has none for it, since
                // null is written too.
                if (basicInfo.execute(QStringLiteral("UPDATE 学習マスター SET 振替科目 = ? WHERE 仕上名称 = ?"),
                                      {k, Value(name)})
                    == 0)
                    basicInfo.execute(QStringLiteral("INSERT INTO 学習マスター (仕上名称, 振替科目) VALUES (?, ?)"),
                                      {Value(name), k});
            }
        });
    } catch (...) {
        // The lock must also go when the read or the transaction fails, or it would stay held
        // after the error has passed to the caller.
        mdlChgSQL::HaitaUnlock(s, app::LockKind::GakushuMst, kLearningLockDb);
        throw;
    }
    mdlChgSQL::HaitaUnlock(s, app::LockKind::GakushuMst, kLearningLockDb);
    return true;
}

} // namespace finishlist
