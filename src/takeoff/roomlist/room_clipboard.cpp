/*
 * Turns a room clipboard into a JSON file and back, and performs a cut with that file as its
 * safety copy. Database values are stored with a type tag beside their text, so that reading can
 * rebuild the same kind of value. A cut runs in a fixed order: fill the clipboard, write the file,
 * then delete the rooms. If the delete does not go through, the file is dropped and the copy stays
 * in the clipboard without a pending cut.
 */
#include "takeoff/roomlist/room_clipboard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace takeoff::roomlist {

using platform::Currency;
using platform::Value;

namespace {

// Empty and Null share the tag "n" and both come back as Null. Types without a tag of their own
// are kept as display text under "s" and come back as text.
QJsonValue toJson(const Value& v)
{
    QJsonObject o;
    switch (v.type()) {
    case Value::Type::Empty:
    case Value::Type::Null: o[QStringLiteral("t")] = QStringLiteral("n"); break;
    case Value::Type::Int: o[QStringLiteral("t")] = QStringLiteral("i"); break;
    case Value::Type::Double: o[QStringLiteral("t")] = QStringLiteral("d"); break;
    case Value::Type::Currency: o[QStringLiteral("t")] = QStringLiteral("c"); break;
    case Value::Type::Bool: o[QStringLiteral("t")] = QStringLiteral("b"); break;
    default: o[QStringLiteral("t")] = QStringLiteral("s"); break;
    }
    // Seventeen significant digits are enough for a double to come back bit for bit, which the
    // shorter display text would not promise.
    if (v.type() == Value::Type::Double)
        o[QStringLiteral("v")] = QString::number(v.toDouble(), 'g', 17);
    else if (!v.isNull() && !v.isEmpty())
        o[QStringLiteral("v")] = v.toDisplayText();
    return o;
}

Value fromJson(const QJsonValue& j)
{
    const QJsonObject o = j.toObject();
    const QString t = o.value(QStringLiteral("t")).toString();
    const QString v = o.value(QStringLiteral("v")).toString();
    if (t == QLatin1String("n"))
        return Value::null();
    if (t == QLatin1String("i"))
        return Value(v.toLongLong());
    if (t == QLatin1String("d"))
        return Value(v.toDouble());
    if (t == QLatin1String("c")) {
        Currency c;
        Currency::parse(v, c);
        return Value(c);
    }
    // The text comes from toDisplayText(), so several spellings of true are accepted; everything
    // else reads as false.
    if (t == QLatin1String("b"))
        return Value(v == QLatin1String("True") || v == QLatin1String("true") || v == QLatin1String("-1"));
    return Value(v);
}

QJsonObject mapToJson(const std::map<QString, Value>& m)
{
    QJsonObject o;
    for (const auto& [k, v] : m)
        o[k] = toJson(v);
    return o;
}

std::map<QString, Value> mapFromJson(const QJsonObject& o)
{
    std::map<QString, Value> m;
    for (auto it = o.begin(); it != o.end(); ++it)
        m.emplace(it.key(), fromJson(it.value()));
    return m;
}

QJsonArray listToJson(const std::vector<std::map<QString, Value>>& l)
{
    QJsonArray a;
    for (const auto& m : l)
        a.append(mapToJson(m));
    return a;
}

std::vector<std::map<QString, Value>> listFromJson(const QJsonArray& a)
{
    std::vector<std::map<QString, Value>> l;
    for (const QJsonValue& v : a)
        l.push_back(mapFromJson(v.toObject()));
    return l;
}

// Replaces path separators, wildcards, control characters and dots, so a name cannot change the
// folder or the extension: "A/B.1" becomes "A_B_1".
QString fileSafe(QString s)
{
    for (QChar& c : s)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c == QLatin1Char('*')
            || c == QLatin1Char('?') || c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>')
            || c == QLatin1Char('|') || c.unicode() < 32 || c == QLatin1Char('.'))
            c = QLatin1Char('_');
    return s;
}

} // namespace

