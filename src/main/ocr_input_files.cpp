#include "main/ocr_input_files.h"

#include "exchange/legacy/ocr_driver.h"
#include "exchange/legacy/ui/ocr_conversion_view.h"
#include "platform/messages.h"

namespace wiring {

bool OcrInputFiles::convertProject(app::AppState& s, const QString& file, const QString& name)
{
    exchange::legacy::ui::OcrConversionView view;
    view.show();
    const bool stopped = exchange::legacy::Main2_OCR(s, file, name, platform::Messages::current(), &view);
    view.close();
    return stopped;
}

} // namespace wiring
