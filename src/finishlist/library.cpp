/*
 * Opens the finish-list library with its name and unit masters, and builds from them the part
 * choices, the drop-down lists and the browser's parts and lines. A Library works on connections
 * handed to it or, through openDefault, on connections it owns and closes. Names come from caches
 * filled at the first lookup, so later edits to the masters do not show in the same object. Part
 * codes are brought to their stored form before they are compared or looked up, since the tables
 * may hold one code in several spellings.
 */
#include "finishlist/library.h"

#include "app/dropdown_lists.h"
#include "app/locks.h"
#include "app/name_kinds.h"
#include "app/project_masters.h"
#include "common/code_text.h"
#include "common/name_text.h"
#include "finishlist/codes.h"
#include "platform/messages.h"
#include "platform/value_text.h"

using modDBCommon::Shared;
using platform::CellRange;
using platform::GridModel;
using platform::Value;
using platform::db::Connection;

namespace finishlist {

namespace {

using platform::fieldtext::text;
// Leading spaces stay, unlike with trimmed(); full-width spaces at the end are cut as well.
QString rtrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}
constexpr app::LockKind kLock = app::LockKind::SiageListMst;

} // namespace

// own_ stays empty here, so the destructor leaves these connections open and the caller must keep
// them alive as long as the Library. The name and unit masters may be null: their names are then
// empty.
Library::Library(QString database, Connection& lines, Connection* nameMaster, Connection* unitMaster)
    : database_(std::move(database)), lines_(&lines), names_(nameMaster), units_(unitMaster)
{
}

Library::~Library()
{
    if (own_)
        own_->closeAll();
}

bool Library::hasListTables(Connection& c)
{
    return c.tableExists(QStringLiteral("O_仕上ﾘｽﾄB1")) && c.tableExists(QStringLiteral("O_仕上ﾘｽﾄB2"));
}

std::unique_ptr<Library> Library::openDefault(app::AppState& s)
{
    app::MasterChoice m;
    try {
        const platform::db::ConnectionSettings sys = s.cnSystem->settings();
        m = app::ReadBukkenMstConn(sys);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical);
        return nullptr;
    }
    auto lib = std::unique_ptr<Library>(new Library);
    lib->database_ = m.siageList.trimmed();
    // The first entry is left blank because no project database is opened here.
    lib->own_ = std::make_unique<modDBCommon::Connections>(
        modDBCommon::ProjectDatabases{{}, m.meishoMst.trimmed(), lib->database_});
    const QString setting = QStringLiteral("ｼｽﾃﾑ設定の仕上ﾘｽﾄﾌｧｲﾙと名称ﾏｽﾀｰを確認して下さい。");
    // Each opener names its database when it fails.
    if (!lib->own_->open(s, Shared::SiageList) || !lib->own_->open(s, Shared::MeishoMst, m.meishoMstOption)
        || !lib->own_->open(s, Shared::TaniMst)) {
        platform::msgBox(setting, platform::mb::Exclamation, QStringLiteral("確認"));
        return nullptr;
    }
    lib->lines_ = lib->own_->get(Shared::SiageList);
    lib->names_ = lib->own_->get(Shared::MeishoMst);
    lib->units_ = lib->own_->get(Shared::TaniMst);
    bool tables = false;
    try {
        tables = hasListTables(*lib->lines_);
    } catch (const platform::Error&) {
        // A failed check is treated like missing tables and ends in the same message.
        tables = false;
    }
    if (!tables) {
        platform::msgBox(QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ ｢") + lib->database_
                             + QStringLiteral("｣に仕上リストのテーブルがありません。") + setting,
                         platform::mb::Exclamation, QStringLiteral("確認"));
        return nullptr;
    }
    return lib;
}

const modMstBuf::MstBuf& Library::caches()
{
    if (!cachesLoaded_) {
        // Set before loading, so a table that failed is not read again at each lookup; its names
        // stay empty for the life of this object.
        cachesLoaded_ = true;
        // Each kind on its own: a table that cannot be read leaves only its
        // own names empty; the codes still show.
        const auto load = [this](int kind, platform::db::Connection* c) {
            if (!c)
                return;
            try {
                caches_.load(kind, *c);
            } catch (const platform::Error&) {
            }
        };
        load(meisho::masterKind(meisho::NameTable::Kamoku), names_);
        load(meisho::masterKind(meisho::NameTable::Bui), names_);
        load(meisho::kCacheKindUnit, units_);
    }
    return caches_;
}

