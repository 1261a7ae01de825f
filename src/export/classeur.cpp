#include "classeur.h"
#include "ecriture_sure.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <xlsxwriter.h>

#include <map>

namespace exportation {

namespace {

// One sheet's series: name, colour, unit, scale (shown as a hidden comment when wanted),
// then one or two columns of values.
struct Serie {
    QString nom, unite, echelle;
    double couleur = 0;
    const std::vector<double>* x = nullptr;
    const std::vector<double>* y = nullptr;  // the second column of a point marker
};

// The cell formats the workbook needs, made once each.
class Formats {
public:
    explicit Formats(lxw_workbook* wb) : wb_(wb) {}
    lxw_format* texte(bool gras, int couleur = -1)
    {
        lxw_format*& f = textes_[{gras, couleur}];
        if (!f) {
            f = workbook_add_format(wb_);
            format_set_align(f, LXW_ALIGN_CENTER);
            if (gras) format_set_bold(f);
            if (couleur >= 0) format_set_font_color(f, lxw_color_t(couleur));
        }
        return f;
    }
    lxw_format* nombre()
    {
        if (!nombre_) {
            nombre_ = workbook_add_format(wb_);
            format_set_align(nombre_, LXW_ALIGN_CENTER);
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
    const long c = long(couleur);
    return int(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

QByteArray u8(const QString& s) { return s.toUtf8(); }

void ecritFeuille(lxw_worksheet* ws, Formats& f, const std::vector<Serie>& series, int nbPos)
{
    worksheet_set_row(ws, 0, LXW_DEF_ROW_HEIGHT, f.texte(true));
    worksheet_write_string(ws, 0, 0, "Pos.", f.texte(true));
    for (int i = 0; i <= nbPos; ++i)
        worksheet_write_string(ws, lxw_row_t(2 + i), 0, u8(QString::number(i)).constData(), f.texte(false));
    lxw_col_t c = 0;
    for (const Serie& s : series) {
        ++c;
        worksheet_write_string(ws, 0, c, u8(s.nom).constData(), f.texte(true, rvb(s.couleur)));
        worksheet_write_string(ws, 1, c, u8(s.unite).constData(), f.texte(false));
        if (!s.echelle.isEmpty()) {
            lxw_comment_options o = {};
            o.visible = LXW_COMMENT_DISPLAY_HIDDEN;
            worksheet_write_comment_opt(ws, 1, c, u8(s.echelle).constData(), &o);
        }
        for (int i = 0; i <= nbPos; ++i) {
            worksheet_write_number(ws, lxw_row_t(2 + i), c, s.x->at(i), f.nombre());
            if (s.y) worksheet_write_number(ws, lxw_row_t(2 + i), c + 1, s.y->at(i), f.nombre());
        }
        if (s.y) ++c;
    }
}

} // namespace

QString resultatsInexportables(const app::Etat& e)
{
    if (!e.ResultatsEnMemoire)
        return "Les résultats en mémoire ne correspondent plus aux positions de la variation (elle a changé depuis "
               "le dernier calcul) : relancez le calcul avant d'enregistrer la séquence.";
    const size_t n = size_t(e.NbPos) + 1;
    bool accord = e.NbDivCalcul == e.NbPos;
    for (const auto& c : e.CotesCalcul) accord &= c.valeurs.size() == n;
    for (const auto& p : e.ReperesPoints) accord &= p.x.size() == n && p.y.size() == n;
    for (const auto& p : e.ReperesPieces) accord &= p.angles.size() == n;
    if (!accord)
        return "Les résultats en mémoire n'ont pas autant de positions que la variation : relancez le calcul avant "
               "d'enregistrer la séquence.";
    return {};
}

bool ecritClasseur(const app::Etat& e, const QString& chemin, QString* erreur)
{
    auto echec = [&](const QString& t) {
        if (erreur) *erreur = t;
        return false;
    };
    if (const QString pourquoi = resultatsInexportables(e); !pourquoi.isEmpty()) return echec(pourquoi);
    const QFileInfo cible(chemin);
    const QString nom = QDir::toNativeSeparators(cible.absoluteFilePath());
    ecriture::EcritureSure ecriture(chemin);
    if (!ecriture.prete())
        return echec("Le classeur « " + nom + " » ne peut pas être écrit : le dossier n'existe pas ou n'est pas "
                     "accessible en écriture.");

    lxw_workbook* wb = workbook_new(ecriture.temporaire().constData());
    if (!wb) return echec("Le classeur « " + nom + " » ne peut pas être créé.");
    Formats f(wb);
    lxw_worksheet* feuilles[3] = {workbook_add_worksheet(wb, "Cotes"), workbook_add_worksheet(wb, "Points"),
                                  workbook_add_worksheet(wb, u8("Pièces").constData())};
    const QLocale systeme;
    auto echelle = [&](double v) { return systeme.toString(v, 'g', 15); };
    const QString pilote = !e.NomCourtPilote.isEmpty() ? e.NomCourtPilote : e.CotePilote ? e.CotePilote->Name() : QString();

    // "Cotes": the driving dimension, the other parameter dimensions, the forces.
    std::vector<Serie> cotes;
    const app::CoteCalcul* dernierPilote = nullptr;
    for (const auto& c : e.CotesCalcul)
        if (!pilote.isEmpty() && c.nom == pilote) {
            cotes.push_back({c.nom, c.unite, echelle(c.echelle), c.couleur, &c.valeurs});
            dernierPilote = &c;
        }
    for (const auto& c : e.CotesCalcul)
        if (c.calque == "Cotes_param" && &c != dernierPilote)
            cotes.push_back({c.nom, c.unite, echelle(c.echelle), c.couleur, &c.valeurs});
    for (const auto& c : e.CotesCalcul)
        if (c.calque.startsWith("Statique_")) cotes.push_back({c.nom, c.unite, echelle(c.echelle), c.couleur, &c.valeurs});
    std::vector<Serie> points, pieces;
    for (const auto& p : e.ReperesPoints) points.push_back({p.libelle, p.unite, echelle(p.echelle), p.couleur, &p.x, &p.y});
    for (const auto& p : e.ReperesPieces) pieces.push_back({p.libelle, p.unite, QString(), p.couleur, &p.angles});
    ecritFeuille(feuilles[0], f, cotes, e.NbPos);
    ecritFeuille(feuilles[1], f, points, e.NbPos);
    ecritFeuille(feuilles[2], f, pieces, e.NbPos);

    const lxw_error r = workbook_close(wb);
    if (r != LXW_NO_ERROR)
        return echec("Le classeur « " + nom + " » n'a pas pu être écrit (" + QString::fromUtf8(lxw_strerror(r)) + ").");
    if (!ecriture.remplace())
        return echec("Le classeur « " + nom + " » ne peut pas être remplacé : il est peut-être ouvert ailleurs ou "
                     "protégé en écriture.");
    return true;
}

} // namespace exportation
