// Dimensions, markers and the edits of a selection.
#include "editor.h"
#include "host.h"

#include <QColor>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace drawing {

namespace {

// Formats v with exactly `decimals` digits after the locale's decimal separator and no group
// separators, so 12345.6 with 2 decimals gives "12345.60" rather than "12,345.60". The count is
// clamped to 0..10, so 12 behaves as 10 and -1 as 0.
QString number(double v, int decimals)
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v, 'f', std::clamp(decimals, 0, 10));
}

// Falls back to "#000000" when the layer name isn't in the document, so the caller always gets a
// colour string.
QString layerColour(const Document& d, const QString& layer)
{
    const int i = d.layerIndex(layer);
    return i < 0 ? QString("#000000") : d.layers[i].colour;
}

} // namespace

// Returns the dimension kinds that fit the selection, the preferred one first, or an empty list.
// The first element that can't be found, lies outside the edited view, or isn't a point, line,
// circle or arc empties the result. The fitting cases are two points, one line, or one point and
// one line for Linear; two lines for Angular; and one circle or one arc for Diameter and Radial,
// in opposite orders. Three points, or a line with a circle, give an empty list.
std::vector<DimKind> Editor::dimensionKinds(const std::vector<std::uint64_t>& selection)
{
    QStringList points, lines, circles, arcs;
    for (std::uint64_t s : selection) {
        const Located* l = doc_.find(s);
        if (!l || l->view != doc_.editedView()) return {};
        if (const Point* p = l->point()) points << p->id;
        else if (const Segment* g = l->segment()) {
            if (g->kind == SegmentKind::Line) lines << g->id;
            else if (g->kind == SegmentKind::Circle) circles << g->id;
            else if (g->kind == SegmentKind::Arc) arcs << g->id;
            else return {};
        } else {
            return {};
        }
    }
    // Every element that reaches this point was counted in exactly one list, so n equals the sum
    // of the list sizes and each test below is exact.
    const auto n = selection.size();
    if (n == 2 && points.size() == 2) return {DimKind::Linear};
    if (n == 1 && lines.size() == 1) return {DimKind::Linear};
    if (n == 2 && points.size() == 1 && lines.size() == 1) return {DimKind::Linear};
    if (n == 2 && lines.size() == 2) return {DimKind::Angular};
    // A circle offers Diameter first and an arc offers Radial first, so a caller taking the front
    // element gets the usual dimension for each.
    if (n == 1 && circles.size() == 1) return {DimKind::Diameter, DimKind::Radial};
    if (n == 1 && arcs.size() == 1) return {DimKind::Radial, DimKind::Diameter};
    return {};
}

// Builds the prefix from the kind (Angular A, Radial R, Diameter D, any other kind L) and returns
// it with the smallest number from 1 upward not used by a dimension of the edited sketch. With L1
// and L3 taken, a Linear dimension gets L2. The loop ends because the set of names is finite.
QString Editor::proposedName(DimKind kind)
{
    const QString prefix = kind == DimKind::Angular    ? "A"
                           : kind == DimKind::Radial   ? "R"
                           : kind == DimKind::Diameter ? "D"
                                                       : "L";
    std::set<QString> taken;
    for (const auto& d : sketch().dimensions) taken.insert(d.name);
    for (int i = 1;; ++i)
        if (!taken.count(prefix + QString::number(i))) return prefix + QString::number(i);
}

// Returns an empty string when the name is acceptable, otherwise the message to show. Blank names,
// names with leading or trailing white space, '@' or a newline are rejected, as is a name already
// held by another dimension of the sketch. The dimension whose serial is `self` is ignored, so
// renaming keeps its own name free; addDimension passes 0 here.
static QString nameProblem(const Sketch& sk, const QString& name, std::uint64_t self)
{
    if (name.trimmed().isEmpty()) return "Une cote doit avoir un nom.";
    if (name != name.trimmed() || name.contains('@') || name.contains('\n'))
        return "Le nom de cote « " + name + " » ne peut contenir ni « @ », ni retour à la ligne, ni blanc au début ou à la fin.";
    for (const auto& d : sk.dimensions)
        if (d.name == name && d.serial != self) return "Une cote porte déjà le nom « " + name + " ».";
    return {};
}

