// A DXF's geometry brought into a new drawing: dxflib reads, we gather what it reports
// and relate what meets.
#include "dxf.h"
#include "drawing_doc.h"
#include "palette.h"

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <sstream>

namespace drawing {

namespace {

// Reads DXF text into a copy of a drawing's document, which replaces the caller's document only
// when every step succeeds. The text is first checked and outlined for its entity kinds and
// encoding. dxflib then parses it into a Gatherer, which keeps model-space points, lines, circles,
// arcs and polylines broken into lines and arcs. A Builder turns these into sketch points,
// segments and relations on the sheet: Pool merges nearby ends, and two Same groups stop
// horizontal, vertical or on-line relations from repeating. The DXF's layers are copied,
// DrawingDoc solves the result once, and entities seen but not made are reported by kind.
constexpr qint64 kMaxBytes = 64 << 20;
constexpr double kMaxCoordinate = 1e9;  // mm: beyond, a coordinate is nonsense for a drawing
// Degrees per radian: angles in degrees are divided by it before cos and sin, and atan2 results
// are multiplied by it.
constexpr double kDeg = 180 / std::numbers::pi;
const QString kDefault = "Schema";  // where the DXF's layer "0" goes

// Despite its name, accepts values whose magnitude is at most kMaxCoordinate; a NaN fails the
// comparison and infinity exceeds the bound, so both are refused too.
bool finite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::abs(v) <= kMaxCoordinate; });
}

// A layer as read from the LAYER table, its looks already turned into the drawing's colour string,
// style index and thickness index.
struct DxfLayer {
    QString name;
    QString colour = "#000000";
    int style = 0, thickness = 0;
    bool visible = true;
};

struct RawLine {
    QString layer;
    QPointF a, b;
    QString kind;  // the entity it came from
};
// A circle when full, otherwise an arc whose from and to are actual end points rather than angles,
// with clockwise saying which way it runs between them.
struct RawRound {
    QString layer;
    QPointF centre;
    double radius = 0;
    bool full = true;             // a circle
    QPointF from, to;             // an arc's ends, counter-clockwise unless clockwise
    bool clockwise = false;
    QString kind;
};
struct RawPoint {
    QString layer;
    QPointF at;
};

// What dxflib reports, kept as it comes (entities of blocks left out: only their
// insertions are seen, and counted as not imported).
class Gatherer : public DL_CreationAdapter {
public:
    std::vector<DxfLayer> layers;
    std::vector<RawLine> lines;
    std::vector<RawRound> rounds;
    std::vector<RawPoint> points;
    std::map<QString, int> taken;  // entities imported (at least in part), by kind
    // Set from the file's version before parsing; every string dxflib passes goes through text(),
    // which decodes with it.
    bool utf8 = false;

    // Unnamed layers are dropped and a repeated name keeps its first definition. A layer is hidden
    // when it is switched off, has a negative colour, or has bit 1 of its flags set. An unknown
    // linetype, for which styleOfLinetype gives -1, becomes style 0.
    void addLayer(const DL_LayerData& data) override
    {
        DxfLayer l;
        l.name = text(data.name).trimmed();
        if (l.name.isEmpty()) return;
        const DL_Attributes a = getAttributes();
        l.colour = colour(a, "#000000");
        l.visible = !data.off && a.getColor() >= 0 && !(data.flags & 1);
        const int style = dxfpal::styleOfLinetype(text(a.getLinetype()));
        l.style = style < 0 ? 0 : style;
        l.thickness = dxfpal::thicknessOfWeight(a.getWidth());
        for (auto& other : layers)
            if (other.name == l.name) return;
        layers.push_back(l);
    }
    // Entities between a block's start and end are refused through inModel().
    void addBlock(const DL_BlockData&) override { inBlock_ = true; }
    void endBlock() override { inBlock_ = false; }

