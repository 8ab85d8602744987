/*
 * Turns one room's row and its database records into a block of drawing, side lengths, area
 * formula, pillar texts and memo formulas, for the page or for spreadsheet rows. RoomBlocks::make
 * takes one of two paths: a room with a positive ショットコード gets its picture from a stored outline,
 * any other room is calculated from its overall size, corner and edge cuts and pillars. RoomBlocks
 * keeps each finished block by room index. BlockPlacer::place writes a block into header controls
 * that AddBlockControls must have created beforehand, and ExcelBlockRows lays the same block out
 * as text cells.
 */
#include "reports/calcsheet/room_block.h"

#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "platform/drawing/scene.h"
#include "platform/error.h"
#include "reports/cost_item/number_format.h"
#include "takeoff/roomcalc/siryo.h"
#include "takeoff/shape/dim_text.h"
#include "takeoff/shape/shape_paint.h"
#include "takeoff/shape/shot_draw.h"

#include <cmath>

namespace PrintP_ShiageK {

namespace sh = takeoff::shape;
using platform::Currency;
using platform::Value;
using platform::report::Align;
using platform::report::Control;
using platform::report::Font;
using platform::report::Layout;
using platform::report::LayoutBuilder;
using platform::report::Section;

namespace {

double blockNumber(const Value& v)
{
    return reports::CurrencyOf(v).toDouble();
}

QString blockText(const Value& v)
{
    return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText();
}

// F(v): rounded half up to two decimals, "##,##0.00".
QString blockF(double v)
{
    return reports::FormatNumber(Currency::fromDouble(v), u"##,##0.00");
}
QString blockF(Currency v)
{
    return reports::FormatNumber(v, u"##,##0.00");
}

// Appends one undeducted term, separated by a comma. A nonzero area is written behind the term in
// an outer pair of brackets, so "(1.00 * 0.30)" with 0.3 becomes "((1.00 * 0.30)=0.30)";
// WrapNotDeducted relies on exactly this form when it thins the brackets out.
void addNoKojo(QString& text, const QString& term, double area)
{
    if (!text.isEmpty())
        text += QStringLiteral(", ");
    text += area != 0 ? QStringLiteral("(") + term + QStringLiteral("=") + blockF(area) + QStringLiteral(")") : term;
}

// The side-letter slots: side n is shown by slot n.
QString letterSlot(int i)
{
    // The position in this table is the side's index, so the order must not change. There is no
    // range check: callers keep i within 0 to 19.
    static const char* const names[20] = {"lblLUX", "lblLUY", "lblLUS", "lblRUX", "lblRUY", "lblRUS", "lblLDX",
                                          "lblLDY", "lblLDS", "lblRDX", "lblRDY", "lblRDS", "lblMUX", "lblMUY",
                                          "lblMDX", "lblMDY", "lblLMX", "lblLMY", "lblRMX", "lblRMY"};
    return QString::fromUtf8(names[i]);
}

QString sunName(int n)
{
    return QStringLiteral("lblSun%1").arg(n);
}
QString memoName(int n)
{
    return QStringLiteral("fldメモリ式%1").arg(n);
}
QString commentName(int n)
{
    return QStringLiteral("fldコメント%1").arg(n);
}

// The names the block owns. place() uses the set twice: to leave these controls out of the
// shifting and to reset them before each room. A control added in AddBlockControls must be entered
// here too, or it keeps the previous room's content and may be moved down with the ordinary
// controls.
const QSet<QString>& blockNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> s{QStringLiteral("picKeijo"),     QStringLiteral("imgKei"),    QStringLiteral("Label34"),
                        QStringLiteral("fldメモリ式11"), QStringLiteral("lbl中抜設定"), QStringLiteral("fld中抜設定"),
                        QStringLiteral("fld周長"),       QStringLiteral("lblメモリ式")};
        for (int i = 0; i < 20; ++i)
            s.insert(letterSlot(i));
        for (int n = 1; n <= 60; ++n)
            s.insert(sunName(n));
        for (int n = 1; n <= 10; ++n) {
            s.insert(memoName(n));
            s.insert(commentName(n));
        }
        return s;
    }();
    return names;
}

// Picks the font size from the length in Shift-JIS bytes, where a full-width character counts two.
// With upTo7 = 169, a text of 169 bytes gets 7, 170 to 200 bytes get 6 and anything longer 5.5.
double sizeByBytes(const QString& text, int upTo7)
{
    const int n = kyotu::SjisLenB(text);
    return n <= upTo7 ? 7 : n <= 200 ? 6 : 5.5;
}

} // namespace

