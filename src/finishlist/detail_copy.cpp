/*
 * Copies the detail codes of one finish class to another within 細目, and empties one class's codes
 * in the finish-list lines. The caller offers SaiClassEntries, passes the chosen positions on,
 * asks the matching refusal function and then runs the copy or the clear; SaiClassCodes turns
 * positions into class codes. Both writers open their own transaction, roll it back on an
 * exception and pass the exception on.
 */
#include "finishlist/detail_copy.h"

#include "app/schema/builder.h"

#include <QStringList>

using platform::Value;
using platform::db::Connection;
using platform::db::Params;

namespace finishlist {

namespace {

QString naigai(int i) { return QString::number(i); }

// "拾い区分 IN (?, ?)" with its values appended to p.
QString hiroiCondition(const std::vector<int>& kubun, Params& p)
{
    // The values go to the end of p, so the call has to come at the point where these markers
    // stand in the statement. An empty kubun would give "IN ()"; SaiCopy_Exec returns before that.
    QStringList marks;
    for (int k : kubun) {
        marks << QStringLiteral("?");
        p.push_back(Value(k));
    }
    return QStringLiteral("拾い区分 IN (%1)").arg(marks.join(QStringLiteral(", ")));
}

} // namespace

std::vector<int> SaiHiroiKubun(int kind)
{
    switch (kind) {
    case 1: return {1};
    case 2: return {2, 3};
    case 3: return {3};
    case 4: return {4, 5};
    case 5: return {5};
    case 6: return {6, 7};
    case 7: return {7};
    default: return {};
    }
}

QString SaiCopyConfirmText(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("仕上表全件の細目ｺﾋﾟｰを実行します．（ｺﾋﾟｰ先の細目は上書きされます）");
    case 2: case 3: case 6: case 7:
        return QStringLiteral("建具拾い全件の細目ｺﾋﾟｰを実行します．（ｺﾋﾟｰ先の細目は上書きされます）");
    case 4: case 5: return QStringLiteral("木材拾い全件の細目ｺﾋﾟｰを実行します．（ｺﾋﾟｰ先の細目は上書きされます）");
    default: return {};
    }
}

QString SaiThirdKindCaption(int kind)
{
    return (kind == 2 || kind == 3 || kind == 6 || kind == 7) ? QStringLiteral("共用") : QStringLiteral("雑");
}

std::vector<int> SaiClassCodes(Connection& c)
{
    // Position 0 is put in by hand for class 0. The rows must come in the same order as in
    // SaiClassEntries, because a position picked there is looked up here.
    std::vector<int> codes{0};
    auto rs = c.query(QStringLiteral("SELECT 仕上区分コード FROM O_概要２ ORDER BY 仕上区分コード"));
    for (; !rs->eof(); rs->moveNext())
        codes.push_back(int(rs->value(0).toInt()));
    return codes;
}

QStringList SaiClassEntries(Connection& c)
{
    QStringList entries{QString(16, u' ')};
    auto rs = c.query(QStringLiteral("SELECT 仕上区分名称 FROM O_概要２ ORDER BY 仕上区分コード"));
    for (; !rs->eof(); rs->moveNext())
        entries << rs->value(0).toDisplayText().trimmed();
    return entries;
}

QString SaiCopyRefusal(const SaiCopyRequest& r)
{
    int s = 0, d = 0;
    for (int i = 0; i < 4; ++i) {
        s += r.from[size_t(i)] ? 1 : 0;
        d += r.to[size_t(i)] ? 1 : 0;
    }
    // The source is either one kind, copied to each ticked destination, or the four together, each
    // copied to its own kind.
    if (s == 0)
        return QStringLiteral("ｺﾋﾟｰ元を選択して下さい");
    if (d == 0)
        return QStringLiteral("ｺﾋﾟｰ先を選択して下さい");
    if (s == 2 || s == 3)
        return QStringLiteral("ｺﾋﾟｰ元は1つか4つで選択して下さい");
    if (s == 4 && d < 4)
        return QStringLiteral("ｺﾋﾟｰ元が4つの場合はｺﾋﾟｰ先も4つ選択して下さい");
    if (r.fromClass == r.toClass)
        for (int i = 0; i < 4; ++i)
            if (r.from[size_t(i)] == r.to[size_t(i)])
                return QStringLiteral("ｺﾋﾟｰ先の仕上区分を変えてください");
    return {};
}

