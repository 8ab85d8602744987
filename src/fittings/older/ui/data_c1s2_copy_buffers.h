#pragma once
// The copy buffers of the older fittings window: the fittings copied from
// the list (ｺﾋﾟｰ, 切り取り; 行挿入(ｺﾋﾟｰ) puts them back) and the block
// copied from the surroundings grid or the reference.
#include "fittings/older/older_store.h"

#include <QString>
#include <vector>

namespace fittings::older::ui {

// The codes behind the names of a copied surroundings row.
struct OcCopiedCodes {
    QString materialCode, specCode, materialName, specName;
};

class OcCopyBuffers {
public:
    // The fittings of the selected list rows, as stored.
    store::CopiedFittings copy_;
    // The copy of a surroundings block: its columns, whether it took whole
    // rows, and the codes behind its names, one entry per row.
    std::vector<OcCopiedCodes> copiedCodes_;
    std::vector<Surrounding> copiedRows_; // the rows copied, whole
    int copyCol1_ = -1, copyCol2_ = -1;
    bool copyWholeRows_ = false;
};

} // namespace fittings::older::ui
