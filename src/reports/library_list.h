#pragma once
// The list of a finish-list file ("仕上リストファイル"), printed from the
// library's maintenance window through its dialog 出力指示: every line of
// the library whose part lies in the chosen range, in part, finish and line
// order, with its extra specification lines, on A4 landscape pages of 36
// ruled rows. It reads the library, its name master, the unit master and
// the cost-item symbols, never a project or a work file.
//
// `PrintSaglstf` reads the print's cells, loads the lines and the four name
// tables it looks codes up in (held in memory, searched from their first
// entry) and walks the lines (ReadFirst / ReadNext); `clsPrintSaglstf`
// decides row by row what is printed: a blank row before each finish (not
// at the top of a page), a place-name row, the line itself, its
// specification rows and the blank rows that fill the last page; a part
// code or finish code printed once per page and finish, a rule under the
// row that closes a part and under the last row of every page.
#include "platform/db/connection.h"
#include "platform/report/engine.h"
#include "reports/runtime/runtime.h"

#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace PrintSaglstf {

using platform::Value;
using platform::db::Connection;

inline constexpr int kRowsPerPage = 36;
inline constexpr int kSpecLines = 49; // 規格名称２ .. 規格名称５０

// The nine cells of a print: 1 the server, 2 empty, 3 the date text (one
// blank for none), 4 "1" screen (anything else the printer), 5 and 6 the
// first and last part code of the range (three blanks and "ZZZ" for all),
// 7 specification lines (1 print, 0 not), 8 place names (1 also on the
// base-material lines, 0 only on the main finish line), 9 the first page
// number.
struct Request {
    QString server;
    QString date = QStringLiteral(" ");
    bool screen = true;
    QString partFrom = QStringLiteral("   ");
    QString partTo = QStringLiteral("ZZZ");
    std::uint8_t kikaku = 0;
    std::uint8_t basyo = 0;
    int startPage = 1;
};

// The request of the cells; none after "パラメータの指定が有りません。確認して
// ください" (no cell) or "パラメータの指定に誤りが有ります。確認してください"
// (fewer than nine).
std::optional<Request> Args(const QStringList& cells, platform::Messages& messages);

// The databases a print reads; any may be missing (its message is shown and
// nothing is printed).
struct Sources {
    Connection* library = nullptr;    // the finish-list file
    Connection* nameMaster = nullptr; // its name master
    Connection* units = nullptr;      // 単位ﾏｽﾀｰ
    Connection* symbols = nullptr;    // 科目記号
};

// One line of the library with its extra specification line.
struct Line {
    Value listPart, listFinish; // 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ
    QString tablePart;          // 仕上表部位ｺｰﾄﾞ
    QString place, finishName, specName;
    Value unit, factor, breaks, kamoku;
    QString shukei, shiryo;
    int gosei = 0, ketsugo = 0;
    std::array<QString, kSpecLines> specNames, specCodes; // lines 2 to 50
};

// The name tables of a print in memory, each in table order; a text held
// in N characters is cut to N or padded with blanks to N.
struct Tables {
    std::vector<std::pair<QString, QString>> tani;   // 単位ｺｰﾄﾞ (1), 単位名称 (4)
    std::vector<std::pair<QString, QString>> kamoku; // 分類2 (3), 分類名称 (40)
    std::vector<std::pair<QString, QString>> bui;    // 分類3 (3), 分類名称 (40)
    std::vector<std::pair<QString, QString>> kigo;   // 科目記号 (1), 科目ｺｰﾄﾞ (3)
    // The name of the first entry whose code is `code`; none when no entry.
    static std::optional<QString> find(const std::vector<std::pair<QString, QString>>& table, const QString& code);
};

struct Data {
    std::vector<Line> lines;
    Tables tables;
};

// The lines whose 仕上表部位ｺｰﾄﾞ lies in the request's range (both ends
// included, text order), ordered by 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, each
// once with its O_仕上ﾘｽﾄB2 row when it has one, and the four name tables.
// None after the message of the first database or table that cannot be
// opened ("データベースを開くことができません。", "テーブルを開くことが
// できません。"); an empty range is no failure.
std::optional<Data> DataOpen(const Sources& sources, const Request& request, platform::Messages& messages);

