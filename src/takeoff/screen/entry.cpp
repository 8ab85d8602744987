/*
 * Reacts to codes entered in the take-off's item grid: it fills in names, numbers new finish codes
 * and copies whole finishes from the finish list. Code_To_Name_D9 is the entry point and sends a
 * changed cell to the work for its column. A part code may lead to SCode_AutoSet, which numbers on
 * from the list and the grid; a finish code leads to a list lookup, and layLines writes the lines
 * found over one or more rows. EntryState carries flags from the caller that steer these steps,
 * two of which are cleared once used. D9_CodeCellChk is a separate pass that normalises the code
 * cells and stops at the first bad one.
 */
#include "takeoff/screen/entry.h"

#include "app/name_caches.h"
#include "app/name_kinds.h"
#include "common/code_text.h"
#include "finishlist/codes.h"
#include "finishlist/spec_lines.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "platform/value_text.h"

namespace takeoff::screen {

namespace col = finishlist::layout::ss;
using platform::Value;
namespace mb = platform::mb;

namespace {

// This code is passed over when the grid is searched for the highest number in use, so a row that
// carries it does not push the numbering to its end.
const QString kNoListCode = QStringLiteral("ZZZZZZZZZZ");
// The highest code that automatic numbering may give. It is ten characters long so that it
// compares directly with the result of zForm.
const QString kLastAutoCode = QStringLiteral("ZZZZZZZZZY");

QString rtrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

using platform::fieldtext::text;

using platform::fieldtext::blank;
bool blankCell(const platform::GridModel& ss, int c, int r) { return blank(ss.text(c, r)); }

// Right-aligned in `width`, leading blanks as "0"; "" for a blank text.
QString zeroFill(const QString& text, int width)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    return Edit_S1::StoredCode(t, width);
}

// Leading zeros as blanks, trimmed.
QString shown(const QString& stored) { return text(kyotu::LZeroToSpace(stored)).trimmed(); }
// Leading zeros as blanks, not trimmed.
QString lzero(const QString& stored) { return text(kyotu::LZeroToSpace(stored)); }

// Z(x): right-aligned in ten characters, leading blanks as "0".
QString zForm(const QString& code)
{
    // The fixed width makes a plain string comparison order codes as base-36 numbers, since digits
    // sort before capital letters: "9" and "A1" become "0000000009" and "00000000A1". Unpadded,
    // "9" would sort after "10". A blank code counts as zero.
    const QString t = code.trimmed();
    return t.isEmpty() ? QString(10, QLatin1Char('0')) : Edit_S1::StoredCode(t, 10);
}

// The limit of 128 leaves out full-width and other non-ASCII digits, which isDigit accepts.
bool startsWithDigit(const QString& s) { return !s.isEmpty() && s[0].isDigit() && s[0].unicode() < 128; }

// The grid lengthened so that a row can be inserted without pushing a
// written row off its end.
void ensureSpare(platform::GridModel& ss, int rows)
{
    // Grows in steps of 100 rows: with 100 rows and 101 needed, the grid goes to 200.
    const int need = std::max(ss.lastDataRow(), 0) + rows + 1;
    if (need > ss.maxRows())
        ss.setMaxRows(ss.maxRows() + 100 * ((need - ss.maxRows()) / 100 + 1));
}

// The row `r` made free for the next line of an item: a row that starts the
// next item gets a blank row inserted before it.
void freeRow(platform::GridModel& ss, int r)
{
    // The spare row comes first, because an insert moves the rows below down by one. Whether the
    // row starts an item is judged by its finish code alone, so a row with other content but no
    // finish code is reused as it is.
    ensureSpare(ss, 1);
    if (r > ss.maxRows())
        ss.setMaxRows(r + 100);
    if (!blankCell(ss, col::SiageCode, r))
        ss.insertRows(r, 1);
}

// Gives an empty name when the environment has no name source, so callers need no check of their
// own.
QString nameOf(EntryEnv& env, int kind, const QString& code, const QString& item = {})
{
    return env.names ? rtrim(env.names->name(kind, code, item)) : QString();
}

// A six-character code cell: the right-trimmed text right-aligned in six.
QString align6(const QString& text)
{
    // "101" becomes three blanks and "101", while a text longer than six characters keeps its last
    // six. Trailing blanks go first, as they would shift the code to the left.
    const QString t = rtrim(text);
    return t.size() >= 6 ? t.right(6) : QString(6 - t.size(), QLatin1Char(' ')) + t;
}

// Leading blanks as "0".
QString leadingZeros(QString s)
{
    for (qsizetype i = 0; i < s.size() && s[i] == QLatin1Char(' '); ++i)
        s[i] = QLatin1Char('0');
    return s;
}

// Counts only the digits 1 to 9, so blanks and zeros together mean that no code was entered.
bool nonZero(const QString& digits)
{
    for (QChar c : digits)
        if (c >= u'1' && c <= u'9')
            return true;
    return false;
}

void partCode(platform::GridModel& ss, int row, int c, EntryState& st, EntryEnv& env)
{
    // The part code is padded to three characters, "5" to "005", the form in which names are
    // looked up. A blank cell gives an empty code.
    QString p = blankCell(ss, col::BuiCode, row) ? QString() : zeroFill(ss.text(col::BuiCode, row), 3);
    // Leaving a row with neither a value in this cell nor a finish code changes nothing, unless
    // F_ZatsuEnter asks for the step anyway. The flag works once and is cleared right after.
    if (!st.F_ZatsuEnter && blankCell(ss, c, row) && blankCell(ss, col::SiageCode, row))
        return;
    st.F_ZatsuEnter = false;
    // With automatic numbering off, only the name is set. With it on, a row without a finish code
    // gets a new one, and SCode_AutoSet may rewrite p from "000" to three blanks, which the name
    // lookup below then uses.
    if (!env.options.siageCodeJido)
        ss.setText(col::BuiName, row, nameOf(env, 4, p));
    else if (blankCell(ss, col::SiageCode, row))
        SCode_AutoSet(ss, p, row, ss.activeRow(), env);
    // Read again after the numbering, which may have just filled the finish code. If no number was
    // left, the row is still without one and gets no line mark.
    const bool hasFinish = !blankCell(ss, col::SiageCode, row);
    ss.setText(col::Keisen, row, hasFinish ? QStringLiteral("1") : QString());
    if (c == col::BuiCode && hasFinish)
        ss.setText(col::BuiName, row, nameOf(env, 4, p));
}

// Lays the lines of a finish from row `row` on; returns the last row written.
int layLines(platform::GridModel& ss, int row, const std::vector<FinishListLine>& lines, EntryEnv& env)
{
    // The list must not be empty. The first line speaks for all, since one read marks every line
    // with the same source.
    const bool database = lines.front().fromDatabase;
    // The block of the item: cleared in the code and name columns.
    const int last = ss.lastDataRow();
    // The item reaches down to the row before the next finish code, or to the last data row when
    // none follows. With the item on row 5 and the next code on row 8, rows 5 to 7 are cleared and
    // row 8 stays.
    int end = row + 1;
    if (row < last) {
        end = last;
        for (int r = row + 1; r <= last; ++r)
            if (!blankCell(ss, col::SiageCode, r)) {
                end = r - 1;
                break;
            }
    }
    if (end > ss.maxRows())
        ss.setMaxRows(end + 100);
    // Lines from the finish list database do not fill the summary part columns, so the clearing
    // stops at Henkan for them and keeps what was entered there.
    ss.clearBlock(platform::CellRange{1, row, database ? col::Henkan : col::SyukeiBuiName, end});

    int r = row;
    for (size_t i = 0; i < lines.size(); ++i) {
        const FinishListLine& l = lines[i];
        // The block may be shorter than the finish, so each further line asks for a free row and
        // pushes the next item down when it is reached.
        if (i > 0)
            freeRow(ss, ++r);
        auto set = [&](int c, const QString& t) { ss.setText(c, r, t); };
        if (i == 0 && !blank(l.listBui))
            set(col::BuiCode, shown(l.listBui));
        // A finish from the database shows its finish code and part name on the first line only,
        // while project lines carry them on each line.
        if (i == 0 || !database) {
            if (!blank(l.listSiage))
                set(col::SiageCode, shown(l.listSiage));
            set(col::BuiName, nameOf(env, 4, zeroFill(l.listBui, 3)));
        }
        set(col::BasyoCode, blank(l.basyoCode) ? QString() : shown(l.basyoCode));
        set(col::BasyoName, database ? l.basyoName : rtrim(l.basyoName));
        QString kamoku = l.zaiKamoku, bunrui = l.kikBunrui, furikae = l.furikae;
        // A database line may hold a symbol instead of a numeric code. If the text does not start
        // with a digit, the code that read() looked up for the symbol takes its place.
        if (database) {
            if (!blank(kamoku) && !startsWithDigit(kamoku))
                kamoku = l.kamokuZ1;
            if (!blank(bunrui) && !startsWithDigit(bunrui))
                bunrui = l.kamokuK1;
            if (!blank(furikae) && !startsWithDigit(furikae))
                furikae = l.kamokuSK;
            kamoku = lzero(kamoku).trimmed();
        } else {
            // Not trimmed here, so leading blanks keep the class part at its width in front of the
            // material code, and the joined cell can be split again by position.
            kamoku = lzero(kamoku);
        }
        const QString zairyo = kamoku + l.zaiZairyo;
        set(col::ZairyoCode, blank(zairyo) ? QString() : zairyo);
        set(col::ZairyoName, rtrim(l.zaiName));
        const QString kikaku = lzero(bunrui) + l.kikKikaku;
        set(col::KikakuCode, blank(kikaku) ? QString() : kikaku);
        set(col::KikakuName, rtrim(l.kikName));
        // A database line without a transfer code shows the class of its material instead; a
        // project line leaves the cell empty.
        if (database && blank(furikae))
            set(col::Kamoku, kamoku.trimmed());
        else
            set(col::Kamoku, blank(furikae) ? QString() : shown(furikae));
        if (!database && env.options.kihonJohoOpt == 7)
            set(col::KamokuName, nameOf(env, 3, zeroFill(l.furikae, 3)));
        set(col::Siryo, l.siryo.isEmpty() ? QStringLiteral(" ") : l.siryo);
        set(col::Syukei, blank(l.syukei) ? QString() : shown(l.syukei));
        set(col::TaniCode, blank(l.tani) ? QString() : l.tani);
        set(col::Tani, database ? rtrim(l.taniName) : (blank(l.tani) ? QString() : nameOf(env, 10, l.tani)));
        set(col::Henkan, blank(l.henkan) ? QString() : Edit_S1::FactorShown(l.henkan));
        if (!database && !blank(l.syukeiBui)) {
            set(col::SyukeiBuiCode, shown(l.syukeiBui));
            set(col::SyukeiBuiName, nameOf(env, 4, zeroFill(l.syukeiBui, 3)));
        }
        if (database)
            set(col::Keisen, l.renban == 1 ? QStringLiteral("1") : QString());
        else
            set(col::Keisen, l.keisen.trimmed() == u"0" || l.keisen.trimmed() == u"1" ? l.keisen.trimmed() : QString());
        // Database flags keep their own text unless it is blank or "0", while project flags are
        // reduced to "1" or empty.
        auto flag = [&](const QString& v) {
            const QString t = v.trimmed();
            if (database)
                return t.isEmpty() || t == u"0" ? QString() : t;
            return t == u"1" ? QStringLiteral("1") : QString();
        };
        set(col::Gousei, flag(l.gousei));
        set(col::Ketugou, flag(l.ketugou));
        // Each further specification takes a row of its own below the line, marked "1" in Kikaku2.
        // Because r moves along, the next line of the finish starts below them.
        for (const auto& [code, name] : l.specs) {
            freeRow(ss, ++r);
            ss.setText(col::KikakuCode, r, code.trimmed());
            ss.setText(col::KikakuName, r, rtrim(name));
            ss.setText(col::Kikaku2, r, QStringLiteral("1"));
        }
    }
    return r;
}

int finishCode(platform::GridModel& ss, int row, EntryState& st, EntryEnv& env)
{
    const bool hasBui = !blankCell(ss, col::BuiCode, row);
    const bool hasFinish = !blankCell(ss, col::SiageCode, row);
    // The lookup keys have fixed forms: a missing part is three blanks, a missing finish is "0",
    // and a finish code such as "12" becomes "0000000012".
    const QString p = hasBui ? zeroFill(ss.text(col::BuiCode, row), 3) : QStringLiteral("   ");
    const QString f = hasFinish ? zeroFill(ss.text(col::SiageCode, row), 10) : QStringLiteral("0");
    ss.setText(col::Keisen, row, hasFinish ? QStringLiteral("1") : QString());
    // The default goes only into an empty cell. A single blank, as layLines and SCode_AutoSet
    // write it, counts as a value and stays.
    if (hasFinish) {
        if (!hasBui)
            ss.setText(col::Siryo, row, QString());
        else if (ss.text(col::Siryo, row).isEmpty())
            ss.setText(col::Siryo, row, env.options.shiryoUmuAuto ? QStringLiteral("1") : QString());
    }
    int lastRow = row;
    // Siryo is left out of the test because it may have been filled just above; otherwise a fresh
    // row would look as if it already held names.
    auto namesEmpty = [&] {
        for (int c = col::ZairyoCode; c <= col::Henkan; ++c)
            if (c != col::Siryo && !ss.text(c, row).isEmpty())
                return false;
        return true;
    };
    std::vector<FinishListLine> lines;
    auto lookUp = [&] {
        if (env.list)
            lines = env.list->lines(p, f);
        return !lines.empty();
    };
    bool refill = false;
    // An empty row, or one with F_SListRe set, is filled without asking. If names are present and
    // the code has changed, the list is searched first, so the question appears only when there is
    // something to replace them with. With chgSCdMsg off the names are replaced without a
    // question.
    if (st.F_SListRe || namesEmpty()) {
        refill = lookUp();
    } else if (st.F_SCdChange && lookUp()) {
        refill = !env.options.chgSCdMsg ||
                 platform::msgBox(QStringLiteral("既に名称が入力されています。置き換えますか？"),
                                  mb::OKCancel | mb::Information) == mb::OK;
    }
    if (refill)
        lastRow = layLines(ss, row, lines, env);
    // Cleared even when nothing was found or the user cancelled, so the same change is not asked
    // about twice.
    st.F_SCdChange = false;
    return lastRow;
}

} // namespace

