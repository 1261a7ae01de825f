/*
 * Implements the editor's commands. Each user command hands its change to step(), which snapshots
 * the document, runs the change and either restores the snapshot or records an undo entry holding
 * both snapshots. Inside a change, snapPoint creates points and ties them with relate() to
 * whatever they snapped to, newSegment adds entities, and satisfy() moves the geometry so every
 * constraint holds again. relate() and fixPoint() test the constraint system for dependence before
 * touching the sketch, and namedConstraints gives each equation the French label used in refusal
 * messages. message_ is cleared when step, undo or redo starts, and refuse() sets it.
 */
#include "editor.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace drawing {

namespace {

// Angle threshold in degrees used by axis(), measured from the nearer axis.
constexpr double kAxisDegrees = 4;  // a line this close to horizontal or vertical is made so

enum class Role { Other, Point, Line, Round };

} // namespace

// A step fails when the change returns false or leaves more redundant equations than before.
// Either way the document is restored to the snapshot and its modified flag is put back, so a
// refused command leaves no trace in the history.
bool Editor::step(const QString& label, const std::function<bool()>& change)
{
    message_.clear();
    // Taken before the change runs: it serves both to restore on failure and as the undo entry's
    // "before" state.
    Snapshot before = doc_.snapshot();
    // Kept so that a refused step does not leave the document marked as modified.
    const bool wasModified = doc_.modified();
    // The redundancy count before the change; worse() compares against it after the change.
    const int redundant = redundancy();
    // An edit may hold where it was made and only repeat the sketch where the sketch had to
    // go for it (a midpoint on a point already on the line): checked where it went.
    auto worse = [&] {
        // Only a rise counts as worse; the same count or fewer repeated equations is accepted.
        if (redundancy() <= redundant) return false;
        SketchEngine& e = engine();
        const SketchIndex& ix = e.index();
        const std::vector<double> x = e.params();
        const std::vector<Constraint> cons = namedConstraints(ix, x.data());
        const QString names = conflictNames(conflicting(ix, cons, x.data()), cons);
        // refuse() stores the message and returns false, so worse() returns true and the step is
        // rolled back.
        return !refuse("« " + label + " » répète ce que l'esquisse dit déjà ou la contredit" +
                       (names.isEmpty() ? QString() : " : " + names) + ". Rien n'a été changé.");
    };
    // Short-circuit: worse() is evaluated only when the change itself succeeded.
    if (!change() || worse()) {
        doc_.restore(before);
        doc_.setModified(wasModified);
        doc_.redraw();
        return false;
    }
    doc_.rebuild();
    // The entry keeps the label and both snapshots: undo restores `before`, redo restores `after`.
    doc_.history().push({label, std::move(before), doc_.snapshot()});
    doc_.setModified(true);
    doc_.touch();
    doc_.redraw();
    return true;
}

// Counted on the engine's current parameter values, with the sketch's full constraint list.
int Editor::redundancy()
{
    SketchEngine& e = engine();
    const SketchIndex& ix = e.index();
    const std::vector<double> x = e.params();
    return drawing::redundancy(ix, sketchConstraints(ix, sketch(), x.data()), x.data());
}

bool Editor::undo()
{
    message_.clear();
    if (!canUndo()) return false;
    doc_.restore(doc_.history().undo().before);
    // The modified flag follows whether the history is back at its clean point, rather than being
    // set unconditionally.
    doc_.setModified(!doc_.history().atClean(), false);
    doc_.redraw();
    return true;
}

bool Editor::redo()
{
    message_.clear();
    if (!canRedo()) return false;
    doc_.restore(doc_.history().redo().after);
    doc_.setModified(!doc_.history().atClean(), false);
    doc_.redraw();
    return true;
}

// Searches points first, then segments, by id. Returns 0 when the id is absent, the same value the
// add commands return on refusal.
std::uint64_t Editor::serialOf(const QString& id)
{
    const Sketch& sk = sketch();
    for (const auto& p : sk.points)
        if (p.id == id) return p.serial;
    for (const auto& s : sk.segments)
        if (s.id == id) return s.serial;
    return 0;
}

// Returns an empty id when the serial is unknown or belongs to a view other than the edited one.
QString Editor::idOf(std::uint64_t serial)
{
    const Located* l = doc_.find(serial);
    if (!l || l->view != doc_.editedView()) return {};
    if (const Point* p = l->point()) return p->id;
    if (const Segment* s = l->segment()) return s->id;
    return {};
}

