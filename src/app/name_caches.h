#pragma once
// The name caches of an open project: the name tables of the project and of
// its name master, and the unit master, each read by one query and then
// searched in memory, so that a grid, a check or a summary of thousands of
// rows issues no query per row.
//
// A cache is named by its kind (meisho::cacheKind): 1 to 6, 8, 9 and 31 to
// 33 the name master's tables, the same + 10 the project's, 20 the unit
// master. A project kind's miss goes on to its master kind, so a code
// resolves in the project's own names first. 部屋名称 has no kind; kinds 9
// and 19 are never loaded; any number that is no kind is ignored by load
// and clear and finds nothing.
//
// Several screens of one project use the same kinds at once. A load takes a
// hold on its kind and always reads the table afresh; a clear gives a hold
// back, and the kind empties only when nobody holds it any longer.
#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace modMstBuf {

struct MstCodeName {
    QString code; // the key column as stored (Null as ""), nothing trimmed
    QString name; // 分類名称 or 単位名称 as stored (Null as "")
};

class MstBuf {
public:
    // Most rows a kind holds; a larger table fails the load.
    static constexpr int kMaxRows = 32767;
    static constexpr int kMaxUnits = 255;

    // Takes a hold on `kind` and reads its table afresh from `db` (the
    // kind's database: the name master, the project or the unit master; see
    // meisho::cacheKind). A failure (a database error, more rows than the
    // kind holds) is thrown as platform::Error and leaves the content as it
    // was; the hold is taken all the same, so the caller's clear balances it.
    void load(int kind, platform::db::Connection& db);
    // Gives one hold on `kind` back; the kind empties when none is left.
    void clear(int kind);

    // The name of the first entry whose code equals `code` exactly (case,
    // width and blanks count); for the grouped kinds 8 and 18 `code` is the
    // 分類2 and `item` the 分類3. A project kind goes on to its master kind.
    // "" when nothing is found.
    QString getName(int kind, const QString& code, const QString& item = {}) const;
    // The same; `found` is set to -1 when an entry was found, else 0.
    QString getNameChk(int kind, const QString& code, const QString& item, int& found) const;
    // The entry found, or none.
    const MstCodeName* find(int kind, const QString& code, const QString& item = {}) const;

    // Entries held by `kind` (rows for the grouped kinds); holds on it.
    int count(int kind) const;
    int holds(int kind) const;

private:
    struct Cache {
        std::vector<MstCodeName> entries;
        QHash<QString, int> index; // code (grouped: 分類2 + '\x1f' + 分類3) -> first entry
        int holds = 0;
    };
    static constexpr int kKinds = 44;
    Cache* slot(int kind);
    const Cache* slot(int kind) const;
    const MstCodeName* findIn(int kind, const QString& key) const;

    std::array<Cache, kKinds> caches_;
};

// The name of a specification (`摘要名称`, group code `分類2`, item code
// `分類3`), which no cache holds: read from `project` first, then from
// `nameMaster` (either may be null); "" when neither has it. Database errors
// go to the caller.
QString ReadSpecName(platform::db::Connection* project, platform::db::Connection* nameMaster, const QString& group,
                     const QString& item);

// `内訳数量連動区分` of a unit of the unit master, "" when it has no such unit.
QString Get_TaniRendoKbn(platform::db::Connection& unitMaster, const QString& unitCode);

// The units whose `内訳数量連動区分` is "0", in the order the database gives
// them, and a condition over `column` true for exactly those units, with its
// values bound: "(単位 = ? OR 単位 = ?)". No condition when there is no such
// unit, which callers must not embed.
struct TaniRendoWhere {
    QStringList codes;
    QString condition;
    platform::db::Params params;
    bool empty() const { return codes.isEmpty(); }
};
TaniRendoWhere Get_TaniRendoWhere(platform::db::Connection& unitMaster, const QString& column = QStringLiteral("単位"));

} // namespace modMstBuf
