/*
 * Builds the proof-check services for a calculation and answers its fitting queries from the
 * project's database. Both use the connection given at construction, which this class does not
 * own.
 */
#include "main/takeoff_recalc.h"

#include "calc/proof/heya_cal_services.h"
#include "fittings/terms/tategu_jyoho.h"

namespace wiring {

std::unique_ptr<D9_Cal::HeyaCalServices>
TakeoffRecalcLinks::proofServices(const takeoff::screen::ProofRequest& request)
{
    calc::HeyaCalProofServices::Settings s;
    s.tatKigoInputX = request.tatKigoInputX;
    s.range = request.range;
    s.formulaPasses = request.formulaPasses;
    // The lambda copies this pointer, not the request, so the cache must outlive the services.
    // Index 0 is a hit; without a cache nothing is found.
    const mdlChgSQL::JidoEnzanCache* autos = request.autos;
    s.jidoEnzanFind = [autos](QStringView type, QStringView code) { return autos && autos->find(type, code) >= 0; };
    return std::make_unique<calc::HeyaCalProofServices>(project_, std::move(s));
}

bool TakeoffRecalcLinks::fitting(const D9_Cal::Resolver::FittingQuery& query, double skirtingMm,
                                 D9_Cal::Resolver::FittingValue& out)
{
    if (!project_) {
        // No connection gives a default value and success, while a platform error in the reads
        // below returns false.
        out = {};
        return true;
    }
    tategu_jyoho::TermEnv env;
    env.siageListKbn = siageListKbn_;
    env.openScreenSkirting = skirtingMm;
    try {
        const std::unique_ptr<tategu_jyoho::TermData> data =
            tategu_jyoho::DirectReads(*project_, tategu_jyoho::ReadMode::Screen, query.kind, env);
        tategu_jyoho::EngineTerms terms(*data, env);
        return terms.fitting(query, out);
    } catch (const platform::Error&) {
        return false;
    }
}

} // namespace wiring
