#pragma once
// INI files read and written by the profile functions' rules: section and
// key names compare without letter case, a missing file, section or key reads
// as the default, values lose surrounding blanks and one pair of surrounding
// quotes. A write changes only the lines it must and keeps every other byte
// of the file as it was; the file is replaced atomically. Files are
// Shift-JIS (code page 932) with CR LF for the lines written here.
//
// Names and values that cannot be written as one INI line (a line break in
// any of them, "]" in a section name, "=" in a key name, an empty name) are
// refused: the write returns false and the file is left alone.
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform {

class IniFile {
public:
    enum class Encoding { Cp932, Utf8 };

    // `path` is a path of this machine (see paths::profileFile for
    // backslash paths and bare names).
    explicit IniFile(QString path, Encoding encoding = Encoding::Cp932);

    const QString& path() const { return path_; }

    // Reads the file. A missing or unreadable file leaves the content empty
    // and returns false; an unreadable existing file cannot be saved over.
    bool load();
    // Writes the content atomically, creating missing folders. Refused (false)
    // when the file exists and is read-only or could not be read.
    bool save();
    // Files written by save() get exactly these permissions when set.
    void setFileMode(QFileDevice::Permissions mode) { mode_ = mode; }

    // Value as the profile functions return it (blanks and quotes removed).
    std::optional<QString> value(const QString& section, const QString& key) const;
    // The text after "=" exactly as stored.
    std::optional<QString> rawValue(const QString& section, const QString& key) const;
    bool hasSection(const QString& section) const;
    QStringList sections() const;                      // in file order, first spelling
    QStringList keys(const QString& section) const;    // in file order
    // Every value value() can answer, read in one pass, in file order: the
    // keys of the first section of each name, each key's first line.
    struct Entry {
        QString section, key, value;
    };
    std::vector<Entry> values() const;

    bool setValue(const QString& section, const QString& key, const QString& value);
    bool removeKey(const QString& section, const QString& key);
    bool removeSection(const QString& section);

    QByteArray toBytes() const;

private:
    struct Line {
        QByteArray text; // without line end
        QByteArray eol;  // "\r\n", "\n" or empty for an unterminated last line
    };
    struct Parsed {
        enum Kind { Other, Section, Key } kind = Other;
        QString name;
        QString raw; // Key: the text after "="
    };
    Parsed parse(const Line& line) const;
    QString decode(const QByteArray& b) const;
    QByteArray encode(const QString& s) const;
    int findSection(const QString& section) const;           // header line index or -1
    int sectionEnd(int header) const;                        // index of next header or size
    int findKey(int header, const QString& key) const;       // line index or -1
    QStringList names(int begin, int end, int kind) const;

    QString path_;
    Encoding encoding_;
    std::vector<Line> lines_;
    bool unreadable_ = false;
    std::optional<QFileDevice::Permissions> mode_;
};

// The profile functions. `file` is a bare file name (looked up in the WINDOWS
// folder), a backslash path as settings and rows store them, or a path of
// this machine.
QString getPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& file);
// A null `value` (QString()) deletes the key, a null `key` deletes the whole
// section; otherwise the key is set. Returns false when the file could not be
// written or the name or value cannot be stored.
bool writePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file);
QStringList getPrivateProfileSectionNames(const QString& file);
QStringList getPrivateProfileKeys(const QString& section, const QString& file);

} // namespace platform
