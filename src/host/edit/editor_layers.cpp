// Layers, the drawing's properties, and the prepared new drawing.
#include "editor.h"

#include <QColor>

#include <cmath>

namespace drawing {

namespace {

// Overwrites the first entry with this key, or appends a new entry, so the order of existing
// properties is kept.
void setProperty(Document& d, const QString& key, const QString& value)
{
    for (auto& [k, v] : d.properties)
        if (k == key) {
            v = value;
            return;
        }
    d.properties.emplace_back(key, value);
}

// A stored but empty value counts as absent and yields the fallback.
QString propertyOr(const Document& d, const QString& key, const QString& fallback)
{
    const QString* v = d.property(key);
    return v && !v->isEmpty() ? *v : fallback;
}

// A scale's number as the user typed it (either decimal separator), positive.
bool scaleNumber(QString text, QString* out)
{
    text = text.trimmed().replace(',', '.');
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !(v > 0) || !std::isfinite(v)) return false;
    *out = text;
    return true;
}

bool layerNameOk(const QString& name) { return !name.trimmed().isEmpty() && name == name.trimmed(); }

} // namespace

// Adds a layer with only its name set, leaving the other fields at the Layer defaults. It succeeds
// whether or not the layer already existed, and it is not wrapped in its own step.
bool Editor::ensureLayer(const QString& name)
{
    if (doc_.model().layerIndex(name) >= 0) return true;
    Layer l;
    l.name = name;
    doc_.model().layers.push_back(l);
    return true;
}

// Refuses a badly formed name, an existing name or an invalid colour before the step, and stores
// the colour as upper-case #RRGGBB.
bool Editor::addLayer(const QString& name, const QString& colour)
{
    if (!layerNameOk(name)) return refuse("Un calque doit avoir un nom, sans blanc au début ni à la fin.");
    if (doc_.model().layerIndex(name) >= 0) return refuse("Le calque « " + name + " » existe déjà.");
    if (!QColor::isValidColorName(colour)) return refuse("Couleur invalide « " + colour + " ».");
    return step("Nouveau calque " + name, [&] {
        Layer l;
        l.name = name;
        l.colour = QColor(colour).name().toUpper();
        doc_.model().layers.push_back(l);
        return true;
    });
}

// Succeeds with no step when the names match. The step renames the layer, then the current layer
// and the CALSCHEMDEFAUT property when they name it, then the layer of every point, segment,
// dimension and note in every sketch, index -1 included.
bool Editor::renameLayer(const QString& from, const QString& to)
{
    Document& d = doc_.model();
    if (d.layerIndex(from) < 0) return refuse("Le calque « " + from + " » n'existe pas.");
    if (from == to) return true;
    if (!layerNameOk(to)) return refuse("Un calque doit avoir un nom, sans blanc au début ni à la fin.");
    if (d.layerIndex(to) >= 0) return refuse("Le calque « " + to + " » existe déjà.");
    return step("Renommer le calque " + from, [&] {
        d.layers[d.layerIndex(from)].name = to;
        if (d.currentLayer == from) d.currentLayer = to;
        if (const QString* def = d.property("CALSCHEMDEFAUT"); def && *def == from) setProperty(d, "CALSCHEMDEFAUT", to);
        for (int v = -1; v < int(d.views.size()); ++v) {
            Sketch& sk = doc_.sketch(v);
            for (auto& p : sk.points)
                if (p.layer == from) p.layer = to;
            for (auto& s : sk.segments)
                if (s.layer == from) s.layer = to;
            for (auto& x : sk.dimensions)
                if (x.layer == from) x.layer = to;
            for (auto& n : sk.notes)
                if (n.layer == from) n.layer = to;
        }
        return true;
    });
}

