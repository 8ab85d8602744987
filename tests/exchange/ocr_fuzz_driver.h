#pragma once
// The checks of the optical-reader text's fuzz target, shared with the test
// that replays found inputs: a read either refuses one line that lies in the
// file, naming it, and keeps no row; or every row holds a value for each
// column of its table, its kind in 区分, and no more rows than lines used.
// Returns the failed check's name, nullptr when every check held.
#include "exchange/legacy/ocr_text.h"

#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

namespace ocr_fuzz {

inline const char* runInput(const std::uint8_t* data, std::size_t size)
{
    using namespace TransferModule;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const OcrReadResult r = OcrText_Parse(bytes);
    if (r.linesRead < 0 || r.linesUsed + r.unknownKinds > r.linesRead)
        return "more lines used or skipped than read";
    if (r.failedLine) {
        if (r.failedLine > r.linesRead)
            return "refusal line outside the file";
        if (!r.message.contains(QString::number(r.failedLine)))
            return "refusal without its line";
        for (const auto& t : r.tables)
            if (!t.rows.empty())
                return "rows kept after a refusal";
        return nullptr;
    }
    static const char16_t* const kinds[] = {u"A1", u"A1", u"A2", u"A3", u"A4", u"B1", u"C1", u"D1", u"D9", u"E1", u"E9"};
    std::size_t rows = 0;
    for (int t = 0; t < kOcrTableCount; ++t) {
        const auto& table = r.tables[std::size_t(t)];
        if ((t == kOcrA11 || t == kOcrA12) && table.rows.size() > 1)
            return "outline table with more than one row";
        for (const auto& row : table.rows) {
            if (row.size() != std::size_t(table.columns.size()))
                return "row without a value per column";
            if (row[0].toDisplayText() != QStringView(kinds[t]))
                return "row of another kind";
        }
        rows += table.rows.size();
    }
    if (rows > std::size_t(r.linesUsed))
        return "more rows than lines used";
    return nullptr;
}

} // namespace ocr_fuzz