// Points win outright: if any point lies within tolerance, it is returned before any segment is
// tried. bestD starts at the tolerance, so nothing farther away is ever taken.
Snap Editor::snap(QPointF p, double tolerance, const QStringList& ignore)
{
    Snap best;
    double bestD = tolerance;
    const Sketch& sk = sketch();
    for (const auto& pt : sk.points) {
        if (ignore.contains(pt.id)) continue;
        // Of points drawn on one another, the fixed one, else the first drawn: what the
        // others are tied to.
        const double d = QLineF(p, QPointF(pt.x, pt.y)).length();
        // The first point found only needs to be within range, but later points must be closer by
        // more than 1e-9. Among points at the same spot the first one drawn is therefore kept,
        // unless the next line applies.
        const bool closer = best.kind != Snap::OnPoint ? d <= bestD : d < bestD - 1e-9;
        // Example: a free point A and a fixed point B at the same spot, with A first. A is taken,
        // then B, at an equal distance and fixed, replaces it.
        const bool asNearButFixed = best.kind == Snap::OnPoint && std::abs(d - bestD) <= 1e-9 && pt.fixed;
        if (closer || asNearButFixed) bestD = d, best = {Snap::OnPoint, pt.id, QPointF(pt.x, pt.y)};
    }
    if (best.kind == Snap::OnPoint) return best;
    auto pointAt = [&](const QString& id) {
        for (const auto& pt : sk.points)
            if (pt.id == id) return QPointF(pt.x, pt.y);
        // NaN for an unknown id; the checks below then skip the segment, because comparisons with
        // NaN are false.
        return QPointF(qQNaN(), qQNaN());
    };
    for (const auto& s : sk.segments) {
        if (ignore.contains(s.id)) continue;
        if (s.kind == SegmentKind::Line) {
            const QPointF a = pointAt(s.p1), b = pointAt(s.p2);
            const QPointF ab = b - a;
            const double len2 = QPointF::dotProduct(ab, ab);
            // Skips zero-length lines and lines with an unknown end (NaN length).
            if (!(len2 > 0)) continue;
            // Onto the segment as drawn (its infinite line is what the relation holds to).
            const double t = std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0);
            const QPointF foot = a + t * ab;
            const double d = QLineF(p, foot).length();
            // Segments use <=, so of two at equal distance the later one wins.
            if (d <= bestD) bestD = d, best = {Snap::OnLine, s.id, foot};
        } else if (s.kind == SegmentKind::Circle || s.kind == SegmentKind::Arc) {
            const QPointF c = pointAt(s.centre);
            // An arc's radius is the distance from its centre to its first end.
            const double r = s.kind == SegmentKind::Circle ? s.radius : QLineF(c, pointAt(s.p1)).length();
            const double dc = QLineF(c, p).length();
            // Skips a degenerate round, and a pointer exactly at the centre, where the radial
            // direction is undefined.
            if (!(r > 0) || !(dc > 0)) continue;
            // Radial projection of the pointer onto the circle.
            const QPointF on = c + (p - c) * (r / dc);
            if (s.kind == SegmentKind::Arc) {
                // Only on the arc as drawn.
                auto ang = [&](QPointF q) { return std::atan2(q.y() - c.y(), q.x() - c.x()); };
                double a0 = ang(pointAt(s.p1)), a1 = ang(pointAt(s.p2)), a = ang(on);
                // After the swap the arc always runs counterclockwise from a0 to a1.
                if (s.clockwise) std::swap(a0, a1);
                // Maps any angle into [0, 2π).
                auto norm = [](double v) { return std::fmod(std::fmod(v, 2 * M_PI) + 2 * M_PI, 2 * M_PI); };
                // Example: a0=0, a1=π/2 and a projected angle of π. Since norm(π)=π exceeds the
                // sweep of π/2, the point is off the arc and is skipped.
                if (norm(a - a0) > norm(a1 - a0)) continue;
            }
            // The distance to a round is the gap between the pointer's distance from the centre
            // and the radius.
            const double d = std::abs(dc - r);
            if (d <= bestD) bestD = d, best = {Snap::OnRound, s.id, on};
        }
    }
    return best;
}