    void addPoint(const DL_PointData& d) override
    {
        // Paper-space entities, block contents and out-of-range coordinates are dropped without
        // being counted in taken, so notTaken reports them as not imported.
        if (!inModel() || !finite({d.x, d.y})) return;
        points.push_back({layer(), QPointF(d.x, d.y)});
        ++taken["POINT"];
    }
    void addLine(const DL_LineData& d) override
    {
        if (!inModel() || !finite({d.x1, d.y1, d.x2, d.y2})) return;
        lines.push_back({layer(), QPointF(d.x1, d.y1), QPointF(d.x2, d.y2), "LINE"});
        ++taken["LINE"];
    }
    void addCircle(const DL_CircleData& d) override
    {
        // m is the mirror factor from planar(): -1 when the entity is seen from below, which
        // negates x only; the radius is unaffected.
        double m = 1;
        if (!inModel() || !planar(&m) || !finite({d.cx, d.cy, d.radius}) || !(d.radius > 0)) return;
        RawRound r;
        r.layer = layer();
        r.centre = QPointF(m * d.cx, d.cy);
        r.radius = d.radius;
        r.kind = "CIRCLE";
        rounds.push_back(r);
        ++taken["CIRCLE"];
    }
    void addArc(const DL_ArcData& d) override
    {
        double m = 1;
        if (!inModel() || !planar(&m) || !finite({d.cx, d.cy, d.radius, d.angle1, d.angle2}) || !(d.radius > 0))
            return;
        RawRound r;
        r.layer = layer();
        r.radius = d.radius;
        const double a1 = d.angle1;
        // The sweep runs counter-clockwise from angle1 to angle2 and falls in [0, 360): angle1 350
        // and angle2 10 give fmod(-340, 360) = -340, then 20, so the arc ends at 370°.
        double sweep = std::fmod(d.angle2 - a1, 360.0);
        if (sweep < 0) sweep += 360;
        r.full = sweep < 1e-9 && std::abs(d.angle2 - a1) > 1e-9;  // a whole turn
        // Equal start and end angles give no sweep and no whole turn, so the arc is dropped; 0 to
        // 360 gives sweep 0 but a 360° difference, so it is kept as full.
        if (sweep < 1e-9 && !r.full) return;
        const QPointF c(d.cx, d.cy);
        r.centre = c;
        r.from = c + d.radius * QPointF(std::cos(a1 / kDeg), std::sin(a1 / kDeg));
        // For a whole turn from and to coincide; the Builder then uses only the centre and radius.
        r.to = c + d.radius * QPointF(std::cos((a1 + sweep) / kDeg), std::sin((a1 + sweep) / kDeg));
        if (m < 0) {  // seen from below: mirrored, the arc turns the other way
            for (QPointF* p : {&r.centre, &r.from, &r.to}) p->setX(-p->x());
            std::swap(r.from, r.to);
        }
        r.kind = "ARC";
        rounds.push_back(r);
        ++taken["ARC"];
    }
    void addPolyline(const DL_PolylineData& d) override
    {
        // A new polyline ends any pending one first, since lightweight polylines never receive
        // endSequence.
        flush();
        if (!inModel()) return;
        if (d.flags & (8 | 16 | 64)) return;  // 3D polylines and meshes
        double m = 1;
        if (!planar(&m)) return;
        // Bit 1 of the flags closes the polyline; the mirror is applied to each vertex as it
        // arrives.
        poly_ = Poly{true, (d.flags & 1) != 0, m, layer(), {}};
    }
    void addVertex(const DL_VertexData& d) override
    {
        // Vertices count only while a polyline is open; after a broken one they are ignored until
        // the next polyline starts, and the broken one is never counted as taken.
        if (!poly_.open) return;
        if (!finite({d.x, d.y}) || !std::isfinite(d.bulge) || std::abs(d.bulge) > 1e6) {
            poly_.open = false;  // a broken polyline: none of it
            poly_.vertices.clear();
            return;
        }
        // Vertices past 100000 are dropped silently. The bulge is negated with x, because a
        // mirrored arc turns the other way.
        if (poly_.vertices.size() < 100000) poly_.vertices.push_back({poly_.mirror * d.x, d.y, poly_.mirror * d.bulge});
    }
    void endSequence() override { flush(); }

    // Whatever came after a polyline ends it (lightweight polylines have no end mark).
    void addText(const DL_TextData&) override { flush(); }
    void addMText(const DL_MTextData&) override { flush(); }
    void addInsert(const DL_InsertData&) override { flush(); }
    void addEllipse(const DL_EllipseData&) override { flush(); }
    void addSpline(const DL_SplineData&) override { flush(); }
    void addHatch(const DL_HatchData&) override { flush(); }
    void addSolid(const DL_SolidData&) override { flush(); }

