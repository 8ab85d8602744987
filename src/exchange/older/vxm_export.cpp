#include "exchange/older/vxm_export.h"

#include "common/sjis_text.h"
#include "exchange/older/vxm_layout.h"
#include "exchange/older/vxm_surroundings.h"
#include "platform/db/attach.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/textfold.h"
#include "projects/lha_service.h"
#include "projects/lzh_pieces.h"
#include "worktransfer/ver_conv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <span>
#include <thread>

namespace modVer3Conv {

using platform::Value;
using platform::db::Connection;
using platform::db::SqlType;
using platform::db::TableDef;

namespace {

const QString kStartOver = QStringLiteral("処理に異常が発生しました。最初からやり直してください");
const QString kConfirm = QStringLiteral("確認");

QString textOf(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }

bool isText(SqlType t) { return t == SqlType::VarChar || t == SqlType::Char; }

// The older master names of the option row: "Q80_" taken off, the
// version's name prefix put in front.
QString olderMasterName(const QString& current, int versionCode)
{
    const QString bare = current.startsWith(u"Q80_") ? current.mid(4) : current;
    return bare.isEmpty() ? QString() : namePrefix(versionCode) + bare;
}

// Blocks of rows handed from a reader thread to the inserting thread: at
// most two blocks wait, so the memory held stays that of a few thousand
// rows whatever the table. A failure of the reader is thrown by next() in
// the inserting thread.
class RowBlocks {
public:
    static constexpr size_t kRows = 2000;

    // Run on the reader thread: `read` fills a block and says whether more
    // rows follow.
    template <class Read>
    void fill(Read read)
    {
        try {
            for (bool more = true; more;) {
                std::vector<std::vector<Value>> block;
                {
                    std::unique_lock lock(mutex_);
                    if (!spare_.empty()) {
                        block = std::move(spare_.back());
                        spare_.pop_back();
                    }
                }
                more = read(block);
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopped_ || ready_.size() < 2; });
                if (stopped_)
                    return;
                ready_.push_back(std::move(block));
                changed_.notify_all();
            }
        } catch (...) {
            std::lock_guard lock(mutex_);
            failure_ = std::current_exception();
        }
        std::lock_guard lock(mutex_);
        done_ = true;
        changed_.notify_all();
    }

    // The next row, or null after the last one.
    const std::vector<Value>* next()
    {
        while (at_ >= current_.size()) {
            std::unique_lock lock(mutex_);
            if (!current_.empty())
                spare_.push_back(std::move(current_));
            current_.clear();
            at_ = 0;
            changed_.wait(lock, [&] { return !ready_.empty() || done_; });
            if (ready_.empty()) {
                if (failure_)
                    std::rethrow_exception(std::exchange(failure_, nullptr));
                return nullptr;
            }
            current_ = std::move(ready_.front());
            ready_.pop_front();
            changed_.notify_all();
        }
        return &current_[at_++];
    }

    // The reader told to end at its next block (the inserting side stopped).
    void stop()
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<std::vector<Value>>> ready_;
    std::vector<std::vector<std::vector<Value>>> spare_;
    std::vector<std::vector<Value>> current_;
    size_t at_ = 0;
    bool done_ = false, stopped_ = false;
    std::exception_ptr failure_;
};

