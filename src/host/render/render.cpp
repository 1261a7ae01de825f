/*
 * Turns a drawing document's sheet into painter calls and pixels. A Painter walks the sketch at
 * index -1, then every view that is not hidden, then the overlays. It hands each segment, point,
 * dimension and note to a Recorder, which stores it as one SheetItem made of SheetOps. paint
 * replays those items, and sheetItems returns them with their pixel bounds so callers can compare
 * and repaint item by item. hitTest measures the same geometry by distance in device pixels,
 * inkBounds and inkFitted measure painted ink through a QPicture to size a view, and writeBmp
 * stores an image as an uncompressed 24-bit bitmap.
 */
#include "render.h"
#include "drawing_doc.h"
#include "host.h"

#include <QFontMetricsF>

#include <QLocale>
#include <QPainter>
#include <QPicture>
#include <QPainterPath>
#include <QFile>

#include <cstring>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace drawing {

QPainterPath splinePath(const std::vector<QPointF>& pts, bool closed)
{
    // Each piece i runs from pts[i] to pts[i+1], with Bézier controls placed a sixth of the
    // neighbours' chord along the tangent, e.g. p0=(0,0), p1=(1,0), p2=(2,1) gives a first control
    // at p1+(2,1)/6.
    QPainterPath path;
    const int n = int(pts.size());
    // With no points the path stays empty; with one open point it is only a moveTo, since pieces
    // is 0.
    if (n == 0) return path;
    path.moveTo(pts[0]);
    // A closed spline has one more piece, the one from the last point back to the first.
    const int pieces = closed ? n : n - 1;
    auto at = [&](int i) {
        // Indices wrap on a closed spline (i=-1 with n=4 gives 3) and clamp on an open one, so the
        // end tangents of an open spline use the end point twice.
        if (closed) return pts[((i % n) + n) % n];
        return pts[std::clamp(i, 0, n - 1)];
    };
    for (int i = 0; i < pieces; ++i) {
        const QPointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        path.cubicTo(p1 + (p2 - p0) / 6, p2 - (p3 - p1) / 6, p2);
    }
    if (closed) path.closeSubpath();
    return path;
}

