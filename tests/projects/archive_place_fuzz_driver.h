#pragma once
// One fuzz input through the placing step of a project archive's read
// (archives::readProject): the archive's members are checked (the data
// file's name and that it is a database of this system), the project of
// that name in the user folder is set aside, the new one installed and
// attached through the file journal, its register row written, or
// everything put back. The share holds a user folder u1 with project A
// (a data file marked "old") and an empty u2; the host notes detaches and
// attaches (an attach fails for a file that is no database of this system)
// and writes the register row into its own basic information (beside the
// share, in the folder "system"); a question to replace a project is
// answered Yes, every other question No. Checks: a read that did not end Saved
// leaves the share as it was (project A still "old"), every detach
// attached again and the work folders empty; a read that ended Saved has
// its project's data file in u1 as a database of this system with its
// register row, nothing changed outside u1 and the work folders empty;
// nothing is ever written outside the share.
// The first input byte: bit 7 the rest is the archive's bytes as they
// stand; otherwise the rest is its members (support/fuzz_members.h).
// Shared by the fuzz target and the test that replays its seeds and the
// inputs it found.
#include "app/appstate.h"
#include "app/schema/builder.h"
#include "app/schema/system_tables.h"
#include "platform/db/attach.h"
#include "platform/db/connection.h"
#include "platform/messages.h"
#include "projects/compressed_read.h"
#include "projects/project_files.h"
#include "support/fuzz_members.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstddef>
#include <cstdint>
#include <exception>

namespace archive_place_fuzz {

namespace mb = platform::mb;

// Yes to replacing the project that is there, No to every other question,
// nothing typed or chosen.
class Answers : public platform::Messages {
public:
    int msgBox(const QString& text, int style, const QString&) override
    {
        ++boxes;
        switch (style & 7) {
        case mb::YesNo:
        case mb::YesNoCancel:
            return text.contains(QStringLiteral("上書きしてもよろしいですか")) ? mb::Yes : mb::No;
        case mb::OKCancel:
        case mb::RetryCancel:
            return mb::Cancel;
        case mb::AbortRetryIgnore:
            return mb::Abort;
        default:
            return mb::OK;
        }
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> fileDialog(const platform::FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> folderDialog(const QString&, const QString&) override { return std::nullopt; }
    int boxes = 0;
};

// The signed-in program over the share of `root`, the host of the read.
class Place : public archives::ArchiveHost {
public:
    explicit Place(const QString& root) : root_(root), share_(root + QStringLiteral("/share"))
    {
        platform::db::ConnectionSettings cs;
        cs.backend = platform::db::Backend::Sqlite;
        QDir().mkpath(root + QStringLiteral("/system"));
        cs.file = root + QStringLiteral("/system/kihon.MDF");
        cs.database = QStringLiteral("Q80_ＱＺ基本情報");
        cs.createIfMissing = true;
        cs.scratch = true;
        QFile::remove(cs.file);
        system_ = platform::db::Connection::open(cs);
        for (const auto& t : schema::basicInfoSystemTables())
            system_->createTable(t);
        st_.cnSystem = system_.get();
        st_.loginName = QStringLiteral("user1");
        st_.userKengen = QStringLiteral("11111");
        st_.shareRoot = share_;
        st_.bukkenFolder = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\u1\\");
        st_.openDatabase = [this](const QString&) { return platform::db::Connection::open(system_->settings()); };
    }

    app::AppState& state() override { return st_; }
    QWidget* owner() override { return nullptr; }
    bool detach(const QString& db, const QString& kind) override
    {
        calls << QStringLiteral("detach ") + db + QLatin1Char(' ') + kind;
        return false;
    }
    bool attach(const QString& db, const QString& kind) override
    {
        calls << QStringLiteral("attach ") + db + QLatin1Char(' ') + kind;
        return !archives::isOurDatabaseFile(projects::kindFolder(st_, kind) + db + QStringLiteral(".MDF"));
    }
    QString findProject(const QString& db) override
    {
        for (const char* f : {"u1", "u2"})
            if (QFileInfo::exists(share_ + QStringLiteral("/TEV8SVQZ/QZ/DATA/") + QLatin1String(f) + QLatin1Char('/') + db
                                  + QStringLiteral(".MDF")))
                return QStringLiteral("TEV8SVQZ\\QZ\\DATA\\") + QLatin1String(f) + QLatin1Char('\\');
        return {};
    }
    void registerProject(const QString& name, const QString& folder, const archives::RegisterValues&) override
    {
        system_->execute(QStringLiteral("INSERT INTO DATATBL (物件名, 物件フォルダ) VALUES (?, ?)"), {name, folder});
    }
    void showProgress(const QString&, const QString&, const QString&) override {}
    void closeProgress() override {}
    void refreshList() override {}

    const QString& share() const { return share_; }
    platform::db::Connection& system() { return *system_; }
    QStringList calls;

private:
    QString root_, share_;
    std::unique_ptr<platform::db::Connection> system_;
    app::AppState st_;
};

// A data file of this system with a version row that tells it apart.
inline void makeProject(const QString& file, const QString& marker)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    platform::db::ConnectionSettings cs;
    cs.backend = platform::db::Backend::Sqlite;
    cs.file = file;
    cs.database = QFileInfo(file).completeBaseName();
    cs.createIfMissing = true;
    cs.scratch = true;
    {
        auto c = platform::db::Connection::open(cs);
        c->createTable(schema::Table(u"バージョン").integer(u"キー").varchar(u"PS", 20).def());
        c->execute(QStringLiteral("INSERT INTO バージョン (キー, PS) VALUES (1, ?)"), {marker});
        c->close();
    }
    platform::db::releaseSqliteFile(file);
}

inline QString markerOf(const QString& file)
{
    platform::db::ConnectionSettings cs;
    cs.backend = platform::db::Backend::Sqlite;
    cs.file = file;
    cs.database = QFileInfo(file).completeBaseName();
    QString marker;
    {
        auto c = platform::db::Connection::open(cs);
        marker = c->scalar(QStringLiteral("SELECT PS FROM バージョン")).toDisplayText();
        c->close();
    }
    platform::db::releaseSqliteFile(file);
    return marker;
}

// Every file and folder below `folder` with its size, but those below the folders of `except`.
inline QStringList tree(const QString& folder, const QStringList& except = {})
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        bool skip = false;
        for (const QString& e : except)
            skip = skip || path == e || path.startsWith(e + QLatin1Char('/'));
        if (!skip)
            out << path.mid(folder.size()) + QLatin1Char(' ') + QString::number(it.fileInfo().isDir() ? -1 : it.fileInfo().size());
    }
    out.sort();
    return out;
}