// Absolute components make the result independent of the line's direction, so the angle stays
// within 0..90°.
int Editor::axis(QPointF a, QPointF b)
{
    const QPointF d = b - a;
    // A zero-length line has no direction and counts as neither.
    if (QLineF(a, b).length() < 1e-9) return 0;
    // Example: d=(10, 0.5) gives about 2.86°, which is within 4°, so the result is 1 (horizontal).
    const double deg = std::atan2(std::abs(d.y()), std::abs(d.x())) * 180 / M_PI;
    if (deg <= kAxisDegrees) return 1;
    if (deg >= 90 - kAxisDegrees) return 2;
    return 0;
}

// Creates a point at the snapped position, or at p when nothing was snapped, and ties it to the
// snapped entity. An empty result means relate() refused, and the caller's step then fails.
QString Editor::snapPoint(QPointF p, const Snap& s)
{
    const QPointF at = s.kind == Snap::None ? p : s.at;
    const QString id = doc_.newPoint(at);
    // Marks the edited view's structure changed before relate() reads the engine's index.
    doc_.structureChanged(doc_.editedView());
    switch (s.kind) {
    case Snap::None: break;
    case Snap::OnPoint:
        if (!relate("coincident", {id, s.id}, 1)) return {};
        break;
    case Snap::OnLine:
        if (!relate("onLine", {id, s.id}, 1)) return {};
        break;
    case Snap::OnRound:
        if (!relate("onCircle", {id, s.id}, 1)) return {};
        break;
    }
    return id;
}

std::uint64_t Editor::newSegment(SegmentKind kind, const QString& centre, const QString& p1, const QString& p2,
                                 double radius, bool construction)
{
    Segment s;
    s.kind = kind;
    s.centre = centre;
    s.p1 = p1;
    s.p2 = p2;
    s.radius = radius;
    s.construction = construction;
    // Returns the serial the document gives the new segment.
    return doc_.newSegment(std::move(s));
}

std::uint64_t Editor::addPoint(QPointF p, const Snap& s)
{
    // Captured by reference and returned only if the step succeeds; otherwise the result is 0.
    std::uint64_t made = 0;
    return step("Point", [&] {
        const QString id = snapPoint(p, s);
        if (id.isEmpty()) return false;
        made = serialOf(id);
        return true;
    }) ? made : 0;
}

std::uint64_t Editor::addLine(QPointF a, const Snap& sa, QPointF b, const Snap& sb, bool construction,
                              bool straighten)
{
    std::uint64_t made = 0;
    return step(construction ? "Ligne de construction" : "Ligne", [&] {
        const QPointF pa = sa.kind == Snap::None ? a : sa.at;
        QPointF pb = sb.kind == Snap::None ? b : sb.at;
        // Both ends snapped to the same point would make a line of zero length between one point
        // and itself.
        if (sa.kind == Snap::OnPoint && sb.kind == Snap::OnPoint && sa.id == sb.id)
            return refuse("Une ligne relie deux points distincts : ses deux extrémités sont sur le même point.");
        const int dir = straighten ? axis(pa, pb) : 0;
        // Only an unsnapped end b is straightened, so a snapped end keeps its place. Example:
        // a=(0,0), b=(20,1) gives dir 1 and pb=(20,0).
        if (dir && sb.kind == Snap::None) pb = dir == 1 ? QPointF(pb.x(), pa.y()) : QPointF(pa.x(), pb.y());
        // Checked after straightening, on the final positions.
        if (QLineF(pa, pb).length() < 1e-6) return refuse("Une ligne doit avoir une longueur.");
        const QString p1 = snapPoint(pa, sa);
        if (p1.isEmpty()) return false;
        const QString p2 = snapPoint(pb, sb);
        if (p2.isEmpty()) return false;
        made = newSegment(SegmentKind::Line, {}, p1, p2, 0, construction);
        const QString id = idOf(made);
        // Straightened by a relation, unless the sketch already holds it so.
        if (dir && !relate(dir == 1 ? "horizontal" : "vertical", {id}, 1, true)) return false;
        return satisfy();
    }) ? made : 0;
}

