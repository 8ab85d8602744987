/*
 * Runs the two tabs of the rules editor: keyPress filters what is typed, leaveCell brings a
 * finished cell into its form, and change updates the cells that depend on another. load reads
 * both tabs, and read sends the fetched rows through change. Leaving a tab with showTab writes it
 * under the key it was read with and reads it again under the key of its controls; close writes
 * the shown tab under the controls' key. Names come from names_, which the store also refers to,
 * and project_ decides whether cost items, summaries and multipliers are adjusted in change.
 */
#include "fittings/rules/rules_editor.h"

#include "app/code_names.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "fittings/editor/area_formulas.h"
#include "platform/messages.h"

#include <algorithm>
#include <cmath>

namespace fittings::rules {

namespace mb = platform::mb;

// Gives a multiplier exactly one decimal: "2" becomes "2.0", ".5" becomes "0.5" and "1.25" becomes
// "1.2". Text that is not a number comes back as typed.
BaisuFormatted Baisu_Format(const QString& text)
{
    BaisuFormatted r;
    QString t = text.trimmed();
    bool ok = false;
    t.toDouble(&ok);
    if (!ok || t.isEmpty()) {
        r.text = text;
        return r;
    }
    if (!t.contains(u'.'))
        t += QStringLiteral(".0");
    else if (t.endsWith(u'.'))
        t += u'0';
    // Through a number and back: leading and trailing zeros go.
    const double v = t.toDouble();
    // Fixed notation with ten decimals leaves zeros to strip: 1.2 prints as "1.2000000000" and
    // ends as "1.2".
    QString n = QString::number(v, 'f', 10);
    while (n.endsWith(u'0'))
        n.chop(1);
    // A whole number has lost all its decimals by now, so "2." gets one zero back.
    if (n.endsWith(u'.'))
        n += u'0';
    // Further decimals are cut, not rounded.
    const qsizetype dot = n.indexOf(u'.');
    // For "1.25" the dot is at 1 and two decimals follow, so the text is cut to three characters,
    // "1.2".
    if (dot >= 0 && n.size() - dot - 1 > 1)
        n.truncate(dot + 2);
    // The limit is tested on the full value, not on the cut text: 999.96 passes and becomes
    // "999.9", 1000 is refused with an empty text. Negative numbers are judged by their size.
    if (std::fabs(v) >= 1000) {
        r.ok = false;
        r.text.clear();
        return r;
    }
    r.text = n;
    return r;
}

// A row with an empty class cell counts as a continuation of the row above. With a class in row 1
// and none in rows 2 to 51, the run reaches 50 at row 51, which is returned; 49 such rows still
// pass. Grid rows start at 1, so 0 can mean that no run is too long.
int OverlongContinuation(const platform::GridModel& g)
{
    int run = 0;
    for (int r = 1; r <= g.lastDataRow(); ++r) {
        if (g.text(RuleCol::Class, r).trimmed().isEmpty()) {
            if (++run >= 50)
                return r;
        } else {
            run = 0;
        }
    }
    return 0;
}

RulesEditor::RulesEditor(Connection& db, store::CodeNames names, bool project)
    : names_(std::move(names)), project_(project), store_(db, names_)
{
}

RuleKey RulesEditor::keyOf(int tab) const
{
    const TabControls& c = controls_[size_t(tab)];
    // The tab number doubles as the glass flag of the key: tab 0 holds surroundings, tab 1 glass
    // items.
    return KeyOf(tab, c.naigai, c.costItem, c.summary, QString::number(c.shape), c.door);
}

void RulesEditor::read(int tab)
{
    RuleTab& t = tabs_[size_t(tab)];
    store_.Kanren_Read(t, keyOf(tab));
    // A set read takes the change step of its cells: on the project the
    // cost-item and summary names are the project's of today, not those
    // stored with the set. The unit name was just looked up from its code,
    // so its step would only drop a code the unit list does not name.
    platform::GridModel& g = *t.grid;
    const int last = g.lastDataRow();
    for (int row = 1; row <= last; ++row)
        for (int col : {int(RuleCol::CostItem), int(RuleCol::Summary), int(RuleCol::Multiplier)})
            change(tab, col, row);
    g.setActiveCell(1, 1);
}

void RulesEditor::load()
{
    // Both tabs are filled up front, since showTab does not read the tab it opens.
    for (int i = 0; i < 2; ++i)
        read(i);
    shown_ = 0;
}

bool RulesEditor::Chk_MultiKikaku(int tab)
{
    platform::GridModel& g = *tabs_[size_t(tab)].grid;
    if (const int row = OverlongContinuation(g)) {
        // The cursor moves to the row that broke the limit before the message appears.
        g.setActiveCell(1, row);
        platform::msgBox(QStringLiteral("複数規格行が４９行を超えています。"), mb::Question, QStringLiteral("確認"));
        return false;
    }
    return true;
}

// The write uses the key the rows were read under, and the read after it uses the key of the
// controls as they are now; that is how changed controls bring up another set. False comes only
// from the check of continuation rows.
bool RulesEditor::DB_Update(int tab)
{
    if (!Chk_MultiKikaku(tab))
        return false;
    RuleTab& t = tabs_[size_t(tab)];
    if (!store_.Kanren_Write(t))
        t.grid->clearAll();
    read(tab);
    return true;
}

bool RulesEditor::showTab(int tab)
{
    if (tab == shown_)
        return true;
    // The tab being left is handled while shown_ still names it, so a refusal keeps it in front.
    if (!DB_Update(shown_))
        return false;
    shown_ = tab;
    KanrenStore::Kanren_KeySet(tabs_[size_t(tab)], tabs_[size_t(tab)].stored);
    return true;
}

// Only the button applies the continuation check. Only the shown tab is written, because showTab
// has already dealt with the other one on leaving it.
bool RulesEditor::close(bool byButton)
{
    if (byButton && !Chk_MultiKikaku(shown_))
        return false;
    return store_.Kanren_WriteClose(tabs_[size_t(shown_)], keyOf(shown_));
}

QString RulesEditor::KamokuCode(const QString& typed)
{
    // The cut comes before the trim, so leading blanks use up places: "1234" gives "123", "  123"
    // gives "001".
    const QString t = typed.left(3).trimmed();
    if (t.isEmpty())
        return QStringLiteral("   ");
    const QString c = t.rightJustified(3, u'0');
    // A code of zeros counts as none, but gives one blank where empty text gives three.
    return c == u"000" ? QStringLiteral(" ") : c;
}

// Looks only at the three characters KamokuCode keeps: "12a" fails, "123a" passes, and so does
// empty text.
bool RulesEditor::KamokuTextStands(const QString& typed)
{
    const QString head = typed.left(3).trimmed();
    return std::all_of(head.begin(), head.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString RulesEditor::pickerCostItem(int tab, int row, const codec::CostItemDefaults& defaults) const
{
    const platform::GridModel& g = *tabs_[size_t(tab)].grid;
    const QString cls = names_.bunruiCode(g.text(RuleCol::Class, row).trimmed());
    bool ok = false;
    const int c = cls.toInt(&ok);
    // The class default wins even when the row has its own cost item. The range test also guards
    // the index into byClass. Without such a class the row's cost item is used, "5" as "005", and
    // the body's when the cell is empty.
    if (ok && c >= 1 && c <= 7)
        return defaults.byClass[c];
    const QString cost = g.text(RuleCol::CostItem, row).trimmed();
    return cost.isEmpty() ? defaults.body : cost.rightJustified(3, u'0');
}

// Unlike in KamokuCode, zeros stay a code here: "0" becomes "00".
QString RulesEditor::ShukeiCode(const QString& typed)
{
    const QString t = typed.left(2).trimmed();
    return t.isEmpty() ? QStringLiteral("  ") : t.rightJustified(2, u'0');
}

// Each case works on the cell just left and on the name cells that hang on it; columns without a
// case stay as typed.
void RulesEditor::leaveCell(int tab, int col, int row)
{
    platform::GridModel& g = *tabs_[size_t(tab)].grid;
    const QString t = g.text(col, row);
    switch (col) {
    case RuleCol::MaterialCode:
    case RuleCol::SpecCode: {
        // The name of a typed code; none leaves the name cell empty.
        if (t.isEmpty())
            break;
        // Relies on RuleCol placing the first name line directly after its code, for material and
        // specification alike.
        const int nameCol = col + 1;
        // Emptied before the lookup, so the name of the previous code cannot remain when the new
        // one finds none.
        g.setText(nameCol, row, QString());
        if (nameSources_) {
            QString code = t;
            try {
                const std::optional<QString> name = app::Code_To_Name(
                    *nameSources_, code, col == RuleCol::MaterialCode ? app::NameZairyo : app::NameTekiyo,
                    project_ ? app::NameLookup::ProjectThenMaster : app::NameLookup::MasterOnly);
                g.setText(nameCol, row, name.value_or(QString()));
            } catch (const platform::Error&) {
                // A name that cannot be read stays empty, as a code without one.
            }
        }
        // A looked-up name goes through the same two-line step as one typed by hand.
        editor::SetText_2Lines(g, nameCol, row);
        break;
    }
    case RuleCol::MaterialName1:
    case RuleCol::SpecName1: editor::SetText_2Lines(g, col, row); break;
    case RuleCol::MaterialName2:
    case RuleCol::SpecName2:
        // The second line holds 32 bytes; the rest is dropped.
        if (kyotu::SjisLenB(t) > 32)
            g.setText(col, row, func::SjisCutB(t, 32));
        break;
    case RuleCol::Unit: g.setText(RuleCol::UnitName, row, names_.taniName(t.trimmed())); break;
    case RuleCol::CostItem: {
        const QString code = KamokuCode(t);
        g.setText(col, row, code);
        g.setText(RuleCol::CostItemName, row, names_.kamokuName(code.trimmed()));
        break;
    }
    case RuleCol::Summary: {
        const QString code = ShukeiCode(t);
        g.setText(col, row, code);
        // The summary code alone does not settle the name; the row's cost item is part of the
        // lookup.
        g.setText(RuleCol::SummaryName, row, names_.syukeiName(g.text(RuleCol::CostItem, row).trimmed(), code.trimmed()));
        break;
    }
    case RuleCol::Formula: {
        // A zero before every dot that begins a number.
        QString f;
        if (!t.trimmed().isEmpty() && func::AddZeroBeforeDot(t, f) && f != t)
            g.setText(col, row, f);
        break;
    }
    case RuleCol::Multiplier: {
        const BaisuFormatted b = Baisu_Format(t);
        // For a refused value the text is empty, so the cell is cleared first; then the cursor
        // returns to it and the message names the row.
        g.setText(col, row, b.text);
        if (!b.ok) {
            g.setActiveCell(col, row);
            platform::msgBox(QStringLiteral("1000以上の値は入力できません。(入力範囲0～999.9)"), mb::OKOnly,
                             QStringLiteral("%1行: 入力エラー").arg(row));
        }
        break;
    }
    default: break;
    }
}

void RulesEditor::change(int tab, int col, int row)
{
    platform::GridModel& g = *tabs_[size_t(tab)].grid;
    const QString t = g.text(col, row);
    if (col == RuleCol::UnitName) {
        // The first unit with this name gives the code; a name not in the list empties the unit
        // cell.
        QString code;
        for (const store::CodeName& n : names_.tani)
            if (n.name == t.trimmed()) {
                code = n.code;
                break;
            }
        g.setText(RuleCol::Unit, row, code);
        return;
    }
    if (!project_)
        return;
    if (col == RuleCol::CostItem) {
        const QString code = KamokuCode(t);
        if (g.text(col, row) != code)
            g.setText(col, row, code);
        g.setText(RuleCol::CostItemName, row, names_.kamokuName(code.trimmed()));
        const QString list = names_.syukeiList(code.trimmed());
        // The choices depend on the cost item, so the cell type is set anew each time; a cost item
        // without summary codes gets a plain edit cell instead of a list.
        g.setCellType(platform::CellRange(RuleCol::Summary, row),
                      list.isEmpty() ? platform::CellType::edit(2) : platform::CellType::comboBox(list));
    } else if (col == RuleCol::Summary) {
        const QString code = ShukeiCode(t);
        if (g.text(col, row) != code)
            g.setText(col, row, code);
        g.setText(RuleCol::SummaryName, row, names_.syukeiName(g.text(RuleCol::CostItem, row).trimmed(), code.trimmed()));
    } else if (col == RuleCol::Multiplier) {
        bool ok = false;
        t.trimmed().toDouble(&ok);
        if (!ok && !t.isEmpty())
            g.setText(col, row, QString());
    }
}

// Returns the key to let through, possibly in upper case, or 0 to swallow it. Columns where a key
// picks an entry write the cell themselves and then return 0. `current` is the text before this
// key.
int RulesEditor::keyPress(int tab, int col, int row, int code, const QString& current)
{
    platform::GridModel& g = *tabs_[size_t(tab)].grid;
    // Backspace, tab, line feed and carriage return.
    const bool control = code == 8 || code == 9 || code == 10 || code == 13;
    const bool digit = code >= '0' && code <= '9';
    const bool lower = code >= 'a' && code <= 'z';
    const bool letter = lower || (code >= 'A' && code <= 'Z');
    const int upper = lower ? code - ('a' - 'A') : code;
    switch (col) {
    case RuleCol::Class:
        if (control)
            return code;
        // A key without a class leaves the cell unchanged.
        if (const QString cls = names_.bunruiAtKey(QString(QChar(code))); !cls.isEmpty())
            g.setText(col, row, cls);
        return 0;
    case RuleCol::MaterialCode:
    case RuleCol::SpecCode:
    case RuleCol::CostItem:
    case RuleCol::Summary: return control || code == ' ' || digit ? code : 0;
    case RuleCol::Unit: return control || code == ' ' || digit ? code : letter ? upper : 0;
    case RuleCol::UnitName: {
        // 0-9 and A-Z are unit codes: the key chooses the named unit of
        // that code (the list skips units without a name, so a position in
        // it is not a code) and writes the code into column 8.
        if (!digit && !letter)
            return 0;
        const QString key = QString(QChar(char16_t(upper)));
        for (const store::CodeName& n : names_.tani)
            if (n.code.trimmed() == key) {
                g.setText(col, row, n.name);
                g.setText(RuleCol::Unit, row, key);
                break;
            }
        return 0;
    }
    case RuleCol::Formula:
        if (control || digit || QStringView(u"()*+-./").contains(QChar(code)))
            return code;
        return letter ? upper : 0;
    case RuleCol::Multiplier: {
        if (control)
            return code;
        // A dot needs a digit at the start and no dot yet: "12" takes one, empty text and "1.5" do
        // not.
        if (code == '.')
            return !current.contains(u'.') && !current.isEmpty() && current[0].isDigit() ? code : 0;
        if (!digit)
            return 0;
        bool ok = false;
        // Judges the text as it would be with the digit at its end: "99" and "9" give 999 and
        // pass, "999" and "9" give 9999 and are refused, "999." and "9" give 999.9 and pass.
        const double v = (current + QChar(code)).toDouble(&ok);
        return ok && v < 1000 ? code : 0;
    }
    default: return code;
    }
}

} // namespace fittings::rules