// Refuses to remove the current layer, or a layer still used by any point, segment, dimension or
// note in any sketch; the count of such items goes into the message. The index found before the
// step is the one erased.
bool Editor::removeLayer(const QString& name)
{
    Document& d = doc_.model();
    const int i = d.layerIndex(name);
    if (i < 0) return refuse("Le calque « " + name + " » n'existe pas.");
    if (d.currentLayer == name) return refuse("Le calque « " + name + " » est le calque courant : il ne peut pas être supprimé.");
    int used = 0;
    for (int v = -1; v < int(d.views.size()); ++v) {
        const Sketch& sk = doc_.sketch(v);
        for (const auto& p : sk.points) used += p.layer == name;
        for (const auto& s : sk.segments) used += s.layer == name;
        for (const auto& x : sk.dimensions) used += x.layer == name;
        for (const auto& n : sk.notes) used += n.layer == name;
    }
    if (used)
        return refuse(QString("Le calque « %1 » n'est pas vide (%2 élément(s)) : il ne peut pas être supprimé.")
                          .arg(name)
                          .arg(used));
    return step("Supprimer le calque " + name, [&] {
        d.layers.erase(d.layers.begin() + i);
        return true;
    });
}

// The style must be within 0..4 and the thickness within 0..10, and the colour is normalised as in
// addLayer.
bool Editor::setLayerLook(const QString& name, const QString& colour, int style, int thickness)
{
    Document& d = doc_.model();
    const int i = d.layerIndex(name);
    if (i < 0) return refuse("Le calque « " + name + " » n'existe pas.");
    if (!QColor::isValidColorName(colour)) return refuse("Couleur invalide « " + colour + " ».");
    if (style < 0 || style > 4 || thickness < 0 || thickness > 10) return refuse("Style ou épaisseur invalide.");
    return step("Apparence du calque " + name, [&] {
        d.layers[i].colour = QColor(colour).name().toUpper();
        d.layers[i].style = style;
        d.layers[i].thickness = thickness;
        return true;
    });
}

bool Editor::setLayerVisible(const QString& name, bool visible)
{
    Document& d = doc_.model();
    const int i = d.layerIndex(name);
    if (i < 0) return refuse("Le calque « " + name + " » n'existe pas.");
    // Showing an already visible layer, or hiding a hidden one, succeeds with no step.
    if (d.layers[i].visible == visible) return true;
    return step(visible ? "Montrer " + name : "Cacher " + name, [&] {
        d.layers[i].visible = visible;
        return true;
    });
}

bool Editor::setCurrentLayer(const QString& name)
{
    Document& d = doc_.model();
    if (d.layerIndex(name) < 0) return refuse("Le calque « " + name + " » n'existe pas.");
    // Selecting the layer that is already current succeeds with no step.
    if (d.currentLayer == name) return true;
    return step("Calque courant " + name, [&] {
        d.currentLayer = name;
        return true;
    });
}

// Starts from the DrawingProperties defaults and replaces each field only with a non-empty stored
// value. Descriptions list each parameter-layer dimension of the sheet first, with its "CVAR-"
// text or an empty one. Every other "CVAR-" key whose name isn't listed yet follows. mid(5)
// removes the five-character "CVAR-" prefix.
DrawingProperties Editor::properties() const
{
    const Document& d = doc_.model();
    DrawingProperties p;
    p.schemaDrawn = propertyOr(d, "ECHSF", p.schemaDrawn);
    p.schemaReal = propertyOr(d, "ECHSR", p.schemaReal);
    p.forceDrawn = propertyOr(d, "ECHFF", p.forceDrawn);
    p.forceReal = propertyOr(d, "ECHFR", p.forceReal);
    p.speedDrawn = propertyOr(d, "ECHVF", p.speedDrawn);
    p.speedReal = propertyOr(d, "ECHVR", p.speedReal);
    p.accelDrawn = propertyOr(d, "ECHAF", p.accelDrawn);
    p.accelReal = propertyOr(d, "ECHAR", p.accelReal);
    p.defaultLayer = propertyOr(d, "CALSCHEMDEFAUT", p.defaultLayer);
    // Every parameter dimension of the sheet, described or not.
    auto described = [&](const QString& name) {
        for (const auto& [k, v] : p.descriptions)
            if (k == name) return true;
        return false;
    };
    for (const auto& dim : d.sheet.dimensions)
        if (dim.layer == prepared::kParameters && !described(dim.name))
            p.descriptions.emplace_back(dim.name, propertyOr(d, "CVAR-" + dim.name, {}));
    for (const auto& [k, v] : d.properties)
        if (k.startsWith("CVAR-") && !described(k.mid(5))) p.descriptions.emplace_back(k.mid(5), v);
    return p;
}

