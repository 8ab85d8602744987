/*
 * Builds the work file of the by-part summary: one record for each run of rows with the same side,
 * part and finish, holding names, specifications, unit and summed quantity. BuibetuMain first
 * loads the tables into memory, then walks the sorted quantity rows once, so its grouping rests on
 * the order of the query. RecordBytes gives a record its byte form and runs twice per record, once
 * to find the longest and once to write at that length. A false result means that no rows were
 * found or that reading or writing failed.
 */
#include "reports/buibet/buihead.h"
#include "reports/runtime/field_helpers.h"

#include "common/code_text.h"
#include "common/rounding.h"
#include "platform/cp932.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "reports/runtime/run_context.h"
#include "platform/value_text.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <vector>

namespace buibetu {

using platform::Currency;
using platform::Value;
using platform::db::Connection;

namespace {

using platform::fieldtext::text;

// A text is written as its byte count in two bytes, low byte first, and then its bytes: "12"
// becomes 02 00 31 32. The count has 16 bits, so a text must stay below 65,536 bytes.
void putText(QByteArray& out, const QByteArray& bytes)
{
    const quint16 n = quint16(bytes.size());
    out.append(char(n & 0xff));
    out.append(char(n >> 8));
    out.append(bytes);
}

// A name padded with blanks to 64 bytes, as two fixed texts of 32 bytes.
void fixedPair(const QString& name, QByteArray& first, QByteArray& second)
{
    // The cut counts bytes, not characters. A name of 40 bytes fills the first part and puts 8
    // bytes and 24 blanks in the second; a double-byte character may lie across the two, so they
    // read correctly only when joined.
    QByteArray b = platform::cp932::encode(name).left(64);
    b.append(QByteArray(64 - b.size(), ' '));
    first = b.left(32);
    second = b.mid(32, 32);
}

} // namespace

// The order of the fields is the file's format and must not change. A length of 0 adds no padding
// and so yields the record's natural size; a record longer than the given length is not cut.
QByteArray RecordBytes(const BuiheadRec& r, int length)
{
    QByteArray out;
    out.reserve(std::max(length, kRecordLength));
    putText(out, platform::cp932::encode(r.naigai));
    putText(out, QByteArray::number(r.number));
    putText(out, platform::cp932::encode(r.partCode));
    putText(out, platform::cp932::encode(r.finishCode));
    putText(out, platform::cp932::encode(r.partName));
    // The fixed texts carry no byte count; their place follows from each being exactly 32 bytes.
    for (const QByteArray& f : r.fixed) {
        QByteArray b = f.left(32);
        b.append(QByteArray(32 - b.size(), ' '));
        out.append(b);
    }
    putText(out, platform::cp932::encode(r.unit));
    // The scaled integer goes out as eight bytes, low byte first. The unsigned copy keeps the bit
    // pattern of a negative quantity while it is shifted.
    quint64 q = quint64(r.quantity);
    for (int i = 0; i < 8; ++i, q >>= 8)
        out.append(char(q & 0xff));
    // The line end is stored as two counted texts of one byte each, so it takes six bytes.
    putText(out, QByteArray(1, '\r'));
    putText(out, QByteArray(1, '\n'));
    if (out.size() < length)
        out.append(QByteArray(length - out.size(), '\0'));
    return out;
}

Options Options::read(Connection& project, const QString& kaibetuSiji)
{
    Options o;
    o.kaibetuSiji = kaibetuSiji.trimmed();
    auto rs = project.query(QStringLiteral("SELECT 仕上ﾘｽﾄ出力列数, 空白列出力設定, 仕上ﾘｽﾄ出力順 FROM オプションＶ２"));
    // Without an option row the defaults stand, with only kaibetuSiji filled in.
    if (rs->eof())
        return o;
    const int cols = mdlACT::LeadingDigits(text(rs->value(0)));
    // The setting is a choice, not a count: 0 means six columns and 1 means eight. Any other value
    // gives 0, which BuibetuMain takes as no fixed number of columns.
    o.sideCols = cols == 0 ? 6 : cols == 1 ? 8 : 0;
    o.spaceColFlg = mdlACT::LeadingDigits(text(rs->value(1)));
    o.outOrder = mdlACT::LeadingDigits(text(rs->value(2)));
    return o;
}

QString BuiheadPath()
{
    return platform::paths::workstationPath(QStringLiteral("QZ/TEMP/Buihead.txt"));
}

bool BuibetuMain(Connection& work, const Options& o, const QString& partFrom, const QString& partTo, const QString& path,
                 platform::Messages& box, mdlACT::RunScreen* screen)
{
    // The file is replaced whole; an empty one stands while nothing is found.
    auto writeFile = [&](const QByteArray& bytes) {
        // QSaveFile replaces the target only at commit, so a failed write leaves the file that was
        // there.
        QSaveFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
    };
    struct Line {
        QString naigai, kai1, kai2, room, part, finish;
        Value qty;
    };
    std::vector<Line> lines;
    QHash<QString, QString> places, typeUnits, partNames, units;
    struct ListRow {
        QString part, finish, name, spec, unit;
        int renban = 0;
    };
    std::vector<ListRow> list;
    try {
        const std::vector<Value> range = {Value(partFrom), Value(partTo)};
        const Value count = work.scalar(QStringLiteral("SELECT COUNT(*) FROM C_仕上拾D9 WHERE 階ｺｰﾄﾞ1 <> 'ZZ' AND "
                                                       "仕上ﾘｽﾄｺｰﾄﾞ部位 >= ? AND 仕上ﾘｽﾄｺｰﾄﾞ部位 <= ?"),
                                        range);
        // No rows in the part range is an ordinary outcome: the file is emptied and no message
        // appears.
        if (count.isNull() || count.toInt() == 0) {
            writeFile({});
            return false;
        }
        // Splits the rows into two sides, '1' for floor code GG and '0' for the rest. It is also
        // the first sort key, so each side forms one block.
        const QString flag = QStringLiteral("CASE WHEN 階ｺｰﾄﾞ1 = 'GG' THEN '1' ELSE '0' END");
        // The loops below compare only neighbouring rows, so side and part must lead the sort,
        // with the finish last.
        QString order = QStringLiteral(" ORDER BY ") + flag + QStringLiteral(", 仕上ﾘｽﾄｺｰﾄﾞ部位, ");
        if (o.outOrder != 0)
            order += QStringLiteral("出力順ＮＯ, ");
        order += QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上");
        for (auto rs = work.query(QStringLiteral("SELECT ") + flag +
                                      QStringLiteral(", 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量 FROM C_仕上拾D9 "
                                                     "WHERE 階ｺｰﾄﾞ1 <> 'ZZ' AND 仕上ﾘｽﾄｺｰﾄﾞ部位 >= ? AND 仕上ﾘｽﾄｺｰﾄﾞ部位 <= ?") +
                                      order,
                                  range);
             !rs->eof(); rs->moveNext())
            lines.push_back({text(rs->value(0)), text(rs->value(1)), text(rs->value(2)), text(rs->value(3)),
                             rs->value(4).isNull() ? QStringLiteral("   ") : text(rs->value(4)),
                             rs->value(5).isNull() ? QStringLiteral("   ") : text(rs->value(5)), rs->value(6)});
        for (auto rs = work.query(QStringLiteral("SELECT 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 個所 FROM C_仕上拾D1")); !rs->eof(); rs->moveNext()) {
            // The separator keeps the three codes apart: without it "A" + "BC" and "AB" + "C"
            // would make the same key. Trailing blanks are dropped here and again at the lookup,
            // so padded and unpadded codes meet.
            const QString k = mdlACT::RTrimSpace(text(rs->value(0))) + QChar(0x1f) + mdlACT::RTrimSpace(text(rs->value(1))) + QChar(0x1f) +
                              mdlACT::RTrimSpace(text(rs->value(2)));
            // Of several rows with one key the first read counts; the tables below follow the same
            // rule.
            if (!places.contains(k))
                places.insert(k, text(rs->value(3)));
        }
        for (auto rs = work.query(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数 FROM O_建物ﾀｲﾌﾟA4")); !rs->eof(); rs->moveNext())
            if (!typeUnits.contains(mdlACT::RTrimSpace(text(rs->value(0)))))
                typeUnits.insert(mdlACT::RTrimSpace(text(rs->value(0))), text(rs->value(1)));
        for (auto rs = work.query(QStringLiteral("SELECT 分類3, 分類名称 FROM 部位名称")); !rs->eof(); rs->moveNext())
            if (!partNames.contains(text(rs->value(0))))
                partNames.insert(text(rs->value(0)), text(rs->value(1)));
        for (auto rs = work.query(QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称 FROM 単位ﾏｽﾀｰ")); !rs->eof(); rs->moveNext())
            if (!units.contains(mdlACT::RTrimSpace(text(rs->value(0)))))
                units.insert(mdlACT::RTrimSpace(text(rs->value(0))), text(rs->value(1)));
        // Sorted by 連番 so that the rows of one item lie together, which the collection of
        // following rows depends on.
        for (auto rs = work.query(QStringLiteral("SELECT 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 規格名称, 単位, 連番 FROM P_仕上ﾘｽﾄB1 "
                                                 "ORDER BY 連番, 枝番, キー１"));
             !rs->eof(); rs->moveNext())
            list.push_back({text(rs->value(0)), text(rs->value(1)), text(rs->value(2)), text(rs->value(3)),
                            text(rs->value(4)), rs->value(5).isNull() ? 0 : int(rs->value(5).toInt())});
    } catch (const platform::Error&) {
        box.msgBox(QStringLiteral("テーブルを開くことができません。"), platform::mb::Exclamation, QStringLiteral("部位別集計表"));
        box.msgBox(QStringLiteral("オープン処理でエラーが発生しました。処理を終了します。"), platform::mb::OKOnly, QStringLiteral("確認"));
        // Empties the file, so records of an earlier run are not taken for this one's.
        writeFile({});
        return false;
    }

    // The finish list's first row of an item and the following rows of its 連番.
    QHash<QString, size_t> firstOf;
    for (size_t i = 0; i < list.size(); ++i) {
        const QString k = mdlACT::RTrimSpace(list[i].part) + QChar(0x1f) + mdlACT::RTrimSpace(list[i].finish);
        if (!firstOf.contains(k))
            firstOf.insert(k, i);
    }
    // Tries the codes as they are, then both through LZeroToSpace, then only the part, then only
    // the finish; the first match wins. This finds items whose codes are written differently in
    // the two tables.
    auto findFirst = [&](const QString& part, const QString& finish) -> std::optional<size_t> {
        const QString zp = kyotu::LZeroToSpace(part).toDisplayText(), zf = kyotu::LZeroToSpace(finish).toDisplayText();
        for (const auto& [p, f] : {std::pair{part, finish}, {zp, zf}, {zp, finish}, {part, zf}}) {
            auto it = firstOf.constFind(mdlACT::RTrimSpace(p) + QChar(0x1f) + mdlACT::RTrimSpace(f));
            if (it != firstOf.cend())
                return *it;
        }
        return std::nullopt;
    };

    std::vector<BuiheadRec> records;
    const int total = int(lines.size());
    int done = 0;
    int number = 0;
    size_t i = 0;
    // Counts quantity rows, not records, so it reaches 100% with the last row read.
    auto progress = [&] {
        ++done;
        if (!screen)
            return;
        screen->setProgress(done, total);
        screen->setStatus(QStringLiteral("部位別集計表出力用ファイル作成中") + QString::number(done * 100 / std::max(1, total)).rightJustified(3) +
                          QStringLiteral("%"));
    };
    while (i < lines.size()) {
        const QString naigai = lines[i].naigai;
        // Record numbers begin again at 1 for each side, which the column arithmetic for the blank
        // record relies on.
        number = 0;
        while (i < lines.size() && lines[i].naigai == naigai) {
            const QString part = lines[i].part;
            while (i < lines.size() && lines[i].naigai == naigai && lines[i].part == part) {
                const QString finish = lines[i].finish;
                BuiheadRec r;
                r.naigai = naigai;
                r.number = ++number;
                r.partCode = part;
                r.finishCode = finish;
                for (QByteArray& f : r.fixed)
                    f = QByteArray(32, ' ');
                Currency q;
                // The one place where i moves on. The enclosing loops have just read this row's
                // keys, so at least one row is consumed each time and they come to an end.
                for (; i < lines.size() && lines[i].naigai == naigai && lines[i].part == part && lines[i].finish == finish;
                     ++i) {
                    const Line& l = lines[i];
                    progress();
                    // Rounding comes before the multiplication and the sum. A quantity of 12.345
                    // with 3 types and 2 places gives 12.35 * 6 = 74.10, where rounding at the end
                    // would give 74.07.
                    const Value rounded = kyotu::RoundCur(l.qty.isNull() ? Value(0) : l.qty, 2, kyotu::RoundMode::HalfUp);
                    Currency one = rounded.isNumeric() ? rounded.toCurrency() : Currency{};
                    int types = 1;
                    // The type count applies only with kaibetuSiji "2"; a floor code with no
                    // entry, or a count of 0, multiplies by 1.
                    if (o.kaibetuSiji == QStringLiteral("2")) {
                        const int t = mdlACT::LeadingDigits(typeUnits.value(mdlACT::RTrimSpace(l.kai1)));
                        types = t == 0 ? 1 : t;
                    }
                    int roomCount = 1;
                    const QString p = places.value(mdlACT::RTrimSpace(l.kai1) + QChar(0x1f) + mdlACT::RTrimSpace(l.kai2) + QChar(0x1f) + mdlACT::RTrimSpace(l.room)).trimmed();
                    bool numeric = false;
                    const int pn = p.toInt(&numeric);
                    // A missing, non-numeric or zero 個所 counts as one place, so it never wipes out
                    // the quantity.
                    if (numeric && pn != 0)
                        roomCount = pn;
                    q = q + Currency::fromScaled(one.scaled * types * roomCount);
                }
                r.quantity = q.scaled;
                const QString name = partNames.value(kyotu::LSpaceToZero(part).toDisplayText());
                // A part without a name gets one blank, so the stored text is not of length 0.
                r.partName = name.isEmpty() ? QStringLiteral(" ") : name;
                if (const auto first = findFirst(part, finish)) {
                    const ListRow& head = list[*first];
                    std::vector<const ListRow*> rows = {&head};
                    // Also reached when 連番 is null, which was read as 0. The message appears and
                    // only the first row is used, as 0 cannot tell which rows belong together.
                    if (head.renban == 0) {
                                        box.msgBox(QStringLiteral("DbFindSiageListB1 エラー ：連番がおかしいですよ"), platform::mb::OKOnly,
                                   QStringLiteral("確認"));
                    } else {
                        // At most nine rows, the first included; further rows of the item are left
                        // out.
                        for (size_t k = *first + 1; k < list.size() && rows.size() < 9 && list[k].renban == head.renban; ++k)
                            rows.push_back(&list[k]);
                    }
                    for (size_t k = 0; k < rows.size(); ++k) {
                        // Line 1: elements 6 to 9; lines 2 to 9: their names from 10, their specifications from 26.
                        const size_t nameAt = k == 0 ? 0 : 4 + 2 * (k - 1);
                        // The ninth row (k = 8) puts its name at 18 and 19 and its specification
                        // at 34 and 35, so fixed needs at least 36 elements.
                        const size_t specAt = k == 0 ? 2 : 20 + 2 * (k - 1);
                        fixedPair(rows[k]->name, r.fixed[nameAt], r.fixed[nameAt + 1]);
                        fixedPair(rows[k]->spec, r.fixed[specAt], r.fixed[specAt + 1]);
                    }
                    const QString u = units.value(mdlACT::RTrimSpace(head.unit));
                    if (!u.isEmpty()) {
                        // Cut and padded as bytes, then decoded again because RecordBytes encodes
                        // the unit itself. An item or unit not found leaves the text empty, one
                        // reason why records differ in length.
                        QByteArray b = platform::cp932::encode(u).left(4);
                        b.append(QByteArray(4 - b.size(), ' '));
                        r.unit = platform::cp932::decode(b);
                    }
                }
                records.push_back(std::move(r));
            }
            // The blank record between two part groups of one side.
            const bool more = i < lines.size() && lines[i].naigai == naigai;
            // With six columns, a part ending at record 4 is followed by a blank record 5 and the
            // next part starts at 6; one ending at record 6 fills the row and needs none. With
            // sideCols 0 the blank always comes between two parts. None follows the last part of a
            // side.
            if (o.spaceColFlg == 0 && more && (o.sideCols == 0 || number % o.sideCols != 0)) {
                BuiheadRec blank;
                blank.naigai = naigai;
                // The blank takes a number of its own, so the numbers stay equal to the column
                // positions.
                blank.number = ++number;
                for (QByteArray& f : blank.fixed)
                    f = QByteArray(32, ' ');
                records.push_back(std::move(blank));
            }
        }
    }
    // Every record of the file has the length of the longest, at least 1,192.
    int length = kRecordLength;
    // With one common length, record k, counted from 0, begins at byte k * length.
    for (const BuiheadRec& r : records)
        length = std::max(length, int(RecordBytes(r, 0).size()));
    QByteArray file;
    file.reserve(qsizetype(length) * qsizetype(records.size()));
    for (const BuiheadRec& r : records)
        file.append(RecordBytes(r, length));
    if (!writeFile(file)) {
        box.msgBox(QStringLiteral("ファイルを書き込めません: ") + platform::paths::shown(path), platform::mb::Exclamation,
                   QStringLiteral("確認"));
        return false;
    }
    return true;
}

} // namespace buibetu