namespace {

constexpr double kTextHeight = 3.5;  // mm on the sheet
const QColor kHighlight(0xFF, 0x66, 0x00);

QString dimensionText(const Dimension& d, double value)
{
    // A non-empty text0 replaces the whole label, prefix and value alike.
    if (!d.text0.isEmpty()) return d.text0;
    QString s = d.prefix;
    s.replace("<MOD-DIAM>", QString(QChar(0x2300)));  // the diameter sign
    // The value follows the current locale's decimal sign and d.decimals digits.
    if (d.showValue) s += QLocale().toString(value, 'f', d.decimals);
    return s;
}

QFont textFont(const QString& family, double scale)
{
    QFont f(family.isEmpty() ? QString("DejaVu Sans") : family);
    // 3.5 mm times pixels per mm, rounded, never below 6 px: at 4 px/mm that is 14 px, at 1 px/mm
    // 3.5 rounds to 4 and is raised to 6.
    f.setPixelSize(std::max(6, int(std::lround(kTextHeight * scale))));
    return f;
}

// Where a text anchored at a device point is drawn.
QRectF textRect(QPointF anchor, const QString& s, const QFont& f, double scale)
{
    QFontMetricsF m(f);
    // An empty text is measured as a space so that it still has an area to hit.
    QRectF r = m.boundingRect(s.isEmpty() ? QString(" ") : s);
    // The same 0.8 mm right and up that Painter::text gives its glyphs, so hit areas line up with
    // what is drawn.
    return r.translated(anchor + QPointF(0.8 * scale, -0.8 * scale));
}
// Line widths in sheet mm, indexed by a layer's thickness clamped to 0..7.
const double kWidths[] = {0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4, 2.0};

// Only a seven-character string such as "#RRGGBB" is passed on; any other length paints black.
QColor colour(const QString& hex) { return QColor(hex.size() == 7 ? hex : "#000000"); }

// The device pixels an op may touch: its geometry, half its pen and the antialiasing around.
// Where the sketch's solution puts point `id` (mm, sketch coordinates); none when the
// sketch has no such point.
std::optional<QPointF> solvedPoint(SketchEngine& e, const QString& id)
{
    // The solver's parameters hold x then y for each point index, so point i is at 2i and 2i+1.
    const int i = e.index().pointIndex(id);
    if (i < 0) return std::nullopt;
    const std::vector<double>& x = e.params();
    return QPointF(x[2 * i], x[2 * i + 1]);
}

QRectF opBounds(const SheetOp& op)
{
    // Half the pen width, counting any pen thinner than 1 px as 1 px; no pen adds nothing.
    const double w = op.pen.style() == Qt::NoPen ? 0 : std::max(1.0, op.pen.widthF()) / 2;
    // Two more pixels cover the antialiasing fringe.
    const double m = w + 2;
    switch (op.kind) {
    case SheetOp::Line: return QRectF(op.a, op.b).normalized().adjusted(-m, -m, m, m);
    case SheetOp::Ellipse: {
        // For an Ellipse, b holds the radii, so the box is the centre plus the radii and the
        // margin on each side.
        const double rx = std::abs(op.b.x()) + m, ry = std::abs(op.b.y()) + m;
        return QRectF(op.a.x() - rx, op.a.y() - ry, 2 * rx, 2 * ry);
    }
    case SheetOp::Arc: return op.rect.normalized().adjusted(-m, -m, m, m);
    case SheetOp::Path:
    case SheetOp::Fill: return op.path.controlPointRect().adjusted(-m, -m, m, m);
    case SheetOp::Text: {
        // Every character as wide as the widest, from the font's metrics (no layout of the
        // text), widened by a quarter of the size for what leans or overhangs.
        const QFontMetricsF m(op.font);
        // With a 14 px font, e = 3.5 + 3 = 6.5 px on every side.
        const double e = op.font.pixelSize() / 4.0 + 3;
        return QRectF(op.a.x() - e, op.a.y() - m.ascent() - e, op.text.size() * m.maxWidth() + 2 * e,
                      m.ascent() + m.descent() + 2 * e);
    }
    }
    return {};
}

// Takes the painter's calls as the ops of sheet items, one item at a time.
class Recorder {
public:
    // Holds a reference to the items vector, which must outlive the Recorder.
    explicit Recorder(std::vector<SheetItem>& into) : items_(into) {}
    // Must come before any draw call of an item: add and last use items_.back(), which needs an
    // item to exist.
    void begin() { items_.emplace_back(); }
    void setPen(const QPen& pen) { pen_ = pen; }
    void setPen(const QColor& c) { pen_ = QPen(c); }
    void setPen(Qt::PenStyle style) { pen_ = QPen(style); }
    void setBrush(const QBrush& b) { brush_ = b; }
    void setFont(const QFont& f) { font_ = f; }
    const QPen& pen() const { return pen_; }
    const QFont& font() const { return font_; }
    // The comma expression fills the new op's first end, then its second end through last().
    void drawLine(QPointF a, QPointF b) { add(SheetOp::Line).a = a, last().b = b; }
    void drawEllipse(QPointF c, double rx, double ry)
    {
        SheetOp& op = add(SheetOp::Ellipse);
        // Only ellipses and paths take the current brush; the other kinds ignore it.
        op.brush = brush_;
        op.a = c;
        op.b = QPointF(rx, ry);
    }
    void drawArc(const QRectF& r, int start, int span)
    {
        SheetOp& op = add(SheetOp::Arc);
        op.rect = r;
        op.start = start;
        op.span = span;
    }
    void drawPath(const QPainterPath& path) { add(SheetOp::Path).path = path, last().brush = brush_; }
    void fillPath(const QPainterPath& path, const QColor& c)
    {
        SheetOp& op = add(SheetOp::Fill);
        op.path = path;
        op.brush = QBrush(c);
        // A default pen, so that Fill ops compared by sameOp do not differ by whatever pen was set
        // before.
        op.pen = QPen();
    }
    void drawText(QPointF at, const QString& s)
    {
        SheetOp& op = add(SheetOp::Text);
        op.a = at;
        op.text = s;
        op.font = font_;
    }

private:
    SheetOp& add(SheetOp::Kind k)
    {
        // Every op copies the pen current at the moment of the call.
        SheetOp& op = items_.back().ops.emplace_back();
        op.kind = k;
        op.pen = pen_;
        return op;
    }
    SheetOp& last() { return items_.back().ops.back(); }

    // Pen, brush and font carry over from one item to the next until they are set again.
    std::vector<SheetItem>& items_;
    QPen pen_;
    QBrush brush_;
    QFont font_;
};

class Painter {
public:
    // r_ is bound to items_, which is declared before r_ and so is built first.
    Painter(QPainter* p, DrawingDoc& doc, const QTransform& t) : p_(p), doc_(doc), t_(t), r_(items_)
    {
        // The length of the mapped x unit, which is device pixels per sheet mm when the transform
        // has no shear.
        scale_ = std::hypot(t.m11(), t.m12());
    }

    // Where the texts painted from now on go, in device units.
    void measureTexts(QRectF* into) { texts_ = into; }

    // p_ must be non-null here, unlike for record.
    void paint(bool paper = true)
    {
        const Document& d = doc_.model();
        if (d.type != DocType::Drawing) return;  // a part or an assembly has no sheet
        p_->setRenderHint(QPainter::Antialiasing);
        if (paper) paintPaper(*p_, doc_, t_);
        // The same ops that sheetItems returns, so this picture matches a replay of those items.
        for (const SheetItem& item : record()) paintSheetItem(*p_, item);
    }

