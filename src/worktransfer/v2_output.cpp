#include "worktransfer/v2_output.h"

#include "app/name_kinds.h"
#include "app/schema/builder.h"
#include "app/schema/databases.h"
#include "app/schema/finishlist_tables.h"
#include "app/schema/master_tables.h"
#include "app/version.h"
#include "app/workfile.h"
#include "common/progress.h"
#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "worktransfer/jobs.h"
#include "worktransfer/table_move.h"
#include "worktransfer/ver_conv.h"
#include "platform/value_text.h"

#include <QDir>
#include <QFile>
#include <functional>

namespace mdlConvert {

using platform::Value;
using platform::db::Connection;

namespace {

using platform::fieldtext::text;

// Value or default; with a byte limit the text cut to it.
Value Nz_Cut(const Value& v, const QString& def, int bytes = 0)
{
    const Value r = v.isNull() || text(v).isEmpty() ? Value(def) : v;
    return bytes ? Value(func::SjisCutB(text(r), bytes)) : r;
}

// The name tables a version-2 file holds: those numbered 1 to 9.
const meisho::NameTable kNameTables[] = {
    meisho::NameTable::Shumoku, meisho::NameTable::Bubun,  meisho::NameTable::Kamoku,
    meisho::NameTable::Bui,     meisho::NameTable::Shukei, meisho::NameTable::Type,
    meisho::NameTable::Heya,    meisho::NameTable::Zairyo, meisho::NameTable::Tekiyo};

// The tables of a version-2 project file.
platform::db::DatabaseDef v2ProjectDef()
{
    const platform::db::DatabaseDef& work = schema::systemDatabase(schema::kWorkFileTemplate)->def;
    platform::db::DatabaseDef def;
    def.name = QStringLiteral("V2");
    for (const char16_t* t : {u"O_共通概要A11", u"O_共通概要A12", u"O_建物科目A2", u"O_建物部分別A3", u"O_建物ﾀｲﾌﾟA4",
                              u"O_仕上ﾘｽﾄB1", u"O_建具拾C1", u"O_仕上拾Ｄ１", u"O_仕上拾Ｄ９", u"O_木材拾E1", u"O_木材拾E9",
                              u"ロス率", u"科目設定", u"資料数量設定", u"オプション", u"オプションＶ２", u"バージョン"})
        if (const auto* td = work.table(t))
            def.tables.push_back(*td);
    for (const meisho::NameTable t : kNameTables)
        if (const auto* td = work.table(meisho::info(t).name))
            def.tables.push_back(*td);
    for (auto& t : def.tables)
        if (t.name == u"オプションＶ２")
            for (const char16_t* c : {u"Opt_1", u"Opt_2", u"Opt_3"}) {
                platform::db::ColumnDef col;
                col.name = QString::fromUtf16(c);
                col.type = platform::db::SqlType::Int;
                t.columns.push_back(col);
            }
    return def;
}

void insertRow(Connection& out, const QString& table, const QStringList& columns, const platform::db::Params& values)
{
    out.execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
                    QStringLiteral(") VALUES (") + QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                    u')',
                values);
}

void outD9(Connection& project, Connection& out)
{
    // The keys as well: this system reads the lines back by them.
    const QStringList as = {QStringLiteral("区分"), QStringLiteral("連番Ｄ１"), QStringLiteral("連番Ｄ９"), QStringLiteral("枝番"),
                            QStringLiteral("仕上部位ｺｰﾄﾞ"), QStringLiteral("仕上仕上ｺｰﾄﾞ"), QStringLiteral("キー１"),
                            QStringLiteral("キー２"), QStringLiteral("キー３")};
    struct Col {
        const char16_t* name;
        const char16_t* def;
        int bytes;
    };
    const Col rest[] = {{u"仕上ﾘｽﾄｺｰﾄﾞ部位", u" ", 0}, {u"仕上ﾘｽﾄｺｰﾄﾞ仕上", u" ", 0}, {u"仕上名称ｺｰﾄﾞ科目", u" ", 0},
                        {u"仕上名称ｺｰﾄﾞ材料", u" ", 0}, {u"振替科目", u" ", 0},       {u"資料有無", u" ", 0},
                        {u"集計ｺｰﾄﾞ", u" ", 0},         {u"仕上名称", u" ", 40},        {u"規格名称ｺｰﾄﾞ分類", u" ", 0},
                        {u"規格名称ｺｰﾄﾞ規格", u" ", 0}, {u"規格名称", u" ", 40},        {u"単位", u" ", 0},
                        {u"変換係数", u" ", 0},         {u"メモ", u" ", 0},            {u"自動演算", u" ", 0},
                        {u"増減式", u" ", 0},           {u"行計", u"0", 0},            {u"計", u"0", 0},
                        {u"罫線指示", u" ", 0}};
    QStringList columns = as;
    for (const Col& c : rest)
        columns << QString::fromUtf16(c.name);
    out.execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９"));
    for (auto rs = project.query(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM O_仕上拾Ｄ９"));
         !rs->eof(); rs->moveNext()) {
        platform::db::Params p;
        for (int i = 0; i < as.size(); ++i)
            p.push_back(rs->value(i));
        int i = static_cast<int>(as.size());
        for (const Col& c : rest)
            p.push_back(Nz_Cut(rs->value(i++), QString::fromUtf16(c.def), c.bytes));
        insertRow(out, QStringLiteral("O_仕上拾Ｄ９"), columns, p);
    }
}

void outNameTable(Connection& source, Connection& out, const QString& table)
{
    out.execute(QStringLiteral("DELETE FROM ") + table);
    const QStringList columns{QStringLiteral("ｺｰﾄﾞ分類"), QStringLiteral("分類1"), QStringLiteral("分類2"), QStringLiteral("分類3"),
                              QStringLiteral("分類名称")};
    for (auto rs = source.query(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table);
         !rs->eof(); rs->moveNext())
        insertRow(out, table, columns,
                  {rs->value(0), rs->value(1), rs->value(2), rs->value(3), Nz_Cut(rs->value(4), QStringLiteral(" "))});
}

void outOption(Connection& project, Connection& out)
{
    auto rs = project.query(QStringLiteral("SELECT 名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ, 用途ﾏｽﾀｰ, 構造ﾏｽﾀｰ, 仕上ﾘｽﾄﾌｧｲﾙ, 内部建具, 外部建具, 共用建具, "
                                           "仕上ｺｰﾄﾞ初期値, 細目設定 FROM オプション"));
    if (rs->eof())
        throw platform::Error(platform::err::NoCurrentRecord, QStringLiteral("オプション"));
    platform::db::Params p;
    for (int i = 0; i < 5; ++i) {
        const QString v = text(rs->value(i));
        p.push_back(Value((kyotu::SjisLenB(v) > 4 ? func::SjisMidBRest(v, 5) : QString()) + QStringLiteral(".QD2")));
    }
    for (int i = 5; i < 9; ++i)
        p.push_back(Value(text(rs->value(i))));
    p.push_back(Value(SaimokuSetting_Conv(text(rs->value(9)))));
    rs.reset();
    out.execute(QStringLiteral("DELETE FROM オプション"));
    insertRow(out, QStringLiteral("オプション"),
              {QStringLiteral("名称ﾏｽﾀｰ"), QStringLiteral("単位ﾏｽﾀｰ"), QStringLiteral("用途ﾏｽﾀｰ"), QStringLiteral("構造ﾏｽﾀｰ"),
               QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ"), QStringLiteral("内部建具"), QStringLiteral("外部建具"), QStringLiteral("共用建具"),
               QStringLiteral("仕上ｺｰﾄﾞ初期値"), QStringLiteral("細目設定")},
              p);

    auto v2 = project.query(QStringLiteral("SELECT 乗算記号指示, 行計指示, 建具開口指示, 資料有無指示, ガラス資料指示, 部屋寸法出力設定 "
                                           "FROM オプションＶ２"));
    if (v2->eof())
        throw platform::Error(platform::err::NoCurrentRecord, QStringLiteral("オプションＶ２"));
    platform::db::Params q;
    for (int i = 0; i < 6; ++i)
        q.push_back(Value(v2->value(i).isNull() ? 0 : v2->value(i).toInt()));
    q.push_back(Value(0));
    q.push_back(Value(0));
    v2.reset();
    out.execute(QStringLiteral("DELETE FROM オプションＶ２"));
    insertRow(out, QStringLiteral("オプションＶ２"),
              {QStringLiteral("乗算記号指示"), QStringLiteral("行計指示"), QStringLiteral("建具開口指示"), QStringLiteral("資料有無指示"),
               QStringLiteral("ガラス資料指示"), QStringLiteral("Opt_1"), QStringLiteral("Opt_2"), QStringLiteral("Opt_3")},
              q);

    const app::ProgramVersion v = app::kProgramVersion;
    out.execute(QStringLiteral("DELETE FROM バージョン"));
    insertRow(out, QStringLiteral("バージョン"),
              {QStringLiteral("キー"), QStringLiteral("作成メジャー"), QStringLiteral("作成マイナ"), QStringLiteral("作成リビジョン"),
               QStringLiteral("運用メジャー"), QStringLiteral("運用マイナ"), QStringLiteral("運用リビジョン"), QStringLiteral("計算終了年"),
               QStringLiteral("計算終了月"), QStringLiteral("計算終了日"), QStringLiteral("計算終了時"), QStringLiteral("計算終了分"),
               QStringLiteral("チェック計算フラグ")},
              {Value(1), Value(v.major), Value(v.minor), Value(v.revision), Value(v.major), Value(v.minor), Value(v.revision),
               Value(0), Value(0), Value(0), Value(0), Value(0), Value(0)});
}

} // namespace

QString V2_FormatNotice()
{
    return QStringLiteral("作成するファイルは旧バージョンのデータベース形式ではないため、"
                          "旧バージョンのインストールでは開けません。");
}

namespace {

// Writes <folder>/<fileName> from `def` and `fill` under a temporary name,
// renamed when complete; the notice at the end. Empty after the failure's
// message, with nothing left behind.
QString writeV2File(Connection& source, const QString& folder, const QString& fileName,
                    const platform::db::DatabaseDef& def,
                    const std::function<void(Connection&, worktransfer::TableMover&)>& fill)
{
    // "ﾃﾞｰﾀ変換処理" / "ﾃﾞｰﾀ変換中" for as long as the file is written; it is
    // gone before the notice or the failure's message
    V2Window window(QStringLiteral("ﾃﾞｰﾀ変換処理"), QStringLiteral("ﾃﾞｰﾀ変換中"));
    QDir().mkpath(folder);
    const QString file = folder + u'/' + fileName;
    try {
        worktransfer::WriteDatabaseFileWhole(file, [&](Connection& out) {
            out.createDatabaseObjects(def);
            // The mover attaches its source before the transaction.
            worktransfer::TableMover mover(source, out);
            out.beginWriteTrans();
            window.bar(10);
            fill(out, mover);
            out.commitTrans();
        });
        window.bar(100);
    } catch (const platform::Error& e) {
        window.close();
        platform::msgBox(QStringLiteral("変換処理に失敗しました。\r\n") + e.description(), platform::mb::Critical);
        return {};
    }
    window.close();
    platform::msgBox(V2_FormatNotice(), platform::mb::Information);
    return file;
}

platform::db::DatabaseDef defOf(const std::vector<platform::db::TableDef>& all, std::initializer_list<QString> names)
{
    platform::db::DatabaseDef def;
    def.name = QStringLiteral("V2");
    for (const QString& n : names)
        for (const auto& t : all)
            if (t.name == n)
                def.tables.push_back(t);
    return def;
}

} // namespace

QString Job_V2DataOut(Connection& project, const QString& dbName, const QString& folder)
{
    return writeV2File(project, folder, dbName + QStringLiteral(".QD2"), v2ProjectDef(),
                       [&](Connection& out, worktransfer::TableMover& mover) {
        for (const char16_t* t : {u"O_共通概要A11", u"O_共通概要A12"})
            mover.move(QString::fromUtf16(t));
        out.execute(QStringLiteral("DELETE FROM O_建物科目A2"));
        A2_Rebuild(project, out, true);
        for (const char16_t* t : {u"O_建物部分別A3", u"O_建物ﾀｲﾌﾟA4", u"O_仕上ﾘｽﾄB1", u"O_建具拾C1", u"O_仕上拾Ｄ１"})
            mover.move(QString::fromUtf16(t));
        outD9(project, out);
        for (const char16_t* t : {u"O_木材拾E1", u"O_木材拾E9"})
            mover.move(QString::fromUtf16(t));
        for (const meisho::NameTable t : kNameTables)
            outNameTable(project, out, meisho::tableName(t));
        for (const char16_t* t : {u"ロス率", u"科目設定", u"資料数量設定"})
            mover.move(QString::fromUtf16(t));
        // Version 2 reads an empty range code as 1: the file says so, the
        // project keeps its own settings.
        for (const char16_t* part : {u"床", u"巾木", u"壁", u"天井", u"廻縁"})
            for (int n = 1; n <= 4; ++n) {
                const QString c = schema::numbered(part, n);
                out.execute(QStringLiteral("UPDATE 資料数量設定 SET %1 = '1' WHERE RTRIM(%1) = ''").arg(c));
            }
        outOption(project, out);
    });
}

QString Job_V2MeishoOut(Connection& names, const QString& dbName, const QString& folder)
{
    const platform::db::DatabaseDef& work = schema::systemDatabase(schema::kWorkFileTemplate)->def;
    platform::db::DatabaseDef def;
    def.name = QStringLiteral("V2");
    for (const meisho::NameTable t : kNameTables)
        if (const auto* td = work.table(meisho::info(t).name))
            def.tables.push_back(*td);
    return writeV2File(names, folder, dbName + QStringLiteral(".QD2"), def,
                       [&](Connection& out, worktransfer::TableMover&) {
                           for (const meisho::NameTable t : kNameTables)
                               outNameTable(names, out, meisho::tableName(t));
                       });
}

QString Job_V2MstOut(Connection& master, int kind, const QString& folder)
{
    struct Kind {
        std::vector<platform::db::TableDef> (*tables)();
        const char16_t* table;
        const char16_t* file;
    };
    static const Kind kinds[] = {{schema::unitMasterTables, u"単位ﾏｽﾀｰ", u"Q80_単位ﾏｽﾀｰ.QD2"},
                                 {schema::useMasterTables, u"用途ﾏｽﾀｰ", u"Q80_用途ﾏｽﾀｰ.QD2"},
                                 {schema::structureMasterTables, u"構造ﾏｽﾀｰ", u"Q80_構造ﾏｽﾀｰ.QD2"},
                                 {schema::costItemSettingTables, u"科目設定", u"Q80_科目設定.QD2"}};
    if (kind < 0 || kind > 3) {
        platform::msgBox(QStringLiteral("変換処理に失敗しました。"), platform::mb::Critical);
        return {};
    }
    const Kind& k = kinds[kind];
    const QString table = QString::fromUtf16(k.table);
    return writeV2File(master, folder, QString::fromUtf16(k.file), defOf(k.tables(), {table}),
                       [&](Connection&, worktransfer::TableMover& mover) { mover.move(table); });
}

QString Job_V2SListOut(Connection& library, const QString& dbName, const QString& folder)
{
    const QStringList tables{QStringLiteral("仕上ｺｰﾄﾞF上位"), QStringLiteral("仕上ﾘｽﾄF下位"), QStringLiteral("仕上ﾘｽﾄF下位参照用"),
                             QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("O_仕上ﾘｽﾄB2")};
    platform::db::DatabaseDef def;
    def.name = QStringLiteral("V2");
    for (const auto& t : schema::finishListFileTables())
        if (tables.contains(t.name))
            def.tables.push_back(t);
    return writeV2File(library, folder, dbName + QStringLiteral(".QD2"), def,
                       [&](Connection&, worktransfer::TableMover& mover) {
        for (const QString& t : tables)
            if (library.tableExists(t))
                mover.move(t);
    });
}

std::unique_ptr<Connection> OpenV2File(const QString& file) { return Connection::open(app::JetSettings(file)); }

V2Window::V2Window(const QString& caption, const QString& step)
{
    progress::RunWindow& w = progress::runWindow();
    w.open(caption, false);
    w.setStep(step);
    w.setBar1(0);
    progress::DoEvents();
}

V2Window::~V2Window() { close(); }

void V2Window::step(const QString& text)
{
    progress::runWindow().setStep(text);
    progress::DoEvents();
}

void V2Window::bar(int value, int max)
{
    progress::runWindow().setBar1(value, max);
    progress::DoEvents();
}

void V2Window::close()
{
    if (open_)
        progress::runWindow().close();
    open_ = false;
}

} // namespace mdlConvert
