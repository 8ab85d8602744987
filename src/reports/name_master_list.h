#pragma once
// The name-master list ("名称マスタリスト"), printed from the name-master
// maintenance window: one name table, a part of one (the 科目 of a 種目, the
// 材料 or 摘要 of a 種目 and 科目), or all twelve tables one after another.
//
// `modMeisho` reads the print's argument fields, opens the name master of
// the master environment of the server named in them and loads the rows of
// each table to print; `clsPrintMeisho` lays them out on A4 portrait pages of
// 48 lines, a 種目 and a 科目 shown on the first line of its group and again
// at the top of each page. In the all-tables list every table begins on a
// page of its own under its own title.
#include "app/appstate.h"
#include "app/name_kinds.h"
#include "platform/db/connection.h"
#include "platform/report/engine.h"
#include "reports/runtime/runtime.h"

#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace modMeisho {

using meisho::NameTable;

// One row of a table as the list prints it; a part a table does not have is
// three blanks.
struct NameLine {
    QString shumokuCode, shumokuName; // 種目ｺｰﾄﾞ, 種目名称
    QString kamokuCode, kamokuName;   // 科目ｺｰﾄﾞ, 科目名称
    QString code1, code2;             // ｺｰﾄﾞ1, ｺｰﾄﾞ2: the row's own codes
    QString name1, name2;             // 名称1, 名称2: the name
};

// What a print asks for.
struct Request {
    QString server;
    // The chosen table; none for the all-tables list.
    std::optional<NameTable> table;
    // A partial print: only the 種目 `shumoku` and, for 材料 and 摘要 when
    // given, the 科目 `kamoku`.
    bool partial = false;
    QString shumoku, kamoku;
};

// The argument fields of a print: 1 the server, 4 the table number ("1" to
// "12" in the window's order, one blank for all tables), 5 a heading word,
// 6 "1" for a partial print, 7 its 種目 code, 8 its 科目 code. None, after
// "パラメータの指定が有りません。確認してください" for no fields at all or
// "パラメータの指定に誤りが有ります。確認してください" for fewer than eight
// or a table number that names no table.
std::optional<Request> MeiM_Args(const QStringList& fields, platform::Messages& messages);

// The rows of one table for the request, in print order. Throws
// platform::Error when the table cannot be read.
std::vector<NameLine> MeiM_KindOpen(platform::db::Connection& c, NameTable t, const Request& r);

// A code as the list prints it: right-aligned in three characters; a number
// without its leading zeros; then right-aligned to `width`, a longer text
// keeping its leftmost characters ("05" in 2 is " 5", "AB" in 3 " AB").
QString printedCode(const QString& code, int width);

// The seven detail fields of one line.
struct Detail {
    QString code1, name1; // 種目, empty but on the first line of its group
    QString code2, name2; // 科目, likewise
    QString code3;        // the row's own code
    QString name3, name4; // the name, upper and lower part
};
// Forms the detail of `line`; `prevShumoku` and `prevKamoku` are the codes
// (right-aligned in 3) last printed, updated when a group begins. 材料 and
// 摘要 split the name after at most 32 bytes, other tables give 20 bytes to
// each part; no part ever ends or begins inside a double-byte character.
Detail MeiM_MeisaiSet(const NameLine& line, NameTable t, QString& prevShumoku, QString& prevKamoku);

// The layout `apPrintMeisho`: A4 portrait, a page header with the title, the
// date and the column headings, a ruled detail line and the page number.
platform::report::Layout apPrintMeisho();

// The report's events over the loaded tables.
class clsPrintMeisho : public mdlACT::ReportHandler {
public:
    static constexpr int kLinesPerPage = 48;
    // `kinds[n - 1]` holds the rows of kind number n: by table number for a
    // one-table print (only the chosen table's entry is read), in the list
    // order for the all-tables list.
    clsPrintMeisho(mdlACT::RunContext& ctx, const Request& request, std::array<std::vector<NameLine>, 12> kinds);

    void reportStart(platform::report::Report& r) override;
    void format(platform::report::Report& r, platform::report::Section& s) override;

    // The table of a kind number in the numbering of this print.
    NameTable tableOf(int kindNumber) const;

private:
    Request request_;
    std::array<std::vector<NameLine>, 12> kinds_;
    int kind_ = 1;        // the current kind number
    size_t next_ = 0;     // the next row of the current kind
    bool kindEnded_ = false;
    bool end_ = false;
    int page_ = 1;
    int rowsOnPage_ = 0;
    QString prevShumoku_, prevKamoku_;

    void headFormat(platform::report::Report& r);
    void detailFormat(platform::report::Report& r, platform::report::Section& s);
    void clearRemembered();
};

// The name master a print reads: the database `名称ﾏｽﾀｰ` of the option row of
// the server's basic information (a T30_ or T40_ master on the server
// `名称ﾏｽﾀｰserver名` names). Throws platform::Error when it cannot be opened.
std::unique_ptr<platform::db::Connection> MeiM_Connect(const app::AppState& s, const QString& server);

// The print: checks the fields, opens the name master, loads the tables and,
// when any has rows, shows the list in the preview of `ctx.services`, from
// which it is printed. Messages for a bad argument ("パラメータの…"), an
// unreachable master ("データベースを開くことが出来ません。") and a table that
// cannot be read ("テーブルを開くことができません。", which prints as empty).
// True when the list was shown.
bool MeiM_Print(mdlACT::RunContext& ctx, const app::AppState& s, const QStringList& fields);

} // namespace modMeisho
