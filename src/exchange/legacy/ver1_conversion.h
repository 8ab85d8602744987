#pragma once
// The conversion of one Ver.1 project file into a new project of this
// version, shown on the conversion window "Ver.1データ変換".
//
// A Ver.1 file is a Jet database whose tables carry the layouts of the
// optical-reader work tables under their own names (`O_建具拾C1`,
// `O_仕上ﾘｽﾄB1`, `O_仕上拾Ｄ１` …); a work database this system builds from an
// optical-reader text (OCR_dbname) carries the work tables themselves
// (`O_V1…`). Main1 takes either as its source.
//
// The run: the name master the file's option row names ("Q80_" + the name
// less its extension), or after a question the standard one; then the new
// project from the empty template with the new-project steps and, in one
// transaction on it, the source's tables copied into the work tables, the
// six data steps on the Ver.1 road (legacy/ocr_driver.h, legacy/ocr_codes.h:
// the file's own name tables looked up first, its cost-item symbols by
// their first character), the file's options, code classes and nine name
// tables, the cost-item structure from its cost items, the formula decimal
// setting cleared, the version row, the work tables dropped and the
// exterior rooms' shape types cleared; the project is registered only after
// all of that.
// A failure or a No leaves nothing.
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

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
}

namespace Frm_Ver1_T {

// The eleven optical-reader tables of a Ver.1 file in their order (the
// outline A11, A12, A2, A3, A4, the finish list, fittings, rooms, lines,
// timber rooms and lines), each with the work table of its layout.
struct V1Table {
    const char16_t* file;
    const char16_t* work;
};
std::span<const V1Table> V1Tables();
// The stored name of `t` in `source`: under the file's name, else (a work
// database of a text) under the work table's; none when it has neither.
std::optional<QString> V1StoredTable(platform::db::Connection& source, const V1Table& t);

// The name master whose names the conversion looks up, from the source's
// `オプション`.`名称ﾏｽﾀｰ` (its last four bytes, the extension, cut): "Q80_" +
// that name when such a master exists, else after the question the
// standard "Q80_名称ﾏｽﾀｰ". No value when the question is answered Cancel.
std::optional<QString> V1NameMaster(app::AppState& s, platform::db::Connection& source, platform::Messages& box);

// The data stage on the new project's connection (inside the caller's
// transaction). Throws platform::Error naming the table that failed.
// Answers the SEQNO list of the exterior rooms whose shape type was cleared.
QString V1Trans_Steps(app::AppState& s, platform::db::Connection& source, platform::db::Connection& project,
                      const QString& nameMaster, exchange::legacy::OcrConversionWindow* window);

// The options, code classes and nine name tables of the source written into
// the project (part of the data stage).
void V1Trans_Options(platform::db::Connection& source, platform::db::Connection& project, const QString& nameMaster);
void V1Trans_NameTables(platform::db::Connection& source, platform::db::Connection& project,
                        exchange::legacy::OcrConversionWindow* window);
// The cost-item structure (`O_概要３`, `オプションV4`) from the file's cost
// items (the work table `O_V1建物科目A2`, before it is dropped), after the
// data steps, and the version row, after the formula
// decimal setting is cleared.
void V1Trans_A3Set(platform::db::Connection& project);
void V1Trans_Version(platform::db::Connection& project, exchange::legacy::OcrConversionWindow* window);

// Converts `source` into the new project `V2FileName` (without "Q80_").
// 0 when the project was made and registered; 1 when it was refused (the
// name master question, the overwrite question) or failed, after its
// message.
std::uint8_t Main1(app::AppState& s, platform::db::Connection& source, const QString& V2FileName,
                   platform::Messages& box, exchange::legacy::OcrConversionWindow* window = nullptr);
// The same from a Ver.1 file, read into a private work copy first (the
// work copy of the Ver.2 input, worktransfer/v2_import.h; the file is never
// changed, an unreadable one told with its name).
std::uint8_t Main1(app::AppState& s, const QString& V1FileName, const QString& V2FileName, platform::Messages& box,
                   exchange::legacy::OcrConversionWindow* window = nullptr);

} // namespace Frm_Ver1_T