std::uint64_t Editor::addCircle(QPointF c, const Snap& sc, double radius)
{
    std::uint64_t made = 0;
    return step("Cercle", [&] {
        // The negated comparison also rejects NaN; isfinite rejects infinity.
        if (!(radius > 1e-6) || !std::isfinite(radius)) return refuse("Un cercle doit avoir un rayon.");
        const QString centre = snapPoint(c, sc);
        if (centre.isEmpty()) return false;
        made = newSegment(SegmentKind::Circle, centre, {}, {}, radius);
        return satisfy();
    }) ? made : 0;
}

std::uint64_t Editor::addArc(QPointF c, const Snap& sc, QPointF start, const Snap& ss, QPointF end, const Snap& se)
{
    std::uint64_t made = 0;
    return step("Arc", [&] {
        const QPointF pc = sc.kind == Snap::None ? c : sc.at;
        const QPointF ps = ss.kind == Snap::None ? start : ss.at;
        QPointF pe = se.kind == Snap::None ? end : se.at;
        const double r = QLineF(pc, ps).length();
        const double re = QLineF(pc, pe).length();
        if (!(r > 1e-6) || !(re > 1e-6)) return refuse("Un arc doit avoir un rayon.");
        // The end on the circle of the start: the arc's points are at one distance.
        if (se.kind == Snap::None) pe = pc + (pe - pc) * (r / re);
        // Refused when start and end coincide after that projection.
        if (QLineF(ps, pe).length() < 1e-6) return refuse("Un arc va d'un point à un autre.");
        const QString centre = snapPoint(pc, sc);
        if (centre.isEmpty()) return false;
        const QString p1 = snapPoint(ps, ss);
        if (p1.isEmpty()) return false;
        const QString p2 = snapPoint(pe, se);
        if (p2.isEmpty()) return false;
        made = newSegment(SegmentKind::Arc, centre, p1, p2);
        return satisfy();
    }) ? made : 0;
}

const QStringList& Editor::relationTypes()
{
    // The relation type names as stored in the file.
    static const QStringList types = {"coincident", "fixed",         "horizontal",  "vertical",
                                      "onLine",     "midpoint",      "onCircle",    "parallel",
                                      "perpendicular", "equalLength", "lengthRatio", "equalRadius"};
    return types;
}

QString Editor::relationName(const QString& type)
{
    static const std::map<QString, QString> names = {
        {"coincident", "Coïncidence"},      {"fixed", "Fixe"},
        {"horizontal", "Horizontale"},      {"vertical", "Verticale"},
        {"onLine", "Point sur ligne"},      {"midpoint", "Milieu"},
        {"onCircle", "Point sur cercle"},   {"parallel", "Parallèles"},
        {"perpendicular", "Perpendiculaires"}, {"equalLength", "Longueurs égales"},
        {"lengthRatio", "Rapport de longueurs"}, {"equalRadius", "Rayons égaux"}};
    auto it = names.find(type);
    // An unknown type is returned unchanged as its own name.
    return it == names.end() ? type : it->second;
}

namespace {

// Selected ids grouped by role. `others` counts anything outside the edited view or of another
// kind.
struct Roles {
    QStringList points, lines, rounds;
    int others = 0;
};

} // namespace

// Serials that are unknown or in another view count as others.
static Roles rolesOf(DrawingDoc& doc, const std::vector<std::uint64_t>& selection)
{
    Roles r;
    for (std::uint64_t s : selection) {
        const Located* l = doc.find(s);
        if (!l || l->view != doc.editedView()) {
            ++r.others;
            continue;
        }
        if (const Point* p = l->point()) r.points << p->id;
        else if (const Segment* g = l->segment()) {
            if (g->kind == SegmentKind::Line) r.lines << g->id;
            else if (g->kind == SegmentKind::Circle || g->kind == SegmentKind::Arc) r.rounds << g->id;
            else ++r.others;
        } else {
            ++r.others;
        }
    }
    return r;
}

bool Editor::fits(const QString& t, const std::vector<std::uint64_t>& selection)
{
    const Roles r = rolesOf(doc_, selection);
    // Any item in the selection that plays no role makes every relation unfit.
    if (r.others) return false;
    const auto P = r.points.size(), L = r.lines.size(), R = r.rounds.size();
    if (t == "coincident") return P == 2 && !L && !R;
    if (t == "fixed") return P >= 1 && !L && !R;
    // Horizontal or vertical fits one or more lines, or exactly two points.
    if (t == "horizontal" || t == "vertical") return (L >= 1 && !P && !R) || (P == 2 && !L && !R);
    if (t == "onLine" || t == "midpoint") return P == 1 && L == 1 && !R;
    if (t == "onCircle") return P == 1 && R == 1 && !L;
    if (t == "parallel" || t == "perpendicular" || t == "equalLength" || t == "lengthRatio")
        return L == 2 && !P && !R;
    if (t == "equalRadius") return R == 2 && !P && !L;
    return false;
}

