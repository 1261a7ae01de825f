/*
 * Helpers that read the host's drawing into the shared state, plus text, number and path
 * formatting. Connecte fills swApp, swDessin and swVue, which every other reader tests for null
 * before touching the host. LitOrigine reads the sketch translation first because the origin's
 * coordinates add it. The path helpers build a file name beside the drawing and never give back
 * the drawing's own path.
 */
#include "commun.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace app {

VersionHote lisVersionHote(const QString& revision)
{
    // Two digits when the second character is not a dot: "16.2.0" gives major 16 and takes the
    // minor from index 3 ('2'); "9.1" gives 9 and the minor from index 2 ('1').
    const bool deuxChiffres = revision.size() > 1 && revision[1] != '.';
    VersionHote v;
    v.majeure = revision.left(deuxChiffres ? 2 : 1).toInt();
    const int position = deuxChiffres ? 3 : 2;
    // Only one character is read as the minor; a non-digit reads as 0.
    if (revision.size() > position) v.mineure = QString(revision[position]).toInt();
    return v;
}

VersionHote versionHote(Etat& e)
{
    return e.swApp ? lisVersionHote(e.swApp->RevisionNumber()) : VersionHote{};
}

int Connecte(Etat& e, host::Ptr<host::Application> application)
{
    e.swApp = std::move(application);
    if (!e.swApp) return 1;
    e.swDessin = e.swApp->ActiveDoc();
    if (!e.swDessin) return 2;
    e.swVue = e.swDessin->ActiveView();
    return e.swVue ? 0 : 2;
}

int VersionMajeure(Etat& e)
{
    return versionHote(e).majeure;
}

void ActiveFeuille(Etat& e)
{
    if (!e.swDessin) return;
    // Hosts up to 12 reach the sheet's sketch through the views: a view activated, the sheet
    // selected, its sketch edited. The embedded host is newer: that path runs in tests only.
    if (VersionMajeure(e) > 12) {
        if (auto sheet = e.swDessin->GetCurrentSheet()) sheet->Activate(true);
        return;
    }
    // The first view stands for the sheet itself: the view after it is activated, then the sheet
    // is selected by the first view's name and its sketch is edited.
    auto first = e.swDessin->GetFirstView();
    if (!first) return;
    if (auto next = first->GetNextView()) e.swDessin->ActivateView(next->Name());
    e.swDessin->SelectByID(first->Name(), "SHEET", 0, 0, 0);
    e.swDessin->EditSketch();
}

QString CalqueAnnotation(Etat& e, host::Annotation& annotation)
{
    const QString name = annotation.Layer();
    if (!name.isEmpty()) return name;
    // No layer name: element 3 of the properties is a layer index, -1 for none; the state's layer
    // manager is preferred over the drawing's.
    const std::vector<double> props = annotation.GetProperties();
    if (props.size() < 4 || props[3] == -1) return {};
    auto layers = e.swCalques ? e.swCalques : (e.swDessin ? e.swDessin->GetLayerManager() : nullptr);
    if (!layers) return {};
    auto layer = layers->GetLayerByIndex(int(props[3]));
    return layer ? layer->Name() : QString();
}

void LitDecalageEsquisse(Etat& e)
{
    if (!e.swDessin) return;
    auto sheet = e.swDessin->GetFirstView();
    auto sketch = sheet ? sheet->GetSketch() : nullptr;
    if (!sketch) return;
    const std::vector<double> t = sketch->GetTransformData();
    // Elements 9 and 10 hold the translation, so at least 11 values are needed.
    if (t.size() > 10) e.DecalageEsquisse = QPointF(t[9], t[10]);
}

void LitOrigine(Etat& e)
{
    LitDecalageEsquisse(e);
    if (!e.swDessin) return;
    auto calques = e.swDessin->GetLayerManager();
    auto origine = calques ? calques->GetLayer("Origine") : nullptr;
    auto feuille = e.swDessin->GetFirstView();
    if (!origine || !feuille) return;
    const int id = origine->GetID();
    const std::vector<double> r = feuille->GetGeometryRecords();
    const int n = feuille->GetGeometryRecordCount();
    // Records lie end to end, recordSize values each; the loop stops at the reported count or the
    // end of the array, whichever comes first, and the last point on the layer wins. Metres become
    // mm: offset 0.1 with x 0.05 gives 150.
    for (int i = 1; i <= n && size_t(host::recordSize * i) <= r.size(); ++i) {
        const double* item = &r[host::recordSize * (i - 1)];
        if (int(item[host::recordLayer]) == id && int(item[host::recordKind]) == host::geomPoint) {
            e.OrigineX = 1000 * (e.DecalageEsquisse.x() + item[host::recordX]);
            e.OrigineY = 1000 * (e.DecalageEsquisse.y() + item[host::recordY]);
        }
    }
}