    // What the sheet shows beyond its paper, thing by thing.
    std::vector<SheetItem>& record()
    {
        // Each call appends to items_, so a Painter records only once.
        const Document& d = doc_.model();
        if (d.type != DocType::Drawing) return items_;
        // Circles drawn before any point is seen take no fill.
        r_.setBrush(Qt::NoBrush);
        sketch(-1);
        for (int v = 0; v < int(d.views.size()); ++v)
            if (!d.views[v].hidden) sketch(v);
        for (const auto& [name, o] : doc_.overlays()) {
            if (!visible(o.layer)) continue;
            r_.begin();
            // An overlay on a known layer takes that layer's colour; otherwise it uses its own
            // colour.
            QPen pn = layer(o.layer) ? pen(o.layer, false) : QPen(o.colour);
            pn.setStyle(Qt::SolidLine);
            // At least 1 px, or 0.35 mm of the sheet when that is wider.
            pn.setWidthF(std::max(1.0, 0.35 * scale_));
            r_.setPen(pn);
            for (const QLineF& l : o.lines) {
                const QPointF a = dev(-1, l.p1()), b = dev(-1, l.p2());
                r_.drawLine(a, b);
                // The arrowhead points at each line's second end.
                if (o.arrows) arrow(b, a);
            }
        }
        return items_;
    }

private:
    const Layer* layer(const QString& name) const
    {
        // A name not found among the layers gives null, and such an item counts as visible and
        // uses the default pen.
        const int i = doc_.model().layerIndex(name);
        return i < 0 ? nullptr : &doc_.model().layers[i];
    }
    bool visible(const QString& name) const
    {
        const Layer* l = layer(name);
        return !l || l->visible;
    }
    QPen pen(const QString& layerName, bool construction, const QString& own = {}) const
    {
        const Layer* l = layer(layerName);
        // An item's own colour wins over its layer's colour; with neither, it is black.
        QPen pen(own.isEmpty() ? (l ? colour(l->colour) : QColor(Qt::black)) : colour(own));
        const double w = l ? kWidths[std::clamp(l->thickness, 0, 7)] : kWidths[0];
        // Never thinner than one device pixel, whatever the zoom.
        pen.setWidthF(std::max(1.0, w * scale_));
        static const Qt::PenStyle styles[] = {Qt::SolidLine,      Qt::DashLine,       Qt::DotLine,
                                              Qt::DashDotLine,    Qt::DashDotDotLine, Qt::DashLine,
                                              Qt::DotLine};
        // Layer style 0..6 picks from the table, with out-of-range values clamped.
        pen.setStyle(l ? styles[std::clamp(l->style, 0, 6)] : Qt::SolidLine);
        if (construction) pen.setStyle(Qt::DashLine), pen.setWidthF(std::max(1.0, 0.1 * scale_));  // a hairline on screen
        pen.setCapStyle(Qt::RoundCap);
        return pen;
    }
    QPointF dev(int view, QPointF sketchPoint) const
    {
        // Sketch coordinates go to sheet mm through the view's placement, then to device pixels
        // through t_.
        return t_.map(doc_.sketchToSheet(view, sketchPoint));
    }
    void text(QPointF sheetAt, const QString& s, const QColor& c, const QString& family)
    {
        r_.setFont(textFont(family, scale_));
        r_.setPen(c);
        const QPointF at = t_.map(sheetAt);
        r_.drawText(at + QPointF(0.8 * scale_, -0.8 * scale_), s);
        if (texts_) {
            // Where the glyphs go, a pixel around: a recording's own guess falls short of it.
            const QRectF r = QFontMetricsF(r_.font()).boundingRect(s).translated(at + QPointF(0.8 * scale_, -0.8 * scale_));
            *texts_ = texts_->united(r.adjusted(-1, -1, 1, 1));
        }
    }
    bool selected(std::uint64_t serial) const
    {
        // A linear scan of the selection, made for every item drawn.
        for (const auto& s : doc_.selection())
            if (s.serial == serial) return true;
        return false;
    }
    void arrow(QPointF tip, QPointF from)
    {
        const QPointF d = tip - from;
        const double len = std::hypot(d.x(), d.y());
        // From and tip at the same place give no direction, so no head is drawn.
        if (len <= 0) return;
        // u is the unit direction toward the tip and n its normal, e.g. tip (10,0) from (0,0) at 1
        // px/mm gives base corners (7.5,±0.8).
        const QPointF u = d / len, n(-u.y(), u.x());
        const double a = 2.5 * scale_, w = 0.8 * scale_;
        QPainterPath path;
        path.moveTo(tip);
        path.lineTo(tip - u * a + n * w);
        path.lineTo(tip - u * a - n * w);
        path.closeSubpath();
        // Filled in the current pen colour, as its own Fill op of the current item.
        r_.fillPath(path, r_.pen().color());
    }

