#pragma once
// What a fitting term of a room formula stands for: the fitting symbol alone
// is the quantity of one fitting that the finish line loses (an area or a
// length by the line's building part or unit, the fitting's shape and the
// room's skirting height); the symbol with ":" and W, H, w or h is one of the
// fitting's dimensions in metres. The value comes as a number and as the
// formula text that shows how it was made.
//
// Two ways to read the data: on screen the project database (the fitting
// bodies of the ordinary and type take-off), in the calculation the flat
// fitting rows of the work file. The calculation reads them once per run into
// a TermCache, whose answers are those of the direct reads.
#include "fittings/store/codec.h"
#include "platform/db/connection.h"
#include "takeoff/formula/d9_cal.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>
#include <vector>

namespace tategu_jyoho {

using platform::db::Connection;

// The option row's part ranges (each a first and a last part code) and the
// wall formula setting (`建具計算式設定`, only 1 counts).
struct BuiRange {
    enum Part { Floor, Skirting, Wall, Cornice, Ceiling };
    int range[5][3][2] = {};  // [part][range 1..3 - 1][0 first, 1 last]
    int setting = 0;
};

// The fitting as the formulas use it: W width, H height, A and B the width
// and height of the increase/decrease part (metres), the skirting flag and
// the trimmed shape code.
struct FittingSizes {
    double W = 0, H = 0, A = 0, B = 0;
    bool skirting = false;
    QString shape;
};

// Value and text of the quantity of one fitting (no selector). `unitMode`
// when the option 仕上リスト区分 is not 0: `partOrUnit` is then the line's
// unit code. K is the room's skirting height in millimetres.
double ZogenCal_Bui(int partOrUnit, bool unitMode, const FittingSizes& f, double K, const BuiRange& r);
QString ZogenShiki_Bui(int partOrUnit, bool unitMode, const FittingSizes& f, double K, const BuiRange& r);

// The process-wide values a lookup reads.
struct TermEnv {
    QString heyaNaigai = QStringLiteral("0"); // category of the room: "0" interior, "1" exterior, " " misc
    int siageListKbn = 0;                     // 仕上リスト区分 of オプションＶ２
    // The skirting box of the open take-off screen; nullopt while it is closed.
    std::optional<double> openScreenSkirting;
};

// Where a lookup reads its rows from.
class TermData {
public:
    virtual ~TermData() = default;
    virtual BuiRange options() = 0;
    // The room's skirting height (mm); nullopt when the room is not found.
    virtual std::optional<double> roomSkirting(double roomKey, int kind) = 0;
    // The fitting of the symbol (trailing blanks ignored, exact otherwise)
    // by the inside/outside preference of the room category.
    virtual std::optional<FittingSizes> fitting(QStringView symbol, QStringView heyaNaigai) = 0;
};

// The answer of one lookup.
struct TermResult {
    double value = 0;
    QString text;        // "" when nothing was found
    bool dimension = false; // the term carried a selector and the room was found (global.TateguSunpoFlg)
};

// `withText` false leaves the text empty (the formula engine needs the value only).
TermResult Lookup(TermData& data, double roomKey, QStringView term, QStringView partOrUnit, int kind,
                  const TermEnv& env, bool withText = true);

// Where the reads of one call go: Screen to the project database (`db` the
// project, or the second project connection for the other-project variant),
// Calculation to the work file's flat fitting rows; Nothing finds nothing
// (every term 0 / "").
enum class ReadMode { Screen = 0, Calculation = 1, Nothing = 2 };

// The reads of one call by `mode`. Throws platform::Error when a table
// cannot be read (after the messages of the fittings module).
std::unique_ptr<TermData> DirectReads(Connection& db, ReadMode mode, int kind, const TermEnv& env);

// The entry points.
// `sunpoFlg` is set true when the term carried a selector and the room was
// found; it is never cleared here.
double Calc_TateguZogen(Connection& db, double roomKey, QStringView term, QStringView partOrUnit, ReadMode mode,
                        int kind, const TermEnv& env, bool& sunpoFlg);
// The same on the second project connection (Screen); Calculation as above.
double Calc_TateguZogenOther(Connection& other, double roomKey, QStringView term, QStringView partOrUnit, ReadMode mode,
                             int kind, const TermEnv& env, bool& sunpoFlg);
QString Get_TateguZogenShiki(Connection& db, double roomKey, QStringView term, QStringView partOrUnit, ReadMode mode,
                             int kind, const TermEnv& env, bool& sunpoFlg);

// The calculation's rows of the work file read once: the rooms' skirting
// heights by 連番 (ordinary and type rooms), the flat fitting rows and the
// option row. Answers as the direct reads of Calculation.
class TermCache : public TermData {
public:
    // Throws platform::Error when a table cannot be read.
    void load(Connection& workFile);
    // The flat rows' part taken from rows read already, in the order the
    // cache reads them (タイプ区分, 連番, 枝番), the places of its columns in
    // a row named by `columns`: the calculation's fittings step hands over
    // the rows it calculated from, so that they are not read twice.
    struct FlatColumns {
        int symbol, naigai, shape, skirting, size, part; // 建具記号, 内外, 建具形状, 巾木指示, 建具, 増減分
    };
    void loadFlatRows(const platform::db::RowArray& rows, const FlatColumns& columns);
    // The rest (the option row and the rooms), the flat rows' part kept as
    // loadFlatRows gave it. Throws platform::Error when a table cannot be read.
    void loadRooms(Connection& workFile);
    // Whether loadFlatRows gave the flat rows' part.
    bool flatRowsLoaded() const { return flatRowsLoaded_; }
    BuiRange options() override { return options_; }
    std::optional<double> roomSkirting(double roomKey, int kind) override;
    std::optional<FittingSizes> fitting(QStringView symbol, QStringView heyaNaigai) override;

private:
    struct Row {
        QString naigai; // trimmed
        FittingSizes sizes;
    };
    // The flat rows' part from `next` (false past the last row) and the
    // row's fields by `text` (shown texts) and `value`, by the places of
    // FlatColumns.
    template <class Next, class Text, class Number>
    void takeFlatRows(Next next, Text text, Number value);
    BuiRange options_;
    QHash<qint64, double> rooms_[2];         // ordinary, type: 連番 -> 巾木 (first row wins)
    QHash<QString, std::vector<Row>> rows_;  // trimmed symbol -> rows in table order
    bool flatRowsLoaded_ = false;
};

// The fitting lookup of the formula engine over a TermData (the cache of a
// calculation run, or the direct reads of the screen).
class EngineTerms {
public:
    EngineTerms(TermData& data, const TermEnv& env) : data_(data), env_(env) {}
    bool fitting(const D9_Cal::Resolver::FittingQuery& q, D9_Cal::Resolver::FittingValue& out);

private:
    TermData& data_;
    const TermEnv& env_;
};

// Helpers shared with the other fittings lookups: the stored numbers and
// number texts of the fittings codec.
using fittings::codec::NumberText;
using fittings::codec::StoredNumber;
// The leading whole number of a code text (blanks skipped), 0 when none.
int WholeNumber(QStringView text);

} // namespace tategu_jyoho