// Returns the new dimension's serial, or 0 when the kind doesn't fit the selection or the step is
// refused. The kind check runs before the step and only sets message_.
std::uint64_t Editor::addDimension(const std::vector<std::uint64_t>& selection, DimKind kind, QPointF at,
                                   const QString& name)
{
    const std::vector<DimKind> kinds = dimensionKinds(selection);
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
        message_ = "Cette cote ne s'applique pas à la sélection : choisissez deux points, une ligne, un point et "
                   "une ligne, deux lignes, un cercle ou un arc.";
        return 0;
    }
    // Set only once the lambda reaches its end, so a refused step leaves it at 0.
    std::uint64_t made = 0;
    const bool ok = step("Cote", [&] {
        Dimension d;
        // An empty name is replaced by the first free name for the kind, and the result is still
        // checked for clashes.
        d.name = name.isEmpty() ? proposedName(kind) : name;
        if (const QString bad = nameProblem(sketch(), d.name, 0); !bad.isEmpty()) return refuse(bad);
        d.kind = kind;
        QStringList ids;
        for (std::uint64_t s : selection) ids << idOf(s);
        // Points before lines, as the file expects them.
        std::stable_sort(ids.begin(), ids.end(), [&](const QString& a, const QString& b) {
            return engine().index().pointIndex(a) >= 0 && engine().index().pointIndex(b) < 0;
        });
        // A single entity goes into `of`; two entities go into `between`.
        if (ids.size() == 1) d.of = ids[0];
        else d.between = ids;
        // Geometry dimensions go on their layer while the schema's is current.
        d.layer = doc_.model().currentLayer;
        // The layer moves to the geometry layer when the current layer is the prepared schema
        // layer or the layer named by the CALSCHEMDEFAUT property, provided the geometry layer
        // exists. Otherwise the dimension stays on the current layer.
        const QString* schema = doc_.model().property("CALSCHEMDEFAUT");
        if ((d.layer == prepared::kSchema || (schema && d.layer == *schema)) &&
            doc_.model().layerIndex(prepared::kGeometry) >= 0)
            d.layer = prepared::kGeometry;
        // The colour is copied from the layer now, so later changes to the layer's colour don't
        // reach this dimension.
        d.colour = layerColour(doc_.model(), d.layer);
        d.at = at;
        // Angles show one decimal, every other kind shows two.
        d.decimals = kind == DimKind::Angular ? 1 : 2;
        // The serial counter advances here, before the measurement is checked.
        d.serial = doc_.model().nextSerial++;
        SketchEngine& e = engine();
        const SketchIndex& ix = e.index();
        const std::vector<double> x = e.params();
        // The measurement uses the engine's current parameters. The stored value and the unwrapped
        // value start out equal.
        d.value = d.unwrapped = measure(ix, d, x.data());
        // A non-finite measurement means the entities coincide, and the step is refused.
        if (!std::isfinite(d.value)) return refuse("Cette cote ne mesure rien : ses entités sont confondues.");
        // A dimension on the parameters layer skips the redundancy test, and its driving flag
        // keeps whatever value Dimension starts with.
        if (d.layer != prepared::kParameters) {
            Constraint c;
            const std::vector<Constraint> cons = namedConstraints(ix, x.data());
            // When the dimension can be expressed as a constraint, it becomes driving only if that
            // constraint depends on none of the sketch's named constraints. If it does depend on
            // some, it is still created but as a reference dimension, with a message naming the
            // conflicting constraints. When no constraint can be built, the driving flag is left
            // untouched.
            if (dimensionConstraint(ix, d, d.value, x.data(), c)) {
                const std::vector<int> dep = dependence(ix, cons, c, x.data());
                d.driving = dep.empty();
                if (!dep.empty())
                    message_ = "La cote « " + d.name + " » surcontraindrait l'esquisse (" + conflictNames(dep, cons) +
                               ") : elle est créée comme cote de référence.";
            }
        }
        sketch().dimensions.push_back(d);
        doc_.structureChanged(doc_.editedView());
        made = d.serial;
        return true;
    });
    return ok ? made : 0;
}

