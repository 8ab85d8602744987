#include "calc/run/siage_calc.h"

#include "calc/proof/chksiaged1d9_rules.h"
#include "common/code_text.h"
#include "common/rounding.h"
#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "platform/error.h"

#include <QHash>
#include <cmath>

namespace calcporland {

using platform::Value;
using platform::db::Connection;
using Row = std::vector<Value>;

namespace {

QString text(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toText(); }
double number(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    try {
        return v.toDouble();
    } catch (const platform::Error&) {
        return 0;
    }
}

double round2(double v) { return kyotu::RoundCur(Value(v), 2, 0).toDouble(); }

Value code(const QString& c)
{
    const Value v = kyotu::LSpaceToZeroCode(c);
    const QString s = text(v);
    return s.isEmpty() ? Value(QStringLiteral(" ")) : Value(s);
}

struct Room {
    qint64 seq = 0, key1 = 0, seqNo = 0;
    QString roomNo, floor1, floor2, finishClass, nameCode, name, type, portion;
    double count = 0, maxX = 0, maxY = 0, incX = 0, incY = 0, ceiling = 0, skirting = 0;
    int classCode = 0;
};

// 部屋NO, 階ｺｰﾄﾞ1 and 仕上区分ｺｰﾄﾞ: rooms that agree share their registers.
struct Identity {
    QString roomNo, floor, finishClass;
    bool operator==(const Identity&) const = default;
};

const QString kTenBlanks = QStringLiteral("          ");

} // namespace

int FinishClassDefaults::of(const QString& room, const QString& floor) const
{
    const QString c = room.trimmed();
    if (!c.isEmpty() && c != QStringLiteral("0")) {
        bool ok = false;
        const int v = c.toInt(&ok);
        if (ok)
            return v;
    }
    if (floor == QStringLiteral("GG"))
        return exterior;
    if (floor == QStringLiteral("ZZ"))
        return misc;
    return interior;
}

SiageCalcResult SiageCalc_Main(Connection& copy, int kind, BatchResolver& resolver, const SiageCalcOptions& options,
                               const FinishClassDefaults& classes, calc::RunProgress& progress)
{
    SiageCalcResult out;
    const bool type = kind == 1;
    const int lookupKind = type ? 2 : 1;
    const QString roomTable = type ? QStringLiteral("O_仕上拾D1TYPE") : QStringLiteral("O_仕上拾Ｄ１");
    const QString lineTable = type ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９");
    progress.step(type ? QStringLiteral("ﾀｲﾌﾟ仕上拾い計算処理") : QStringLiteral("仕上拾い計算処理"));

    // The rooms of the kind by 連番, in stored order.
    std::vector<Room> rooms;
    QHash<qint64, int> bySeq;
    {
        auto rs = copy.query(QStringLiteral(
            "SELECT 連番, キー１, 部屋ＮＯ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 仕上区分ｺｰﾄﾞ, 部屋名称ｺｰﾄﾞ, 部屋名称, 個所, 最大寸法Ｘ, "
            "最大寸法Ｙ, 増減寸法Ｘ, 増減寸法Ｙ, 天井, 巾木, ﾀｲﾌﾟ, 部分別ｺｰﾄﾞ, ＳＥＱＮＯ FROM ") + roomTable
                             + QStringLiteral(" ORDER BY 連番"));
        for (; !rs->eof(); rs->moveNext()) {
            Room r;
            r.seq = static_cast<qint64>(number(rs->value(0)));
            r.key1 = static_cast<qint64>(number(rs->value(1)));
            r.roomNo = text(rs->value(2)).left(4);
            r.floor1 = text(rs->value(3));
            r.floor2 = text(rs->value(4));
            r.finishClass = text(rs->value(5));
            r.nameCode = text(rs->value(6));
            r.name = text(rs->value(7));
            r.count = number(rs->value(8));
            r.maxX = number(rs->value(9));
            r.maxY = number(rs->value(10));
            r.incX = number(rs->value(11));
            r.incY = number(rs->value(12));
            r.ceiling = number(rs->value(13));
            r.skirting = number(rs->value(14));
            r.type = text(rs->value(15)).left(1);
            r.portion = text(rs->value(16));
            r.seqNo = static_cast<qint64>(number(rs->value(17)));
            r.classCode = classes.of(r.finishClass, r.floor1);
            if (!bySeq.contains(r.seq))
                bySeq.insert(r.seq, static_cast<int>(rooms.size()));
            rooms.push_back(std::move(r));
        }
    }
    const auto roomOf = [&](qint64 seq) -> const Room* {
        const auto it = bySeq.constFind(seq);
        return it == bySeq.constEnd() ? nullptr : &rooms[static_cast<size_t>(*it)];
    };

    std::vector<Row> formulaRows, formulaNewRows, itemRows, roomRows;

    // Item state.
    qint64 itemRoom = 0, itemSeqNo = 0, itemKey1 = 0, itemKey2 = 0;
    QString itemPart, itemFinish, itemMemo;
    double itemTotal = 0;
    int rowCounter = 0;
    Identity itemIdentity, roomIdentity;
    bool haveIdentity = false;

    const auto writeRow = [&](const QString& formula, const QString& calcText, const QString& expansion,
                              const QString& memo, double lineValue, const QString& mPart, const QString& mFinish,
                              const QString& mTotal) -> bool {
        const Room* r = roomOf(itemRoom);
        if (!r)
            return true;
        const QString calcShown = calcText.trimmed().isEmpty() ? QStringLiteral(" ") : calcText.trimmed();
        if (calcShown.size() > 1024) {
            out.failure = QStringLiteral("階ｺｰﾄﾞ：") + r->floor1 + QStringLiteral("  部屋No.：") + r->roomNo
                          + QStringLiteral("\r\n\r\n増減式中のメモﾘ・建具記号に数値を代入した結果、文字数ｵｰﾊﾞｰのため計算できません。\r\n"
                                           "増減式を、複数行に分割して再計算を行って下さい。\r\n\r\n増減式：")
                          + formula;
            return false;
        }
        QString exp = expansion;
        if (!exp.isEmpty() && !formula.isEmpty() && exp.at(0) != formula.at(0))
            exp.remove(0, 1);
        if (exp.size() >= 1025) {
            exp = QStringLiteral("★") + kyotu::SjisMidB(exp, 1, 1024) + QStringLiteral("★ ");
            if (options.opt10 == 1) {
                out.findings.emplace_back(QStringLiteral("D91210"), itemSeqNo);
                out.warnExpPrint = true;
            }
        }
        if (exp.isEmpty())
            exp = QStringLiteral(" ");
        const QString memoShown = memo.trimmed().isEmpty() ? kTenBlanks : memo;
        Row row = {kind, itemSeqNo, r->classCode, r->floor1, r->floor2, r->roomNo, code(itemPart), code(itemFinish),
                   formula.trimmed().isEmpty() ? QStringLiteral(" ") : formula.trimmed(), calcShown, rowCounter,
                   memoShown, exp, itemKey1, itemKey2, mPart, mFinish, mTotal};
        formulaRows.push_back(row);
        row.insert(row.begin() + 12, Value(lineValue));
        formulaNewRows.push_back(std::move(row));
        return true;
    };

    const auto closeItem = [&] {
        if (itemRoom == 0)
            return;
        if (options.gyokeiSiji != 0)
            itemTotal = round2(itemTotal);
        const Room* r = roomOf(itemRoom);
        if (!r)
            return;
        const double quantity = round2(itemTotal);
        if (quantity < 0) {
            out.findings.emplace_back(QStringLiteral("D91230"), itemSeqNo);
            out.warnMinus = true;
        }
        itemRows.push_back({kind, itemSeqNo, r->classCode, r->floor1, r->floor2, r->roomNo, code(itemPart),
                            code(itemFinish), quantity,
                            itemMemo.isEmpty() ? Value::null() : Value(itemMemo), itemKey1, itemKey2});
    };

    D9_Cal::Context ctx;
    D9_Cal::MemorySiki siki;
    ctx.Cal_DblMode = 1;
    auto lines = copy.query(QStringLiteral(
        "SELECT 連番Ｄ１, ＳＥＱＮＯ, キー１, キー２, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 単位, 増減式, 自動演算, メモ, "
        "ﾏｲﾅｽ部位, ﾏｲﾅｽ仕上, ﾏｲﾅｽ仕上計 FROM ") + lineTable
                            + QStringLiteral(" ORDER BY 連番Ｄ１, 連番Ｄ９, 枝番"));
    bool havePrev = false, skipRoom = false;
    qint64 prevRoom = 0;
    const Room* room = nullptr;
    QString floorFlag = QStringLiteral("0");
    long long n = 0;
    for (; !lines->eof(); lines->moveNext(), ++n) {
        if (n % 512 == 0 && progress.stopRequested()) {
            out.status = calc::StepStatus::Stopped;
            return out;
        }
        ++out.lines;
        ctx.clearDisplays();
        const qint64 roomSeq = static_cast<qint64>(number(lines->value(0)));
        // The formula as entered is what the rows show; the evaluation reads its normalised form.
        const QString formulaIn = text(lines->value(7)).trimmed();
        const QString formulaNorm = chksiaged1d9::ExpMulMark_Conv(formulaIn, resolver.dataSetOptions().tatKigoInputX);
        QString part = text(lines->value(4));
        QString finish = text(lines->value(5));
        if (part.isEmpty())
            part = QStringLiteral("   ");
        if (finish.isEmpty())
            finish = kTenBlanks;
        if (!finish.trimmed().isEmpty())
            ctx.Gyo_Tani = text(lines->value(6));

        if (!havePrev || roomSeq != prevRoom) {
            havePrev = true;
            prevRoom = roomSeq;
            room = roomOf(roomSeq);
            skipRoom = room == nullptr;
            if (room) {
                const D9_Cal::RegisterTable kept = ctx.Reg_Tbl;
                resolver.loadRoom(ctx, siki, static_cast<double>(room->key1), lookupKind);
                ctx.Cal_DblMode = 1;
                const Identity id{room->roomNo, room->floor1, QString::number(room->classCode)};
                if (haveIdentity && id == roomIdentity)
                    ctx.Reg_Tbl = kept;
                roomIdentity = id;
                haveIdentity = true;
            }
        }
        if (skipRoom)
            continue;
        floorFlag = room->floor1 == QStringLiteral("GG")   ? QStringLiteral("1")
                    : room->floor1 == QStringLiteral("ZZ") ? QStringLiteral(" ")
                                                           : QStringLiteral("0");

        if (finish != kTenBlanks
            && (part != itemPart || finish != itemFinish || roomIdentity != itemIdentity || itemRoom == 0)) {
            closeItem();
            itemIdentity = roomIdentity;
            itemRoom = roomSeq;
            itemPart = part;
            itemFinish = finish;
            itemSeqNo = std::llabs(static_cast<qint64>(number(lines->value(1))));
            itemKey1 = static_cast<qint64>(number(lines->value(2)));
            itemKey2 = static_cast<qint64>(number(lines->value(3)));
            itemTotal = 0;
            itemMemo = text(lines->value(9));
            rowCounter = 0;
            ctx.Gyo_BuiCode = part;
        }

        const QString autoCode = text(lines->value(8)).trimmed();
        const QString memo = text(lines->value(9));
        const auto fail = [&](const QString& formula) {
            out.failure = QStringLiteral("階ｺｰﾄﾞ：") + room->floor1 + QStringLiteral("  部屋No.：") + room->roomNo
                          + QStringLiteral("\r\n\r\n計算できない増減式があります。\r\n\r\n増減式：") + formula;
            out.status = calc::StepStatus::Failed;
        };
        if (!autoCode.isEmpty()) {
            const QString autoFormula = resolver.autoFormula(ctx.Heya_KeijoType, autoCode).toString().trimmed();
            const auto r = D9_Cal::SikiCal_Dbl(ctx, autoFormula, u" ", lookupKind, {});
            double v = r.value;
            if (!r.ok()) {
                if (options.rtnSelect != 1) {
                    fail(autoFormula);
                    return out;
                }
                v = 0;
                ++out.failedLines;
            }
            itemTotal += v;
            if (!autoFormula.isEmpty()) {
                if (options.gyokeiSiji == 1)
                    itemTotal = round2(itemTotal);
                ++rowCounter;
                const QString rowMemo = formulaIn.isEmpty() && !itemMemo.isEmpty() ? itemMemo : QString();
                if (!writeRow(autoFormula, ctx.Siki_DispStr, ctx.Siki_KigoDispStr, rowMemo, itemTotal, {}, {}, {})) {
                    out.status = calc::StepStatus::Failed;
                    return out;
                }
            }
            ctx.clearDisplays();
        }
        const QString formula = formulaNorm.startsWith(QLatin1Char('#')) ? QStringLiteral("0") : formulaNorm;
        const auto r = D9_Cal::SikiCal_Dbl(ctx, formula, autoCode.isEmpty() ? QStringView(u" ") : QStringView(autoCode),
                                           lookupKind, {});
        double value = r.value;
        if (!r.ok()) {
            if (options.rtnSelect != 1) {
                fail(formulaIn);
                return out;
            }
            value = 0;
            ++out.failedLines;
        }
        if (options.gyokeiSiji != 0)
            value = round2(value);
        ++rowCounter;
        if (!memo.trimmed().isEmpty() && formulaIn.isEmpty() && !autoCode.isEmpty())
            continue;
        if (memo.trimmed().isEmpty() && formulaIn.isEmpty() && floorFlag == QStringLiteral("0")) {
            itemTotal += value;
            continue;
        }
        const bool autoLine = !autoCode.isEmpty();
        if (!writeRow(formulaIn, ctx.Siki_DispStr, ctx.Siki_KigoDispStr, memo, value,
                      autoLine ? QString() : text(lines->value(10)), autoLine ? QString() : text(lines->value(11)),
                      autoLine ? QString() : text(lines->value(12)))) {
            out.status = calc::StepStatus::Failed;
            return out;
        }
        itemTotal += value;
    }
    closeItem();
    lines->close();

    for (const Room& r : rooms)
        roomRows.push_back({kind, r.classCode, r.floor1, r.floor2, r.roomNo, r.nameCode,
                            static_cast<qint64>(r.count == 0 ? 1 : r.count), r.maxX, r.maxY, r.type, r.incX, r.incY,
                            r.ceiling, r.skirting, code(r.portion), r.name, r.seqNo, r.key1});

    // The four tables of the kind, replaced together.
    const QStringList ident = {QStringLiteral("タイプ区分"), QStringLiteral("D9seq"), QStringLiteral("仕上区分ｺｰﾄﾞ"),
                               QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋NO"),
                               QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上")};
    const QStringList tail = {QStringLiteral("増減式2"), QStringLiteral("キー１"), QStringLiteral("キー２"),
                              QStringLiteral("ﾏｲﾅｽ部位"), QStringLiteral("ﾏｲﾅｽ仕上"), QStringLiteral("ﾏｲﾅｽ仕上計")};
    const QStringList formulaCols = ident + QStringList{QStringLiteral("増減式"), QStringLiteral("増減式計算"),
                                                        QStringLiteral("SEQ"), QStringLiteral("メモ")} + tail;
    const QStringList formulaNewCols = ident + QStringList{QStringLiteral("増減式"), QStringLiteral("増減式計算"),
                                                           QStringLiteral("seq"), QStringLiteral("メモ"),
                                                           QStringLiteral("行計")} + tail;
    const QStringList itemCols = ident + QStringList{QStringLiteral("数量"), QStringLiteral("ﾒﾓ"),
                                                     QStringLiteral("キー１"), QStringLiteral("キー２")};
    const QStringList roomCols = {QStringLiteral("タイプ区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"),
                                  QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋NO"), QStringLiteral("部屋名称ｺｰﾄﾞ"),
                                  QStringLiteral("個所"), QStringLiteral("最大寸法X"), QStringLiteral("最大寸法Y"),
                                  QStringLiteral("ﾀｲﾌﾟ"), QStringLiteral("増減寸法X"), QStringLiteral("増減寸法Y"),
                                  QStringLiteral("天井"), QStringLiteral("巾木"), QStringLiteral("部分別ｺｰﾄﾞ"),
                                  QStringLiteral("部屋名称"), QStringLiteral("D1seq"), QStringLiteral("キー１")};
    copy.beginTrans();
    try {
        const platform::db::Params k = {kind};
        for (const QString& t : {QStringLiteral("増減式"), QStringLiteral("増減式新"), QStringLiteral("C_仕上拾D1"),
                                 QStringLiteral("C_仕上拾D9")})
            copy.execute(QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE タイプ区分 = ?"), k);
        if (!formulaRows.empty()) {
            copy.bulkInsert(QStringLiteral("増減式"), formulaCols, formulaRows);
            copy.bulkInsert(QStringLiteral("増減式新"), formulaNewCols, formulaNewRows);
        }
        if (!itemRows.empty())
            copy.bulkInsert(QStringLiteral("C_仕上拾D9"), itemCols, itemRows);
        if (!roomRows.empty())
            copy.bulkInsert(QStringLiteral("C_仕上拾D1"), roomCols, roomRows);
        copy.commitTrans();
    } catch (...) {
        copy.rollbackTrans();
        throw;
    }
    return out;
}

} // namespace calcporland
