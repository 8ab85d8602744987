/*
 * Reads and writes the INI files through the platform's profile functions and fits the results to
 * byte limits and default texts. Reads in func pass through readBuffered, which limits the bytes;
 * the functions for TEVQZ80.ini build on ReadIni, strip NULs and trailing blanks, and put a
 * default in place of an empty result. KeysAsRead takes the same steps once over the whole file
 * and then answers from a hash table. The free functions hold no state, so each read asks the
 * profile functions again.
 */
#include "common/settings_files.h"

#include "common/runtime_errors.h"
#include "common/sjis_text.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/value.h"

#include <QDir>
#include <QHash>
#include <limits>

namespace func {

namespace {

// What the profile function puts into a buffer of `size` bytes: at most
// size - 1 bytes, never half a character.
QString readBuffered(const QString& file, const QString& section, const QString& key, int size)
{
    const QString v = platform::getPrivateProfileString(section, key, QString(), file);
    // One byte of the buffer is left for the terminating NUL: size 255 gives at most 254 bytes,
    // size 90 at most 89.
    return v.isEmpty() ? v : SjisCutB(v, size - 1);
}

int readInt(const QString& section, const QString& key)
{
    const QString text = ReadIni(SystemIni(QStringLiteral("TEVQZ8.ini")), section, key);
    // The 64-bit result lets the range test see the number before it is narrowed: 32767 passes,
    // 32768 raises overflow. A missing key arrives as empty text and fails in the conversion, so
    // callers that want a default must catch the error.
    const std::int64_t v = platform::Value(text).toInt();
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
        throw common::overflow();
    return static_cast<int>(v);
}

} // namespace

QString SystemIni(const QString& name) { return platform::paths::systemFolder() + QLatin1Char('/') + name; }

QString ReadIni(const QString& file, const QString& section, const QString& key)
{
    return readBuffered(file, section, key, 255);
}

QString ReadIni90(const QString& file, const QString& section, const QString& key, IniCut cut)
{
    const QString v = readBuffered(file, section, key, 90);
    if (v.isEmpty())
        return v;
    // The second cut works on text already held to 89 bytes. A 100-byte ASCII value gives 20, 80
    // or 89 bytes; where byte 20 is the first half of a character, Bytes20 gives 19.
    switch (cut) {
    case IniCut::Bytes20:
        return SjisCutB(v, 20);
    case IniCut::Bytes80:
        return SjisCutB(v, 80);
    case IniCut::BufferOnly:
        break;
    }
    return v;
}

void WriteIni(const QString& file, const QString& section, const QString& key, const QString& value)
{
    platform::writePrivateProfileString(section, key, value.isNull() ? QStringLiteral("") : value, file);
}

int Get_IniZoom(const QString& section) { return readInt(section, QStringLiteral("ZOOM")); }
int Get_IniSkip(const QString& section) { return readInt(section, QStringLiteral("SKIP")); }

void Put_IniZoom(int value, const QString& section)
{
    WriteIni(SystemIni(QStringLiteral("TEVQZ8.ini")), section, QStringLiteral("ZOOM"), QString::number(value));
}

void Put_IniSkip(int value, const QString& section)
{
    WriteIni(SystemIni(QStringLiteral("TEVQZ8.ini")), section, QStringLiteral("SKIP"), QString::number(value));
}

void Read_IniColList(const QString& section, QStringList& list)
{
    const QString file = SystemIni(QStringLiteral("TEVQZ8.ini"));
    // The list is replaced, not extended, so entries from an earlier call are gone. The key number
    // is padded to three digits: i = 1 reads C001, i = 10 reads C010.
    list = QStringList(11, QString());
    for (int i = 1; i <= 10; ++i)
        list[i] = ReadIni90(file, section, QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')),
                            i <= 5 ? IniCut::Bytes20 : IniCut::Bytes80);
}

} // namespace func

