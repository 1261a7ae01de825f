/*
 * Reads a drawing file's JSON into a Document and writes a Document back as JSON. parse runs the
 * JSON parser with a depth limit, then hands the tree to Reader. Reader walks the root, the
 * layers, the sheet and the views, and checks each sketch's points before the segments, relations,
 * dimensions and notes that name them. At the first fault it throws Bad with a French message,
 * which parse keeps in error_ while returning nothing. Each Obj notes the keys it read and keeps
 * the rest as extra; serialise merges those back, so unknown fields survive a load and a save.
 */
#include "drawing_file.h"
#include "ecriture_sure.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <map>
#include <set>

namespace drawing {

namespace {

// The reader's error. Its text starts with the place in the file and has no final full stop,
// because parse adds one.
struct Bad {
    QString what;
};

QString q(const std::string& s) { return QString::fromStdString(s); }

// Reads one JSON object field by field; what is left over is kept as extra.
class Obj {
public:
    Obj(const Json& j, QString where) : j_(j), where_(std::move(where))
    {
        if (!j.is_object()) throw Bad{where_ + " : un objet est attendu"};
    }
    bool has(const char* k) const { return j_.contains(k); }
    // Marking the key as used keeps it out of extra(). at() throws a Json exception for an absent
    // key, which parse reports as unexpected content.
    const Json& raw(const char* k)
    {
        used_.insert(k);
        return j_.at(k);
    }
    // An absent key gives def, or throws through missing when required. A present key of another
    // type throws even when it is optional.
    QString str(const char* k, const QString& def = {}, bool required = false)
    {
        if (!has(k)) {
            if (required) missing(k);
            return def;
        }
        const Json& v = raw(k);
        if (!v.is_string()) throw Bad{where_ + " : « " + k + " » doit être un texte"};
        return q(v.get<std::string>());
    }
    double num(const char* k, double def = 0, bool required = false)
    {
        if (!has(k)) {
            if (required) missing(k);
            return def;
        }
        const Json& v = raw(k);
        if (!v.is_number()) throw Bad{where_ + " : « " + k + " » doit être un nombre"};
        return v.get<double>();
    }
    // An absent key gives def. The value must be whole and within lo..hi: 1.0 gives 1, while 1.5
    // or an out-of-range 3e9 throws before any int conversion.
    int integer(const char* k, int def, int lo, int hi)
    {
        const double v = num(k, def);
        // Checked in doubles: a value out of int's range must not be converted.
        if (!(v >= lo && v <= hi) || v != std::trunc(v))
            throw Bad{where_ + QString(" : « %1 » doit être un entier de %2 à %3").arg(k).arg(lo).arg(hi)};
        return int(v);
    }
    bool flag(const char* k, bool def = false)
    {
        if (!has(k)) return def;
        const Json& v = raw(k);
        if (!v.is_boolean()) throw Bad{where_ + " : « " + k + " » doit valoir true ou false"};
        return v.get<bool>();
    }
    QPointF pair(const char* k, bool required = true)
    {
        if (!has(k)) {
            if (required) missing(k);
            return {};
        }
        const Json& v = raw(k);
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            throw Bad{where_ + " : « " + k + " » doit être une paire de nombres"};
        return {v[0].get<double>(), v[1].get<double>()};
    }
    // Always required, and the list must hold exactly count texts.
    QStringList names(const char* k, int count)
    {
        if (!has(k)) missing(k);
        const Json& v = raw(k);
        if (!v.is_array() || int(v.size()) != count)
            throw Bad{where_ + QString(" : « %1 » doit être une liste de %2 identifiants").arg(k).arg(count)};
        QStringList out;
        for (const auto& e : v) {
            if (!e.is_string()) throw Bad{where_ + " : « " + k + " » doit contenir des textes"};
            out << q(e.get<std::string>());
        }
        return out;
    }
    // Copies every key that no getter read. A key only tested with has() also counts as unread and
    // is copied.
    Json extra() const
    {
        Json out = Json::object();
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (!used_.count(it.key())) out[it.key()] = it.value();
        return out;
    }
    [[noreturn]] void missing(const char* k) const
    {
        throw Bad{where_ + " : le champ « " + k + " » manque"};
    }
    const QString& where() const { return where_; }

private:
    // A reference, so an Obj must not outlive the JSON it reads.
    const Json& j_;
    QString where_;
    std::set<std::string> used_;
};

// The order matters: need() indexes its role names by this enum's value. Arcs share Circle with
// circles, so relations and dimensions that need a circle accept either.
enum class Role { Point, Line, Circle, Free };  // Circle: circle or arc; Free: spline

class Reader {
public:
    // Only format, version, type, units, properties, layers, currentLayer, and (for a drawing)
    // sheet and views are read. For a part or an assembly, any sheet or views key is not read and
    // ends up in d.extra.
    Document read(const Json& root)
    {
        Obj o(root, "Le dessin");
        Document d;
        if (o.str("format", {}, true) != "dessin")
            throw Bad{"Le fichier n'est pas un dessin (« format » doit valoir « dessin »)"};
        // Both bounds are 1, so only version 1 passes, and an absent version counts as 1.
        o.integer("version", 1, 1, 1);
        const QString type = o.str("type", {}, true);
        if (type == "drawing") d.type = DocType::Drawing;
        else if (type == "part") d.type = DocType::Part;
        else if (type == "assembly") d.type = DocType::Assembly;
        else throw Bad{"Type de document inconnu : « " + type + " »"};
        if (o.has("units")) {
            Obj u(o.raw("units"), "Les unités");
            d.lengthUnit = u.integer("length", 0, 0, 4);
            d.angleUnit = u.integer("angle", 0, 0, 3);
            d.unitsExtra = u.extra();
        }
        if (o.has("properties")) {
            const Json& p = o.raw("properties");
            if (!p.is_object()) throw Bad{"Les propriétés : un objet est attendu"};
            for (auto it = p.begin(); it != p.end(); ++it) {
                if (!it.value().is_string())
                    throw Bad{"La propriété « " + q(it.key()) + " » doit être un texte"};
                d.properties.emplace_back(q(it.key()), q(it.value().get<std::string>()));
            }
        }
        if (o.has("layers")) {
            const Json& ls = o.raw("layers");
            if (!ls.is_array()) throw Bad{"Les calques : une liste est attendue"};
            for (size_t i = 0; i < ls.size(); ++i) {
                Obj l(ls[i], QString("Le calque n° %1").arg(i + 1));
                Layer layer;
                layer.name = l.str("name", {}, true);
                // layerIndex looks only through the layers already pushed, so a second layer with
                // the same name is refused.
                if (d.layerIndex(layer.name) >= 0)
                    throw Bad{"Le calque « " + layer.name + " » est défini deux fois"};
                layer.description = l.str("description");
                layer.colour = colour(l, "colour");
                layer.style = l.integer("style", 0, 0, 6);
                layer.thickness = l.integer("thickness", 0, 0, 7);
                layer.visible = l.flag("visible", true);
                layer.extra = l.extra();
                d.layers.push_back(std::move(layer));
            }
        }
        d.currentLayer = o.str("currentLayer");
        if (d.type == DocType::Drawing) {
            if (!o.has("sheet")) o.missing("sheet");
            Obj s(o.raw("sheet"), "La feuille");
            d.sheetName = s.str("name", "Feuille1");
            const QPointF size = s.pair("size", false);
            // The size is taken only when the key is present; otherwise sheetSize stays as the
            // Document was built.
            if (s.has("size")) d.sheetSize = QSizeF(size.x(), size.y());
            d.sketchOffset = s.pair("sketchOffset", false);
            // ids_ belongs to the Reader and is shared by the sheet and every view, so an id must
            // be unique in the whole drawing, while each sketch only sees its own entities.
            if (s.has("sketch")) d.sheet = sketch(s.raw("sketch"), "la feuille", d);
            d.sheetExtra = s.extra();
            if (o.has("views")) {
                const Json& vs = o.raw("views");
                if (!vs.is_array()) throw Bad{"Les vues : une liste est attendue"};
                for (size_t i = 0; i < vs.size(); ++i) {
                    Obj v(vs[i], QString("La vue n° %1").arg(i + 1));
                    View view;
                    view.name = v.str("name", {}, true);
                    view.position = v.pair("position", false);
                    view.hidden = v.flag("hidden");
                    if (v.has("sketch"))
                        view.sketch = sketch(v.raw("sketch"), "la vue « " + view.name + " »", d);
                    view.extra = v.extra();
                    // This check runs after the view's sketch has been read, so a fault in that
                    // sketch is reported before a duplicate name.
                    for (const auto& other : d.views)
                        if (other.name == view.name)
                            throw Bad{"La vue « " + view.name + " » est définie deux fois"};
                    d.views.push_back(std::move(view));
                }
            }
        }
        // Every root key not read above is kept here and written back by serialise.
        d.extra = o.extra();
        return d;
    }

private:
    std::map<QString, Role> ids_;  // every point and segment id of the drawing

