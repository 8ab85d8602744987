#pragma once
// The small text rules the optical-reader steps share: codes zero-filled,
// names cut and padded by bytes, sizes right-aligned.
#include "platform/value.h"

#include <QString>

#include <map>
#include <tuple>

namespace platform::db {
class Connection;
}

namespace exchange::legacy {

// Whose rules the data steps follow: a sheet read by the optical reader, or
// a Ver.1 project file, whose tables carry the same layouts. On the Ver.1
// road the cost-item symbols are read from their first character, names are
// looked up in the file's own name tables before the name master, and the
// steps write the columns a Ver.1 file leaves to its converter (finish
// class 0, blank place codes and names).
struct OcrRoad {
    bool ver1 = false;
    // The Ver.1 file (or the work database of a text) whose name tables
    // are looked up first; none on the optical reader's road.
    platform::db::Connection* file = nullptr;
};

// The names of the name tables by their codes, from the road's file first
// (a row found there gives its name, blank or not) and then from the name
// master; Null when neither has the row. `group` Null: by `分類3` alone.
class OcrNameLookup {
public:
    OcrNameLookup(platform::db::Connection& nameMaster, const OcrRoad& road) : master_(nameMaster), road_(road) {}
    platform::Value find(const QString& table, const QString& group, const QString& item);

private:
    platform::db::Connection& master_;
    const OcrRoad& road_;
    std::map<std::tuple<QString, QString, QString, bool>, platform::Value> found_;
};

// Null, Empty or a text that trims to nothing.
bool OcrBlank(const platform::Value& v);
// Each blank before the first other character as "0" ("  1" -> "001",
// " 1 " -> "01 "); "" stays "".
QString OcrLeadZero(const QString& code);
// A name cut to `bytes` Shift-JIS bytes at a character boundary and padded
// with blanks to them.
QString OcrPadName(const QString& name, int bytes);
// A size as written on a sheet: leading blanks dropped, the other blanks
// read as zeros, right-aligned by blanks to `width` (a longer one whole).
QString OcrSizeForm(const QString& size, int width);

} // namespace exchange::legacy
