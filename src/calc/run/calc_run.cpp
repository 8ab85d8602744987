#include "calc/run/calc_run.h"

#include "app/caches.h"
#include "app/name_kinds.h"
#include "app/register.h"
#include "app/upgrade_workfile.h"
#include "app/workfile.h"
#include "calc/batch/batch_resolver.h"
#include "calc/proof/k_errchk_errors.h"
#include "calc/run/d9_recreate.h"
#include "calc/run/kan_create.h"
#include "calc/run/lines_beside.h"
#include "calc/run/normalise.h"
#include "calc/run/presteps.h"
#include "calc/run/siage_calc.h"
#include "common/progress.h"
#include "fittings/terms/tategu_jyoho.h"
#include "platform/db/attach.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/process_memory.h"
#include "platform/textfold.h"
#include "platform/value_text.h"
#include "takeoff/roomcalc/siryo.h"
#include "worktransfer/jobs.h"
#include "worktransfer/table_move.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <span>
#include <system_error>

namespace calc {

using platform::Value;
using platform::db::Connection;

namespace {

using platform::fieldtext::text;
int whole(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    try {
        return static_cast<int>(v.toDouble());
    } catch (const platform::Error&) {
        return 0;
    }
}

// The run's own files of this workstation, the local work file and the
// calculation copy: job 2 writes the work file anew before every
// calculation, and the copy is made anew by every run. Their commits skip
// the flush to disk: a crash of the machine can only cost files the next
// calculation makes again, and a killed run still leaves each commit whole
// or absent (the write-ahead log or the journal keeps its order; only the
// waits for the disk go).
// The page cache of each of the run's files, in KiB. The run reads its
// tables once a step, in order, and writes its results once; a few MiB hold
// the index pages its inserts and lookups come back to, and the memory no
// longer grows with the project (the full cache of every file the run opens
// held its pages beside the steps' rows at its peak).
constexpr int kRunPageCacheKib = 8192;
// That of the connection the timber lines read the copy through beside the
// run's steps (TimberLinesBeside).
constexpr int kBesideReadCacheKib = 1024;

std::unique_ptr<Connection> openRunFile(const QString& file)
{
    platform::db::ConnectionSettings cs = app::JetSettings(file);
    cs.scratch = true;
    auto c = Connection::open(cs);
    if (c->backend() == platform::db::Backend::Sqlite)
        c->driver().exec(QStringLiteral("PRAGMA cache_size = -") + QString::number(kRunPageCacheKib));
    return c;
}

// The local work file as the run writes it: with a rollback journal
// instead of the write-ahead log. The run's results are one transaction of
// tens of megabytes at a large project, nearly all of it pages added to the
// file; with the log each of them is written twice (into the log, then by
// the commit's checkpoint into the file), with the journal once, into the
// file, and only the few pages the run changes in place are kept aside
// first. A killed run leaves the journal behind, and the next open puts
// the file back as it was; nothing else reads the file while the run writes
// it (its steps share the run's connection). Where the mode cannot change
// the file keeps its log, as before.
std::unique_ptr<Connection> openWorkRunFile(const QString& file)
{
    auto c = openRunFile(file);
    try {
        c->driver().exec(QStringLiteral("PRAGMA journal_mode = TRUNCATE"));
    } catch (const platform::Error&) {
    }
    return c;
}

// One option column of the first row of `table`; 0 when missing.
int option(Connection& c, const QString& table, const QString& column)
{
    try {
        auto rs = c.query(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table);
        return rs->eof() ? 0 : whole(rs->value(0));
    } catch (const platform::Error&) {
        return 0;
    }
}

// The results of a calculation, copy -> work file (target names where they differ).
const QStringList kResultTables = {
    QStringLiteral("C_仕上拾Ｄ１"), QStringLiteral("C_仕上拾Ｄ９"), QStringLiteral("C_建具廻"), QStringLiteral("C_建具拾"),
    QStringLiteral("C_木材拾Ｅ１"), QStringLiteral("C_木材拾Ｅ９"), QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ"), QStringLiteral("名称未登録"),
    QStringLiteral("増減式"), QStringLiteral("増減式新"), QStringLiteral("科目鑑"), QStringLiteral("科目階鑑"),
    QStringLiteral("部分鑑"), QStringLiteral("科目別集計"), QStringLiteral("科目別階別集計"), QStringLiteral("部分別集計"),
    QStringLiteral("科目別集計ワーク"), QStringLiteral("部分別集計ワーク"), QStringLiteral("仕上リスト連番"),
    QStringLiteral("仕上計算書"), QStringLiteral("ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ"), QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("O_建具拾１"),
    QStringLiteral("O_建具拾２"), QStringLiteral("部位別資料WK"), QStringLiteral("部位別集計横軸"), QStringLiteral("部位別集計縦軸")};
QStringList resultTargets()
{
    QStringList t = kResultTables;
    t[21] = QStringLiteral("P_仕上ﾘｽﾄB1");
    t[24] = QStringLiteral("部位別資料");
    return t;
}
// The check tables, copy -> work file. The fittings' take-off tables
// (O_建具拾１, O_建具拾２) are not among them: the copy is made of the work
// file, and no step of the run writes them in the copy (the normalisation
// writes the flat rows O_建具拾C1, the detail codes the project's 細目), so
// the work file holds them as the copy does.
const QStringList kCheckTables = {
    QStringLiteral("名称ﾘｽﾄ"), QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ"), meisho::tableName(meisho::NameTable::Shumoku),
    meisho::tableName(meisho::NameTable::Shukei), meisho::tableName(meisho::NameTable::Bubun),
    meisho::tableName(meisho::NameTable::Bui), meisho::tableName(meisho::NameTable::Heya),
    meisho::tableName(meisho::NameTable::Type), meisho::tableName(meisho::NameTable::Kamoku),
    meisho::tableName(meisho::NameTable::Zairyo), meisho::tableName(meisho::NameTable::Tekiyo),
    meisho::tableName(meisho::NameTable::Basho), meisho::tableName(meisho::NameTable::Naigai),
    meisho::tableName(meisho::NameTable::Kubun), QStringLiteral("名称未登録"), QStringLiteral("O_仕上ﾘｽﾄB1"),
    QStringLiteral("O_建物科目A2"), QStringLiteral("O_概要３")};
QStringList checkTargets()
{
    QStringList t = kCheckTables;
    t[15] = QStringLiteral("P_仕上ﾘｽﾄB1");
    return t;
}

// `names` (those of them listed) taken out of a write-back's tables and
// their targets.
void leaveOut(QStringList& tables, QStringList& targets, const QStringList& names)
{
    for (const QString& t : names) {
        const qsizetype at = tables.indexOf(t);
        if (at >= 0) {
            tables.removeAt(at);
            targets.removeAt(at);
        }
    }
}

} // namespace

CalcRun::CalcRun(Connection& project, RunSettings settings, RunSteps steps, RunProgress& progress,
                 DetailLineTransfer job50)
    : project_(project), s_(std::move(settings)), steps_(steps), progress_(progress), job50_(std::move(job50))
{
}

const QStringList& CalcRun::ResultTables() { return kResultTables; }
QStringList CalcRun::ResultTargets() { return resultTargets(); }

QStringList CalcRun::CalcTblList()
{
    return {QStringLiteral("C_建具廻"), QStringLiteral("C_建具拾"), QStringLiteral("C_仕上拾D1"), QStringLiteral("C_仕上拾D9"),
            QStringLiteral("C_木材拾E1"), QStringLiteral("C_木材拾E9"), QStringLiteral("科目別集計"),
            QStringLiteral("科目別集計ワーク"), QStringLiteral("増減式"), QStringLiteral("仕上計算書"),
            QStringLiteral("部分別集計"), QStringLiteral("部分別集計ワーク"), QStringLiteral("部位別資料"),
            QStringLiteral("階構成"), QStringLiteral("部位別集計横軸"), QStringLiteral("部位別集計縦軸")};
}

motoHeya::FloorList CalcRun::KaiList_Create(Connection& work, bool byType)
{
    motoHeya::FloorList out;
    const auto add = [&](const QString& code) { out.push_back({code, static_cast<int>(out.size()) + 1}); };
    if (byType) {
        auto rs = work.query(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ FROM O_建物ﾀｲﾌﾟA4 ORDER BY ﾀｲﾌﾟｺｰﾄﾞ"));
        for (; !rs->eof(); rs->moveNext())
            add(text(rs->value(0)).left(2).leftJustified(2, QLatin1Char(' ')));
        return out;
    }
    auto rs = work.query(QStringLiteral("SELECT 階構成地下, 階構成一般, 階構成PH FROM O_共通概要A12"));
    if (rs->eof())
        return out;
    const auto count = [](const QString& s) {
        bool ok = false;
        const int n = s.trimmed().toInt(&ok);
        return ok && n > 0 ? n : 0;
    };
    const int basement = count(text(rs->value(0)).mid(1, 1));
    const int general = count(text(rs->value(1)));
    const int penthouse = count(text(rs->value(2)).mid(1, 1));
    for (int i = basement; i >= 1; --i)
        add(QStringLiteral("B") + QString::number(i));
    for (int i = 1; i <= general; ++i)
        add(QString::number(i).rightJustified(2, QLatin1Char(' ')));
    for (int i = 1; i <= penthouse; ++i)
        add(QStringLiteral("P") + QString::number(i));
    return out;
}

void CalcRun::KaiKousei_Write(Connection& work, const motoHeya::FloorList& floors)
{
    std::vector<std::vector<Value>> rows;
    for (const auto& f : floors)
        rows.push_back({f.position, f.code, 1});
    const int n = static_cast<int>(floors.size());
    rows.push_back({n + 1, QStringLiteral("GG"), 2});
    rows.push_back({n + 2, QStringLiteral("ZZ"), 3});
    work.beginWriteTrans();
    try {
        work.execute(QStringLiteral("DELETE FROM 階構成"));
        work.bulkInsert(QStringLiteral("階構成"), {QStringLiteral("キー"), QStringLiteral("階ｺｰﾄﾞ"), QStringLiteral("内外")}, rows);
        work.commitTrans();
    } catch (...) {
        work.rollbackTrans();
        throw;
    }
}

const K_ERRCHK::ErrorTexts* LocalErrorTexts(StepContext& ctx)
{
    if (!ctx.localErrorTexts && !ctx.errorTextPath.isEmpty() && QFileInfo::exists(ctx.errorTextPath)) {
        auto texts = std::make_shared<K_ERRCHK::ErrorTexts>();
        const auto db = Connection::open(app::JetSettings(ctx.errorTextPath));
        texts->load(*db);
        ctx.localErrorTexts = std::move(texts);
    }
    return ctx.localErrorTexts.get();
}

namespace {

// Two calculated rooms that would be one row: its text names floor and room.
struct DuplicateRoom : platform::Error {
    using platform::Error::Error;
};

// The columns a row of each expanded table carries over the floor
// multiplication; every other column of the table is empty afterwards.
struct FloorTable {
    QString name;
    QStringList columns;
};

QStringList names(std::initializer_list<const char16_t*> list)
{
    QStringList out;
    for (const char16_t* n : list)
        out << QString::fromUtf16(n);
    return out;
}

const std::vector<FloorTable>& floorTables()
{
    static const std::vector<FloorTable> tables{
        {QStringLiteral("C_仕上拾D1"),
         names({u"タイプ区分", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2", u"部屋NO", u"部屋名称ｺｰﾄﾞ", u"個所", u"最大寸法X",
                u"最大寸法Y", u"ﾀｲﾌﾟ", u"増減寸法X", u"増減寸法Y", u"天井", u"巾木", u"部分別ｺｰﾄﾞ", u"面積", u"周長",
                u"壁面積", u"部屋名称", u"D1seq", u"キー１"})},
        {QStringLiteral("C_仕上拾D9"),
         names({u"タイプ区分", u"D9seq", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2", u"部屋NO", u"仕上ﾘｽﾄｺｰﾄﾞ部位",
                u"仕上ﾘｽﾄｺｰﾄﾞ仕上", u"数量", u"ﾒﾓ", u"キー１", u"キー２"})},
        {QStringLiteral("増減式新"),
         names({u"タイプ区分", u"D9seq", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2", u"部屋NO", u"仕上ﾘｽﾄｺｰﾄﾞ部位",
                u"仕上ﾘｽﾄｺｰﾄﾞ仕上", u"増減式", u"増減式計算", u"seq", u"メモ", u"行計", u"増減式2", u"キー１", u"キー２",
                u"ﾏｲﾅｽ部位", u"ﾏｲﾅｽ仕上", u"ﾏｲﾅｽ仕上計"})},
        {QStringLiteral("C_木材拾E1"),
         names({u"タイプ区分", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2", u"部屋NO", u"部屋名称ｺｰﾄﾞ", u"個所", u"部分別ｺｰﾄﾞ",
                u"部屋ﾀｲﾌﾟ", u"最大寸法X", u"最大寸法Y", u"増減寸法X", u"増減寸法Y", u"天井", u"巾木", u"面積", u"周長",
                u"壁面積", u"部屋名称", u"キー１"})},
        {QStringLiteral("C_木材拾E9"),
         names({u"タイプ区分", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2", u"部屋NO", u"木材振替科目", u"木材場所名称ｺｰﾄﾞ",
                u"木材仕上名称ｺｰﾄﾞ", u"木材規格名称ｺｰﾄﾞ", u"集計ｺｰﾄﾞ", u"木材ﾒﾓ", u"木材単位", u"木材寸法縦", u"木材寸法横",
                u"木材寸法長", u"木材個所", u"木材余長個所", u"木材長さ計", u"木材材積計", u"塗装振替科目",
                u"塗装仕上名称ｺｰﾄﾞ", u"塗装規格名称ｺｰﾄﾞ", u"塗装集計ｺｰﾄﾞ", u"塗装形状", u"塗装単位", u"塗装指示",
                u"塗装寸法巾", u"塗装寸法高", u"数量", u"SEQNO", u"木材場所名称", u"木材材料名称", u"木材規格名称",
                u"塗装名称", u"塗装規格名称", u"キー１", u"キー２"})}};
    return tables;
}

// Two calculated rooms on one floor under one key (kind, class, floor,
// number): the run stops with the floor and number instead of failing on
// the table's key with a text that names neither.
void refuseDuplicateRooms(const QStringList& cols, size_t count,
                          const std::function<std::span<const Value>(size_t)>& rowAt)
{
    std::vector<qsizetype> at;
    for (const auto* c : {u"タイプ区分", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ1", u"部屋NO"})
        at.push_back(cols.indexOf(QString::fromUtf16(c)));
    QSet<QString> seen;
    for (size_t r = 0; r < count; ++r) {
        const std::span<const Value> row = rowAt(r);
        const auto cell = [&](size_t k) { return at[k] < 0 ? QString() : text(row[static_cast<size_t>(at[k])]); };
        QString k;
        for (size_t i = 0; i < at.size(); ++i)
            k += cell(i) + QChar(0);
        if (seen.contains(k))
            throw DuplicateRoom(platform::err::IntegrityViolation, calcporland::DuplicateRoomText(cell(2), cell(3)));
        seen.insert(k);
    }
}

// The columns of `t` in `c` that its rows carry over the floor
// multiplication (`kept`, with the places of both floor codes in it) and
// the others, which it empties.
struct Carried {
    QStringList kept, emptied;
    qsizetype f1 = -1, f2 = -1;
};
Carried carriedColumns(Connection& c, const FloorTable& t)
{
    Carried out;
    QStringList listed;
    for (const QString& col : t.columns)
        listed << platform::textfold::identifierFold(col);
    for (const auto& col : c.tableColumns(t.name)) {
        const qsizetype at = listed.indexOf(platform::textfold::identifierFold(col.name));
        if (at < 0) {
            out.emptied << col.name;
            continue;
        }
        if (t.columns[at] == QStringLiteral("階ｺｰﾄﾞ1"))
            out.f1 = out.kept.size();
        else if (t.columns[at] == QStringLiteral("階ｺｰﾄﾞ2"))
            out.f2 = out.kept.size();
        out.kept << col.name;
    }
    if (out.f1 < 0 || out.f2 < 0)
        throw platform::Error(platform::err::ItemNotFound, t.name + QStringLiteral(": 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2"));
    return out;
}

} // namespace

void CalcRun::Kaibai_Main(Connection& copy, const motoHeya::FloorList& floors)
{
    const auto position = [&](const QString& code) {
        for (const auto& f : floors)
            if (f.code == code)
                return f.position;
        return 0;
    };
    const QString blank = QStringLiteral("  ");
    const QString ranged = QStringLiteral(" WHERE 階ｺｰﾄﾞ2 IS NOT NULL AND RTRIM(階ｺｰﾄﾞ2) <> ''");
    copy.beginWriteTrans();
    try {
        for (const FloorTable& t : floorTables()) {
            // The table's own columns: the listed ones it has are carried,
            // the others emptied.
            const Carried carried = carriedColumns(copy, t);
            const QStringList& kept = carried.kept;
            const QStringList& emptied = carried.emptied;
            const qsizetype f1 = carried.f1, f2 = carried.f2;
            if (copy.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t.name + ranged).toInt() == 0) {
                // No range: every row stays where it is, for its own floor.
                QStringList sets{QStringLiteral("階ｺｰﾄﾞ2 = '  '")};
                for (const QString& c : emptied)
                    sets << c + QStringLiteral(" = NULL");
                copy.execute(QStringLiteral("UPDATE ") + t.name + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                             + (emptied.isEmpty() ? QStringLiteral(" WHERE 階ｺｰﾄﾞ2 IS NULL OR DATALENGTH(階ｺｰﾄﾞ2) <> 2")
                                                  : QString()));
                continue;
            }
            // The table written again in its stored order, each row of a range
            // followed at once by its copies for the later floors of the range.
            platform::db::RowArray read;
            {
                auto rs = copy.query(QStringLiteral("SELECT ") + kept.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                                     + t.name);
                if (!rs->eof())
                    read = rs->getRows();
            }
            const size_t width = static_cast<size_t>(kept.size());
            std::vector<Value> rows; // row-major, `width` cells a row
            rows.reserve(read.cells.size());
            for (int r = 0; r < read.rowCount; ++r) {
                const auto row = read.cells.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(r) * width);
                const QString first = text(row[f1]);
                const QString last = text(row[f2]);
                const bool ranged = !last.trimmed().isEmpty();
                const int from = ranged ? position(first) : 0, to = ranged ? position(last) : 0;
                // A row of its own floor, or a range with a floor the list
                // does not hold: once, for its own floor. A reversed range
                // gives no row.
                const auto add = [&](const QString* floor) {
                    const size_t at = rows.size();
                    rows.insert(rows.end(), row, row + static_cast<std::ptrdiff_t>(width));
                    rows[at + static_cast<size_t>(f2)] = blank;
                    if (floor)
                        rows[at + static_cast<size_t>(f1)] = *floor;
                };
                if (!ranged || from == 0 || to == 0)
                    add(nullptr);
                else
                    for (int p = from; p <= to; ++p)
                        add(&floors[static_cast<size_t>(p - 1)].code);
            }
            read = {};
            const size_t count = width ? rows.size() / width : 0;
            const auto rowAt = [&](size_t i) { return std::span<const Value>(rows.data() + i * width, width); };
            if (t.name == QStringLiteral("C_仕上拾D1"))
                refuseDuplicateRooms(kept, count, rowAt);
            copy.execute(QStringLiteral("DELETE FROM ") + t.name);
            if (count > 0)
                copy.bulkInsert(t.name, kept, count, rowAt);
        }
        copy.commitTrans();
    } catch (...) {
        copy.rollbackTrans();
        throw;
    }
}

bool CalcRun::CalcFile_Create(bool linesBeside)
{
    fittingsWrittenBack_ = false; // a new copy
    floors_ = KaiList_Create(*work_, s_.kaibetuType);
    KaiKousei_Write(*work_, floors_);
    work_->execute(QStringLiteral("UPDATE O_建具拾C1 SET 区分 = 'C2' WHERE タイプ区分 = 1"));
    work_->execute(QStringLiteral("UPDATE O_仕上拾D1TYPE SET 区分 = 'DA'"));
    work_->execute(QStringLiteral("UPDATE O_仕上拾D9TYPE SET 区分 = 'DB'"));
    MarkItemlessRows_C1(*work_);
    if (s_.rebuildLines)
        bat_main::D9_ReCreate(*work_);
    if (progress_.stopRequested())
        return false;
    // The copy: written beside, renamed when whole.
    mover_.reset();
    copy_.reset();
    const QString part = platform::paths::workFileFor(s_.copyFile, QStringLiteral("part"));
    worktransfer::RemoveDatabaseFile(part);
    QDir().mkpath(QFileInfo(s_.copyFile).absolutePath());
    work_->close();
    platform::db::copySqliteFile(s_.workFile, part);
    work_ = openWorkRunFile(s_.workFile);
    worktransfer::RemoveDatabaseFile(s_.copyFile);
    if (!QFile::rename(part, s_.copyFile))
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("ファイルを置き換えられません: ") + s_.copyFile);
    // The copy keeps its write-ahead log: the work file, which has it
    // attached, reads it while it is written.
    copy_ = openRunFile(s_.copyFile);
    motoHeya::MotoHeya_Main(*copy_, floors_);
    progress_.step(QStringLiteral("細目変換中"));
    linesBeside_.reset();
    if (job50_ && linesBeside && s_.detailLinesBeside
        && (linesBeside_ = Frm_SaimokuSet::DetailLinesBeside::start(project_, s_.copyFile)))
        return !progress_.stopRequested();
    if (job50_ && !job50_(s_.copyFile)) {
        failure_ = QStringLiteral("細目変換に失敗しました。");
        return false;
    }
    return !progress_.stopRequested();
}

bool CalcRun::detailLinesMoved()
{
    if (!linesBeside_)
        return true;
    const auto beside = std::move(linesBeside_);
    if (beside->finish())
        return true;
    platform::msgBox(beside->failure(), platform::mb::Critical);
    failure_ = QStringLiteral("細目変換に失敗しました。");
    return false;
}

void CalcRun::writeBack(const QStringList& tables, const QStringList& targets)
{
    // Each write-back is one transaction of the work file, committed when
    // the next one starts; the last one is committed with the outcome flag
    // (writeOutcome). The first one of a run sets the flag to a stopped
    // calculation: a run killed half way leaves either the file as it was,
    // or some results new under that flag, or the whole run with its own.
    beginWorkWrite();
    moveTables(tables, targets);
}

void CalcRun::beginWorkWrite(bool deferred)
{
    // The last write-back's transaction is committed; its mover, which
    // attached the copy before that transaction, serves this one too
    // (attaching reads the copy's whole schema again). It lets the copy go
    // with the run's outcome (commitWork), a failure or a new copy.
    if (work_ && work_->inTransaction())
        work_->commitTrans();
    resultsOpen_ = false;
    if (!mover_)
        mover_ = std::make_unique<worktransfer::TableMover>(*copy_, *work_);
    if (deferred)
        work_->beginTrans();
    else
        work_->beginWriteTrans();
    try {
        if (marksRun_ && !marked_) {
            app::Version_WriteOutcome(*work_, app::OutcomeCalcCancelled, QDateTime::currentDateTime());
            marked_ = true;
        }
    } catch (...) {
        work_->rollbackTrans();
        mover_.reset();
        throw;
    }
}

void CalcRun::moveTables(const QStringList& tables, const QStringList& targets)
{
    try {
        for (int i = 0; i < tables.size(); ++i)
            mover_->move(tables[i], targets[i]);
    } catch (...) {
        work_->rollbackTrans();
        mover_.reset();
        resultsOpen_ = false;
        throw;
    }
}

void CalcRun::commitWork()
{
    if (work_ && work_->inTransaction())
        work_->commitTrans();
    mover_.reset();
    resultsOpen_ = false;
}

void CalcRun::dropResults()
{
    if (resultsOpen_ && work_ && work_->inTransaction()) {
        try {
            work_->rollbackTrans();
        } catch (const platform::Error&) {
        }
    }
    mover_.reset();
    resultsOpen_ = false;
}

void CalcRun::writeCheckResults()
{
    writeBack(kCheckTables, checkTargets());
    fittingsWrittenBack_ = true; // (they stand as the copy holds them)
}

void CalcRun::writeResults()
{
    QStringList tables = kResultTables, targets = resultTargets();
    dropUnchanged(tables, targets);
    writeBack(tables, targets);
}

void CalcRun::dropUnchanged(QStringList& tables, QStringList& targets) const
{
    if (fittingsWrittenBack_)
        leaveOut(tables, targets, {QStringLiteral("O_建具拾１"), QStringLiteral("O_建具拾２")});
}
int CalcRun::optionValue(Connection& c, const QString& table, const QString& column) { return option(c, table, column); }

std::unique_ptr<Connection> CalcRun::nameMaster() const
{
    if (s_.nameMasterPath.isEmpty() || !QFileInfo::exists(s_.nameMasterPath))
        return {};
    return Connection::open(app::JetSettings(s_.nameMasterPath));
}

void CalcRun::naigaiNames()
{
    const auto names = nameMaster();
    NaigaiMst_Copy(names.get(), *copy_);
}

bool CalcRun::proofErrors()
{
    return whole(copy_->scalar(QStringLiteral("SELECT COUNT(*) FROM ﾌﾟﾙｰﾌｴﾗｰ WHERE レベル = 'E'"))) > 0;
}

std::unique_ptr<TimberLinesBeside> CalcRun::timberLinesBeside(StepContext& ctx, SharedWrites& shared)
{
    // The lines read the copy through a connection of their own while the
    // finish calculation writes it: only where its write-ahead log lets a reader
    // read beside a writer. Where no connection or thread is to be had, the
    // lines are calculated after the finish calculation, as the rooms are.
    if (!steps_.timber || copy_->backend() != platform::db::Backend::Sqlite)
        return {};
    try {
        if (!copy_->keepsWriteAheadLog())
            return {};
        // (the lines are read once, in order: a small page cache holds
        // what the read comes back to)
        auto reader = openRunFile(s_.copyFile);
        reader->driver().exec(QStringLiteral("PRAGMA cache_size = -") + QString::number(kBesideReadCacheKib));
        return std::make_unique<TimberLinesBeside>(*steps_.timber, ctx, shared, std::move(reader));
    } catch (const platform::Error&) {
        return {};
    } catch (const std::system_error&) {
        return {};
    }
}

int CalcRun::calculateQuantities(StepContext& ctx, SharedWrites& shared, std::unique_ptr<TimberLinesBeside>& beside)
{
    const auto run = [&](auto* step) {
        if (!step)
            return StepStatus::Done;
        return step->run(ctx);
    };
    const auto check = [&](StepStatus st) {
        if (st == StepStatus::Failed && failure_.isEmpty())
            failure_ = ctx.failure;
        return st == StepStatus::Done && !progress_.stopRequested();
    };
    // The timber lines from the fittings' surroundings on, beside them and
    // the finish calculation: not beside the fittings' bodies, which with
    // the flat rows hold the most memory of these steps (at a first
    // calculation the most of the whole run but the summaries'), to which
    // the lines' parts would add theirs. Without fittings to calculate,
    // from the finish calculation on.
    bool linesStarted = false;
    const auto startLines = [&] {
        if (linesStarted)
            return;
        linesStarted = true;
        beside = timberLinesBeside(ctx, shared);
        if (beside)
            ctx.calculatedTurn = WriteTurn(shared, SharedWrites::Writer::Run);
    };
    ctx.fittingBodiesDone = startLines;
    // The fitting terms of the finish calculation take the flat rows the
    // fittings step read (nothing changes them between).
    tategu_jyoho::TermCache fittings;
    ctx.fittingTerms = &fittings;
    const bool fitted = check(run(steps_.fittings));
    ctx.fittingBodiesDone = {};
    ctx.fittingTerms = nullptr;
    if (!fitted)
        return 2;
    // Likewise what the fittings held, before the finish calculation.
    platform::returnFreedMemory();
    startLines();

    // Options of the finish calculation.
    calcporland::SiageCalcOptions so;
    so.gyokeiSiji = option(*copy_, QStringLiteral("オプションＶ２"), QStringLiteral("行計指示"));
    so.opt10 = option(*copy_, QStringLiteral("オプションＶ２"), QStringLiteral("Opt_10"));
    so.jyosanKigo = option(*copy_, QStringLiteral("オプションＶ２"), QStringLiteral("乗算記号指示"));
    so.rtnSelect = s_.rtnSelect;
    calcporland::BatchOptions bo;
    bo.gyokeiSiji = so.gyokeiSiji == 1; // 2 rounds the lines, not the registers
    bo.tateguKaiko = static_cast<std::uint8_t>(option(*copy_, QStringLiteral("オプションＶ２"), QStringLiteral("建具開口指示")));
    bo.siageListKbn = option(*copy_, QStringLiteral("オプションＶ２"), QStringLiteral("仕上リスト区分"));
    try {
        bo.kobaiKeta = D9_Cal::Read_KobaiKeta(project_);
    } catch (const platform::Error&) {
    }
    calcporland::FinishClassDefaults classes;
    classes.interior = option(*copy_, QStringLiteral("オプションＶ４"), QStringLiteral("V4_Opt_仕上区分既定値_内部"));
    classes.exterior = option(*copy_, QStringLiteral("オプションＶ４"), QStringLiteral("V4_Opt_仕上区分既定値_外部"));
    classes.misc = option(*copy_, QStringLiteral("オプションＶ４"), QStringLiteral("V4_Opt_仕上区分既定値_雑"));

    mdlChgSQL::JidoEnzanCache autos;
    autos.load(project_);
    if (fittings.flatRowsLoaded())
        fittings.loadRooms(*copy_);
    else
        fittings.load(*copy_);
    calcporland::BatchResolver resolver(*copy_, fittings, autos, bo);
    resolver.load();
    so.fittings = &fittings;
    so.siageListKbn = bo.siageListKbn;
    so.tateguKaiko = bo.tateguKaiko;
    so.tatKigoInputX = resolver.dataSetOptions().tatKigoInputX;
    // The texts of the findings of the finish calculation: the local copy of
    // the error texts when it is there (read once a run, shared with the
    // detail-code check), else those delivered with the program.
    so.errorTexts = LocalErrorTexts(ctx);
    so.formulaTarget = work_.get();
    so.floors = &floors_;
    so.kindsTakenOutTogether = true;
    so.turn = ctx.calculatedTurn;
    for (int kind = 0; kind < 2; ++kind) {
        // The type take-off pass blanks the error marks the ordinary one
        // would (the rows of every other kind, the ordinary ones included).
        so.marksBlankedLater = kind == 0;
        const auto r = calcporland::SiageCalc_Main(*copy_, kind, resolver, so, classes, progress_);
        so.othersMarkFree = !r.marksWritten;
        warnExp_ = warnExp_ || r.warnExpPrint;
        warnMinus_ = warnMinus_ || r.warnMinus;
        if (r.status == StepStatus::Failed)
            failure_ = r.failure;
        if (r.status != StepStatus::Done || progress_.stopRequested())
            return 2;
    }
    // The pages the calculation steps before the timber step left free go
    // back first: kept, each step's rows came on top of what the steps
    // before had held, and the timber lines added theirs to that.
    platform::returnFreedMemory();
    if (!steps_.timber)
        return 0;
    // The rooms, then the lines (calculated beside the steps before, or now).
    if (!check(steps_.timber->rooms(ctx)))
        return 2;
    if (!beside)
        return check(steps_.timber->lines(ctx)) ? 0 : 2;
    const StepStatus lines = beside->wait(progress_);
    if (lines == StepStatus::Failed && failure_.isEmpty())
        failure_ = beside->failure();
    return lines == StepStatus::Done && !progress_.stopRequested() ? 0 : 2;
}

int CalcRun::calculate(StepContext& ctx)
{
    progress_.bar(0);
    progress_.step(QStringLiteral("計算処理開始 "));
    // The work file's transaction of the results begins here: the
    // calculated lines go straight into it as they are calculated (written
    // once), the other results follow at the end; all are committed with
    // the outcome flag, or rolled back together when the run does not
    // calculate. The transaction is a deferred one: the copy, attached to
    // the work file, is read only at the end, when every step has written
    // it (the work file is this workstation's own, so no other writer waits
    // for it).
    beginWorkWrite(true);
    resultsOpen_ = true;
    // The formula lines per floor, the calculated items, the fittings'
    // bodies and surroundings and the timber rooms and lines go into the
    // work file alone, already over the floors of their ranges; the copy
    // keeps none, and the summary step reads them there.
    for (const char16_t* t : {u"増減式新", u"C_仕上拾D9", u"C_建具拾", u"C_建具廻", u"C_木材拾E1", u"C_木材拾E9"})
        copy_->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf16(t));
    // What the checks held (see CheckCalc_Main) and what the deletes of the
    // copy's tables held while they ran go back together before the
    // fittings: kept, the fittings' rows came on top of it.
    platform::returnFreedMemory();
    ctx.calculated = work_.get();
    ctx.floors = &floors_;
    // The timber step reads the timber rows normalised. When the checks of
    // this run normalised them, they are as that pass left them: the steps
    // since (the checks, the detail codes) write none of them, and a second
    // pass would find nothing to change (it would only read every line
    // again). Nor do the fittings and the finish calculation, the second
    // of which the timber lines are calculated beside.
    if (!timberNormalised_)
        NtS_E19::E19_Main(*copy_);
    {
        // The timber lines read nothing the finish calculation writes:
        // they are calculated beside it, their rows going into the work
        // file in turns with its own.
        SharedWrites shared(*work_);
        std::unique_ptr<TimberLinesBeside> beside;
        // A use of the work file that lost its transaction refuses every
        // later one; when the lines lost it, theirs is the failure told.
        const auto ended = [&](bool failed) {
            ctx.calculatedTurn = {};
            if (!beside)
                return;
            beside->stop();
            if (failed && shared.lostBy() == SharedWrites::Writer::Beside)
                failure_ = beside->failure();
        };
        int result = 2;
        try {
            result = calculateQuantities(ctx, shared, beside);
        } catch (const std::exception&) {
            ended(true);
            if (beside && shared.lostBy() == SharedWrites::Writer::Beside)
                return 2;
            throw;
        }
        ended(result != 0);
        if (result != 0)
            return result;
    }
    maesyori::Kan_Create(*copy_, nameMaster().get());
    try {
        Kaibai_Main(*copy_, floors_);
    } catch (const DuplicateRoom& e) {
        failure_ = e.description();
        return 2;
    } catch (const platform::Error& e) {
        failure_ = QStringLiteral("階倍処理ｴﾗｰ： ") + QString::number(e.number()) + QStringLiteral("  ") + e.description();
        return 2;
    }
    if (progress_.stopRequested())
        return 2;
    platform::returnFreedMemory(); // what the calculation held
    if (steps_.summaries && steps_.summaries->run(ctx) == StepStatus::Failed) {
        failure_ = ctx.failure;
        return 2;
    }
    progress_.step(QStringLiteral("書込み処理"));
    // The tables the calculation left in the copy, into the open transaction
    // (the formula rows and the calculated lines are there already).
    QStringList tables = kResultTables, targets = resultTargets();
    leaveOut(tables, targets,
             {QStringLiteral("増減式"), QStringLiteral("増減式新"), QStringLiteral("C_仕上拾Ｄ９"), QStringLiteral("C_建具廻"),
              QStringLiteral("C_建具拾"), QStringLiteral("C_木材拾Ｅ１"), QStringLiteral("C_木材拾Ｅ９")});
    leaveOut(tables, targets, ctx.writtenResults);
    dropUnchanged(tables, targets);
    moveTables(tables, targets);
    return 0;
}