    // An absent colour is black. Otherwise it must be "#" and six characters that read as
    // hexadecimal, and it is returned in upper case: "#ff8800" gives "#FF8800".
    static QString colour(Obj& o, const char* k)
    {
        const QString c = o.str(k, "#000000");
        bool ok = c.size() == 7 && c.startsWith('#');
        if (ok) c.mid(1).toUInt(&ok, 16);
        if (!ok) throw Bad{o.where() + " : la couleur « " + c + " » n'est pas de la forme #RRGGBB"};
        return c.toUpper();
    }

    void declare(const QString& id, Role r, const QString& where)
    {
        if (id.isEmpty()) throw Bad{where + " : identifiant vide"};
        // emplace fails for an id already in ids_, whatever its role, so a point and a segment
        // cannot share an id, even in different sketches.
        if (!ids_.emplace(id, r).second)
            throw Bad{"L'identifiant « " + id + " » est utilisé deux fois"};
    }

    // The entity must exist in this sketch and play the given role.
    void need(const std::map<QString, Role>& local, const QString& id, Role r,
              const QString& where)
    {
        // Looks only in this sketch's ids, so an id declared in another sketch is reported as
        // missing here.
        auto it = local.find(id);
        if (it == local.end())
            throw Bad{where + " : l'entité « " + id + " » n'existe pas dans " + sketchName_};
        if (it->second != r) {
            static const char* roles[] = {"un point", "une ligne", "un cercle ou un arc", "une spline"};
            throw Bad{where + " : « " + id + " » devrait être " + roles[int(r)]};
        }
    }