// Counts from 1: 96 + 1 is "a" and 96 + 20 is "t". Callers holding a zero-based side index must
// add one.
QString ret_LineName(int index)
{
    return QString(QChar(char16_t(96 + index)));
}

// Builds the input of the area calculation from the room's columns. For the floor codes GG and ZZ
// it returns early with just the overall size and the deduction class, so the cuts of such rooms
// stay at their defaults.
sh::Shape BlockShape(const SheetRoom& room)
{
    sh::Shape s;
    s.X = sh::dimTextValue(blockText(room.value(QStringLiteral("最大寸法Ｘ"))));
    s.Y = sh::dimTextValue(blockText(room.value(QStringLiteral("最大寸法Ｙ"))));
    s.koujoKbn = int(blockNumber(room.value(QStringLiteral("控除区分"))));
    const QString floor = blockText(room.value(QStringLiteral("階ｺｰﾄﾞ1"))).trimmed();
    if (floor == QLatin1String("GG") || floor == QLatin1String("ZZ"))
        return s;
    for (int p = 0; p < sh::PositionCount; ++p)
        s.cuts[size_t(p)].stat = int(blockNumber(room.value(sh::stateColumn(sh::Position(p)))));
    for (const sh::DimColumn& d : sh::dimColumns()) {
        sh::Cut& k = s.cuts[d.pos];
        const double v = sh::round2(blockNumber(room.value(QString::fromUtf16(d.column))));
        (d.axis == 'x' ? k.x : d.axis == 'y' ? k.y : k.z) = v;
    }
    const Value flag = room.value(QStringLiteral("新旧フラグ"));
    // Only a flag that is present and zero marks an old row; a null or empty flag counts as new.
    const bool old = !flag.isNull() && !flag.isEmpty() && blockNumber(flag) == 0;
    const std::pair<sh::Position, std::pair<sh::Position, sh::Position>> sides[] = {
        {sh::UpMid, {sh::LeftUp, sh::RightUp}},
        {sh::LowMid, {sh::LeftLow, sh::RightLow}},
        {sh::LeftMid, {sh::LeftUp, sh::LeftLow}},
        {sh::RightMid, {sh::RightUp, sh::RightLow}}};
    // Makes edge cuts and corner cuts consistent. An edge without a cut loses any leftover x and
    // y, and in an old row an edge that has a cut clears both corners beside it: with UpMid set,
    // LeftUp and RightUp are reset whatever their columns hold.
    for (const auto& [mid, corners] : sides) {
        sh::Cut& m = s.cuts[mid];
        if (m.stat == 0) {
            m.x = m.y = 0;
        } else if (old) {
            s.cuts[corners.first] = sh::Cut{};
            s.cuts[corners.second] = sh::Cut{};
        }
    }
    return s;
}

QRectF BlockFrame(double X, double Y)
{
    return sh::frameIn(X, Y, QPointF(270, kBlockTop + 180), 1800);
}

// Moves a letter from the middle of its label box into the room by kLetterInset. Horizontal sides
// and sides without length keep the box centre. For a right-hand wall walked downwards, dx = 0 and
// dy = 100, the direction is (-1, 0), so the letter moves left.
QPointF LetterCentre(const QRectF& box, const QLineF& side)
{
    constexpr double eps = 1e-6;
    const QPointF centre = box.center();
    if (side.length() < eps || std::abs(side.dy()) < eps)
        return centre;
    // The outline is walked clockwise on the page (y down): the room lies
    // to the right of the walk, along the direction turned a quarter turn.
    const QPointF inside(-side.dy() / side.length(), side.dx() / side.length());
    return centre + inside * kLetterInset;
}