    void sketch(int v)
    {
        Sketch& sk = doc_.sketch(v);
        SketchEngine& e = doc_.engine(v);
        // An id the solver does not know draws at the sketch origin.
        auto P = [&](const QString& id) { return solvedPoint(e, id).value_or(QPointF()); };
        for (const auto& s : sk.segments) {
            if (!visible(s.layer)) continue;
            r_.begin();
            QPen pn = pen(s.layer, s.construction);
            // A selected item gets the highlight colour and is 2 px wider than its layer's pen.
            if (selected(s.serial)) pn.setColor(kHighlight), pn.setWidthF(pn.widthF() + 2);
            r_.setPen(pn);
            switch (s.kind) {
            case SegmentKind::Line: r_.drawLine(dev(v, P(s.p1)), dev(v, P(s.p2))); break;
            case SegmentKind::Circle: {
                const QPointF c = dev(v, P(s.centre));
                // A circle uses its stored radius, scaled to pixels, rather than a solved value.
                const double r = s.radius * scale_;
                r_.drawEllipse(c, r, r);
                break;
            }
            case SegmentKind::Arc: {
                const QPointF c = P(s.centre), a = P(s.p1), b = P(s.p2);
                const double r = std::hypot(a.x() - c.x(), a.y() - c.y());
                // Both angles are in degrees in sketch coordinates, from atan2, so each lies in
                // (-180,180].
                double a0 = std::atan2(a.y() - c.y(), a.x() - c.x()) * 180 / std::numbers::pi;
                double a1 = std::atan2(b.y() - c.y(), b.x() - c.x()) * 180 / std::numbers::pi;
                double sweep = a1 - a0;
                // Counterclockwise sweeps end in (0,360] and clockwise ones in [-360,0); e.g.
                // a0=170 and a1=-170 give -340, which becomes 20 counterclockwise. Equal angles
                // give a full turn.
                if (s.clockwise) { while (sweep >= 0) sweep -= 360; }
                else { while (sweep <= 0) sweep += 360; }
                const QPointF cd = dev(v, c);
                const double rd = r * scale_;
                // Device y points down: angles turn the other way.
                r_.drawArc(QRectF(cd.x() - rd, cd.y() - rd, 2 * rd, 2 * rd), int(a0 * 16), int(sweep * 16));
                break;
            }
            case SegmentKind::Spline: {
                std::vector<QPointF> pts;
                pts.reserve(s.splinePoints.size());
                // Spline points are mapped one by one and the curve is built in device space.
                for (const QPointF& q : s.splinePoints) pts.push_back(dev(v, q));
                r_.drawPath(splinePath(pts, s.closed));
                break;
            }
            }
        }
        for (const auto& pt : sk.points) {
            if (!visible(pt.layer)) continue;
            r_.begin();
            const QPen pn = pen(pt.layer, false);
            r_.setPen(Qt::NoPen);
            const bool on = selected(pt.serial);
            r_.setBrush(on ? kHighlight : pn.color());
            // 0.5 mm plus half a pixel, or 2.5 px more when selected, so the mark grows on screen
            // without growing on paper.
            const double r = 0.5 * scale_ + (on ? 2.5 : 0.5);
            r_.drawEllipse(dev(v, {pt.x, pt.y}), r, r);
            // The brush is cleared so that circles and paths recorded later do not inherit the
            // point's fill.
            r_.setBrush(Qt::NoBrush);
        }
        for (const auto& d : sk.dimensions) {
            if (!visible(d.layer)) continue;
            r_.begin();
            dimension(v, d, e, P);
        }
        for (const auto& n : sk.notes) {
            if (!visible(n.layer)) continue;
            r_.begin();
            text(n.at, n.text, selected(n.serial) ? kHighlight : colour(n.colour), {});
        }
    }

