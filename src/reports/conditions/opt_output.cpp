/*
 * Loads, checks and saves the options of the conditions dialog. Loading fills a fresh object that
 * replaces the current one only after every read has succeeded, and the settings are read first
 * because they bring the cost code that the cost-item list is searched for. Checking changes
 * nothing and reports the first failure. Saving writes the option rows, the keys, the grids and,
 * if asked, the shortened names in one transaction, and takes the new values over only after the
 * commit. The table given by settings() drives both directions, through readChoice on the way in
 * and writeValue on the way out.
 */
#include "reports/conditions/opt_output.h"

#include "app/project_state.h"
#include "reports/conditions/name_cut.h"
#include "takeoff/roomcalc/siryo.h"

#include <algorithm>

#include <map>

namespace conditions {

using platform::Value;
using platform::db::Connection;
using platform::db::Params;

namespace {

// The first row of a table as column -> value; empty when it has none.
struct Row {
    bool present = false;
    // Stays on the first row while the Row lives, as get fetches its columns from it on demand.
    std::unique_ptr<platform::db::Recordset> rs;
    // Null stands for a missing row as well as for a column the table does not have, so the
    // callers read both cases like an empty cell.
    Value get(const QString& column) const
    {
        if (!present)
            return Value::null();
        const int i = rs->fieldIndex(column);
        return i < 0 ? Value::null() : rs->value(i);
    }
};

Row firstRow(Connection& c, const QString& sql)
{
    Row r;
    r.rs = c.query(sql, {}, platform::db::CursorType::Static);
    r.present = !r.rs->eof();
    return r;
}

// Stored keys and the column names of the settings both pass through here, so case and outer
// blanks do not matter when they are compared.
QString keyOf(const QString& key) { return key.trimmed().toUpper(); }

// The names of `部位名称` in code order: the trimmed `分類3` and its name,
// the first row of a code kept.
std::vector<std::pair<QString, QString>> partNames(Connection& c)
{
    std::vector<std::pair<QString, QString>> out;
    auto rs = c.query(QStringLiteral("SELECT 分類3, 分類名称 FROM 部位名称"));
    for (; !rs->eof(); rs->moveNext()) {
        QString code = rs->value(0).toDisplayText().trimmed();
        if (!code.isEmpty())
            out.emplace_back(std::move(code), rs->value(1).toDisplayText().trimmed());
    }
    const auto byCode = [](const auto& a, const auto& b) { return a.first < b.first; };
    // The sort has to be stable: std::unique keeps the first of equal neighbours, which must still
    // be the row read first. The merge in readGrids needs the codes ascending and without repeats.
    if (!std::is_sorted(out.begin(), out.end(), byCode))
        std::stable_sort(out.begin(), out.end(), byCode);
    out.erase(std::unique(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first == b.first; }), out.end());
    return out;
}

QHash<QString, QString> dictionary(const std::vector<std::pair<QString, QString>>& names)
{
    QHash<QString, QString> out;
    out.reserve(qsizetype(names.size()));
    for (const auto& [code, name] : names)
        out.insert(code, name);
    return out;
}

std::vector<CostItem> costItemsOf(Connection& c)
{
    std::vector<CostItem> out;
    auto rs = c.query(QStringLiteral("SELECT 分類2, 分類名称 FROM 科目名称"));
    for (; !rs->eof(); rs->moveNext()) {
        const Value name = rs->value(1);
        out.push_back({rs->value(0).toDisplayText(), name.toDisplayText(), name.isNull()});
    }
    return out;
}

// Writes one row of a one-row table: the row there is updated, or one is
// added (with `key` when given).
void writeRow(Connection& c, const QString& table, const std::vector<std::pair<QString, Value>>& cols,
              const std::optional<std::pair<QString, Value>>& key)
{
    const bool present = c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt() > 0;
    Params params;
    QStringList names;
    for (const auto& [name, value] : cols) {
        names << name;
        params.push_back(value);
    }
    if (present) {
        QStringList set;
        for (const QString& n : names)
            set << n + QStringLiteral(" = ?");
        // The update has no condition, which fits only because the table holds one row. The key
        // column is not among the columns set, so the row keeps its key.
        c.execute(QStringLiteral("UPDATE %1 SET %2").arg(table, set.join(QStringLiteral(", "))), params);
        return;
    }
    if (key) {
        // The placeholders are bound by position, so the key's name and its value must both go to
        // the front.
        names.prepend(key->first);
        params.insert(params.begin(), key->second);
    }
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              params);
}

