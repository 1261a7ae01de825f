// The variation parameters, the results file beside the drawing, and the memory of the
// driving parameters in the drawing's custom properties.
#include "animation.h"
#include "cinematique.h"
#include "commun.h"
#include "form1.h"
#include "notes.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include <cfenv>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace animation {

namespace {

// A box emptied for a value it cannot take says why, in its grey text and its tooltip.
void refuse(QLineEdit* boite, const QString& pourquoi)
{
    boite->clear();
    boite->setPlaceholderText(pourquoi);
    boite->setToolTip(app::textePlat(pourquoi));
}

// A value of the variation shown in its box: the text (a value worked out shows its first
// digits), why the last one was refused, the whole value in the tooltip.
void montre(const modele::Champ& c, QLineEdit* boite)
{
    if (boite->text() != c.texte) {
        boite->setText(c.texte);
        boite->setCursorPosition(0);
    }
    boite->setPlaceholderText(c.refus);
    boite->setToolTip(c.infobulle);
}

// The values whose change makes the results another variation's.
auto valeurs(const app::Etat& e) { return std::tuple(e.ValeurIni, e.ValeurFin, e.Increment, e.NbPos); }

} // namespace

void Animation::litBoites()
{
    modele::Variation& v = m_.variation;
    v.ini.texte = f_.ValIni->text();
    v.fin.texte = f_.ValFin->text();
    v.increment.texte = f_.ValIncr->text();
    v.divisions.texte = f_.ValNpos->text();
    v.saisie = f_.Option4->isChecked() ? modele::Saisie::Increment : modele::Saisie::ValeurFinale;
}

void Animation::MajVariation()
{
    litBoites();
    m_.variation.evalue();
    montreVariation();
}

void Animation::montreVariation()
{
    const modele::Variation& v = m_.variation;
    montre(v.ini, f_.ValIni);
    montre(v.fin, f_.ValFin);
    montre(v.increment, f_.ValIncr);
    montre(v.divisions, f_.ValNpos);
    if (!v.complete()) {
        f_.variationIncomplete();
        if (!e_.CotePilote) resultatsSansVariation();
        return;
    }
    for (QAction* a : f_.touches) a->setEnabled(a->objectName() != "Camera" || EnregImage != nullptr);
    f_.Curs->setEnabled(true);
    // The slider, the counter and the value show where the drawing stands: the position
    // last shown, or none of this table's.
    if (positionAtteinte() > e_.NbPos) m_.entrainement.placeA(-1);
    {
        const QSignalBlocker bloque(f_.Curs);
        f_.Curs->setMinimum(0);
        f_.Curs->setMaximum(e_.NbPos);
        f_.Curs->setValue(std::max(0, positionAtteinte()));
    }
    montreTextes(positionAtteinte());
    f_.Text2->show();
    f_.LanceCalculs->setEnabled(calculPossible);
    f_.MenuPos->setEnabled(true);
    if (e_.swDessin) {
        e_.swDessin->SetCustomInfo("CINENOM", f_.Nomcourt->text());
        e_.swDessin->SetCustomInfo("CINEVIN", f_.ValIni->text());
        e_.swDessin->SetCustomInfo("CINEVFI", f_.ValFin->text());
        e_.swDessin->SetCustomInfo("CINENPO", f_.ValNpos->text());
    }
    f_.Ismem->setText("M");
    f_.Rapmem->setEnabled(true);
    f_.Effmem->setEnabled(true);
    const bool present = ValidFitempo();
    f_.MenuTraj->setEnabled(present);
    f_.setImageOnglet("TRAJ", present ? "TRAJON" : "TRAJOFF");
    f_.setImageOnglet("POSI", present ? "POSI" : "POSIOFF");
}

void Animation::resultatsSansVariation()
{
    // A drawing opened again without its variation: the results file beside it, when it
    // is still the drawing's (its driving dimension and its point markers are there), is
    // what the tracing modes draw from.
    if (!ValidFitempo() || !f_.modules.resultatsDuDessin || !f_.modules.resultatsDuDessin()) return;
    f_.MenuTraj->setEnabled(true);
    f_.MenuPos->setEnabled(true);
    f_.setImageOnglet("TRAJ", "TRAJON");
    f_.setImageOnglet("POSI", "POSI");
}

void Animation::majSiChangee()
{
    // The results file and the results in memory go only when a value really changed.
    const auto avant = valeurs(e_);
    MajVariation();
    if (avant == valeurs(e_)) return;
    oublieResultats();
    MajVariation();
}

void Animation::oublieResultats()
{
    DelFitempo();
    e_.ResultatsEnMemoire = false;
    m_.entrainement.placeA(-1);  // the drawing stands at none of the new table's positions
}

void Animation::fixeVariation(const QString& ini, const QString& finOuIncrement, const QString& divisions,
                              modele::Saisie saisie)
{
    const bool increment = saisie == modele::Saisie::Increment;
    f_.Option4->setChecked(increment);
    f_.Option5->setChecked(!increment);
    if (increment) modeIncrement();
    else f_.modeValeurFinale();
    const auto avant = valeurs(e_);
    m_.variation.fixe(ini, finOuIncrement, divisions, saisie);
    if (avant != valeurs(e_)) oublieResultats();
    montreVariation();
}