// Checks come before the step: the serial must be a dimension, the value must be finite, arc
// lengths can't be set, and every kind except Angular needs a value strictly above 0. So 0 is
// refused for a length, while an angle may be 0 or negative.
bool Editor::setValue(std::uint64_t serial, double value)
{
    const Located* l = doc_.find(serial);
    if (!l || !l->dimension()) return refuse("Aucune cote sélectionnée.");
    const QString name = l->dimension()->name;
    const DimKind kind = l->dimension()->kind;
    if (!std::isfinite(value)) return refuse("La valeur de la cote « " + name + " » doit être un nombre.");
    if (kind == DimKind::ArcLength) return refuse("La longueur d'un arc se mesure, elle ne s'impose pas.");
    if (kind != DimKind::Angular && !(value > 0))
        return refuse("La cote « " + name + " » doit avoir une valeur positive.");
    return step("Valeur de " + name, [&] {
        // The dimension is looked up by serial inside the step, and again after each setDriving
        // call and the write, instead of reusing the pointer found before.
        const Located* d = doc_.find(serial);
        Dimension& dim = *d->dimension();
        const bool reference = !dim.driving;
        if (reference) {
            // A reference dimension moves the sketch by its free motion: driving for the write.
            SketchEngine& e = engine();
            const SketchIndex& ix = e.index();
            const std::vector<double> x = e.params();
            const std::vector<Constraint> cons = namedConstraints(ix, x.data());
            Constraint c;
            // The redundancy test uses the present value. If the dimension repeats what other
            // constraints already impose, the step is refused before anything is written.
            if (dimensionConstraint(ix, dim, dim.value, x.data(), c)) {
                const std::vector<int> dep = dependence(ix, cons, c, x.data());
                if (!dep.empty())
                    return refuse("La cote « " + name + " » mesure ce que " + conflictNames(dep, cons) +
                                  " imposent déjà : changez plutôt l'une d'elles. Rien n'a bougé.");
            }
            doc_.setDriving(*d, true);
        }
        // A failed write is refused, and the value is shown with at least two decimals. For
        // example, 12.345 on a one-decimal dimension is shown as 12.35 in the user's locale.
        if (!doc_.write(*doc_.find(serial), value))
            return refuse("Le mécanisme ne peut pas prendre la valeur " + number(value, std::max(dim.decimals, 2)) +
                          " pour la cote « " + name + " » : rien n'a bougé.");
        if (reference) doc_.setDriving(*doc_.find(serial), false);
        return true;
    });
}

// Renaming to the same name succeeds without a step. The name is checked against the dimension's
// own sketch, passing its serial so that it doesn't clash with itself.
bool Editor::rename(std::uint64_t serial, const QString& name)
{
    const Located* l = doc_.find(serial);
    if (!l || !l->dimension()) return refuse("Aucune cote sélectionnée.");
    const QString old = l->dimension()->name;
    if (old == name) return true;
    if (const QString bad = nameProblem(*l->sketch, name, serial); !bad.isEmpty()) return refuse(bad);
    return step("Nom de " + old, [&] {
        doc_.find(serial)->dimension()->name = name;
        // Its description follows it.
        for (auto& [k, v] : doc_.model().properties)
            if (k == "CVAR-" + old) k = "CVAR-" + name;
        doc_.structureChanged(doc_.editedView());
        return true;
    });
}

// Succeeds with no step when the flag already matches. Only the switch to driving is checked. It
// uses the engine of the dimension's own view and a constraint built from the dimension's measured
// value, and it refuses when no constraint can be built or when the constraint depends on existing
// named constraints. The switch to reference is never refused.
bool Editor::setDriving(std::uint64_t serial, bool driving)
{
    const Located* l = doc_.find(serial);
    if (!l || !l->dimension()) return refuse("Aucune cote sélectionnée.");
    if (l->dimension()->driving == driving) return true;
    const QString name = l->dimension()->name;
    return step(driving ? "Cote pilotante " + name : "Cote de référence " + name, [&] {
        const Located* d = doc_.find(serial);
        if (driving) {
            SketchEngine& e = doc_.engine(d->view);
            const SketchIndex& ix = e.index();
            const std::vector<double> x = e.params();
            const std::vector<Constraint> cons = namedConstraints(ix, x.data());
            Constraint c;
            if (!dimensionConstraint(ix, *d->dimension(), e.measured(*d->dimension()), x.data(), c))
                return refuse("La cote « " + name + " » ne peut que mesurer.");
            const std::vector<int> dep = dependence(ix, cons, c, x.data());
            if (!dep.empty())
                return refuse("La cote « " + name + " » surcontraindrait l'esquisse (" + conflictNames(dep, cons) +
                              ") : elle reste une cote de référence.");
        }
        doc_.setDriving(*d, driving);
        return true;
    });
}