    // Turns the pending polyline into lines and arcs and counts it once under its kind if any
    // piece was made; with none open it does nothing, so repeated calls add nothing.
    void flush()
    {
        if (!poly_.open) return;
        // poly_ is reset before building, so the same polyline cannot be flushed twice.
        Poly p = std::move(poly_);
        poly_ = {};
        const int n = int(p.vertices.size());
        int made = 0;
        // An open polyline of n vertices gives n - 1 pieces. A closed one with more than two
        // vertices gives n, the last wrapping from vertex n-1 back to vertex 0. A closed one with
        // two vertices gives a single piece, so the same chord is not drawn twice.
        for (int i = 0; i + 1 < n || (p.closed && n > 2 && i < n); ++i) {
            const Vertex& a = p.vertices[i];
            const Vertex& b = p.vertices[(i + 1) % n];
            const QPointF pa(a.x, a.y), pb(b.x, b.y);
            // Each vertex's bulge describes the piece leading from it to the next vertex.
            if (std::abs(a.bulge) < 1e-12) {
                lines.push_back({p.layer, pa, pb, p.kind});
                ++made;
                continue;
            }
            // A bulge is the tangent of a quarter of the arc's angle, positive counter-clockwise.
            const QPointF chord = pb - pa;
            const double c = std::hypot(chord.x(), chord.y());
            // Coincident vertices joined by a bulge make nothing.
            if (!(c > 0)) continue;
            const QPointF left(-chord.y() / c, chord.x() / c);
            // The centre lies off the chord's midpoint, along its left normal, by c/2·(1 −
            // b²)/(2b). A bulge of 1 gives an offset of 0: a half circle centred on the midpoint
            // with radius c/2. A negative bulge puts the centre on the right.
            const QPointF centre = (pa + pb) / 2 + left * (c / 2 * (1 - a.bulge * a.bulge) / (2 * a.bulge));
            if (!finite({centre.x(), centre.y()})) {  // so flat an arc is a line
                lines.push_back({p.layer, pa, pb, p.kind});
                ++made;
                continue;
            }
            RawRound r;
            r.layer = p.layer;
            r.centre = centre;
            r.radius = std::hypot(pa.x() - centre.x(), pa.y() - centre.y());
            r.full = false;
            r.from = pa, r.to = pb;
            // A negative bulge runs clockwise from pa to pb; from and to stay in vertex order
            // either way.
            r.clockwise = a.bulge < 0;
            r.kind = p.kind;
            rounds.push_back(r);
            ++made;
        }
        // A polyline counts once in taken however many pieces it gave; notTaken compares this
        // count with the file's polyline count.
        if (made) ++taken[p.kind];
    }

private:
    struct Vertex {
        double x, y, bulge;
    };
    // The polyline being gathered. open means vertices are being accepted, not that the shape is
    // unclosed.
    struct Poly {
        bool open = false;
        bool closed = false;
        double mirror = 1;
        QString layer;
        std::vector<Vertex> vertices;
        QString kind = "POLYLINE";
    };

    bool inModel() { return !inBlock_ && !getAttributes().isInPaperSpace(); }
    // Drawn in the plane of the sheet: seen from above (m = 1) or from below (m = -1).
    bool planar(double* m)
    {
        const double* dir = getExtrusion()->getDirection();
        // Any tilt of the extrusion direction beyond 1e-9 from the z axis refuses the entity, and
        // it is left uncounted.
        if (std::abs(dir[0]) > 1e-9 || std::abs(dir[1]) > 1e-9 || std::abs(std::abs(dir[2]) - 1) > 1e-9) return false;
        *m = dir[2] < 0 ? -1 : 1;
        return true;
    }
    QString text(const std::string& s) const { return dxfpal::decode(s, utf8); }
    // The current entity's layer name from dxflib's attributes, trimmed as addLayer trims names so
    // the two match.
    QString layer() { return text(getAttributes().getLayer()).trimmed(); }
    // A 24-bit true colour wins over the indexed one. An index is taken by absolute value, since a
    // negative one marks a layer switched off; 0 or beyond 255 falls back. Either way the red and
    // blue bytes are exchanged before colourFromInt: 0x112233 is passed as 0x332211.
    static QString colour(const DL_Attributes& a, const QString& fallback)
    {
        const int rgb = a.getColor24();
        if (rgb >= 0 && rgb <= 0xFFFFFF) return colourFromInt(((rgb >> 16) & 255) | (rgb & 0xFF00) | ((rgb & 255) << 16));
        const int index = std::abs(a.getColor());
        if (index < 1 || index > 255) return fallback;
        const int c = dxfpal::indexRgb(index);
        return colourFromInt(((c >> 16) & 255) | (c & 0xFF00) | ((c & 255) << 16));
    }

