/*
 * Turns one optical-reader text into a registered project, in three layers. Main2_OCR parses the
 * text first, to refuse a bad one before anything exists, then has CreateOutsideProject build the
 * project and call OcrTrans_Steps on its connection. That function parses the same bytes again,
 * fills the work tables, runs OcrTrans_DataSteps on them and drops them. OcrTrans_DataSteps takes
 * the names master and the road as arguments, so it can serve Ver.1 rows as well as a sheet's.
 */
#include "exchange/legacy/ocr_driver.h"

#include "app/appstate.h"
#include "app/project_masters.h"
#include "app/schema/databases.h"
#include "exchange/legacy/ocr_codes.h"
#include "exchange/legacy/ocr_finishlist.h"
#include "exchange/legacy/ocr_fittings.h"
#include "exchange/legacy/ocr_outline.h"
#include "exchange/legacy/ocr_takeoff.h"
#include "exchange/legacy/ocr_text.h"
#include "exchange/legacy/ocr_work.h"
#include "exchange/legacy/tategu_c1.h"
#include "exchange/legacy/tategu_rebuild.h"
#include "exchange/outside/outside_project.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QFile>

namespace exchange::legacy {

namespace {

void ocrDriverInfo(OcrConversionWindow* window, const char16_t* label)
{
    if (window)
        window->setInfo(QString::fromUtf16(label));
}

// A master of the new project by the option row's index, or the system's
// default when the row names none.
std::unique_ptr<platform::db::Connection> ocrDriverMaster(app::AppState& s, platform::db::Connection& project, int index,
                                                          const char16_t* fallback)
{
    // The name comes from the project's own option row, so that row must be filled by now; a name
    // of blanks counts as none and gives the fallback.
    QString name = app::GetBukkenMstName(project, index).trimmed();
    if (name.isEmpty())
        name = QString::fromUtf16(fallback);
    return s.openDatabase(name);
}

} // namespace

void OcrTrans_DataSteps(app::AppState& s, platform::db::Connection& project, platform::db::Connection& names,
                        OcrConversionWindow* window, const OcrRoad& road)
{
    auto symbols = s.openDatabase(QString::fromUtf16(schema::kCostItemSymbols));
    auto settings = ocrDriverMaster(s, project, 16, schema::kCostItemSettings);
    // Holds a reference to the symbols connection, which is declared earlier and so outlives it.
    // The one object serves the fittings, the finish list and the outline, so a symbol found in
    // one step is answered from memory in the next.
    OcrKamokuCodes codes(*symbols, road.ver1);
    ocrDriverInfo(window, u"建具拾い１ﾃﾞｰﾀ変換中");
    OcrTrans_TateguCode(project, names, codes, road);
    ocrDriverInfo(window, u"建具拾い２ﾃﾞｰﾀ変換中");
    // Works on the flat fitting rows the step above has just written, so the two cannot be
    // swapped.
    TateguC1_Rebuild(project, road.ver1 ? TateguC1Road::Version1 : TateguC1Road::OpticalReader);
    ocrDriverInfo(window, u"仕上表ﾃﾞｰﾀ変換中");
    OcrTrans_SiageList(project, names, codes, road);
    ocrDriverInfo(window, u"仕上拾いﾃﾞｰﾀ変換中");
    OcrTrans_SiageD1(project, names, road);
    OcrTrans_SiageD9(project);
    OcrTrans_Gaiyo(project, names, *settings, codes, road, window);
}

OcrConversionReport OcrTrans_Steps(app::AppState& s, platform::db::Connection& project, const QByteArray& text,
                                   OcrConversionWindow* window)
{
    OcrConversionReport report;
    ocrDriverInfo(window, u"OCRﾃﾞｰﾀ変換準備中");
    const TransferModule::OcrReadResult read = TransferModule::OcrText_Parse(text);
    // The exception carries the failure out through the creation callback. Text that came by way
    // of Main2_OCR has already passed this same test.
    if (read.failedLine)
        throw platform::Error(5, read.message);
    report.unknownKinds = read.unknownKinds;
    CreateTableOCR_Main(project, exchange::legacy::OcrWorkTables::Create);
    TransferModule::OcrText_Write(project, read, exchange::legacy::OcrEmptying::Keep);

    auto names = ocrDriverMaster(s, project, 1, schema::kNameMasterTemplate);
    OcrTrans_DataSteps(s, project, *names, window, OcrRoad{});
    // The version row is the new-project steps' own.
    CreateTableOCR_Main(project, exchange::legacy::OcrWorkTables::Drop);
    // The exterior fix always runs.
    modVer3Conv::GaibuKeijo_Clear(project, &report.exteriorSeqList);
    return report;
}

bool Main2_OCR(app::AppState& s, const QString& ocrFileName, const QString& projectName, platform::Messages& box,
               OcrConversionWindow* window)
{
    namespace mb = platform::mb;
    QFile f(ocrFileName);
    if (!f.open(QIODevice::ReadOnly)) {
        box.msgBox(QStringLiteral("OCRﾃﾞｰﾀﾌｧｲﾙ｢%1｣が読めません。").arg(ocrFileName), mb::Exclamation, QStringLiteral("確認"));
        return true;
    }
    const QByteArray text = f.readAll();
    f.close();
    // The whole text is read before anything is made.
    const TransferModule::OcrReadResult read = TransferModule::OcrText_Parse(text);
    if (read.failedLine) {
        box.msgBox(read.message, mb::Exclamation, QStringLiteral("確認"));
        return true;
    }
    OcrConversionReport report;
    // The callback fills report by reference, so its contents count only once the outcome is
    // Created.
    const auto outcome = outside::CreateOutsideProject(s, projectName, box, [&](platform::db::Connection& c) {
        report = OcrTrans_Steps(s, c, text, window);
    });
    if (outcome != outside::OutsideCreation::Created)
        return true;
    // The project already stands registered here, so this is a notice only and the result stays
    // false.
    if (!report.exteriorSeqList.isEmpty())
        box.msgBox(QStringLiteral("外部仕上で形状ﾀｲﾌﾟ=1､2､3の明細があります。\r下記のSEQNOの明細は形状ﾀｲﾌﾟを｢形状未選択｣として変換します。") +
                       report.exteriorSeqList,
                   mb::Exclamation);
    return false;
}

} // namespace exchange::legacy
