/*
 * Reads a project's option tables and the installation's edition code, and hands out the database
 * connections those reads run on. The connection getters return a usable reference or throw
 * platform::Error, so callers have no null to test. The V5 switches come in with one query, whose
 * rows Find_OptV5Value searches and setSwitch stores, while the V4 loader resets its fields and
 * then reads one row by column position. The readers differ in how they fail: some let the error
 * through, some fall back to a default, and Get_OptV5Value shows a box and returns -1.
 */
#include "app/options.h"

#include "app/serverconn.h"
#include "app/shared_connections.h"
#include "app/workfile.h"
#include "common/code_text.h"
#include "common/window_helpers.h"
#include "platform/messages.h"

#include <array>

using platform::Value;
using platform::db::Connection;
using platform::db::CursorType;
using platform::db::LockType;
using platform::db::Recordset;

namespace app {

namespace {

// The table name goes into the SQL as it stands, so pass only fixed names, as Get_OptValue does.
// The column is looked up only once a row is there; an empty table gives "0" whatever the column
// name.
QString firstRowText(Connection& c, const QString& table, const QString& column)
{
    auto rs = c.query(QStringLiteral("SELECT * FROM ") + table);
    if (rs->eof())
        return QStringLiteral("0");
    const Value v = rs->value(column);
    return v.isNull() || v.isEmpty() ? QStringLiteral("0") : v.toDisplayText();
}

// One V5 key and the exact stored value that turns its switch on; with setWhen 1, a stored 2
// leaves the switch off.
struct V5Switch {
    const char16_t* key;
    int setWhen;
};
// In the order the loading looks them up.
constexpr std::array<V5Switch, 7> kSwitches{{{u"TATKIGO_INPUT_X", 0},
                                             {u"SIAGE_NAME_MAX_BYTE", 1},
                                             {u"SIAGE_SIAGECODE_SORT", 1},
                                             {u"SIAGECODE_AUTONUM", 1},
                                             {u"BUIBETSUSIRYO_SUURYO", 1},
                                             {u"HEYA_NO_SET", 1},
                                             {u"SHOT_SANKAKU", 1}}};

// The index is the position in kSwitches, so the cases must stay in step with that array. An entry
// added there without a case here is read but sets nothing.
void setSwitch(app::ProjectOptions& sw, size_t index)
{
    switch (index) {
    case 0: sw.tatKigoInputX = true; break;
    case 1: sw.siageNameMaxByte = 1; break;
    case 2: sw.siageCodeSort = 1; break;
    case 3: sw.siageCodeAutoNum = 1; break;
    case 4: sw.buibetsuSiryoSuuryo = 1; break;
    case 5: sw.heyaNoSet = 1; break;
    case 6: sw.shotSankaku = 1; break;
    default: break;
    }
}

} // namespace

Connection& ProjectConnection(app::AppState& s)
{
    // Both steps must succeed: an open that reports success but leaves no connection to get also
    // ends in the throw below.
    if (modDBCommon::BukkenDB_Open(s))
        if (Connection* c = modDBCommon::Get(s, modDBCommon::Shared::Bukken))
            return *c;
    throw platform::Error(platform::err::CannotOpen,
                          QStringLiteral("｢") + modDBCommon::StateConnections(s).databaseOf(s, modDBCommon::Shared::Bukken)
                              + QStringLiteral("｣が開けません．"));
}

Connection& SystemConnection(app::AppState& s)
{
    if (!s.cnSystem)
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("基本情報データベースに接続されていません。"));
    return *s.cnSystem;
}

int IntOrZero(const Value& v)
{
    // Blank values are sorted out before the conversion, which raises an error for text that is no
    // number.
    if (v.isNull() || v.isEmpty())
        return 0;
    return static_cast<int>(v.toInt());
}

std::unique_ptr<Connection> OpenDatabase(app::AppState& s, const QString& database)
{
    // When the state carries its own opener, it replaces the whole step and no settings are built.
    if (s.openDatabase)
        return s.openDatabase(database);
    return Connection::open(mdlChgSQL::ConnSettings(s, database));
}

QString DatabaseOfPath(const QString& databaseOrPath)
{
    QString name = func::GetFileName(databaseOrPath);
    // Both removals work anywhere in the name and match case exactly: "Q80_A.MDF.001" becomes
    // "Q80_A".
    name.remove(QStringLiteral(".001"));
    name.remove(QStringLiteral(".MDF"));
    return name;
}