// ---------------------------------------------------------------- names

QString CachedCodeNames::name(int kind, const QString& code, const QString& item)
{
    // The numbers are the ones used by the callers in this module. Kinds 8 and 9 need the item as
    // well as the code, the others ignore it, and an unknown kind gives an empty name.
    switch (kind) {
    case 3: return caches_.getName(meisho::projectKind(meisho::NameTable::Kamoku), code);
    case 4: return caches_.getName(meisho::projectKind(meisho::NameTable::Bui), code);
    case 8: return caches_.getName(meisho::projectKind(meisho::NameTable::Zairyo), code, item);
    case 10: return caches_.getName(meisho::kCacheKindUnit, code);
    case 11: return caches_.getName(meisho::projectKind(meisho::NameTable::Basho), code);
    case 9: return modMstBuf::ReadSpecName(project_, nameMaster_, code, item);
    default: return {};
    }
}

// ---------------------------------------------------------------- finish list

std::vector<FinishListLine> ProjectFinishList::read(platform::db::Connection& db, const QString& part,
                                                    const QString& finish, bool database)
{
    // Each further specification adds a code and name pair after the 21 fixed columns. The reads
    // by index below depend on this order, so a column added to the SELECT shifts them.
    QString specCols;
    for (int n = 2; n <= Edit_S1::kSpecLines; ++n)
        specCols += QStringLiteral(", B2.") + Edit_S1::B2CodeColumn(n) + QStringLiteral(", B2.") +
                    Edit_S1::B2NameColumn(n);
    const QString sql =
        QStringLiteral("SELECT B1.仕上ﾘｽﾄ部位ｺｰﾄﾞ, B1.仕上ﾘｽﾄ仕上ｺｰﾄﾞ, B1.場所名称ｺｰﾄﾞ, B1.場所名称, B1.仕上名称ｺｰﾄﾞ科目, "
                       "B1.仕上名称ｺｰﾄﾞ材料, B1.仕上名称, B1.規格名称ｺｰﾄﾞ分類, B1.規格名称ｺｰﾄﾞ規格, B1.規格名称, "
                       "B1.振替科目, B1.資料有無, B1.集計ｺｰﾄﾞ, B1.単位, B1.変換係数, B1.集計先部位ｺｰﾄﾞ, B1.罫線指示, "
                       "B1.合成ﾌﾗｸﾞ, B1.結合ﾌﾗｸﾞ, B1.連番, B2.仕上コード") +
        specCols +
        QStringLiteral(" FROM O_仕上ﾘｽﾄB1 B1 LEFT JOIN O_仕上ﾘｽﾄB2 B2 ON B1.仕上表部位ｺｰﾄﾞ = B2.部位コード AND "
                       "B1.仕上表仕上ｺｰﾄﾞ = B2.仕上コード AND B1.枝番 = B2.枝番 "
                       "WHERE (B1.仕上表部位ｺｰﾄﾞ = ? OR B1.仕上表部位ｺｰﾄﾞ = ?) AND B1.仕上表仕上ｺｰﾄﾞ = ? ") +
        (database ? QStringLiteral("ORDER BY B1.仕上表部位ｺｰﾄﾞ, B1.仕上表仕上ｺｰﾄﾞ, B1.連番")
                  : QStringLiteral("ORDER BY B1.仕上表部位ｺｰﾄﾞ, B1.仕上表仕上ｺｰﾄﾞ, B1.枝番"));
    // A blank part is searched as given and also as "000", since both forms stand for no part. For
    // other parts both parameters are the same.
    const QString alt = part.trimmed().isEmpty() ? QStringLiteral("000") : part;
    std::vector<FinishListLine> out;
    auto rs = db.query(sql, {Value(part), Value(alt), Value(finish)});
    for (; !rs->eof(); rs->moveNext()) {
        FinishListLine l;
        l.fromDatabase = database;
        // Listed in the order of the first 19 columns of the SELECT, so column and field must be
        // changed together.
        QString* fields[] = {&l.listBui, &l.listSiage, &l.basyoCode, &l.basyoName, &l.zaiKamoku, &l.zaiZairyo,
                             &l.zaiName, &l.kikBunrui, &l.kikKikaku, &l.kikName, &l.furikae, &l.siryo,
                             &l.syukei, &l.tani, &l.henkan, &l.syukeiBui, &l.keisen, &l.gousei, &l.ketugou};
        int i = 0;
        for (QString* f : fields)
            *f = text(rs->value(i++));
        l.renban = rs->value(19).isNull() || rs->value(19).isEmpty() ? 0 : int(rs->value(19).toDouble());
        // Column 20 comes from the joined table and is null when the line has no matching row
        // there, in which case there are no further specifications.
        if (!blank(text(rs->value(20)))) {
            for (int n = 2; n <= Edit_S1::kSpecLines; ++n) {
                // Specification 2 is in columns 21 and 22, specification 3 in 23 and 24, and so
                // on. The first pair with both code and name blank ends the list.
                const QString code = text(rs->value(21 + 2 * (n - 2)));
                const QString name = text(rs->value(22 + 2 * (n - 2)));
                if (blank(code) && blank(name))
                    break;
                l.specs.emplace_back(code, name);
            }
        }
        out.push_back(std::move(l));
    }
    // Database lines need the unit name and the codes behind their class symbols, which layLines
    // uses later. Without the symbol connection those codes stay empty.
    if (database) {
        for (FinishListLine& l : out) {
            if (!blank(l.tani))
                l.taniName = names_.name(10, l.tani);
            if (!kamokuKigo_)
                continue;
            auto symbol = [&](const QString& code) -> QString {
                if (code.isEmpty())
                    return {};
                // Only the first character is looked up. An unknown symbol gives an empty code.
                auto k = kamokuKigo_->query(QStringLiteral("SELECT 科目ｺｰﾄﾞ FROM 科目記号 WHERE 科目記号 = ?"),
                                            {Value(code.left(1))});
                return k->eof() ? QString() : text(k->value(0));
            };
            l.kamokuZ1 = symbol(l.zaiKamoku);
            l.kamokuK1 = symbol(l.kikBunrui);
            l.kamokuSK = symbol(l.furikae);
        }
    }
    return out;
}

