/*
 * Cuts the text from the left, first drive, then folder, then name, without looking at the disk.
 */
#include "common/path_parts.h"

namespace kyotu {

PathParts Path_Split(const QString& path)
{
    PathParts p;
    QString rest = path;
    if (rest.size() >= 2 && rest[1] == u':') {
        p.drive = rest.left(1);
        rest = rest.mid(2);
    }
    qsizetype sep = -1;
    for (qsizetype i = 0; i < rest.size(); ++i)
        if (rest[i] == u'\\' || rest[i] == u'/')
            sep = i;
    QString name = rest;
    if (sep >= 0) {
        // "\\srv\dir\a.txt" gives the folder "srv\dir".
        const qsizetype from = rest.startsWith(QStringLiteral("\\\\")) ? 2 : 0;
        p.folder = rest.mid(from, sep - from);
        // In "\a.txt" the separator itself is the folder.
        if (p.folder.isEmpty() && sep == 0)
            p.folder = rest.left(1);
        name = rest.mid(sep + 1);
    }
    const qsizetype dot = name.lastIndexOf(u'.');
    // A name ".txt" gives an empty base and "txt".
    if (dot >= 0) {
        p.base = name.left(dot);
        p.ext = name.mid(dot + 1);
    } else {
        p.base = name;
    }
    return p;
}

} // namespace kyotu