// Both sides files of this system's own format, the source with nothing
// uncommitted: the rows go across in one INSERT … SELECT over the source
// file, each text cut by SJISCUT as the row copy below cuts it (only a text
// too long for the older column), so the work file is written alike. False
// when the row copy is to be used.
bool copyWithinFiles(Connection& source, Connection& work, const TableDef& older, const QStringList& from,
                     const QStringList& into, const std::vector<const platform::db::ColumnDef*>& cols)
{
    using platform::db::Backend;
    const QString file = source.settings().file;
    if (source.backend() != Backend::Sqlite || work.backend() != Backend::Sqlite || file.isEmpty() || source.inTransaction())
        return false;
    QStringList select;
    for (size_t i = 0; i < cols.size(); ++i) {
        const auto& c = *cols[i];
        select << (isText(c.type) && c.size > 0 ? QStringLiteral("SJISCUT(%1, %2)").arg(from[qsizetype(i)]).arg(c.size)
                                                : from[qsizetype(i)]);
    }
    work.execute(QStringLiteral("DELETE FROM ") + older.name);
    // the path is the project's own data file, never outside input
    work.execute(QStringLiteral("INSERT INTO ") + older.name + QStringLiteral(" (") + into.join(QStringLiteral(", ")) +
                 QStringLiteral(") SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + older.name +
                 QStringLiteral(" IN '") + QString(file).replace(u'\'', QStringLiteral("''")) + u'\'');
    return true;
}

// Copies the rows of `table` of `source` into the older table `older` of
// `work`, column by column where the source has a column of the same name
// (width fold); texts cut to the older column's bytes. A table the source
// lacks is left as the template has it.
void copyByName(Connection& source, Connection& work, const TableDef& older, int versionCode)
{
    if (!source.tableExists(older.name))
        return; // the older table stays as the template has it
    QHash<QString, QString> sourceNames;
    for (const auto& info : source.tableColumns(older.name))
        sourceNames.insert(platform::textfold::identifierFold(info.name), info.name);
    QStringList from, into;
    std::vector<const platform::db::ColumnDef*> cols;
    for (const auto& c : older.columns) {
        const auto found = sourceNames.constFind(platform::textfold::identifierFold(c.name));
        if (found == sourceNames.constEnd())
            continue;
        from << *found;
        into << c.name;
        cols.push_back(&c);
    }
    if (cols.empty())
        return;
    const bool option = older.name == u"オプション";
    if (!option && copyWithinFiles(source, work, older, from, into, cols))
        return;
    // Row by row: the rows of the source are read in blocks on a thread of
    // their own while the rows of the block before are inserted.
    const std::int64_t count = source.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + older.name).toInt();
    work.execute(QStringLiteral("DELETE FROM ") + older.name);
    if (count <= 0)
        return;
    auto rs = source.query(QStringLiteral("SELECT ") + from.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + older.name);
    const auto changed = [&] {
        return platform::Error(5, older.name + QStringLiteral(" の行が変換中に変わりました。"));
    };
    // One row as the older table takes it: master names rewritten (option
    // row), texts cut to the older column's bytes.
    const auto readRow = [&](std::vector<Value>& row) {
        row.resize(cols.size());
        for (size_t i = 0; i < cols.size(); ++i) {
            Value v = rs->value(static_cast<int>(i));
            const auto& c = *cols[i];
            if (option && i < 5 && (c.name.endsWith(u"ﾏｽﾀｰ") || c.name == u"仕上ﾘｽﾄﾌｧｲﾙ"))
                v = Value(olderMasterName(textOf(v), versionCode));
            if (isText(c.type) && c.size > 0 && !v.isNull()) {
                // a text of n characters takes at most 2n bytes: only a longer one is measured
                const QString text = textOf(v);
                if (text.size() * 2 > c.size && kyotu::SjisLenB(text) > c.size)
                    v = Value(func::SjisCutB(text, c.size));
            }
            row[i] = std::move(v);
        }
    };
    if (source.backend() != platform::db::Backend::Postgres) {
        std::vector<Value> row;
        work.bulkInsert(older.name, into, static_cast<size_t>(count), [&](size_t n) -> std::span<const Value> {
            if (n > 0)
                rs->moveNext();
            if (rs->eof())
                throw changed();
            readRow(row);
            return row;
        });
        rs->moveNext();
        if (!rs->eof())
            throw changed();
        return;
    }
    // The server's rows cross the wire and are turned into values on the
    // reader thread; this thread only binds and inserts. Until the reader
    // ends, the source connection is the reader's alone.
    RowBlocks blocks;
    std::thread reader([&] {
        blocks.fill([&](std::vector<std::vector<Value>>& block) {
            // the rows of a block handed back are filled again in place
            size_t n = 0;
            for (; n < RowBlocks::kRows && !rs->eof(); ++n) {
                if (n == block.size())
                    block.emplace_back();
                readRow(block[n]);
                rs->moveNext();
            }
            block.resize(n);
            return !rs->eof();
        });
    });
    const auto joined = qScopeGuard([&] {
        blocks.stop();
        reader.join();
    });
    work.bulkInsert(older.name, into, static_cast<size_t>(count), [&](size_t) -> std::span<const Value> {
        const std::vector<Value>* row = blocks.next();
        if (!row)
            throw changed();
        return *row;
    });
    if (blocks.next())
        throw changed();
}