    // Set by each sketch() call and read by need()'s message.
    QString sketchName_;

    // A sketch: its points, segments, relations, dimensions and notes, each kind checked
    // against what comes before it (`local`: the ids of this sketch's entities and their roles).
    Sketch sketch(const Json& j, const QString& name, Document& d)
    {
        sketchName_ = name;
        Obj o(j, "L'esquisse de " + name);
        Sketch sk;
        std::map<QString, Role> local;
        // An absent key gives an empty list. The static keeps the returned reference valid after
        // the lambda ends.
        auto list = [&](const char* k) -> const Json& {
            static const Json empty = Json::array();
            if (!o.has(k)) return empty;
            const Json& v = o.raw(k);
            if (!v.is_array()) throw Bad{o.where() + " : « " + k + " » doit être une liste"};
            return v;
        };
        // The order matters: segments can name only points already read, and relations, dimensions
        // and notes only this sketch's points and segments.
        for (const Json& pj : list("points")) sk.points.push_back(readPoint(pj, name, d, local));
        for (const Json& sj : list("segments"))
            sk.segments.push_back(readSegment(sj, name, d, local));
        int n = 0;
        for (const Json& rj : list("relations"))
            sk.relations.push_back(readRelation(rj, ++n, name, d, local));
        // Names must be unique within one sketch only; two sketches may each have a dimension of
        // the same name.
        std::set<QString> dimNames;
        for (const Json& dj : list("dimensions"))
            sk.dimensions.push_back(readDimension(dj, name, d, local, dimNames));
        for (const Json& nj : list("notes")) sk.notes.push_back(readNote(nj, name, d, local));
        sk.extra = o.extra();
        return sk;
    }

    // The id of a point or a segment, read with `unnamed` saying which before it has one.
    static QString idOf(const Json& j, const QString& unnamed)
    {
        // Only the id is read here, with a general place name, because the entity's own name is
        // not yet known. This Obj's used keys are dropped with it.
        return Obj(j, unnamed).str("id", {}, true);
    }

    Point readPoint(const Json& pj, const QString& name, Document& d,
                    std::map<QString, Role>& local)
    {
        Point pt;
        pt.id = idOf(pj, "Un point de " + name);
        // A second Obj names the point in its messages. Reading "id" again marks it used, so it is
        // not copied into extra.
        Obj pn(pj, "Le point « " + pt.id + " »");
        pt.x = pn.pair("at").x();
        pt.y = pn.pair("at").y();
        pt.layer = pn.str("layer");
        pt.fixed = pn.flag("fixed");
        pn.str("id");
        pt.extra = pn.extra();
        // Serials count across the whole document in reading order, starting from the Document's
        // nextSerial.
        pt.serial = d.nextSerial++;
        // The point is declared only after all its fields have passed their checks.
        declare(pt.id, Role::Point, pn.where());
        local[pt.id] = Role::Point;
        return pt;
    }