std::vector<FinishListLine> ProjectFinishList::lines(const QString& part, const QString& finish)
{
    // The project's own list wins. The finish list database is asked only when the project has no
    // line for the code and a database is set.
    std::vector<FinishListLine> l = read(project_, part, finish, false);
    if (l.empty() && finishListDb_)
        l = read(*finishListDb_, part, finish, true);
    return l;
}

std::optional<QString> ProjectFinishList::startValue()
{
    // No row at all gives nullopt and a row with a blank value gives an empty text. SCode_AutoSet
    // starts from 1 in both cases.
    auto rs = project_.query(QStringLiteral("SELECT 仕上ｺｰﾄﾞ初期値 FROM オプション"));
    if (rs->eof())
        return std::nullopt;
    return text(rs->value(0));
}

std::optional<QString> ProjectFinishList::lastListFinishCode(const QString& part)
{
    // Sorted downwards, so the first row holds the highest finish code of the part and the rest
    // need not be read.
    auto rs = project_.query(QStringLiteral("SELECT 仕上表仕上ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = ? "
                                            "ORDER BY 仕上表部位ｺｰﾄﾞ DESC, 仕上表仕上ｺｰﾄﾞ DESC, 枝番 DESC"),
                             {Value(part)});
    if (rs->eof())
        return std::nullopt;
    return text(rs->value(0));
}

