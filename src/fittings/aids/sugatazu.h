#pragma once
// 姿図マスタ without its widgets (the logic of Data_C1S2_Sugatazu): the
// elevation drawings 1 to 30 of the shared master `姿図ﾏｽﾀｰ`, each a header
// (name, memo, specification, face, painting coefficient) on its first row
// and its surroundings lines in the columns of the fittings surroundings
// grid (store::MawariCol 1 to 26). In maintenance mode a drawing that is
// left is written back whole in one transaction (its rows deleted and
// inserted again in their stored forms); in reference mode nothing is
// written and 選択 appends a drawing's lines to a fitting's surroundings.
#include "fittings/store/code_names.h"
#include "fittings/store/codec.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"

#include <QString>
#include <memory>

namespace fittings::aids {

struct SugatazuHeader {
    QString name, memo, spec; // 建具材料名称１ / ２ / ３
    QString face;             // 面指示: 片面 or 両面
    QString coefficient;      // 建具塗装係数 as shown: d.d
};

class Sugatazu {
public:
    static constexpr int kDrawings = 30;
    static constexpr int kPages = 3;
    // `master`: the database of 姿図ﾏｽﾀｰ; `defaults` the cost items of a
    // class for lines stored without one.
    Sugatazu(platform::db::Connection& master, store::CodeNames names, codec::CostItemDefaults defaults, bool reference);
    virtual ~Sugatazu() = default;
    Sugatazu(const Sugatazu&) = delete;
    Sugatazu& operator=(const Sugatazu&) = delete;

    platform::GridModel& grid() { return *grid_; }
    const platform::GridModel& grid() const { return *grid_; }
    const store::CodeNames& names() const { return names_; }
    bool reference() const { return reference_; }
    SugatazuHeader& header() { return header_; }
    const SugatazuHeader& header() const { return header_; }
    bool headerLoaded() const { return headerLoaded_; }
    // The drawing shown was typed into: it is saved when left, also in a
    // master without any drawing yet.
    void markHeaderLoaded() { headerLoaded_ = true; }
    int page() const { return page_; }
    int current() const { return current_; }
    // The drawing of picture button i (1 to 10) of the page shown.
    int drawingOf(int button) const { return page_ * 10 + button; }
    // ▲ / ▼: the page before or after (0 to 2); false at the end.
    bool pageUp();
    bool pageDown();

    // LoadSugatazu: the rows of drawing n; the header from its first row
    // (a drawing without rows keeps the header shown). Errors go to the caller.
    void LoadSugatazu(int n);
    // SaveSugatazu (maintenance mode, once a header was loaded): drawing n
    // replaced by the header and the grid in one transaction. False after
    // the message ("ｴﾗｰﾒｯｾｰｼﾞ"; the drawing keeps its rows).
    bool SaveSugatazu(int n);
    // A drawing chosen: the current one saved, then n loaded. False (n not
    // loaded) when the save failed.
    bool choose(int n);
    // ChkKeisu: a blank or d, d. and d.d coefficient; not one that begins or
    // ends with a point or is no number.
    static bool ChkKeisu(const QString& text);
    // 選択's lines: the drawing's rows (columns 1 to 25) appended after the
    // last row of `target` that holds data (50 rows more when needed); a
    // 塗装 row with an empty 倍数 takes the painting coefficient. The
    // number of rows appended.
    int AppendTo(platform::GridModel& target) const;

    // AddSugatazu (the add-data key): drawing n replaced in one transaction
    // by the rows of `source` (a surroundings grid) as they stand, the
    // header shown on the first, no formula. False after the message.
    bool AddSugatazu(int n, const platform::GridModel& source);

protected:
    // After the delete and after each insert of a save; a test makes one fail.
    virtual void stepDone() {}

private:
    platform::db::Connection& db_;
    store::CodeNames names_;
    codec::CostItemDefaults defaults_;
    bool reference_;
    std::unique_ptr<platform::GridModel> grid_;
    SugatazuHeader header_;
    bool headerLoaded_ = false;
    int page_ = 0, current_ = 0;
};

} // namespace fittings::aids
