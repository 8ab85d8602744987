#pragma once
// The earlier optical-reader input (the dialog OCR_dbname, "ＯＣＲ入力"): the
// typed name checked, a version-1 work database built in this system's own
// format (a private SQLite file holding the optical-reader work tables, the
// option row with the installation's master names and the code-class and
// name tables), the optical-reader text or the ZERAV data read into it,
// then the Ver.1 conversion (legacy/ver1_conversion.h) of that database
// into the new project, which the opener then shows. The work database is
// removed whatever happens.
#include "exchange/legacy/ocr_work.h"

#include <QString>

#include <array>
#include <cstdint>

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

class OcrConversionWindow;

// What the opener hands the dialog.
struct OcrDbnameSource {
    OcrSource kind = OcrSource::ReaderText;      // ZERAV data, or optical-reader data (M80_OCR)
    QString ocrFilePath;                         // the optical-reader text (ReaderText)
    QString tempFolder;                          // the folder of OCRDATA2.TXT and QZMEIM.BTR (Zerav)
    OcrEmptying clearSwitch = OcrEmptying::Keep; // the reader's empty switch
};

// The dialog's checks of a typed name: the message that refuses it, or an
// empty text. The key filter of the name box drops the characters of
// OcrDbnameDropped().
QString OcrDbnameRefusal(const QString& typed);
bool OcrDbnameDropped(QChar c);

// The nine master names of the option row of `source` (its `オプション`)
// written as the only row of the work database's `オプション`; master
// database names ("Q80_" + name) as the file names a version-1 file holds
// (name + ".MDF"). Nothing when the source has no row.
void Opt_CopyMstNames(platform::db::Connection& target, platform::db::Connection& source);

// The road of Ｏ Ｋ after the name checks: the work database, the read, the
// Ver.1 conversion. 0 when the project `name` was made and registered, 1
// when it stopped after its message.
std::uint8_t OcrDbname_Convert(app::AppState& s, const QString& name, const OcrDbnameSource& source,
                               platform::Messages& box, OcrConversionWindow* window = nullptr);

// The last serial numbers of the eleven optical-reader tables of a file
// (`連番`; `連番D1` of `O_仕上拾Ｄ９`, `連番E1` of `O_木材拾E9`) and the last
// SEQNO of seven of them, 32-bit.
struct OcrCounters {
    std::array<std::int32_t, 11> serial{};
    std::array<std::int32_t, 7> seqno{};
};

// Fills `counters` from the tables of `file` (a work database or a Ver.1
// file): a table with rows sets its counters, an empty one leaves them,
// those of `O_仕上拾Ｄ９` and `O_木材拾E9` become 0. A table the file lacks
// is told ("テーブルを開くことができません。", one box a table, then
// "オープン処理でエラーが発生しました。処理を終了します。") and nothing is
// set; false then.
bool 連番MAX値取得(platform::db::Connection& file, OcrCounters& counters, platform::Messages& box);

} // namespace exchange::legacy
