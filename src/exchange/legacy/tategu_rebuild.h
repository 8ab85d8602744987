#pragma once
// Operations that finish a project converted from older data: the fitting
// rebuild (shapes, formulas, counts, specification names with sizes) and the
// detail-item rows of the finish list, the exterior rooms' shape types, the
// trim of the extra specification lines, and the inside/outside names. Each
// works on the connection it is given, inside the caller's transaction.
#include <QString>
#include <QStringList>

namespace platform::db {
class Connection;
}

namespace modVer3Conv {

// Exterior rooms (`階ｺｰﾄﾞ1` "GG") with shape type "1", "2" or "3" get " "
// (no shape chosen). `seqList`: one line per room, CR, three blanks and its
// `ＳＥＱＮＯ` right-aligned in six characters (Null as 0). True when any.
bool GaibuKeijo_Clear(platform::db::Connection& project, QString* seqList);

// `規格名称２` … `規格名称５０` and `規格コード２` … `規格コード５０` of every
// `O_建具拾３` row: Null as "" and trailing blanks removed.
void C3_KikakuTrim(platform::db::Connection& project);

// The three inside/outside names ("外部", "内部", "雑"; codes 001-003, code
// class "A") added to the name table `table`.
void NaigaiMei_Add(platform::db::Connection& c, const QString& table);

struct HyojiSikiReport {
    int bodies = 0;
    int accessories = 0;
    int detailRows = 0;
    QStringList warnings;   // finish classes past the nine detail positions
};

// The rebuild of the copied fittings and the detail-item rows of the finish
// list of `project`: pass 1 bodies (shape code, display formula), pass 2
// accessories in key order (formula, multiplier, count, size in the
// specification name, continuation rows taking the accessory before them),
// pass 3 the `細目` rows of `拾い区分` 1, deleted first and written anew for
// every finish-list line, finish class (at most nine) and kind. Units'
// `内訳数量連動区分` are read from `unitMaster`.
HyojiSikiReport Tategu_HyojiSikiSet(platform::db::Connection& project, platform::db::Connection& unitMaster);

// Pass 3 alone, for fittings that already carry this version's formulas:
// the `細目` rows of `拾い区分` 1 deleted and written anew. Answers the rows
// written; classes past the ninth are named in `warnings`.
int Tategu_SaimokuSet(platform::db::Connection& project, QStringList* warnings);

} // namespace modVer3Conv
