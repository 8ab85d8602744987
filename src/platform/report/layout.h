#pragma once
// Report layouts as data: page size and margins in twips (1/1440 inch),
// sections in their stored order, each holding named controls (labels,
// fields, lines and pictures). A layout is made once by a LayoutBuilder and
// then changed only through its controls' run-time properties (text,
// visibility, position) by the report's event handler.
//
// Control names are unique across the whole layout; asking for a name that
// is not there, or building two controls with one name, fails at once
// (std::invalid_argument) so that a misspelt name never formats silently.
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

namespace platform::report {

// A4 in twips (210 x 297 mm).
constexpr int kA4ShortTwips = 11906;
constexpr int kA4LongTwips = 16838;

enum class Align { Left, Center, Right };
enum class SectionKind { PageHeader, GroupHeader, Detail, GroupFooter, PageFooter };
// Line styles and weights as the layouts store them: style 1 solid, 3 dotted;
// weight 0 thin, 1 heavy.
enum class LineStyle { Solid = 1, Dotted = 3 };
enum class LineWeight { Thin = 0, Heavy = 1 };

struct Font {
    QString face = QStringLiteral("ＭＳ 明朝");
    double size = 9; // points
    bool bold = false;
};

// One vector shape of a picture, in twips relative to the picture's box.
struct Shape {
    std::vector<QPointF> points;
    bool closed = true;
    LineStyle style = LineStyle::Solid;
    LineWeight weight = LineWeight::Thin;
};

// A text of a picture: its box in twips relative to the picture's box, its
// size in twips, drawn with the picture control's font face.
struct PictureText {
    QRectF box;
    QString text;
    double size = 120;
    Align align = Align::Center;
};

struct Control {
    enum class Kind { Label, Field, Line, Picture };
    Kind kind = Kind::Label;
    QString name;
    bool visible = true;
    // Labels, fields and pictures: the box.
    int left = 0, top = 0, width = 0, height = 0;
    // Labels and fields.
    QString text;
    Font font;
    Align align = Align::Left;
    bool wordWrap = false;
    // A single line cut after the last character that fits the box, where a
    // text is otherwise drawn on past its box's right edge.
    bool cutToBox = false;
    // Lines: the end points.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    LineStyle style = LineStyle::Solid;
    LineWeight weight = LineWeight::Thin;
    // Pictures: shapes and texts drawn into the page as vector operations.
    std::vector<Shape> shapes;
    std::vector<PictureText> texts;
};

struct Section {
    QString name;
    SectionKind kind = SectionKind::Detail;
    int height = 0;
    bool visible = true;
    bool newPageAfter = false;
    // Group headers: the value of the group of the line being formatted; a
    // change between two detail lines is a group break.
    QString groupValue;
    std::vector<Control> controls;
};

class Layout {
public:
    QString name;
    int pageWidth = kA4LongTwips; // landscape by default
    int pageHeight = kA4ShortTwips;
    int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    std::vector<Section> sections;

    Control& control(const QString& name);
    const Control& control(const QString& name) const;
    bool hasControl(const QString& name) const { return index_.contains(name); }
    Section& section(const QString& name);
    const Section& section(const QString& name) const;
    Section* find(SectionKind kind);
    // Convenience for the handlers: text and visibility by control name.
    void setText(const QString& control, const QString& text) { this->control(control).text = text; }
    void setVisible(const QString& control, bool v) { this->control(control).visible = v; }

    // Rebuilds the name index; fails on a duplicate name.
    void reindex();

private:
    QHash<QString, std::pair<int, int>> index_; // name -> section, control
};

// Builds a layout section by section. Positions are in twips relative to the
// section's top left corner.
class LayoutBuilder {
public:
    explicit LayoutBuilder(QString layoutName);
    LayoutBuilder& page(int width, int height);
    LayoutBuilder& margins(int left, int top, int right, int bottom);
    LayoutBuilder& section(SectionKind kind, QString name, int height);
    LayoutBuilder& font(Font f); // the font of the controls that follow
    LayoutBuilder& label(QString name, int left, int top, int width, int height, QString caption,
                         Align align = Align::Left);
    LayoutBuilder& field(QString name, int left, int top, int width, int height, QString sample = {},
                         Align align = Align::Left);
    LayoutBuilder& line(QString name, int x1, int y1, int x2, int y2, LineStyle style = LineStyle::Solid,
                        LineWeight weight = LineWeight::Thin);
    LayoutBuilder& picture(QString name, int left, int top, int width, int height);
    // The last control added: for the settings the calls above do not take.
    Control& last();
    // A family of controls made by a loop: make(i) adds one control for each
    // i of [first, last].
    LayoutBuilder& family(int first, int last, const std::function<void(LayoutBuilder&, int)>& make);
    // Fails (std::invalid_argument) on a duplicate control or section name.
    Layout build();

private:
    Layout layout_;
    Font font_;
    Control& add(Control c);
};

// The installed font a layout's face name is drawn with: the Mincho and
// Gothic faces map to the IPA fonts (IPAMincho, IPAPMincho, IPAGothic,
// IPAPGothic); any other name falls back to IPAMincho, whose fixed width
// keeps the byte-based fitting of texts.
QString installedFace(const QString& layoutFace);

} // namespace platform::report
