/*
 * Supplies the automatic formulas of shape types 0 to 7, from a fixed table for the low codes and
 * from the table 自動演算式 for the codes above them. ReadTypeRows merges the two into a grid whose
 * index is the code, and SaveType writes such a grid back. The two usage checks look up exterior
 * rooms through roomUsing and return a message without writing. SaveType does not call them, so a
 * caller that wants the refusal has to run them first. The picker captions repeat the fixed table
 * as text, so a change to one needs the same change in the other.
 */
#include "takeoff/aids/jido_enzan.h"

#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/value.h"

namespace takeoff::aids {

using platform::Value;

namespace {

// The text of a field; Null reads as empty.
QString str(const platform::Value& v) { return v.isNull() ? QString() : v.toText(); }

QString U(const char* s) { return QString::fromUtf8(s); }

// Characters that make a neighbouring letter part of a longer name or a quoted text, so that
// ChkFormulaDims does not take it for a dimension.
bool nearChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_' ||
           u == u'\'';
}

// The exterior room table holds the type as text with type 0 as "", while 自動演算式 is queried with
// the number itself.
QString typeText(int type) { return type == 0 ? QString() : QString::number(type); }

// Is the exterior room's line table using the code on rooms of the type?
// Returns the dimensions of one such room.
std::optional<std::array<double, 6>> roomUsing(platform::db::Connection& db, int type, int code)
{
    // The first six columns are in the order of the letters A to F, which ChkFormulaDims relies
    // on; column 6 is the line's code.
    auto rs = db.query(U("SELECT d.最大寸法Ｘ, d.最大寸法Ｙ, d.増減寸法Ｘ, d.増減寸法Ｙ, d.天井, d.巾木, l.自動演算 "
                         "FROM O_仕上拾Ｄ１ d INNER JOIN O_仕上拾Ｄ９ l ON l.キー１ = d.キー１ "
                         "WHERE d.階ｺｰﾄﾞ1 = 'GG' AND d.ﾀｲﾌﾟ = ?"),
                       {Value(typeText(type))});
    for (; !rs->eof(); rs->moveNext()) {
        bool isNumber = false;
        // The code is compared as a number, so "05" matches code 5 and a blank code matches none.
        const int c = str(rs->value(6)).trimmed().toInt(&isNumber);
        if (!isNumber || c != code)
            continue;
        std::array<double, 6> dims{};
        for (int i = 0; i < 6; ++i) {
            bool ok = false;
            const double v = str(rs->value(i)).trimmed().toDouble(&ok);
            // A dimension that is blank or no number becomes 0, which ChkFormulaDims treats as
            // missing.
            dims[size_t(i)] = ok ? v : 0;
        }
        return dims;
    }
    return std::nullopt;
}

} // namespace

// The types with 3 codes are those whose fourth entry in the tables of BuiltinRows is "". User
// codes start one above this count.
int BuiltinCount(int type) { return type == 4 || type == 5 || type == 7 ? 3 : 4; }

std::vector<AutoRow> BuiltinRows(int type)
{
    static const char* const formulas[8][4] = {
        {"A*B", "(A+B)*2", "(A+B)*2*(E-F)", "(A+B)*2*E"},
        {"A*B-C*D", "(A+B)*2", "(A+B)*2*(E-F)", "(A+B)*2*E"},
        {"A*B-C*D", "(A+B+C)*2", "(A+B+C)*2*(E-F)", "(A+B+C)*2*E"},
        {"A*B+C*D", "(A+B+C)*2", "(A+B+C)*2*(E-F)", "(A+B+C)*2*E"},
        {"A*B", "(A+B)*2", "(A+B)*2*E", ""},
        {"A*B-C*D", "(A+B)*2", "(A+B)*2*E", ""},
        {"A*B*E", "A*2*E+B*2", "C*B*2+D*A*2", "C*B*2*E+D*A*2"},
        {"A*B", "A*(B-F)", "C*D", ""}};
    static const char* const remarks[4][4] = {
        {"部屋面積", "周長", "壁面積(巾木減分)", "壁面積"},
        {"屋根面積", "周長", "立上り面積", ""},
        {"屋根面積", "周長", "軒面積(勾配なし)", "軒面積(勾配あり)"},
        {"外壁面積", "外壁面積(巾木減分)", "手摺壁面積", ""}};
    if (type < 0 || type > 7)
        return {};
    // Types share remarks by group: 0 to 3 use the first set, 4 and 5 the second, 6 the third and
    // 7 the fourth.
    const int r = type <= 3 ? 0 : type <= 5 ? 1 : type == 6 ? 2 : 3;
    std::vector<AutoRow> rows;
    for (int i = 0; i < BuiltinCount(type); ++i)
        rows.push_back({U(formulas[type][i]), U(remarks[r][i])});
    return rows;
}