// ---------------------------------------------------------------- codes

QString SCode_Inc36(QStringView code)
{
    // Reads the code as a base-36 number, adds one and writes it back in capitals: "A9" gives "AA"
    // and "Z" gives "10". Leading zeros are lost, other characters count as 0, and an empty code
    // gives "1". Ten characters fit easily in 64 bits.
    std::uint64_t v = 0;
    for (QChar c : code) {
        const char16_t u = c.toUpper().unicode();
        int d = 0;
        if (u >= '0' && u <= '9')
            d = u - '0';
        else if (u >= 'A' && u <= 'Z')
            d = u - 'A' + 10;
        v = v * 36 + std::uint64_t(d);
    }
    ++v;
    QString out;
    do {
        const int d = int(v % 36);
        out.prepend(QChar(d < 10 ? u'0' + d : u'A' + d - 10));
        v /= 36;
    } while (v > 0);
    return out;
}

QString SCode_Next(QStringView code, bool autoNum)
{
    // With decimal numbering "9" is followed by "10" instead of "A". A code containing a letter,
    // or one already at 9999999999, goes on in base 36, so the latter gives "999999999A".
    if (autoNum) {
        const QString t = code.trimmed().toString();
        bool digits = !t.isEmpty();
        for (QChar c : t)
            digits = digits && c >= u'0' && c <= u'9';
        if (digits && t.size() <= 10) {
            const qulonglong v = t.toULongLong();
            if (v < 9999999999ULL)
                return QString::number(v + 1);
        }
    }
    return SCode_Inc36(code);
}

