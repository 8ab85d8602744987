/*
 * Builds the lines of the CAD master file from the project's tables and writes them to disk.
 * CadMst_Records reads the TYPE_COEXIST option first and gives nullopt when its row is missing.
 * Otherwise a Writer loads units, part ranges and part names into memory and then appends the
 * records kind by kind to one list. The look-ups have to be loaded before any record is made,
 * because the records draw names, units and ranges from them. writeMasterFile is a separate step,
 * so a failed query never touches the file on disk.
 */
#include "takeoff/cadlink/cad_master.h"

#include "app/name_kinds.h"
#include "common/code_text.h"
#include "platform/cp932.h"
#include "takeoff/roomcalc/numtext.h"
#include "platform/value_text.h"

#include <QSaveFile>

#include <map>

namespace Digitaiza {

using platform::Value;
using platform::db::Connection;
using takeoff::roomcalc::numericText;

namespace {

const QChar kTab(u'\t');

using platform::fieldtext::text;

// The unit name as half-width lower case.
QString narrowLower(const QString& s)
{
    // Full-width forms lie exactly 0xFEE0 above their ASCII partners: "Ｍ２" (U+FF2D, U+FF12)
    // becomes "M2" and then "m2". The single character ㎡ is outside that block and stays as it is,
    // which is why writeB tests for both spellings.
    QString r = s;
    for (QChar& c : r)
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
            c = QChar(c.unicode() - 0xFEE0);
    return r.toLower();
}

// The number is returned unrounded, fraction included; a caller that needs an integer casts it
// itself. Text that is no number gives 0.
double wholeOrZero(const QString& s)
{
    double d = 0;
    return numericText(s, d) ? d : 0;
}

// Two code intervals, b1 to b2 and b3 to b4, with both ends included. They stay as text because
// writeRange hands them to the database as text, while inWall turns them into numbers.
struct Range {
    QString b1, b2, b3, b4;
};

// Keeps references to the sources and the context, so both must outlive it. CadMst_Records uses it
// as a temporary within one expression.
class Writer {
public:
    Writer(const MasterSources& src, const MasterContext& ctx) : src_(src), ctx_(ctx) {}

    // The order of the write calls is the order of the records in the file. The ranges_ look-ups
    // find their entries because loadRanges stores one for each of the five parts, even without a
    // settings row.
    QStringList run(bool typeCoexist)
    {
        loadUnits();
        loadRanges();
        loadPartNames();
        records_.clear();
        writeA();
        writeB();
        writeC();
        writeD();
        writeRange(u"E", ranges_[QStringLiteral("壁")]);
        writeF(typeCoexist);
        writeRange(u"G", ranges_[QStringLiteral("巾木")]);
        writeH(typeCoexist);
        writeRange(u"I", ranges_[QStringLiteral("床")]);
        writeRange(u"J", ranges_[QStringLiteral("天井")]);
        writeRange(u"K", ranges_[QStringLiteral("廻縁")]);
        writeZ();
        return records_;
    }

private:
    // The connection is a reference member of MasterSources, so it can be used for queries even
    // though src_ itself is const.
    Connection& db() { return src_.project; }

    void add(QStringView kind, const QStringList& fields, bool trailingTab)
    {
        // Some kinds end with a tab after their last field and others do not, so each caller says
        // which. With the trailing tab, a D record with code 1 is D, tab, 1, tab, name, tab. F
        // records bypass this method and set their own tabs.
        records_ << kind.toString() + kTab + fields.join(kTab) + (trailingTab ? QString(kTab) : QString());
    }

