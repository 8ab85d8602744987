/*
 * Turns the calculated surroundings rows of one material class into a text file of fixed-width
 * Shift-JIS records. The file-name entry point opens the databases and passes them to the main
 * function, which builds the selection, reads options, rows and unit data, and folds neighbouring
 * rows with equal keys into one record. The sort order of the query and the key comparison work
 * together: only rows that come out next to each other can merge. Records are gathered in memory
 * and written in one go, so a source that cannot be read leaves the earlier file as it was, while
 * an empty selection replaces it with an empty one.
 */
#include "fittings/calc/tatehead.h"

#include "app/workfile.h"
#include "fittings/store/codec.h"
#include "platform/cp932.h"
#include "platform/error.h"
#include "takeoff/expand/cell_text.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <cmath>

namespace Tategu {

using platform::Value;
namespace codec = fittings::codec;

namespace {

using platform::fieldtext::text;
QString str(const Value& v) { return text(v); }
QString rtrimmed(const Value& v) { return cell_text::rtrimmed(text(v)); }

// Bytes `start` to `start + width - 1` (from 1) of the text's Shift-JIS form
// padded with blanks: the record's field.
QByteArray field(const QString& text, int start, int width)
{
    // Positions count encoded bytes, not characters, so the text is encoded before it is measured
    // or cut. With a name of 40 bytes, start 33 and width 32, `need` is 64: 24 blanks are appended
    // and the result is bytes 33 to 40 followed by those blanks. A text that ends before `start`
    // gives a field of blanks.
    QByteArray b = platform::cp932::encode(text);
    const int need = start + width - 1;
    if (b.size() < need)
        b.append(QByteArray(need - b.size(), ' '));
    return b.mid(start - 1, width);
}

// A size in metres as whole millimetres, right-aligned in six.
QString millimetres(double metres)
{
    // The rounding is to the sixth decimal of a millimetre and only clears floating-point noise:
    // 1.005 m, which multiplies to 1004.9999999999999, becomes 1005, while 0.9005 m stays 900.5. A
    // text longer than six characters is not cut here.
    return codec::NumberText(std::round(metres * 1000 * 1e6) / 1e6).rightJustified(6, u' ');
}

// The twelve 細目設定 values under which the codes belong to the key.
bool codeKey(int setting)
{
    switch (setting) {
    case 10: case 11: case 12: case 110: case 111: case 112:
    case 1010: case 1011: case 1012: case 1110: case 1111: case 1112:
        return true;
    default:
        return false;
    }
}

// Column places in the fetched rows; the order must stay that of the SELECT list in
// Tatehead_Create.
enum Col { cClass, cNaigai, cUnit, cNameKamoku, cNameZairyo, cName, cKikBunrui, cKikCode, cSpec, cLength, cHeight };

} // namespace

QString TateheadPath() { return platform::paths::workstationPath(QStringLiteral("QZ/TEMP")) + QStringLiteral("/Tatehead.txt"); }

QString TateheadCaption(int materialClass)
{
    // Indexed by material class. Class 4 has no caption because its rows are selected together
    // with class 3, so asking for it alone counts as an unknown class.
    const char16_t* names[] = {nullptr, u"塗装", u"ガラス", u"モルタルコーキング", nullptr, u"金物", u"その他", u"内装"};
    if (materialClass < 1 || materialClass > 7 || !names[materialClass])
        return QString();
    return QStringLiteral("建具集計表（") + QString::fromUtf16(names[materialClass]) + QStringLiteral("）出力用ファイル作成中");
}

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    // QSaveFile does not create missing folders, so the folder has to exist before the open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    // The bytes go to a temporary file that takes the target's place only at commit(); a failure
    // at any of the three steps leaves the old file in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw platform::Error(platform::err::CannotOpen,
                              QStringLiteral("ファイルに書き込めません: ") + platform::paths::shown(path) + QStringLiteral(" (")
                                  + f.errorString() + QStringLiteral(")"));
}

} // namespace

