#pragma once
// The optical-reader and Ver.1 conversions behind the manager's
// projects::OcrProjectReader and projects::V1ProjectReader: the conversion
// window shown while the text or the file becomes a project.
#include "projects/ocr_input.h"

namespace wiring {

class OcrInputFiles : public projects::OcrProjectReader, public projects::V1ProjectReader {
public:
    bool convertProject(app::AppState& s, const QString& file, const QString& name) override;
    bool convertV1Project(app::AppState& s, const QString& file, const QString& name) override;
};

} // namespace wiring