Connection& SharedConnection(app::AppState& s, modDBCommon::Shared which)
{
    // The project takes its own route, so a failure carries the message of ProjectConnection, not
    // that of the connection set.
    if (which == modDBCommon::Shared::Bukken)
        return ProjectConnection(s);
    return SharedConnection(modDBCommon::StateConnections(s), s, which);
}

Connection& SharedConnection(modDBCommon::Connections& set, app::AppState& s, modDBCommon::Shared which)
{
    if (set.open(s, which))
        if (Connection* c = set.get(which))
            return *c;
    throw platform::Error(platform::err::CannotOpen, set.openFailureMessage(s, which));
}

QString Get_OptValue(app::AppState& s, int table, const QString& column, int source, const QString& workFile)
{
    // The table is settled before the source, so an unknown table gives "0" without opening a
    // connection, even when the source is unknown too.
    QString name;
    if (table == 1)
        name = QStringLiteral("オプション");
    else if (table == 2)
        name = QStringLiteral("オプションＶ２");
    else
        return QStringLiteral("0");
    if (source == 0)
        return firstRowText(ProjectConnection(s), name, column);
    if (source == 1) {
        auto work = Connection::open(app::JetSettings(workFile));
        const QString v = firstRowText(*work, name, column);
        work->close();
        return v;
    }
    return {};
}

int Get_OptV5Value(Connection& c, const QString& key)
{
    std::unique_ptr<Recordset> rs;
    // Only the query is guarded. An option value that is no number raises its error past this
    // block to the caller, without the box.
    try {
        rs = c.query(QStringLiteral("SELECT * FROM オプションＶ５ WHERE オプションキー = ?"), {Value(key)});
    } catch (const platform::Error&) {
        kyotu::SetMousePos(0, 0);
        platform::msgBox(QStringLiteral("オープン処理でエラーが発生しました。処理を終了します。"), platform::mb::OKOnly);
        return -1;
    }
    if (rs->eof())
        return 0;
    // The result is narrowed to 16 bits: a stored 40000 comes back as -25536.
    return static_cast<std::int16_t>(IntOrZero(rs->value(QStringLiteral("オプション値"))));
}

int Get_OptV5Value(app::AppState& s, const QString& key)
{
    return Get_OptV5Value(ProjectConnection(s), key);
}

bool Is_TypeCoexist(app::AppState& s) { return Is_TypeCoexist(ProjectConnection(s)); }

bool Is_TypeCoexist(Connection& project)
{
    // The value is compared as trimmed text, not as a number: " 1 " counts as set, "01" does not.
    const Value v = project.scalar(
        QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = 'TYPE_COEXIST'"));
    return v.toDisplayText().trimmed() == QStringLiteral("1");
}

bool Find_OptV5Value(Recordset& rows, const QString& key, int& value)
{
    // An empty set stands at both ends at once; it is left here, before any move.
    if (rows.eof() && rows.bof())
        return false;
    // Each search restarts at the first row, so one record set serves several keys in any order.
    // After a hit the set stays on the found row.
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        // Case and surrounding blanks are ignored, and the first matching row wins when a key
        // occurs twice.
        if (rows.value(QStringLiteral("オプションキー")).toDisplayText().trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            value = IntOrZero(rows.value(QStringLiteral("オプション値")));
            return true;
        }
    }
    return false;
}

// typeCoexist is not among these switches and keeps its value here; Is_TypeCoexist reads that key.
void Read_OptV5Flags(Connection& project, app::ProjectOptions& sw)
{
    // Cleared before the read, so a failed query leaves no values of an earlier load behind.
    sw.tatKigoInputX = false;
    sw.siageNameMaxByte = sw.siageCodeSort = sw.siageCodeAutoNum = 0;
    sw.buibetsuSiryoSuuryo = sw.heyaNoSet = sw.shotSankaku = 0;
    try {
        platform::db::Params keys;
        QStringList marks;
        // Keys and question marks grow together, which keeps the number of placeholders equal to
        // the number of bound values.
        for (const V5Switch& k : kSwitches) {
            keys.push_back(Value(QString::fromUtf16(k.key)));
            marks << QStringLiteral("?");
        }
        // A static cursor, because Find_OptV5Value moves back to the first row for every switch.
        auto rs = project.query(QStringLiteral("SELECT * FROM オプションＶ５ WHERE オプションキー IN (")
                                    + marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
                                keys, CursorType::Static, LockType::ReadOnly);
        if (rs->eof())
            return;
        for (size_t i = 0; i < kSwitches.size(); ++i) {
            int value = 0;
            // The hit must be tested as well as the value: value starts at 0, which is also the
            // setWhen of TATKIGO_INPUT_X, so without the test a missing row would turn that switch
            // on.
            if (Find_OptV5Value(*rs, QString::fromUtf16(kSwitches[i].key), value) && value == kSwitches[i].setWhen)
                setSwitch(sw, i);
        }
        rs->close();
    } catch (const std::exception&) {
    }
}

