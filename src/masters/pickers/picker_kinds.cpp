/*
 * Builds one fixed table of picker window descriptions on first use and answers lookups against it
 * by open kind and source, by form name or by twin. Every compact row expands into a master window
 * and an additions window, while the unit picker and the two linked windows are appended on their
 * own. Lookups hand out pointers into that table, which is not changed once built, so they stay
 * valid until the program's statics are destroyed. OpenedPickers turns recorded requests back into
 * form names through the same lookups, and two helpers convert between stored codes and code
 * cells.
 */
#include "masters/pickers/picker_kinds.h"

#include "masters/pickers/pick_receiver.h"

#include <algorithm>

namespace pickers {

namespace {

using T = meisho::NameTable;

// One line of the source table, holding what a master window and its additions twin share once and
// what differs (slot, width, height) in pairs. There is no row for open kind 10, because the unit
// picker has no twin and is built by hand after the loop.
struct Row {
    int openKind;
    const char* suffix;   // the part after nm_ / nt_
    const char* subject;  // the caption's subject
    std::vector<T> tables;
    int codeCells;
    // The two families number their slots differently: master slots jump from 9 to 12, additions
    // run on from 9 to 10. The place picker is therefore slot 12 as a master window and slot 10 as
    // an additions window.
    int masterSlot, additionSlot;
    int masterWidth, additionWidth;
    int masterHeight, additionHeight;
    bool nested;
    bool masterSearch;
};

std::vector<WindowKind> build()
{
    const std::vector<Row> rows = {
        {1, "shumoku", "種目", {T::Shumoku}, 2, 1, 1, 3210, 3315, 0, 0, false, false},
        {2, "bubun", "部分", {T::Bubun}, 3, 2, 2, 3375, 3435, 0, 0, false, false},
        {3, "kamoku", "科目", {T::Kamoku}, 3, 3, 3, 4800, 4875, 0, 0, true, false},
        {4, "bui", "部位", {T::Bui}, 3, 4, 4, 3375, 3435, 0, 0, false, false},
        {5, "shukei", "集計", {T::Shukei}, 2, 5, 5, 3210, 3270, 0, 0, false, false},
        {6, "type", "タイプ", {T::Type}, 3, 6, 6, 3375, 3480, 0, 0, false, false},
        {7, "heya", "部屋", {T::Heya}, 3, 7, 7, 3375, 3435, 0, 0, false, false},
        {8, "zairyo", "材料", {T::Zairyo}, 6, 8, 8, 5280, 5355, 0, 0, true, true},
        {9, "tekiyo", "規格", {T::Tekiyo}, 6, 9, 9, 5265, 5310, 0, 0, true, true},
        {11, "basyo", "場所", {T::Basho}, 3, 12, 10, 3375, 3435, 0, 0, false, true},
        {12, "naigai", "内外", {T::Naigai}, 3, 13, 11, 3375, 3435, 2500, 2000, false, false},
        {13, "kubun", "仕上区分", {T::Kubun}, 3, 14, 12, 3375, 3435, 0, 0, false, false},
        {14, "ngkbn", "内外・仕上区分", {T::Naigai, T::Kubun}, 3, 15, 13, 3375, 3435, 0, 0, false, false},
    };
    std::vector<WindowKind> out;
    for (const Row& r : rows) {
        // Pick kinds have no number for the unit picker among the name tables, so open kinds above
        // it move down by one: 9 stays 9, 11 becomes 10 and 14 becomes 13.
        const int pick = r.openKind <= 9 ? r.openKind : r.openKind - 1;
        WindowKind m;
        m.name = QStringLiteral("nm_") + QLatin1String(r.suffix) + QStringLiteral("_s");
        // The room picker's caption has no 参照.
        m.caption = QStringLiteral("名称マスタ") + QString::fromUtf8(r.subject)
                    + (r.openKind == 7 ? QString() : QStringLiteral("参照"));
        m.family = Family::Master;
        m.openKind = r.openKind;
        m.pickKind = pick;
        m.tables = r.tables;
        m.codeCells = r.codeCells;
        m.slot = r.masterSlot;
        m.defaultWidth = r.masterWidth;
        m.defaultHeight = r.masterHeight;
        m.nested = r.nested;
        m.search = r.masterSearch;
        out.push_back(m);

        // The twin starts as a copy, so everything shared must be set on the master before this
        // point. Kinds, tables, code cells and the nested flag carry over; the assignments below
        // replace the rest.
        WindowKind a = m;
        a.name = QStringLiteral("nt_") + QLatin1String(r.suffix) + QStringLiteral("_s");
        a.caption = QStringLiteral("名称追加") + QString::fromUtf8(r.subject) + QStringLiteral("参照");
        a.family = Family::Additions;
        a.slot = r.additionSlot;
        a.defaultWidth = r.additionWidth;
        a.defaultHeight = r.additionHeight;
        // Overrides the flag copied from the master, so no additions window has a search box, not
        // even for kinds 8, 9 and 11.
        a.search = false;
        out.push_back(a);
    }
    // The table list stays empty here, and with a single code cell the name sits in cell 2.
    WindowKind u;
    u.name = QStringLiteral("tani");
    u.caption = QStringLiteral("単位ﾏｽﾀｰ参照");
    u.family = Family::Unit;
    u.openKind = meisho::kOpenKindUnit;
    u.pickKind = meisho::kPickKindUnit;
    u.codeCells = 1;
    u.slot = 10;
    u.defaultWidth = 2550; // wide enough for its title beside the title bar's buttons
    u.defaultHeight = 4035;
    out.push_back(u);

    // The linked windows keep open kind 0 and slot 0. windowFor therefore cannot return them, and
    // they are reached by form name through linkedWindow or windowNamed.
    for (bool additions : {false, true}) {
        WindowKind l;
        l.name = additions ? QStringLiteral("nt_link_zairyo_kikaku_s") : QStringLiteral("nm_link_zairyo_kikaku_s");
        l.caption = additions ? QStringLiteral("名称追加参照 [材料・規格]") : QStringLiteral("名称マスタ参照 [材料・規格]");
        l.family = additions ? Family::LinkedAdditions : Family::LinkedMaster;
        l.tables = {T::Zairyo, T::Tekiyo};
        l.codeCells = 6;
        out.push_back(l);
    }
    return out;
}

const std::vector<WindowKind>& all()
{
    static const std::vector<WindowKind> kinds = build();
    return kinds;
}

} // namespace

// The unit kind is tested before the source, so both sources lead to the same window. Any source
// other than 0 counts as additions.
const WindowKind* windowFor(int openKind, int source)
{
    if (openKind < 1 || openKind > 14)
        return nullptr;
    const Family family = openKind == meisho::kOpenKindUnit ? Family::Unit
                          : source == 0                     ? Family::Master
                                                            : Family::Additions;
    for (const WindowKind& w : all())
        if (w.family == family && w.openKind == openKind)
            return &w;
    return nullptr;
}

const WindowKind* windowNamed(const QString& name)
{
    for (const WindowKind& w : all())
        if (w.name.compare(name, Qt::CaseInsensitive) == 0)
            return &w;
    return nullptr;
}

// Works by asking windowFor for the same open kind with the opposite source. Unit and linked
// windows have no counterpart there and give nullptr.
const WindowKind* twinOf(const WindowKind& w)
{
    if (w.family == Family::Master)
        return windowFor(w.openKind, 1);
    if (w.family == Family::Additions)
        return windowFor(w.openKind, 0);
    return nullptr;
}

// Dereferences the lookup without a test, so the two names here must stay identical to those given
// to the linked windows in build().
const WindowKind& linkedWindow(bool additions)
{
    return *windowNamed(additions ? QStringLiteral("nt_link_zairyo_kikaku_s")
                                  : QStringLiteral("nm_link_zairyo_kikaku_s"));
}

const QStringList& unloadableNames()
{
    static const QStringList names = [] {
        QStringList n;
        for (const char* s : {"BUBUN", "BUI", "HEYA", "KAMOKU", "SHUKEI", "SHUMOKU", "TEKIYO", "TYPE", "ZAIRYO", "BASYO",
                              "NAIGAI", "KUBUN", "NGKBN", "LINK_ZAIRYO_KIKAKU"}) {
            // Fourteen stems give 28 names, and the four single ones after the loop bring the list
            // to 32.
            n << QStringLiteral("NM_") + QLatin1String(s) + QStringLiteral("_S");
            n << QStringLiteral("NT_") + QLatin1String(s) + QStringLiteral("_S");
        }
        n << QStringLiteral("TANI") << QStringLiteral("DLG_EDITBUISUMDSPS1") << QStringLiteral("DLG_DSPBUISUMSUUERR")
          << QStringLiteral("FRM_KIKAKU");
        return n;
    }();
    return names;
}

// Records a request once, in order of first opening; asking again for the same kind and source
// adds nothing.
void OpenedPickers::opened(int openKind, int source)
{
    const std::pair<int, int> o{openKind, source};
    if (std::find(opened_.begin(), opened_.end(), o) == opened_.end())
        opened_.push_back(o);
}

QStringList OpenedPickers::formNames() const
{
    QStringList names;
    for (const auto& [kind, source] : opened_) {
        if (const WindowKind* w = windowFor(kind, source))
            names << w->name;
        // Kinds 8 and 9 also name the linked window of their source, so closing a screen covers it
        // even though it has no open kind of its own.
        if (kind == 8 || kind == 9)
            names << linkedWindow(source != 0).name;
    }
    // Different requests can lead to one window: kinds 8 and 9 share a linked picker, and the unit
    // picker recorded under both sources gives "tani" twice.
    names.removeDuplicates();
    return names;
}

// The names are gathered into a separate list before the first unload, so the loop does not depend
// on opened_. The record is emptied even when there is no PickerCalls to unload through.
void OpenedPickers::closeAll(PickerCalls* calls)
{
    if (calls)
        for (const QString& name : formNames())
            calls->unload(name);
    opened_.clear();
}

QString listCode(const QString& stored, int width)
{
    bool ok = false;
    const QString t = stored.trimmed();
    const double v = t.toDouble(&ok);
    if (!ok || t.isEmpty())
        return QString(width, QLatin1Char(' '));
    // The fraction is cut off, and leading zeros vanish with the conversion: with width 3, "007"
    // gives two blanks and 7, and "12.7" gives one blank and 12. The width is only a minimum, so a
    // longer number comes back whole.
    const QString n = QString::number(static_cast<long long>(v));
    return n.size() >= width ? n : QString(width - n.size(), QLatin1Char(' ')) + n;
}

QString joinCode(const QStringList& cells, bool blanksAsZero)
{
    QString code;
    for (const QString& c : cells) {
        // Cells blank, blank, 5 join to "005" with blanksAsZero, and to two blanks and 5 without
        // it.
        if (blanksAsZero && c.trimmed().isEmpty())
            code += QLatin1Char('0');
        else
            code += c;
    }
    return code;
}

} // namespace pickers