// Reads the pillars of one room, from the type table when typeKbn is 1 and the property table
// otherwise. The order by 枝番 fixes the order of the terms in the printed texts. Database errors
// pass through to the caller.
std::vector<BlockPillar> ReadPillars(platform::db::Connection& work, int typeKbn, qint64 roomKey)
{
    std::vector<BlockPillar> out;
    const QString table = typeKbn == 1 ? QStringLiteral("O_柱型TYPE") : QStringLiteral("O_柱型");
    for (auto rs = work.query(QStringLiteral("SELECT 記号, X方向, Y方向, 面積, 周長 FROM ") + table +
                                  QStringLiteral(" WHERE 柱型キー１ = ? ORDER BY 枝番"),
                              {roomKey});
         !rs->eof(); rs->moveNext()) {
        BlockPillar p;
        p.kigo = blockText(rs->value(0)).trimmed();
        p.x = blockText(rs->value(1));
        p.y = blockText(rs->value(2));
        p.area = reports::CurrencyOf(rs->value(3));
        p.length = reports::CurrencyOf(rs->value(4));
        out.push_back(std::move(p));
    }
    return out;
}

// Sorts the pillars into deducted and undeducted ones, writes the text of both and closes the
// bracketed deduction list the caller has opened. `list` must therefore arrive with its opening
// bracket and without the closing one. The perimeters name every pillar, deducted or not.
PillarTexts HashiraText(const std::vector<BlockPillar>& pillars, int koujoKbn, QString& list)
{
    // The threshold is given in Currency's scaled units and depends on the deduction class. A
    // pillar has to exceed it; one exactly at the limit is listed as undeducted.
    const Currency limit = Currency::fromScaled(koujoKbn == 1 ? 5000 : koujoKbn == 2 ? 1000 : 0);
    PillarTexts t;
    QString sep, none;
    for (const BlockPillar& p : pillars) {
        const double x = sh::round2(sh::decodeLength(p.x)), y = sh::round2(sh::decodeLength(p.y));
        const QString xs = reports::FormatNumber(Currency::fromDouble(x), u"##0.00");
        const QString ys = reports::FormatNumber(Currency::fromDouble(y), u"##0.00");
        if (p.area > limit) {
            t.areas += sep + QStringLiteral("(") + xs + QStringLiteral(" * ") + ys + QStringLiteral(")");
            sep = QStringLiteral(" + ");
            // The sum takes the stored area, while the text beside it shows the rounded X and Y,
            // so the two come from different columns.
            t.sum = t.sum + p.area;
        } else {
            if (!none.isEmpty())
                none += QLatin1Char(',');
            none += QStringLiteral("(") + xs + QStringLiteral(" * ") + ys + QStringLiteral("=") + blockF(x * y) +
                    QStringLiteral(")");
        }
        if (!t.perimeters.isEmpty())
            t.perimeters += QStringLiteral("   ");
        t.perimeters += p.kigo + QStringLiteral(" = ") + blockF(p.length);
    }
    if (!none.isEmpty())
        none = QStringLiteral("  [欠除なし:") + none.remove(QLatin1Char(' ')) + QStringLiteral("]");
    // Each deducted pillar is larger than a limit of zero or more, so a zero sum means that none
    // was deducted. A list still holding just "(" is replaced by the bare sum, such as "0.25"; one
    // with cuts gets " + 0.25)". Without a sum the bracket is closed, and an untouched list ends
    // as "()", which MakeSetSideArea tests for.
    if (t.sum.scaled != 0) {
        t.areas += QStringLiteral(" = ") + blockF(t.sum) + none;
        list = list.size() < 3 ? blockF(t.sum) : list + QStringLiteral(" + ") + blockF(t.sum) + QStringLiteral(")");
    } else {
        t.areas += none;
        list += QLatin1Char(')');
    }
    return t;
}