int CalcRun::CheckCalc_Main(CalcChecks checks)
{
    progress::runWindow().setCancelFlg(0);
    progress_.caption(QStringLiteral("計算処理"));
    progress_.step(QStringLiteral("チェック計算処理開始 "));
    int result = 2;
    bool checksOpen = false;
    std::unique_ptr<StepContext> ctx;
    timberNormalised_ = false;
    try {
        mover_.reset();
        work_ = openWorkRunFile(s_.workFile);
        app::WorkDB_Upgrade(*work_);
        SeqNoSet_C1(*work_);
        progress_.step(QStringLiteral("チェック処理開始 "));
        if (!CalcFile_Create(checks != CalcChecks::Skip)) {
            finish(2);
            return 2;
        }
        ctx = std::make_unique<StepContext>(StepContext{*copy_, *work_, project_, s_.copyFile, s_.nameMasterPath,
                                                        s_.errorTextPath, s_.rtnSelect, s_.typeCoexist,
                                                        option(*copy_, QStringLiteral("オプションＶ４"),
                                                               QStringLiteral("V4_Opt_階別科目別集計選択")) == 1,
                                                        progress_, {}});
        ctx->checksBeside = s_.checksBeside;
        if (checks != CalcChecks::Skip) {
            const auto ok = [&](StepStatus st) {
                if (st == StepStatus::Failed && failure_.isEmpty())
                    failure_ = ctx->failure;
                return st == StepStatus::Done && !progress_.stopRequested();
            };
            progress_.step(QStringLiteral("概要エラーチェック開始 "));
            // The findings of this run only.
            K_ERRCHK::ErrTbl_Clear(*copy_);
            naigaiNames();
            if (steps_.checks) {
                if (!ok(steps_.checks->open(*ctx))) {
                    finish(2);
                    return 2;
                }
                checksOpen = true;
            }
            NtS_C1::C1_Main(*copy_);
            NtS_D19::D19_Main(*copy_);
            NtS_E19::E19_Main(*copy_);
            timberNormalised_ = true;
            if (steps_.checks) {
                if (!ok(steps_.checks->simplified(*ctx))) {
                    steps_.checks->close(*ctx);
                    finish(2);
                    return 2;
                }
            }
            // (before anything reads what the lines moved or writes back)
            if (!detailLinesMoved()) {
                if (checksOpen)
                    steps_.checks->close(*ctx);
                finish(2);
                return 2;
            }
            // The check tables go back into the work file once: here when the
            // simplified checks stop the run, else with the findings of all
            // checks after the full ones (a run that fails or stops between
            // leaves the work file's as job 2 made them, with its outcome).
            if (proofErrors()) {
                writeCheckResults();
                if (checksOpen)
                    steps_.checks->close(*ctx);
                finish(9);
                return 9;
            }
            bool go = !steps_.detailCodes || ok(steps_.detailCodes->assign(*ctx));
            // What the detail codes held goes back before the full checks,
            // whose first reads otherwise came on top of it.
            platform::returnFreedMemory();
            if (go)
                NtS_B1::B1_Main(*copy_);
            if (go && steps_.checks)
                go = ok(steps_.checks->full(*ctx));
            // The checks let their rows go: the heap they held goes back
            // to the system before the detail check, the calculation and
            // the summaries, each of which holds much for a while (kept, it
            // did not fit their blocks, and every phase added to the peak).
            platform::returnFreedMemory();
            if (go && steps_.detailCodes)
                go = ok(steps_.detailCodes->check(*ctx));
            if (checksOpen)
                steps_.checks->close(*ctx);
            checksOpen = false;
            if (!go) {
                finish(2);
                return 2;
            }
            if (steps_.checks && !ok(steps_.checks->nameList(*ctx))) {
                finish(2);
                return 2;
            }
            writeCheckResults();
            if (proofErrors()) {
                finish(9);
                return 9;
            }
        }
        result = calculate(*ctx);
        if (result != 0)
            dropResults();
    } catch (const std::exception& e) {
        dropResults();
        if (checksOpen && steps_.checks)
            steps_.checks->close(*ctx);
        failure_ = platform::describe(e);
        result = 2;
    }
    finish(result);
    // Results that could not be kept are no calculation.
    if (result == 0 && workUnsaved_)
        result = 2;
    if (result == 0) {
        if (warnExp_)
            platform::msgBox(QStringLiteral("仕上計算書で増減式が全て出力できない明細があります。\r\n"
                                            "ﾌﾟﾙｰﾌｴﾗｰﾘｽﾄ､または､ｴﾗｰ表示画面で確認して下さい。"),
                             platform::mb::Exclamation);
        if (warnMinus_)
            platform::msgBox(QStringLiteral("自動演算､計算式の計算結果がﾏｲﾅｽの明細があります。\r\n"
                                            "ﾌﾟﾙｰﾌｴﾗｰﾘｽﾄ､または､ｴﾗｰ表示画面で確認して下さい。"),
                             platform::mb::Exclamation);
    } else if (!failure_.isEmpty()) {
        platform::msgBox(failure_, platform::mb::Critical, QStringLiteral("計算処理"));
    }
    return result;
}

