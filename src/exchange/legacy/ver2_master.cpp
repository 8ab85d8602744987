#include "exchange/legacy/ver2_master.h"

#include "app/appstate.h"
#include "app/schema/databases.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/textfold.h"
#include "projects/master_files.h"
#include "worktransfer/v2_import.h"
#include "worktransfer/v2_output.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace Frm_Ver2_T {

using platform::Value;
using platform::db::Connection;

namespace {

using V2MasterWindow = mdlConvert::V2Window;

// Where a target column's value comes from: one old column, the old split
// columns joined in their order, or none (Null).
struct V2MstColumnSource {
    QString target;
    platform::db::SqlType type = platform::db::SqlType::VarChar;
    std::vector<int> parts; // old column indexes
};

bool v2MstNumeric(platform::db::SqlType t)
{
    using platform::db::SqlType;
    return t == SqlType::Bit || t == SqlType::TinyInt || t == SqlType::SmallInt || t == SqlType::Int ||
           t == SqlType::BigInt;
}

Value v2MstValueOf(const V2MstColumnSource& c, const std::vector<Value>& row)
{
    if (c.parts.empty())
        return Value::null();
    if (c.parts.size() == 1 && !row[size_t(c.parts.front())].isEmpty())
        return row[size_t(c.parts.front())];
    QString joined;
    for (int i : c.parts) {
        const Value& v = row[size_t(i)];
        if (v.isNull() || v.isEmpty())
            return Value::null();
        joined += v.toDisplayText();
    }
    if (v2MstNumeric(c.type)) {
        bool ok = false;
        const int n = joined.trimmed().toInt(&ok);
        return ok ? Value(n) : Value::null();
    }
    return Value(joined);
}

// Replaces the name tables of the name master `target` by those of the old
// file in one transaction: each of the ten tables the old file holds (a
// table it lacks keeps the rows it has), then `内外名称` given the three
// standard names.
void v2MstFillNames(Connection& source, Connection& target)
{
    const QStringList tables = MstTableList(1);
    target.beginWriteTrans();
    try {
        for (int i = 0; i < tables.size() - 1; ++i) {
            V2MasterWindow::bar(i, int(tables.size()));
            if (source.storedTableName(tables[i]))
                V2Mst_CopyTable(source, target, tables[i]);
        }
        NaigaiMei_Add(target, tables.back());
        V2MasterWindow::bar(int(tables.size()), int(tables.size()));
        target.commitTrans();
    } catch (...) {
        target.rollbackTrans();
        throw;
    }
}

// Kind 1: the name master `database` ("Q80_" + name), made from the
// template when there is none, else replaced after the question.
std::uint8_t v2MstNameMaster(app::AppState& s, platform::Messages& box, const QString& file, const QString& database)
{
    namespace mb = platform::mb;
    bool exists = false;
    for (const projects::MasterFile& f : projects::Mst_Read_Proc(s, projects::MasterKind::Mei))
        exists = exists || QStringLiteral("Q80_") + f.name == database;
    if (exists && box.msgBox(database + QStringLiteral("は既に存在します。上書きしますか？"),
                             mb::YesNo | mb::Exclamation | mb::DefaultButton2, QStringLiteral("ファイル名確認")) != mb::Yes)
        return 1;
    V2MasterWindow window(QStringLiteral("Ver.2マスタ変換"), QStringLiteral("Ｖ２マスタ変換準備中"));
    QTemporaryDir work;
    std::unique_ptr<Connection> source;
    try {
        if (!work.isValid())
            throw platform::Error(platform::err::CannotOpen, QStringLiteral("作業ファイルを作成できません。"));
        V2MasterWindow::bar(60);
        source = mdlConvert::OpenV2WorkCopy(
            file, QDir(work.path()).filePath(QStringLiteral("WK") + database + QStringLiteral(".QD2")));
        V2MasterWindow::bar(80);
        V2MasterWindow::step(QStringLiteral("マスタ変換中"));
        if (exists) {
            const std::unique_ptr<Connection> target = s.openDatabase(database);
            v2MstFillNames(*source, *target);
        }
    } catch (const platform::Error& e) {
        window.close();
        box.msgBox(e.description(), mb::Critical);
        return 1;
    }
    std::uint8_t result = 0;
    if (!exists) {
        switch (projects::CreateFilledMaster(s, projects::MasterKind::Mei, database, {},
                                             [&](Connection& c) { v2MstFillNames(*source, c); })) {
        case projects::FilledMasterOutcome::Created: break;
        case projects::FilledMasterOutcome::Exists:
            box.msgBox(database + QStringLiteral("は既に存在します。"), mb::Exclamation, QStringLiteral("ファイル名確認"));
            result = 1;
            break;
        case projects::FilledMasterOutcome::Failed: result = 1; break;
        }
    }
    source->close();
    window.close();
    return result;
}

} // namespace

