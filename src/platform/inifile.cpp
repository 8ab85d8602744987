/*
 * Holds an INI file as a list of raw byte lines, each with its own line end, and parses a line
 * anew whenever a lookup needs it. load() fills the list, lookups go from a section's header index
 * to a key's line index, edits touch just the lines concerned, and save() joins the list into
 * bytes again. Untouched lines are not re-encoded, so they come back byte for byte. The free
 * functions at the end build an IniFile for one call, so nothing is cached between calls.
 */
#include "platform/inifile.h"

#include "platform/cp932.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// The profile functions trim blanks and tabs only (not the ideographic space).
QString trimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b).toString();
}

QString trimTrailingBlanks(const QString& s)
{
    qsizetype e = s.size();
    while (e > 0 && isBlank(s[e - 1]))
        --e;
    return s.left(e);
}

// Both ends must carry the same mark, so "a' stays as it is, and so does a lone quote mark. One
// pair goes and the blanks inside it stay, which is how a value keeps leading or trailing blanks.
QString unquote(const QString& v)
{
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool hasLineBreak(const QString& s) { return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')); }

// A "]" would end the header early when parse() reads it back: section a]b would return as a.
// Outer blanks are accepted because setValue() trims them before writing.
bool validSection(const QString& s)
{
    const QString t = trimBlanks(s);
    return !t.isEmpty() && !hasLineBreak(s) && !s.contains(QLatin1Char(']'));
}

// Each refused form would read back as something else: key a=b would return as key a, a leading
// "[" would make the line a header and a leading ";" a comment.
bool validKey(const QString& k)
{
    const QString t = trimBlanks(k);
    return !t.isEmpty() && !hasLineBreak(k) && !k.contains(QLatin1Char('=')) && !t.startsWith(QLatin1Char('['))
           && !t.startsWith(QLatin1Char(';'));
}

const QByteArray kCrLf("\r\n");

} // namespace

// Nothing is read here. Call load() before editing an existing file, since save() writes just what
// lines_ holds.
IniFile::IniFile(QString path, Encoding encoding) : path_(std::move(path)), encoding_(encoding) {}

bool IniFile::load()
{
    lines_.clear();
    unreadable_ = false;
    QFile f(path_);
    // A missing file leaves unreadable_ false, so save() may create it; the two failures below set
    // it and block save().
    if (!f.exists())
        return false;
    if (!f.open(QIODevice::ReadOnly)) {
        unreadable_ = true;
        return false;
    }
    const QByteArray all = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        unreadable_ = true;
        return false;
    }
    // The bytes are split before decoding, since in both encodings a line feed byte is never part
    // of a longer character. "a\r\nb" gives "a" with CR LF, then "b" with an empty line end.
    qsizetype pos = 0;
    while (pos < all.size()) {
        const qsizetype nl = all.indexOf('\n', pos);
        Line line;
        if (nl < 0) {
            line.text = all.mid(pos);
            pos = all.size();
        } else {
            qsizetype end = nl;
            // The test end > pos keeps the look back inside this line: for an empty line at the
            // start of the file it would otherwise read index -1.
            if (end > pos && all[end - 1] == '\r') {
                --end;
                line.eol = kCrLf;
            } else {
                line.eol = QByteArray("\n");
            }
            line.text = all.mid(pos, end - pos);
            pos = nl + 1;
        }
        lines_.push_back(std::move(line));
    }
    return true;
}

QByteArray IniFile::toBytes() const
{
    QByteArray out;
    for (const Line& l : lines_)
        out += l.text + l.eol;
    return out;
}