    Segment readSegment(const Json& sj, const QString& name, Document& d,
                        std::map<QString, Role>& local)
    {
        Segment sg;
        sg.id = idOf(sj, "Un segment de " + name);
        Obj s(sj, "Le segment « " + sg.id + " »");
        s.str("id");
        // The has() answers are summed as 0 or 1: exactly one kind key must be present.
        const int kinds = s.has("line") + s.has("circle") + s.has("arc") + s.has("spline");
        if (kinds != 1)
            throw Bad{s.where() + " : un seul de « line », « circle », « arc », « spline » est attendu"};
        readShape(s, sg, local);
        // clockwise is read only for an arc; on any other kind it stays unread, lands in extra and
        // is written back as it was.
        if (s.has("arc")) sg.clockwise = s.flag("clockwise");
        sg.construction = s.flag("construction");
        sg.layer = s.str("layer");
        sg.extra = s.extra();
        sg.serial = d.nextSerial++;
        // local takes the role that readShape has just declared in ids_.
        local[sg.id] = ids_[sg.id];
        return sg;
    }

    // What a segment is drawn through, by its kind: exactly one of line, circle, arc, spline.
    void readShape(Obj& s, Segment& sg, const std::map<QString, Role>& local)
    {
        if (s.has("line")) {
            sg.kind = SegmentKind::Line;
            const QStringList ends = s.names("line", 2);
            need(local, ends[0], Role::Point, s.where());
            need(local, ends[1], Role::Point, s.where());
            // Both ends must be distinct points already read in this sketch.
            if (ends[0] == ends[1]) throw Bad{s.where() + " : les deux extrémités sont le même point"};
            sg.p1 = ends[0];
            sg.p2 = ends[1];
            declare(sg.id, Role::Line, s.where());
        } else if (s.has("circle")) {
            sg.kind = SegmentKind::Circle;
            Obj c(s.raw("circle"), s.where());
            sg.centre = c.str("centre", {}, true);
            need(local, sg.centre, Role::Point, s.where());
            sg.radius = c.num("radius", 0, true);
            sg.p1 = c.str("start");  // optional: a point of the circle that marks its angle
            if (!sg.p1.isEmpty()) need(local, sg.p1, Role::Point, s.where());
            // Checked after the centre and start, so a missing point is reported first; a zero or
            // negative radius is refused.
            if (!(sg.radius > 0)) throw Bad{s.where() + " : le rayon doit être positif"};
            declare(sg.id, Role::Circle, s.where());
        } else if (s.has("arc")) {
            sg.kind = SegmentKind::Arc;
            Obj a(s.raw("arc"), s.where());
            sg.centre = a.str("centre", {}, true);
            sg.p1 = a.str("start", {}, true);
            sg.p2 = a.str("end", {}, true);
            for (const auto& id : {sg.centre, sg.p1, sg.p2}) need(local, id, Role::Point, s.where());
            declare(sg.id, Role::Circle, s.where());
        } else {
            sg.kind = SegmentKind::Spline;
            Obj sp(s.raw("spline"), s.where());
            // raw throws a Json exception when "points" is absent, which parse reports as
            // unexpected content.
            const Json& pts = sp.raw("points");
            if (!pts.is_array() || pts.size() < 2)
                throw Bad{s.where() + " : une spline demande au moins deux points"};
            for (const auto& e : pts) {
                if (!e.is_array() || e.size() != 2 || !e[0].is_number() || !e[1].is_number())
                    throw Bad{s.where() + " : chaque point de la spline est une paire de nombres"};
                sg.splinePoints.emplace_back(e[0].get<double>(), e[1].get<double>());
            }
            sg.closed = sp.flag("closed");
            declare(sg.id, Role::Free, s.where());
        }
    }