// Validates the colour name and keeps decimals within 0..10, the same range number() clamps to. An
// empty layer in `look` keeps the current layer, and a missing target layer is created. Moving a
// driving dimension to the parameters layer turns it into a reference dimension first. The colour
// is stored in upper-case #RRGGBB form, so "red" becomes "#FF0000".
bool Editor::setLook(std::uint64_t serial, const DimensionLook& look)
{
    const Located* l = doc_.find(serial);
    if (!l || !l->dimension()) return refuse("Aucune cote sélectionnée.");
    if (!QColor::isValidColorName(look.colour)) return refuse("Couleur invalide « " + look.colour + " ».");
    if (look.decimals < 0 || look.decimals > 10) return refuse("Le nombre de décimales va de 0 à 10.");
    return step("Présentation de " + l->dimension()->name, [&] {
        Dimension& d = *doc_.find(serial)->dimension();
        if (!look.layer.isEmpty() && look.layer != d.layer) {
            if (!ensureLayer(look.layer)) return false;
            if (look.layer == prepared::kParameters && d.driving) {
                doc_.setDriving(*doc_.find(serial), false);
                message_ = "La cote « " + d.name + " » devient une cote paramètre (de référence).";
            }
            d.layer = look.layer;
        }
        d.colour = QColor(look.colour).name().toUpper();
        d.prefix = look.prefix;
        d.decimals = look.decimals;
        d.showValue = look.showValue;
        return true;
    });
}

// Needs a point of the edited sketch and a non-blank name. The trimmed name must be unique among
// the point markers of that sketch, compared on their trimmed texts. The marker is placed at the
// point's position converted from sketch coordinates to sheet coordinates, and returns its serial
// or 0.
std::uint64_t Editor::addPointMarker(std::uint64_t point, const QString& text)
{
    const Located* l = doc_.find(point);
    if (!l || !l->point() || l->view != doc_.editedView()) {
        message_ = "Un repère de point s'attache à un point de l'esquisse.";
        return 0;
    }
    const QString name = text.trimmed();
    if (name.isEmpty()) {
        message_ = "Un repère de point doit avoir un nom.";
        return 0;
    }
    for (const auto& n : l->sketch->notes)
        if (n.layer == prepared::kPointMarkers && n.text.trimmed() == name) {
            message_ = "Le repère de point « " + name + " » existe déjà.";
            return 0;
        }
    const QString id = l->point()->id;
    const QPointF at = doc_.sketchToSheet(l->view, QPointF(l->point()->x, l->point()->y));
    // A named point is one whose path is traced: its trajectory layer comes with it.
    return addMarker(prepared::kPointMarkers, name, id, at, "Traject_" + name);
}

// Creates the marker layer if it is missing. A non-empty path layer is added only when no layer of
// that name exists, taking the marker layer's colour. The note takes its layer's colour and a
// fresh serial, which is returned, or 0 when the step fails.
std::uint64_t Editor::addMarker(const QString& layer, const QString& text, const QString& attachedTo, QPointF at,
                               const QString& pathLayer)
{
    std::uint64_t made = 0;
    const bool ok = step("Repère " + text, [&] {
        if (!ensureLayer(layer)) return false;
        if (!pathLayer.isEmpty() && doc_.model().layerIndex(pathLayer) < 0) {
            Layer l;
            l.name = pathLayer;
            l.description = "Trajectoire de " + text;
            l.colour = layerColour(doc_.model(), layer);
            l.style = 1;  // dashed, as traced paths are
            doc_.model().layers.push_back(l);
        }
        Note n;
        n.text = text;
        n.layer = layer;
        n.colour = layerColour(doc_.model(), n.layer);
        n.at = at;
        n.attachedTo = attachedTo;
        n.serial = made = doc_.model().nextSerial++;
        sketch().notes.push_back(n);
        doc_.structureChanged(doc_.editedView());
        return true;
    });
    return ok ? made : 0;
}

// Any segment of the edited sketch qualifies. Unlike point markers, there is no uniqueness check
// and no path layer, and the caller chooses the position.
std::uint64_t Editor::addPartMarker(std::uint64_t segment, const QString& text, QPointF at)
{
    const Located* l = doc_.find(segment);
    if (!l || !l->segment() || l->view != doc_.editedView()) {
        message_ = "Un repère de pièce s'attache à une ligne, un cercle ou un arc de l'esquisse.";
        return 0;
    }
    const QString name = text.trimmed();
    if (name.isEmpty()) {
        message_ = "Un repère de pièce doit avoir un nom.";
        return 0;
    }
    return addMarker(prepared::kPartMarkers, name, l->segment()->id, at);
}

