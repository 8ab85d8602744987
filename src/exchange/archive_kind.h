#pragma once
// What kind of project archive a file is: its name (the input namings of the
// three layouts) and, once extracted, the member that marks it. Without a
// database, so that the recognition can be checked over any archive.
#include <QString>

namespace exchange {

// The layouts of the project archives: the format codes of the menus
// (Ver7.0形式 / Ver.7.0標準CSV入力 60, Ver6.0形式 / Ver.6.0標準CSV入力 55).
enum class ProjectFormat { V7 = 60, V6 = 55, V5 = 50 };

// The check file of a project archive this system writes, and the one of
// the Ver.7.0 input naming; a reader takes either.
QString projectCheckFile();
QString projectInputCheckFile();

// True when the extracted archive in `folder` is a project archive of
// `format`: Ver.7.0 by either check file, Ver.6.0 by its text table
// "O_概要２.txt", Ver.5 by "Q50_物件ファイル.txt".
bool projectArchiveMarked(const QString& folder, ProjectFormat format);

// The archive names "Ver.7.0標準CSV入力" › "物件" takes: beginning "Q70",
// ending ".Q50" (exactly). The new project's name: the archive name from
// its fifth character, its extension removed (Q70_本社ビル.Q50 → 本社ビル).
// Ver.6.0標準CSV入力: "Q60" … ".Q40"; the Ver.5 input: "Q50" … ".Q30".
bool isProjectInputArchive(const QString& fileName, ProjectFormat format = ProjectFormat::V7);
QString projectNameOfInputArchive(const QString& fileName);

} // namespace exchange