bool SCode_AutoSet(platform::GridModel& ss, QString& part, int targetRow, int activeRow, EntryEnv& env)
{
    // Written back through the reference, so the caller also goes on with three blanks for the
    // part.
    if (part == u"000")
        part = QStringLiteral("   ");
    const bool autoNum = env.options.siageCodeAutoNum;
    const std::optional<QString> start = env.list ? env.list->startValue() : std::nullopt;
    QString k = start ? shown(*start) : QStringLiteral("1");
    if (k.isEmpty())
        k = QStringLiteral("1"); // a blank start value numbers from 1, never an empty code
    if (env.list) {
        if (const std::optional<QString> c = env.list->lastListFinishCode(part.trimmed().isEmpty() ? QStringLiteral("   ")
                                                                                                     : part)) {
            const QString cs = shown(*c);
            // True when k is not above the highest code in the list. With start 100 and highest
            // code 105 the number becomes 106; with start 200 it stays 200.
            if (zForm(k) < zForm(SCode_Inc36(cs)))
                k = SCode_Next(cs, autoNum);
        }
    }
    const QString shownPart = shown(part);
    const int last = ss.lastDataRow();
    // Codes in the grid may not be in the list yet, so they are checked too. Each code of the same
    // part that is equal to or above k moves k to the one after it; the active row is not
    // compared.
    for (int r = 1; r <= last; ++r) {
        if (r == activeRow)
            continue;
        const QString f = ss.text(col::SiageCode, r).trimmed();
        if (ss.text(col::BuiCode, r).trimmed() != shownPart || f.isEmpty() || f == kNoListCode)
            continue;
        if (!(zForm(f) < zForm(k)))
            k = SCode_Next(f, autoNum);
    }
    // Past the last permitted code the row gets no number. Its part code and name are cleared, and
    // false tells the caller that the finish code is still missing.
    if (zForm(k).toUpper() > kLastAutoCode) {
        platform::msgBox(QStringLiteral("この部位の仕上ｺｰﾄﾞは ") + kLastAutoCode + QStringLiteral("までふられています\r") +
                             QStringLiteral("これ以上仕上ｺｰﾄﾞを自動採番できません"),
                         mb::Exclamation | mb::OKOnly);
        ss.setText(col::BuiCode, targetRow, QString());
        ss.setText(col::BuiName, targetRow, QString());
        return false;
    }
    ss.setText(col::SiageCode, targetRow, k);
    ss.setText(col::Siryo, targetRow, env.options.shiryoUmuAuto ? QStringLiteral("1") : QStringLiteral(" "));
    return true;
}

