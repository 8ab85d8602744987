/*
 * Puts one replaceable archive library behind the compress, extract, check and search calls of the
 * program. Failures raised as platform::Error are caught in the outer functions and become message
 * boxes plus a bool, or an empty name in the search, so callers see no exception from them.
 * Extraction passes through three checks before the command itself runs, while compression goes
 * straight to the command and then looks for the resulting file. The current library sits in one
 * process-wide slot, and messages go through a single box function that falls silent once the user
 * has stopped a job.
 */
#include "projects/lha_service.h"

#include "common/logging.h"
#include "common/progress.h"
#include "common/wildcard.h"
#include "common/window_helpers.h"
#include "platform/db/storage_errors.h"
#include "platform/error.h"
#include "platform/lha/archive.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QFileInfo>

namespace Module1 {
namespace {

const QString kTitleConfirm = QStringLiteral("確認");

// Adapts platform::lha to the Library interface. Every public method calls require() first, so a
// missing library surfaces as a platform::Error, whereas a bad archive is reported through the
// return value and, for checks and commands, a log line.
class BuiltinLibrary : public Library {
public:
    void version() override { require(); }
    bool running() override
    {
        require();
        return platform::lha::busy();
    }
    bool checkArchive(const QString& archive) override
    {
        require();
        QString error;
        if (platform::lha::testArchive(archive, &error))
            return true;
        mdlLogging::WriteLog(4, QStringLiteral("%1: %2").arg(archive, error));
        return false;
    }
    int command(const QString& command, const QString& archive, const QString& argument) override
    {
        require();
        const QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty() || argument.isEmpty())
            return CommandError;
        // Words after the first must begin with '-'. They are checked for form only and not passed
        // on: "a -r" runs the same as "a", while "a file" gives CommandError before the archive is
        // touched.
        for (qsizetype i = 1; i < words.size(); ++i)
            if (!words[i].startsWith(QLatin1Char('-')))
                return CommandError;
        const QString verb = words.first().toLower();
        QString error;
        bool ok = false;
        if (verb == QLatin1String("a"))
            ok = platform::lha::addFile(archive, argument, &error);
        else if (verb == QLatin1String("e"))
            ok = platform::lha::extractAll(archive, argument, nullptr, &error);
        else
            return CommandError;
        if (ok)
            return 0;
        mdlLogging::WriteLog(4, QStringLiteral("%1 %2: %3").arg(command, archive, error));
        return ArchiveError;
    }
    std::optional<QStringList> find(const QString& archive, const QString& wildcard) override
    {
        require();
        std::vector<platform::lha::Entry> entries;
        // nullopt means the archive could not be read; an archive that was read but holds no match
        // gives an empty list instead.
        if (!platform::lha::readEntries(archive, entries))
            return std::nullopt;
        // File names: letter case folded, "_" and "%" as themselves.
        const kyotu::WildcardOptions fileNames{true, true};
        QStringList names;
        for (const auto& e : entries)
            if (!e.isDirectory() && kyotu::WildcardMatch(e.fileName, wildcard, fileNames))
                names.append(e.fileName);
        return names;
    }

private:
    static void require()
    {
        if (!platform::lha::libraryAvailable())
            throw platform::Error(53, QStringLiteral("ファイルが見つかりません。: liblhasa"), QStringLiteral("Module1"));
    }
};

// The slot that holds the library in use, filled with the built-in one on first call. It returns a
// reference to the pointer itself, which is what lets setLibrary() swap the library by plain
// assignment.
std::shared_ptr<Library>& current()
{
    static std::shared_ptr<Library> lib = builtinLibrary();
    return lib;
}

// Only the low 16 bits count as a failure code. ArchiveError, 0x8002, masks to a nonzero value and
// is a failure; a result such as 0x10000 masks to 0 and passes as success.
bool failed(int result) { return (result & 0xFFFF) != 0; }

} // namespace

std::shared_ptr<Library> builtinLibrary()
{
    return std::make_shared<BuiltinLibrary>();
}

void setLibrary(std::shared_ptr<Library> lib)
{
    current() = lib ? std::move(lib) : builtinLibrary();
}

// The reference is good only as long as the slot holds that library: setLibrary() drops the slot's
// ownership and may destroy the object, so fetch it anew for each call rather than keeping it.
Library& library()
{
    return *current();
}