QString TexteGenre(host::DisplayDimension& d)
{
    switch (d.GetType()) {
    case host::dimLinear: return "linéaire";
    case host::dimAngular: return "angulaire";
    case host::dimArcLength: return "cote arc";
    case host::dimRadialOrDiameter: return d.Diameter() ? "diamètre" : "rayon";
    default: return {};
    }
}

QString TexteUniteLongueur(int code)
{
    static const char* textes[] = {"mm", "cm", "m", "inch", "pied"};
    return code >= 0 && code <= 4 ? QString(textes[code]) : QString();
}

QString TexteUniteAngle(int code)
{
    static const char* textes[] = {"°", "°/'", "°/'/''", "rad"};
    return code >= 0 && code <= 3 ? QString(textes[code]) : QString();
}

QString ConvDecimal(const QString& text)
{
    // The separator is the second character of 0.5 in the system locale ("0,5" gives ',').
    const QString half = QLocale().toString(0.5);
    const QChar sep = half.size() > 1 ? half[1] : QChar('.');
    QString out = text;
    // Dots become commas under a comma locale, commas become dots otherwise: "1,5" reads "1.5"
    // under a dot locale.
    if (sep != ',') out.replace(',', '.');
    else out.replace('.', ',');
    return out;
}

QString texteNombre(double v, int decimales)
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // Beyond what a drawing measures, the first digits and a power of ten.
    if (std::isfinite(v) && std::abs(v) >= 1e12) return l.toString(v, 'g', 6);
    return l.toString(v, 'f', decimales);
}

int couleurEntiere(double couleur)
{
    // The negated test also turns NaN into black; 16777216 is 2 to the 24th.
    if (!(couleur >= 0 && couleur < 16777216.0)) return 0;
    return int(couleur);
}

QString cheminVoisin(const QString& dessin, const QString& suite)
{
    const QFileInfo d(dessin);
    const QString voisin = d.absolutePath() + "/" + d.completeBaseName() + suite;
    return voisin == d.absoluteFilePath() ? d.absoluteFilePath() + suite : voisin;
}

QString cheminResultats(const QString& dessin)
{
    // The dot is kept and only the extension is replaced: "x.SLDDRW" becomes "x.pdx", in either
    // letter case.
    if (dessin.endsWith(".SLDDRW", Qt::CaseInsensitive)) return dessin.left(dessin.size() - 6) + "pdx";
    if (dessin.endsWith(".DRW", Qt::CaseInsensitive)) return dessin.left(dessin.size() - 3) + "pdx";
    // Any other name has its own results file too, never another drawing's.
    const qsizetype point = dessin.lastIndexOf('.');
    // A dot before the last separator belongs to a folder: "d.v/plan" has no extension and becomes
    // "d.v/plan.pdx".
    const qsizetype separateur = std::max(dessin.lastIndexOf('/'), dessin.lastIndexOf('\\'));
    const QString chemin = (point > separateur ? dessin.left(point) : dessin) + ".pdx";
    // A drawing already named "x.pdx" gets "x.pdx.pdx".
    return chemin == dessin ? dessin + ".pdx" : chemin;
}

int entierDeTexte(const QString& texte)
{
    bool ok = false;
    // ConvDecimal first, so either separator reads under the system locale; nearbyint under the
    // default rounding mode sends 2.5 to 2; the 1e9 bound keeps the result within int.
    const double v = QLocale().toDouble(ConvDecimal(texte.trimmed()), &ok);
    return ok && std::isfinite(v) && std::abs(v) < 1e9 ? int(std::nearbyint(v)) : 0;
}

QString texteVisible(const QString& texte)
{
    QString out;
    out.reserve(texte.size());
    for (const QChar c : texte) {
        const char16_t u = c.unicode();
        // C0 controls other than newline and tab, and 0x7F to 0x9F, are spelt in lower-case hex:
        // escape 0x1B gives "\x1b".
        if ((u < 0x20 && u != '\n' && u != '\t') || (u >= 0x7F && u <= 0x9F))
            out += QString("\\x%1").arg(int(u), 2, 16, QChar('0'));
        else
            out += c;
    }
    return out;
}

QString textePlat(const QString& texte)
{
    // white-space:pre keeps the runs of spaces and the line breaks as written.
    return "<span style=\"white-space:pre\">" + texteVisible(texte).toHtmlEscaped() + "</span>";
}

} // namespace app