AutoRows ReadTypeRows(platform::db::Connection& db, int type)
{
    AutoRows rows;
    const std::vector<AutoRow> builtin = BuiltinRows(type);
    int n = 0;
    for (const AutoRow& b : builtin)
        rows[size_t(++n)] = b;
    // Rows with built-in codes are left out because the fixed table has already filled them.
    auto rs = db.query(U("SELECT 演算式, 備考 FROM 自動演算式 WHERE ﾀｲﾌﾟ = ? AND コード > ? ORDER BY コード"),
                       {Value(type), Value(BuiltinCount(type))});
    // Rows are filled one after another, not by the stored code: for type 0, stored codes 5 and 8
    // land in rows 5 and 6. The limit keeps the index within the array.
    for (; !rs->eof() && n < kAutoCodes; rs->moveNext())
        rows[size_t(++n)] = {str(rs->value(0)).trimmed(), str(rs->value(1)).trimmed()};
    return rows;
}

void SaveType(platform::db::Connection& db, int type, const AutoRows& rows)
{
    // The fixed rows overwrite whatever the caller passed for the built-in codes, so edits to
    // those are not stored.
    AutoRows stored = rows;
    const std::vector<AutoRow> builtin = BuiltinRows(type);
    for (size_t i = 0; i < builtin.size(); ++i)
        stored[i + 1] = builtin[i];
    // Finds the highest row with a formula. Blank rows below it are stored too, so that later
    // codes keep their number: for type 4 with its only user formula in row 6, codes 4 and 5 are
    // written empty. Rows above it are dropped, even with a remark.
    int last = 0;
    for (int r = kAutoCodes; r >= 1 && last == 0; --r)
        if (!stored[size_t(r)].formula.trimmed().isEmpty())
            last = r;
    // The delete and the inserts belong in the same transaction; otherwise a failed insert would
    // leave the type without its rows.
    platform::db::inLockedTransaction(db, U("自動演算式"), [&] {
        db.execute(U("DELETE FROM 自動演算式 WHERE ﾀｲﾌﾟ = ?"), {Value(type)});
        for (int code = 1; code <= last; ++code)
            db.execute(U("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式, 備考) VALUES (?, ?, ?, ?)"),
                       {Value(type), Value(code), Value(stored[size_t(code)].formula.trimmed().toUpper()),
                        Value(stored[size_t(code)].remark)});
    });
}

bool ChkFormulaDims(const std::array<double, 6>& dims, const QString& formula)
{
    const QString f = formula.trimmed();
    for (int i = 0; i < 6; ++i) {
        if (dims[size_t(i)] != 0)
            continue;
        // Index 0 is A and index 5 is F. With B = 0, "(A+B)*2" fails because B stands between "+"
        // and ")", while the B in "B1" is passed over because of the digit.
        const QChar letter(u'A' + i);
        for (qsizetype at = f.indexOf(letter); at >= 0; at = f.indexOf(letter, at + 1)) {
            const bool before = at > 0 && nearChar(f[at - 1]);
            const bool after = at + 1 < f.size() && nearChar(f[at + 1]);
            if (!before && !after)
                return false;
        }
    }
    return true;
}

std::optional<QString> ChkEmptyCodeUsed(platform::db::Connection& db, int type, const AutoRows& rows)
{
    for (int code = 1; code <= kAutoCodes; ++code) {
        // Built-in codes are checked here as well, so the rows passed in should already carry
        // them, as those from ReadTypeRows do.
        if (!rows[size_t(code)].formula.trimmed().isEmpty())
            continue;
        if (roomUsing(db, type, code))
            return U("自動演算式") + QString::number(code) + U("が仕上拾いに使用されています。\r登録してください。");
    }
    return std::nullopt;
}