    // The relation n of the sketch.
    Relation readRelation(const Json& rj, int n, const QString& name, Document& d,
                          const std::map<QString, Role>& local)
    {
        // Relations are numbered from 1 in their list for the messages.
        Obj r(rj, QString("La relation n° %1 de %2").arg(n).arg(name));
        Relation rel;
        rel.type = r.str("type", {}, true);
        // one takes a required id of the given role; two takes exactly two distinct ids of that
        // role. Both add to refs in the order read.
        auto one = [&](const char* k, Role role) {
            const QString id = r.str(k, {}, true);
            need(local, id, role, r.where() + " (" + rel.type + ")");
            rel.refs << id;
        };
        auto two = [&](const char* k, Role role) {
            const QStringList ids = r.names(k, 2);
            for (const auto& id : ids) need(local, id, role, r.where() + " (" + rel.type + ")");
            if (ids[0] == ids[1]) throw Bad{r.where() + " : la même entité est nommée deux fois"};
            rel.refs << ids;
        };
        const QString& t = rel.type;
        // The type decides the keys and roles, and refs keeps this order; sketchJson relies on it
        // to write them back. For example, onLine gives refs [point, line].
        if (t == "coincident") two("points", Role::Point);
        else if (t == "fixed") one("point", Role::Point);
        else if (t == "horizontal" || t == "vertical") one("line", Role::Line);
        else if (t == "onLine" || t == "midpoint") { one("point", Role::Point); one("line", Role::Line); }
        else if (t == "onCircle") { one("point", Role::Point); one("circle", Role::Circle); }
        else if (t == "parallel" || t == "perpendicular" || t == "equalLength") two("lines", Role::Line);
        else if (t == "lengthRatio") {
            two("lines", Role::Line);
            // Required and strictly positive.
            rel.ratio = r.num("ratio", 0, true);
            if (!(rel.ratio > 0)) throw Bad{r.where() + " : « ratio » doit être positif"};
        } else if (t == "equalRadius") two("circles", Role::Circle);
        else throw Bad{r.where() + " : type de relation inconnu « " + t + " »"};
        rel.extra = r.extra();
        rel.serial = d.nextSerial++;
        return rel;
    }

    Dimension readDimension(const Json& dj, const QString& name, Document& d,
                            const std::map<QString, Role>& local, std::set<QString>& dimNames)
    {
        Obj d0(dj, "Une cote de " + name);
        Dimension dim;
        dim.name = d0.str("name", {}, true);
        // Read twice like a point: first for the name, then with the name in every message.
        Obj c(dj, "La cote « " + dim.name + " » de " + name);
        c.str("name");
        if (!dimNames.insert(dim.name).second)
            throw Bad{"La cote « " + dim.name + " » est définie deux fois dans " + name};
        readMeasured(c, dim, local);
        dim.driving = c.flag("driving");
        dim.layer = c.str("layer");
        dim.colour = colour(c, "colour");
        dim.font = c.str("font", "Arial");
        dim.at = c.pair("at", false);
        // Unread keys of the text block are kept under a key that starts with byte 0x01. merge
        // skips such keys, so they are not written at the dimension's top level; sketchJson puts
        // them back inside "text".
        if (c.has("text")) {
            Obj t(c.raw("text"), c.where() + " (texte)");
            dim.showValue = t.flag("showValue", true);
            dim.prefix = t.str("prefix");
            // Defaults to 2 decimals and accepts 0 to 8.
            dim.decimals = t.integer("decimals", 2, 0, 8);
            Json te = t.extra();
            if (!te.empty()) dim.extra["\x01text"] = te;
        }
        dim.readOnly = c.flag("readOnly");
        if (dim.driving) {
            // A driving dimension needs a value, positive unless it is angular. A reference
            // dimension keeps the Dimension's default value.
            dim.value = c.num("value", 0, true);
            if (dim.kind != DimKind::Angular && !(dim.value > 0))
                throw Bad{c.where() + " : une cote pilotante doit avoir une valeur positive"};
        } else if (c.has("value")) {
            c.raw("value");  // a reference dimension's stored value is ignored
        }
        // unwrapped starts equal to the value read.
        dim.unwrapped = dim.value;
        // The unread keys of the dimension come first, then the entries set in dim.extra above
        // (the text block) are laid over them.
        Json ex = c.extra();
        for (auto it = dim.extra.begin(); it != dim.extra.end(); ++it) ex[it.key()] = it.value();
        dim.extra = ex;
        dim.serial = d.nextSerial++;
        return dim;
    }

