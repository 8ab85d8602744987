#pragma once
// Lines of optical-reader sheets for the tests: a kind and fields placed at
// their character positions in 80 columns; and the rows of a query with
// their cells' texts joined by "|"; a Ver.1 project file of a sheet; the
// first line of a finish list renamed through the list's own engine.
#include "app/schema/legacy_tables.h"
#include "app/workfile.h"
#include "exchange/legacy/ocr_text.h"
#include "exchange/legacy/ocr_work.h"
#include "finishlist/engine.h"
#include "finishlist/save.h"
#include "platform/cp932.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <QFile>

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

namespace ocr_sheet {

inline QString line(const QString& kind, std::initializer_list<std::pair<int, QString>> fields, int width = 80)
{
    QString l = kind + QString(width - kind.size(), u' ');
    for (const auto& [pos, text] : fields)
        l.replace(pos - 1, text.size(), text);
    return l;
}

inline QString line(const char* kind, std::initializer_list<std::pair<int, QString>> fields)
{
    return line(QString::fromLatin1(kind), fields);
}

// The finish list's host with part "001" chosen.
class PartOneHost : public finishlist::HostControls {
public:
    void setPartList(const QStringList&, const QStringList&) override {}
    QString chosenPartCode() const override { return QStringLiteral("001"); }
    void showDisplayMode(finishlist::DisplayMode) override {}
};

// The first line of part "001" given the material name `name` in the finish
// list's grid and saved by the list's own save.
inline finishlist::SaveResult renameFirstFinish(platform::db::Connection& c, const QString& name)
{
    namespace col = finishlist::col;
    platform::GridModel grid(col::kDesignCols, 100);
    PartOneHost host;
    finishlist::Engine engine(finishlist::HostList, grid, host);
    engine.SaiColsAdd();
    engine.B1L_Load(c, nullptr, true);
    grid.setText(col::MatName, 1, name);
    grid.setText(col::Changed, 1, "1");
    return finishlist::SaveList(engine, c);
}

inline QStringList rowsOf(platform::db::Connection& c, const QString& sql)
{
    QStringList out;
    for (auto rs = c.query(sql); !rs->eof(); rs->moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->fieldCount(); ++i)
            cells << rs->value(i).toDisplayText();
        out << cells.join(u'|');
    }
    return out;
}

// A Ver.1 project file at `path`: the records of the sheet `lines`, five of
// its tables under the file's own names (the others under the work tables'
// names, which a work database of a text carries), a material name 010/999
// "Ｖ１の材料" and an option row naming the name master file `names` (no
// row when `names` is empty).
inline QString writeVer1File(const QString& path, const QStringList& lines, const QString& names)
{
    QFile::remove(path);
    auto cs = app::JetSettings(path);
    cs.createIfMissing = true;
    auto c = platform::db::Connection::open(cs);
    exchange::legacy::CreateTableOCR_Main(*c, exchange::legacy::OcrWorkTables::Create);
    const QByteArray text = platform::cp932::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    TransferModule::OcrText_Write(*c, TransferModule::OcrText_Parse(text), exchange::legacy::OcrEmptying::Keep);
    for (const auto& [work, file] : {std::pair{u"O_V1仕上拾D1", u"O_仕上拾Ｄ１"}, std::pair{u"O_V1仕上拾D9", u"O_仕上拾Ｄ９"},
                                     std::pair{u"O_V1建具拾C1", u"O_建具拾C1"}, std::pair{u"O_V1仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB1"},
                                     std::pair{u"O_V1共通概要A11", u"O_共通概要A11"}})
        for (platform::db::TableDef def : schema::ocrWorkTables())
            if (def.name == QString::fromUtf16(work)) {
                def.name = QString::fromUtf16(file);
                def.indexes.clear();
                c->createTable(def);
                c->execute(QStringLiteral("INSERT INTO [%1] SELECT * FROM [%2]").arg(def.name, QString::fromUtf16(work)));
                c->dropTable(QString::fromUtf16(work));
            }
    auto textColumns = [](const QString& table, const QStringList& columns) {
        platform::db::TableDef def;
        def.name = table;
        for (const QString& col : columns)
            def.columns.push_back({col, platform::db::SqlType::VarChar, 50});
        return def;
    };
    c->createTable(textColumns(QStringLiteral("オプション"), {QStringLiteral("名称ﾏｽﾀｰ"), QStringLiteral("単位ﾏｽﾀｰ")}));
    c->createTable(textColumns(QStringLiteral("材料名称"), {QStringLiteral("ｺｰﾄﾞ分類"), QStringLiteral("分類1"), QStringLiteral("分類2"),
                                                       QStringLiteral("分類3"), QStringLiteral("分類名称")}));
    c->execute(QStringLiteral("INSERT INTO [材料名称] VALUES ('2', '', '010', '999', 'Ｖ１の材料')"));
    if (!names.isEmpty())
        c->execute(QStringLiteral("INSERT INTO [オプション] VALUES (?, '単位.MDB')"), {platform::Value(names)});
    c->close();
    return path;
}

} // namespace ocr_sheet
