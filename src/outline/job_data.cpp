/*
 * Moves the general data of a job between two tables and the texts of an entry screen. LoadJobData
 * turns stored digits and lettered counts into box texts in JobData, AreaBoxText and
 * DwellingBoxText tidy what is typed, and CloseChecks refuses or completes it. JobDataRow and
 * FloorRow then build the stored form, which SaveJobData writes as one row per table. Reading and
 * writing mirror each other, so a change to a stored form has to be made on both sides. The save
 * does not call the checks itself, so CloseChecks must come before it.
 */
#include "outline/job_data.h"

#include "common/rounding.h"
#include "common/sjis_text.h"
#include "outline/outline_text.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace outline {

using platform::Currency;
using platform::Value;
namespace mb = platform::mb;

namespace {

const QString kA11 = QStringLiteral("O_共通概要A11");
const QString kA12 = QStringLiteral("O_共通概要A12");
const QString kTitle = QStringLiteral("入力確認");

// The order is that of JobData::areas and of the area numbers handed to CheckArea.
const char16_t* const kAreaColumns[] = {u"資料建築面積", u"資料外壁面積", u"資料延床面積", u"資料延容積"};
const char16_t* const kTitleColumns[] = {u"タイトル１", u"タイトル２", u"タイトル３", u"タイトル４", u"タイトル５"};
const char16_t* const kCommentColumns[] = {u"コメント１", u"コメント２", u"コメント３", u"コメント４", u"コメント５"};

MasterList readMaster(platform::db::Connection& c, const QString& table, const QString& codeCol,
                      const QString& nameCol)
{
    MasterList r;
    // Entry 0 is always the blank choice with code 0, which MasterList::indexOf falls back on.
    r.entries.push_back({0, QString()});
    try {
        auto rs = c.query(QStringLiteral("SELECT %1, %2 FROM %3").arg(codeCol, nameCol, table));
        for (; !rs->eof(); rs->moveNext()) {
            // Column 1 is the name and column 0 the code, as ordered in the select. Rows without a
            // name are left out, as they would look just like the blank choice.
            const Value name = rs->value(1);
            if (name.isNull() || name.toText().trimmed().isEmpty())
                continue;
            bool ok = false;
            const int code = rs->value(0).toDisplayText().trimmed().toInt(&ok);
            // A code that is no whole number could not be matched or stored later, so its row is
            // skipped.
            if (!ok)
                continue;
            r.entries.push_back({code, name.toText()});
        }
    } catch (const platform::Error& e) {
        // An error may come halfway through the rows. What was read so far is dropped, so the list
        // is either complete or just the blank choice with a failure text.
        r.entries.resize(1);
        r.failure = table + QStringLiteral("が読めません。") + e.info().description;
    }
    return r;
}

// The stored text of a field, Null as "".
QString stored(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }

// An area column (hundredths as digits) as the box shows it; "" when it does not read.
QString storedArea(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return {};
    Currency c;
    if (!Currency::parse(v.toDisplayText().trimmed(), c))
        return {};
    // A stored 12345 is shown as 123.45. Unlike the finish classes, an empty or unreadable value
    // gives an empty box here, not 0.00.
    return Fixed2(Currency::fromScaled(c.scaled / 100));
}

// The stored texts of one count of the make-up: the byte after its letter.
QString countAfterLetter(const Value& v)
{
    try {
        // "B2" gives "2", and the two blanks that FloorRow writes for an empty box give "". A text
        // the byte cut cannot handle also reads as empty.
        return kyotu::SjisMidB(stored(v), 2, 1).trimmed();
    } catch (const platform::Error&) {
        return {};
    }
}

// The written form of an area: × 100 rounded half up, as digits.
QString areaDigits(const QString& box)
{
    Currency c;
    if (!Currency::parse(box.trimmed(), c))
        return {};
    // "123.456" becomes 12345.6 and is rounded to 12346. An unreadable box gives "", which
    // JobDataRow turns into null.
    const Value r = kyotu::RoundCur(Value(c * Currency::fromScaled(100 * Currency::Scale)), 0, kyotu::RoundMode::HalfUp);
    return QString::number(r.toInt());
}

// Month and day as two digits; a text that is no number stays as typed.
QString twoDigits(const QString& box)
{
    const QString t = box.trimmed();
    if (t.isEmpty())
        return QStringLiteral("  ");
    bool ok = false;
    const int n = t.toInt(&ok);
    // Text such as "ab" and negative numbers are cut to two bytes, not formatted.
    if (!ok || n < 0)
        return func::SjisCutB(t, 2);
    // "3" becomes "03" and "12" stays "12"; blank text has already left above as two blanks.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')).right(2);
}

} // namespace