// Runs just before the write it names. Whatever step throws passes up and, within save, rolls the
// whole transaction back.
void probeStep(SaveProbe* probe, const QString& what)
{
    if (probe)
        probe->step(what);
}

} // namespace

long long shotTriangles(Connection& project)
{
    return project.scalar(QStringLiteral("SELECT COUNT(*) FROM O_ショット三角形")).toInt();
}

void OptOutput::load(Connection& options, Connection* nameMaster, const QString& kaibetuSiji)
{
    OptOutput next(mode_);
    next.kaibetuSiji_ = kaibetuSiji;
    Values v;
    next.readSettings(options, v);
    next.readCodes(options, v);
    next.readGrids(options, nameMaster, v);
    next.readCostItems(options, nameMaster);
    // The stored cost item, or the default "100" when the row has none.
    v.costItem = costItemIndex(next.costItems_, next.costCode_.trimmed().isEmpty() ? QStringLiteral("100") : next.costCode_);
    if (mode_ == Mode::Project)
        next.typeData_ = app::Has_TypeData(options);
    next.values_ = std::move(v);
    *this = std::move(next);
}

void OptOutput::readSettings(Connection& c, Values& v)
{
    const Row v2 = firstRow(c, QStringLiteral("SELECT * FROM オプションＶ２"));
    const Row v3 = firstRow(c, QStringLiteral("SELECT * FROM オプションＶ３ ORDER BY キー"));
    const Row v4 = firstRow(c, QStringLiteral("SELECT * FROM オプションＶ４ ORDER BY キー"));
    v2HasRow_ = v2.present;
    costCode_ = v2.get(QStringLiteral("工事科目コード")).toDisplayText();
    auto rowOf = [&](OptTable t) -> const Row& { return t == OptTable::V2 ? v2 : t == OptTable::V3 ? v3 : v4; };

    QHash<QString, Value> keys;
    bool anyKey = false;
    {
        auto rs = c.query(QStringLiteral("SELECT オプションキー, オプション値 FROM オプションＶ５"));
        for (; !rs->eof(); rs->moveNext()) {
            anyKey = true;
            const QString k = keyOf(rs->value(0).toDisplayText());
            // The first row of a key counts; a plain insert would let a later row replace it.
            if (!keys.contains(k))
                keys.insert(k, rs->value(1));
        }
    }

    // Every control gets its initial choice first, so a setting that ends as kKeep below still has
    // one.
    for (const Setting& s : settings())
        v.choices.insert(s.control, s.initial);
    for (const Setting& s : settings()) {
        int choice = kKeep;
        if (s.table == OptTable::V5) {
            // With no row at all in オプションＶ５ its settings keep their initial choice. As soon as
            // there is one row, a key that is missing is read as Null instead, which may give
            // another choice.
            if (!anyKey)
                continue;
            const QString k = keyOf(s.column);
            choice = readChoice(s.read, keys.contains(k) ? keys.value(k) : Value::null());
        } else if (!v2HasRow_ && !s.readWithoutV2) {
            choice = s.first >= 0 ? s.first : kKeep;
        } else if (s.bit) {
            choice = readShare(s.bit, rowOf(s.table).get(s.column));
        } else {
            choice = readChoice(s.read, rowOf(s.table).get(s.column));
        }
        if (choice != kKeep)
            v.choices.insert(s.control, choice);
    }
    // The fourth list form closes up the blank lines whatever the box said.
    if (v.choice(QStringLiteral("OptOutSlistType")) == 3)
        v.choices.insert(QStringLiteral("ChkOutSlistType"), 1);
    const auto it = keys.constFind(QStringLiteral("SIAGE_NAME_MAX_BYTE"));
    // Taken from the stored value and not from the choice shown, as asksNameCut must know whether
    // the limit was already in force before the user changed anything.
    shortAtOpen_ = it != keys.constEnd() && readChoice(setting(QStringLiteral("optSlistMaxByte"))->read, *it) == 1;

    // The document-quantity ranges as the calculation reads them: the row,
    // or without one the ranges the take-off then uses.
    const Row siryo = firstRow(c, QStringLiteral("SELECT * FROM 資料数量設定 ORDER BY ID"));
    if (siryo.present) {
        for (int i = 0; i < 20; ++i)
            v.siryo[static_cast<size_t>(i)] = shownCode(siryo.get(siryoColumn(i)));
    } else {
        // The take-off's entries run floor, skirting, cornice, ceiling, wall.
        const finishlist::SiryoRange d = finishlist::SiryoRange::defaults();
        // Gives the entry where each part's pair begins. Part 2 starts at 8, so box 2 gets entry 8
        // and box 7 gets entry 9. Boxes 10 to 19 are not set here and stay as Values made them.
        const int entryOf[5] = {0, 2, 8, 6, 4};
        for (int p = 0; p < 5; ++p) {
            v.siryo[static_cast<size_t>(p)] = shownCode(Value(d.entry[entryOf[p]]));
            v.siryo[static_cast<size_t>(p + 5)] = shownCode(Value(d.entry[entryOf[p] + 1]));
        }
    }
    if (v2HasRow_)
        for (int i = 0; i < 30; ++i)
            v.tategu[static_cast<size_t>(i)] = shownCode(v2.get(tateguColumn(i)));
}