bool Editor::addRelation(const QString& t, const std::vector<std::uint64_t>& selection, double ratio)
{
    // Checked before step() runs, so an unfit selection only sets the message and adds nothing to
    // the history.
    if (!fits(t, selection)) {
        message_ = "La relation « " + relationName(t) + " » ne s'applique pas à la sélection.";
        return false;
    }
    const Roles r = rolesOf(doc_, selection);
    return step(relationName(t), [&] {
        if (t == "fixed") {
            // Each point is fixed in turn. If any one is refused, the whole step restores every
            // point.
            for (const QString& p : r.points)
                if (!fixPoint(p)) return false;
            return true;
        }
        if ((t == "horizontal" || t == "vertical") && r.points.size() == 2) {
            // Two points level or plumb: a construction line between them carries it.
            const QString id = idOf(newSegment(SegmentKind::Line, {}, r.points[0], r.points[1], 0, true));
            return relate(t, {id}) && satisfy();
        }
        if (t == "horizontal" || t == "vertical") {
            for (const QString& l : r.lines)
                if (!relate(t, {l})) return false;
            return satisfy();
        }
        // The ratio is validated only for lengthRatio; the other types ignore it.
        if (t == "lengthRatio" && !(ratio > 0 && std::isfinite(ratio)))
            return refuse("Le rapport de longueurs doit être un nombre positif.");
        QStringList refs;
        // The refs order puts the point before the line or the round.
        if (t == "coincident") refs = r.points;
        else if (t == "onLine" || t == "midpoint") refs = {r.points[0], r.lines[0]};
        else if (t == "onCircle") refs = {r.points[0], r.rounds[0]};
        else if (t == "equalRadius") refs = r.rounds;
        else refs = r.lines;
        QStringList names;
        for (const auto& id : refs) names << displayName(id);
        return relate(t, refs, ratio) &&
               satisfy("La relation « " + relationName(t) + " » (" + names.join(", ") + ")");
    });
}

// Tries, in order, a note attached to the id with non-blank text; then, for a line, its two end
// markers joined, e.g. markers A and B give "ligne AB"; then the segment's kind and id. Any id
// that is not a segment falls through to "point id".
QString Editor::displayName(const QString& id)
{
    // A marker's text; a line by its ends; else what the entity is.
    for (const auto& n : sketch().notes)
        if (n.attachedTo == id && !n.text.trimmed().isEmpty()) return n.text.trimmed();
    for (const auto& s : sketch().segments) {
        if (s.id != id) continue;
        auto marker = [&](const QString& p) -> QString {
            for (const auto& n : sketch().notes)
                if (n.attachedTo == p && !n.text.trimmed().isEmpty()) return n.text.trimmed();
            return {};
        };
        const QString a = marker(s.p1), b = marker(s.p2);
        const QString kind = s.kind == SegmentKind::Line     ? "ligne"
                             : s.kind == SegmentKind::Circle ? "cercle"
                             : s.kind == SegmentKind::Arc    ? "arc"
                                                             : "spline";
        if (s.kind == SegmentKind::Line && !a.isEmpty() && !b.isEmpty()) return kind + " " + a + b;
        return kind + " " + id;
    }
    return "point " + id;
}

// Labels are assigned by position. One constraint per arc comes first, then one per relation that
// relationConstraint accepts, and all the rest are dimensions, whose existing labels are wrapped.
// The k < size checks stop the labelling from running past the list.
std::vector<Constraint> Editor::namedConstraints(const SketchIndex& ix, const double* x)
{
    std::vector<Constraint> cons = sketchConstraints(ix, sketch(), x);
    // The same order as sketchConstraints: the arcs, the relations that are equations,
    // the driving dimensions.
    size_t k = 0;
    for (const auto& s : sketch().segments)
        if (s.kind == SegmentKind::Arc && k < cons.size()) cons[k++].label = "arc " + displayName(s.id);
    Constraint c;
    for (const auto& r : sketch().relations) {
        if (!relationConstraint(ix, r, c)) continue;
        QStringList names;
        for (const auto& id : r.refs) names << displayName(id);
        if (k < cons.size()) cons[k++].label = relationName(r.type) + " (" + names.join(", ") + ")";
    }
    for (; k < cons.size(); ++k) cons[k].label = "cote « " + cons[k].label + " »";
    return cons;
}