// Marker texts are trimmed and must not end up empty. Other notes store the text exactly as given,
// empty included.
bool Editor::setNoteText(std::uint64_t serial, const QString& text)
{
    const Located* l = doc_.find(serial);
    if (!l || !l->note()) return refuse("Aucune note sélectionnée.");
    const bool marker = l->note()->layer == prepared::kPointMarkers || l->note()->layer == prepared::kPartMarkers;
    const QString t = marker ? text.trimmed() : text;
    if (marker && t.isEmpty()) return refuse("Un repère doit avoir un nom.");
    return step("Texte de note", [&] {
        doc_.find(serial)->note()->text = t;
        return true;
    });
}

// Relations are handled separately from everything else. Their serials are removed from every
// sketch, index -1 as well as each view, and taken out of the selection. What remains is widened,
// deleted through the document, and then relinked so that coincidences through deleted points
// survive. The step is refused when nothing at all was removed.
bool Editor::deleteSelection()
{
    std::set<std::uint64_t> relations;
    for (const auto& s : doc_.selection())
        if (s.type == selRelationType) relations.insert(s.serial);
    if (doc_.selection().empty()) return refuse("Rien n'est sélectionné.");
    return step("Supprimer", [&] {
        bool any = false;
        for (int v = -1; v < int(doc_.model().views.size()); ++v) {
            Sketch& sk = doc_.sketch(v);
            const auto n = sk.relations.size();
            std::erase_if(sk.relations, [&](const Relation& r) { return relations.count(r.serial); });
            // Only sketches that actually lost a relation are reported as changed.
            if (sk.relations.size() != n) doc_.structureChanged(v), any = true;
        }
        std::erase_if(doc_.selection(), [](const Selected& s) { return s.type == selRelationType; });
        widenDeletion();
        // Points that were one through a point that goes stay one.
        std::map<int, std::vector<std::vector<QString>>> groups;
        // The coincident groups are captured before the deletion, because relink needs the point
        // lists as they were.
        for (int v = -1; v < int(doc_.model().views.size()); ++v) groups[v] = coincidentGroups(doc_.sketch(v));
        if (!doc_.selection().empty()) any |= doc_.deleteSelection();
        for (auto& [v, list] : groups) relink(v, list);
        doc_.clearSelection();
        // refuse runs only when nothing was removed, turning the step into a refusal with a
        // message.
        return any || refuse("Rien à supprimer dans la sélection.");
    });
}

// Union-find over the sketch's "coincident" relations, keyed by point id. root follows `up` to a
// point that maps to itself or has no entry, and rewrites each visited entry to that root. Each
// relation reads its first two refs and links the root of the first to the root of the second.
// Points that have an entry in `up` are then grouped by root, and only groups of more than two
// members are returned.
std::vector<std::vector<QString>> Editor::coincidentGroups(const Sketch& sk)
{
    std::map<QString, QString> up;
    std::function<QString(const QString&)> root = [&](const QString& p) {
        auto it = up.find(p);
        if (it == up.end() || it->second == p) return p;
        return it->second = root(it->second);
    };
    for (const auto& r : sk.relations)
        if (r.type == "coincident") up[root(r.refs[0])] = root(r.refs[1]);
    std::map<QString, std::vector<QString>> byRoot;
    for (const auto& p : sk.points)
        if (up.count(p.id)) byRoot[root(p.id)].push_back(p.id);
    std::vector<std::vector<QString>> out;
    for (auto& [r, members] : byRoot)
        if (members.size() > 2) out.push_back(members);
    return out;
}

// For each group captured before the deletion, the first surviving point becomes the anchor. Each
// other surviving point that isn't already tied to the anchor, through a current coincident group
// or a direct coincident relation, gets a new coincident relation with a fresh serial. Because
// together recomputes the groups on every call, relations added earlier in the loop count for
// later points.
void Editor::relink(int view, const std::vector<std::vector<QString>>& before)
{
    Sketch& sk = doc_.sketch(view);
    std::set<QString> alive;
    for (const auto& p : sk.points) alive.insert(p.id);
    auto together = [&](const QString& a, const QString& b) {
        for (const auto& g : coincidentGroups(sk))
            if (std::count(g.begin(), g.end(), a) && std::count(g.begin(), g.end(), b)) return true;
        for (const auto& r : sk.relations)
            if (r.type == "coincident" && r.refs.contains(a) && r.refs.contains(b)) return true;
        return false;
    };
    bool changed = false;
    for (const auto& g : before) {
        QString first;
        for (const QString& p : g) {
            if (!alive.count(p)) continue;
            if (first.isEmpty()) {
                first = p;
                continue;
            }
            if (together(first, p)) continue;
            Relation r;
            r.type = "coincident";
            r.refs = {first, p};
            r.serial = doc_.model().nextSerial++;
            sk.relations.push_back(r);
            changed = true;
        }
    }
    if (changed) doc_.structureChanged(view);
}