void OptOutput::readCodes(Connection& c, Values& v)
{
    QStringList cols;
    for (int i = 0; i < 5; ++i)
        cols << shotColumn(i);
    auto rs = c.query(QStringLiteral("SELECT 内外ﾌﾗｸﾞ, %1 FROM 部位ｺｰﾄﾞ設定").arg(cols.join(QStringLiteral(", "))));
    for (; !rs->eof(); rs->moveNext()) {
        const Value flag = rs->value(0);
        if (flag.isNull())
            continue;
        const int f = static_cast<int>(flag.toInt());
        if (f != 0 && f != 1)
            continue;
        // Flag 0 is the inside and 1 the outside. When a flag occurs in several rows, the row read
        // last stays.
        ShotBoxes& boxes = f == 0 ? v.shotInside : v.shotOutside;
        for (int i = 0; i < 5; ++i)
            boxes[static_cast<size_t>(i)] = shownCode(rs->value(i + 1));
    }
}

void OptOutput::readGrids(Connection& c, Connection* nameMaster, Values& v)
{
    const auto master = nameMaster ? partNames(*nameMaster) : std::vector<std::pair<QString, QString>>();
    // Outside project mode the project's names stay empty, so the part master below consists of
    // the master's names alone.
    const auto project = mode_ == Mode::Project ? partNames(c) : std::vector<std::pair<QString, QString>>();
    masterParts_ = dictionary(master);
    projectParts_ = dictionary(project);

    QStringList linked;
    for (int n = 1; n <= 7; ++n)
        linked << QStringLiteral("連携部位コード%1").arg(n);
    {
        auto rs = c.query(QStringLiteral("SELECT 元部位コード, %1 FROM 自動部位設定 ORDER BY 連番").arg(linked.join(QStringLiteral(", "))));
        for (; !rs->eof(); rs->moveNext()) {
            LinkRow r;
            // Cell 0 is the source code and cells 1 to 7 the linked codes, in the order of the
            // SELECT. writeGrids counts on the same layout.
            for (int i = 0; i < 8; ++i)
                r.codes[static_cast<size_t>(i)] = shownCode(rs->value(i));
            v.links.push_back(r);
        }
    }
    {
        auto rs = c.query(QStringLiteral("SELECT 大部位ｺｰﾄﾞ, 表示名称, 小部位ｺｰﾄﾞ範囲1下限, 小部位ｺｰﾄﾞ範囲1上限, "
                                         "小部位ｺｰﾄﾞ範囲2下限, 小部位ｺｰﾄﾞ範囲2上限 FROM 大小部位定義 ORDER BY ｷｰ"));
        for (; !rs->eof(); rs->moveNext()) {
            QString name = rs->value(1).toDisplayText();
            while (name.endsWith(QLatin1Char(' ')))
                name.chop(1);
            v.majors.push_back({shownCode(rs->value(0)), name, shownCode(rs->value(2)), shownCode(rs->value(3)),
                                shownCode(rs->value(4)), shownCode(rs->value(5))});
        }
    }
    {
        auto rs = c.query(QStringLiteral("SELECT 元部位コード, ﾏｲﾅｽ部位 FROM ﾏｲﾅｽ部位設定"));
        for (; !rs->eof(); rs->moveNext())
            v.minus.push_back({shownCode(rs->value(0)), shownCode(rs->value(1))});
    }
    // The part master: every code with the project's name where the project
    // has one, the master's otherwise, in code order.
    partMaster_.clear();
    partMaster_.reserve(master.size() + project.size());
    auto m = master.begin(), p = project.begin();
    // Merges two ascending lists. With 010 and 020 in the master and 020 and 030 in the project,
    // 010 comes from the master and 020 and 030 from the project; the master's 020 is stepped over
    // so that it is not listed twice.
    while (m != master.end() || p != project.end()) {
        // The codes are compared only while both lists still have an entry, because an end
        // iterator must not be read.
        if (p == project.end() || (m != master.end() && m->first < p->first)) {
            partMaster_.emplace_back(shownCode(Value(m->first)), m->second);
            ++m;
        } else {
            if (m != master.end() && m->first == p->first)
                ++m;
            partMaster_.emplace_back(shownCode(Value(p->first)), p->second);
            ++p;
        }
    }
}