int CalcRun::Check_Main()
{
    progress::runWindow().setCancelFlg(0);
    progress_.caption(QStringLiteral("計算処理"));
    progress_.step(QStringLiteral("チェック計算処理開始 "));
    int result = 1;
    std::unique_ptr<StepContext> ctx;
    bool open = false;
    try {
        mover_.reset();
        work_ = openWorkRunFile(s_.workFile);
        app::WorkDB_Upgrade(*work_);
        SeqNoSet_C1(*work_);
        progress_.step(QStringLiteral("チェック処理開始 "));
        if (CalcFile_Create()) {
            // The check-only run checks with every rule and records no
            // Y99999, whatever method the last calculation chose.
            ctx = std::make_unique<StepContext>(StepContext{*copy_, *work_, project_, s_.copyFile, s_.nameMasterPath,
                                                            s_.errorTextPath, 0, s_.typeCoexist, false, progress_, {}});
            ctx->checksBeside = s_.checksBeside;
            progress_.step(QStringLiteral("概要エラーチェック開始 "));
            K_ERRCHK::ErrTbl_Clear(*copy_);
            naigaiNames();
            NtS_B1::B1_Main(*copy_);
            NtS_C1::C1_Main(*copy_);
            NtS_D19::D19_Main(*copy_);
            NtS_E19::E19_Main(*copy_);
            bool go = true;
            if (steps_.checks) {
                go = steps_.checks->open(*ctx) == StepStatus::Done;
                open = go;
                go = go && steps_.checks->full(*ctx) == StepStatus::Done && !progress_.stopRequested();
                if (open)
                    steps_.checks->close(*ctx);
                open = false;
                go = go && steps_.checks->nameList(*ctx) == StepStatus::Done;
            }
            if (go && !progress_.stopRequested()) {
                writeCheckResults();
                const auto level = [&](const char* l) {
                    return whole(copy_->scalar(QStringLiteral("SELECT COUNT(*) FROM ﾌﾟﾙｰﾌｴﾗｰ WHERE レベル = ?"),
                                               {QString::fromLatin1(l)})) > 0;
                };
                result = level("E") ? 9 : (level("W") || level("C")) ? 2 : 0;
            }
        }
    } catch (const std::exception& e) {
        if (open && steps_.checks)
            steps_.checks->close(*ctx);
        failure_ = platform::describe(e);
        result = 1;
    }
    finishCheck(result);
    if (workUnsaved_)
        result = 1;
    if (result == 1 && !failure_.isEmpty())
        platform::msgBox(failure_, platform::mb::Critical, QStringLiteral("計算処理"));
    return result;
}