    template <class PointOf>
    void dimension(int v, const Dimension& d, SketchEngine& e, PointOf P)
    {
        const SketchIndex& ix = e.index();
        // Every part of a dimension is drawn in one 1 px pen: the highlight when selected, else
        // its own colour.
        const QColor c = selected(d.serial) ? kHighlight : colour(d.colour);
        QPen pn(c);
        pn.setWidthF(1);
        r_.setPen(pn);
        // The label position is turned into sketch coordinates so that the extension lines can be
        // measured against the geometry.
        const QPointF at = doc_.sheetToSketch(v, d.at);  // in sketch coordinates
        auto lineEnds = [&](const QString& id) {
            const Segment* s = ix.segment(id);
            // An unknown segment id yields both ends at the origin.
            return s ? std::make_pair(P(s->p1), P(s->p2)) : std::make_pair(QPointF(), QPointF());
        };
        switch (d.kind) {
        case DimKind::Linear: {
            QPointF a, b;
            // Three cases: the ends of one line, two points, or a point and a line when between[1]
            // is not a point.
            if (!d.of.isEmpty()) std::tie(a, b) = lineEnds(d.of);
            else if (ix.pointIndex(d.between[1]) >= 0) a = P(d.between[0]), b = P(d.between[1]);
            else {  // point to line: foot of the perpendicular
                a = P(d.between[0]);
                auto [l1, l2] = lineEnds(d.between[1]);
                const QPointF u = l2 - l1;
                const double n2 = QPointF::dotProduct(u, u);
                // e.g. a=(2,3) and a line (0,0)-(4,0): u=(4,0), n2=16, t=8/16 gives b=(2,0); a
                // zero-length line uses its first end.
                b = n2 > 0 ? l1 + u * (QPointF::dotProduct(a - l1, u) / n2) : l1;
            }
            const QPointF u = b - a;
            const double len = std::hypot(u.x(), u.y());
            // Coincident ends draw no lines, but the label is still drawn below.
            if (len > 0) {
                const QPointF n(-u.y() / len, u.x() / len);
                // The signed distance of the label from the measured points along the unit normal;
                // a=(0,0), b=(10,0), at=(5,4) gives n=(0,1) and off=4, so the dimension line runs
                // from (0,4) to (10,4).
                const double off = QPointF::dotProduct(at - a, n);
                const QPointF a2 = a + n * off, b2 = b + n * off;
                r_.drawLine(dev(v, a), dev(v, a2));
                r_.drawLine(dev(v, b), dev(v, b2));
                r_.drawLine(dev(v, a2), dev(v, b2));
                arrow(dev(v, a2), dev(v, b2));
                arrow(dev(v, b2), dev(v, a2));
            }
            break;
        }
        case DimKind::Angular: {
            auto [a1, a2] = lineEnds(d.between[0]);
            const QPointF b1 = lineEnds(d.between[1]).first;
            const double t1 = std::atan2(a2.y() - a1.y(), a2.x() - a1.x());
            // The engine's measured angle, in degrees, becomes the arc's span, while the start
            // follows the first line's direction.
            const double val = e.measured(d) * std::numbers::pi / 180;
            // The vertex is taken as the first end of the second line, and the radius as the
            // label's distance from it.
            const QPointF vtx = b1;
            const double r = std::hypot(at.x() - vtx.x(), at.y() - vtx.y());
            const QPointF cd = dev(v, vtx);
            const double rd = r * scale_;
            r_.drawArc(QRectF(cd.x() - rd, cd.y() - rd, 2 * rd, 2 * rd), int(t1 * 180 / std::numbers::pi * 16),
                       int(val * 180 / std::numbers::pi * 16));
            break;
        }
        case DimKind::Radial:
        case DimKind::Diameter:
        case DimKind::ArcLength: {
            const int r = ix.round(d.of);
            // When d.of is not a round segment, no lines are drawn, but the label still is.
            if (r < 0) break;
            const QPointF ctr = P(ix.segment(d.of)->centre);
            // The radius comes from the solver's parameters, not from the segment's stored value.
            const double rad = roundRadius(ix, r, e.params().data());
            const QPointF dir = at - ctr;
            const double len = std::hypot(dir.x(), dir.y());
            if (len > 0) {
                const QPointF edge = ctr + dir / len * rad;
                // A diameter line starts at the far edge through the centre; radius and arc-length
                // lines start at the centre.
                r_.drawLine(dev(v, d.kind == DimKind::Diameter ? ctr - dir / len * rad : ctr), dev(v, at));
                // The arrowhead sits on the circle and points away from the label.
                arrow(dev(v, edge), dev(v, at));
            }
            break;
        }
        }
        // The label goes at d.at in sheet mm, in the dimension's font and colour.
        text(d.at, dimensionText(d, e.value(d)), c, d.font);
    }

    QPainter* p_;
    DrawingDoc& doc_;
    QTransform t_;
    double scale_ = 1;
    QRectF* texts_ = nullptr;
    std::vector<SheetItem> items_;
    Recorder r_;
};


double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF u = b - a;
    const double n2 = QPointF::dotProduct(u, u);
    // The projection of p on the segment, clamped to its ends; a zero-length segment measures to
    // a.
    double t = n2 > 0 ? QPointF::dotProduct(p - a, u) / n2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF d = p - (a + u * t);
    // e.g. p=(5,5), a=(0,0), b=(2,0): t=2.5 clamps to 1, so the result is the distance to (2,0),
    // the square root of 34.
    return std::hypot(d.x(), d.y());
}

} // namespace

