/*
 * Copies the opening list of one database into the body table of another, and lists the project
 * files such a source can come from. The source is read completely into memory first; only then
 * does a locked transaction take the next keys, build the body rows and insert them in bulk. Area
 * work goes through AreaOfOpening, with results kept per set of sizes under SizesKey. Database
 * errors are turned into OpeningImportError, each carrying the step at which it arose.
 */
#include "fittings/imports/opening_import.h"

#include "fittings/editor/area_formulas.h"
#include "fittings/store/codec.h"
#include "platform/db/transaction.h"
#include "platform/error.h"

#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace fittings::imports {

using platform::Value;
using platform::db::Connection;

namespace {

QString openingText(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toText().trimmed(); }

// A size of the opening list: blank, or whole millimetres.
bool wholeOrBlank(const QString& s)
{
    if (s.isEmpty())
        return true;
    bool ok = false;
    // The number is thrown away; only whether the text parses matters. "1800" passes, "1800.5"
    // does not.
    s.toLongLong(&ok);
    return ok;
}

struct Opening {
    QString symbol, W, H, A, B, shape;
};

} // namespace

// The lengths keep neighbouring texts apart: "12","3" gives "2:121:3" while "1","23" gives
// "1:12:23", where plain joining would give "123" for both.
QString SizesKey(std::initializer_list<QStringView> texts)
{
    QString key;
    for (QStringView t : texts) {
        key += QString::number(t.size());
        key += u':';
        key += t;
    }
    return key;
}

OpeningArea AreaOfOpening(const QString& shape, const QString& W, const QString& H, const QString& A, const QString& B)
{
    OpeningArea a;
    // Without a width or a height the results are runs of spaces, not empty strings, so test them
    // trimmed.
    if (W.trimmed().isEmpty() || H.trimmed().isEmpty()) {
        a.total = QString(20, u' ');
        a.shownFormula = QString(50, u' ');
        return a;
    }
    const bool both = !A.trimmed().isEmpty() && !B.trimmed().isEmpty();
    // Without both increase/decrease sizes every shape is W*H.
    a.shownFormula = editor::KeisanSiki(both ? shape : QString(), W, H, A, B, false);
    // The area is worked out from the shown formula itself, so the two stored texts cannot
    // disagree.
    a.total = editor::Calc_MensekiShiki(a.shownFormula, QString()).one;
    return a;
}

