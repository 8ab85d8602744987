#pragma once
// The finish list of an optical-reader conversion: the sheet's finish-list
// lines of the work table `O_V1仕上ﾘｽﾄB1` become lines of the project's
// `O_仕上ﾘｽﾄB1` in the same database, with their keys, branch numbers,
// carried finish codes, memory recalls and finish-code references resolved,
// cost-item symbols turned into codes and the names looked up, the line's
// detail code in all 36 detail columns; then the output order of the head
// lines per building part and the branches of the detail codes.
#include <QString>

#include <map>

namespace platform::db {
class Connection;
}

namespace exchange::legacy {

// The cost-item symbol lookup of the sheets: a code zero-filled; "000" gives
// three blanks; a code whose text without zeros is a letter "A"-"Z" (by
// character codes) becomes the symbol's cost-item code from `科目記号`, or ""
// when the master lacks it; any other code comes back zero-filled.
// A Ver.1 file's symbols (Trans_Code_Kamoku) are read from the first
// character of the zero-filled code alone, no zeros removed, so a code that
// starts with a digit comes back as it is. `code` converts by the road the
// object was made for.
class OcrKamokuCodes {
public:
    explicit OcrKamokuCodes(platform::db::Connection& symbols, bool ver1 = false) : symbols_(symbols), ver1_(ver1) {}
    QString Trans_Code_Kamoku_OCR(const QString& code);
    QString Trans_Code_Kamoku(const QString& code);
    QString code(const QString& c) { return ver1_ ? Trans_Code_Kamoku(c) : Trans_Code_Kamoku_OCR(c); }

private:
    QString symbolCode(const QString& symbol);
    platform::db::Connection& symbols_;
    bool ver1_ = false;
    std::map<QString, QString> found_;
};

// Answers the lines written. Runs on the conversion's connection inside its
// transaction; a failure throws.
// On the Ver.1 road (`road`) the branch numbers of an item run 1, 2, 3,
// a blank conversion factor is kept as it stands and every line gets blank
// place codes and names.
struct OcrRoad;
int OcrTrans_SiageList(platform::db::Connection& project, platform::db::Connection& nameMaster, OcrKamokuCodes& codes,
                       const OcrRoad& road);

} // namespace exchange::legacy
