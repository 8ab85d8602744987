#pragma once
// The program's version: the one constant that the captions ("Ver.8.0"),
// the version window and the version row of every project it creates or
// calculates (`バージョン`, shown by the file information) take.
#include <QString>

namespace app {

struct ProgramVersion {
    int major = 0, minor = 0, revision = 0;
};
inline constexpr ProgramVersion kProgramVersion{8, 0, 0};

// "Ver.8.0": the version as the window captions show it.
inline QString versionCaption()
{
    return QStringLiteral("Ver.%1.%2").arg(kProgramVersion.major).arg(kProgramVersion.minor);
}

} // namespace app
