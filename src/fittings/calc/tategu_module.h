#pragma once
// The fitting quantities of a calculation, on the calculation copy's flat
// fitting rows O_建具拾C1 (rebuilt before every run, one fitting as a run of
// rows in タイプ区分, 連番, 枝番 order: row 1 the body's width, row 2 its
// height, every row one surroundings item):
//
// - Calc_TateguHontai: one row of C_建具拾 per fitting: codes, floors,
//   names, sizes in metres, count and the area of one fitting, from its
//   area formula when it has one, else from its shape with the sizes
//   rounded to the option's decimals;
// - Calc_TateguMawari: one row of C_建具廻 per surroundings item: the
//   item's codes, names and unit, the body's sizes, the quantity from the
//   item's formula (W, H, A, B the body's sizes) times its count and
//   multiplier, and the display formula in the "X" notation.
//
// Both empty their table and write it anew in one bulk insert on the
// caller's connection; the caller holds the transaction, so that a stop or
// a failure leaves the previous rows. A failure throws platform::Error.
// Given a hand-over of its writes (BatchWrites), the surroundings step
// writes its rows a batch at a time instead, each batch beside the making
// of the next where the hand-over writes beside.
#include "app/project_options.h"
#include "common/progress.h"
#include "fittings/terms/tategu_jyoho.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringView>

#include <functional>

#include <optional>

namespace Tategu_Module {

using platform::db::Connection;

// What the steps read besides the flat rows, read once a run.
struct CalcOptions {
    // 建具寸法小数区分: none or 0 gives 2 decimals, 1 gives 3, any other 0.
    int decimals = 2;
    // The default finish classes of the project (オプションＶ４).
    app::ProjectOptions classes;
    // The unit codes whose 内訳数量連動区分 is "0" (quantities that follow
    // their dimensions).
    QSet<QString> linkedUnits;
};

// The decimals d of an option value of 建具寸法小数区分 (Null: 2).
int DecimalsOf(const platform::Value& option);
// The options of a run from the calculation copy (オプションＶ２, オプションＶ４)
// and the unit master (nullptr: no unit is linked).
CalcOptions ReadOptions(Connection& copy, Connection* unitMaster);

// How a step hears the stop button and moves its bar.
using Progress = progress::StepProgress;

// The steps: true when done, false when stopped (the rows are not written);
// they listen for the stop button at every 32nd fitting.
bool Calc_TateguHontai(Connection& copy, const CalcOptions& options, Progress& progress);
bool Calc_TateguMawari(Connection& copy, const CalcOptions& options, Progress& progress);
// The flat rows of the copy as both steps read them, and the steps on rows
// read once for both, writing their table into `target` (the copy, or the
// database where the run keeps its calculated tables).
platform::db::RowArray ReadFlatRows(Connection& copy);
// The places in a row of ReadFlatRows of the columns the finish
// calculation's fitting terms read (tategu_jyoho::TermCache::loadFlatRows).
tategu_jyoho::TermCache::FlatColumns FlatTermColumns();
bool Calc_TateguHontai(const platform::db::RowArray& rows, const CalcOptions& options, Progress& progress, Connection& target);
// Writes handed over one after the other: hand() waits for the write
// handed over before (throwing its failure), then starts `write`, at once
// or beside the caller; settle() waits for the one handed over last
// (throwing its failure). A write reads its rows until it is waited for.
class BatchWrites {
public:
    virtual ~BatchWrites() = default;
    virtual void hand(std::function<void()> write) = 0;
    virtual void settle() = 0;
};
// The surroundings' rows of a batch handed over (at least; a batch ends
// with a fitting).
constexpr size_t kSurroundingsBatch = 2048;
// With `writes`, the surroundings' rows go into `target` a batch at a time
// through it, every write waited for before the step returns; a stop leaves
// the batches written before it to the caller's transaction.
bool Calc_TateguMawari(const platform::db::RowArray& rows, const CalcOptions& options, Progress& progress, Connection& target,
                       BatchWrites* writes = nullptr);

// ---- the rules, for the steps and their tests ----

// x rounded half up to d decimals on its absolute value.
double R(double x, int d);
// The area of one fitting by its shape ("1" to "13", blank or other) from
// the sizes in metres, each rounded to d decimals first.
double ShapeArea(QStringView shape, double W, double H, double A, double B, int d);

// The fitting values the surroundings rows use (metres).
struct FittingValues {
    QString shape;  // 建具形状 as stored
    double Nf = 1;  // the fitting's count
    double W = 0, H = 0, A = 0, B = 0;
    // The number texts of W, H (0 read as 1), A and B rounded to 3, then to d
    // decimals, and of the count; worked out once per fitting. The quantity
    // formula takes W and H as they stand (wq, hq: a blank height counts 0),
    // as the fittings editor works the quantity it shows and stores; the
    // display formula takes w and h.
    struct Texts {
        QString w, h, a, b, nf, wq, hq;
    };
    const Texts& texts(int d) const;

private:
    mutable Texts texts_;
    mutable int textsFor_ = -1;
};

// The item count when it is not 0, else the fitting count when it is not
// 0, else 1.
double PickCount(double fittingCount, double itemCount);

// The quantity of an item row: `expanded` is the formula with the sizes put
// in, the count and the multiplier appended (or the formula as read when it
// fails the checks); `quantity` its value rounded half up to 2 decimals.
struct Quantity {
    QString expanded;
    double quantity = 0;
};
// The values of formula texts already evaluated in one walk (nothing: the
// text is no number); a text always has the same value.
using FormulaValues = QHash<QString, std::optional<double>>;
Quantity ItemQuantity(QStringView formula, QStringView countText, QStringView multiplier, const FittingValues& f, int d);
// The same with the result of the formula checks already known (`refused`).
// `values`, when given, keeps the values of the expanded texts of a walk.
Quantity ItemQuantity(QStringView formula, bool refused, QStringView countText, QStringView multiplier,
                      const FittingValues& f, int d, FormulaValues* values = nullptr);

// The display formula of an item row: the material class, the factor text,
// the pattern letter (nullopt: none), the item's own width in metres, its
// count, whether its unit is linked, and the fitting.
QString DisplayFormula(QStringView materialClass, QStringView factor, std::optional<QString> pattern,
                       double ownLength, double itemCount, bool linkedUnit, const FittingValues& f, int d);

} // namespace Tategu_Module