// The version row of the older project: the older version's numbers.
void writeVersionRow(Connection& work, int versionCode)
{
    const int major = versionCode / 10;
    const int minor = versionCode == 30 ? 2 : versionCode % 10;
    work.execute(QStringLiteral("DELETE FROM バージョン"));
    work.execute(QStringLiteral("INSERT INTO バージョン (キー, 作成メジャー, 作成マイナ, 作成リビジョン, 運用メジャー, 運用マイナ, "
                                "運用リビジョン) VALUES (1, ?, ?, 0, ?, ?, 0)"),
                 {Value(major), Value(minor), Value(major), Value(minor)});
}

void removeFile(const QString& path) { QFile::remove(path); }

// The volumes of `name` in the series of `pattern` in `folder` ("<name>.001",
// ".002" …), by number.
QStringList volumesOf(const QString& folder, const QString& name, const QString& pattern)
{
    QStringList found;
    for (int n = 1;; ++n) {
        const QString v = folder + u'/' + name + u'.' + lzhpieces::pieceSuffix(pattern, n);
        if (!QFileInfo::exists(v))
            return found;
        found << v;
    }
}

// The new volumes of `work` moved into `target` after the earlier volumes of
// the name there are removed. False when a move failed.
bool putVolumesInPlace(const QString& work, const QString& target, const QString& name, const QString& pattern)
{
    const QStringList fresh = volumesOf(work, name, pattern);
    if (fresh.isEmpty())
        return false;
    // every earlier volume of the series, a gap passed over
    for (int n = 1; n <= 999; ++n)
        QFile::remove(target + u'/' + name + u'.' + lzhpieces::pieceSuffix(pattern, n));
    for (const QString& v : fresh)
        if (!QFile::rename(v, target + u'/' + QFileInfo(v).fileName()))
            return false;
    return true;
}

} // namespace

QString volumePattern(int kind)
{
    switch (kind) {
    case 0: return QStringLiteral("000");
    case 1: return QStringLiteral("200");
    case 5: return QStringLiteral("300");
    default: return QStringLiteral("100");
    }
}

QString outputFileName(const OutRequest& request)
{
    return request.kind == 0 ? namePrefix(request.versionCode) + request.outputName : request.outputName;
}