    // Its kind and what it measures, each entity of the role that kind measures.
    void readMeasured(Obj& c, Dimension& dim, const std::map<QString, Role>& local)
    {
        const QString kind = c.str("kind", {}, true);
        if (kind == "linear") {
            dim.kind = DimKind::Linear;
            // A linear dimension measures either one line ("of") or the span "between" two
            // entities: the first must be a point, the second a point or a line.
            if (c.has("of")) {
                dim.of = c.str("of");
                need(local, dim.of, Role::Line, c.where());
            } else {
                dim.between = c.names("between", 2);
                need(local, dim.between[0], Role::Point, c.where());
                auto it = local.find(dim.between[1]);
                // The second entity is accepted as a point or a line. In any other case need is
                // called only to throw the matching message.
                if (it == local.end() || (it->second != Role::Point && it->second != Role::Line))
                    need(local, dim.between[1], Role::Point, c.where());
                if (dim.between[0] == dim.between[1])
                    throw Bad{c.where() + " : la même entité est nommée deux fois"};
            }
        } else if (kind == "angular") {
            dim.kind = DimKind::Angular;
            dim.between = c.names("between", 2);
            // Two lines, even the same one twice.
            for (const auto& id : dim.between) need(local, id, Role::Line, c.where());
        } else if (kind == "radial" || kind == "diameter" || kind == "arc") {
            // "arc" is read as an arc length.
            dim.kind = kind == "radial" ? DimKind::Radial
                       : kind == "diameter" ? DimKind::Diameter : DimKind::ArcLength;
            dim.of = c.str("of", {}, true);
            need(local, dim.of, Role::Circle, c.where());
        } else {
            throw Bad{c.where() + " : genre de cote inconnu « " + kind + " »"};
        }
    }

