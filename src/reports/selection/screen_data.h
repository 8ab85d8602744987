#pragma once
// What the report output screen reads from the project, and the rules of
// its lists that need no widget: the options loader, the fixed lists and
// their sources (finish classes, building parts, portions, the cost-item
// hierarchy), the floor, room and type lists filled from the take-off, the
// candidates of each level of the cost-item range grids, and the report
// numbers with the refusals of the print-order dialog. Every query runs on
// the project connection with bound values.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace platform::db {
class Connection;
}

namespace FPrint_logic {

// An entry of a list: its text and its item data.
struct ListEntry {
    QString text;
    int data = 0;
    bool operator==(const ListEntry&) const = default;
};
using List = std::vector<ListEntry>;

struct FinishClass {
    int code = 0;
    QString name;
};

// A row of 科目鑑 or 科目階鑑: the six summary codes, the level, the name.
struct KamokuKanRow {
    std::array<QString, 7> codes; // [1..6]
    int level = 0;
    QString name;
};

struct ScreenOptions {
    // オプションＶ３ (0 without a row or for Null).
    int v3Opt1 = 0, blankLines = 0, specLines = 0;
    // オプションＶ４.
    bool hasV4 = false;
    QString kamokuSyukeiType = QStringLiteral("0");
    int kaiKamokuSel = 0;
    int kaiKamokuTategu = 0;
    QString kaiSiji; // the floor mode: "" by floor, "1" none, "2" by type ("0" reads as "")
    // Element codes of the levels, [1..6]: of 科目別集計表 and of the
    // per-floor summary.
    std::array<QString, 7> elements1, elements2;
    // Per 内外 (1 内部, 2 外部, 3 雑): the finish classes when the project
    // has a default class for it, else none.
    std::array<std::vector<FinishClass>, 4> shiageKbnList;
    // The lists of the screen.
    std::vector<FinishClass> finishClasses;  // O_概要２ by code
    QStringList floorCodes;                  // 階構成 without GG and ZZ, by キー
    List parts;                              // 部位名称 by 分類3: text, running number
    QStringList partCodes;                   // [0] blank, [i] 分類3 of part i
    List portions;                           // 部分鑑 区分 1
    std::vector<std::pair<QString, QString>> portionCodes; // [0] ("", "zzz"), [i] (code, code)
    std::vector<KamokuKanRow> kamokuKan, kamokuKaiKan;
};

// Reads everything the screen's load needs. `kaibetuSiji` is the floor
// mode the project opened with. Throws platform::Error.
ScreenOptions LoadScreenOptions(platform::db::Connection& project, const QString& kaibetuSiji);

// `オプション値` of TYPE_COEXIST in `オプションＶ５`: the type take-off tab is
// shown when it is non-zero. 0 without the row; nullopt when the table
// cannot be read.
std::optional<int> TypeCoexistValue(platform::db::Connection& project);

// The name of an element code as the level labels show it; nullopt for a
// code that names no element (the label keeps "未選択").
std::optional<QString> ElementName(const QString& code, const QString& kaiSiji);
// The rows of a cost-item range grid (5 for 科目別集計表, 6 for the
// per-floor summary) by the element codes of its levels: shortened where
// the last levels have no element, none when level 3 has none.
int ElementRows(const std::array<QString, 7>& elements, int maxRows, const QString& kaiSiji);
// The entries of level `level` under the codes chosen above it
// (`above[1..level-1]`, "000" for none): names and codes in the order of
// the hierarchy; empty when nothing belongs there.
std::vector<std::pair<QString, QString>> KamokuCandidates(const std::vector<KamokuKanRow>& rows, int level,
                                                          const std::array<QString, 7>& above);

// The take-off a floor or room list reads: 1 the finish take-off, 3 the
// timber take-off.
enum class Source { Finish = 1, Timber = 3 };

// The floor list (from and to get the same entries): only for 内部 and a
// floor mode other than "1"; an empty entry first, then the floors of the
// class (also those of class 0 when the project's default interior class
// is 0 or the class itself) in the order B9 … B1, 1 … 99, P1 … P5; by
// building type the type names with their numbers as item data.
List FillKaiCombo(platform::db::Connection& c, int naigai, int finishClass, Source source, const QString& kaiSiji);
// The two room lists: for 内部 the rooms of the from-floor and of the
// to-floor (by type: of the two types; in mode "1" every interior room,
// once per row), for 外部 and 雑 the rooms on GG or ZZ in both.
std::pair<List, List> FillHeyaCombo(platform::db::Connection& c, int naigai, int finishClass, const QString& floorFrom,
                                    const QString& floorTo, Source source, const QString& kaiSiji);
// The type lists of the type take-off's calculation sheet: the building
// types with rooms of the class; the room lists of two types.
List FillTypeCombo(platform::db::Connection& c, int finishClass);
std::pair<List, List> FillTypeHeyaCombo(platform::db::Connection& c, int finishClass, const QString& typeFrom,
                                        const QString& typeTo);
// The floor codes of a list in the fixed order; codes outside it are left out.
QStringList OrderFloors(const QStringList& codes);

// The numbered reports of the screen, in number order: 1 部位別資料 … 24 the
// type take-off's fittings summary by type; 25 the list of unregistered
// names, which the order dialog lists after them.
struct NumberedReport {
    int number = 0;
    QString box;     // the report box's name on the screen
    QString program; // the program name it needs in the report table
};
const std::vector<NumberedReport>& NumberedReports();

// The refusals of the print-order dialog for an order (report numbers,
// top first): the message of the first rule broken, or nullopt.
struct OrderRules {
    bool linkedRemarks = false; // "集計関連付け印刷" chosen
    bool pageOut = false;       // "仕上計算書の頁番号出力" and 部位別集計表 both ticked
    bool pageOutType = false;   // the same on the type take-off tab
};
std::optional<QString> CheckPrintOrder(const std::vector<int>& order, const OrderRules& rules);

// The date line as the run prints it: year, month and day (month and day
// right in two characters) joined by the style of the list's text ("9999年…",
// "9999／…", else "．"); one blank for a date that does not exist.
QString FormatPrintDate(const QString& year, const QString& month, const QString& day, const QString& style);

} // namespace FPrint_logic