Selected hitTest(DrawingDoc& doc, const QTransform& t, QPointF at, bool texts)
{
    // The radius around the cursor within which something counts as hit.
    constexpr double kNear = 5;  // pixels
    const double scale = std::hypot(t.m11(), t.m12());
    const Document& m = doc.model();
    auto layerVisible = [&](const QString& name) {
        const int i = m.layerIndex(name);
        return i < 0 || m.layers[i].visible;
    };
    // With texts false, this loop does not run at all.
    for (int v = -1; v < int(m.views.size()) && texts; ++v) {
        if (v >= 0 && m.views[v].hidden) continue;
        Sketch& sk = doc.sketch(v);
        SketchEngine& e = doc.engine(v);
        // The first dimension label whose rectangle, grown 2 px, holds the cursor is returned at
        // once, searching view -1 first and then each shown view in order.
        for (const auto& d : sk.dimensions)
            if (layerVisible(d.layer) &&
                textRect(t.map(d.at), dimensionText(d, e.value(d)), textFont(d.font, scale), scale)
                    .adjusted(-2, -2, 2, 2).contains(at))
                return {host::selDimension, d.serial, v};
        for (const auto& n : sk.notes) {
            if (!layerVisible(n.layer) ||
                !textRect(t.map(n.at), n.text, textFont({}, scale), scale).adjusted(-2, -2, 2, 2).contains(at))
                continue;
            // A point's marker sits on it: right on the point, the point is what is meant.
            if (const auto p = solvedPoint(e, n.attachedTo)) {
                const QPointF d = at - t.map(doc.sketchToSheet(v, *p));
                // Within 5 px of its solved point, the note is passed over so that the point
                // beneath it can be picked.
                if (std::hypot(d.x(), d.y()) <= kNear) continue;
            }
            return {host::selNote, n.serial, v};
        }
    }
    Selected best;
    // Starts just beyond kNear, so only hits within kNear can replace it.
    double bestDist = kNear + 1;
    for (int v = -1; v < int(m.views.size()); ++v) {
        if (v >= 0 && m.views[v].hidden) continue;
        Sketch& sk = doc.sketch(v);
        SketchEngine& e = doc.engine(v);
        const SketchIndex& ix = e.index();
        const auto& x = e.params();
        auto dev = [&](const QString& id) {
            return t.map(doc.sketchToSheet(v, solvedPoint(e, id).value_or(QPointF())));
        };
        // A point under the cursor before the segments it ends.
        for (const auto& pt : sk.points) {
            if (!layerVisible(pt.layer)) continue;
            const QPointF d = at - t.map(doc.sketchToSheet(v, {pt.x, pt.y}));
            // A point's distance is counted 1 px short, so a point 6 px away still counts as 5.
            const double dist = std::hypot(d.x(), d.y()) - 1;
            // Strictly nearer by more than 1e-9, so of equally near points the first one seen is
            // kept.
            if (dist <= kNear && dist < bestDist - 1e-9) best = {host::selSketchPoint, pt.serial, v}, bestDist = dist;
        }
        // Once a point is chosen, in this view or an earlier one, no segment can take its place.
        if (best.type == host::selSketchPoint) continue;
        // Walked from the last drawn to the first, so that on a tie the one on top is kept.
        for (auto it = sk.segments.rbegin(); it != sk.segments.rend(); ++it) {
            const Segment& s = *it;
            if (!layerVisible(s.layer)) continue;
            double dist = 1e9;
            switch (s.kind) {
            case SegmentKind::Line: dist = distanceToSegment(at, dev(s.p1), dev(s.p2)); break;
            case SegmentKind::Circle:
            case SegmentKind::Arc: {
                const QPointF c = dev(s.centre);
                const double r = roundRadius(ix, ix.round(s.id), x.data()) * scale;
                // Distance to the full circle, also for arcs, whatever their extent.
                dist = std::abs(std::hypot(at.x() - c.x(), at.y() - c.y()) - r);
                break;
            }
            case SegmentKind::Spline: {
                std::vector<QPointF> pts;
                for (const QPointF& q : s.splinePoints) pts.push_back(t.map(doc.sketchToSheet(v, q)));
                for (const QPolygonF& poly : splinePath(pts, s.closed).toSubpathPolygons())
                    for (int i = 1; i < poly.size(); ++i) dist = std::min(dist, distanceToSegment(at, poly[i - 1], poly[i]));
                break;
            }
            }
            // The nearest segment wins; of two as near, a real one before a construction line,
            // then the one drawn last (on top).
            const double rang = dist + (s.construction ? 0.5 : 0);
            // The construction penalty applies only to the ranking; the 5 px limit uses the true
            // distance.
            if (dist <= kNear && rang < bestDist - 1e-9) best = {host::selSketchSegment, s.serial, v}, bestDist = rang;
        }
    }
    return best;
}


QTransform sheetTransform(const QRectF& area, const QRectF& device)
{
    if (area.isEmpty() || device.isEmpty()) return {};
    // The smaller ratio fits the whole area; e.g. 200x100 mm in 800x600 px gives 4 px/mm.
    const double s = std::min(device.width() / area.width(), device.height() / area.height());
    const QPointF c = device.center(), a = area.center();
    // y is flipped and centres are matched: with that example the sheet centre (100,50) lands on
    // (400,300) and (0,0) lands on (0,500). An empty area or device gives the identity.
    return QTransform(s, 0, 0, -s, c.x() - s * a.x(), c.y() + s * a.y());
}

void paintSheet(QPainter& p, DrawingDoc& doc, const QTransform& t)
{
    Painter(&p, doc, t).paint();
}