// Writes the area formula in words that match the calculated result. Each cut goes either into the
// deduction list or into the undeducted text, as isDeducted decides. Corners know a rectangle
// (state 1) and a triangle of half that area (state 2); edges contribute for state 1 only.
AreaTexts MakeSetSideArea(const sh::Result& r, const SheetRoom& room, const std::vector<BlockPillar>& pillars,
                          int kobaiKeta)
{
    AreaTexts out;
    const sh::Shape& s = r.shape;
    QString list = QStringLiteral("("), sep;
    auto part = [&](double area, const QString& term) {
        if (sh::isDeducted(area, s.koujoKbn)) {
            list += sep + term;
            sep = QStringLiteral(" + ");
        } else {
            addNoKojo(out.notDeducted, term, area);
        }
    };
    auto pair = [](const sh::Cut& k) { return blockF(k.x) + QStringLiteral(" * ") + blockF(k.y); };
    for (sh::Position p : {sh::LeftUp, sh::RightUp, sh::LeftLow, sh::RightLow}) {
        const sh::Cut& k = s.cuts[p];
        if (k.stat == 1)
            part(k.x * k.y, QStringLiteral("(") + pair(k) + QStringLiteral(")"));
        else if (k.stat == 2)
            part(k.x * k.y / 2, QStringLiteral("((") + pair(k) + QStringLiteral(") / 2)"));
    }
    for (sh::Position p : {sh::UpMid, sh::LowMid, sh::LeftMid, sh::RightMid}) {
        const sh::Cut& k = s.cuts[p];
        if (k.stat == 1)
            part(k.x * k.y, QStringLiteral("(") + pair(k) + QStringLiteral(")"));
    }
    // Has to follow both cut loops, because it closes the list they fill.
    out.pillars = HashiraText(pillars, s.koujoKbn, list);
    const QString xy = blockF(s.X) + QStringLiteral(" * ") + blockF(s.Y);
    // Any deduction settles the formula here, before the room type is looked at: 5.00 by 4.00 with
    // one pillar of 0.25 gives "(5.00 * 4.00) - 0.25 = 19.75". The types below matter only when
    // nothing was deducted.
    if (list != QStringLiteral("()")) {
        out.formula = QStringLiteral("(") + xy + QStringLiteral(") - ") + list + QStringLiteral(" = ") + blockF(r.floorArea);
        return out;
    }
    const QString kind = blockText(room.value(QStringLiteral("ﾀｲﾌﾟ"))).trimmed();
    // An empty type and one that is not a number both become 0 and take the default branch.
    const int type = kind.isEmpty() ? 0 : kind.toInt();
    const QString floorArea = blockF(reports::CurrencyOf(room.value(QStringLiteral("床面積"))));
    // These columns hold hundredths: a stored 250 is printed as 2.50.
    auto hundredths = [&](const char16_t* column) {
        return Currency::fromDouble(blockNumber(room.value(QString::fromUtf16(column))) / 100.0);
    };
    switch (type) {
    case 4:
        out.formula = xy + QStringLiteral(" = ") + floorArea;
        break;
    case 5:
        out.formula = QStringLiteral("(") + xy + QStringLiteral(") - (") + blockF(hundredths(u"増減寸法Ｘ")) +
                      QStringLiteral(" * ") + blockF(hundredths(u"増減寸法Ｙ")) + QStringLiteral(") = ") + floorArea;
        break;
    // Only the coefficient's text, returned through k, is used; the area behind the equals sign is
    // the stored 床面積, as for types 4 and 5.
    case 6: {
        QString k;
        D9_Cal::Get_KobaiKeisu(hundredths(u"天井"), hundredths(u"巾木"), kobaiKeta, &k);
        out.formula = xy + QStringLiteral(" * ") + k + QStringLiteral(" = ") + floorArea;
        break;
    }
    // Leaves the formula empty, so the area line ends after its "面積 S = ".
    case 7:
        break;
    default:
        out.formula = xy + QStringLiteral(" = ") + blockF(r.floorArea);
        break;
    }
    return out;
}

QString WrapNotDeducted(const QString& text)
{
    if (text.isEmpty())
        return {};
    QString t = text;
    t.remove(QLatin1Char(' '));
    t.replace(QStringLiteral("(("), QStringLiteral("("));
    t.replace(QStringLiteral(")="), QStringLiteral("="));
    return QStringLiteral("  [欠除なし:") + t + QStringLiteral("]");
}