// Looks up cost items (3) and parts (4) by their three-character stored code, and units (10) by
// the trimmed code as it is. An empty code returns before the caches are loaded; an unknown kind
// or a database error gives an empty name.
QString Library::codeName(int kind, const QString& code)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return {};
    try {
        switch (kind) {
        case 3:
            return rtrim(caches().getName(meisho::masterKind(meisho::NameTable::Kamoku), Edit_S1::StoredCode(c, 3)));
        case 4: return rtrim(caches().getName(meisho::masterKind(meisho::NameTable::Bui), Edit_S1::StoredCode(c, 3)));
        case 10: return rtrim(caches().getName(meisho::kCacheKindUnit, c));
        default: return {};
        }
    } catch (const platform::Error&) {
        return {};
    }
}

QString DefaultLibraryName(app::AppState& s)
{
    const platform::db::ConnectionSettings sys = s.cnSystem->settings();
    return app::GetBukkenMstName(sys, 15).trimmed();
}

// Another holder is checked for first, then the lock is taken. Any answer but Free counts as not
// taken. After true the caller owes a ReleaseLibraryLock with the same database name.
bool TakeLibraryLock(app::AppState& s, const QString& db)
{
    if (mdlChgSQL::HaitaChkOther(s, kLock, db) == app::LockResult::Busy)
        return false;
    return mdlChgSQL::HaitaLockMst(s, kLock, db, false) == app::LockResult::Free;
}

void ReleaseLibraryLock(app::AppState& s, const QString& db) { mdlChgSQL::HaitaUnlock(s, kLock, db); }

// The classes are fixed, 区分1 to 区分9, all with code "0"; nothing is read from the library.
std::vector<app::SiageKbnName> LibraryClasses()
{
    std::vector<app::SiageKbnName> out;
    for (int i = 1; i <= 9; ++i) {
        app::SiageKbnName k;
        k.code = QStringLiteral("0");
        k.name = QStringLiteral("区分%1").arg(i);
        out.push_back(k);
    }
    return out;
}

// Fills two parallel lists: the code at an index belongs to the text at that index, so entries
// must be added to both together. The query leaves out blank part codes, and the closing entry of
// three spaces stands for them.
void SL_BuiComboSet(Library& lib, QStringList& texts, QStringList& codes)
{
    texts = {QStringLiteral("     全　件")};
    codes = {QStringLiteral("ALL")};
    auto rs = lib.lines().query(QStringLiteral("SELECT DISTINCT 仕上ﾘｽﾄ部位ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 WHERE 仕上ﾘｽﾄ部位ｺｰﾄﾞ <> '' "
                                               "ORDER BY 仕上ﾘｽﾄ部位ｺｰﾄﾞ"));
    for (; !rs->eof(); rs->moveNext()) {
        const QString raw = text(rs->value(0));
        if (raw.trimmed().isEmpty())
            continue;
        const QString code = Edit_S1::StoredCode(raw, 3);
        // DISTINCT compares the raw column, so two spellings of one code can both arrive and
        // become equal only after StoredCode.
        if (codes.contains(code))
            continue;
        QString name = lib.codeName(4, code);
        if (name.isEmpty())
            name = QStringLiteral("　　　");
        // Codes are right-aligned to three places so that the names line up: a shown code "5"
        // gives two spaces, "5", two more spaces and the name.
        texts << Edit_S1::ShownCode(code).rightJustified(3, u' ') + QStringLiteral("  ") + name;
        codes << code;
    }
    texts << QStringLiteral("     　　　");
    codes << QStringLiteral("   ");
}

void SL_ComboListSet(Engine& e, Library& lib)
{
    // The check runs when the engine calls a getter, so a missing master raises the same error
    // type as a failed read, instead of a null pointer being followed.
    const auto need = [](Connection* c) -> Connection& {
        if (!c)
            throw platform::Error(platform::err::CannotOpen, QString());
        return *c;
    };
    e.B1L_ComboListSetFrom([&] { return app::Get_MasterBuiList(need(lib.nameMaster())); },
                           [&] { return app::Get_TaniList(need(lib.unitMaster())); });
}