void paintSheetIn(QPainter& p, DrawingDoc& doc, const QTransform& t, bool paper, const QColor& ink)
{
    if (doc.model().type != DocType::Drawing) return;
    p.setRenderHint(QPainter::Antialiasing);
    if (paper) paintPaper(p, doc, t);
    // On paper a line a pixel wide on screen would be a hair: the thinnest layer's width at least.
    const double thinnest = kWidths[0] * std::hypot(t.m11(), t.m12());
    for (SheetItem& item : sheetItems(doc, t)) {
        for (SheetOp& op : item.ops)
            if (op.kind != SheetOp::Text && op.pen.style() != Qt::NoPen && op.pen.widthF() < thinnest)
                op.pen.setWidthF(thinnest);
        // In grey, the geometry alone: dimensions and notes would blur what moves.
        if (ink.isValid() &&
            std::any_of(item.ops.begin(), item.ops.end(), [](const SheetOp& op) { return op.kind == SheetOp::Text; }))
            continue;
        if (ink.isValid())
            for (SheetOp& op : item.ops) {
                // Pens and filled brushes, including Fill ops, take the ink colour.
                op.pen.setColor(ink);
                if (op.brush.style() != Qt::NoBrush) op.brush.setColor(ink);
            }
        paintSheetItem(p, item);
    }
}

void paintPaper(QPainter& p, DrawingDoc& doc, const QTransform& t)
{
    const Document& d = doc.model();
    if (d.type != DocType::Drawing) return;
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF sheet(0, 0, d.sheetSize.width(), d.sheetSize.height());
    // Width 0 is Qt's cosmetic pen: one device pixel whatever the transform.
    p.setPen(QPen(Qt::darkGray, 0));
    p.setBrush(Qt::white);
    // Drawn as a mapped polygon so that the outline follows the transform exactly.
    p.drawPolygon(t.map(QPolygonF(sheet)));
}

std::vector<SheetItem> sheetItems(DrawingDoc& doc, const QTransform& t)
{
    // A null painter: record only stores ops and never paints through it.
    Painter painter(nullptr, doc, t);
    std::vector<SheetItem> items = std::move(painter.record());
    for (SheetItem& item : items)
        for (const SheetOp& op : item.ops) item.bounds |= opBounds(op);
    return items;
}

void paintSheetItem(QPainter& p, const SheetItem& item)
{
    for (const SheetOp& op : item.ops) {
        switch (op.kind) {
        case SheetOp::Line: p.setPen(op.pen), p.drawLine(op.a, op.b); break;
        case SheetOp::Ellipse: p.setPen(op.pen), p.setBrush(op.brush), p.drawEllipse(op.a, op.b.x(), op.b.y()); break;
        case SheetOp::Arc: p.setPen(op.pen), p.drawArc(op.rect, op.start, op.span); break;
        case SheetOp::Path: p.setPen(op.pen), p.setBrush(op.brush), p.drawPath(op.path); break;
        // A Fill is filled without any stroke, so its stored pen is not used.
        case SheetOp::Fill: p.fillPath(op.path, op.brush); break;
        case SheetOp::Text: p.setFont(op.font), p.setPen(op.pen), p.drawText(op.a, op.text); break;
        }
    }
}

namespace {

bool samePath(const QPainterPath& a, const QPainterPath& b)
{
    // Paths of different length or fill rule never match.
    if (a.elementCount() != b.elementCount() || a.fillRule() != b.fillRule()) return false;
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element &x = a.elementAt(i), &y = b.elementAt(i);
        // Elements are compared by type and exact coordinates, in order.
        if (x.type != y.type || x.x != y.x || x.y != y.y) return false;
    }
    return true;
}

bool sameOp(const SheetOp& a, const SheetOp& b)
{
    // Coordinates compared exactly: the least move may change a pixel.
    auto same = [](QPointF p, QPointF q) { return p.x() == q.x() && p.y() == q.y(); };
    // The pen's colour, width, style and caps must all match for every kind.
    if (a.kind != b.kind || !(a.pen == b.pen)) return false;
    switch (a.kind) {
    case SheetOp::Line: return same(a.a, b.a) && same(a.b, b.b);
    case SheetOp::Ellipse: return same(a.a, b.a) && same(a.b, b.b) && a.brush == b.brush;
    case SheetOp::Arc:
        return same(a.rect.topLeft(), b.rect.topLeft()) && same(a.rect.bottomRight(), b.rect.bottomRight()) &&
               a.start == b.start && a.span == b.span;
    case SheetOp::Path:
    case SheetOp::Fill: return a.brush == b.brush && samePath(a.path, b.path);
    // A text's brush is not compared, since painting ignores it.
    case SheetOp::Text: return same(a.a, b.a) && a.text == b.text && a.font == b.font;
    }
    return false;
}

} // namespace

bool SheetItem::sameAs(const SheetItem& o) const
{
    // Ops are compared pairwise in order, so the same calls in another order do not match.
    if (ops.size() != o.ops.size()) return false;
    for (size_t i = 0; i < ops.size(); ++i)
        if (!sameOp(ops[i], o.ops[i])) return false;
    return true;
}

