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

QString ecrit(double v)
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v, 'g', 15);
}

// A box emptied for a value it cannot take says why, in its grey text and its tooltip.
void refuse(QLineEdit* boite, const QString& pourquoi)
{
    boite->clear();
    boite->setPlaceholderText(pourquoi);
    boite->setToolTip(app::textePlat(pourquoi));
}

// Reads a box into a member; a text that does not convert empties the box.
void lit(QLineEdit* boite, double& membre)
{
    if (boite->text().isEmpty()) return;
    bool ok = false;
    const QString texte = boite->text();
    const double v = QLocale().toDouble(texte, &ok);
    if (ok && std::isfinite(v)) {
        membre = v;
        boite->setPlaceholderText(QString());
        boite->setToolTip(app::textePlat(texte));  // the whole value, when the box is too narrow for it
    } else {
        refuse(boite, "« " + texte + " » n'est pas un nombre");
    }
}

} // namespace

void Animation::MajVariation()
{
    lit(f_.ValIni, e_.ValeurIni);
    lit(f_.ValIncr, e_.Increment);
    lit(f_.ValFin, e_.ValeurFin);
    if (!f_.ValNpos->text().isEmpty()) {
        bool ok = false;
        const double v = QLocale().toDouble(f_.ValNpos->text(), &ok);
        const double n = ok ? std::nearbyint(v) : 0;  // halves to even
        if (ok && n >= 1 && n <= 32767) {
            e_.NbPos = int(n);
            f_.ValNpos->setPlaceholderText(QString());
            f_.ValNpos->setToolTip(QString());
        } else {
            refuse(f_.ValNpos, "« " + f_.ValNpos->text() + " » : un nombre entier de divisions de 1 à 32767");
        }
    }
    if (e_.NbPos <= 0 && !f_.ValNpos->text().isEmpty()) refuse(f_.ValNpos, "un nombre entier de divisions de 1 à 32767");

    bool complet = !f_.ValIni->text().isEmpty() && !f_.ValNpos->text().isEmpty();
    if (f_.Option4->isChecked()) {
        if (f_.ValIncr->text().isEmpty()) {
            f_.ValFin->clear();
            complet = false;
        } else if (complet) {
            e_.ValeurFin = e_.ValeurIni + e_.Increment * e_.NbPos;
            f_.ValFin->setText(ecrit(e_.ValeurFin));
            f_.ValFin->setCursorPosition(0);  // a long number shows its first digits
        }
    } else {
        if (f_.ValFin->text().isEmpty()) {
            f_.ValIncr->clear();
            complet = false;
        } else if (complet) {
            e_.Increment = (e_.ValeurFin - e_.ValeurIni) / e_.NbPos;
            f_.ValIncr->setText(ecrit(e_.Increment));
            f_.ValIncr->setCursorPosition(0);
        }
    }
    // Without a driving dimension nothing may move: the set counts as incomplete.
    if (!complet || !e_.CotePilote) {
        f_.variationIncomplete();
        if (!e_.CotePilote) resultatsSansVariation();
        return;
    }
    for (QAction* a : f_.touches) a->setEnabled(a->objectName() != "Camera" || EnregImage != nullptr);
    f_.Curs->setEnabled(true);
    // The slider, the counter and the value show where the drawing stands: the position
    // last shown, or none of this table's.
    if (derniere_ > e_.NbPos) derniere_ = -1;
    {
        const QSignalBlocker bloque(f_.Curs);
        f_.Curs->setMinimum(0);
        f_.Curs->setMaximum(e_.NbPos);
        f_.Curs->setValue(std::max(0, derniere_));
    }
    montreTextes(derniere_);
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
    const auto avant = std::tuple(e_.ValeurIni, e_.ValeurFin, e_.Increment, e_.NbPos);
    MajVariation();
    if (avant == std::tuple(e_.ValeurIni, e_.ValeurFin, e_.Increment, e_.NbPos)) return;
    DelFitempo();
    e_.ResultatsEnMemoire = false;
    derniere_ = -1;  // the drawing stands at none of the new table's positions
    MajVariation();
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

int Animation::CheminFichierCalculs()
{
    const QString chemin = e_.swDessin ? e_.swDessin->GetPathName() : QString();
    if (chemin.isEmpty()) return 1;
    e_.FichierCalculs = app::cheminResultats(chemin);
    return 0;
}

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
        if (calculs::litVitesse(texte, f_.Option1->isChecked(), schema > 0 ? schema : 1, parSeconde, &pourquoi))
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
        derniere_ = -1;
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
