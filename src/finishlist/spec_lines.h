#pragma once
// Specification lines 2 to 50 of finish-list lines: one row of
// `O_仕上ﾘｽﾄB2` (or its print copy `P_仕上ﾘｽﾄB2`) per line, keyed by part
// code, finish code and 枝番. The statements run at once on the connection
// given (no transaction of their own); database errors go to the caller.
#include "platform/db/connection.h"

#include <QString>
#include <array>
#include <utility>
#include <vector>

namespace Edit_S1 {

inline constexpr int kSpecLines = 50; // a line's own spec line and 49 more

// 0: `O_仕上ﾘｽﾄB2`; 1: `P_仕上ﾘｽﾄB2`.
QString B2Table(int target);
// `規格名称`n and `規格コード`n (n 2..50, full-width digits) from the schema.
QString B2NameColumn(int n);
QString B2CodeColumn(int n);

// The further spec lines of one line while it is being written.
struct KikakuBuf {
    QString part, finish;
    int edaban = 0;
    std::array<QString, kSpecLines + 1> names; // index 2..50
    std::array<QString, kSpecLines + 1> codes;
    // Texts empty, 枝番 0.
    void clear();
    // No spec line holds a name or a code.
    bool noLines() const;
};

// One further spec line n (2..50) of a line: n = 2 replaces the line's row
// (the other pairs empty), n > 2 updates pair n of an existing row (no row:
// nothing). The name loses CR and LF.
void B2_Set(platform::db::Connection& c, const QString& part, const QString& finish, int edaban,
            const QString& name, const QString& code, int n, int target);
// 0 empties the buffer; 1 inserts its row; 2 deletes the row under its key;
// any other operation does nothing.
void B2_BufWrite(platform::db::Connection& c, KikakuBuf& buf, int op, int target);
// The row B2_BufWrite inserts, as values in the order of B2_Columns(), for
// a bulk insert of many.
std::vector<platform::Value> B2_RowValues(const KikakuBuf& buf);
const QStringList& B2_Columns();
// Deletes in one statement the rows of `O_仕上ﾘｽﾄB2` that neither a list
// line (`O_仕上ﾘｽﾄB1`) nor a take-off line (`O_仕上拾Ｄ９`, or of the type
// take-off, `O_仕上拾D9TYPE`) refers to; with a part shown (not "ALL") only
// rows of that part. Returns the rows deleted.
long long B2_UnusedDelete(platform::db::Connection& c, const QString& listBuiCode);
// The same for the rows of the given (part, finish) keys only: all a save
// that rewrote or dropped lines of those finishes can have left unused.
long long B2_UnusedDeleteOf(platform::db::Connection& c, const std::vector<std::pair<QString, QString>>& keys);

} // namespace Edit_S1
