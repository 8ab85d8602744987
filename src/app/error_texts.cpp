#include "app/error_texts.h"

#include "app/schema/shipped_rows.h"
#include "app/shared_connections.h"
#include "app/workfile.h"

using platform::Value;
using platform::db::Connection;

namespace kyotu {

namespace {

const QString kSelect = QStringLiteral("SELECT * FROM エラーファイル WHERE エラーコード = ?");

// True when the copy holds the row, or cannot be read.
bool holdsRow(Connection* c, const QString& code)
{
    if (!c)
        return true;
    try {
        return !c->query(kSelect, {code})->eof();
    } catch (...) {
        return true;
    }
}

void insertRow(Connection& c, const QStringList& columns, const std::vector<Value>& row)
{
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

void ErrFile_AddRow(app::AppState& s, const QString& code)
{
    const std::vector<schema::ShippedTable> tables = schema::shippedRows(schema::DatabaseKind::ErrorTexts);
    const schema::ShippedTable& t = tables.front();
    const std::vector<Value>* row = nullptr;
    for (const auto& r : t.rows) {
        if (r.front().toDisplayText() == code) {
            row = &r;
            break;
        }
    }
    if (!row)
        return;

    std::unique_ptr<Connection> local;
    try {
        platform::db::ConnectionSettings cs = JetSettings(ErrFileCopyPath(s));
        local = Connection::open(cs);
    } catch (...) {
        local.reset();
    }
    const bool localLacks = !holdsRow(local.get(), code);

    modDBCommon::SiageError_Open(s);
    Connection* server = modDBCommon::Get(s, modDBCommon::Shared::SiageError);
    const bool serverLacks = !holdsRow(server, code);

    if (localLacks)
        insertRow(*local, t.columns, *row);
    if (serverLacks)
        insertRow(*server, t.columns, *row);

    if (local) {
        try {
            local->close();
        } catch (...) {
        }
    }
    modDBCommon::SiageError_Close(s);
}

void ErrFile_AddD91460(app::AppState& s) { ErrFile_AddRow(s, QStringLiteral("D91460")); }
void ErrFile_AddY99999(app::AppState& s) { ErrFile_AddRow(s, QStringLiteral("Y99999")); }
void ErrFile_AddD91470(app::AppState& s) { ErrFile_AddRow(s, QStringLiteral("D91470")); }
void ErrFile_AddC12500(app::AppState& s) { ErrFile_AddRow(s, QStringLiteral("C12500")); }
void ErrFile_AddD91480(app::AppState& s) { ErrFile_AddRow(s, QStringLiteral("D91480")); }

} // namespace kyotu