    bool inBlock_ = false;
    Poly poly_;
};

// Points of the drawing, one per place (ends closer than the tolerance are one).
class Pool {
public:
    // The tolerance is floored at 1e-9, so cell indices never come from a division by zero.
    Pool(Sketch& sk, Document& d, double tolerance) : sk_(sk), d_(d), tol_(std::max(tolerance, 1e-9)) {}

    // Returns the id of a point already made within the tolerance of p, or else makes one on the
    // given layer. Cells are one tolerance wide, so any point within the tolerance is at most one
    // cell away in each direction, and only the 3 × 3 block around p's cell is searched. Points
    // already on the sheet are not in the grid, so imported ends never merge with them.
    QString at(QPointF p, const QString& layer)
    {
        const long long gx = std::llround(std::floor(p.x() / tol_)), gy = std::llround(std::floor(p.y() / tol_));
        for (long long i = gx - 1; i <= gx + 1; ++i)
            for (long long j = gy - 1; j <= gy + 1; ++j) {
                auto it = grid_.find({i, j});
                if (it == grid_.end()) continue;
                for (int k : it->second) {
                    const Point& q = sk_.points[k];
                    // The first match found wins, even if another point is nearer.
                    if (std::hypot(q.x - p.x(), q.y - p.y()) <= tol_) return q.id;
                }
            }
        Point q;
        q.id = freeId("P");
        q.x = p.x(), q.y = p.y();
        q.layer = layer;
        q.serial = d_.nextSerial++;
        // The grid stores the index the point is about to take in sk_.points.
        grid_[{gx, gy}].push_back(int(sk_.points.size()));
        sk_.points.push_back(q);
        return q.id;
    }
    // One counter serves every prefix, so ids run P1, L2, P3 and so on, skipping any id already
    // reserved or handed out.
    QString freeId(const char* prefix)
    {
        for (;;) {
            const QString id = prefix + QString::number(++counter_);
            if (!used_.count(id)) {
                used_.insert(id);
                return id;
            }
        }
    }
    // Called with every id already on the sheet, so new ids never collide with them.
    void reserve(const QString& id) { used_.insert(id); }

private:
    Sketch& sk_;
    Document& d_;
    double tol_;
    std::map<std::pair<long long, long long>, std::vector<int>> grid_;
    std::set<QString> used_;
    int counter_ = 0;
};

// Groups of points known to share a coordinate: a second relation saying so would repeat.
class Same {
public:
    // Finds the group of id, creating a one-member group for an unseen id. The loop halves the
    // path on the way up, so later lookups are shorter.
    int find(const QString& id)
    {
        auto it = index_.find(id);
        int i = it == index_.end() ? add(id) : it->second;
        while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
        return i;
    }
    // Returns false when a and b were already in one group, which tells callers a relation would
    // repeat. With A–B and B–C known level, a line A–C joins nothing and gets no horizontal
    // relation.
    bool join(const QString& a, const QString& b)
    {
        const int x = find(a), y = find(b);
        if (x == y) return false;
        parent_[x] = y;
        return true;
    }

private:
    int add(const QString& id)
    {
        index_[id] = int(parent_.size());
        parent_.push_back(int(parent_.size()));
        return parent_.back();
    }
    std::map<QString, int> index_;
    std::vector<int> parent_;
};

// What the file holds, read as pairs of lines (group code, value) without interpreting
// them: the kinds of the entities of its ENTITIES section, its version.
struct Outline {
    // sections is set once any SECTION marker is seen; without one the file is refused.
    bool sections = false;
    bool utf8 = false;
    // Counts by entity type name, from the ENTITIES section only.
    std::map<QString, int> entities;
};