int Exec_TateguKaiko(Connection& structural, Connection& project, const fittings::store::Kind& kind,
                     const std::function<void(int)>& progress)
{
    std::vector<Opening> openings;
    QString costItem;
    try {
        // An older list has neither its key nor the increase/decrease sizes
        // and the shape: it is read in table order, those left blank.
        const QString table = QStringLiteral("建具開口リスト");
        const bool keyed = structural.columnExists(table, QStringLiteral("キー"));
        auto rs = structural.query(QStringLiteral("SELECT * FROM 建具開口リスト") +
                                   (keyed ? QStringLiteral(" ORDER BY キー") : QString()));
        // The columns found once by name (a missing symbol or size fails as
        // the query would; the three later columns may be missing).
        int at[6];
        const char16_t* names[6] = {u"記号", u"寸法Ｗ", u"寸法Ｈ", u"寸法Ａ", u"寸法Ｂ", u"建具形状"};
        for (int i = 0; i < 6; ++i) {
            at[i] = rs->fieldIndex(QString::fromUtf16(names[i]));
            if (at[i] < 0 && i < 3)
                rs->value(QString::fromUtf16(names[i]));
        }
        // A column that was not found reads as an empty text, the same as a null or blank cell.
        const auto text = [&](int i) { return at[i] < 0 ? QString() : openingText(rs->value(at[i])); };
        for (; !rs->eof(); rs->moveNext())
            openings.push_back({text(0), text(1), text(2), text(3), text(4), text(5)});
        // An empty list ends the import before the target project is queried or locked.
        if (openings.empty())
            return 0;
        // Only the first settings row counts; with no row the cost item stays blank for all
        // bodies.
        auto cs = project.query(QStringLiteral("SELECT 集計先科目２ FROM 科目設定"));
        if (!cs->eof())
            costItem = openingText(cs->value(0));
    } catch (const platform::Error& e) {
        throw OpeningImportError(QStringLiteral("KD 建具ﾃｰﾌﾞﾙOpenｴﾗｰ"), e.description());
    }
    const fittings::codec::CostItemDefaults defaults;
    int written = 0;
    try {
        platform::db::inLockedTransaction(project, kind.body, [&] {
            long long key1 = 0, key2 = 0;
            try {
                auto rs = project.query(QStringLiteral("SELECT MAX(キー１), MAX(キー２) FROM %1").arg(kind.body));
                if (!rs->eof()) {
                    // MAX over an empty table gives one row of nulls, which becomes 0, so the
                    // first key is then 1.
                    key1 = rs->value(0).isNull() ? 0 : rs->value(0).toInt();
                    key2 = rs->value(1).isNull() ? 0 : rs->value(1).toInt();
                }
            } catch (const platform::Error& e) {
                throw OpeningImportError(QStringLiteral("仕上 建具ﾃｰﾌﾞﾙOpenｴﾗｰ"), e.description());
            }
            QStringList columns;
            std::vector<std::vector<Value>> rows;
            rows.reserve(openings.size());
            QHash<QString, OpeningArea> areas;
            for (size_t i = 0; i < openings.size(); ++i) {
                const Opening& o = openings[i];
                const bool both = !o.A.isEmpty() && !o.B.isEmpty();
                bool shapeOk = true;
                if (!o.shape.isEmpty())
                    o.shape.toInt(&shapeOk);
                // Numbers are demanded only when A and B are both given, the case in which the
                // shape chooses the formula; a blank shape passes. The row number in the message
                // counts from 1 in reading order. The throw leaves the transaction body before
                // anything is inserted.
                if (both && (!shapeOk || !wholeOrBlank(o.W) || !wholeOrBlank(o.H) || !wholeOrBlank(o.A) || !wholeOrBlank(o.B)))
                    throw OpeningImportError(QStringLiteral("取込実行ｴﾗｰ"),
                                             QStringLiteral("建具開口リスト %1 行目: 寸法または建具形状が数値ではありません。").arg(i + 1));
                fittings::codec::Body b;
                b.symbol = o.symbol;
                b.costItem = costItem;
                b.shape = o.shape;
                b.W = o.W;
                b.H = o.H;
                b.A = o.A;
                b.B = o.B;
                // Openings repeat their sizes: each set worked out once a run.
                const QString sizes = SizesKey({o.shape, o.W, o.H, o.A, o.B});
                auto known = areas.constFind(sizes);
                if (known == areas.cend())
                    known = areas.insert(sizes, AreaOfOpening(o.shape, o.W, o.H, o.A, o.B));
                const OpeningArea& area = *known;
                b.shownFormula = area.shownFormula;
                b.total = area.total;
                b.multiplier = QStringLiteral("1");
                // With 41 and 57 as the largest stored keys, the first opening gets 42 and 58, the
                // second 43 and 59.
                fittings::codec::Row row = fittings::codec::BodyRow(b, int(key1 + 1 + long(i)), int(key2 + 1 + long(i)), defaults);
                // Column names come from the first row alone and values are matched to them by
                // position, so BodyRow has to return the same columns in the same order for each
                // opening.
                if (columns.isEmpty())
                    for (const auto& c : row)
                        columns << c.first;
                std::vector<Value> values;
                values.reserve(row.size());
                for (auto& c : row)
                    values.push_back(std::move(c.second));
                rows.push_back(std::move(values));
                // Integer division: three openings report 33, 66 and 100. The 100 is reported
                // before the bulk insert runs.
                if (progress)
                    progress(int((i + 1) * 100 / openings.size()));
            }
            try {
                project.bulkInsert(kind.body, columns, rows);
            } catch (const platform::Error& e) {
                throw OpeningImportError(QStringLiteral("取込実行ｴﾗｰ"), e.description());
            }
            written = int(rows.size());
        });
    } catch (const platform::Error& e) {
        // Catches what the steps inside did not wrap, such as a failure to lock or commit. An
        // OpeningImportError is no platform::Error, so it passes with its own step text.
        throw OpeningImportError(QStringLiteral("取込実行ｴﾗｰ"), e.description());
    }
    return written;
}

QString KdDataFolder(const QString& shareRoot) { return shareRoot + QStringLiteral("/TEV4SVKD/KD/DATA"); }

std::vector<KdProjectFile> KdProjectFiles(const QString& shareRoot)
{
    std::vector<KdProjectFile> files;
    // Without this an empty root would make the folder an absolute path from the file system's
    // root.
    if (shareRoot.isEmpty())
        return files;
    const QDir dir(KdDataFolder(shareRoot));
    // A missing folder lists no entries and so gives an empty result. completeBaseName cuts only
    // the last extension: "a.b.mdf" is named "a.b".
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files))
        if (f.suffix().compare(QLatin1String("mdf"), Qt::CaseInsensitive) == 0)
            files.push_back({f.completeBaseName(), f.lastModified().date()});
    std::sort(files.begin(), files.end(), [](const KdProjectFile& a, const KdProjectFile& b) {
        // Only the day is compared, so files changed at different times of one day are ordered by
        // name.
        return a.date != b.date ? a.date > b.date : a.name < b.name;
    });
    return files;
}

} // namespace fittings::imports