// Skips indices that are out of range and labels already listed.
QString Editor::conflictNames(const std::vector<int>& which, const std::vector<Constraint>& cons) const
{
    QStringList names;
    for (int i : which)
        if (i >= 0 && i < int(cons.size()) && !names.contains(cons[i].label)) names << cons[i].label;
    return names.join(", ");
}

bool Editor::relate(const QString& type, const QStringList& refs, double ratio, bool optional)
{
    SketchEngine& e = engine();
    e.structureChanged();
    const SketchIndex& ix = e.index();
    const std::vector<double> x = e.params();
    Relation rel;
    rel.type = type;
    rel.refs = refs;
    rel.ratio = ratio;
    Constraint c;
    // A type that relationConstraint cannot turn into an equation is refused before the sketch is
    // touched.
    if (!relationConstraint(ix, rel, c)) return refuse("Relation inconnue « " + type + " ».");
    const std::vector<Constraint> cons = namedConstraints(ix, x.data());
    // A non-empty result lists the existing constraints the new one depends on.
    const std::vector<int> dep = dependence(ix, cons, c, x.data());
    if (!dep.empty()) {
        if (optional) return true;
        double r[2] = {0, 0};
        residuals(c, ix, x.data(), r);
        // The residuals tell the two cases apart. A relation that already holds at the current
        // values repeats the sketch; otherwise it contradicts it. Constraints with two equations
        // must meet both.
        const bool holds = std::abs(r[0]) < 1e-7 && (c.equations() < 2 || std::abs(r[1]) < 1e-7);
        QStringList names;
        for (const auto& id : refs) names << displayName(id);
        const QString what = "La relation « " + relationName(type) + " » (" + names.join(", ") + ") ";
        const QString others = conflictNames(dep, cons);
        return refuse(what + (holds ? "répète ce que l'esquisse dit déjà" : "contredit l'esquisse") +
                      (others.isEmpty() ? QString() : " : " + others) + ". Rien n'a été changé.");
    }
    // Serials come from the model-wide counter, which is then advanced.
    rel.serial = doc_.model().nextSerial++;
    sketch().relations.push_back(rel);
    doc_.structureChanged(doc_.editedView());
    return true;
}

bool Editor::fixPoint(const QString& id)
{
    SketchEngine& e = engine();
    e.structureChanged();
    const SketchIndex& ix = e.index();
    const std::vector<double> x = e.params();
    const int p = ix.pointIndex(id);
    if (p < 0) return refuse("Point inconnu.");
    // The point's x parameter is already constant, meaning the point is already fixed: accepted
    // with no change.
    if (ix.isConstant(2 * p)) return true;
    const std::vector<Constraint> cons = namedConstraints(ix, x.data());
    // Non-empty when pinning the point would conflict with constraints that already determine it.
    const std::vector<int> dep = pinDependence(ix, cons, p, x.data());
    if (!dep.empty())
        return refuse("Le " + displayName(id) + " est déjà défini par " + conflictNames(dep, cons) +
                      " : il ne peut pas être fixé en plus. Rien n'a été changé.");
    for (auto& pt : sketch().points)
        if (pt.id == id) pt.fixed = true;
    // Makes the fixed point part of the engine's structure for the next index.
    e.structureChanged();
    return true;
}