void OptOutput::readCostItems(Connection& c, Connection* nameMaster)
{
    const std::vector<CostItem> master = nameMaster ? costItemsOf(*nameMaster) : std::vector<CostItem>();
    const std::vector<CostItem> project = mode_ == Mode::Project ? costItemsOf(c) : std::vector<CostItem>();
    costItems_ = costItemList(project, master);
}

QString OptOutput::partName(const QString& code) const
{
    if (code.trimmed().isEmpty())
        return {};
    // The dictionaries are keyed by the code as the name table has it, so a code as shown in a box
    // goes through storedCode before the search.
    const QString key = storedCode(code).left(3);
    if (mode_ == Mode::Project) {
        // An unknown code and a blank name both come back empty here, and both fall back on the
        // master's name.
        const QString p = projectParts_.value(key);
        if (!p.isEmpty())
            return p;
    }
    return masterParts_.value(key);
}

CheckResult OptOutput::check(const Values& v) const
{
    CheckResult r;
    using T = CheckFailure::Target;
    auto fromCodes = [](const CodeFailure& f) {
        const T t = f.boxes == Boxes::Siryo ? T::Siryo : f.boxes == Boxes::Tategu ? T::Tategu
                    : f.boxes == Boxes::ShotInside ? T::ShotInside : T::ShotOutside;
        return CheckFailure{f.message, f.title, f.tab, t, f.box, 0};
    };
    auto fromGrid = [](const GridFailure& f) {
        // A grid failure carries its column and row, whereas a code box carries its index and 0.
        const T t = f.grid == Grid::SSBui ? T::SSBui : f.grid == Grid::MainasuBui ? T::MainasuBui : T::SSDaiBui;
        return CheckFailure{f.message, f.title, f.tab, t, f.col, f.row};
    };
    // The order is fixed and the first failure ends the chain, so at most one is reported. Notices
    // from checkTategu are kept even when a later check fails, but there are none when the first
    // check already failed.
    if (auto f = checkSiryo(v.siryo)) {
        r.failure = fromCodes(*f);
    } else if (auto g = checkTategu(v.tategu, r.notices)) {
        r.failure = fromCodes(*g);
    } else if (auto l = checkLinks(v.links)) {
        r.failure = fromGrid(*l);
    } else if (auto s = checkShot(v.shotInside, v.shotOutside)) {
        r.failure = fromCodes(*s);
    } else if (auto m = checkMajors(v.majors)) {
        r.failure = fromGrid(*m);
    } else if (auto n = checkMinus(v.minus)) {
        r.failure = fromGrid(*n);
    }
    return r;
}

bool OptOutput::asksNameCut(const Values& v) const
{
    // Only a project that newly gets the limit is asked; one that had it when it was loaded or
    // last saved is not asked again.
    if (mode_ != Mode::Project || shortAtOpen_)
        return false;
    const Setting* s = setting(QStringLiteral("optSlistMaxByte"));
    // An empty optional is never equal to 1, so a choice with nothing to write asks for no cut.
    return writeValue(s->write, v.choice(s->control)) == 1;
}

