/*
 * Writes the results as CSV. The header row holds the position column and then each series' key,
 * with its unit in parentheses when it has one. Then comes one row per calculation division, from
 * 0 to NbDivCalcul inclusive. ecritCSV writes this text through ecriture::ecrit and builds a
 * message on failure.
 */
#include "csv.h"
#include "commun.h"
#include "ecriture_sure.h"
#include "series.h"

#include <QDir>
#include <QFileInfo>

#include <charconv>
#include <cmath>

namespace courbes {

namespace {

// A field quoted when it holds a separator, a quote or a line break.
QByteArray champ(const QString& texte)
{
    QByteArray t = texte.toUtf8();
    if (!t.contains(',') && !t.contains('"') && !t.contains('\n') && !t.contains('\r')) return t;
    // Inner quotes are doubled: ab"c becomes "ab""c".
    t.replace("\"", "\"\"");
    return '"' + t + '"';
}

void nombre(QByteArray& out, double v)
{
    // NaN and infinities leave the field empty.
    if (!std::isfinite(v)) return;  // an empty field
    // -0.0 compares equal to 0, so this stores positive zero.
    if (v == 0) v = 0;             // no "-0"
    char tampon[32];
    // to_chars writes the shortest text that reads back to the same double; 32 bytes are enough
    // for any double.
    const auto r = std::to_chars(tampon, tampon + sizeof tampon, v);
    out.append(tampon, r.ptr - tampon);
}

} // namespace

QByteArray texteCSV(const app::Etat& e)
{
    const std::vector<Serie> series = seriesDe(e);
    QByteArray out = kPosition;
    for (const Serie& s : series) out += ',' + champ(s.unite.isEmpty() ? s.cle : s.cle + " (" + s.unite + ")");
    out += '\n';
    const int n = e.NbDivCalcul;
    // Gives n + 1 rows: with NbDivCalcul 4, positions 0 to 4.
    for (int i = 0; i <= n; ++i) {
        out += QByteArray::number(i);
        for (const Serie& s : series) {
            out += ',';
            // A series shorter than the row count leaves empty fields in its later rows.
            if (size_t(i) < s.valeurs.size()) nombre(out, s.valeurs[size_t(i)]);
        }
        out += '\n';
    }
    return out;
}

bool ecritCSV(const app::Etat& e, const QString& chemin, QString* erreur)
{
    QString pourquoi;
    if (ecriture::ecrit(chemin, texteCSV(e), &pourquoi)) return true;
    // erreur may be null, and it is written only on failure.
    if (erreur)
        *erreur = "Le fichier « " + app::texteVisible(QDir::toNativeSeparators(QFileInfo(chemin).absoluteFilePath())) +
                  " » n'a pas pu être écrit : " + pourquoi + ".";
    return false;
}

} // namespace courbes