// Converts drawing entities to the report's own shapes and texts, in coordinates relative to a
// picture of the given size. Results are appended; the two vectors are not cleared first.
void SceneToPicture(const platform::drawing::Scene& scene, QSizeF size, std::vector<platform::report::Shape>& shapes,
                    std::vector<platform::report::PictureText>& texts)
{
    namespace dr = platform::drawing;
    const QTransform t = scene.toPixels(size.toSize());
    // The root of the determinant is the length factor of the transform. The absolute value is
    // needed because a mirrored axis makes the determinant negative.
    const double scale = std::sqrt(std::abs(t.determinant()));
    for (const dr::Entity& e : scene.entities()) {
        platform::report::Shape s;
        s.closed = false;
        switch (e.kind) {
        case dr::Kind::Line:
        case dr::Kind::Polyline:
            for (const QPointF& p : e.points)
                s.points.push_back(t.map(p));
            s.closed = e.kind == dr::Kind::Polyline && e.closed;
            break;
        case dr::Kind::Arc: {
            const double sweep = dr::arcSweep(e.startAngle, e.endAngle);
            // One chord per 5 degrees, but at least 8: a quarter circle gets 18 chords, an arc of
            // 20 degrees gets 8. The loop includes i = n so that the end point is hit.
            const int n = std::max(8, int(std::ceil(sweep / 5)));
            for (int i = 0; i <= n; ++i) {
                const double a = (e.startAngle + sweep * i / n) * M_PI / 180.0;
                s.points.push_back(t.map(e.center + QPointF(e.radius * std::cos(a), e.radius * std::sin(a))));
            }
            break;
        }
        case dr::Kind::Text: {
            if (e.points.empty() || e.text.isEmpty())
                break;
            // Readable on paper whatever the drawing's own text height.
            const double h = std::clamp(e.height * scale, 80.0, 150.0);
            // The width is estimated at 0.6 of the height per Shift-JIS byte. The box is then
            // placed around the anchor by the entity's own alignment, which is why the text inside
            // it can be centred in every case. Without a vertical flag it stands on the anchor.
            const double w = h * 0.6 * std::max(1, kyotu::SjisLenB(e.text));
            const QPointF at = t.map(e.points.front());
            double left = at.x(), top = at.y() - h;
            if (e.align & Qt::AlignHCenter)
                left -= w / 2;
            else if (e.align & Qt::AlignRight)
                left -= w;
            if (e.align & Qt::AlignVCenter)
                top = at.y() - h / 2;
            else if (e.align & Qt::AlignTop)
                top = at.y();
            texts.push_back({QRectF(left, top, w, h), e.text, h, Align::Center});
            break;
        }
        }
        // Drops what cannot make a line, including text entities, which leave the shape without
        // points.
        if (s.points.size() >= 2)
            shapes.push_back(std::move(s));
    }
}

RoomBlocks::RoomBlocks(platform::db::Connection& work, const SheetData& data, int typeKbn, const SheetOptions& o)
    : work_(work), data_(data), typeKbn_(typeKbn), kobaiKeta_(o.kobaiKeta)
{
}

// Decides whether a room gets a block. A positive shot code is enough; with code 0 both overall
// dimensions must be filled in, and a negative code gives no block. Floor ZZ and a nonzero
// keijoHyoji rule it out beforehand.
bool RoomBlocks::shown(const SheetRoom& room, const SheetOptions& o) const
{
    if (o.keijoHyoji != 0)
        return false;
    if (blockText(room.value(QStringLiteral("階ｺｰﾄﾞ1"))).trimmed() == QLatin1String("ZZ"))
        return false;
    const double shot = blockNumber(room.value(QStringLiteral("ショットコード")));
    if (shot > 0)
        return true;
    return shot == 0 && !blockText(room.value(QStringLiteral("最大寸法Ｘ"))).trimmed().isEmpty() &&
           !blockText(room.value(QStringLiteral("最大寸法Ｙ"))).trimmed().isEmpty();
}

// Builds the block at the first request and keeps it, so a room is queried once however often it
// is asked for. A block whose reads failed is kept as well and not tried again.
const RoomBlock& RoomBlocks::block(int index)
{
    auto it = made_.find(index);
    if (it == made_.end())
        it = made_.emplace(index, make(data_.rooms.at(size_t(index)))).first;
    return it->second;
}