    Note readNote(const Json& nj, const QString& name, Document& d,
                  const std::map<QString, Role>& local)
    {
        Obj o2(nj, "Une note de " + name);
        Note note;
        // The text is optional; without one the place name shows empty quotes.
        note.text = o2.str("text");
        Obj nn(nj, "La note « " + note.text + " » de " + name);
        nn.str("text");
        note.second = nn.str("second");
        note.layer = nn.str("layer");
        note.colour = colour(nn, "colour");
        note.at = nn.pair("at", false);
        note.attachedTo = nn.str("attachedTo");
        // attachedTo may name any entity of this sketch, whatever its role.
        if (!note.attachedTo.isEmpty() && !local.count(note.attachedTo))
            throw Bad{nn.where() + " : l'entité « " + note.attachedTo + " » n'existe pas dans " + name};
        note.extra = nn.extra();
        note.serial = d.nextSerial++;
        return note;
    }
};

Json pairJson(QPointF p) { return Json::array({p.x(), p.y()}); }
std::string s(const QString& t) { return t.toStdString(); }

// Copies extra over out, so a key in extra replaces one written before under the same name. Keys
// starting with byte 0x01 are skipped, since they hold data stored elsewhere.
void merge(Json& out, const Json& extra)
{
    for (auto it = extra.begin(); it != extra.end(); ++it)
        if (it.key().rfind("\x01", 0) != 0) out[it.key()] = it.value();
}

// Writes a sketch in the shape Reader reads. Points, segments and notes leave out empty or false
// optional fields, while dimensions always write colour, font, at, text and value.
Json sketchJson(const Sketch& sk)
{
    Json o = Json::object();
    Json pts = Json::array();
    for (const auto& p : sk.points) {
        Json j = {{"id", s(p.id)}, {"at", pairJson({p.x, p.y})}};
        if (!p.layer.isEmpty()) j["layer"] = s(p.layer);
        if (p.fixed) j["fixed"] = true;
        merge(j, p.extra);
        pts.push_back(j);
    }
    Json segs = Json::array();
    for (const auto& g : sk.segments) {
        Json j = {{"id", s(g.id)}};
        switch (g.kind) {
        case SegmentKind::Line: j["line"] = {s(g.p1), s(g.p2)}; break;
        case SegmentKind::Circle:
            j["circle"] = {{"centre", s(g.centre)}, {"radius", g.radius}};
            if (!g.p1.isEmpty()) j["circle"]["start"] = s(g.p1);
            break;
        case SegmentKind::Arc:
            j["arc"] = {{"centre", s(g.centre)}, {"start", s(g.p1)}, {"end", s(g.p2)}};
            if (g.clockwise) j["clockwise"] = true;
            break;
        case SegmentKind::Spline: {
            Json pl = Json::array();
            for (const auto& p : g.splinePoints) pl.push_back(pairJson(p));
            // closed is always written for a spline, even when false.
            j["spline"] = {{"points", pl}, {"closed", g.closed}};
            break;
        }
        }
        if (g.construction) j["construction"] = true;
        if (!g.layer.isEmpty()) j["layer"] = s(g.layer);
        merge(j, g.extra);
        segs.push_back(j);
    }
    Json rels = Json::array();
    for (const auto& r : sk.relations) {
        Json j = {{"type", s(r.type)}};
        const QString& t = r.type;
        if (t == "coincident") j["points"] = {s(r.refs[0]), s(r.refs[1])};
        else if (t == "fixed") j["point"] = s(r.refs[0]);
        else if (t == "horizontal" || t == "vertical") j["line"] = s(r.refs[0]);
        else if (t == "onLine" || t == "midpoint") j["point"] = s(r.refs[0]), j["line"] = s(r.refs[1]);
        else if (t == "onCircle") j["point"] = s(r.refs[0]), j["circle"] = s(r.refs[1]);
        else if (t == "equalRadius") j["circles"] = {s(r.refs[0]), s(r.refs[1])};
        else j["lines"] = {s(r.refs[0]), s(r.refs[1])};
        if (t == "lengthRatio") j["ratio"] = r.ratio;
        merge(j, r.extra);
        rels.push_back(j);
    }
    Json dims = Json::array();
    for (const auto& d : sk.dimensions) {
        // The name comes from kinds by int(d.kind), so this list has to follow DimKind's order.
        static const char* kinds[] = {"linear", "angular", "radial", "diameter", "arc"};
        Json j = {{"name", s(d.name)}, {"kind", kinds[int(d.kind)]}};
        // Without of, a dimension must have two entries in between.
        if (!d.of.isEmpty()) j["of"] = s(d.of);
        else j["between"] = {s(d.between[0]), s(d.between[1])};
        j["driving"] = d.driving;
        if (!d.layer.isEmpty()) j["layer"] = s(d.layer);
        j["colour"] = s(d.colour);
        j["font"] = s(d.font);
        j["at"] = pairJson(d.at);
        Json text = {{"showValue", d.showValue}, {"prefix", s(d.prefix)}, {"decimals", d.decimals}};
        // Puts back inside "text" the keys that readDimension kept aside.
        if (d.extra.contains("\x01text")) merge(text, d.extra["\x01text"]);
        j["text"] = text;
        if (d.readOnly) j["readOnly"] = true;
        // Written for a reference dimension too, although the reader ignores it there.
        j["value"] = d.value;
        merge(j, d.extra);
        dims.push_back(j);
    }
    Json notes = Json::array();
    for (const auto& n : sk.notes) {
        Json j = {{"text", s(n.text)}};
        if (!n.second.isEmpty()) j["second"] = s(n.second);
        if (!n.layer.isEmpty()) j["layer"] = s(n.layer);
        j["colour"] = s(n.colour);
        j["at"] = pairJson(n.at);
        if (!n.attachedTo.isEmpty()) j["attachedTo"] = s(n.attachedTo);
        merge(j, n.extra);
        notes.push_back(j);
    }
    o["points"] = pts;
    o["segments"] = segs;
    o["relations"] = rels;
    o["dimensions"] = dims;
    o["notes"] = notes;
    merge(o, sk.extra);
    return o;
}

} // namespace

namespace {
// The parser callback refuses any element nested deeper than this.
constexpr int kProfondeurMax = 64;         // levels of nested objects and arrays
// 64 MiB; load refuses any larger file before reading it.
constexpr qint64 kTailleMax = 64LL << 20;  // bytes of a drawing file
} // namespace

// Runs in two stages: JSON parsing, whose failures each get their own message, then Reader. Every
// failure leaves error_ set and returns nothing.
std::optional<Document> DrawingFile::parse(const QByteArray& text)
{
    error_.clear();
    Json root;
    struct TropProfond {};
    try {
        // A drawing nests a few levels; a file nesting hundreds is no drawing (and copying
        // it back on save would exhaust the stack).
        root = Json::parse(text.begin(), text.end(), [](int depth, Json::parse_event_t, Json&) {
            // Throwing stops the parse at the first element too deep; returning true keeps every
            // other element.
            if (depth > kProfondeurMax) throw TropProfond{};
            return true;
        });
    } catch (const TropProfond&) {
        error_ = QString("Le fichier imbrique plus de %1 niveaux : ce n'est pas un dessin.").arg(kProfondeurMax);
        return std::nullopt;
    } catch (const Json::parse_error& e) {
        // Told where an editor shows it: the line, and the column in characters.
        const QByteArray avant = text.left(qsizetype(e.byte > 0 ? e.byte - 1 : 0));
        const qsizetype debutLigne = avant.lastIndexOf('\n') + 1;
        error_ = QString("Le fichier n'est pas un JSON valide (ligne %1, colonne %2).")
                     .arg(avant.count('\n') + 1)
                     .arg(QString::fromUtf8(avant.mid(debutLigne)).size() + 1);
        return std::nullopt;
    } catch (const Json::exception&) {
        error_ = "Le fichier contient un nombre hors des limites des nombres réels.";
        return std::nullopt;
    }
    try {
        // A new Reader for each parse, so ids_ starts empty.
        Reader r;
        return r.read(root);
    } catch (const Bad& b) {
        error_ = b.what + ".";
    } catch (const Json::exception& e) {
        error_ = QString("Contenu inattendu : %1.").arg(e.what());
    }
    return std::nullopt;
}

std::optional<Document> DrawingFile::load(const QString& path)
{
    // Only a regular file of a drawing's size: a device or a pipe would never end.
    const QFileInfo info(path);
    // A path that does not exist passes these checks, since its size reads as 0, and fails at
    // open.
    if (info.exists() && !info.isFile()) {
        error_ = "Le dessin « " + info.fileName() + " » est refusé : ce n'est pas un fichier ordinaire.";
        return std::nullopt;
    }
    if (info.size() > kTailleMax) {
        error_ = QString("Le dessin « %1 » est refusé : il dépasse %2 Mo.").arg(info.fileName()).arg(kTailleMax >> 20);
        return std::nullopt;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error_ = "Impossible d'ouvrir le fichier « " + path + " » : " + f.errorString() + ".";
        return std::nullopt;
    }
    auto doc = parse(f.readAll());
    // Puts the file name in front of parse's message.
    if (!doc) error_ = "Le dessin « " + QFileInfo(path).fileName() + " » est refusé. " + error_;
    return doc;
}

namespace {

// A number that is not finite would be written as null: a drawing that cannot be read.
bool allFinite(const Json& j)
{
    // Only float numbers can fail; integers, strings and booleans are always finite. Arrays and
    // objects are checked element by element.
    if (j.is_number_float()) return std::isfinite(j.get<double>());
    if (j.is_structured())
        for (const auto& e : j)
            if (!allFinite(e)) return false;
    return true;
}

} // namespace

QByteArray DrawingFile::serialise(const Document& d)
{
    // Indexed by int(d.type); index 0 has no type name.
    static const char* types[] = {"", "part", "assembly", "drawing"};
    Json o = {{"format", "dessin"}, {"version", 1}, {"type", types[int(d.type)]}};
    // Units are always written, even when the file read had none.
    o["units"] = {{"length", d.lengthUnit}, {"angle", d.angleUnit}};
    merge(o["units"], d.unitsExtra);
    Json props = Json::object();
    for (const auto& [k, v] : d.properties) props[s(k)] = s(v);
    o["properties"] = props;
    Json layers = Json::array();
    for (const auto& l : d.layers) {
        Json j = {{"name", s(l.name)}, {"description", s(l.description)}, {"colour", s(l.colour)},
                  {"style", l.style}, {"thickness", l.thickness}, {"visible", l.visible}};
        merge(j, l.extra);
        layers.push_back(j);
    }
    o["layers"] = layers;
    o["currentLayer"] = s(d.currentLayer);
    if (d.type == DocType::Drawing) {
        // The sheet and views are written only for a drawing; the sheet size is always written,
        // even when it was absent.
        Json sheet = {{"name", s(d.sheetName)},
                      {"size", {d.sheetSize.width(), d.sheetSize.height()}},
                      {"sketchOffset", pairJson(d.sketchOffset)},
                      {"sketch", sketchJson(d.sheet)}};
        merge(sheet, d.sheetExtra);
        o["sheet"] = sheet;
        Json views = Json::array();
        for (const auto& v : d.views) {
            Json j = {{"name", s(v.name)}, {"position", pairJson(v.position)},
                      {"hidden", v.hidden}, {"sketch", sketchJson(v.sketch)}};
            merge(j, v.extra);
            views.push_back(j);
        }
        o["views"] = views;
    }
    merge(o, d.extra);
    // An empty result is how save learns that a number was not finite.
    if (!allFinite(o)) return {};
    // Indented with one tab per level and ended with a newline.
    return QByteArray::fromStdString(o.dump(1, '\t')) + "\n";
}

bool DrawingFile::save(const Document& doc, const QString& path)
{
    error_.clear();
    const QByteArray text = serialise(doc);
    if (text.isEmpty()) {
        error_ = "Le dessin « " + path + " » n'est pas enregistré : il contient un nombre infini ou indéfini "
                 "(une coordonnée hors d'échelle) qui le rendrait illisible.";
        return false;
    }
    QString why;
    // The write goes through ecriture::ecrit, and its reason from why ends up in the message.
    if (!ecriture::ecrit(path, text, &why)) {
        error_ = "L'enregistrement de « " + path + " » a échoué : " + why + ".";
        return false;
    }
    return true;
}

} // namespace drawing
