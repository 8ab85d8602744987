#pragma once
// What a file chosen for the Ver.2 project input holds, before anything is
// made from it: a Jet database of version 2 or an SQLite one as this system
// writes it. A readable file with the tables `バージョン`, `O_仕上拾Ｄ１` and
// `O_建具拾C1` is a project (1); one with the tables of a master file (unit,
// use, structure, cost-item settings, a name master, a finish-list file) and
// not those is a master (2); anything else is 0. A Jet file the Jet reader
// cannot read throws its platform::Error ("旧バージョンのファイルを読めません。").
#include "platform/jet/jet_file.h"

#include <QString>

namespace legacy {

enum V2FileKindCode : int { kV2OtherFile = 0, kV2ProjectFile = 1, kV2MasterFile = 2 };

int V2FileKind(const QString& file, const platform::jet::JetCopyRun& run = {});

// The refusal of a kind other than 1.
QString NotV2ProjectText();

} // namespace legacy