void CalcRun::finishCheck(int result)
{
    const int flag = result == 0 ? 5 : result == 2 ? 6 : result == 9 ? 3 : 7;
    writeOutcome(flag, result == 9 || result == 1);
    releaseFiles();
}

void CalcRun::finish(int result)
{
    linesBeside_.reset();
    writeOutcome(result == 0 ? (s_.rtnSelect == 1 ? 10 : 1) : result == 9 ? 3 : 4, result != 0);
    releaseFiles();
}

void CalcRun::releaseFiles()
{
    mover_.reset();
    copy_.reset();
    work_.reset();
}

void CalcRun::writeOutcome(int flag, bool clearProject)
{
    flag_ = flag;
    const QDateTime now = QDateTime::currentDateTime();
    try {
        if (work_) {
            // In the transaction of the last write-back, when there is one.
            if (!work_->inTransaction())
                work_->beginWriteTrans();
            work_->execute(QStringLiteral("UPDATE O_建具拾C1 SET 材料区分 = '2' WHERE 材料区分 = ' '"));
            app::Version_WriteOutcome(*work_, flag_, now);
            commitWork();
        }
    } catch (const platform::Error& e) {
        if (work_)
            work_->rollbackTrans();
        mover_.reset();
        workUnsaved_ = true;
        if (failure_.isEmpty())
            failure_ = e.description();
    }
    if (!clearProject)
        return;
    // No result of an earlier run survives a run that did not calculate.
    project_.beginWriteTrans();
    try {
        for (const QString& t : CalcTblList())
            project_.execute(QStringLiteral("DELETE FROM ") + t);
        app::Version_WriteOutcome(project_, flag_, now);
        project_.commitTrans();
    } catch (const platform::Error& e) {
        project_.rollbackTrans();
        if (failure_.isEmpty())
            failure_ = e.description();
    }
}

} // namespace calc
