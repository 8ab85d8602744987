#pragma once
// Batch compressed save: the projects the register places in one user
// folder, narrowed by management number and update date, each saved as
// "Q80_<name>.001" … into one destination folder by archives::saveDatabase
// (Flavor::Batch: no completion message per project, the window shows one
// for the whole run). The window is Frm_SelectWrite (projects/ui/frm_select_write.h).
#include "projects/compressed_save.h"

#include <QList>
#include <QString>
#include <optional>

namespace archives {

// One listed project.
struct BatchRow {
    QString kanriNo;            // 物件管理番号 ("" for Null)
    QString name;               // 物件名
    QString date;               // 更新日付 as "YYYY/MM/DD"
    QString holder;             // user of a lock row on "Q80_<name>", "" when none
    std::optional<int> color;   // 背景色 of the register (RGB, red in the low byte)
};

// The narrowing fields: a management-number prefix and update dates
// ("YYYY/MM/DD"); empty fields do not narrow.
struct Narrowing {
    QString kanriNo;
    QString from;
    QString to;
};

// The register rows whose folder is `folder` (share-relative, backslash-separated as stored;
// compared without regard to case), narrowed when `narrow` is given,
// newest date first, then by name. Throws platform::Error.
QList<BatchRow> batchRows(app::AppState& s, const QString& folder, const std::optional<Narrowing>& narrow);

// Saves the project `name` whose data file lies in `folder` as
// "Q80_<name>.001" … in `destFolder`. A project without its data file is
// refused with "<name>ﾌｧｲﾙが見つかりませんでした" (title "確認").
Outcome saveBatchProject(ArchiveHost& host, const QString& folder, const QString& name, const QString& destFolder,
                         bool registerFiles);

} // namespace archives
