#pragma once
// The openings of a project of the structural take-off program as fitting
// bodies: every row of its opening list `建具開口リスト` (in キー order;
// an older list without キー in table order) becomes one body of the
// floor-wise take-off or of the type take-off, with no surroundings. An
// older list without 寸法Ａ, 寸法Ｂ and 建具形状 gives bodies without them. The structural project is only read. All bodies are
// written in one transaction under the update lock of the body table, the
// keys taken inside it (キー１ and キー２ each after the largest stored,
// 連番 = キー２); a failure writes nothing.
//
// A body's area formula and area are those of the fittings editor: with
// both increase/decrease sizes the shape's formula, otherwise W*H; no area
// without width and height.
#include "fittings/store/kind.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace fittings::imports {

// A failed import: the message of the step that failed ("KD 建具ﾃｰﾌﾞﾙOpenｴﾗｰ",
// "仕上 建具ﾃｰﾌﾞﾙOpenｴﾗｰ", "取込実行ｴﾗｰ") and the database's or the row's text.
struct OpeningImportError : std::runtime_error {
    OpeningImportError(QString step, QString description)
        : std::runtime_error(step.toStdString()), step(std::move(step)), description(std::move(description))
    {
    }
    QString step, description;
};

// One body of an opening: the stored area formula and area (blank
// without both sizes).
struct OpeningArea {
    QString shownFormula, total;
};
// The key of a list of texts: each text with its length before it, so that
// two lists give one key only when their texts are equal. A run keeps what
// it worked out for a list of sizes under this key.
QString SizesKey(std::initializer_list<QStringView> texts);

OpeningArea AreaOfOpening(const QString& shape, const QString& W, const QString& H, const QString& A, const QString& B);

// Exec_TateguKaiko: the bodies of `structural`'s opening list written to
// `kind` of `project`; `progress` gets the whole percentage of openings
// done after each. The number of bodies written (0 for an empty list).
// Throws OpeningImportError.
int Exec_TateguKaiko(platform::db::Connection& structural, platform::db::Connection& project,
                     const fittings::store::Kind& kind, const std::function<void(int)>& progress = {});

// The project files of the structural program's older data folder
// (<share root>/TEV4SVKD/KD/DATA, "*.MDF" in any case): each names a
// database of the signed-in server (the file name without its extension).
// Newest first, then by name.
struct KdProjectFile {
    QString name;
    QDate date;
};
QString KdDataFolder(const QString& shareRoot);
std::vector<KdProjectFile> KdProjectFiles(const QString& shareRoot);

} // namespace fittings::imports