int MasterList::indexOf(int code) const
{
    // The search starts behind the blank choice. A code that is not in the list gives 0, so the
    // blank choice is selected instead of an invalid index.
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].code == code)
            return int(i);
    return 0;
}

// The caller gets a list even when the table cannot be read; the failure text tells that case from
// an empty table.
MasterList ReadUseList(platform::db::Connection& useMaster)
{
    return readMaster(useMaster, QStringLiteral("用途ﾏｽﾀｰ"), QStringLiteral("用途ｺｰﾄﾞ"), QStringLiteral("用途名称"));
}

MasterList ReadStructureList(platform::db::Connection& structureMaster)
{
    return readMaster(structureMaster, QStringLiteral("構造ﾏｽﾀｰ"), QStringLiteral("構造ｺｰﾄﾞ"), QStringLiteral("構造名称"));
}

bool LoadJobData(platform::db::Connection& project, JobData& d)
{
    auto a11 = project.query(QStringLiteral("SELECT * FROM O_共通概要A11"));
    if (a11->eof())
        return false;
    // Both rows are needed and both are looked for before anything is assigned, so on false the
    // caller's data is untouched.
    auto a12 = project.query(QStringLiteral("SELECT * FROM O_共通概要A12"));
    if (a12->eof())
        return false;
    auto field = [&](const char16_t* col) { return stored(a11->value(QString::fromUtf16(col))).trimmed(); };
    d.year = field(u"工事NO年");
    d.month = field(u"工事NO月");
    d.day = field(u"工事NO日");
    d.building = field(u"工事NO棟");
    d.name = field(u"工事名称");
    d.dwellings = field(u"戸数");
    bool ok = false;
    const int use = field(u"資料用途ｺｰﾄﾞ").toInt(&ok);
    // The conversion of the next code overwrites ok, so this one must be settled first. Unreadable
    // codes become 0, the blank choice.
    d.useCode = ok ? use : 0;
    const int structure = field(u"資料構造ｺｰﾄﾞ").toInt(&ok);
    d.structureCode = ok ? structure : 0;
    for (int i = 0; i < 4; ++i)
        d.areas[size_t(i)] = storedArea(a11->value(QString::fromUtf16(kAreaColumns[i])));
    for (int i = 0; i < 5; ++i) {
        d.titles[size_t(i)] = field(kTitleColumns[i]);
        d.comments[size_t(i)] = field(kCommentColumns[i]);
    }
    // Basement and penthouse are stored with a leading letter that the boxes do not show; the
    // ordinary floors have none and are only trimmed.
    d.basement = countAfterLetter(a12->value(QStringLiteral("階構成地下")));
    d.floors = stored(a12->value(QStringLiteral("階構成一般"))).trimmed();
    d.penthouse = countAfterLetter(a12->value(QStringLiteral("階構成PH")));
    return true;
}

// Rounds half up, so "12.345" becomes "12.35". Blank or unreadable text is returned as typed and
// left for CloseChecks to report.
QString AreaBoxText(const QString& typed)
{
    Currency c;
    if (typed.trimmed().isEmpty() || !Currency::parse(typed.trimmed(), c))
        return typed;
    return Fixed2(kyotu::RoundCur(Value(c), 2, kyotu::RoundMode::HalfUp).toCurrency());
}

QString DwellingBoxText(const QString& typed)
{
    Currency c;
    if (typed.trimmed().isEmpty() || !Currency::parse(typed.trimmed(), c))
        return typed;
    // Rounds half up to a whole number: "12.5" becomes "13".
    return QString::number(kyotu::RoundCur(Value(c), 0, kyotu::RoundMode::HalfUp).toInt());
}