// Walks the text two lines at a time as group code and value, stopping at the first code that is
// not an integer; each line is trimmed and cut to 256 bytes. A SECTION marker followed by code 2
// names the current section, and ENDSEC clears it. VERTEX and SEQEND are left out because they
// belong to a POLYLINE, which is counted once. The version is the code 1 value that follows a code
// 9 naming $ACADVER.
Outline outline(const QByteArray& text)
{
    Outline o;
    QString section, variable;
    bool named = false;
    qsizetype from = 0;
    auto next = [&](QByteArray* line) {
        if (from >= text.size()) return false;
        qsizetype end = text.indexOf('\n', from);
        if (end < 0) end = text.size();
        *line = text.mid(from, std::min<qsizetype>(end - from, 256)).trimmed();
        // Without a final newline, end is the text's size and from moves past it, so the next call
        // returns false.
        from = end + 1;
        return true;
    };
    QByteArray code, value;
    while (next(&code) && next(&value)) {
        bool ok = false;
        const int c = code.toInt(&ok);
        if (!ok) break;
        if (c == 0) {
            named = value == "SECTION";
            o.sections |= named;
            if (value == "ENDSEC") section.clear();
            else if (section == "ENTITIES" && value != "SEQEND" && value != "VERTEX" && !value.isEmpty())
                ++o.entities[QString::fromLatin1(value.left(40))];
        } else if (c == 2 && named) {
            section = QString::fromLatin1(value);
            named = false;
        } else if (c == 9) {
            variable = QString::fromLatin1(value);
        } else if (c == 1 && variable == "$ACADVER") {
            o.utf8 = value >= "AC1021";  // DXF 2007 and later are UTF-8
        }
    }
    return o;
}

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

// A text DXF begins with a group code on its own line: 0 before SECTION, or 999 before a comment.
QString notDxf(const QByteArray& text)
{
    // Returns why the text is refused, or an empty string when its start looks like text DXF.
    // Blank lines before the first non-blank one are skipped; after it, the next line is taken
    // even if blank.
    if (text.trimmed().isEmpty()) return "il est vide";
    if (text.startsWith("AutoCAD Binary DXF"))
        return "c'est un DXF binaire, qui n'est pas lu : enregistrez-le en DXF texte (ASCII)";
    QList<QByteArray> first;
    qsizetype from = 0;
    while (first.size() < 2 && from < text.size()) {
        qsizetype end = text.indexOf('\n', from);
        if (end < 0) end = text.size();
        const QByteArray line = text.mid(from, end - from).trimmed();
        from = end + 1;
        if (!line.isEmpty() || !first.isEmpty()) first << line;
    }
    const QByteArray code = first.value(0);
    // A three-byte mark at the very start of the text is removed before the first line is
    // compared.
    if (code.startsWith("\xEF\xBB\xBF")) first[0] = code.mid(3);
    if ((first.value(0) == "0" && first.value(1) == "SECTION") || first.value(0) == "999") return {};
    return "ce n'est pas un fichier DXF (texte)";
}

// Joins the counts in key order: {"ARC": 1, "LINE en double": 2} gives "3 entités non importées :
// 1 ARC, 2 LINE en double". The result is empty when nothing was skipped.
QString listOf(const std::map<QString, int>& skipped)
{
    int total = 0;
    QStringList parts;
    for (const auto& [kind, n] : skipped) {
        total += n;
        parts << QString("%1 %2").arg(n).arg(kind);
    }
    if (!total) return {};
    return QString("%1 %2 : %3").arg(total).arg(total > 1 ? "entités non importées" : "entité non importée",
                                              parts.join(", "));
}

// What the DXF holds and was not taken, by kind; dxflib reports both kinds of polylines alike.
std::map<QString, int> notTaken(const Outline& o, const Gatherer& g)
{
    // Every kind in the outline is compared with what the Gatherer took, so kinds it never takes,
    // such as TEXT or INSERT, show in full. Both polyline kinds are pooled against the single
    // POLYLINE count. The remainder is named POLYLINE if the file had any, else LWPOLYLINE: 3
    // LWPOLYLINE with 2 taken give LWPOLYLINE 1.
    std::map<QString, int> seen = o.entities, skipped;
    const int polylines = seen["POLYLINE"] + seen["LWPOLYLINE"];
    int polylinesLeft = polylines - (g.taken.count("POLYLINE") ? g.taken.at("POLYLINE") : 0);
    seen.erase("POLYLINE"), seen.erase("LWPOLYLINE");
    for (const auto& [kind, n] : seen) {
        const int t = g.taken.count(kind) ? g.taken.at(kind) : 0;
        if (n > t) skipped[kind] = n - t;
    }
    if (polylinesLeft > 0) skipped[o.entities.count("POLYLINE") ? "POLYLINE" : "LWPOLYLINE"] = polylinesLeft;
    return skipped;
}

