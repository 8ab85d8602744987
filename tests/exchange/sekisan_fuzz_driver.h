#pragma once
// The checks of the building-estimating reader's fuzz target, shared with
// the test that replays found inputs: a read either gives a table whose
// stored lines hold 46 fields each, or one refusal whose line index lies in
// the file; padded codes have their widths. Returns the failed check's
// name, nullptr when every check held.
#include "exchange/outside/conv_code.h"
#include "exchange/outside/sekisan_input.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace sekisan_fuzz {

inline const char* runInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ModConvCode::ConvCode codes;
    exchange::outside::SekisanReadError error;
    const auto table = exchange::outside::ReadSekisanBytes(bytes, codes, &error);
    if (!table) {
        if (error.line < 0 || error.line > bytes.count('\n') + bytes.count('\r'))
            return "refusal line outside the file";
        if (!error.message.endsWith(QString::number(error.line)))
            return "refusal without its line";
        return nullptr;
    }
    for (const auto& l : table->lines) {
        if (!l.isEmpty() && l.size() != exchange::outside::kSekisanReadFields)
            return "stored line without 46 fields";
        for (qsizetype n = 0; n < l.size(); ++n)
            if (l[n].contains(u',') || l[n].contains(u'"'))
                return "stored field holding a comma or a quote";
    }
    for (const auto& r : codes.koshuList())
        if (r.code.size() != 7 || (!r.detailCode.isEmpty() && r.detailCode.size() != 7))
            return "work-type code not 7 digits";
    for (const auto& r : codes.buiList())
        if (r.code.size() != 4)
            return "part code not 4 digits";
    if (table->maxBasement < 0 || table->maxFloor < 0 || table->maxPenthouse < 0)
        return "negative floor";
    return nullptr;
}

} // namespace sekisan_fuzz