void Read_OptV4Switches(Connection& project, app::ProjectOptions& sw)
{
    // The defaults are set first, so they stand both when the row is missing and when the query
    // throws.
    sw.kaibetuSiji.clear();
    sw.kaiKamSumTategu.clear();
    sw.kaiKamSumSel = sw.kaiKamSumKind = 0;
    sw.trelvanOutVer = 3;
    sw.skbnKiteiNaibu = sw.skbnKiteiGaibu = sw.skbnKiteiZatsu = 0;
    sw.kobaiKeta = 2;
    sw.siageKbnSumNaibu.clear();
    sw.siageKbnSumGaibu.clear();
    // The values are read below by position, 0 to 10 in the order of this list. A column inserted
    // in the middle shifts every number after it.
    auto rs = project.query(
        QStringLiteral("SELECT V4_Opt_階別指示, V4_Opt_仕上区分既定値_内部, V4_Opt_仕上区分既定値_外部, "
                       "V4_Opt_仕上区分既定値_雑, V4_Opt_階別科目別集計選択, V4_Opt_階別科目別集計ﾀｲﾌﾟ, "
                       "V4_Opt_TRELVAN_出力バージョン, V4_Opt_階別科目別集計建具, V4_Opt_屋根勾配小数桁, "
                       "V4_Opt_内部仕上区分集計, V4_Opt_外部仕上区分集計 FROM オプションＶ４ WHERE キー = 1"));
    if (rs->eof())
        return;
    sw.kaibetuSiji = rs->value(0).toDisplayText().trimmed();
    sw.skbnKiteiNaibu = IntOrZero(rs->value(1));
    sw.skbnKiteiGaibu = IntOrZero(rs->value(2));
    sw.skbnKiteiZatsu = IntOrZero(rs->value(3));
    sw.kaiKamSumSel = IntOrZero(rs->value(4));
    // Needs kaibetuSiji, so the division must be read first. A stored 1 gives 21 with division "2"
    // and 11 with any other. A Null gives 20 or 10, so 0 is left to mean that there was no row.
    sw.kaiKamSumKind = IntOrZero(rs->value(5)) + (sw.kaibetuSiji == QLatin1String("2") ? 20 : 10);
    // Only a missing value keeps version 3; a stored 0 is taken as 0.
    if (!rs->value(6).isNull() && !rs->value(6).isEmpty())
        sw.trelvanOutVer = IntOrZero(rs->value(6));
    sw.kaiKamSumTategu = rs->value(7).toDisplayText().trimmed();
    if (rs->value(8).toDisplayText().trimmed() == QLatin1String("3"))
        sw.kobaiKeta = 3;
    sw.siageKbnSumNaibu = rs->value(9).toDisplayText().trimmed();
    sw.siageKbnSumGaibu = rs->value(10).toDisplayText().trimmed();
}

// A blank division comes back as one space here but as an empty string from Read_OptV4Switches, so
// the two results cannot be compared directly.
QString Read_OptV4FloorDivision(Connection& project)
{
    try {
        auto rs = project.query(QStringLiteral("SELECT V4_Opt_階別指示 FROM オプションＶ４ WHERE キー = 1"));
        if (!rs->eof() && !rs->value(0).isNull()) {
            const QString v = rs->value(0).toDisplayText().trimmed();
            if (!v.isEmpty())
                return v;
        }
    } catch (const platform::Error&) {
        // A database without the option row or column reads as per-floor summarising.
    }
    return QStringLiteral(" ");
}

int Get_KihonOpt(app::AppState& s)
{
    try {
        // Tested directly instead of through SystemConnection, which would throw when nobody is
        // signed in.
        if (!s.cnSystem)
            return 0;
        auto rs = s.cnSystem->query(QStringLiteral("SELECT 基本情報Opt FROM 基本情報"));
        if (rs->eof())
            return 0;
        const int v = IntOrZero(rs->value(0));
        // Codes outside one byte count as no code: 255 is kept, 256 and -1 give 0.
        return v >= 0 && v <= 255 ? v : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace app
