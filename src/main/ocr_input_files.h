#pragma once
// The optical-reader conversion behind the manager's projects::OcrProjectReader:
// the conversion window shown while the text becomes a project.
#include "projects/ocr_input.h"

namespace wiring {

class OcrInputFiles : public projects::OcrProjectReader {
public:
    bool convertProject(app::AppState& s, const QString& file, const QString& name) override;
};

} // namespace wiring
