#pragma once
// The version-2 master import: the shared masters of this installation
// replaced by the rows of version-2 master files (a Jet file of version 2,
// or an SQLite file as this system writes it), the split code columns of
// those files (`分類31`, `分類32`, `分類33` for `分類3` …) joined.
//
// Five steps, each on the master the application state's connections use
// (modDBCommon::databaseOf) and in one transaction of its own, in this
// order: the ten name tables of the name master, `構造ﾏｽﾀｰ`,
// `単位ﾏｽﾀｰ`, `用途ﾏｽﾀｰ`, and `仕上ｺｰﾄﾞF上位` with `仕上ﾘｽﾄF下位` of the
// finish-list file. Every row of a replaced table is deleted first; a table
// the old file lacks is left as it is in the name master and refuses the
// step elsewhere. Parts are joined as they stand (a Null part making the
// code Null), in the finish-list step each trimmed first. A failed step
// leaves its master as it was, is told by its message (the file, the
// table and the row) and the import goes on with the next step.
#include <QString>
#include <QStringList>

namespace app {
struct AppState;
}

namespace exchange {

// The version-2 files of the five steps; an empty path skips its step.
struct V2MstFiles {
    QString meisho, kozo, tani, yoto, siageList;
};

struct V2MstImportReport {
    QStringList done;      // the masters replaced, in their order
    QStringList failures;  // one message per failed step
};

V2MstImportReport V2Mst_Import(app::AppState& s, const V2MstFiles& files);

// The steps one by one: empty when the master was replaced, else the
// failure's message.
QString V2Mst_Meisho(app::AppState& s, const QString& file);
QString V2Mst_Kozo(app::AppState& s, const QString& file);
QString V2Mst_Tani(app::AppState& s, const QString& file);
QString V2Mst_Yoto(app::AppState& s, const QString& file);
QString V2Mst_SiageList(app::AppState& s, const QString& file);

} // namespace exchange
