/*
 * Creates or drops the OCR work tables and fills them from a reader text. OcrText_Read picks the
 * file, has it parsed in memory, and only then lets OcrText_Write change the tables; for the Zerav
 * source it also imports the added names afterwards. The tables must exist before a read, and no
 * transaction is opened here.
 */
#include "exchange/legacy/ocr_work.h"

#include "app/schema/legacy_tables.h"
#include "exchange/legacy/ocr_text.h"
#include "exchange/legacy/record_file.h"
#include "platform/db/connection.h"

#include <QDir>
#include <QFile>

namespace exchange::legacy {

void CreateTableOCR_Main(platform::db::Connection& c, OcrWorkTables sw, QStringList* messages)
{
    // Other switch values do nothing. A table already in the wanted state gives a message, if a
    // list was passed, and the loop goes on with the next.
    if (sw != OcrWorkTables::Drop && sw != OcrWorkTables::Create)
        return;
    for (const auto& t : schema::ocrWorkTables()) {
        const bool exists = c.tableExists(t.name);
        if (sw == OcrWorkTables::Create && exists) {
            if (messages)
                messages->push_back(QStringLiteral("テーブル｢%1｣は既に存在します。").arg(t.name));
        } else if (sw == OcrWorkTables::Drop && !exists) {
            if (messages)
                messages->push_back(QStringLiteral("テーブル｢%1｣がありません。").arg(t.name));
        } else if (sw == OcrWorkTables::Create) {
            c.createTable(t);
        } else {
            c.dropTable(t.name);
        }
    }
}

} // namespace exchange::legacy

namespace TransferModule {

using exchange::legacy::OcrEmptying;
using exchange::legacy::OcrReadOutcome;
using exchange::legacy::OcrSource;

int OcrText_Write(platform::db::Connection& c, const OcrReadResult& read, OcrEmptying emptySwitch)
{
    int written = 0;
    for (int t = 0; t < kOcrTableCount; ++t) {
        const OcrTableRows& rows = read.tables[size_t(t)];
        // The outline tables keep the last record's row only, whatever the
        // switch; the others are emptied before their first row on switch 1.
        const bool outline = t == kOcrA11 || t == kOcrA12;
        // A table without new rows is not emptied, even on EmptyFirst, so its rows from an earlier
        // read stay.
        if (!rows.rows.empty() && (outline || emptySwitch == OcrEmptying::EmptyFirst))
            c.execute(QStringLiteral("DELETE FROM ") + rows.table);
        if (!rows.rows.empty())
            c.bulkInsert(rows.table, rows.columns, rows.rows);
        written += int(rows.rows.size());
    }
    return written;
}

OcrReadOutcome OcrText_Read(platform::db::Connection& c, const QString& path, OcrEmptying emptySwitch,
                            OcrSource sourceMode, const QString& tempFolder)
{
    OcrReadOutcome out;
    QString file;
    // Other source modes leave the name empty and end in the message below.
    if (sourceMode == OcrSource::ReaderText)
        file = path;
    else if (sourceMode == OcrSource::Zerav)
        file = QDir(tempFolder).filePath(QStringLiteral("OCRDATA2.TXT"));
    QFile f(file);
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        out.message = QStringLiteral("OCRﾃﾞｰﾀﾌｧｲﾙ｢%1｣が読めません。").arg(file);
        return out;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    OcrReadResult read = OcrText_Parse(bytes);
    // Returning before the write leaves the work tables as they were.
    if (read.failedLine) {
        out.message = read.message;
        return out;
    }
    out.rows = OcrText_Write(c, read, emptySwitch);
    out.unknownKinds = read.unknownKinds;
    if (sourceMode == OcrSource::Zerav) {
        // The added names of the record-manager file, ten more tries while
        // the record manager is not there.
        int result = 2;
        for (int i = 0; i < 11 && result == 2; ++i)
            result = BTRCNV_QW::TsuikaMei_Import(c, QDir(tempFolder).filePath(QStringLiteral("QZMEIM.BTR")),
                                                   BTRCNV_QW::TsuikaMeiMode::WithJobName)
                         .result;
        // The rows are already written, so a failed import gives only a warning and the read still
        // counts as done.
        if (result != 0)
            out.addedNamesWarning = QStringLiteral("追加名称ﾌｧｲﾙの取込みが失敗しました。");
    }
    out.ok = true;
    return out;
}

} // namespace TransferModule