QString cutFilePath(const QString& folder, const QString& login, const QString& project)
{
    return QDir(folder).filePath(QStringLiteral("RoomCut_") + fileSafe(login) + QLatin1Char('_') + fileSafe(project)
                                 + QStringLiteral(".json"));
}

bool writeClipboard(const Clipboard& clip, const QString& path)
{
    QJsonArray rooms;
    for (const ClipRoom& r : clip.rooms) {
        QJsonObject o;
        o[QStringLiteral("room")] = mapToJson(r.room);
        o[QStringLiteral("lines")] = listToJson(r.lines);
        o[QStringLiteral("memory")] = listToJson(r.memory);
        o[QStringLiteral("pillars")] = listToJson(r.pillars);
        o[QStringLiteral("hasShape")] = r.hasShape;
        QJsonArray shape;
        // Sides are written as 17-digit strings for the same exactness as the double values;
        // readClipboard expects strings here.
        for (double d : r.shape)
            shape.append(QString::number(d, 'g', 17));
        o[QStringLiteral("shape")] = shape;
        rooms.append(o);
    }
    QJsonObject root;
    root[QStringLiteral("cutPending")] = clip.cutPending;
    root[QStringLiteral("rooms")] = rooms;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves an earlier file whole. commit() also reports errors from write(), whose result
    // is therefore not tested.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    return f.commit();
}

std::optional<Clipboard> readClipboard(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    Clipboard clip;
    clip.cutPending = root.value(QStringLiteral("cutPending")).toBool();
    // Absent keys read as empty lists or false rather than as an error; only a file that cannot be
    // opened or parsed, or whose root is not an object, gives none.
    for (const QJsonValue& rv : root.value(QStringLiteral("rooms")).toArray()) {
        const QJsonObject o = rv.toObject();
        ClipRoom r;
        r.room = mapFromJson(o.value(QStringLiteral("room")).toObject());
        r.lines = listFromJson(o.value(QStringLiteral("lines")).toArray());
        r.memory = listFromJson(o.value(QStringLiteral("memory")).toArray());
        r.pillars = listFromJson(o.value(QStringLiteral("pillars")).toArray());
        r.hasShape = o.value(QStringLiteral("hasShape")).toBool();
        const QJsonArray shape = o.value(QStringLiteral("shape")).toArray();
        // Bounded on both sides: surplus entries are ignored, and a short array leaves the
        // remaining sides at their initial values.
        for (int i = 0; i < 20 && i < shape.size(); ++i)
            r.shape[size_t(i)] = shape[i].toString().toDouble();
        clip.rooms.push_back(std::move(r));
    }
    return clip;
}

} // namespace takeoff::roomlist

namespace takeoff::roomlist {

CutOutcome cutRooms(RoomStore& store, int category, const std::vector<long long>& keys, Clipboard& clip,
                    const QString& path)
{
    // The rooms are copied before the other overload starts, while the delete is only wrapped and
    // runs after the file is written. Capturing by reference is enough because the lambda is used
    // only during this call.
    return cutRooms(store.copy(keys), clip, path, [&] { return store.deleteRooms(category, keys, true); });
}

CutOutcome cutRooms(Clipboard copied, Clipboard& clip, const QString& path, const std::function<bool()>& deleteKeepingOutlines)
{
    clip = std::move(copied);
    // Set before writing because the flag is saved in the file, where it marks the rooms as a cut
    // still to be pasted.
    clip.cutPending = true;
    if (!writeClipboard(clip, path)) {
        clip.cutPending = false;
        return CutOutcome::FileFailed;
    }
    bool deleted = false;
    try {
        deleted = deleteKeepingOutlines();
    } catch (...) {
        // The rooms were not reported as deleted, so the file must go before the error is passed
        // on; otherwise the next room list would take it up as a pending cut.
        clip.cutPending = false;
        dropCutFile(path);
        throw;
    }
    if (!deleted) {
        clip.cutPending = false;
        dropCutFile(path);
        return CutOutcome::Busy;
    }
    return CutOutcome::Cut;
}

void dropCutFile(const QString& path)
{
    // The result is ignored, so calling this when no file exists does no harm.
    QFile::remove(path);
}

} // namespace takeoff::roomlist
