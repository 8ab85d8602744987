#pragma once
// 規格複数行入力画面 without its widgets (Data_C1S2_StandardsMultipleLines):
// the specification name of one fitting body over 50 lines of two 32-byte
// halves, line 1 the body's 本体規格名称, lines 2 to 50 its own row (キー２
// 0) of the spec-line table (O_建具拾３ or its TYPE twin). Each line keeps
// its specification code (規格コード２..５０) in a third, hidden column, so
// that a code stays with its line when the lines close up or a name is
// picked. The save is one transaction; a failure keeps the tables and the
// lines typed.
#include "fittings/store/kind.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"

#include <QString>
#include <memory>
#include <utility>

namespace fittings::aids {

class StandardsMultipleLines {
public:
    static constexpr int kLines = 50;
    // The grid's columns: the first and second half of a line, its code.
    enum Col : int { First = 1, Second, Code };

    StandardsMultipleLines(platform::db::Connection& db, const store::Kind& kind);
    virtual ~StandardsMultipleLines() = default;
    StandardsMultipleLines(const StandardsMultipleLines&) = delete;
    StandardsMultipleLines& operator=(const StandardsMultipleLines&) = delete;

    platform::GridModel& grid() { return *grid_; }
    const store::Kind& kind() const { return kind_; }

    // The fitting of the editor's list row: its labels and its key (empty:
    // a fitting never stored, no lines read).
    void setFitting(const QString& symbol, const QString& W, const QString& H, const QString& key1);
    const QString& symbolLabel() const { return symbol_; }
    // "W × H" as the label shows it.
    const QString& sizeLabel() const { return size_; }
    const QString& key() const { return key_; }

    // LoadKikakuLines: line 1 from the body, lines 2 to 50 with their codes
    // from the body's spec-line row. False after the message (the grid
    // then empty).
    bool LoadKikakuLines();
    // set_KikakuName: a picked name (and its code) into the active line,
    // over both halves by the split rule. Does not count as typed.
    void set_KikakuName(const QString& name, const QString& code = {});
    // The split rule on a cell left or entered (SetText_2Lines): more than
    // 32 bytes go on in the second half when it is empty; in the second
    // half the rest is dropped.
    void splitCell(int col, int row);
    // PackKikakuLines: lines whose two halves are empty removed, the lines
    // below (with their codes) moving up.
    void PackKikakuLines();
    // 登録: the lines closed up and written (line 1 into the body, lines 2
    // to n with their codes into a new spec-line row), in one transaction.
    // False (tables as before, the lines kept) after the message.
    bool Save();

    // The two halves of line 1 as the editor's list shows them.
    std::pair<QString, QString> firstLine() const;
    bool typed() const { return typed_; }
    void setTyped(bool on) { typed_ = on; }

protected:
    // After each statement of the save; a test makes one fail.
    virtual void stepDone(int step) { (void)step; }

private:
    platform::db::Connection& db_;
    const store::Kind& kind_;
    std::unique_ptr<platform::GridModel> grid_;
    QString symbol_, size_, key_;
    bool typed_ = false;
};

} // namespace fittings::aids
