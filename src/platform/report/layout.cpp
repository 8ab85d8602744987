/*
 * Builds layouts from chained calls and finds their parts by name. Controls go into the section
 * begun last, so section() has to come before the controls it holds; build() then indexes the
 * names and hands out the layout. The index keeps positions instead of pointers, so a copied
 * layout finds its own controls and not those of the layout it was copied from. The face mapping
 * at the end shares no state with the rest; the measuring and the snapshot of texts use it.
 */
#include "platform/report/layout.h"

namespace platform::report {

namespace {
[[noreturn]] void fail(const QString& what)
{
    throw std::invalid_argument(what.toStdString());
}
} // namespace

// The reference points into this layout's own vectors. The index is not kept up by itself: after
// sections or controls are added, removed or moved, reindex() has to run before the next look-up.
Control& Layout::control(const QString& name)
{
    const auto it = index_.constFind(name);
    if (it == index_.cend())
        fail(QStringLiteral("report layout %1: no control named %2").arg(this->name, name));
    return sections[size_t(it->first)].controls[size_t(it->second)];
}

const Control& Layout::control(const QString& name) const
{
    return const_cast<Layout*>(this)->control(name);
}

Section& Layout::section(const QString& name)
{
    for (auto& s : sections)
        if (s.name == name)
            return s;
    // fail() never returns, so no return statement is needed after it.
    fail(QStringLiteral("report layout %1: no section named %2").arg(this->name, name));
}

const Section& Layout::section(const QString& name) const
{
    return const_cast<Layout*>(this)->section(name);
}

// Gives the first section of the kind in stored order. Several groups may share a kind, and only
// the first is found here. Unlike section(), a missing one gives null instead of an exception.
Section* Layout::find(SectionKind kind)
{
    for (auto& s : sections)
        if (s.kind == kind)
            return &s;
    return nullptr;
}

// Section and control names are checked apart, so a section may bear the name of a control. When a
// duplicate throws, the index is left filled only up to that point.
void Layout::reindex()
{
    index_.clear();
    QHash<QString, int> sectionNames;
    for (int si = 0; si < int(sections.size()); ++si) {
        if (sectionNames.contains(sections[size_t(si)].name))
            fail(QStringLiteral("report layout %1: section %2 defined twice").arg(name, sections[size_t(si)].name));
        sectionNames.insert(sections[size_t(si)].name, si);
        const auto& cs = sections[size_t(si)].controls;
        for (int ci = 0; ci < int(cs.size()); ++ci) {
            if (index_.contains(cs[size_t(ci)].name))
                fail(QStringLiteral("report layout %1: control %2 defined twice").arg(name, cs[size_t(ci)].name));
            // The second control of the first section is stored as {0, 1}.
            index_.insert(cs[size_t(ci)].name, {si, ci});
        }
    }
}

LayoutBuilder::LayoutBuilder(QString layoutName)
{
    layout_.name = std::move(layoutName);
}

LayoutBuilder& LayoutBuilder::page(int width, int height)
{
    layout_.pageWidth = width;
    layout_.pageHeight = height;
    return *this;
}

LayoutBuilder& LayoutBuilder::margins(int left, int top, int right, int bottom)
{
    layout_.marginLeft = left;
    layout_.marginTop = top;
    layout_.marginRight = right;
    layout_.marginBottom = bottom;
    return *this;
}

LayoutBuilder& LayoutBuilder::section(SectionKind kind, QString name, int height)
{
    Section s;
    s.kind = kind;
    s.name = std::move(name);
    s.height = height;
    layout_.sections.push_back(std::move(s));
    return *this;
}

// Each label and field copies this font when it is added, so a change does not reach the controls
// already made.
LayoutBuilder& LayoutBuilder::font(Font f)
{
    font_ = std::move(f);
    return *this;
}

// The reference holds only until the next control is added to the section, which may move the
// vector's contents.
Control& LayoutBuilder::add(Control c)
{
    if (layout_.sections.empty())
        fail(QStringLiteral("report layout %1: control %2 before any section").arg(layout_.name, c.name));
    auto& cs = layout_.sections.back().controls;
    cs.push_back(std::move(c));
    return cs.back();
}

LayoutBuilder& LayoutBuilder::label(QString name, int left, int top, int width, int height, QString caption,
                                    Align align)
{
    Control c;
    c.kind = Control::Kind::Label;
    c.name = std::move(name);
    c.left = left, c.top = top, c.width = width, c.height = height;
    c.text = std::move(caption);
    c.font = font_;
    c.align = align;
    add(std::move(c));
    return *this;
}

LayoutBuilder& LayoutBuilder::field(QString name, int left, int top, int width, int height, QString sample,
                                    Align align)
{
    label(std::move(name), left, top, width, height, std::move(sample), align);
    // label() has just appended the control, so last() is that one; only its kind differs from a
    // label.
    last().kind = Control::Kind::Field;
    return *this;
}

LayoutBuilder& LayoutBuilder::line(QString name, int x1, int y1, int x2, int y2, LineStyle style,
                                   LineWeight weight)
{
    Control c;
    c.kind = Control::Kind::Line;
    c.name = std::move(name);
    c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2;
    c.style = style;
    c.weight = weight;
    add(std::move(c));
    return *this;
}

// The builder's current font is not applied here: the control keeps the default Font, whose face
// its texts use, unless last() is used to set another.
LayoutBuilder& LayoutBuilder::picture(QString name, int left, int top, int width, int height)
{
    Control c;
    c.kind = Control::Kind::Picture;
    c.name = std::move(name);
    c.left = left, c.top = top, c.width = width, c.height = height;
    add(std::move(c));
    return *this;
}

Control& LayoutBuilder::last()
{
    if (layout_.sections.empty() || layout_.sections.back().controls.empty())
        fail(QStringLiteral("report layout %1: no control yet").arg(layout_.name));
    return layout_.sections.back().controls.back();
}

// Both ends are included: 1 to 3 calls make with 1, 2 and 3. With last below first nothing is
// made.
LayoutBuilder& LayoutBuilder::family(int first, int last, const std::function<void(LayoutBuilder&, int)>& make)
{
    for (int i = first; i <= last; ++i)
        make(*this, i);
    return *this;
}

// Returns a copy; the builder keeps its own layout.
Layout LayoutBuilder::build()
{
    layout_.reindex();
    return layout_;
}

QString installedFace(const QString& layoutFace)
{
    // Layouts use a handful of names; the fold below is not cheap.
    static thread_local QHash<QString, QString> known;
    if (const auto it = known.constFind(layoutFace); it != known.cend())
        return *it;
    // Compatibility folding turns full-width letters and spaces into plain ones and half-width
    // kana into full-width, so one test serves each spelling. "ＭＳ 明朝" becomes "MS明朝" and gives
    // IPAMincho; "ＭＳ Ｐゴシック" becomes "MSPゴシック" and gives IPAPGothic.
    QString f = layoutFace.normalized(QString::NormalizationForm_KC).toUpper();
    // Without this the space after "MS" would keep the "MSP" prefix from matching.
    f.remove(QLatin1Char(' '));
    const bool gothic = f.contains(QStringLiteral("ゴシック")) || f.contains(QStringLiteral("GOTHIC"));
    const bool proportional = f.startsWith(QStringLiteral("MSP")) || f.startsWith(QStringLiteral("IPAP"));
    const QString face = gothic ? (proportional ? QStringLiteral("IPAPGothic") : QStringLiteral("IPAGothic"))
                                : (proportional ? QStringLiteral("IPAPMincho") : QStringLiteral("IPAMincho"));
    known.insert(layoutFace, face);
    return face;
}

} // namespace platform::report
