/*
 * Each conversion runs behind its own window: it is shown before the converter starts, passed to
 * the converter, and closed after it returns. The result tells the caller whether the run was
 * stopped.
 */
#include "main/ocr_input_files.h"

#include "exchange/legacy/ocr_driver.h"
#include "exchange/legacy/ui/ocr_conversion_view.h"
#include "exchange/legacy/ver1_conversion.h"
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

bool OcrInputFiles::convertV1Project(app::AppState& s, const QString& file, const QString& name)
{
    // the preparation, the six data steps, the options, code classes and
    // nine name tables
    exchange::legacy::ui::OcrConversionView view(QStringLiteral("Ver.1データ変換"), QStringLiteral("Ｖ１ﾃﾞｰﾀ変換準備中"), 24);
    view.show();
    // Main1 answers with a number, so 0 becomes false and anything else true.
    const bool stopped = Frm_Ver1_T::Main1(s, file, name, platform::Messages::current(), &view) != 0;
    view.close();
    return stopped;
}

} // namespace wiring