int Code_To_Name_D9(platform::GridModel& ss, int row, int c, EntryState& st, EntryEnv& env)
{
    // The result is the last row written. It differs from the given row only for a finish code,
    // whose lines can run over several rows.
    switch (c) {
    case col::BuiCode:
    case col::BuiName:
        partCode(ss, row, c, st, env);
        break;
    case col::SiageCode:
        return finishCode(ss, row, st, env);
    case col::BasyoCode: {
        const QString p = zeroFill(ss.text(c, row), 3);
        // An empty or zero place code leaves the name alone, so a name typed without a code is
        // kept.
        if (!p.isEmpty() && p != u"000")
            ss.setText(col::BasyoName, row, nameOf(env, 11, p));
        break;
    }
    case col::ZairyoCode:
    case col::KikakuCode: {
        const QString t = ss.text(c, row);
        // Codes with letters or other characters are left as typed, and their name is not looked
        // up.
        if (blank(t) || !kyotu::IsDigitSpace(t))
            break;
        const QString a = align6(t);
        ss.setText(c, row, a);
        // The six characters split into a class and a code of three each: "10123" is aligned to "
        // 10123" and gives "010" and "123".
        QString cls = leadingZeros(a.left(3));
        const QString code = leadingZeros(a.mid(3));
        // A specification typed without a class takes that of the material in the same row. With
        // material "10123", the entry "5" is looked up as class "010", code "005".
        if (c == col::KikakuCode && (a.left(3).trimmed().isEmpty() || cls == u"000"))
            cls = leadingZeros(align6(ss.text(col::ZairyoCode, row)).left(3));
        // The name goes into the column right after the code. A code made up of zeros leaves the
        // existing name in place.
        if (nonZero(cls + code))
            ss.setText(c + 1, row, nameOf(env, c == col::ZairyoCode ? 8 : 9, cls, code));
        break;
    }
    case col::Kamoku:
        if (env.options.kihonJohoOpt == 7)
            ss.setText(col::KamokuName, row, nameOf(env, 3, zeroFill(ss.text(c, row), 3)));
        break;
    case col::TaniCode:
        ss.setText(col::Tani, row, nameOf(env, 10, ss.text(c, row)));
        break;
    case col::SyukeiBuiCode:
    // Both columns lead here, so the name is always rebuilt from the code cell, even when the name
    // cell was the one left.
    case col::SyukeiBuiName:
        ss.setText(col::SyukeiBuiName, row, nameOf(env, 4, zeroFill(ss.text(col::SyukeiBuiCode, row), 3)));
        break;
    case col::MinusBuiCode:
    case col::MinusBuiName:
        ss.setText(col::MinusBuiName, row, nameOf(env, 4, zeroFill(ss.text(col::MinusBuiCode, row), 3)));
        break;
    default:
        break;
    }
    return row;
}