void OptOutput::writeOptionRows(Connection& c, const Values& v, SaveProbe* probe)
{
    for (OptTable t : {OptTable::V2, OptTable::V3, OptTable::V4}) {
        std::vector<std::pair<QString, Value>> cols;
        std::map<QString, int> shares; // summed columns
        for (const Setting& s : settings()) {
            if (s.table != t)
                continue;
            const int choice = v.choice(s.control);
            if (s.bit) {
                // A share that is off still adds 0, which creates the entry, so a column with all
                // its shares off is written as 0 and does not keep its old sum. Shares of 1, 2 and
                // 4 with the first and last on would give 5.
                shares[s.column] += choice == 1 ? s.bit : 0;
                continue;
            }
            const auto value = writeValue(s.write, choice);
            // Leaving the column out lets an existing row keep the value it has.
            if (!value)
                continue;
            cols.emplace_back(s.column, s.write.text ? Value(QString::number(*value)) : Value(*value));
        }
        for (const auto& [column, sum] : shares)
            cols.emplace_back(column, Value(sum));
        if (t == OptTable::V2) {
            // An index outside the list, such as the -1 of costItemIndex, stores an empty code,
            // which load then reads as "100". Otherwise the three characters stored are the ones
            // costItemIndex searches for.
            const QString code = v.costItem >= 0 && v.costItem < costItems_.size() ? costItems_[v.costItem].left(3) : QString();
            cols.emplace_back(QStringLiteral("工事科目コード"), Value(code));
            for (int i = 0; i < 30; ++i)
                cols.emplace_back(tateguColumn(i), Value(storedCode(v.tategu[static_cast<size_t>(i)])));
        }
        probeStep(probe, tableName(t));
        // A new row of オプションＶ３ or オプションＶ４ gets キー 1, the row that writeKeys addresses in オプションＶ４.
        // オプションＶ２ is written without a key.
        writeRow(c, tableName(t), cols,
                 t == OptTable::V2 ? std::nullopt : std::optional<std::pair<QString, Value>>({QStringLiteral("キー"), Value(1)}));
    }
    std::vector<std::pair<QString, Value>> codes;
    for (int i = 0; i < 20; ++i)
        codes.emplace_back(siryoColumn(i), Value(storedCode(v.siryo[static_cast<size_t>(i)])));
    probeStep(probe, QStringLiteral("資料数量設定"));
    writeRow(c, QStringLiteral("資料数量設定"), codes, std::pair<QString, Value>(QStringLiteral("ID"), Value(1)));
}

bool OptOutput::writeKeys(Connection& c, const Values& v, SaveProbe* probe)
{
    bool reset = false;
    for (const Setting& s : settings()) {
        if (s.table != OptTable::V5)
            continue;
        // Here a choice with nothing to write is stored as 0, whereas writeOptionRows leaves the
        // column out.
        const int value = writeValue(s.write, v.choice(s.control)).value_or(0);
        // Needs writeOptionRows to have run before: on an empty オプションＶ４ that call adds the row the
        // update below looks for.
        if (s.column == QLatin1String("TYPE_COEXIST") && value == 1 && mode_ == Mode::Project &&
            kaibetuSiji_.trimmed() == QLatin1String("2")) {
            // Coexisting summaries: the project is summarised by floor again.
            c.execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = ' ' WHERE キー = 1"));
            reset = true;
        }
        probeStep(probe, s.column);
        // execute gives the number of rows it touched, so 0 means the key is not stored yet and
        // has to be added.
        if (c.execute(QStringLiteral("UPDATE オプションＶ５ SET オプション値 = ? WHERE オプションキー = ?"), {Value(value), Value(s.column)}) == 0)
            c.execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES (?, ?)"), {Value(s.column), Value(value)});
    }
    return reset;
}