bool Editor::satisfy(const QString& what)
{
    SketchEngine& e = engine();
    e.structureChanged();
    const SketchIndex& ix = e.index();
    std::vector<double> x = e.params();
    // Kept for the collapse check below, which compares each length and radius before and after
    // solving.
    const std::vector<double> before = x;
    const std::vector<Constraint> cons = namedConstraints(ix, x.data());
    const QString change = what.isEmpty() ? QString("Cette modification") : what;
    // Lines keep their lengths and circles their radii where the sketch lets them: a
    // relation turns the lines it relates rather than shrinking them.
    std::vector<Constraint> holds;
    // One hold per line, keeping its current length, and one per circle or arc, keeping its
    // current radius.
    for (const auto& s : sketch().segments) {
        Constraint h;
        if (s.kind == SegmentKind::Line) {
            h.type = CType::PtPtDistance;
            h.p = ix.pointIndex(s.p1);
            h.q = ix.pointIndex(s.p2);
            h.value = std::hypot(x[2 * h.p] - x[2 * h.q], x[2 * h.p + 1] - x[2 * h.q + 1]);
        } else if (s.kind == SegmentKind::Circle || s.kind == SegmentKind::Arc) {
            h.type = CType::Radius;
            h.r1 = ix.round(s.id);
            h.value = roundRadius(ix, h.r1, x.data());
        } else {
            continue;
        }
        // Zero-length holds are skipped.
        if (h.value > 1e-6) holds.push_back(h);
    }
    std::vector<Constraint> held = cons;
    // Only holds independent of the sketch's constraints are added, so they never over-determine
    // it.
    for (int k : independent(ix, cons, holds, x.data())) held.push_back(holds[k]);
    // Solves first with the holds added. If none were added, or that solve fails, it solves with
    // the sketch's own constraints alone, and refuses only if that also fails.
    if (held.size() > cons.size() && relax(ix, held, x)) {
        // x holds them all
    } else if (!relax(ix, cons, x))
        return refuse(change + " ne peut pas être satisfaite avec le reste de l'esquisse. Rien n'a été changé.");
    // A sketch that holds only by shrinking a line or a circle to nothing contradicts itself
    // (two lines both parallel and perpendicular).
    auto collapsed = [&]() -> QString {
        for (const auto& s : sketch().segments) {
            if (s.kind == SegmentKind::Line) {
                const int a = ix.pointIndex(s.p1), b = ix.pointIndex(s.p2);
                auto len = [&](const std::vector<double>& v) {
                    return std::hypot(v[2 * a] - v[2 * b], v[2 * a + 1] - v[2 * b + 1]);
                };
                // A line that had a length before solving and has none after.
                if (len(before) > 1e-6 && len(x) < 1e-6) return s.id;
            } else if (s.kind == SegmentKind::Circle || s.kind == SegmentKind::Arc) {
                const int r = ix.round(s.id);
                if (roundRadius(ix, r, before.data()) > 1e-6 && roundRadius(ix, r, x.data()) < 1e-6) return s.id;
            }
        }
        return {};
    };
    if (const QString gone = collapsed(); !gone.isEmpty()) {
        // What depends on what where the sketch would go, and what holds the entity that
        // would shrink.
        QStringList names;
        for (int i : conflicting(ix, cons, x.data()))
            if (i >= 0 && i < int(cons.size()) && !names.contains(cons[i].label)) names << cons[i].label;
        const auto& rels = sketch().relations;
        // With `what` given, the last relation, the one the caller just added, is left out of the
        // list, since the message already names it as the change.
        for (size_t i = 0; i + (what.isEmpty() ? 0 : 1) < rels.size(); ++i) {
            if (!rels[i].refs.contains(gone)) continue;
            QStringList ids;
            for (const auto& id : rels[i].refs) ids << displayName(id);
            const QString n = relationName(rels[i].type) + " (" + ids.join(", ") + ")";
            if (!names.contains(n)) names << n;
        }
        return refuse(change + " contredit l'esquisse" + (names.isEmpty() ? QString() : " : " + names.join(", ")) +
                      ". Rien n'a été changé.");
    }
    // Writes the solved values back into the sketch.
    ix.store(sketch(), x);
    e.geometryChanged();
    return true;
}

Freedom Editor::freedom()
{
    SketchEngine& e = engine();
    const SketchIndex& ix = e.index();
    // Taken by reference, so no copy of the parameters is made.
    const std::vector<double>& x = e.params();
    return drawing::freedom(ix, sketchConstraints(ix, sketch(), x.data()), x.data());
}

std::vector<QString> Editor::movablePoints() { return movablePoints(freedom()); }

std::vector<QString> Editor::movablePoints(const Freedom& f)
{
    std::vector<QString> out;
    const Sketch& sk = sketch();
    // f.movable runs in parallel with the sketch's points; the loop stops at whichever list is
    // shorter.
    for (size_t i = 0; i < sk.points.size() && i < f.movable.size(); ++i)
        if (f.movable[i]) out.push_back(sk.points[i].id);
    return out;
}

} // namespace drawing