bool IniFile::save()
{
    if (unreadable_)
        return false;
    // A file without any write permission bit is read-only, also for a
    // user (such as root) whom the system would let write anyway.
    const QFileInfo fi(path_);
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // commit() puts a new file in the old one's place, which needs rights on the folder and not on
    // the file, so a read-only file has to be caught here. A folder of that name is refused too.
    if (fi.exists() && (!fi.isFile() || !fi.isWritable() || !(fi.permissions() & anyWrite)))
        return false;
    if (!QDir().mkpath(fi.absolutePath()))
        return false;
    QSaveFile out(path_);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Set on the temporary file before commit(), so the file does not appear under its final name
    // with other permissions first.
    if (mode_ && !out.setPermissions(*mode_)) {
        out.cancelWriting();
        return false;
    }
    const QByteArray bytes = toBytes();
    // After a short write the temporary file is dropped and the old file stays as it was.
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

QString IniFile::decode(const QByteArray& b) const
{
    return encoding_ == Encoding::Utf8 ? QString::fromUtf8(b) : cp932::decode(b);
}

QByteArray IniFile::encode(const QString& s) const
{
    return encoding_ == Encoding::Utf8 ? s.toUtf8() : cp932::encode(s);
}

IniFile::Parsed IniFile::parse(const Line& line) const
{
    Parsed p;
    // Decoding comes before the search for brackets, because the second byte of a code page 932
    // character can equal the byte of "[" or "]".
    QString text = decode(line.text);
    // A byte order mark would otherwise hide a "[" on the first line. It is dropped from the
    // decoded text only; the stored bytes keep it.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QString t = trimBlanks(text);
    if (t.startsWith(QLatin1Char('['))) {
        // Text after the first "]" is ignored. A header without one takes the rest of the line:
        // "[ab" is named ab, as length -1 means up to the end.
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        p.kind = Parsed::Section;
        p.name = trimBlanks(QStringView(t).mid(1, close < 0 ? -1 : close - 1));
        return p;
    }
    if (t.startsWith(QLatin1Char(';')))
        return p;
    // The first "=" splits the line, so "k=a=b" is key k with raw text "a=b". Lines without "=" or
    // with nothing before it stay Other and are kept in the file but not found by lookups.
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0)
        return p;
    p.name = trimBlanks(QStringView(text).left(eq));
    if (p.name.isEmpty())
        return p;
    p.kind = Parsed::Key;
    p.raw = text.mid(eq + 1);
    return p;
}

// The first header of the name wins; keys under a later header of the same name are not reachable
// until the first one is removed.
int IniFile::findSection(const QString& section) const
{
    const QString want = trimBlanks(section);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Parsed p = parse(lines_[i]);
        if (p.kind == Parsed::Section && sameName(p.name, want))
            return static_cast<int>(i);
    }
    return -1;
}

// Any header ends the section, even one that repeats its name.
int IniFile::sectionEnd(int header) const
{
    for (size_t i = static_cast<size_t>(header) + 1; i < lines_.size(); ++i)
        if (parse(lines_[i]).kind == Parsed::Section)
            return static_cast<int>(i);
    return static_cast<int>(lines_.size());
}

int IniFile::findKey(int header, const QString& key) const
{
    const QString want = trimBlanks(key);
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const Parsed p = parse(lines_[static_cast<size_t>(i)]);
        if (p.kind == Parsed::Key && sameName(p.name, want))
            return i;
    }
    return -1;
}

std::optional<QString> IniFile::rawValue(const QString& section, const QString& key) const
{
    const int h = findSection(section);
    if (h < 0)
        return std::nullopt;
    const int k = findKey(h, key);
    if (k < 0)
        return std::nullopt;
    return parse(lines_[static_cast<size_t>(k)]).raw;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    auto raw = rawValue(section, key);
    if (!raw)
        return std::nullopt;
    return unquote(trimBlanks(*raw));
}

bool IniFile::hasSection(const QString& section) const { return findSection(section) >= 0; }

// The names of the lines [begin, end) of one kind, each once (first spelling).
QStringList IniFile::names(int begin, int end, int kind) const
{
    QStringList out;
    for (int i = begin; i < end; ++i) {
        const Parsed p = parse(lines_[static_cast<size_t>(i)]);
        if (p.kind == kind && !out.contains(p.name, Qt::CaseInsensitive))
            out.append(p.name);
    }
    return out;
}

QStringList IniFile::sections() const { return names(0, static_cast<int>(lines_.size()), Parsed::Section); }

QStringList IniFile::keys(const QString& section) const
{
    const int h = findSection(section);
    return h < 0 ? QStringList() : names(h + 1, sectionEnd(h), Parsed::Key);
}

std::vector<IniFile::Entry> IniFile::values() const
{
    // One pass must give the same answers as value(): a repeated section is skipped whole and a
    // repeated key counts once. Key lines before the first header are skipped because first is
    // still false.
    std::vector<Entry> out;
    QStringList sectionsSeen, keysSeen;
    bool first = false; // the lines belong to the first section of its name
    for (const Line& l : lines_) {
        Parsed p = parse(l);
        if (p.kind == Parsed::Section) {
            first = !sectionsSeen.contains(p.name, Qt::CaseInsensitive);
            if (first)
                sectionsSeen.append(p.name);
            // Key names are unique per section only, so the list starts empty at each header.
            keysSeen.clear();
        } else if (p.kind == Parsed::Key && first && !keysSeen.contains(p.name, Qt::CaseInsensitive)) {
            keysSeen.append(p.name);
            out.push_back({sectionsSeen.back(), std::move(p.name), unquote(trimBlanks(p.raw))});
        }
    }
    return out;
}