std::optional<QString> ChkUsedCodeDims(platform::db::Connection& db, int type, const AutoRows& rows)
{
    // Starts above the built-in codes, since SaveType takes those formulas from the fixed table.
    for (int code = BuiltinCount(type) + 1; code <= kAutoCodes; ++code) {
        const QString f = rows[size_t(code)].formula.trimmed();
        if (f.isEmpty())
            continue;
        const auto dims = roomUsing(db, type, code);
        // A code no room uses gives no dimensions and may hold any formula.
        if (dims && !ChkFormulaDims(*dims, f))
            return U("自動演算式") + QString::number(code) +
                   U("は仕上拾いで使用されています。\r自動演算式の変更はしないでください。");
    }
    return std::nullopt;
}

std::array<QString, 5> AutoOptionCaptions(int type)
{
    const QString none = U("なし") + QString(14, QChar(0x3000));
    const char* const area[] = {"１　Ａ×Ｂ　　　　　　　　　　　[部屋面積]", "１　Ａ×Ｂ－Ｃ×Ｄ　　　　　　　[部屋面積]",
                                "１　Ａ×Ｂ－Ｃ×Ｄ　　　　　　　[部屋面積]", "１　Ａ×Ｂ＋Ｃ×Ｄ　　　　　　　[部屋面積]",
                                "１　Ａ×Ｂ　　　　　　　　　　　[屋根面積]", "１　Ａ×Ｂ－Ｃ×Ｄ　　　　　　　[屋根面積]",
                                "１　Ａ×Ｂ×Ｅ　　　　　　　　　[屋根面積]", "１　Ａ×Ｂ　　　　　　　　　　　[外壁面積]"};
    // An unknown type gets the captions of type 0 here, whereas BuiltinRows returns no rows for
    // it.
    if (type < 0 || type > 7)
        type = 0;
    // The three remaining captions start empty; types 4, 5 and 7 leave the last one so, which
    // hides that option.
    std::array<QString, 5> c{none, U(area[type])};
    if (type <= 1) {
        c[2] = U("２（Ａ＋Ｂ）×２　　　　　　　　[周長]");
        c[3] = U("３（Ａ＋Ｂ）×２×（Ｅ－Ｆ）　　[壁面積(巾木減分)]");
        c[4] = U("４（Ａ＋Ｂ）×２×Ｅ　　　　　　[壁面積]");
    } else if (type <= 3) {
        c[2] = U("２（Ａ＋Ｂ＋Ｃ）×２　　　　　　[周長]");
        c[3] = U("３（Ａ＋Ｂ＋Ｃ）×２×（Ｅ－Ｆ）[壁面積(巾木減分)]");
        c[4] = U("４（Ａ＋Ｂ＋Ｃ）×２×Ｅ　　　　[壁面積]");
    } else if (type <= 5) {
        c[2] = U("２（Ａ＋Ｂ）×２　　　　　　　　[周長]");
        c[3] = U("３（Ａ＋Ｂ）×２×Ｅ　　　　　　[立上り面積]");
    } else if (type == 6) {
        c[2] = U("２　Ａ×２×Ｅ＋Ｂ×２　　　　　[周長]");
        c[3] = U("３　Ｃ×Ｂ×２＋Ｄ×Ａ×２　　　[軒面積](勾配なし)");
        c[4] = U("４　Ｃ×Ｂ×２×Ｅ＋Ｄ×Ａ×２　[軒面積](勾配あり)");
    } else {
        c[2] = U("２　Ａ×（Ｂ－Ｆ）　　　　　　　[外壁面積(巾木減分)]");
        c[3] = U("３　Ｃ×Ｄ　　　　　　　　　　　[手摺壁面積]");
    }
    return c;
}

int AutoOptionOf(const QString& code)
{
    // Only the first character counts, and an empty text gives a null character that falls outside
    // the range and yields 0.
    const QChar c = code.isEmpty() ? QChar() : code[0];
    return c >= u'1' && c <= u'4' ? c.unicode() - u'0' : 0;
}

} // namespace takeoff::aids
