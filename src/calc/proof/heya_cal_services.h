#pragma once
// The services the room calculation of the open take-off room asks of the
// proof checks and the source-room expansion: the normalising of a line's
// multiplication marks, the live line checks with the take-off formula rules
// (their findings go to the take-off error list), the fitting symbol table
// the checks read, and the per-area quantities of the room's source rooms.
// Shot and pillar expansion stay with the take-off screen's own services.
#include "platform/db/connection.h"
#include "takeoff/roomcalc/heya_cal.h"
#include "takeoff/roomcalc/memory_cal.h"
#include "takeoff/roomcalc/siryo.h"

#include <QString>
#include <QStringView>
#include <functional>

namespace calc {

class HeyaCalProofServices : public D9_Cal::HeyaCalServices {
public:
    struct Settings {
        bool tatKigoInputX = false;                 // X and x may be part of fitting symbols
        finishlist::SiryoRange range = finishlist::SiryoRange::defaults(); // 資料数量設定 of the project
        // The pair (shape type, code) has an automatic formula; empty: the
        // open project's automatic formulas held in memory.
        std::function<bool(QStringView shapeType, QStringView code)> jidoEnzanFind;
        // The symbol and character passes of the formula language over the
        // normalised formula (registers against the line's registration table,
        // fitting symbols against the table read for this calculation); true
        // when a fault was reported. Empty: the passes are not run.
        std::function<bool(D9_Cal::Context&, const D9_Cal::LineCheckArgs&, const D9_Cal::TateguKigoTable&)>
            formulaPasses;
    };

    // `project`: the open project's connection (fittings, source rooms);
    // nullptr reads nothing.
    HeyaCalProofServices(platform::db::Connection* project, Settings settings);

    QString expMulMarkConv(QStringView formula) override;
    bool lineChecks(D9_Cal::Context& ctx, const D9_Cal::LineCheckArgs& args) override;
    void tateguKigoRead() override;
    void tateguKigoClear() override;
    void motoHeyaD9Cal(D9_Cal::Context& ctx, const QString& sourceFloor, const QString& sourceRoomNo, int kind,
                       std::array<D9_Cal::Currency, 5>& siryo) override;
    // The source-room checks of the open room (its findings go to the error list).
    void motoHeyaChk(D9_Cal::Context& ctx, const D9_Cal::OpenRoom& room, const platform::GridModel& memory) override;

    // The fitting symbols of the calculation running now (empty outside it,
    // except for the maps, which keep what the last calculation read).
    const D9_Cal::TateguKigoTable& tateguKigo() const { return tategu_; }

private:
    platform::db::Connection* project_;
    Settings settings_;
    D9_Cal::TateguKigoTable tategu_;
};

} // namespace calc