bool isCodeColumn(int c)
{
    // These are the columns that D9_CodeCellChk normalises. A code column missing here would pass
    // through it unchecked.
    switch (c) {
    case col::BuiCode: case col::SiageCode: case col::BasyoCode: case col::ZairyoCode: case col::KikakuCode:
    case col::Kamoku: case col::Syukei: case col::TaniCode: case col::SyukeiBuiCode: case col::MinusBuiCode:
    case col::MinusSiage:
        return true;
    default:
        return false;
    }
}

bool D9_CodeCellChk(platform::GridModel& ss)
{
    const int last = ss.lastDataRow();
    for (int r = 1; r <= last; ++r) {
        for (int c = 1; c <= col::MinusSiage; ++c) {
            if (!isCodeColumn(c))
                continue;
            const QString t = ss.text(c, r);
            if (t.isEmpty())
                continue;
            // No result means that the text cannot be turned into a valid code. The check then
            // puts the cursor on that cell, reports the row and stops; cells already normalised
            // before it keep their new text.
            const std::optional<QString> folded = Edit_S1::FoldCodeCell(t);
            if (!folded) {
                ss.setActiveCell(c, r);
                platform::msgBox(QStringLiteral("ｺｰﾄﾞ欄には半角の英数字を入力して下さい。\r\n　行No = ") + QString::number(r),
                                 mb::Exclamation, QStringLiteral("仕上ｺｰﾄﾞｴﾗｰ"));
                return false;
            }
            // Written back only when the text really changed, which spares needless cell updates.
            if (*folded != t)
                ss.setText(c, r, *folded);
        }
    }
    return true;
}

} // namespace takeoff::screen