QString SL_BuiAddList(Library& lib)
{
    QString out;
    if (!lib.nameMaster())
        return out;
    auto rs = lib.nameMaster()->query(
        QStringLiteral("SELECT 分類3, 分類名称 FROM %1").arg(meisho::tableName(meisho::NameTable::Bui)));
    for (; !rs->eof(); rs->moveNext()) {
        const QString code = kyotu::LZeroToSpace(text(rs->value(0)).trimmed()).toDisplayText();
        // A tab follows each entry, the last one included, so splitting the result at tabs gives
        // an empty piece at the end.
        out += code.rightJustified(3, u' ') + QStringLiteral("  ") + rtrim(text(rs->value(1))) + u'\t';
    }
    return out;
}

std::vector<BrowserPart> SList_Parts(Library& lib)
{
    std::vector<BrowserPart> out;
    auto rs = lib.lines().query(QStringLiteral("SELECT DISTINCT 仕上ﾘｽﾄ部位ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 WHERE 仕上ﾘｽﾄ部位ｺｰﾄﾞ <> '' "
                                               "ORDER BY 仕上ﾘｽﾄ部位ｺｰﾄﾞ"));
    for (; !rs->eof(); rs->moveNext()) {
        const QString code = Edit_S1::StoredCode(text(rs->value(0)), 3);
        bool seen = false;
        for (const BrowserPart& p : out)
            seen = seen || p.code == code;
        if (seen)
            continue;
        int found = 0;
        const QString name = lib.caches().getNameChk(meisho::masterKind(meisho::NameTable::Bui), code, {}, found);
        // A code the master does not know gets a single space as its name, while a known code with
        // a blank name gets an empty text.
        out.push_back({found ? name.trimmed() : QStringLiteral(" "), code});
    }
    return out;
}

void SList_Load(Library& lib, const QString& part, GridModel& grid)
{
    grid.clearAll();
    auto rs = lib.lines().query(QStringLiteral("SELECT 仕上表仕上ｺｰﾄﾞ, 枝番, 仕上名称, 規格名称, 単位 FROM O_仕上ﾘｽﾄB1 "
                                               "WHERE 仕上表部位ｺｰﾄﾞ = ? ORDER BY 仕上表仕上ｺｰﾄﾞ, 枝番"),
                                {Value(part)});
    // The rows are collected first because the grid's size depends on their number.
    std::vector<std::array<QString, 5>> rows;
    for (; !rs->eof(); rs->moveNext()) {
        const QString finish = text(rs->value(0));
        std::array<QString, 5> r;
        // The finish code is shown on branch 1 alone, so the further lines of a finish read as one
        // group below it. The fifth column carries the formatted code on every row.
        if (rs->value(1).toInt() == 1)
            r[0] = Edit_S1::ShownCode(finish);
        r[1] = rtrim(text(rs->value(2)));
        r[2] = rtrim(text(rs->value(3)));
        r[3] = lib.codeName(10, text(rs->value(4)));
        r[4] = kyotu::SiageCd_Fmt(Value(finish));
        rows.push_back(r);
    }
    if (grid.maxCols() < 5)
        grid.setMaxCols(5);
    // At least 50 rows are kept: 12 lines give 50 rows, 73 lines give 73.
    grid.setMaxRows(std::max<int>(50, int(rows.size())));
    for (int i = 0; i < int(rows.size()); ++i)
        for (int c = 0; c < 5; ++c)
            grid.setText(c + 1, i + 1, rows[size_t(i)][size_t(c)]);
}

BrowserGeometry SList_OpenGeometry(const BrowserGeometry& kept)
{
    // One zero size is enough to drop the whole kept geometry, its position included.
    if (kept.height != 0 && kept.width != 0)
        return kept;
    return {50, 50, 10080, 7110};
}

int SList_GridRows(int windowHeight, int panelTop, int bandHeight)
{
    // 480 is set aside and each row takes 240, with part rows dropped: a height of 7110, a panel
    // at 1000 and a band of 500 leave 5130, which makes 21 rows. Small or negative remainders
    // still give 3.
    return std::max(3, (windowHeight - panelTop - bandHeight - 480) / 240);
}

} // namespace finishlist
