#pragma once
// The settings defaults written after every sign-in: the keys that later
// screens and the building-model link expect are added where missing; a key
// that holds a value is never changed (two obsolete keys of the
// building-model files are removed). Every error is ignored.
#include <QString>

namespace app {

// The program's own files in the system folder (TEVQZ8.ini, TevQzApp.ini).
void Init_DefaultIni();
// One entry: `file` a bare name in the system folder; `count` and `start`
// mean what the kind says:
//   1 key "C" + count (3 digits)      2 key "ZOOM"        3 key start (2 digits)
//   4 key start (decimal)             5 insert at start into the list ending at count
//   6 as 5 with keys "C" + 3 digits   7 key "01"          8 key "SKIP"
void Init_IniKeys(const QString& file, const QString& section, int count, const QString& defaultValue, int kind,
                  int start);
// The building-model link's files in <root>/TEV8/QZ/BIM/INI (only when that folder exists).
void Init_BimIni();

} // namespace app