OutOutcome Ver3Conv_Out(Connection& source, Connection* unitMaster, const OutRequest& request, const OutFolders& folders,
                        OutProgress* progress)
{
    const int version = request.versionCode;
    const QString temp = QDir::cleanPath(folders.shareRoot) + QStringLiteral("/TEV8SVQZ/QZ/TEMP");
    const QString workBase = temp + QStringLiteral("/WK") + request.outputName;
    const QString workMdf = workBase + QStringLiteral(".MDF");
    const QString workLdf = workBase + QStringLiteral(".LDF");
    const QString outName = outputFileName(request);
    const QString outMdf = temp + u'/' + outName + QStringLiteral(".MDF");
    const QString outLdf = temp + u'/' + outName + QStringLiteral(".LDF");
    const QString archive = QDir::cleanPath(folders.localTemp) + u'/' + outName + QStringLiteral(".lzh");
    const auto cleanUp = [&] {
        for (const QString& f : {workMdf, workLdf, outMdf, outLdf, archive})
            removeFile(f);
    };

    // the older template copied to the work files, the work database filled
    try {
        if (!isOlderVersionCode(version) || request.kind < 0 || request.kind > 6 || request.outputName.isEmpty())
            throw platform::Error(5, QStringLiteral("変換先の指定が正しくありません。"));
        QDir().mkpath(temp);
        QDir().mkpath(folders.localTemp);
        const QString templ = WriteOlderTemplate(templateFolder(folders.shareRoot), request.kind, version);
        cleanUp();
        if (!QFile::copy(templ, workMdf) || !QFile::copy(templ.left(templ.size() - 4) + QStringLiteral(".ldf"), workLdf))
            throw platform::Error(75, QStringLiteral("変換先ﾜｰｸﾃﾞｰﾀﾍﾞｰｽ ｢") + request.outputName +
                                          QStringLiteral("｣のｱﾀｯﾁに失敗しました。"));
        QFile(workMdf).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        {
            platform::db::ConnectionSettings s;
            s.backend = platform::db::Backend::Sqlite;
            s.database = QStringLiteral("WK") + request.outputName;
            s.file = workMdf;
            auto work = Connection::open(s);
            const platform::db::DatabaseDef older = olderDatabase(request.kind, version);
            work->beginWriteTrans();
            int position = 0;
            for (const TableDef& t : older.tables) {
                ++position;
                if (request.kind != 0 && progress) {
                    if (progress->stopRequested()) {
                        work->rollbackTrans();
                        work.reset();
                        cleanUp();
                        return OutOutcome::Stopped;
                    }
                    progress->table(t.name + QStringLiteral("変換中"), position, static_cast<int>(older.tables.size()));
                }
                if (t.name == u"バージョン")
                    writeVersionRow(*work, version);
                else if (request.kind == 0 && version != 40 && t.name == u"O_建物科目A2" &&
                         source.tableExists(QStringLiteral("O_概要３")) && source.tableExists(QStringLiteral("オプションＶ４"))) {
                    // 3.2 and 3.5 hold the cost-item structure as cost-item
                    // rows with their summary codes, made from `O_概要３`
                    work->execute(QStringLiteral("DELETE FROM O_建物科目A2"));
                    mdlConvert::A2_Rebuild(source, *work);
                } else if (!(request.kind == 1 && t.name == u"内外名称"))
                    copyByName(source, *work, t, version);
            }
            if (request.kind == 0) {
                if (!unitMaster)
                    throw platform::Error(5, QStringLiteral("単位ﾏｽﾀｰが開かれていません。"));
                Tategu2_OutCalc(source, *work, *unitMaster);
            }
            work->commitTrans();
        }
        platform::db::releaseSqliteFile(workMdf);
        if (!QFile::rename(workMdf, outMdf) || !QFile::rename(workLdf, outLdf))
            throw platform::Error(75, QStringLiteral("変換先ﾜｰｸﾃﾞｰﾀﾍﾞｰｽ ｢") + request.outputName +
                                          QStringLiteral("｣のﾃﾞﾀｯﾁに失敗しました。"));
    } catch (const platform::Error& e) {
        cleanUp();
        platform::msgBox(QStringLiteral("変換処理が正常に終了しませんでした。\r\n") + e.description(), platform::mb::Exclamation,
                         kConfirm);
        return OutOutcome::Failed;
    }

    // packed and cut into volumes
    if (Module1::LzhCompress(nullptr, QStringLiteral("a -r"), outMdf, folders.localTemp) ||
        Module1::LzhCompress(nullptr, QStringLiteral("a -r"), outLdf, folders.localTemp)) {
        Module1::box(kStartOver, platform::mb::OKOnly, kConfirm);
        cleanUp();
        return OutOutcome::Failed;
    }
    // The volumes are cut into a work folder of the target and put in place
    // only when all are written: the volumes of an earlier output of the
    // name (which the caller confirmed to overwrite) go only then, so a
    // failure leaves them as they were and no set mixes two outputs.
    const QString pieces = platform::paths::workFolderIn(folders.target, QStringLiteral("volumes"));
    bool cancelled = false;
    bool failed = !QDir().mkpath(pieces)
                  || lzhpieces::File_Copy(archive, pieces, lzhpieces::OldVersionPieceSize, volumePattern(request.kind),
                                          lzhpieces::DoneNotice::Quiet, {}, &cancelled);
    if (!failed && !cancelled)
        failed = !putVolumesInPlace(pieces, folders.target, outName, volumePattern(request.kind));
    QDir(pieces).removeRecursively();
    if (failed)
        Module1::box(kStartOver, platform::mb::OKOnly, kConfirm);
    cleanUp();
    if (failed)
        return OutOutcome::Failed;
    return cancelled ? OutOutcome::Stopped : OutOutcome::Written;
}

} // namespace modVer3Conv