// The line reader: the current line and what the layout asks of it.
class Reader {
public:
    explicit Reader(const Data& data) : data_(data) {}
    // On the first line; DataEndFlg when there is none.
    void ReadFirst();
    // On the next line; false (and DataEndFlg, RowKind 3) when none is left.
    bool ReadNext();
    const Line& line() const { return data_.lines.at(pos_); }

    QString CurPartCode;   // the list part code of the current finish, in six characters
    QString CurPartName;   // its name (40 characters), one blank when none
    QString CurFinishCode; // the list finish code, leading zeros as blanks
    int RowKind = 0;       // 0 line, 1 a finish begins, 2 a separator was printed, 3 no line left
    bool PartChanged = false;
    bool DataEndFlg = false;

private:
    void take(bool first);
    const Data& data_;
    size_t pos_ = 0;
};

// The layout `apPrintSaglstf`: A4 landscape, the page header with the
// report name, the date, the page and the column table, one detail row of
// 225 twips.
platform::report::Layout apPrintSaglstf();

// The rows of the print.
class clsPrintSaglstf : public mdlACT::ReportHandler {
public:
    clsPrintSaglstf(mdlACT::RunContext& ctx, const Request& request, const Data& data);

    void reportStart(platform::report::Report& r) override;
    void format(platform::report::Report& r, platform::report::Section& s) override;
    // Printing: the progress window opened for the pages laid out.
    void reportEnd(platform::report::Report& r) override;

    // What a cell of a line row shows.
    QString unitText(const Line& l) const;
    QString kamokuText(const Line& l) const;
    static QString factorText(const Value& factor);
    static QString breaksText(const Value& breaks);

private:
    void headFormat(platform::report::Report& r);
    void detailFormat(platform::report::Report& r, platform::report::Section& s);
    bool stopped(platform::report::Report& r);

    Request request_;
    const Data& data_;
    Reader reader_;
    int pageNo_ = 1;
    int rowCount_ = 0;
    bool finished_ = false;
    QString lastShownPart_, lastShownFinish_;
    bool placeRowPending_ = false;
    bool specPending_ = false;
    int specIndex_ = 1;
};

// The print: the cells checked, the data read and, when there is a line,
// the list shown in the preview of `ctx.services` or printed. False after a
// message; true also when the range holds no line.
bool PrintMain(mdlACT::RunContext& ctx, const Sources& sources, const QStringList& cells);

// ---- the dialog 出力指示 (Data_SList_Print) ----

// The switches the dialog opens with: V3_Opt_2 of オプションＶ３ and
// V4_Opt_場所印刷_仕上ﾘｽﾄ of オプションＶ４ of the basic information (row
// キー 1; 0 when a row, a value or the database is missing).
struct Defaults {
    std::uint8_t kikaku = 0;
    std::uint8_t basyo = 0;
};
Defaults Opt_Read(Connection* basicInfo);

// The items of both part lists: every distinct non-empty 仕上ﾘｽﾄ部位ｺｰﾄﾞ of
// the library in code order, as the code with its leading zeros as blanks,
// two blanks and the part's name in the name master (three full-width
// blanks without one), then "     　　　". Database errors go to the caller.
QStringList FillPartLists(Connection& library, Connection* nameMaster);

// The date cell: with 日付印刷 ticked and a valid date, the year in four
// positions and the month and day in two (a blank before a single digit),
// joined by 年/月/日 (form 0), "／" (form 1) or "．" (form 2); otherwise one
// blank.
QString DateCell(bool print, const QString& year, const QString& month, const QString& day, int form);
// A range cell from a part-list item: none chosen gives `none`; the item's
// first three characters, three blanks when blank, every blank as "0".
QString RangeCell(const std::optional<QString>& item, const QString& none);

} // namespace PrintSaglstf