bool IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    if (!validSection(section) || !validKey(key) || hasLineBreak(value))
        return false;
    const QString sec = trimBlanks(section);
    const QString k = trimBlanks(key);
    // An unterminated last line gets its line end before anything follows it.
    auto terminateLast = [this] {
        if (!lines_.empty() && lines_.back().eol.isEmpty())
            lines_.back().eol = kCrLf;
    };
    const int h = findSection(sec);
    if (h < 0) {
        terminateLast();
        lines_.push_back({encode(QLatin1Char('[') + sec + QLatin1Char(']')), kCrLf});
        lines_.push_back({encode(k + QLatin1Char('=') + value), kCrLf});
        return true;
    }
    const int found = findKey(h, k);
    if (found >= 0) {
        Line& l = lines_[static_cast<size_t>(found)];
        // The name is taken from the line itself, so the file's spelling survives: setting KEY
        // over "Key = 1" writes "Key=" and the value. Blanks around the old name are lost.
        l.text = encode(parse(l).name + QLatin1Char('=') + value);
        if (l.eol.isEmpty())
            l.eol = kCrLf;
        return true;
    }
    // New key: after the last non-blank line of the section.
    int last = h;
    // Blank lines that part this section from the next stay below the new key. With [A], x=1, a
    // blank line and [B], last is 1 and the key goes in at index 2. Comment lines count as
    // non-blank.
    const int end = sectionEnd(h);
    for (int i = h + 1; i < end; ++i)
        if (!trimBlanks(decode(lines_[static_cast<size_t>(i)].text)).isEmpty())
            last = i;
    if (lines_[static_cast<size_t>(last)].eol.isEmpty())
        lines_[static_cast<size_t>(last)].eol = kCrLf;
    lines_.insert(lines_.begin() + last + 1, Line{encode(k + QLatin1Char('=') + value), kCrLf});
    return true;
}

bool IniFile::removeKey(const QString& section, const QString& key)
{
    const int h = findSection(section);
    if (h < 0)
        return false;
    const int k = findKey(h, key);
    if (k < 0)
        return false;
    // If the key stood twice in the section, the second line now answers lookups.
    lines_.erase(lines_.begin() + k);
    return true;
}

bool IniFile::removeSection(const QString& section)
{
    const int h = findSection(section);
    if (h < 0)
        return false;
    // Comments and blank lines up to the next header go with the section. sectionEnd() is worked
    // out before the erase, while the index h still fits.
    lines_.erase(lines_.begin() + h, lines_.begin() + sectionEnd(h));
    return true;
}

QString getPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& file)
{
    IniFile ini(paths::profileFile(file));
    ini.load();
    // A key that is present with an empty value returns the empty text, not the default. A failed
    // load() leaves no lines, so the default is returned.
    if (auto v = ini.value(section, key))
        return *v;
    return trimTrailingBlanks(defaultValue);
}

bool writePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file)
{
    const QString path = paths::profileFile(file);
    if (path.isEmpty())
        return false;
    IniFile ini(path);
    const bool existed = ini.load();
    if (!existed && QFileInfo::exists(path))
        return false; // there but unreadable: never written over
    bool changed;
    // A null key is tested first, so it deletes the section whatever the value is. Null differs
    // from empty here: an empty value is stored as "key=", while an empty key is refused.
    if (key.isNull()) {
        if (!validSection(section) && !section.isEmpty())
            return false;
        changed = ini.removeSection(section);
    } else if (value.isNull()) {
        if (!validKey(key))
            return false;
        changed = ini.removeKey(section, key);
    } else {
        if (!ini.setValue(section, key, value))
            return false;
        changed = true;
    }
    // Deleting what is not there succeeds without touching the file.
    return changed ? ini.save() : true;
}

QStringList getPrivateProfileSectionNames(const QString& file)
{
    IniFile ini(paths::profileFile(file));
    ini.load();
    return ini.sections();
}

QStringList getPrivateProfileKeys(const QString& section, const QString& file)
{
    IniFile ini(paths::profileFile(file));
    ini.load();
    return ini.keys(section);
}

} // namespace platform