// Stops at the first refusal and reports the field to return to. The data is taken by reference
// because the empty-area question may fill it.
std::optional<Refusal> CloseChecks(JobData& d)
{
    if (d.name.contains(QLatin1Char(','))) {
        platform::msgBox(QStringLiteral("工事名称から　'，'を除いてください。"), mb::Exclamation, kTitle);
        return Refusal{Field::Name};
    }
    // Turns the area number into the field that takes the focus, so the order must match
    // JobData::areas.
    static const Field fields[] = {Field::Area0, Field::Area1, Field::Area2, Field::Area3};
    for (int i = 0; i < 4; ++i) {
        const AreaCheck r = CheckArea(i, d.areas[size_t(i)]);
        if (r == AreaCheck::Empty) {
            // Declining sends the user to this area and leaves the data as it is.
            if (!AskFillEmptyAreas(mb::Exclamation))
                return Refusal{fields[i]};
            // Fills all blank areas, not just this one, so the later passes of the loop find 1.00
            // and do not ask again.
            for (QString& a : d.areas)
                if (a.trimmed().isEmpty())
                    a = QStringLiteral("1.00");
            continue;
        }
        if (r != AreaCheck::Ok) {
            platform::msgBox(AreaMessage(i, r), mb::Exclamation, kTitle);
            return Refusal{fields[i]};
        }
    }
    for (int row = 0; row < 5; ++row) {
        // Lengths count Shift-JIS bytes, so 20 bytes are ten full-width characters. Testing here
        // tells the user before JobDataRow would cut the text at the same limits.
        if (kyotu::SjisLenB(d.titles[size_t(row)].trimmed()) > 20) {
            platform::msgBox(QStringLiteral("タイトルは半角20文字、全角10文字以下にして下さい。"), mb::Exclamation, kTitle);
            // Grid positions count from 1: the third title is row 3, column 1, and its comment is
            // row 3, column 2.
            return Refusal{Field::Grid, row + 1, 1};
        }
        if (kyotu::SjisLenB(d.comments[size_t(row)].trimmed()) > 80) {
            platform::msgBox(QStringLiteral("コメントは半角80文字、全角40文字以下にして下さい。"), mb::Exclamation, kTitle);
            return Refusal{Field::Grid, row + 1, 2};
        }
    }
    return std::nullopt;
}

Value WrittenRow::value(const QString& column) const
{
    const qsizetype i = columns.indexOf(column);
    // A column that is not in the row gives a default value and no error, so a misspelt name goes
    // unnoticed.
    return i < 0 ? Value() : values[size_t(i)];
}

WrittenRow JobDataRow(const JobData& d)
{
    WrittenRow r;
    // Appends name and value as a pair; InsertRow and value() rely on both lists having the same
    // length and order.
    auto put = [&r](const QString& c, Value v) {
        r.columns << c;
        r.values.push_back(std::move(v));
    };
    const QString name = func::SjisCutB(d.name, 80);
    QString cut = name;
    // Trimming after the cut also removes blanks that the cut has brought to the end.
    while (cut.endsWith(QLatin1Char(' ')))
        cut.chop(1);
    put(QStringLiteral("区分"), Value(QStringLiteral("A1")));
    put(QStringLiteral("連番"), Value(1));
    put(QStringLiteral("枝番"), Value(0));
    put(QStringLiteral("指示"), Value(QStringLiteral("1")));
    put(QStringLiteral("工事NO年"), Value(RightAligned(d.year, 4)));
    put(QStringLiteral("工事NO月"), Value(twoDigits(d.month)));
    put(QStringLiteral("工事NO日"), Value(twoDigits(d.day)));
    put(QStringLiteral("工事NO棟"), Value(d.building.isEmpty() ? QStringLiteral(" ") : func::SjisCutB(d.building, 1)));
    // A name with nothing left is stored as 80 blanks, not as an empty string.
    put(QStringLiteral("工事名称"), Value(cut.isEmpty() ? QString(80, QLatin1Char(' ')) : cut));
    // Right-aligned in two, so code 5 is stored as " 5"; LoadJobData trims it again before
    // converting.
    put(QStringLiteral("資料用途ｺｰﾄﾞ"), Value(RightAligned(QString::number(d.useCode), 2)));
    put(QStringLiteral("資料構造ｺｰﾄﾞ"), Value(func::SjisCutB(QString::number(d.structureCode), 1)));
    for (int i = 0; i < 4; ++i) {
        const QString digits = areaDigits(d.areas[size_t(i)]);
        // Null stands for an area that does not read, and storedArea shows it as an empty box
        // again.
        put(QString::fromUtf16(kAreaColumns[i]), digits.isEmpty() ? Value::null() : Value(digits));
    }
    put(QStringLiteral("戸数"), Value(RightAligned(d.dwellings.trimmed(), 5)));
    for (int i = 0; i < 5; ++i)
        put(QString::fromUtf16(kTitleColumns[i]), Value(func::SjisCutB(d.titles[size_t(i)], 20)));
    for (int i = 0; i < 5; ++i)
        put(QString::fromUtf16(kCommentColumns[i]), Value(func::SjisCutB(d.comments[size_t(i)], 80)));
    put(QStringLiteral("SEQNO"), Value(1));
    return r;
}

