#pragma once
// The archive service through which every compressed save and read goes:
// add a file to an LHA archive, extract an archive into a folder after three
// checks, tell which database file or text table an archive holds.
//
// The archive library behind it is a small interface (`Module1::Library`)
// whose built-in implementation is platform/lha; tests put a fake in its
// place to act out a library that is missing, busy or misbehaving. Paths are
// this machine's paths, folders separated by '/'.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

namespace platform {
class Error;
}

namespace Module1 {

class Library {
public:
    virtual ~Library() = default;
    // Proves that the library can be called; throws platform::Error when not.
    virtual void version() = 0;
    // True while the library is busy with another operation.
    virtual bool running() = 0;
    // True when `archive` is a sound LHA archive (every entry's data checked).
    virtual bool checkArchive(const QString& archive) = 0;
    // Runs a command: "a" (add the file `argument` to `archive`, creating it)
    // or "e" (extract every entry into the folder `argument`), options after
    // the command word ("a -r"). 0 = success; the low 16 bits of anything
    // else tell the failure.
    virtual int command(const QString& command, const QString& archive, const QString& argument) = 0;
    // The names (last part, decoded) of the entries matching `wildcard`
    // (letter case ignored), in archive order; nullopt when the archive
    // cannot be opened.
    virtual std::optional<QStringList> find(const QString& archive, const QString& wildcard) = 0;
};

// Failure codes of the built-in library's commands.
constexpr int CommandError = 0x8001;  // an unknown command or missing argument
constexpr int ArchiveError = 0x8002;  // reading, writing or extracting failed

std::shared_ptr<Library> builtinLibrary();
// nullptr restores the built-in library.
void setLibrary(std::shared_ptr<Library> library);
Library& library();

// Adds `filePath` to "<folder>/<file name less its last three characters>lzh"
// with `command` ("a -r"). True when it failed (after its message).
bool LzhCompress(QWidget* owner, const QString& command, const QString& filePath, const QString& folder);
// Checks the library and the archive, then extracts with `command` ("e")
// into `destFolder`. True when it failed or was refused (after a message).
// A disk that refused a write is named on a line of the message; `told`
// then says so, for the caller to add nothing after it.
// `shownAs`: the archive as the user knows it (the first piece a join was
// made from), named in the messages instead of the joined work copy.
bool LzhExtract(QWidget* owner, const QString& command, const QString& archivePath, const QString& destFolder,
                bool* told = nullptr, const QString& shownAs = {});
// What LzhFindFile looks for: a database ("*.MDF") or a table text ("*.TSV").
enum class LzhFind { Mdf = 0, Tsv = 1 };
// The name of the last entry matching the kind looked for; empty when there
// is none or the archive cannot be opened.
QString LzhFindFile(QWidget* owner, const QString& archivePath, LzhFind flag);
bool LhaVersionCheck();
bool LhaRunningCheck();
bool LhaArchiveCheck(const QString& archivePath, const QString& shownAs = {});

// The part of a path after its last '/' (the whole text when it has none).
QString fileNamePart(const QString& path);
// `path` with a '/' added when it does not end with one.
QString withSeparator(const QString& path);

// The program's error box: "エラー番号 <n><source> でエラーが発生しました。 ",
// CR, the description; error icon, title "エラーメッセージ", mouse pointer
// centred first.
void programErrorBox(const platform::Error& error);
// A message box with the mouse pointer centred first. While a file job
// that the user has stopped unwinds (progress::stopped()), nothing is shown
// and the style's default answer is given.
int box(const QString& text, int style, const QString& title = {});

} // namespace Module1