// The sheet's sketch of `d` made from the DXF's entities: ends within the join tolerance
// become one point, lines near horizontal or vertical get those relations; what is left out
// is counted in `skipped`. Each step returns how many entities it made.
class Builder {
public:
    // Ids of everything already on the sheet are reserved, so the Pool never reuses them.
    Builder(Document& d, const DxfImportOptions& options, std::map<QString, int>& skipped)
        : d_(d), sk_(d.sheet), pool_(sk_, d, options.joinTolerance), options_(options), skipped_(skipped)
    {
        for (const auto& p : sk_.points) pool_.reserve(p.id);
        for (const auto& s : sk_.segments) pool_.reserve(s.id);
    }

    // Circles and arcs first: a line ending on a centre takes it as its end.
    int rounds(const std::vector<RawRound>& rs)
    {
        // A circle needs only its centre; an arc also pools both of its ends.
        int made = 0;
        for (const auto& r : rs) {
            const QString layer = layerOf(r.layer);
            Segment s;
            s.layer = layer;
            s.centre = pool_.at(r.centre, layer);
            if (r.full) {
                s.kind = SegmentKind::Circle;
                s.radius = r.radius;
            } else {
                s.kind = SegmentKind::Arc;
                s.p1 = pool_.at(r.from, layer);
                s.p2 = pool_.at(r.to, layer);
                s.clockwise = r.clockwise;
                // Ends within the join tolerance of each other, or of the centre, become the same
                // point and would leave no arc, so it is skipped as too small.
                if (s.p1 == s.p2 || s.p1 == s.centre) {
                    skip(r.kind + " trop petit");
                    continue;
                }
            }
            s.id = pool_.freeId(s.kind == SegmentKind::Circle ? "C" : "A");
            s.serial = d_.nextSerial++;
            sk_.segments.push_back(std::move(s));
            ++made;
    }
    return made;
    }

    int lines(const std::vector<RawLine>& ls)
    {
        std::set<std::pair<QString, QString>> drawn;
        // Clamped below 45°, so no direction can be both near horizontal and near vertical.
        const double tol = std::clamp(options_.axisDegrees, 0.0, 44.9);
        int made = 0;
        for (const auto& l : ls) {
            const QString layer = layerOf(l.layer);
            // Both ends go through the Pool, so an end within the tolerance of a circle or arc
            // centre made earlier becomes that centre.
            const QString a = pool_.at(l.a, layer), b = pool_.at(l.b, layer);
            if (a == b) {
                skip(l.kind + " de longueur nulle");
                continue;
            }
            // Keyed on the unordered pair of end ids, so a line over the same ends, drawn either
            // way round, is a duplicate.
            if (!drawn.insert(std::minmax(a, b)).second) {
                skip(l.kind + " en double");
                continue;
            }
            Segment s;
            s.kind = SegmentKind::Line;
            s.layer = layer;
            s.p1 = a, s.p2 = b;
            s.id = pool_.freeId("L");
            s.serial = d_.nextSerial++;
            const QPointF u = l.b - l.a;
            // The angle from the horizontal, between 0 and 90°, measured on the DXF coordinates. A
            // direction (100, 1) gives about 0.57°, so it is horizontal with any tolerance of 0.6°
            // or more.
            const double angle = std::atan2(std::abs(u.y()), std::abs(u.x())) * kDeg;
            Relation r;
            // A relation is added only when the join links two groups not yet known level or
            // plumb, so chains of lines never get redundant relations.
            if (angle <= tol && sameY_.join(a, b)) r.type = "horizontal";
            else if (angle >= 90 - tol && sameX_.join(a, b)) r.type = "vertical";
            if (!r.type.isEmpty()) {
                r.refs = {s.id};
                r.serial = d_.nextSerial++;
                sk_.relations.push_back(r);
            }
            sk_.segments.push_back(std::move(s));
            ++made;
    }
    return made;
    }