WrittenRow FloorRow(const JobData& d)
{
    WrittenRow r;
    auto put = [&r](const QString& c, Value v) {
        r.columns << c;
        r.values.push_back(std::move(v));
    };
    auto lettered = [](const QString& letter, const QString& box) {
        const QString t = box.trimmed();
        // "2" in the basement box becomes "B2". An empty box becomes two blanks and not a lone
        // letter, so the field keeps its width and countAfterLetter finds nothing in it.
        return t.isEmpty() ? QStringLiteral("  ") : letter + func::SjisCutB(t, 1);
    };
    put(QStringLiteral("区分"), Value(QStringLiteral("A1")));
    put(QStringLiteral("連番"), Value(1));
    put(QStringLiteral("枝番"), Value(0));
    // The key fields equal those of JobDataRow except for this one, which is "1" there and "2"
    // here.
    put(QStringLiteral("指示"), Value(QStringLiteral("2")));
    put(QStringLiteral("階構成地下"), Value(lettered(QStringLiteral("B"), d.basement)));
    put(QStringLiteral("階構成一般"), Value(RightAligned(d.floors.trimmed(), 2)));
    put(QStringLiteral("階構成PH"), Value(lettered(QStringLiteral("P"), d.penthouse)));
    put(QStringLiteral("SEQNO"), Value(1));
    return r;
}

void SaveJobData(platform::db::Connection& project, const JobData& data)
{
    // Both rows are complete before the transaction opens, so a failure while building them leaves
    // the tables alone.
    const WrittenRow a11 = JobDataRow(data);
    const WrittenRow a12 = FloorRow(data);
    // LoadJobData reports no data when either row is missing, so both deletes and both inserts
    // must succeed together or not at all.
    Transaction t(project);
    project.execute(QStringLiteral("DELETE FROM O_共通概要A11"));
    project.execute(QStringLiteral("DELETE FROM O_共通概要A12"));
    InsertRow(project, kA11, a11.columns, a11.values);
    InsertRow(project, kA12, a12.columns, a12.values);
    t.commit();
}

QStringList FloorCodes(const QString& basement, const QString& floors, const QString& penthouse)
{
    auto count = [](const QString& t) {
        bool ok = false;
        const int n = t.trimmed().toInt(&ok);
        // Blank, unreadable and negative counts give 0, so that part of the building adds no
        // codes.
        return ok && n > 0 ? n : 0;
    };
    QStringList r;
    for (int i = 1; i <= count(basement); ++i)
        r << QStringLiteral("B%1").arg(i);
    // Numbers are padded to two characters with a blank, like the lettered codes. Counts of 1, 2
    // and 1 give "B1", " 1", " 2", "P1", in that order.
    for (int i = 1; i <= count(floors); ++i)
        r << QStringLiteral("%1").arg(i, 2);
    for (int i = 1; i <= count(penthouse); ++i)
        r << QStringLiteral("P%1").arg(i);
    return r;
}

} // namespace outline
