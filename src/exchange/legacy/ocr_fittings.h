#pragma once
// The fittings of an optical-reader conversion: the rows of the work table
// `O_V1建具拾C1` become rows of the flat fitting table `O_建具拾C1` of the
// same database (symbols as cost-item codes, codes zero-filled, sizes
// right-aligned, names looked up, a minus row kept only after a
// surroundings item of class "2"), which TateguC1_Rebuild then splits into
// bodies and surroundings.
namespace platform::db {
class Connection;
}

namespace exchange::legacy {

class OcrKamokuCodes;
struct OcrRoad;

// Answers the rows written. Runs inside the conversion's transaction.
// On the Ver.1 road every row written takes the next `枝番` of one count
// over the run and `仕上区分ｺｰﾄﾞ` 0, class "6" carries no surroundings item,
// a specification class is taken only beside a specification code (three
// blanks: the item's class) and the specification code is looked up as it
// stands.
int OcrTrans_TateguCode(platform::db::Connection& project, platform::db::Connection& nameMaster, OcrKamokuCodes& codes,
                        const OcrRoad& road);

} // namespace exchange::legacy