void Animation::valideBoite(QLineEdit* boite)
{
    // Decimal separators typed either way become the system's.
    if (boite != f_.ValNpos) boite->setText(app::ConvDecimal(boite->text()));
    majSiChangee();
    f_.parqueFocus();
}

void Animation::modeIncrement()
{
    if (!f_.Option4->isChecked()) return;
    auto fond = [](QLineEdit* b, const QColor& c) {
        QPalette p = b->palette();
        p.setColor(QPalette::Base, c);
        b->setPalette(p);
    };
    f_.ValFin->setReadOnly(true);
    fond(f_.ValFin, f_.palette().color(QPalette::Button));
    f_.ValIncr->setReadOnly(false);
    fond(f_.ValIncr, f_.palette().color(QPalette::Base));
    MajVariation();
    f_.PhotoValfin->setEnabled(false);
}

void Animation::photoValin()
{
    if (!e_.CotePilote) return;
    const QString v = app::texteNombre(e_.CotePilote->Value());
    f_.ValIni->setText(v);
    f_.ValSel->setText(v);
    montreReel(e_.CotePilote->Value());
    majSiChangee();
    f_.parqueFocus();
}

void Animation::photoValfin()
{
    if (!e_.CotePilote) return;
    f_.ValFin->setText(app::texteNombre(e_.CotePilote->Value()));
    majSiChangee();
    f_.parqueFocus();
}

int Animation::CheminFichierCalculs() { return modele::cheminFichierCalculs(e_) ? 0 : 1; }

bool Animation::ValidFitempo() { return CheminFichierCalculs() == 0 && QFile::exists(e_.FichierCalculs); }

void Animation::DelFitempo()
{
    if (conserveResultats) return;
    if (CheminFichierCalculs() == 0) QFile::remove(e_.FichierCalculs);
}

void Animation::valideVitesse()
{
    const QString texte = f_.VitPilote->text().trimmed();
    if (!texte.isEmpty()) {
        const double schema = calculs::echelle(e_, "ECHSF", "ECHSR");
        double parSeconde = 0;
        QString pourquoi;
        if (calculs::litVitesse(texte, m_.variation.genre == modele::Genre::Angulaire, schema > 0 ? schema : 1, parSeconde, &pourquoi))
            f_.VitPilote->setPlaceholderText("aucune");
        else
            refuse(f_.VitPilote, pourquoi);
    }
    e_.VitessePilote = f_.VitPilote->text().trimmed();
    if (e_.swDessin && e_.swDessin->CustomInfo("CINEVIT") != e_.VitessePilote)
        e_.swDessin->SetCustomInfo("CINEVIT", e_.VitessePilote);
}

void Animation::RecupParam()
{
    // The driving speed the drawing keeps.
    e_.VitessePilote = e_.swDessin ? e_.swDessin->CustomInfo("CINEVIT") : QString();
    f_.VitPilote->setText(e_.VitessePilote);
    f_.VitPilote->setPlaceholderText("aucune");
    const QString nom = e_.swDessin ? e_.swDessin->CustomInfo("CINENOM") : QString();
    for (int i = 0; i < f_.ListCotpar->count() && !nom.isEmpty(); ++i) {
        if (f_.ListCotpar->itemText(i) != nom) continue;
        f_.ListCotpar->setCurrentIndex(i);
        // The remembered dimension again: the results beside the drawing may still be its.
        m_.entrainement.placeA(-1);
        if (catalogueCharge_) choisitFiche(i);
        f_.ValIni->setText(app::ConvDecimal(e_.swDessin->CustomInfo("CINEVIN")));
        f_.ValFin->setText(app::ConvDecimal(e_.swDessin->CustomInfo("CINEVFI")));
        f_.ValNpos->setText(e_.swDessin->CustomInfo("CINENPO"));
        f_.Ismem->setText("M");
        f_.Rapmem->setEnabled(true);
        f_.Effmem->setEnabled(true);
    }
    if (f_.ValIni->text().isEmpty()) {
        f_.ValFin->clear();
        f_.ValIncr->clear();
        f_.ValNpos->setText("10");
        f_.Ismem->clear();
        for (QWidget* w : std::initializer_list<QWidget*>{f_.Rapmem, f_.Effmem, f_.PhotoValin, f_.PhotoValfin})
            w->setEnabled(false);
    }
}

void Animation::effaceMemoire()
{
    if (e_.swDessin)
        for (const char* cle : {"CINENOM", "CINEVIN", "CINEVFI", "CINENPO"}) e_.swDessin->SetCustomInfo(cle, QString());
    f_.Ismem->clear();
    f_.parqueFocus();
}

void Animation::rappelleMemoire()
{
    RecupParam();
    f_.modeValeurFinale();
    f_.parqueFocus();
}

} // namespace animation
