#pragma once
// The optical-reader conversion: one optical-reader text file becomes a new
// project. The text is read whole first (an unreadable file or line makes
// nothing); then the project is built from the empty template with the
// new-project steps, and in one transaction on it the work tables are
// created and filled, the six data steps run (fittings into the flat table,
// the flat table into bodies and surroundings, finish list, rooms, take-off
// lines, outline with timber), the work tables are dropped and the exterior
// rooms' shape types cleared; only then is the project registered. A
// failure anywhere leaves nothing of it.
//
// The project manager's OCR input run (its file and name questions and its
// lock) calls Main2_OCR; it shows "変換処理が終了しました。再計算してください。"
// when the result is false.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace app {
struct AppState;
}
namespace platform {
class Messages;
}
namespace platform::db {
class Connection;
}

namespace exchange::legacy {

// Told each step's label before the step runs ("建具拾い１ﾃﾞｰﾀ変換中" …);
// a window shows it.
class OcrConversionWindow {
public:
    virtual ~OcrConversionWindow() = default;
    virtual void setInfo(const QString& label) = 0;
};

struct OcrConversionReport {
    int unknownKinds = 0;       // lines of an unknown kind, skipped
    QString exteriorSeqList;    // rooms whose shape type was cleared (GaibuKeijo_Clear)
};

// The six data steps on the work tables of `project` (inside the caller's
// transaction): fittings into the flat table, the flat table into bodies and
// surroundings, finish list, rooms, take-off lines, outline with timber.
// Names are looked up in `names`; the cost-item symbols and the settings
// master named by the project's option row are opened through `s`. Each
// step's label is told to `window` before it runs.
// `road`: whose rules the steps follow (legacy/ocr_codes.h); a sheet's by
// default.
struct OcrRoad;
void OcrTrans_DataSteps(app::AppState& s, platform::db::Connection& project, platform::db::Connection& names,
                        OcrConversionWindow* window, const OcrRoad& road);

// The data stage on the new project's connection (inside the caller's
// transaction): work tables, the read rows, the six steps, the drop and
// the exterior fix. The masters are opened through `s`.
OcrConversionReport OcrTrans_Steps(app::AppState& s, platform::db::Connection& project, const QByteArray& text,
                                   OcrConversionWindow* window);

// Returns true when the conversion stopped before its end (the name
// refused, the overwrite answered No, the text unreadable, a step failed:
// each told in `box`), false when the project stands registered.
bool Main2_OCR(app::AppState& s, const QString& ocrFileName, const QString& projectName, platform::Messages& box,
               OcrConversionWindow* window = nullptr);

} // namespace exchange::legacy