void Editor::widenDeletion()
{
    // A deleted segment takes its ends unless another segment uses them, and a deleted
    // point or segment takes the markers attached to it.
    std::set<std::uint64_t> chosen;
    // `chosen` starts with the selected serials and grows as points are added, so no point is
    // queued twice.
    for (const auto& s : doc_.selection()) chosen.insert(s.serial);
    std::vector<Selected> more;
    for (const auto& s : doc_.selection()) {
        const Located* l = s.serial ? doc_.find(s.serial) : nullptr;
        const Segment* g = l ? l->segment() : nullptr;
        if (!g) continue;
        // Every non-empty end or centre is kept only if some other segment of the same sketch that
        // is not itself selected uses it. Two selected lines that share an end therefore both let
        // that end go.
        for (const QString& id : {g->p1, g->p2, g->centre}) {
            if (id.isEmpty()) continue;
            bool shared = false;
            for (const auto& other : l->sketch->segments)
                shared |= other.serial != g->serial && !chosen.count(other.serial) &&
                          (other.p1 == id || other.p2 == id || other.centre == id);
            if (shared) continue;
            for (const auto& p : l->sketch->points)
                if (p.id == id && chosen.insert(p.serial).second) more.push_back({host::selSketchPoint, p.serial, l->view});
        }
    }
    // Points are selected after the loop over the selection, so the selection isn't changed while
    // it is being walked.
    for (const auto& m : more) doc_.select(m, true);
    std::set<QString> gone;
    for (const auto& s : doc_.selection()) {
        const Located* l = s.serial ? doc_.find(s.serial) : nullptr;
        if (l && l->point()) gone.insert(l->point()->id);
        if (l && l->segment()) gone.insert(l->segment()->id);
    }
    // Notes in any sketch attached to a point or segment id that goes are selected too, unless
    // they are already chosen.
    for (int v = -1; v < int(doc_.model().views.size()); ++v)
        for (const auto& n : doc_.sketch(v).notes)
            if (!n.attachedTo.isEmpty() && gone.count(n.attachedTo) && !chosen.count(n.serial))
                doc_.select({host::selNote, n.serial, v}, true);
}

// Only points of the edited sketch qualify, and an unchanged flag succeeds with no step. Fixing is
// handed to fixPoint. Freeing clears the flag on the point with that id.
bool Editor::setFixed(std::uint64_t serial, bool fixed)
{
    const Located* l = doc_.find(serial);
    if (!l || !l->point() || l->view != doc_.editedView()) return refuse("Aucun point de l'esquisse sélectionné.");
    if (l->point()->fixed == fixed) return true;
    const QString id = l->point()->id;
    return step(fixed ? "Fixer " + displayName(id) : "Libérer " + displayName(id), [&] {
        if (fixed) return fixPoint(id);
        for (auto& p : sketch().points)
            if (p.id == id) p.fixed = false;
        // A "fixed" relation on it goes too: the point is free.
        std::erase_if(sketch().relations,
                      [&](const Relation& r) { return r.type == "fixed" && r.refs.value(0) == id; });
        doc_.structureChanged(doc_.editedView());
        return true;
    });
}

// The layer must already exist. Serials that can't be found are skipped, and located items of any
// other type are left as they are. Driving dimensions moved to the parameters layer become
// reference dimensions, and message_ keeps only the last such notice.
bool Editor::moveToLayer(const std::vector<std::uint64_t>& selection, const QString& layer)
{
    if (doc_.model().layerIndex(layer) < 0) return refuse("Le calque « " + layer + " » n'existe pas.");
    if (selection.empty()) return refuse("Rien n'est sélectionné.");
    return step("Calque " + layer, [&] {
        for (std::uint64_t s : selection) {
            const Located* l = doc_.find(s);
            if (!l) continue;
            if (Point* p = l->point()) p->layer = layer;
            else if (Segment* g = l->segment()) g->layer = layer;
            else if (Dimension* d = l->dimension()) {
                // A parameter measures the mechanism's motion: it never drives it.
                if (layer == prepared::kParameters && d->driving) {
                    doc_.setDriving(*l, false);
                    message_ = "La cote « " + d->name + " » devient une cote paramètre (de référence).";
                }
                d->layer = layer;
            }
            else if (Note* n = l->note()) n->layer = layer;
        }
        return true;
    });
}

} // namespace drawing
