#include "export/by_room/steps.h"

#include "app/locks.h"
#include "export/by_room/kubun.h"
#include "export/by_room/pattern.h"
#include "platform/messages.h"

namespace modOutTrv {

bool ByRoomSteps::prepare(TrvRunState& st)
{
    namespace mb = platform::mb;
    pattern_ = makeOtherKamokuSum::OutPattern_Get(st.choices.patternChecks);
    // The summary is rebuilt from a work file of the project under the
    // system-file lock in its work-file form; another holder refuses the
    // export before anything is touched.
    if (st.env.app) {
        if (!mdlChgSQL::SysFileLock(*st.env.app, true)) {
            platform::msgBox(QStringLiteral("ｼｽﾃﾑﾌｧｲﾙが編集中です。しばらくしてから再実行して下さい。"), mb::Exclamation,
                             QStringLiteral("確認"));
            return false;
        }
    }
    struct Unlock {
        app::AppState* app;
        ~Unlock()
        {
            if (app)
                mdlChgSQL::SysFileUnlock(*app, true);
        }
    } unlock{st.env.app};
    st.kubunCodeAry.clear();
    st.kubunNameAry.clear();
    if (st.args.perKubun == 1) {
        try {
            SiageKbnList_Get(st, *st.env.project);
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
            return false;
        }
    }
    // The statement builder of this output is not there yet: nothing is
    // written.
    platform::msgBox(QStringLiteral("TRELVAN標準TXT出力に失敗しました。"), mb::Exclamation);
    return false;
}

TrvKindSteps& ExportSteps::of(const TrvRunState& st)
{
    if (st.outKind == ByPartRoom)
        return byRoom_;
    return costItem_;
}

bool ExportSteps::prepare(TrvRunState& st)
{
    return of(st).prepare(st);
}

bool ExportSteps::details(TrvRunState& st, int version)
{
    return of(st).details(st, version);
}

bool ExportSteps::finish(TrvRunState& st, int version)
{
    return of(st).finish(st, version);
}

} // namespace modOutTrv
