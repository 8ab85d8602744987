#pragma once
// The access layer of the three settings files of the system folder,
// <data root>/TEV8/QZ/SYSTEM/: TEVQZ8.ini (server, project manager layout,
// zoom, column lists, export settings), TEVQZ80.ini (check switches and grid
// display items) and TevQzApp.ini (window sizes, column widths, flags per
// screen). The sections and keys belong to the screens that use them.
//
// The `file` of the generic functions is a path as the callers build it: a
// path of this machine (SystemIni(...)), a stored path with
// backslashes ("\TEV8\QZ\SYSTEM\TEVQZ8.ini") or a bare name, which the profile functions
// look up in the data root's WINDOWS folder.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace func {

// <data root>/TEV8/QZ/SYSTEM/<name>
QString SystemIni(const QString& name);

// The value, or "" when the key is missing or empty; at most 254 bytes, never
// ending in half a character. Errors read as "".
QString ReadIni(const QString& file, const QString& section, const QString& key);
// The cut of a value read through the 90-byte buffer (at most 89 bytes):
// to 20 bytes, to 80 bytes, or the buffer's limit only; one byte less where
// the cut would split a character.
enum class IniCut { Bytes20, Bytes80, BufferOnly };
// The value cut so; "" when nothing is read.
QString ReadIni90(const QString& file, const QString& section, const QString& key, IniCut cut);
// Writes the value; failures are ignored.
void WriteIni(const QString& file, const QString& section, const QString& key, const QString& value);

// "ZOOM" and "SKIP" of a section of TEVQZ8.ini (callers pass "ズーム" and
// "スキップ"). A missing or non-numeric value raises type mismatch (13), a
// value outside the 16-bit range overflow (6), as platform::Error.
int Get_IniZoom(const QString& section);
int Get_IniSkip(const QString& section);
void Put_IniZoom(int value, const QString& section);
void Put_IniSkip(int value, const QString& section);

// Entries 1 to 10 from the keys C001 to C010 of a section of TEVQZ8.ini:
// C001-C005 cut to 20 bytes, C006-C010 to 80. `list` becomes 11 entries
// (index 0 unused, "").
void Read_IniColList(const QString& section, QStringList& list);

} // namespace func

namespace MdlAPI_INIFile {

// The warning text GetIniValue gives for a missing or empty key.
QString MissingValueText();

// A key of TEVQZ80.ini, NULs removed and trailing blanks trimmed; the
// warning text when the key is missing or empty.
QString GetIniValue(const QString& section, const QString& key);
// As GetIniValue, but "100" when nothing is read; in a section whose name
// begins with "C" or "G" every "■" of the value becomes CR LF.
QString GetIniText(const QString& section, const QString& key);
// Writes a key of TEVQZ80.ini: not 0 on success. On failure the critical box
// "ＩＮＩファイルへの書込みに失敗しました．" (read-only file) names the file,
// and the result is 0.
std::int16_t PutIniValue(const QString& section, const QString& key, const QString& value);

// TEVQZ80.ini read once, for a screen that reads many of its keys at a time
// (display flags, widths and colours of every column): the file is read
// and parsed when the object is made, and its answers are GetIniValue's
// for the file as it was then. Writes made afterwards are not seen.
class KeysAsRead {
public:
    KeysAsRead();
    ~KeysAsRead();
    KeysAsRead(const KeysAsRead&) = delete;
    KeysAsRead& operator=(const KeysAsRead&) = delete;
    QString GetIniValue(const QString& section, const QString& key) const;

private:
    struct Values;
    std::unique_ptr<Values> values_;
};

// Key "27" of the fittings surroundings display sections ("建具廻り表示項目",
// "建具廻り表示幅"; the type take-off's "タイプ建具廻り表示項目",
// "タイプ建具廻り表示幅") is written as "0" where it is missing or empty.
void Init_MawariIni();
void Init_TypeMawariIni();

} // namespace MdlAPI_INIFile
