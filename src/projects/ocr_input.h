#pragma once
// The optical-reader input of the project manager's outside-data menu
// ("OCR入力(&O)..."): a text file of an optical reader (OCRDATA*.TXT)
// becomes a new project. The run asks for the file and the new name (the
// name dialog of an optical-reader input), checks that no one holds the new database (lock
// "40"), hands both to the reader and says when it is done. The reader is
// implemented above the manager (the conversion lives with the exchange
// files).
#include "projects/manager.h"

#include <QString>

namespace projects {

class V2InputQuestions;

class OcrProjectReader {
public:
    virtual ~OcrProjectReader() = default;
    // Converts the text `file` into the new project `name`; true when the
    // conversion stopped (after its own message), false when the project
    // stands registered.
    virtual bool convertProject(app::AppState& s, const QString& file, const QString& name) = 0;
};

// <data root>/ZELWIN/SIAGE when OCRDATA.TXT is there, else the data root.
QString OcrInputFolder();

// "OCR入力(&O)...".
void OcrDataIn(Manager& m, OcrProjectReader& reader, V2InputQuestions& questions);

// The Ver.1 project input ("Ver．1物件ﾃﾞｰﾀ変換入力..."): a Ver.1 project file
// (*.QDB) becomes a new project the same way: the file, the new name (the
// name dialog of a version-2 project), the check that no one holds the new database (lock
// "42", the project conversion input's), then the conversion.
class V1ProjectReader {
public:
    virtual ~V1ProjectReader() = default;
    // Converts the Ver.1 file `file` into the new project `name`; true when
    // the conversion stopped (after its own message), false when the project
    // stands registered.
    virtual bool convertV1Project(app::AppState& s, const QString& file, const QString& name) = 0;
};

void V1DataIn(Manager& m, V1ProjectReader& reader, V2InputQuestions& questions);

} // namespace projects