namespace {

// Where the ink of the sheet beyond its paper goes, in the device units of t.
QRectF inkBounds(DrawingDoc& doc, const QTransform& t)
{
    // Recorded well inside the positive quadrant, where a recording's bounds are kept.
    constexpr double kDecalage = 1e6;
    // The recording collects the bounds of everything painted into it.
    QPicture picture;
    QRectF texts;
    {
        QPainter p(&picture);
        // The device translation is added after t, so text rectangles from measureTexts come out
        // shifted too and are shifted back with the rest.
        Painter painter(&p, doc, t * QTransform::fromTranslate(kDecalage, kDecalage));
        painter.measureTexts(&texts);
        // Without the paper, so that only the ink counts.
        painter.paint(false);
    }
    const QRect r = picture.boundingRect();
    // The picture's integer bounds are joined with the measured texts; when the picture holds
    // nothing, the texts alone are used.
    const QRectF ink = r.isValid() && !r.isEmpty() ? QRectF(r).united(texts) : texts;
    return ink.isEmpty() ? QRectF() : ink.translated(-kDecalage, -kDecalage);
}

// A framed area widened until what is drawn at that size stays inside the picture: texts
// keep a legible size however small the picture, and then outgrow what they label.
QRectF inkFitted(DrawingDoc& doc, QRectF area, const QRectF& device)
{
    // The ink must lie 2 px inside the device edge.
    const QRectF inside = device.adjusted(2, 2, -2, -2);
    // At most six rounds; the last widened area is returned even if the ink still spills over.
    for (int i = 0; i < 6; ++i) {
        const QTransform t = sheetTransform(area, device);
        const QRectF ink = inkBounds(doc, t);
        bool ok = false;
        const QTransform back = t.inverted(&ok);
        // Stops on no ink, ink that fits, or a transform that cannot be inverted.
        if (ink.isEmpty() || inside.contains(ink) || !ok) break;
        // What overflows and a few pixels more: the texts keep their size as the scale drops.
        area = area.united(back.mapRect(ink.adjusted(-6, -6, 6, 6)));
    }
    return area;
}

} // namespace

QRectF contentBox(DrawingDoc& doc)
{
    // Painted a tenth of a millimetre to the unit: fine enough for the integer bounds.
    const QTransform t(10, 0, 0, -10, 0, 0);
    const QRectF r = inkBounds(doc, t);
    // An empty ink area gives an empty rect rather than a mapped one.
    return r.isEmpty() ? QRectF() : t.inverted().mapRect(r);
}

QImage renderSheet(DrawingDoc& doc, QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    // The backdrop around the paper.
    img.fill(QColor(0xE0, 0xE8, 0xF0));
    QPainter p(&img);
    const auto& m = doc.model();
    const QRectF device(QPointF(0, 0), QSizeF(size));
    QRectF area = doc.visibleArea();
    // A framed area takes precedence over the visible area and is widened until its ink fits.
    if (!doc.framedArea().isEmpty()) area = inkFitted(doc, doc.framedArea(), device);
    // Fallback: the whole sheet with a 5 mm margin on every side.
    if (area.isEmpty()) area = QRectF(-5, -5, m.sheetSize.width() + 10, m.sheetSize.height() + 10);
    paintSheet(p, doc, sheetTransform(area, device));
    // The painter is ended before the image is returned, so all painting has finished.
    p.end();
    return img;
}

bool writeBmp(const QImage& image, const QString& path)
{
    if (image.isNull()) return false;
    const QImage img = image.convertToFormat(QImage::Format_BGR888);  // a bitmap's byte order
    const int w = img.width(), h = img.height();
    // Rows are padded to a multiple of 4 bytes, e.g. a width of 5 gives 15 bytes rounded to 16.
    const int stride = (w * 3 + 3) & ~3;
    const quint32 dataSize = quint32(stride) * quint32(h);
    // 14 bytes of file header plus 40 of info header, all zero until filled; the zeros also serve
    // as row padding and as compression 0, uncompressed, at offset 30.
    QByteArray out(54 + qsizetype(dataSize), '\0');
    auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, out.data() + at); };
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, out.data() + at); };
    out[0] = 'B';
    out[1] = 'M';
    // The file size at offset 2 and the pixel data offset at 10.
    put32(2, 54 + dataSize);
    put32(10, 54);
    // The info header's size, then width and height.
    put32(14, 40);
    put32(18, quint32(w));
    put32(22, quint32(h));  // positive height: rows from the bottom up
    // One plane, 24 bits per pixel.
    put16(26, 1);
    put16(28, 24);
    put32(34, dataSize);
    // Pixels per metre horizontally, then vertically.
    put32(38, 3780);  // 96 dpi
    put32(42, 3780);
    char* row = out.data() + 54;
    // The image's bottom row is written first; only w*3 bytes per row are copied, leaving padding
    // zero.
    for (int y = h - 1; y >= 0; --y, row += stride) std::memcpy(row, img.constScanLine(y), size_t(w) * 3);
    // A frame among many: written in place, and removed when it could not be written whole.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // Success needs every byte written and flushed.
    if (f.write(out) == out.size() && f.flush()) return true;
    f.close();
    // A partial file is deleted so that no truncated frame remains.
    f.remove();
    return false;
}

} // namespace drawing
