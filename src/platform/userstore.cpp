/*
 * Keeps settings by application, section and key in one UTF-8 ini file, where application and
 * section joined by a backslash form the ini section name. Each call loads the file afresh and a
 * change is written back at once, so no settings are held between calls. Names and values pass
 * through escape() on the way in and unescape() on the way out, and a lookup has to use the same
 * escaped form as the save.
 */
#include "platform/userstore.h"

#include "platform/inifile.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

// One line per key, so characters the line format cannot carry (controls,
// and in names "=", "]" and blanks at the ends) are written as \xHH. A
// backslash is escaped only where it would read as the start of an escape,
// so "TEV8\QZ\ServerGroup" stays readable.
enum class Part { Section, Key, Value };

bool needsEscape(const QString& s, qsizetype i, Part part)
{
    const QChar c = s[i];
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F)
        return true;
    // Text that looks like an escape would be changed on reading, so its backslash is written as
    // \x5C: "a\x41" is stored as "a\x5Cx41", while "a\b" stays as it is.
    if (c == QLatin1Char('\\'))
        return i + 1 < s.size() && (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'));
    if (part == Part::Value)
        return false;
    const bool edge = i == 0 || i == s.size() - 1;
    if (edge && c == QLatin1Char(' '))
        return true;
    if (part == Part::Section)
        return c == QLatin1Char(']');
    // A key starting with "[" or ";" would read as a section header or a comment.
    return c == QLatin1Char('=') || (i == 0 && (c == QLatin1Char('[') || c == QLatin1Char(';')));
}

QString escape(const QString& s, Part part)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // The characters escaped all lie below 0x80, so two digits hold them: a line feed becomes
        // \x0A.
        if (needsEscape(s, i, part))
            out += QStringLiteral("\\x") + QString::number(s[i].unicode(), 16).rightJustified(2, QLatin1Char('0')).toUpper();
        else
            out += s[i];
    }
    return out;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

QString unescape(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Needs both digits inside the string; whatever is not a full escape is copied unchanged,
        // so "\xZ1" comes back as it stands.
        if (s[i] == QLatin1Char('\\') && i + 3 < s.size() && (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
            const int hi = hexDigit(s[i + 2]);
            const int lo = hexDigit(s[i + 3]);
            if (hi >= 0 && lo >= 0) {
                out += QChar(char16_t(hi * 16 + lo));
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

QString sectionName(const QString& app, const QString& section)
{
    // Escaped after joining, because the joining backslash needs it too when the section starts
    // with x: "App" and "x1" give "App\x5Cx1".
    return escape(app + QLatin1Char('\\') + section, Part::Section);
}

constexpr QFileDevice::Permissions kFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

UserStore::UserStore() : UserStore(defaultFile()) {}

UserStore::UserStore(QString file) : file_(std::move(file)) {}

QString UserStore::defaultFile() { return paths::configRoot() + QStringLiteral("/settings.ini"); }

QString UserStore::getSetting(const QString& app, const QString& section, const QString& key,
                              const QString& defaultValue) const
{
    IniFile ini(file_, IniFile::Encoding::Utf8);
    ini.load();
    if (auto raw = ini.rawValue(sectionName(app, section), escape(key, Part::Key)))
        return unescape(*raw);
    return defaultValue;
}

QList<QPair<QString, QString>> UserStore::getAllSettings(const QString& app, const QString& section) const
{
    IniFile ini(file_, IniFile::Encoding::Utf8);
    ini.load();
    QList<QPair<QString, QString>> out;
    const QString sec = sectionName(app, section);
    // The keys are listed in their stored form, which rawValue() needs; only what is handed out is
    // unescaped.
    for (const QString& k : ini.keys(sec))
        out.append({unescape(k), unescape(ini.rawValue(sec, k).value_or(QString()))});
    return out;
}

bool UserStore::saveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    if (app.isEmpty() || section.isEmpty() || key.isEmpty())
        return false;
    const QFileInfo fi(file_);
    const QString dir = fi.absolutePath();
    if (!QFileInfo::exists(dir)) {
        if (!QDir().mkpath(dir))
            return false;
        // Only a directory created here is limited to its owner; an existing one keeps its
        // permissions.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    IniFile ini(file_, IniFile::Encoding::Utf8);
    // A missing file is a fresh start, but one that exists and cannot be loaded must not be
    // overwritten with this single setting.
    if (!ini.load() && fi.exists())
        return false;
    ini.setFileMode(kFileMode);
    return ini.setValue(sectionName(app, section), escape(key, Part::Key), escape(value, Part::Value)) && ini.save();
}

// An empty key removes the whole section, and an empty section removes all sections of the
// application, whatever the key. Deleting what is not there succeeds without writing the file.
bool UserStore::deleteSetting(const QString& app, const QString& section, const QString& key)
{
    if (app.isEmpty())
        return false;
    IniFile ini(file_, IniFile::Encoding::Utf8);
    if (!ini.load())
        return !QFileInfo::exists(file_);
    ini.setFileMode(kFileMode);
    bool changed = false;
    if (section.isEmpty()) {
        // The backslash at the end keeps "App2\Main" out when "App" is deleted.
        const QString prefix = app + QLatin1Char('\\');
        for (const QString& s : ini.sections())
            if (unescape(s).startsWith(prefix, Qt::CaseInsensitive))
                changed = ini.removeSection(s) || changed;
    } else if (key.isEmpty()) {
        changed = ini.removeSection(sectionName(app, section));
    } else {
        changed = ini.removeKey(sectionName(app, section), escape(key, Part::Key));
    }
    return changed ? ini.save() : true;
}

} // namespace platform