    // A line through a circle's or an arc's centre holds the centre on it (unless the
    // sketch says so already: the centre on a horizontal or vertical line's level).
    void centresOnLines()
    {
        // Linear lookup of a point's position by id; an unknown id gives the origin.
        auto at = [&](const QString& id) {
            for (const auto& p : sk_.points)
                if (p.id == id) return QPointF(p.x, p.y);
            return QPointF();
        };
        // At most 2000 centres are considered, in segment order.
        std::vector<std::pair<QString, QPointF>> centres;
        for (const auto& s : sk_.segments)
            if ((s.kind == SegmentKind::Circle || s.kind == SegmentKind::Arc) && centres.size() < 2000)
                centres.emplace_back(s.centre, at(s.centre));
        std::vector<Relation> through;
        // Segments already on the sheet before the import are checked as well as the new ones.
        for (const auto& s : sk_.segments) {
            if (s.kind != SegmentKind::Line || centres.empty()) continue;
            const QPointF a = at(s.p1), b = at(s.p2), u = b - a;
            const double len = std::hypot(u.x(), u.y());
            // A line counts as horizontal or vertical here when its ends share a Same group,
            // whether through its own relation or through a chain of others.
            const bool horizontal = sameY_.find(s.p1) == sameY_.find(s.p2);
            const bool vertical = sameX_.find(s.p1) == sameX_.find(s.p2);
            for (const auto& [id, c] : centres) {
                if (id == s.p1 || id == s.p2) continue;
                // along is the centre's projection onto the line from p1, and off is its distance
                // from the line. Only centres strictly between the ends and within the join
                // tolerance of the line qualify.
                const double along = QPointF::dotProduct(c - a, u) / len;
                const double off = std::abs(u.x() * (c.y() - a.y()) - u.y() * (c.x() - a.x())) / len;
                if (off > std::max(options_.joinTolerance, 1e-9) || along <= 0 || along >= len) continue;
                // A level line whose p1 is already in the centre's group already holds the centre
                // on it, so no relation is added.
                if ((horizontal && sameY_.find(id) == sameY_.find(s.p1)) ||
                    (vertical && sameX_.find(id) == sameX_.find(s.p1)))
                    continue;
                // Joining records the new fact, so a later collinear line at the same level skips
                // this centre.
                if (horizontal) sameY_.join(id, s.p1);
                if (vertical) sameX_.join(id, s.p1);
                Relation r;
                r.type = "onLine";
                r.refs = {id, s.id};
                r.serial = d_.nextSerial++;
                through.push_back(r);
            }
    }
    // Relations are gathered first and appended in one go at the end.
    sk_.relations.insert(sk_.relations.end(), through.begin(), through.end());
    }

    // A lone point becomes a new sketch point or lands on an existing imported point; either way
    // it counts as made.
    int points(const std::vector<RawPoint>& ps)
    {
        int made = 0;
        for (const auto& p : ps) {
            pool_.at(p.at, layerOf(p.layer));
            ++made;
    }
    return made;
    }

    // The layers the entities were put on.
    const std::set<QString>& layersUsed() const { return layersUsed_; }

private:
    // DXF layer 0 and unnamed layers go to kDefault; every name returned is recorded for
    // takeLayers.
    QString layerOf(const QString& dxfName)
    {
        const QString n = dxfName.isEmpty() || dxfName == "0" ? kDefault : dxfName;
        layersUsed_.insert(n);
        return n;
    }
    void skip(const QString& kind) { ++skipped_[kind]; }

    Document& d_;
    Sketch& sk_;
    Pool pool_;
    const DxfImportOptions& options_;
    std::map<QString, int>& skipped_;
    std::set<QString> layersUsed_;
    Same sameX_, sameY_;  // points known on one vertical, on one horizontal
};

