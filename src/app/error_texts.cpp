/*
 * Fills two copies of the error-text table from the rows delivered with the program. The public
 * steps lead to addRows, which picks the rows, opens both copies, reads the codes each holds,
 * inserts what is missing and closes both. Each copy is judged by itself, so one that cannot be
 * read does not keep the other from being filled.
 */
#include "app/error_texts.h"

#include "app/schema/shipped_rows.h"
#include "app/shared_connections.h"
#include "app/workfile.h"

#include <QSet>
#include <optional>

using platform::Value;
using platform::db::Connection;

namespace app {

namespace {

void insertRow(Connection& c, const QStringList& columns, const std::vector<Value>& row)
{
    // One mark per column; the values of the row must stand in the same order as the columns.
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    try {
        c.execute(QStringLiteral("INSERT INTO エラーファイル (%1) VALUES (%2)")
                      .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                  row);
    } catch (...) {
        // Another user may have added it in between: skipped.
    }
}

} // namespace

QString ErrFileCopyPath(const app::AppState& s)
{
    return s.shareRoot + QStringLiteral("/TEV8SVQZ/QZ/CALC/Q80_仕上エラー.Q80");
}

namespace {

// The codes a copy holds; nullopt when it cannot be read (it then counts as
// holding every row).
std::optional<QSet<QString>> heldCodes(Connection* c)
{
    if (!c)
        return std::nullopt;
    try {
        // An empty set differs from nullopt: a readable table without rows receives all the chosen
        // rows, an unreadable one receives none.
        QSet<QString> codes;
        for (auto rs = c->query(QStringLiteral("SELECT エラーコード FROM エラーファイル")); !rs->eof(); rs->moveNext())
            codes.insert(rs->value(0).toDisplayText().trimmed());
        return codes;
    } catch (...) {
        return std::nullopt;
    }
}

// Adds the delivered rows of `codes` (every delivered row when empty) that
// each copy lacks.
void addRows(app::AppState& s, const QStringList& codes)
{
    // The rows chosen below are pointers into this vector, so it must live until the inserts are
    // done.
    const std::vector<schema::ShippedTable> tables = schema::shippedRows(schema::DatabaseKind::ErrorTexts);
    const schema::ShippedTable& t = tables.front();
    std::vector<const std::vector<Value>*> rows;
    for (const auto& r : t.rows)
        if (codes.isEmpty() || codes.contains(r.front().toDisplayText()))
            rows.push_back(&r);
    // A code that is not among the delivered rows ends here, before either copy is opened.
    if (rows.empty())
        return;

    std::unique_ptr<Connection> local;
    try {
        platform::db::ConnectionSettings cs = JetSettings(ErrFileCopyPath(s));
        local = Connection::open(cs);
    } catch (...) {
        local.reset();
    }
    modDBCommon::SiageError_Open(s);
    Connection* server = modDBCommon::Get(s, modDBCommon::Shared::SiageError);
    const std::optional<QSet<QString>> localHeld = heldCodes(local.get());
    const std::optional<QSet<QString>> serverHeld = heldCodes(server);
    for (const std::vector<Value>* row : rows) {
        const QString code = row->front().toDisplayText();
        // A held set exists only when its connection does, so this test also guards the
        // dereference in the insert.
        if (localHeld && !localHeld->contains(code))
            insertRow(*local, t.columns, *row);
        if (serverHeld && !serverHeld->contains(code))
            insertRow(*server, t.columns, *row);
    }

    if (local) {
        // A failing close is swallowed so that the shared server connection below is still closed.
        try {
            local->close();
        } catch (...) {
        }
    }
    modDBCommon::SiageError_Close(s);
}

} // namespace

// The list has one entry even for an empty code, so it is never taken for the empty list that
// means every row.
void ErrFile_AddRow(app::AppState& s, const QString& code) { addRows(s, {code}); }

void ErrFile_AddMissing(app::AppState& s) { addRows(s, {}); }

void ErrFile_AddD91460(app::AppState& s) { ErrFile_AddRow(s, QStringLiteral("D91460")); }
void ErrFile_AddY99999(app::AppState& s) { ErrFile_AddRow(s, QStringLiteral("Y99999")); }
void ErrFile_AddD91470(app::AppState& s) { ErrFile_AddRow(s, QStringLiteral("D91470")); }
void ErrFile_AddC12500(app::AppState& s) { ErrFile_AddRow(s, QStringLiteral("C12500")); }
void ErrFile_AddD91480(app::AppState& s) { ErrFile_AddRow(s, QStringLiteral("D91480")); }

} // namespace app