// Runs one input in `root` (an existing folder, emptied here); nullptr
// when every check held, else what failed. `placed` (when given): the
// project a read placed, empty when none; `boxes`: the messages the read
// showed (-1: the input held no archive to read).
inline const char* runInput(const QString& root, const std::uint8_t* data, std::size_t size, QString* placed = nullptr,
                            int* boxes = nullptr)
{
    if (placed)
        placed->clear();
    if (boxes)
        *boxes = -1;
    if (size < 1)
        return nullptr;
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    auto answers = std::make_shared<Answers>();
    platform::Messages::install(answers);
    struct Uninstall {
        ~Uninstall() { platform::Messages::install(nullptr); }
    } uninstall;
    const char* failed = nullptr;
    try {
        Place host(root);
        const QString data1 = host.share() + QStringLiteral("/TEV8SVQZ/QZ/DATA/u1/");
        for (const char* f : {"DATA/u1", "DATA/u2", "MST", "TEMP"})
            QDir().mkpath(host.share() + QStringLiteral("/TEV8SVQZ/QZ/") + QLatin1String(f));
        makeProject(data1 + QStringLiteral("Q80_A.MDF"), QStringLiteral("old"));
        const QString fdd = root + QStringLiteral("/fdd");
        QDir().mkpath(fdd);
        const QString piece = fdd + QStringLiteral("/Q80_A.001");
        if (!fuzz_members::writeArchive(data, size, piece))
            return nullptr;
        const QString temp = host.share() + QStringLiteral("/TEV8SVQZ/QZ/TEMP");
        const QString u1 = data1.chopped(1);
        const QString system = root + QStringLiteral("/system");
        const QStringList outside = tree(root, {host.share(), system});
        const QStringList before = tree(host.share(), {temp});
        const QStringList beforeElsewhere = tree(host.share(), {temp, u1});

        const archives::Outcome outcome = archives::readProject(host, piece);
        if (boxes)
            *boxes = answers->boxes;

        if (tree(root, {host.share(), system}) != outside)
            failed = "a read wrote outside the share";
        else if (!tree(temp).isEmpty())
            failed = "a read left its work files";
        else if (outcome != archives::Outcome::Saved) {
            if (tree(host.share(), {temp}) != before)
                failed = "a read that did not place its project changed the share";
            else if (markerOf(data1 + QStringLiteral("Q80_A.MDF")) != QLatin1String("old"))
                failed = "a read that did not place its project changed project A";
            else if (host.calls.filter(QStringLiteral("detach")).size() > host.calls.filter(QStringLiteral("attach")).size())
                failed = "a read left a project detached";
        } else {
            // The project placed: its register row, its data file in u1, nothing changed elsewhere.
            QStringList names;
            for (auto rs = host.system().query(QStringLiteral("SELECT 物件名, 物件フォルダ FROM DATATBL")); !rs->eof(); rs->moveNext())
                names << rs->value(0).toDisplayText() + QLatin1Char('|') + rs->value(1).toDisplayText();
            const QString name = names.value(0).section(QLatin1Char('|'), 0, 0);
            if (names.size() != 1 || names[0].section(QLatin1Char('|'), 1) != QStringLiteral("TEV8SVQZ\\QZ\\DATA\\u1\\"))
                failed = "a placed project has not its one register row";
            else if (!archives::isOurDatabaseFile(data1 + QStringLiteral("Q80_") + name + QStringLiteral(".MDF"), QStringLiteral("バージョン")))
                failed = "a placed project is no database of this system";
            else if (tree(host.share(), {temp, u1}) != beforeElsewhere)
                failed = "a read that placed its project changed the share outside its folder";
            if (placed && !failed)
                *placed = name;
        }
    } catch (const platform::Error&) {
        failed = "a database error escaped the read";
    } catch (const std::exception&) {
        failed = "an exception escaped the read";
    }
    return failed;
}

} // namespace archive_place_fuzz