void NaigaiMei_Add(Connection& target, const QString& table)
{
    // the three standard names replace what the table held, so that a
    // template's own rows cannot collide with them
    target.execute(QStringLiteral("DELETE FROM \"%1\"").arg(table));
    const char16_t* names[] = {u"外部", u"内部", u"雑"};
    for (int i = 0; i < 3; ++i)
        target.execute(QStringLiteral("INSERT INTO \"%1\" (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('A', '00', '000', ?, ?)")
                           .arg(table),
                       {Value(QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'))), Value(QString::fromUtf16(names[i]))});
}

QStringList MstTableList(int kind)
{
    switch (kind) {
    case 1:
        return {QStringLiteral("ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ"), QStringLiteral("ﾀｲﾌﾟ名称"), QStringLiteral("科目名称"), QStringLiteral("材料名称"),
                QStringLiteral("種目名称"),     QStringLiteral("集計名称"), QStringLiteral("摘要名称"), QStringLiteral("部位名称"),
                QStringLiteral("部屋名称"),     QStringLiteral("部分名称"), QStringLiteral("内外名称")};
    case 2: return {QString()};
    case 3: return {QStringLiteral("単位ﾏｽﾀｰ")};
    case 4: return {QStringLiteral("用途ﾏｽﾀｰ")};
    case 5: return {QStringLiteral("構造ﾏｽﾀｰ")};
    case 6: return {QStringLiteral("科目設定")};
    default: return {};
    }
}

QString MstDatabaseOf(int kind)
{
    switch (kind) {
    case 3: return QString::fromUtf16(schema::kUnitMaster);
    case 4: return QString::fromUtf16(schema::kUseMaster);
    case 5: return QString::fromUtf16(schema::kStructureMaster);
    case 6: return QString::fromUtf16(schema::kCostItemSettings);
    default: return {};
    }
}

QString MstKindRefusedText() { return QStringLiteral("このﾏｽﾀｰﾌｧｲﾙは変換できません。"); }

int MstKindOf(Connection& source)
{
    for (int kind = 3; kind <= 6; ++kind)
        if (source.tableExists(MstTableList(kind).front()))
            return kind;
    if (source.tableExists(QStringLiteral("種目名称")) || source.tableExists(QStringLiteral("部屋名称")) ||
        source.tableExists(QStringLiteral("材料名称")))
        return 1;
    if (source.tableExists(QStringLiteral("仕上ﾘｽﾄF下位")) || source.tableExists(QStringLiteral("仕上ｺｰﾄﾞF上位")))
        return 2;
    return 0;
}

void V2Mst_CopyTable(Connection& source, Connection& target, const QString& table)
{
    const std::optional<QString> stored = source.storedTableName(table);
    if (!stored)
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("テーブル %1 がありません。").arg(table));
    const std::vector<platform::db::ColumnInfo> old = source.tableColumns(*stored);
    QHash<QString, int> oldIndex;
    for (size_t i = 0; i < old.size(); ++i)
        oldIndex.insert(platform::textfold::identifierFold(old[i].name), int(i));

    std::vector<V2MstColumnSource> columns;
    QStringList names, marks;
    for (const platform::db::ColumnInfo& t : target.tableColumns(table)) {
        V2MstColumnSource c{t.name, t.type, {}};
        const QString folded = platform::textfold::identifierFold(t.name);
        if (const auto it = oldIndex.constFind(folded); it != oldIndex.cend()) {
            c.parts.push_back(*it);
        } else {
            // the split form: one column per character, suffixes 1, 2, 3 …
            for (int n = 1;; ++n) {
                const auto part = oldIndex.constFind(folded + QString::number(n));
                if (part == oldIndex.cend())
                    break;
                c.parts.push_back(*part);
            }
        }
        columns.push_back(std::move(c));
        names << u'"' + t.name + u'"';
        marks << QStringLiteral("?");
    }

    target.execute(QStringLiteral("DELETE FROM \"%1\"").arg(table));
    const QString insert =
        QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u','));
    long long rowNumber = 0;
    for (auto rs = source.query(QStringLiteral("SELECT * FROM \"%1\"").arg(*stored)); !rs->eof(); rs->moveNext()) {
        ++rowNumber;
        std::vector<Value> row;
        row.reserve(size_t(rs->fieldCount()));
        for (int i = 0; i < rs->fieldCount(); ++i)
            row.push_back(rs->value(i));
        platform::db::Params params;
        params.reserve(columns.size());
        for (const V2MstColumnSource& c : columns)
            params.push_back(v2MstValueOf(c, row));
        try {
            target.execute(insert, params);
        } catch (const platform::Error& e) {
            throw platform::Error(e.number(), QStringLiteral("テーブル %1 の %2 行目を変換できません。\r\n%3")
                                                  .arg(table)
                                                  .arg(rowNumber)
                                                  .arg(e.description()));
        }
    }
}