namespace MdlAPI_INIFile {

namespace {

QString tevqz80() { return func::SystemIni(QStringLiteral("TEVQZ80.ini")); }

// A value as read cleaned as the reader of TEVQZ80.ini cleans it; empty
// when nothing is read.
QString cleaned(QString v)
{
    // NULs go first, so that a blank standing before one is at the end when trimming starts. Only
    // U+0020 is trimmed; tabs and full-width blanks stay.
    v.remove(QChar(0));
    while (!v.isEmpty() && v.back() == QLatin1Char(' '))
        v.chop(1);
    return v;
}

QString readCleaned(const QString& section, const QString& key) { return cleaned(func::ReadIni(tevqz80(), section, key)); }

void ensureZero(const QString& section)
{
    const QString key = QStringLiteral("27");
    // A value already there is kept; the write happens only while the key reads as empty.
    if (func::ReadIni(tevqz80(), section, key).isEmpty())
        func::WriteIni(tevqz80(), section, key, QStringLiteral("0"));
}

} // namespace

QString MissingValueText()
{
    return QStringLiteral("警告：INIﾌｧｲﾙを読込む事が出来ませんでした．\r\n      正しくインストールして下さい．");
}

QString GetIniValue(const QString& section, const QString& key)
{
    const QString v = readCleaned(section, key);
    return v.isEmpty() ? MissingValueText() : v;
}

namespace {

// A section and key as the profile functions compare them: without the
// blanks and tabs around them, letter case folded.
QString folded(const QString& section, const QString& key)
{
    const auto trimmed = [](const QString& s) {
        qsizetype b = 0, e = s.size();
        while (b < e && (s[b] == u' ' || s[b] == u'\t'))
            ++b;
        while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t'))
            --e;
        return QStringView(s).mid(b, e - b).toString().toCaseFolded();
    };
    // The line feed keeps apart pairs whose joined names would be equal, such as section "AB" with
    // key "C" and section "A" with key "BC".
    return trimmed(section) + QChar(u'\n') + trimmed(key);
}

} // namespace

// The values by section and key, case folded.
struct KeysAsRead::Values : QHash<QString, QString> {};

KeysAsRead::KeysAsRead() : values_(std::make_unique<Values>())
{
    platform::IniFile ini(platform::paths::profileFile(tevqz80()));
    ini.load();
    for (const platform::IniFile::Entry& e : ini.values())
        // As ReadIni through its 255-byte buffer, then cleaned.
        values_->insert(folded(e.section, e.key), e.value.isEmpty() ? QString() : cleaned(func::SjisCutB(e.value, 254)));
}

// Defined here, where Values is complete, because unique_ptr needs the full type to delete it.
KeysAsRead::~KeysAsRead() = default;

QString KeysAsRead::GetIniValue(const QString& section, const QString& key) const
{
    const QString v = values_->value(folded(section, key));
    return v.isEmpty() ? MissingValueText() : v;
}

QString GetIniText(const QString& section, const QString& key)
{
    QString v = readCleaned(section, key);
    if (v.isEmpty())
        return QStringLiteral("100");
    // Letter case counts here: a section starting with a small "c" keeps its ■ marks.
    if (section.startsWith(QLatin1Char('C')) || section.startsWith(QLatin1Char('G')))
        v.replace(QStringLiteral("■"), QStringLiteral("\r\n"));
    return v;
}

std::int16_t PutIniValue(const QString& section, const QString& key, const QString& value)
{
    // Unlike in WriteIni, the result of the write is tested; the user has been told by the time 0
    // is returned, so callers need not report the failure again.
    if (platform::writePrivateProfileString(section, key, value.isNull() ? QStringLiteral("") : value, tevqz80()))
        return 1;
    platform::msgBox(QStringLiteral("ＩＮＩファイルへの書込みに失敗しました．\r\n"
                                    "ＩＮＩファイルが読み取り専用になっている可能性があります．\r\n\r\n"
                                    "FileName： ")
                         + QDir::toNativeSeparators(tevqz80()),
                     platform::mb::Critical, QStringLiteral("確認"));
    return 0;
}

void Init_MawariIni()
{
    ensureZero(QStringLiteral("建具廻り表示項目"));
    ensureZero(QStringLiteral("建具廻り表示幅"));
}

void Init_TypeMawariIni()
{
    ensureZero(QStringLiteral("タイプ建具廻り表示項目"));
    ensureZero(QStringLiteral("タイプ建具廻り表示幅"));
}

} // namespace MdlAPI_INIFile
