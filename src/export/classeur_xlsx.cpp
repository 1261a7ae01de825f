// The workbook module: sheets written with libxlsxwriter.
#include "moteur_classeur.h"
#include "commun.h"
#include "modules.h"
#include "ecriture_sure.h"

#include <xlsxwriter.h>

#include <cmath>
#include <map>

namespace exportation {

namespace {

// The cell formats the workbook needs, made once each.
class Formats {
public:
    explicit Formats(lxw_workbook* wb) : wb_(wb) {}
    lxw_format* texte(bool gras, int couleur = -1)
    {
        // A reference into the cache: a new key starts as a null pointer, so the format is made
        // once per (bold, colour) pair and reused afterwards.
        lxw_format*& f = textes_[{gras, couleur}];
        if (!f) {
            f = workbook_add_format(wb_);
            format_set_align(f, LXW_ALIGN_CENTER);
            if (gras) format_set_bold(f);
            // A colour of -1 (the default) leaves the font colour unset.
            if (couleur >= 0) format_set_font_color(f, lxw_color_t(couleur));
        }
        return f;
    }
    lxw_format* nombre()
    {
        if (!nombre_) {
            nombre_ = workbook_add_format(wb_);
            format_set_align(nombre_, LXW_ALIGN_CENTER);
            // Three decimals is only the display; the cell keeps the full double.
            format_set_num_format(nombre_, "0.000");
        }
        return nombre_;
    }

private:
    lxw_workbook* wb_;
    std::map<std::pair<bool, int>, lxw_format*> textes_;
    lxw_format* nombre_ = nullptr;
};

// R + 256 G + 65536 B, as the drawing gives colours, to 0xRRGGBB.
int rvb(double couleur)
{
    const int c = app::couleurEntiere(couleur);
    // Swaps the low and high bytes. For example, pure red 0x0000FF (R = 255) becomes 0xFF0000, and
    // green 0x00FF00 stays as it is.
    return int(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

QByteArray u8(const QString& s) { return s.toUtf8(); }

// The per-cell character limit, checked for each name, unit and scale.
constexpr size_t kCaracteresCellule = 32767;

// What a sheet cannot hold, said before anything is written: empty when it holds it all.
QString intenable(const char* feuille, const std::vector<Serie>& series, int nbPos)
{
    // Column 0 holds the positions. Each series adds one column, or two when it has a y series.
    long colonnes = 1;
    for (const Serie& s : series) colonnes += s.y ? 2 : 1;
    if (colonnes > LXW_COL_MAX)
        return QString("la feuille « %1 » demanderait %2 colonnes, un classeur en a au plus %3")
            .arg(QString::fromUtf8(feuille))
            .arg(colonnes)
            .arg(LXW_COL_MAX);
    // Rows are the header, the unit row and positions 0 to nbPos, so nbPos + 3 rows in all. For
    // example, nbPos = 100 needs 103 rows.
    if (long(nbPos) + 3 > long(LXW_ROW_MAX))
        return QString("la feuille « %1 » demanderait %2 lignes").arg(QString::fromUtf8(feuille)).arg(nbPos + 3);
    for (const Serie& s : series) {
        // A cell holds at most 32 767 characters (counted as the writer counts them).
        for (const QString& t : {s.nom, s.unite, s.echelle})
            if (lxw_utf8_strlen(u8(t).constData()) > kCaracteresCellule)
                return QString("le nom « %1… » de la feuille « %2 » est plus long que les %3 caractères d'une cellule")
                    .arg(app::texteVisible(s.nom.left(40)))
                    .arg(QString::fromUtf8(feuille))
                    .arg(kCaracteresCellule);
        // Every value of both columns must be finite before anything is written.
        for (const auto* v : {s.x, s.y})
            for (int i = 0; v && i <= nbPos; ++i)
                if (!std::isfinite(v->at(size_t(i))))
                    return QString("la valeur de « %1 » à la position %2 n'est pas un nombre fini")
                        .arg(app::texteVisible(s.nom))
                        .arg(i);
    }
    return {};
}

// One sheet written; the writer's first error, or LXW_NO_ERROR.
lxw_error ecritFeuille(lxw_worksheet* ws, Formats& f, const std::vector<Serie>& series, int nbPos)
{
    lxw_error r = LXW_NO_ERROR;
    // Keeps only the first error, so the later writes still run but cannot hide its cause.
    auto verifie = [&r](lxw_error e) {
        if (r == LXW_NO_ERROR) r = e;
    };
    // Row 0 gets the bold centred format as its default for the whole row.
    verifie(worksheet_set_row(ws, 0, LXW_DEF_ROW_HEIGHT, f.texte(true)));
    verifie(worksheet_write_string(ws, 0, 0, "Pos.", f.texte(true)));
    for (int i = 0; i <= nbPos; ++i)
        verifie(worksheet_write_string(ws, lxw_row_t(2 + i), 0, u8(QString::number(i)).constData(), f.texte(false)));
    lxw_col_t c = 0;
    for (const Serie& s : series) {
        ++c;
        // Each name is bold in its series' colour, converted by rvb to the writer's 0xRRGGBB.
        verifie(worksheet_write_string(ws, 0, c, u8(s.nom).constData(), f.texte(true, rvb(s.couleur))));
        verifie(worksheet_write_string(ws, 1, c, u8(s.unite).constData(), f.texte(false)));
        if (!s.echelle.isEmpty()) {
            // A zeroed options block with only visibility set: the scale sits in a hidden comment
            // on the unit cell.
            lxw_comment_options o = {};
            o.visible = LXW_COMMENT_DISPLAY_HIDDEN;
            verifie(worksheet_write_comment_opt(ws, 1, c, u8(s.echelle).constData(), &o));
        }
        for (int i = 0; i <= nbPos; ++i) {
            // + 0.0: no "-0" in a cell.
            verifie(worksheet_write_number(ws, lxw_row_t(2 + i), c, s.x->at(i) + 0.0, f.nombre()));
            if (s.y) verifie(worksheet_write_number(ws, lxw_row_t(2 + i), c + 1, s.y->at(i) + 0.0, f.nombre()));
        }
        // A point's second column was filled at c + 1, so the next series starts one column
        // further on.
        if (s.y) ++c;
    }
    return r;
}

class Moteur final : public MoteurClasseur {
public:
    QString ecrit(const QString& chemin, const QString& nom, const std::vector<Feuille>& feuilles, int nbPos) override
    {
        // Every sheet is checked before the temporary file is made, so a refused workbook touches
        // nothing on disk.
        for (const Feuille& f : feuilles)
            if (const QString pourquoi = intenable(f.nom, *f.series, nbPos); !pourquoi.isEmpty())
                return "Le classeur « " + nom + " » n'est pas écrit : " + pourquoi + ".";
        ecriture::EcritureSure ecriture(chemin);
        if (!ecriture.prete()) return "Le classeur « " + nom + " » ne peut pas être écrit : " + ecriture.pourquoi() + ".";
        // The library writes to the temporary path and never to the target.
        lxw_workbook* wb = workbook_new(ecriture.temporaire().constData());
        if (!wb) return "Le classeur « " + nom + " » ne peut pas être créé.";
        Formats formats(wb);
        lxw_error r = LXW_NO_ERROR;
        // Sheets are added in order and stop at the first error. A null worksheet is reported as
        // an allocation failure.
        for (size_t k = 0; k < feuilles.size() && r == LXW_NO_ERROR; ++k) {
            lxw_worksheet* ws = workbook_add_worksheet(wb, feuilles[k].nom);
            r = ws ? ecritFeuille(ws, formats, *feuilles[k].series, nbPos) : LXW_ERROR_MEMORY_MALLOC_FAILED;
        }
        // Closed even after an error: that frees it.
        const lxw_error fin = workbook_close(wb);
        // The close's own error counts only when the sheets had none, so the first cause is kept.
        if (r == LXW_NO_ERROR) r = fin;
        if (r != LXW_NO_ERROR) {
            // When the system knows why the write failed (a full disk, for instance), its reason
            // replaces the library's message.
            const QString systeme = ecriture.raisonDuDossier();
            return "Le classeur « " + nom + " » n'a pas pu être écrit : " +
                   (systeme.isEmpty() ? QString::fromUtf8(lxw_strerror(r)) : systeme) + ".";
        }
        // The rename is attempted only after a clean close. Before that point, the EcritureSure
        // destructor removes the temporary file.
        if (!ecriture.remplace())
            return "Le classeur « " + nom + " » ne peut pas être remplacé : " + ecriture.pourquoi() + ".";
        return {};
    }
} moteur;

} // namespace

} // namespace exportation

ANIMACALC_MODULE(classeur, static_cast<exportation::MoteurClasseur*>(&exportation::moteur))