std::uint8_t Main2M(app::AppState& s, const QString& V2FileName, const QString& V3FileName, int kind)
{
    namespace mb = platform::mb;
    platform::Messages& box = platform::Messages::current();
    if (kind == 1)
        return v2MstNameMaster(s, box, V2FileName, V3FileName);
    if (kind < 3 || kind > 6) {
        box.msgBox(MstKindRefusedText(), mb::Critical);
        return 1;
    }
    const QString table = MstTableList(kind).front();
    if (box.msgBox(QStringLiteral("現在の '") + V3FileName + QStringLiteral("' に上書きされます。よろしいですか？"),
                   mb::YesNo | mb::Exclamation | mb::DefaultButton2, QStringLiteral("ファイル名確認")) != mb::Yes)
        return 1;

    V2MasterWindow window(QStringLiteral("Ver.2マスタ変換"), QStringLiteral("Ｖ２マスタ変換準備中"));
    QTemporaryDir work;
    if (!work.isValid()) {
        window.close();
        box.msgBox(QStringLiteral("作業ファイルを作成できません。"), mb::Critical);
        return 1;
    }
    const QString copy = QDir(work.path()).filePath(QStringLiteral("WK") + V3FileName + QStringLiteral(".QD2"));
    try {
        V2MasterWindow::bar(60);
        const std::unique_ptr<Connection> source = mdlConvert::OpenV2WorkCopy(V2FileName, copy);
        V2MasterWindow::bar(80);
        const std::unique_ptr<Connection> target = s.openDatabase(V3FileName);
        V2MasterWindow::bar(100);
        V2MasterWindow::step(QStringLiteral("マスタ変換中"));
        V2MasterWindow::bar(0, 1);
        target->beginWriteTrans();
        try {
            V2Mst_CopyTable(*source, *target, table);
            target->commitTrans();
        } catch (...) {
            target->rollbackTrans();
            throw;
        }
        V2MasterWindow::bar(1, 1);
        source->close();
    } catch (const platform::Error& e) {
        window.close();
        box.msgBox(e.description(), mb::Critical);
        return 1;
    }
    window.close();
    return 0;
}

} // namespace Frm_Ver2_T