QString fileNamePart(const QString& path)
{
    // Without a '/', lastIndexOf gives -1 and mid(0) returns the whole text; a path ending in '/'
    // gives an empty name.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString withSeparator(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

int box(const QString& text, int style, const QString& title)
{
    // A job the user has stopped unwinds without a word (and takes the
    // default of every question on the way).
    if (progress::stopped())
        return platform::mb::defaultResult(style);
    kyotu::SetMousePos(0, 0);
    return platform::msgBox(text, style, title);
}

void programErrorBox(const platform::Error& error)
{
    box(QStringLiteral("エラー番号 ") + QString::number(error.number()) + error.info().source
            + QStringLiteral(" でエラーが発生しました。 \r") + error.description(),
        platform::mb::Critical, QStringLiteral("エラーメッセージ"));
}

bool LzhCompress(QWidget*, const QString& command, const QString& filePath, const QString& folder)
{
    try {
        const QString name = fileNamePart(filePath);
        // Three characters are cut from the name below, so a shorter one is refused with error 5.
        // "ABC.MDF" becomes "ABC." and then "ABC.lzh"; the dot is kept from the original name.
        if (name.size() < 3)
            throw platform::Error(5, QStringLiteral("プロシージャの呼び出し、または引数が不正です。"), QStringLiteral("Module1"));
        const QString archive = withSeparator(folder) + name.chopped(3) + QStringLiteral("lzh");
        progress::step(QStringLiteral("圧縮中  ") + name, QFileInfo(filePath).size());
        if (failed(library().command(command, archive, filePath))) {
            box(QStringLiteral("ファイルの圧縮中にエラーが発生しました。"), platform::mb::OKOnly, kTitleConfirm);
            return true;
        }
        // A command that reports success is not taken at its word: the archive must exist on disk,
        // otherwise the save counts as failed.
        if (!QFileInfo::exists(archive.trimmed())) {
            box(QStringLiteral("物件の圧縮中にｴﾗｰが発生しました。\r"
                               "(物件名にｽﾍﾟｰｽ､または記号を使用している場合、\r"
                               " FDD保存が異常終了する場合があります。\r"
                               " 物件名を変更後､再度FDD保存を実行して下さい。)"),
                platform::mb::Critical, kTitleConfirm);
            return true;
        }
        return false;
    } catch (const platform::Error& e) {
        programErrorBox(e);
        return true;
    }
}

bool LzhExtract(QWidget*, const QString& command, const QString& archivePath, const QString& destFolder, bool* told,
                const QString& shownAs)
{
    if (told)
        *told = false;
    // All three checks run, each with its own message.
    const bool usable = LhaVersionCheck();
    const bool busy = LhaRunningCheck();
    const bool valid = LhaArchiveCheck(archivePath, shownAs);
    // The checks catch their own errors and have already shown their messages, so a refusal only
    // needs the return value. `told` stays false here, since no disk cause was named.
    if (!usable || busy || !valid)
        return true;
    try {
        progress::step(QStringLiteral("圧縮ﾌｧｲﾙ解凍中  ") + fileNamePart(archivePath), QFileInfo(archivePath).size());
        if (!failed(library().command(command, archivePath, destFolder)))
            return false;
        // The disk's refusal of a write, when that is what stopped it.
        const int cause = platform::lha::lastExtractionSystemError();
        box(QStringLiteral("ファイルの解凍中にエラーが発生しました。ファイルは正常に解凍されていない可能性があります。")
                + (cause == 0 ? QString()
                              : QStringLiteral("\r\n")
                                    + platform::db::fileError(platform::paths::shown(destFolder, true), cause).description()),
            platform::mb::OKOnly, kTitleConfirm);
        // Set only when a system error was found and its description added to the box; a damaged
        // entry with cause 0 leaves it false.
        if (told)
            *told = cause != 0;
        return true;
    } catch (const platform::Error& e) {
        programErrorBox(e);
        return true;
    }
}

QString LzhFindFile(QWidget*, const QString& archivePath, LzhFind flag)
{
    try {
        const auto names =
            library().find(archivePath, flag == LzhFind::Tsv ? QStringLiteral("*.TSV") : QStringLiteral("*.MDF"));
        // No match, an unreadable archive and a thrown error all come out as the same empty
        // string, without a message. Of several matches the last in archive order wins.
        return names && !names->isEmpty() ? names->last() : QString();
    } catch (const platform::Error&) {
        return {};
    }
}

// version() returns nothing, so the absence of an exception is the proof that the library can be
// called.
bool LhaVersionCheck()
{
    try {
        library().version();
        return true;
    } catch (const platform::Error& e) {
        programErrorBox(e);
        return false;
    }
}

// True means busy. An error also gives false after its box, so false alone does not prove the
// library usable; LzhExtract relies on LhaVersionCheck for that.
bool LhaRunningCheck()
{
    try {
        if (!library().running())
            return false;
        box(QStringLiteral("＜unlha32.dll＞は現在作動中です。"), platform::mb::Critical, QStringLiteral("Running Check Error"));
        return true;
    } catch (const platform::Error& e) {
        programErrorBox(e);
        return false;
    }
}

bool LhaArchiveCheck(const QString& archivePath, const QString& shownAs)
{
    try {
        progress::step(QStringLiteral("圧縮ﾌｧｲﾙ検査中  ") + fileNamePart(archivePath), QFileInfo(archivePath).size());
        if (library().checkArchive(archivePath))
            return true;
        // The work copy's path is shown only when the caller gave no `shownAs`.
        box(QStringLiteral("ファイル ") + (shownAs.isEmpty() ? archivePath : platform::paths::shown(shownAs))
                + QStringLiteral(" は LHx形式で圧縮されたファイルでないか、壊れている可能性があります。\r\n"
                                 "　ファイルの解凍は行われませんでした。"),
            platform::mb::Critical, QStringLiteral("Check Archive Error"));
        return false;
    } catch (const platform::Error& e) {
        programErrorBox(e);
        return false;
    }
}

} // namespace Module1
