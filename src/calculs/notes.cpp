/*
 * Writes the text each display dimension shows and triggers the redraws and rebuilds that make
 * notes follow the geometry. echelle turns a pair of drawing properties into one scale.
 * SetTextCote uses it to write name, value and unit on a hidden-value dimension whose prefix holds
 * '='. SetTextAllcot applies this to every dimension InitCalculs gathered in CotesAffichees;
 * RegenNotesTempo does so only while EnregEnCours is set.
 */
#include "notes.h"
#include "commun.h"

#include <QLocale>

#include <cmath>

namespace calculs {

double echelle(app::Etat& e, const char* feuille, const char* reel)
{
    if (!e.swDessin) return 0;
    bool ok1 = false, ok2 = false;
    const double f = QLocale().toDouble(app::ConvDecimal(e.swDessin->CustomInfo(feuille)), &ok1);
    const double r = QLocale().toDouble(app::ConvDecimal(e.swDessin->CustomInfo(reel)), &ok2);
    // A usable scale: positive, finite, and within what a sheet can draw (no sub-normal
    // number that would fill the results with infinities).
    if (!ok1 || !ok2 || !(f > 0) || !(r > 0)) return 0;
    const double s = f / r;
    // For example, f = 1 and r = 2 give 0.5, while r = 1e12 gives 1e-12, below the range, hence 0.
    return std::isfinite(s) && s >= 1e-9 && s <= 1e9 ? s : 0;
}

namespace {

// Rounded to p places, halves to the even neighbour, written without trailing zeros.
QString nombre(double v, int p)
{
    // For example, 2.5 at p = 0 gives "2" (half to even), 1.25 at p = 3 gives "1.250", then
    // "1.25", and a rounded "-0" becomes "0".
    const double m = std::pow(10.0, p);
    const double r = std::nearbyint(v * m) / m;
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    QString s = l.toString(r, 'f', std::max(0, p));
    // Zeros are stripped only after a decimal point, so "100" keeps its zeros.
    if (s.contains(l.decimalPoint())) {
        while (s.endsWith('0')) s.chop(1);
        if (s.endsWith(l.decimalPoint())) s.chop(l.decimalPoint().size());
    }
    if (s == "-0") s = "0";
    return s;
}

} // namespace

void SetTextCote(app::Etat& e, host::DisplayDimension& d)
{
    // A '=' in the prefix marks a dimension that shows name=value; it is read before any text is
    // changed.
    const bool egal = d.GetText(host::textPrefix).contains('=');
    auto dim = d.GetDimension();
    if (!dim) return;
    if (d.ShowDimensionValue()) {
        d.SetText(host::textOwn, QString());
        if (d.GetType() == host::dimRadialOrDiameter)
            d.SetText(host::textPrefix, d.Diameter() ? "<MOD-DIAM>" : "R");
        d.SetShowDimensionValue(true);
        return;
    }
    // A hidden value without '=' shows only the name.
    if (!egal) {
        d.SetText(host::textOwn, dim->Name());
        return;
    }
    auto annotation = d.GetAnnotation();
    const QString L = annotation ? app::CalqueAnnotation(e, *annotation) : QString();
    const bool angulaire = d.GetType() == host::dimAngular;
    double s = 0;
    QString unite;
    // The layer family chooses scale and unit; Pièce_ layers share the schema scale. An unknown
    // layer leaves s at 0, giving just "name=".
    if (L == "Cotes_param" || L.startsWith("Pièce_", Qt::CaseInsensitive)) {
        s = echelle(e, "ECHSF", "ECHSR");
        unite = angulaire ? "°" : "mm";
    } else if (L.startsWith("Statique_", Qt::CaseInsensitive)) {
        s = echelle(e, "ECHFF", "ECHFR");
        unite = angulaire ? "N.m" : "N";
    } else if (L.startsWith("Cinématique_", Qt::CaseInsensitive)) {
        s = echelle(e, "ECHVF", "ECHVR");
        unite = angulaire ? "rad/s" : "m/s";
    }
    QString texte = dim->Name() + "=";
    // For example, Value 0.02 on a Statique_ layer with scale 0.001 and precision 2 gives
    // "name=20N".
    if (s != 0) texte += nombre(dim->Value() / s, d.GetPrecision()) + unite;
    d.SetText(host::textOwn, texte);
}

void SetTextAllcot(app::Etat& e)
{
    for (const auto& d : e.CotesAffichees)
        if (d) SetTextCote(e, *d);
    if (e.swDessin) e.swDessin->GraphicsRedraw2();
}

void RegenNotes(app::Etat& e)
{
    if (e.swDessin) e.swDessin->EditRebuild();
}

void RegenNotesTempo(app::Etat& e, bool suitRep)
{
    if (e.EnregEnCours) SetTextAllcot(e);
    if (suitRep) RegenNotes(e);
}

} // namespace calculs
