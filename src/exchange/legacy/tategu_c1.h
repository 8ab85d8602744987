#pragma once
// The flat fitting table of the older data (`O_建具拾C1`: per fitting a
// group of rows of one `連番`, the first the body's width line, the second
// its height line, any row one surroundings item when it has a
// `材料区分`) rebuilt into bodies (`O_建具拾１`) and surroundings
// (`O_建具拾２`) of the same database, both emptied first.
namespace platform::db {
class Connection;
}

namespace exchange::legacy {

enum class TateguC1Road {
    // Version-2 files: `仕上区分ｺｰﾄﾞ` 0 on bodies, SEQNO Null; a part of a
    // surroundings code is present when not blank and taken zero-filled.
    // Where the table carries this version's columns (a file this system
    // wrote) a body keeps its class, floors, formula (as its display
    // formula), multiplier and total, a surroundings row its formula,
    // multiplier and total; rows of type fittings (`タイプ区分` 1) stay out.
    Version2,
    // The optical reader: a part is present when not Null and taken as
    // stored.
    OpticalReader,
    // Version-1 files: as the optical reader, with `仕上区分ｺｰﾄﾞ` 0 on
    // bodies and surroundings.
    Version1,
};

// Answers the bodies written.
int TateguC1_Rebuild(platform::db::Connection& project, TateguC1Road road);

} // namespace exchange::legacy