    void loadUnits()
    {
        // Without a unit master the list stays empty: unitName then gives "" and the B records
        // carry an empty unit and kind 4.
        units_.clear();
        if (!src_.units)
            return;
        for (auto rs = src_.units->query(QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称 FROM 単位ﾏｽﾀｰ")); !rs->eof(); rs->moveNext())
            units_.emplace_back(text(rs->value(0)), text(rs->value(1)));
    }
    QString unitName(const QString& code) const
    {
        for (const auto& [c, n] : units_)
            if (c == code)
                return n;
        return {};
    }

    void loadRanges()
    {
        // Only the first row of the settings is used. The column names are put together from the
        // part and a full-width digit, such as 壁１ to 壁４. Without a row an empty Range is stored,
        // which keeps the at() in inWall from throwing.
        auto rs = db().query(QStringLiteral("SELECT * FROM 資料数量設定"));
        for (const char16_t* part : {u"壁", u"巾木", u"床", u"天井", u"廻縁"}) {
            Range r;
            if (!rs->eof()) {
                const QString p = QString::fromUtf16(part);
                r.b1 = text(rs->value(p + QStringLiteral("１")));
                r.b2 = text(rs->value(p + QStringLiteral("２")));
                r.b3 = text(rs->value(p + QStringLiteral("３")));
                r.b4 = text(rs->value(p + QStringLiteral("４")));
            }
            ranges_[QString::fromUtf16(part)] = r;
        }
    }

    void loadPartNames()
    {
        // Codes are trimmed here because partName trims the code it looks for. The names go
        // through DelTabCrLf since a tab would start a new field and a line end a new record.
        auto load = [](Connection* c, std::vector<std::pair<QString, QString>>& into) {
            into.clear();
            if (!c)
                return;
            for (auto rs = c->query(QStringLiteral("SELECT 分類3, 分類名称 FROM %1 ORDER BY 分類3")
                                        .arg(meisho::tableName(meisho::NameTable::Bui)));
                 !rs->eof(); rs->moveNext())
                into.emplace_back(text(rs->value(0)).trimmed(), func::DelTabCrLf(text(rs->value(1)).trimmed()));
        };
        load(src_.names, masterParts_);
        load(&src_.project, projectParts_);
    }
    QString partName(const QString& code) const
    {
        // The name master is searched before the project's own names, so it wins when both know
        // the code. An unknown code gives "", and the record is still written with an empty name.
        const QString c = code.trimmed();
        for (const auto* list : {&masterParts_, &projectParts_})
            for (const auto& [k, n] : *list)
                if (k == c)
                    return n;
        return {};
    }

    void writeA()
    {
        for (auto rs = db().query(QStringLiteral("SELECT DISTINCT 仕上ﾘｽﾄ部位ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 ORDER BY 仕上ﾘｽﾄ部位ｺｰﾄﾞ"));
             !rs->eof(); rs->moveNext()) {
            const QString code = text(rs->value(0));
            add(u"A", {code, partName(code)}, false);
        }
    }

    bool inWall(double code) const
    {
        // Compares as numbers, unlike the SQL in writeRange. With bounds 300, 399 and two blanks,
        // 350 is inside and 400 is outside; the blank pair reads as 0 to 0 and matches code 0
        // only.
        const Range& w = ranges_.at(QStringLiteral("壁"));
        return (wholeOrZero(w.b1) <= code && code <= wholeOrZero(w.b2))
            || (wholeOrZero(w.b3) <= code && code <= wholeOrZero(w.b4));
    }

    void writeB()
    {
        // A line with a blank part is judged by the last part that was filled, or by 1000 before
        // there was one. Only the wall test uses this value; the record itself keeps the blank
        // part.
        QString current = QStringLiteral("1000");
        for (auto rs = db().query(QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 場所名称, 仕上名称, 規格名称, 単位 FROM O_仕上ﾘｽﾄB1 "
                                                 "ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番"));
             !rs->eof(); rs->moveNext()) {
            const QString part = text(rs->value(0));
            if (!part.trimmed().isEmpty())
                current = part;
            QString finish = text(rs->value(1));
            // right(3) turns "0000000012" into "012" and leaves a code of three characters or
            // fewer unchanged.
            if (ctx_.shortCodes)
                finish = finish.right(3);
            const QString unit = unitName(text(rs->value(5)));
            const QString u = narrowLower(unit);
            // Kind 1 is a length in m, 2 an area outside the wall ranges, 3 an area inside them,
            // and 4 anything else, including a line without a unit name. A line in ㎡ whose part is
            // within the wall bounds therefore gets 3.
            QString kind = QStringLiteral("4");
            if (u == QStringLiteral("m"))
                kind = QStringLiteral("1");
            else if (u == QStringLiteral("㎡") || u == QStringLiteral("m2"))
                kind = inWall(wholeOrZero(current)) ? QStringLiteral("3") : QStringLiteral("2");
            add(u"B",
                {part, finish, func::DelTabCrLf(text(rs->value(2))), func::DelTabCrLf(text(rs->value(3))),
                 func::DelTabCrLf(text(rs->value(4))), unit, kind},
                false);
        }
    }

    void writeC()
    {
        // An empty setting lists floors and "2" lists building types; with another value no C
        // record is written.
        if (ctx_.kaibetuSiji.isEmpty()) {
            auto rs = db().query(QStringLiteral("SELECT 階構成地下, 階構成一般, 階構成PH FROM O_共通概要A12"));
            if (rs->eof())
                return;
            const QString under = text(rs->value(0)).trimmed();
            const QString general = text(rs->value(1)).trimmed();
            const QString ph = text(rs->value(2)).trimmed();
            // Only the last character counts, so "B2" gives 2 and a text not ending in a digit
            // gives 0, hence no records. digitValue also understands full-width digits.
            const auto lastDigit = [](const QString& s) {
                return !s.isEmpty() && s.back().isDigit() ? s.back().digitValue() : 0;
            };
            // Basements run from the deepest upwards, so that the whole list goes from bottom to
            // top: B2, B1, then 1, 2, 3, then P1.
            for (int n = lastDigit(under); n >= 1; --n)
                add(u"C", {QStringLiteral("B") + QString::number(n)}, false);
            // Here the whole text is the count, so 12 gives twelve floors; the cast drops a
            // fraction, and text that is no number gives none.
            const int m = static_cast<int>(wholeOrZero(general));
            for (int n = 1; n <= m; ++n)
                add(u"C", {QString::number(n)}, false);
            for (int n = 1; n <= lastDigit(ph); ++n)
                add(u"C", {QStringLiteral("P") + QString::number(n)}, false);
        } else if (ctx_.kaibetuSiji == QStringLiteral("2")) {
            for (auto rs = db().query(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ FROM O_建物ﾀｲﾌﾟA4 ORDER BY 連番")); !rs->eof(); rs->moveNext())
                add(u"C", {text(rs->value(0)).trimmed()}, false);
        }
    }

    void writeD()
    {
        for (auto rs = db().query(QStringLiteral("SELECT 仕上区分コード, 仕上区分名称 FROM O_概要２ ORDER BY 仕上区分コード")); !rs->eof();
             rs->moveNext())
            add(u"D", {text(rs->value(0)), func::DelTabCrLf(text(rs->value(1)))}, true);
    }

    void writeRange(QStringView kind, const Range& r)
    {
        QString sql = QStringLiteral("SELECT DISTINCT 仕上表部位ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 WHERE (仕上表部位ｺｰﾄﾞ >= ? AND 仕上表部位ｺｰﾄﾞ <= ?)");
        platform::db::Params p{Value(r.b1), Value(r.b2)};
        // The second interval is added only when both its ends are set. Placeholders and
        // parameters must grow together, two of each.
        if (!r.b3.isEmpty() && !r.b4.isEmpty()) {
            sql += QStringLiteral(" OR (仕上表部位ｺｰﾄﾞ >= ? AND 仕上表部位ｺｰﾄﾞ <= ?)");
            p.push_back(Value(r.b3));
            p.push_back(Value(r.b4));
        }
        sql += QStringLiteral(" ORDER BY 仕上表部位ｺｰﾄﾞ");
        for (auto rs = db().query(sql, p); !rs->eof(); rs->moveNext()) {
            const QString code = text(rs->value(0));
            add(kind, {code, partName(code)}, true);
        }
    }

    void writeF(bool typeCoexist)
    {
        QStringList tables{QStringLiteral("O_建具拾１")};
        if (typeCoexist)
            tables << QStringLiteral("O_建具拾1TYPE");
        for (const QString& t : tables) {
            for (auto rs = db().query(QStringLiteral("SELECT 建具記号, 本体材料名称, 本体巾, 本体高さ, 内外, 巾木指示, 建具形状, 本体増減巾, "
                                                     "本体増減高さ FROM ")
                                      + t + QStringLiteral(" ORDER BY 連番"));
                 !rs->eof(); rs->moveNext()) {
                // Keeps the text as it was stored when it is a number and puts "0" in place of
                // anything else, so the field is never empty.
                const auto num = [&](int i, double* out = nullptr) {
                    const QString s = text(rs->value(i));
                    double d = 0;
                    const bool ok = numericText(s, d);
                    if (out)
                        *out = d;
                    return ok ? s : QStringLiteral("0");
                };
                double width = 0, change = 0;
                const QString w = num(2, &width);
                // num hides a failure behind "0", so the flags are asked for separately; the
                // subtraction below may run only on two real numbers.
                const bool widthOk = numericText(text(rs->value(2)), width);
                const bool changeOk = numericText(text(rs->value(7)), change);
                QString record = QStringLiteral("F") + kTab
                    + QStringList{text(rs->value(0)), func::DelTabCrLf(text(rs->value(1))), w, num(3), text(rs->value(4)),
                                  text(rs->value(5)), text(rs->value(6)), num(7), num(8)}
                          .join(kTab)
                    + kTab;
                // The tenth field depends on the shape. Blank repeats the width and adds a tab; 1
                // and 2 give the width less the change, so 900 and 100 give 800; 3 gives the
                // change alone; another shape adds nothing. If the change is no number the width
                // stands as it is, and if the width is none the field is 0.
                const QString shape = text(rs->value(6)).trimmed();
                if (shape.isEmpty()) {
                    record += w + kTab;
                } else if (shape == QStringLiteral("1") || shape == QStringLiteral("2")) {
                    if (widthOk && changeOk)
                        record += Value(width - change).toText();
                    else
                        record += widthOk ? text(rs->value(2)) : QStringLiteral("0");
                } else if (shape == QStringLiteral("3")) {
                    record += num(7);
                }
                records_ << record;
            }
        }
    }

    void writeH(bool typeCoexist)
    {
        // Names are not made distinct: two rooms with the same name give two records.
        QStringList tables{QStringLiteral("O_仕上拾Ｄ１")};
        if (typeCoexist)
            tables << QStringLiteral("O_仕上拾D1TYPE");
        for (const QString& t : tables)
            for (auto rs = db().query(QStringLiteral("SELECT 部屋名称 FROM ") + t + QStringLiteral(" ORDER BY キー１")); !rs->eof();
                 rs->moveNext())
                add(u"H", {func::DelTabCrLf(text(rs->value(0)))}, false);
    }

    void writeZ()
    {
        const QString tail = QStringLiteral("TEV8SVQZ\\QZ\\QZDRW");
        const bool local = ctx_.serverName.trimmed().compare(QStringLiteral("(local)"), Qt::CaseInsensitive) == 0;
        const QString root = local ? ctx_.serverDrive + tail
                                   : QStringLiteral("\\\\") + ctx_.serverName.trimmed() + QStringLiteral("\\") + ctx_.serverDrive + tail;
        add(u"Z", {ctx_.projectName, root}, false);
    }

    const MasterSources& src_;
    const MasterContext& ctx_;
    std::vector<std::pair<QString, QString>> units_, masterParts_, projectParts_;
    std::map<QString, Range> ranges_;
    QStringList records_;
};

} // namespace

std::optional<int> TypeCoexist_Read(Connection& project)
{
    auto rs = project.query(QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = ?"),
                            {Value(QStringLiteral("TYPE_COEXIST"))});
    if (rs->eof())
        return std::nullopt;
    // A null value counts as 0, so only a missing row stops the master file; a row without a value
    // merely leaves the type tables out.
    const Value v = rs->value(0);
    return v.isNull() ? 0 : static_cast<int>(v.toDouble());
}

std::optional<QStringList> CadMst_Records(const MasterSources& sources, const MasterContext& context)
{
    const std::optional<int> coexist = TypeCoexist_Read(sources.project);
    if (!coexist)
        return std::nullopt;
    // Only the value 1 adds the type tables to the F and H records.
    return Writer(sources, context).run(*coexist == 1);
}

bool writeMasterFile(const QString& path, const QStringList& records)
{
    // QSaveFile writes to a temporary file and replaces the target in commit(). Each return before
    // that drops the temporary file and leaves the old master in place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    for (const QString& r : records) {
        bytes += platform::cp932::encode(r);
        bytes += "\r\n";
    }
    // The check is on encoded bytes, not characters, as a Shift-JIS character can take two bytes.
    if (f.write(bytes) != bytes.size())
        return false;
    return f.commit();
}

QString typeCoexistMissingMessage()
{
    return QStringLiteral("オプションＶ５テーブルの階別・ﾀｲﾌﾟ共存の可否の設定情報が登録されていません。");
}

} // namespace Digitaiza