RoomBlock RoomBlocks::make(const SheetRoom& room)
{
    RoomBlock b;
    const long long shot = (long long)blockNumber(room.value(QStringLiteral("ショットコード")));
    b.shot = shot > 0;
    b.exterior = blockText(room.value(QStringLiteral("階ｺｰﾄﾞ1"))).trimmed() == QLatin1String("GG");
    const qint64 key = qint64(blockNumber(room.value(QStringLiteral("キー１"))));
    try {
        for (auto rs = work_.query(QStringLiteral("SELECT コード, 記号, 計算式, 計, コメント FROM ﾒﾓﾘ式物件 "
                                                  "WHERE キー１ = ? AND タイプ区分 = ? ORDER BY コード"),
                                   {key, typeKbn_});
             !rs->eof(); rs->moveNext()) {
            const int code = int(blockNumber(rs->value(0)));
            // Codes 1 to 10 select the slot directly and others are ignored. Of two rows with the
            // same code the later one stays.
            if (code < 1 || code > 10)
                continue;
            const Value kei = rs->value(3);
            BlockMemo& m = b.memos[size_t(code - 1)];
            m.formula = blockText(rs->value(1)).trimmed() + QStringLiteral(" = ") + blockText(rs->value(2)).trimmed() +
                        QStringLiteral(" = ") +
                        (kei.isNull() ? QString() : reports::FormatNumber(reports::CurrencyOf(kei), u"0.00"));
            m.comment = blockText(rs->value(4)).trimmed();
        }
    } catch (const platform::Error&) {
        // A failure part way through drops the memos already read, so a room shows either all of
        // them or none.
        b.memos = {};
    }
    if (b.shot) {
        try {
            const takeoff::shot::Outline o = takeoff::shot::readOutline(work_, shot);
            platform::drawing::Scene scene;
            takeoff::shot::drawOutline(scene, o, takeoff::shot::Labels::SymbolOnly);
            if (!o.sides.empty())
                SceneToPicture(scene, QSizeF(2070, 2040), b.shotShapes, b.shotTexts);
            for (size_t i = 0; i < o.sides.size(); ++i) {
                const QString t = o.sides[i].symbol.trimmed() + QStringLiteral(" = ") +
                                  reports::FormatNumber(Currency::fromDouble(o.sides[i].length), u"##,##0.00");
                // shotLengths takes every side, while `lengths` has 60 places, one for each length
                // label on the page.
                b.shotLengths.push_back(t);
                if (i < 60)
                    b.lengths[i] = t;
            }
        } catch (const platform::Error&) {
            b.shotShapes.clear();
            b.shotTexts.clear();
        }
        const Value area = room.value(QStringLiteral("床面積"));
        b.area = area.isNull() ? QString() : blockF(reports::RoundHalfUp(reports::CurrencyOf(area), 2));
        return b;
    }
    const sh::Shape shape = BlockShape(room);
    std::vector<BlockPillar> pillars;
    try {
        pillars = ReadPillars(work_, typeKbn_, key);
    } catch (const platform::Error&) {
        pillars.clear();
    }
    QString list = QStringLiteral("(");
    // The calculation needs the pillar area before the texts can be written, so this call is made
    // for its sum alone and its list is discarded. MakeSetSideArea runs HashiraText again with the
    // same deduction class, which keeps formula and result in step.
    const Currency pillarArea = HashiraText(pillars, shape.koujoKbn, list).sum;
    b.result = sh::calc(shape, pillarArea);
    b.texts = MakeSetSideArea(b.result, room, pillars, kobaiKeta_);
    b.area = b.texts.formula;
    b.notDeducted = WrapNotDeducted(b.texts.notDeducted);
    // Rooms on floor GG keep their area texts but get no outline, side lengths or letters.
    if (b.exterior)
        return b;
    const QRectF frame = BlockFrame(shape.X, shape.Y);
    std::vector<QLineF> lettered;
    b.outline = sh::outline(b.result, frame, &lettered);
    b.drawn = !b.outline.isEmpty();
    const std::vector<QRectF> boxes = sh::labelBoxes(b.result, frame);
    const size_t n = std::min<size_t>(20, b.result.sides.size());
    for (size_t i = 0; i < n; ++i) {
        const double len = b.result.sides[i];
        // The first side that rounds to 0.00 ends the lettering; sides after it get neither a
        // length nor a letter.
        if (sh::round2(len) == 0)
            break;
        b.lengths[i] = ret_LineName(int(i) + 1) + QStringLiteral(" = ") +
                       reports::FormatNumber(Currency::fromDouble(len), u"###0.00");
        if (i < boxes.size())
            b.letters.push_back({ret_LineName(int(i) + 1), LetterCentre(boxes[i], i < lettered.size() ? lettered[i] : QLineF())});
    }
    return b;
}