void OptOutput::writeGrids(Connection& c, const Values& v, SaveProbe* probe)
{
    probeStep(probe, QStringLiteral("自動部位設定"));
    // The grid is replaced as a whole, so rows the user removed need no tracking. The old rows
    // come back if a later step fails, since save rolls back.
    c.execute(QStringLiteral("DELETE FROM 自動部位設定"));
    int seq = 0;
    for (const LinkRow& r : v.links) {
        if (emptyCell(r.codes[0]))
            continue;
        // Only rows that are written take a number: a row, a blank one and another row give 1 and
        // 2. readGrids sorts by this number, so the order on screen survives.
        Params p{Value(storedCode(r.codes[0])), Value(++seq)};
        // Linked codes move up over empty cells: codes in cells 1 and 3 go to the columns 連携部位コード1
        // and 連携部位コード2.
        for (int k = 1; k <= 7; ++k)
            if (!emptyCell(r.codes[static_cast<size_t>(k)]))
                p.push_back(Value(storedCode(r.codes[static_cast<size_t>(k)])));
        // The statement has nine placeholders, for the source, the number and seven links, so the
        // free places are filled with empty texts.
        while (p.size() < 9)
            p.push_back(Value(QString()));
        c.execute(QStringLiteral("INSERT INTO 自動部位設定 (元部位コード, 連番, 連携部位コード1, 連携部位コード2, 連携部位コード3, "
                                 "連携部位コード4, 連携部位コード5, 連携部位コード6, 連携部位コード7) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  p);
    }

    probeStep(probe, QStringLiteral("部位ｺｰﾄﾞ設定"));
    for (int flag : {0, 1}) {
        const ShotBoxes& boxes = flag == 0 ? v.shotInside : v.shotOutside;
        Params p;
        QStringList set, cols;
        for (int i = 0; i < 5; ++i) {
            set << shotColumn(i) + QStringLiteral(" = ?");
            cols << shotColumn(i);
            p.push_back(Value(storedCode(boxes[static_cast<size_t>(i)])));
        }
        // The update wants the flag last and the insert wants it first, so p keeps the five codes
        // alone for the second case.
        Params where = p;
        where.push_back(Value(flag));
        if (c.execute(QStringLiteral("UPDATE 部位ｺｰﾄﾞ設定 SET %1 WHERE 内外ﾌﾗｸﾞ = ?").arg(set.join(QStringLiteral(", "))), where) == 0) {
            p.insert(p.begin(), Value(flag));
            c.execute(QStringLiteral("INSERT INTO 部位ｺｰﾄﾞ設定 (内外ﾌﾗｸﾞ, %1) VALUES (?, ?, ?, ?, ?, ?)").arg(cols.join(QStringLiteral(", "))),
                      p);
        }
    }

    probeStep(probe, QStringLiteral("大小部位定義"));
    c.execute(QStringLiteral("DELETE FROM 大小部位定義"));
    // Counts only the rows written and keeps their order, as readGrids sorts by ｷｰ.
    int key = 0;
    for (const MajorRow& r : v.majors) {
        if (emptyCell(r.code))
            continue;
        c.execute(QStringLiteral("INSERT INTO 大小部位定義 (ｷｰ, 大部位ｺｰﾄﾞ, 表示名称, 小部位ｺｰﾄﾞ範囲1下限, 小部位ｺｰﾄﾞ範囲1上限, "
                                 "小部位ｺｰﾄﾞ範囲2下限, 小部位ｺｰﾄﾞ範囲2上限) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {Value(++key), Value(storedCode(r.code)), Value(r.name.trimmed()), Value(storedCode(r.lo1)),
                   Value(storedCode(r.hi1)), Value(storedCode(r.lo2)), Value(storedCode(r.hi2))});
    }

    probeStep(probe, QStringLiteral("ﾏｲﾅｽ部位設定"));
    c.execute(QStringLiteral("DELETE FROM ﾏｲﾅｽ部位設定"));
    for (const MinusRow& r : v.minus) {
        // The source alone decides: a row with a source but no minus part is stored too.
        if (emptyCell(r.source))
            continue;
        c.execute(QStringLiteral("INSERT INTO ﾏｲﾅｽ部位設定 (元部位コード, ﾏｲﾅｽ部位) VALUES (?, ?)"),
                  {Value(storedCode(r.source)), Value(storedCode(r.minus))});
    }
}

SaveOutcome OptOutput::save(Connection& options, const Values& v, bool cutNames, SaveProbe* probe)
{
    SaveOutcome out;
    options.beginWriteTrans();
    try {
        writeOptionRows(options, v, probe);
        out.floorDivisionReset = writeKeys(options, v, probe);
        writeGrids(options, v, probe);
        if (cutNames && mode_ == Mode::Project) {
            const auto& steps = nameCutSteps();
            for (size_t i = 0; i < steps.size(); ++i) {
                probeStep(probe, QStringLiteral("name cut %1").arg(i + 1));
                // The parameter cutNames hides the function of the same name here, hence the
                // qualified call. No limit is passed, so its default of 32 bytes applies.
                out.namesCut += conditions::cutNames(options, steps[i]);
            }
        }
        options.commitTrans();
    } catch (...) {
        // The transaction may already have ended. An error of the rollback itself is dropped so
        // that the caller gets the exception that caused it.
        if (options.inTransaction()) {
            try {
                options.rollbackTrans();
            } catch (...) {
            }
        }
        throw;
    }
    // From here on the write is committed. A save that failed earlier leaves these members as they
    // were, in step with the rolled-back tables.
    values_ = v;
    const Setting* maxByte = setting(QStringLiteral("optSlistMaxByte"));
    // Brought up to date so that a second save from the same object does not ask for the name cut
    // again.
    shortAtOpen_ = writeValue(maxByte->write, v.choice(maxByte->control)) == 1;
    if (out.floorDivisionReset)
        kaibetuSiji_ = QStringLiteral(" ");
    return out;
}

} // namespace conditions