bool SaiCopy_Exec(Connection& c, const SaiCopyRequest& r, const std::vector<int>& classCodes)
{
    const std::vector<int> kubun = SaiHiroiKubun(r.kind);
    if (kubun.empty())
        return false;
    // A position outside the list, such as -1, counts as class 0.
    const auto classAt = [&](int pos) {
        return pos >= 0 && size_t(pos) < classCodes.size() ? classCodes[size_t(pos)] : 0;
    };
    const int fromClass = classAt(r.fromClass), toClass = classAt(r.toClass);
    const bool allFour = r.from[0] && r.from[1] && r.from[2] && r.from[3];
    // The last ticked kind wins, so the selection should have passed SaiCopyRefusal, which lets
    // one or four sources through.
    int source = 0;
    for (int i = 0; i < 4; ++i)
        if (r.from[size_t(i)])
            source = i;
    static const QString cols = QStringLiteral("拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, "
                                               "細目, 細目枝番, 更新");
    c.beginWriteTrans();
    try {
        // The destination is emptied before anything is read for the copy. SaiCopyRefusal turns
        // down a kind ticked on both sides of one class, whose rows would be deleted here before
        // they could be copied.
        for (int i = 0; i < 4; ++i) {
            if (!r.to[size_t(i)])
                continue;
            Params p;
            const QString hiroi = hiroiCondition(kubun, p);
            p.push_back(Value(toClass));
            p.push_back(Value(naigai(i)));
            c.execute(QStringLiteral("DELETE FROM 細目 WHERE %1 AND 仕上区分 = ? AND 内外 = ?").arg(hiroi), p);
        }
        // An empty target keeps each row's own 内外. Parameters follow the markers from left to
        // right: for kind 2, class 3 inside to class 5 outside, they are 5, "1", 2, 3, 3, "0".
        const auto copy = [&](const QString& target, const QString& sourceNaigai) {
            Params p{Value(toClass)};
            QString out = QStringLiteral("内外");
            if (!target.isEmpty()) {
                out = QStringLiteral("?");
                p.push_back(Value(target));
            }
            const QString hiroi = hiroiCondition(kubun, p);
            p.push_back(Value(fromClass));
            QString where = QStringLiteral("%1 AND 仕上区分 = ?").arg(hiroi);
            if (!sourceNaigai.isEmpty()) {
                where += QStringLiteral(" AND 内外 = ?");
                p.push_back(Value(sourceNaigai));
            } else {
                where += QStringLiteral(" AND 内外 IN ('0', '1', '2', '3')");
            }
            c.execute(QStringLiteral("INSERT INTO 細目 (%1) SELECT 拾い区分, ?, %2, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, "
                                     "科目, 集計, 細目, 細目枝番, 1 FROM 細目 WHERE %3")
                          .arg(cols, out, where),
                      p);
        };
        if (allFour)
            copy({}, {});
        else
            for (int i = 0; i < 4; ++i)
                if (r.to[size_t(i)])
                    copy(naigai(i), naigai(source));
        c.commitTrans();
    } catch (...) {
        // The failing call may already have ended the transaction, so this is asked before rolling
        // back.
        if (c.inTransaction())
            c.rollbackTrans();
        throw;
    }
    return true;
}

QString SaiClearRefusal(int classPos, const std::array<bool, 4>& kinds)
{
    if (!(kinds[0] || kinds[1] || kinds[2] || kinds[3]))
        return QStringLiteral("内外区分を選択して下さい");
    // Position 8 gives group 9, the last allowed; position 9 gives 10 and is refused. A negative
    // position counts as the blank entry.
    if (std::max(0, classPos) + 1 > 9)
        return QStringLiteral("この仕上区分の細目は仕上表にありません（ｸﾘｱできるのは8番目の仕上区分までです）");
    return {};
}

void SaiClear_Exec(Connection& c, int classPos, const std::array<bool, 4>& kinds)
{
    // Past this check at least one kind is ticked, so the SET list below has an entry.
    if (!SaiClearRefusal(classPos, kinds).isEmpty())
        return;
    const int g = std::max(0, classPos) + 1;
    static const char16_t* const stems[] = {u"細目内", u"細目外", u"細目雑", u"細目無"};
    QStringList sets;
    for (int i = 0; i < 4; ++i)
        if (kinds[size_t(i)]) {
            const QString name = schema::numbered(stems[i], g);
            sets << QStringLiteral("%1 = '     '").arg(name) << QStringLiteral("%1枝番 = NULL").arg(name);
        }
    c.beginWriteTrans();
    try {
        c.execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET %1").arg(sets.join(QStringLiteral(", "))));
        c.commitTrans();
    } catch (...) {
        if (c.inTransaction())
            c.rollbackTrans();
        throw;
    }
}

} // namespace finishlist