// Creates the block's controls, all hidden, for place() to fill. hidden() acts on the control
// added last, so it has to follow each one directly.
void AddBlockControls(LayoutBuilder& b)
{
    const Font f{QStringLiteral("ＭＳ 明朝"), 7, false};
    auto hidden = [&] { b.last().visible = false; };
    b.font(f);
    // Starts at the section's origin, so outline points and letter centres computed in section
    // coordinates need no offset.
    b.picture(QStringLiteral("picKeijo"), 0, 0, 2400, kBlockTop + kBlockHeight);
    hidden();
    // The size must equal the one make() hands to SceneToPicture, since the shapes are scaled to
    // it.
    b.picture(QStringLiteral("imgKei"), 180, 420, 2070, 2040);
    hidden();
    for (int i = 0; i < 20; ++i) {
        b.label(letterSlot(i), 0, 0, 400, 165, QString(), Align::Center);
        hidden();
    }
    b.label(QStringLiteral("Label34"), 2505, 465, 765, 195, QStringLiteral("部屋寸法"));
    hidden();
    const int rows[4] = {690, 915, 1140, 1365};
    for (int n = 1; n <= 60; ++n) {
        // Four rows of 15: n = 17 falls in the second column of the second row, at 2505 + 855 =
        // 3360 across and 915 down.
        b.label(sunName(n), 2505 + 855 * ((n - 1) % 15), rows[(n - 1) / 15], 780, 195, QString());
        hidden();
    }
    b.field(QStringLiteral("fldメモリ式11"), 2505, 1610, 12735, 165);
    hidden();
    b.label(QStringLiteral("lbl中抜設定"), 2505, 1815, 765, 165, QString());
    hidden();
    b.field(QStringLiteral("fld中抜設定"), 3270, 1815, 12000, 165);
    hidden();
    b.field(QStringLiteral("fld周長"), 3270, 2025, 12000, 165);
    hidden();
    b.label(QStringLiteral("lblメモリ式"), 2505, 2215, 765, 195, QStringLiteral("ﾒﾓﾘ式"));
    hidden();
    const int memoRows[5] = {2445, 2670, 2895, 3120, 3345};
    for (int n = 1; n <= 10; ++n) {
        const bool odd = n % 2 == 1;
        // Odd numbers stand on the left and even ones on the right, two to a row: n = 4 is on the
        // right at 2670.
        b.field(memoName(n), odd ? 2505 : 8970, memoRows[(n - 1) / 2], 4635, 165);
        hidden();
        b.field(commentName(n), odd ? 7200 : 13650, memoRows[(n - 1) / 2], 1620, 165);
        hidden();
    }
}

// Opens or closes the gap for the block in the header, clears the previous room's content and
// fills in the new one. A null block closes the gap and leaves the block's controls hidden.
void BlockPlacer::place(Layout& l, Section& header, const RoomBlock* block)
{
    const QSet<QString>& names = blockNames();
    // The original positions are recorded at the first call only, so that call must see the header
    // unshifted. Later calls add dy to these recorded values, never to the current ones; otherwise
    // the controls would creep down with every room.
    if (!captured_) {
        for (const Control& c : header.controls) {
            if (names.contains(c.name))
                continue;
            // A line counts as below only when its upper end is, so one that starts above
            // kBlockTop stays where it is.
            const bool below = c.kind == Control::Kind::Line ? std::min(c.y1, c.y2) >= kBlockTop : c.top >= kBlockTop;
            if (below)
                base_.push_back({c.name, c.top, c.y1, c.y2});
        }
        baseHeight_ = header.height;
        captured_ = true;
    }
    const int dy = block ? kBlockHeight : 0;
    for (const Base& b : base_) {
        Control& c = l.control(b.name);
        c.top = b.top + dy;
        c.y1 = b.y1 + dy;
        c.y2 = b.y2 + dy;
    }
    header.height = baseHeight_ + dy;
    for (Control& c : header.controls)
        if (names.contains(c.name)) {
            c.visible = false;
            // The two fixed captions keep their text, because it is set once in AddBlockControls
            // and merely shown again below.
            if (c.kind != Control::Kind::Picture && c.name != QStringLiteral("Label34") &&
                c.name != QStringLiteral("lblメモリ式"))
                c.text.clear();
            c.shapes.clear();
            c.texts.clear();
        }
    if (!block)
        return;
    // Shows a control only when it has text, and returns it so that the caller can set the font
    // size.
    auto show = [&](const QString& name, const QString& text) -> Control& {
        Control& c = l.control(name);
        c.text = text;
        c.visible = !text.isEmpty();
        return c;
    };
    l.setVisible(QStringLiteral("Label34"), true);
    l.setVisible(QStringLiteral("lblメモリ式"), true);
    if (block->drawn) {
        Control& pic = l.control(QStringLiteral("picKeijo"));
        platform::report::Shape s;
        for (const QPointF& p : block->outline)
            s.points.push_back(p);
        s.closed = true;
        pic.shapes.push_back(std::move(s));
        pic.visible = true;
        for (size_t i = 0; i < block->letters.size() && i < 20; ++i) {
            Control& c = show(letterSlot(int(i)), block->letters[i].text);
            c.left = int(std::lround(block->letters[i].centre.x() - c.width / 2.0));
            c.top = int(std::lround(block->letters[i].centre.y() - c.height / 2.0));
        }
    }
    if (block->shot) {
        Control& img = l.control(QStringLiteral("imgKei"));
        img.shapes = block->shotShapes;
        img.texts = block->shotTexts;
        img.visible = true;
    }
    for (int n = 1; n <= 60; ++n)
        show(sunName(n), block->lengths[size_t(n - 1)]);
    const QString tail = block->shot ? QString() : block->notDeducted;
    Control& area = show(QStringLiteral("fldメモリ式11"), QStringLiteral("面積 S = ") + block->area + tail);
    area.font.size = sizeByBytes(block->area + block->notDeducted, 169);
    if (!block->shot) {
        const PillarTexts& p = block->texts.pillars;
        show(QStringLiteral("fld中抜設定"), p.areas).font.size = sizeByBytes(p.areas, 173);
        // The test covers undeducted pillars too: their note alone makes the text nonblank and
        // brings up the caption.
        show(QStringLiteral("lbl中抜設定"), p.areas.trimmed().isEmpty() ? QString() : QStringLiteral("中抜き設定"));
        show(QStringLiteral("fld周長"), p.perimeters).font.size = sizeByBytes(p.perimeters, 173);
    }
    for (int n = 1; n <= 10; ++n) {
        const BlockMemo& m = block->memos[size_t(n - 1)];
        show(memoName(n), m.formula);
        show(commentName(n), m.comment);
    }
}

