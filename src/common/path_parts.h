#pragma once
// A typed path in its parts, as the output name boxes split it: drive
// letter (a second character ":"), folder without its trailing separator
// ("\" for the root; a leading "\\" of a share left out), base name and
// extension (after the last "." of the file name; a dot in a folder name is
// not one); "\" and "/" both separate folders.
#include <QString>

namespace kyotu {

struct PathParts {
    QString drive, folder, base, ext;
};
PathParts Path_Split(const QString& path);

} // namespace kyotu