// The DXF's layers: their looks kept, "0" is the drawing's own "Schema"; then a layer for
// each one used that the drawing lacks.
void takeLayers(Document& d, const std::vector<DxfLayer>& layers, const std::set<QString>& used)
{
    // Layer 0 and Defpoints, in any case, are not copied. A DXF layer matching one in the drawing
    // overwrites its colour, style, thickness and visibility. Names used by entities but absent
    // from the drawing then get a layer with default looks; this covers kDefault and layers
    // missing from the DXF's table.
    for (const auto& l : layers) {
        if (l.name == "0" || l.name.compare("Defpoints", Qt::CaseInsensitive) == 0) continue;
        const int i = d.layerIndex(l.name);
        Layer* x = nullptr;
        if (i >= 0) {
            x = &d.layers[i];
        } else {
            d.layers.push_back(Layer{});
            x = &d.layers.back();
            x->name = l.name;
        }
        x->colour = l.colour;
        x->style = l.style;
        x->thickness = l.thickness;
        x->visible = l.visible;
    }
    for (const QString& n : used)
        if (d.layerIndex(n) < 0) {
            Layer x;
            x.name = n;
            d.layers.push_back(x);
        }
}

} // namespace

// Changes into only on success: all the work is done on a copy, so any failure leaves the caller's
// document as it was. notImported is cleared first, and error gets a French message naming the
// file.
bool importDxfText(const QByteArray& text, const QString& name, const DxfImportOptions& options, Document& into,
                   QString* notImported, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error) *error = "Le fichier « " + name + " » n'est pas importé : " + why + ".";
        return false;
    };
    if (notImported) notImported->clear();
    if (const QString why = notDxf(text); !why.isEmpty()) return fail(why);

    const Outline o = outline(text);
    if (!o.sections) return fail("ce n'est pas un fichier DXF (texte)");
    Gatherer g;
    g.utf8 = o.utf8;
    try {
        // dxflib reads from a stream over the whole text; any exception it throws becomes a
        // failure.
        std::istringstream in(text.toStdString());
        DL_Dxf dxf;
        dxf.in(in, &g);
        // A polyline still pending at the end of the file is flushed here.
        g.flush();
    } catch (...) {
        return fail("sa lecture a échoué (fichier DXF endommagé)");
    }
    // Counted before the Builder adds its own reasons (too small, zero length, duplicate) to the
    // same map.
    std::map<QString, int> skipped = notTaken(o, g);
    Document d = into;
    Builder b(d, options, skipped);
    // Order matters. Rounds come first so that line ends snap onto centres, and lines come before
    // centresOnLines because it relies on the Same groups that lines fill.
    int made = b.rounds(g.rounds);
    made += b.lines(g.lines);
    b.centresOnLines();
    made += b.points(g.points);
    // Fails when no segment or point came out, listing what was skipped.
    if (!made) {
        const QString list = listOf(skipped);
        return fail("il ne contient rien à importer (lignes, polylignes, cercles, arcs ou points)" +
                    (list.isEmpty() ? QString() : " ; " + list));
    }

    // Layers are added after building, so they include the ones the entities were actually put on.
    takeLayers(d, g.layers, b.layersUsed());

    // Solved once as a drawing opened from a file would be: lines made horizontal or
    // vertical straighten, ends shared by arcs take their radius.
    {
        DrawingDoc solved(d, {});
        // Any contradiction the solver reports refuses the whole import.
        if (!solved.problems().isEmpty())
            return fail("ses relations se contredisent : " + solved.problems().join(" ; "));
        d = solved.model();
    }
    into = std::move(d);
    if (notImported) *notImported = listOf(skipped);
    return true;
}

// Checks the path and refuses files over kMaxBytes, then passes the text and the bare file name
// on.
bool importDxf(const QString& path, const DxfImportOptions& options, Document& into, QString* notImported,
               QString* error)
{
    const QString name = fileName(path);
    auto fail = [&](const QString& why) {
        if (error) *error = "Le fichier « " + name + " » n'est pas importé : " + why + ".";
        return false;
    };
    const QFileInfo info(path);
    if (!info.exists()) return fail("il n'existe pas");
    if (!info.isFile()) return fail("ce n'est pas un fichier");
    if (info.size() > kMaxBytes) return fail("il dépasse 64 Mio");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return fail("il ne peut pas être lu (" + f.errorString() + ")");
    // One byte beyond the limit is read, so a file that grew after the size check is still caught.
    const QByteArray text = f.read(kMaxBytes + 1);
    if (text.size() > kMaxBytes) return fail("il dépasse 64 Mio");
    return importDxfText(text, name, options, into, notImported, error);
}

} // namespace drawing
