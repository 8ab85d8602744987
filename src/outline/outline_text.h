#pragma once
// What the outline screens share: the reference areas (building area,
// exterior wall area, total floor area, total volume) with their checks and
// messages, the fixed-width written forms, and the transaction and row
// insert their saves use.
#include "platform/db/connection.h"
#include "platform/value.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace outline {

// A fixed-point amount with exactly two decimals ("0.00", "123.40").
QString Fixed2(platform::Currency c);
// The text right-aligned in `width` characters; a longer text keeps its
// last `width` characters.
QString RightAligned(const QString& text, int width);

// The four reference areas, 0 to 3: 建築面積, 外壁面積, 延床面積, 延容積.
enum class AreaCheck { Ok, Empty, NotNumber, BelowOne, AboveMax };
// An area box's text tested: empty (blank), not a number, below 1, above
// its most (99999.99, 99999.99, 999999.99, 9999999.99).
AreaCheck CheckArea(int area, const QString& text);
// The message of a refused area ("建築面積を正しく入力してください", ...).
QString AreaMessage(int area, AreaCheck check);
// The question about empty areas (Yes and No, titled "入力確認", with
// `icon`); true for Yes.
bool AskFillEmptyAreas(int icon);
// The area's name (建築面積, ...).
QString AreaName(int area);

// A transaction that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(platform::db::Connection& c) : c_(c) { c_.beginWriteTrans(); }
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    platform::db::Connection& c_;
    bool done_ = false;
};

// One row inserted with bound values; the table and column names are the
// caller's own constants.
void InsertRow(platform::db::Connection& c, const QString& table, const QStringList& columns,
               const std::vector<platform::Value>& values);

} // namespace outline
