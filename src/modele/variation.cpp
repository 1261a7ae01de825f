/*
 * Reads the variation's typed texts into the state's numbers and works out the one the mode leaves
 * out. Each Champ goes through lit, which keeps the old value on an empty text and refuses a
 * non-number with a reason and a tooltip. evalue then derives the final value or the increment
 * from saisie and writes it back as text. systeme converts a table value to the host's units, and
 * position finds which index of the table a value falls on.
 */
#include "variation.h"
#include "commun.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace modele {

namespace {

constexpr int kDivisionsMax = 32767;  // the results file counts positions on 16 bits

void refuse(Champ& c, const QString& pourquoi)
{
    c.texte.clear();
    c.refus = pourquoi;
    c.infobulle = app::textePlat(pourquoi);
}

// A value's text read into `membre`; a text that is no number is refused. An empty text
// leaves the value as it was.
void lit(Champ& c, double& membre)
{
    if (c.texte.isEmpty()) return;
    bool ok = false;
    // QLocale() is the default locale, so the system's decimal separator is expected; results that
    // are not finite are refused as well.
    const double v = QLocale().toDouble(c.texte, &ok);
    if (ok && std::isfinite(v)) {
        membre = v;
        c.refus.clear();
        c.infobulle = app::textePlat(c.texte);
    } else {
        refuse(c, "« " + c.texte + " » n'est pas un nombre");
    }
}

} // namespace

QString texteValeur(double v)
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v, 'g', 15);
}

bool Variation::evalue()
{
    lit(ini, e_.ValeurIni);
    lit(increment, e_.Increment);
    lit(fin, e_.ValeurFin);
    if (!divisions.texte.isEmpty()) {
        bool ok = false;
        const double v = QLocale().toDouble(divisions.texte, &ok);
        // A non-integer text such as 10.4 is accepted as 10, not refused.
        const double n = ok ? std::nearbyint(v) : 0;  // halves to even
        if (ok && n >= 1 && n <= kDivisionsMax) {
            e_.NbPos = int(n);
            divisions.refus.clear();
            divisions.infobulle.clear();
        } else {
            refuse(divisions, "« " + divisions.texte + " » : un nombre entier de divisions de 1 à 32767");
        }
    }
    if (e_.NbPos <= 0 && !divisions.texte.isEmpty()) refuse(divisions, "un nombre entier de divisions de 1 à 32767");

    // complet can only be true with a divisions text that was read as 1 to 32767, since a refused
    // one is emptied; NbPos is therefore never zero in the division below.
    bool complet = !ini.texte.isEmpty() && !divisions.texte.isEmpty();
    // The value the mode leaves out follows the others; without the one typed it is emptied.
    Champ& tape = saisie == Saisie::Increment ? increment : fin;
    Champ& deduit = saisie == Saisie::Increment ? fin : increment;
    if (tape.texte.isEmpty()) {
        deduit.texte.clear();
        complet = false;
    } else if (complet) {
        if (saisie == Saisie::Increment) {
            // Example: ini 0, increment 15 and 24 divisions give a final value of 360.
            e_.ValeurFin = e_.ValeurIni + e_.Increment * e_.NbPos;
            deduit.texte = texteValeur(e_.ValeurFin);
        } else {
            // Example: ini 0, final 90 and 4 divisions give an increment of 22.5.
            e_.Increment = (e_.ValeurFin - e_.ValeurIni) / e_.NbPos;
            deduit.texte = texteValeur(e_.Increment);
        }
    }
    // Without a driving dimension nothing may move: the set counts as incomplete.
    complete_ = complet && e_.CotePilote;
    return complete_;
}

bool Variation::fixe(const QString& i, const QString& finOuIncrement, const QString& n, Saisie mode)
{
    saisie = mode;
    ini.texte = app::ConvDecimal(i);
    (mode == Saisie::Increment ? increment : fin).texte = app::ConvDecimal(finOuIncrement);
    (mode == Saisie::Increment ? fin : increment).texte.clear();
    divisions.texte = n;
    return evalue();
}

void Variation::vide()
{
    for (Champ* c : {&ini, &fin, &increment, &divisions}) c->texte.clear();
    complete_ = false;
}

double Variation::systeme(int k) const
{
    const double v = valeur(k);
    switch (genre) {
    case Genre::Autre: return v;
    case Genre::Lineaire: return v / 1000;
    case Genre::Angulaire: return v * std::numbers::pi / 180;
    }
    return 0;
}

int Variation::position(double v) const
{
    // With a zero increment every value would be ambiguous and the division below would be by
    // zero.
    if (e_.Increment == 0 || !std::isfinite(v)) return -1;
    const double n = std::round((v - e_.ValeurIni) / e_.Increment);
    // The tolerance scales with the magnitudes: for v = 90 it is 9e-8, so 89.9999999999 maps to
    // its position while 89.99 returns -1.
    const double proche = 1e-9 * std::max({1.0, std::abs(v), std::abs(e_.Increment)});
    if (n >= 0 && n <= e_.NbPos && std::abs(e_.ValeurIni + n * e_.Increment - v) <= proche) return int(n);
    return -1;
}

} // namespace modele