// Lays the block out as 14 rows of 24 cells, both counted from 0. Cells that get no text stay
// empty strings.
std::array<std::array<QString, 24>, 14> ExcelBlockRows(const RoomBlock& block)
{
    std::array<std::array<QString, 24>, 14> rows{};
    rows[1][2] = QStringLiteral("部屋寸法");
    if (block.shot) {
        // Twenty lengths to a row: side index 25 goes to row 3. The cap of 60 ends the lengths in
        // row 4, just before the area in row 5.
        for (size_t i = 0; i < block.shotLengths.size() && i < 60; ++i)
            rows[2 + i / 20][2] += QStringLiteral("  ") + block.shotLengths[i];
    } else if (!block.exterior) {
        const std::vector<double>& sides = block.result.sides;
        for (size_t i = 0; i < sides.size() && i < 20; ++i) {
            if (sh::round2(sides[i]) == 0)
                continue;
            // The first 13 sides share row 2 and the rest go to row 3. Each keeps the letter of
            // its own index even when a side before it was skipped.
            rows[i < 13 ? 2 : 3][2] += QStringLiteral("  ") + ret_LineName(int(i) + 1) + QStringLiteral(" = ") +
                                      reports::FormatNumber(Currency::fromDouble(sides[i]), u"###0.00");
        }
    }
    rows[5][2] = QStringLiteral("面積 S = ") + block.area + (block.shot ? QString() : block.notDeducted);
    if (!block.shot) {
        const PillarTexts& p = block.texts.pillars;
        // Texts shorter than two characters are replaced by a single space, so these cells are not
        // left empty.
        rows[6][2] = p.areas.size() < 2 ? QStringLiteral(" ") : QStringLiteral("中抜き形状  ") + p.areas;
        rows[7][2] = p.perimeters.size() < 2 ? QStringLiteral(" ") : QString(14, QLatin1Char(' ')) + p.perimeters;
    }
    rows[8][2] = QStringLiteral("ﾒﾓﾘ式");
    for (int k = 1; k <= 5; ++k) {
        // Row 8 + k takes memos 2k - 1 and 2k: for k = 3, memos 5 and 6 go side by side into row
        // 11. Memo 10 thus ends in row 13, the last one.
        const BlockMemo& odd = block.memos[size_t(2 * k - 2)];
        const BlockMemo& even = block.memos[size_t(2 * k - 1)];
        auto& r = rows[size_t(8 + k)];
        r[2] = odd.formula;
        r[9] = odd.comment;
        r[13] = even.formula;
        r[20] = even.comment;
    }
    return rows;
}

} // namespace PrintP_ShiageK