bool Tatehead_Create(Connection& work, Connection* units, const TateheadRequest& rq, TateheadDisplay* display,
                     const QString& path)
{
    const QString caption = TateheadCaption(rq.materialClass);
    if (caption.isEmpty()) {
        if (display)
            platform::msgBox(QStringLiteral("材料エラー :") + QString::number(rq.materialClass), platform::mb::OK,
                             QStringLiteral("確認"));
        writeFile(path, {});
        return false;
    }
    // The selection.
    QString where = rq.materialClass == 3 ? QStringLiteral("(材料区分 = '3' OR 材料区分 = '4')") : QStringLiteral("材料区分 = ?");
    // Values are pushed in the order in which their question marks enter `where`; a new condition
    // must add both at the same point.
    platform::db::Params params;
    if (rq.materialClass != 3)
        params.push_back(QString::number(rq.materialClass));
    if (rq.naigai != -1) {
        where += QStringLiteral(" AND 内外指示 = ?");
        params.push_back(QString::number(rq.naigai));
    }
    if (rq.siageKbn != 0) {
        where += QStringLiteral(" AND 仕上区分ｺｰﾄﾞ = ?");
        params.push_back(rq.siageKbn);
    }
    where += QStringLiteral(" AND タイプ区分 = ?");
    params.push_back(rq.kind);

    platform::db::RowArray rows;
    bool byCodes = false;
    QHash<QString, QString> unitNames, linked;
    QStringList failures;
    // Runs one read and keeps its error text instead of stopping, so that the failures of several
    // sources are reported together further down.
    const auto attempt = [&](const auto& work) {
        try {
            work();
        } catch (const platform::Error& e) {
            failures << e.description();
        }
    };
    attempt([&] {
        auto rs = work.query(QStringLiteral("SELECT 細目設定 FROM オプション"));
        // An option table without rows leaves `byCodes` false, and the codes then stay out of the
        // key.
        byCodes = !rs->eof() && codeKey(static_cast<int>(codec::StoredNumber(rs->value(0))));
    });
    attempt([&] {
        // The inside/outside code as the fittings read it: a blank mark is
        // 共用 ("2").
        const QString naigai = QStringLiteral("CASE WHEN RTRIM(COALESCE(内外指示, '')) = '' THEN '2' ELSE 内外指示 END");
        // The mapped mark is used in the sort as well as in the list, so blank rows sort among
        // those stored as "2" and can share a record with them. The two-argument arg() fills both
        // places in one pass, leaving the inserted condition text untouched.
        auto rs = work.query(QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ, %1, 単位, 名称科目ｺｰﾄﾞ, 名称材料ｺｰﾄﾞ, 附属材料名称, 規格分類ｺｰﾄﾞ, "
                                            "規格ｺｰﾄﾞ, 附属規格名称, 寸法長, 寸法高 FROM C_建具廻 WHERE %2 ORDER BY 仕上区分ｺｰﾄﾞ, %1, "
                                            "材料区分, 附属材料名称, 附属規格名称, 単位, 寸法長, 寸法高")
                                 .arg(naigai, where),
                             params);
        if (!rs->eof())
            rows = rs->getRows();
    });
    for (const char16_t* t : {u"材料名称", u"摘要名称"})
        if (!work.tableExists(QString::fromUtf16(t)))
            failures << QStringLiteral("%1 がありません。").arg(QString::fromUtf16(t));
    if (units)
        attempt([&] {
            for (auto rs = units->query(QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分 FROM 単位ﾏｽﾀｰ")); !rs->eof();
                 rs->moveNext()) {
                const QString code = rtrimmed(rs->value(0));
                // The first row of a unit code wins; later rows with the same code are ignored.
                // Codes are stored without trailing blanks, and the lookups below trim theirs the
                // same way.
                if (!unitNames.contains(code)) {
                    unitNames.insert(code, str(rs->value(1)));
                    linked.insert(code, str(rs->value(2)).trimmed());
                }
            }
        });
    if (!failures.isEmpty()) {
        for (const QString& f : failures)
            platform::msgBox(QStringLiteral("テーブルを開くことができません。") + f, platform::mb::Exclamation,
                             QStringLiteral("建具ＨＥＤＡ作成"));
        platform::msgBox(QStringLiteral("オープン処理でエラーが発生しました。処理を終了します。"), platform::mb::OK,
                         QStringLiteral("確認"));
        // Nothing has been written at this point, unlike the empty selection below, which clears
        // the file.
        return false;
    }
    if (rows.rowCount == 0) {
        writeFile(path, {});
        return false;
    }
    if (display)
        display->maximum(rows.rowCount);

    const auto key = [&](int r) {
        // The zero character keeps neighbouring parts apart: without it, name "AB" with
        // specification "C" would equal "A" with "BC".
        QString k = str(rows.at(cClass, r)).trimmed() + QChar(0) + rtrimmed(rows.at(cNaigai, r)) + QChar(0)
                    + rtrimmed(rows.at(cName, r)) + QChar(0) + rtrimmed(rows.at(cSpec, r)) + QChar(0)
                    + rtrimmed(rows.at(cUnit, r));
        if (byCodes)
            k += QChar(0) + rtrimmed(Value(str(rows.at(cNameKamoku, r)) + str(rows.at(cNameZairyo, r)))) + QChar(0)
                 + rtrimmed(Value(str(rows.at(cKikBunrui, r)) + str(rows.at(cKikCode, r))));
        return k;
    };
    // Glass counted by piece: each size a record of its own.
    const auto bySize = [&](int r) {
        // A unit missing from `linked` yields an empty text, not "0", so without a unit master
        // glass is not split by size.
        return rq.materialClass == 2 && linked.value(rtrimmed(rows.at(cUnit, r))) == u"0";
    };
    // A Null code still takes three bytes, which keeps the second code of the joined specification
    // pair in its place: Null and "012" give "   012".
    const auto blanks3 = [](const Value& v) { return v.isNull() ? QStringLiteral("   ") : str(v); };
    QByteArray out;
    out.reserve(rows.rowCount * kTateheadRecord);
    int counted = 0;
    // Each pass takes the run of rows that starts at `first`. Keys A, A, B, A give three records,
    // as the last A is not joined to the earlier ones.
    for (int first = 0; first < rows.rowCount;) {
        const QString k = key(first);
        const double length = codec::StoredNumber(rows.at(cLength, first));
        const double height = codec::StoredNumber(rows.at(cHeight, first));
        int r = first;
        for (; r < rows.rowCount; ++r) {
            if (key(r) != k)
                break;
            if (bySize(r) && (codec::StoredNumber(rows.at(cLength, r)) != length
                              || codec::StoredNumber(rows.at(cHeight, r)) != height))
                break;
            // Counts rows, not records, so the share reaches 100% at the last row; 45 of 200 rows
            // shows 23%.
            ++counted;
            if (display)
                display->progress(counted, caption + QStringLiteral("  %1%").arg(qRound(100.0 * counted / rows.rowCount)));
        }
        // The record takes its fields from the first row of the run; the others differ at most in
        // what the key leaves out.
        const auto at = [&](int c) { return rows.at(c, first); };
        const QString unit = str(at(cUnit));
        QByteArray rec;
        rec.reserve(kTateheadRecord);
        // The widths from here to the line end must add up to kTateheadRecord:
        // 3+1+1+4+3+3+64+32+6+64+32 and 2 make 215.
        rec += field(str(at(cClass)), 1, 3);
        rec += field(str(at(cNaigai)), 1, 1);
        rec += field(unit, 1, 1);
        rec += field(unitNames.value(rtrimmed(at(cUnit))), 1, 4);
        rec += field(blanks3(at(cNameKamoku)), 1, 3);
        rec += field(blanks3(at(cNameZairyo)), 1, 3);
        const QString name = str(at(cName)), spec = str(at(cSpec));
        rec += field(name, 1, 64);
        rec += field(name, 33, 32);
        rec += field(blanks3(at(cKikBunrui)) + blanks3(at(cKikCode)), 1, 6);
        rec += field(spec, 1, 64);
        // The size text is normally 14 bytes, six for each size and two for " X"; field() fills it
        // up to 32.
        rec += bySize(first) ? field(millimetres(length) + QStringLiteral(" X") + millimetres(height), 1, 32)
                             : field(spec, 33, 32);
        rec += "\r\n";
        out += rec;
        first = r;
    }
    writeFile(path, out);
    return true;
}

bool Tatehead_CreateFiles(const QString& workFile, const QString& unitMasterFile, const TateheadRequest& request,
                          TateheadDisplay* display, const QString& path)
{
    std::unique_ptr<Connection> work, units;
    try {
        work = Connection::open(app::JetSettings(workFile));
        if (!unitMasterFile.isEmpty() && QFileInfo::exists(unitMasterFile))
            units = Connection::open(app::JetSettings(unitMasterFile));
    } catch (const platform::Error& e) {
        platform::msgBox(QStringLiteral("テーブルを開くことができません。") + e.description(), platform::mb::Exclamation,
                         QStringLiteral("建具ＨＥＤＡ作成"));
        platform::msgBox(QStringLiteral("オープン処理でエラーが発生しました。処理を終了します。"), platform::mb::OK,
                         QStringLiteral("確認"));
        return false;
    }
    // This call stands outside the try, so a failure to write the file reaches the caller as an
    // exception and not as a message box.
    return Tatehead_Create(*work, units.get(), request, display, path);
}

} // namespace Tategu