bool Editor::setProperties(const DrawingProperties& p)
{
    struct Scale {
        const char* key;
        QString text;
        const char* what;
    };
    // The eight scale texts are all validated before anything is written, and the first bad one
    // refuses the whole change.
    const Scale scales[] = {{"ECHSF", p.schemaDrawn, "de l'échelle du schéma"},
                            {"ECHSR", p.schemaReal, "de l'échelle du schéma"},
                            {"ECHFF", p.forceDrawn, "de l'échelle des efforts"},
                            {"ECHFR", p.forceReal, "de l'échelle des efforts"},
                            {"ECHVF", p.speedDrawn, "de l'échelle des vitesses"},
                            {"ECHVR", p.speedReal, "de l'échelle des vitesses"},
                            {"ECHAF", p.accelDrawn, "de l'échelle des accélérations"},
                            {"ECHAR", p.accelReal, "de l'échelle des accélérations"}};
    std::vector<std::pair<QString, QString>> values;
    for (const auto& s : scales) {
        QString v;
        if (!scaleNumber(s.text, &v))
            return refuse(QString("Les deux termes %1 sont des nombres positifs (« %2 » ne convient pas).").arg(s.what, s.text));
        values.emplace_back(s.key, v);
    }
    if (doc_.model().layerIndex(p.defaultLayer) < 0)
        return refuse("Le calque par défaut « " + p.defaultLayer + " » n'existe pas.");
    return step("Propriétés du dessin", [&] {
        Document& d = doc_.model();
        for (const auto& [k, v] : values) setProperty(d, k, v);
        setProperty(d, "CALSCHEMDEFAUT", p.defaultLayer);
        // A blank description removes every property with its key, and any other description is
        // stored trimmed. Descriptions not present in p are left as they are.
        for (const auto& description : p.descriptions) {
            const QString key = "CVAR-" + description.first;
            if (description.second.trimmed().isEmpty()) {
                std::erase_if(d.properties, [&](const auto& kv) { return kv.first == key; });
                continue;
            }
            setProperty(d, key, description.second.trimmed());
        }
        return true;
    });
}

// Builds the prepared drawing: the scale properties and default layer, nine layers with the
// current layer set to the schema layer, the origin point on the sheet, and two empty views. The
// acceleration scales are not stored, so properties() reports the DrawingProperties defaults for
// them.
Document Editor::newDrawing()
{
    Document d;
    d.type = DocType::Drawing;
    d.properties = {{"ECHSF", "1"},  {"ECHSR", "1"},  {"ECHFF", "10"},
                    {"ECHFR", "100"}, {"ECHVF", "10"}, {"ECHVR", "1"},
                    {"CALSCHEMDEFAUT", prepared::kSchema}};
    struct L {
        QString name, description, colour;
        int thickness;
    };
    const L layers[] = {{prepared::kSchema, "Schéma cinématique", "#000000", 2},
                        {prepared::kOrigin, "Origine du mécanisme", "#000000", 1},
                        {prepared::kParameters, "Cotes paramètres", "#0000FF", 1},
                        {prepared::kGeometry, "Cotes géométriques", "#808080", 1},
                        {prepared::kRelations, "Relations de roulement sans glissement", "#008080", 1},
                        {prepared::kStatics, "Efforts", "#FF8000", 1},
                        {prepared::kKinematics, "Vitesses", "#008000", 1},
                        {prepared::kPointMarkers, "Repères de points", "#FF0000", 1},
                        {prepared::kPartMarkers, "Repères de pièces", "#C000C0", 1}};
    for (const auto& l : layers) {
        Layer x;
        x.name = l.name;
        x.description = l.description;
        x.colour = l.colour;
        x.thickness = l.thickness;
        d.layers.push_back(x);
    }
    d.currentLayer = prepared::kSchema;
    // The origin mark: a fixed point on the origin layer, left of the sheet's middle so
    // that a mechanism has room on its right.
    Point o;
    o.id = "O";
    o.x = 120;
    o.y = 120;
    o.layer = prepared::kOrigin;
    o.fixed = true;
    // The origin takes the first serial from the new document's counter.
    o.serial = d.nextSerial++;
    d.sheet.points.push_back(o);
    for (const char* name : {"Trajectoires", "Positions"}) {
        View v;
        v.name = name;
        d.views.push_back(v);
    }
    return d;
}

} // namespace drawing
