#pragma once
// The data the formula engine asks for while the lines of stored rooms are
// evaluated in a batch (the calculation run, the proof checks): automatic
// formulas from the run's copy of 自動演算式, fitting terms from the run's
// fitting rows, and the shot-outline sides and pillar perimeters of the
// rooms. Everything is read once per run, so that a line never waits on the
// database. The stored rooms (dimensions, room values, sides, memory
// formulas) are read in one walk per table as well and set into the context
// room by room through loadRoom; a run that changes rooms calls load again.
#include "app/caches.h"
#include "fittings/terms/tategu_jyoho.h"
#include "takeoff/formula/d9_cal.h"
#include "takeoff/roomcalc/func_kobai.h"
#include "takeoff/roomcalc/memory_cal.h"

#include <QHash>
#include <cstdint>
#include <vector>

namespace platform::db { class Connection; }

namespace calcporland {

// The run's options that the evaluation of a line depends on.
struct BatchOptions {
    bool tatKigoInputX = false;     // X may be part of fitting symbols
    int kobaiKeta = 2;              // decimals of the roof slope coefficient
    bool gyokeiSiji = false;        // 行計指示: registers add values rounded to two decimals
    std::uint8_t tateguKaiko = 0;   // 建具開口指示: zero applies the 0.5 rule to fittings
    int siageListKbn = 0;           // 仕上リスト区分: non-zero looks fittings up by the line's unit
};

class BatchResolver final : public D9_Cal::Resolver {
public:
    // `db` holds the rooms (both take-off kinds), their shape rows, memory
    // formulas, shot outlines and pillars; `fittings` the run's fitting rows
    // (a loaded tategu_jyoho::TermCache, rooms by 連番); `autos` the run's
    // automatic formulas, loaded. All three must outlive the resolver.
    BatchResolver(platform::db::Connection& db, tategu_jyoho::TermData& fittings,
                  const mdlChgSQL::JidoEnzanCache& autos, const BatchOptions& options);

    // Reads the rooms (values, running numbers, shot codes, memory
    // formulas), the shot-outline sides and the pillars. Throws platform::Error when a table cannot be
    // read (the run then stops as for any read failure).
    void load();

    // Prepares `ctx` for the lines of the stored room `roomKey` (キー１) of
    // take-off kind `hiroiKbn` (1 finish, 2 type): this resolver and the run's
    // options, the room key and kind, the registers cleared, then the room's
    // values, its category and its memory formulas evaluated, as
    // D9_Cal::Heya_DataSet does from the database, from the rows read by
    // load. False when the room row is missing. `ctx` keeps a pointer to
    // the memory formula texts of `siki` for the symbol display.
    bool loadRoom(D9_Cal::Context& ctx, D9_Cal::MemorySiki& siki, double roomKey, int hiroiKbn);

    QStringView autoFormula(QChar shapeType, QStringView code) override;
    // The side of the room's shot outline, else the pillar of the room, of
    // that name; 0 when neither has it (a room without a row has shot code 0).
    bool shotSideOrPillar(double roomKey, int kind, QStringView name, double& value) override;
    // The fitting term through the run's fitting rows, for the room's 連番.
    bool fitting(const FittingQuery& query, FittingValue& out) override;

    const D9_Cal::HeyaDataSetOptions& dataSetOptions() const { return dataSet_; }

private:
    using Symbols = std::vector<takeoff::KigoLength>;
    struct Room {
        qint64 seq = 0;      // 連番
        qint64 shotCode = 0; // ショットコード
        D9_Cal::StoredRoom values;
        std::vector<D9_Cal::MemoryRow> memory; // in コード order
    };
    const Room* room(double roomKey, int kind) const;
    bool expandShot(double shotCode, QStringView formula, QString& out) const;

    platform::db::Connection& db_;
    const mdlChgSQL::JidoEnzanCache& autos_;
    BatchOptions options_;
    tategu_jyoho::TermEnv env_;
    tategu_jyoho::EngineTerms terms_;
    D9_Cal::HeyaDataSetOptions dataSet_;
    QHash<qint64, Room> rooms_[2];      // finish, type: キー１ -> room
    QHash<qint64, Symbols> shotSides_;  // ショットコード -> sides in 枝番 order
    QHash<qint64, Symbols> pillars_[2]; // finish, type: 柱型キー１ -> pillars in 枝番 order
};

} // namespace calcporland
