#pragma once
// The finish list of an optical-reader conversion: the sheet's finish-list
// lines of the work table `O_V1仕上ﾘｽﾄB1` become lines of the project's
// `O_仕上ﾘｽﾄB1` in the same database, with their keys, branch numbers,
// carried finish codes, memory recalls and finish-code references resolved,
// cost-item symbols turned into codes and the names looked up; then the
// output order of the head lines per building part.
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
class OcrKamokuCodes {
public:
    explicit OcrKamokuCodes(platform::db::Connection& symbols) : symbols_(symbols) {}
    QString Trans_Code_Kamoku_OCR(const QString& code);

private:
    platform::db::Connection& symbols_;
    std::map<QString, QString> found_;
};

// Answers the lines written. Runs on the conversion's connection inside its
// transaction; a failure throws.
int OcrTrans_SiageList(platform::db::Connection& project, platform::db::Connection& nameMaster, OcrKamokuCodes& codes);

} // namespace exchange::legacy
