#include "services.h"
#include "commun.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace app {

const char* const kTitreProgramme = "Animacalc";

namespace {

QString titreOu(const QString& titre) { return titre.isEmpty() ? QString(kTitreProgramme) : titre; }

} // namespace

Reponse MessagesQt::affiche(const QString& texte, Icone icone, const QString& titre, Boutons boutons)
{
    QMessageBox box(parent_);
    box.setWindowTitle(titreOu(titre));
    box.setTextFormat(Qt::PlainText);  // names from the drawing shown as they are written
    box.setText(texteVisible(texte));
    static const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Information,
                                              QMessageBox::Warning, QMessageBox::Critical,
                                              QMessageBox::Question};
    box.setIcon(icons[int(icone)]);
    switch (boutons) {
    case Boutons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Boutons::OkAnnuler: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Boutons::OuiNon: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Boutons::OuiNonAnnuler:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    switch (box.exec()) {
    case QMessageBox::Yes: return Reponse::Oui;
    case QMessageBox::No: return Reponse::Non;
    case QMessageBox::Cancel: return Reponse::Annuler;
    default: return Reponse::Ok;
    }
}

QString ChoisisseurQt::ouvrir(const QString& titre, const QString& dossier, const QString& filtre)
{
    return QFileDialog::getOpenFileName(nullptr, titre, dossier, filtre);
}

QString ChoisisseurQt::enregistrer(const QString& titre, const QString& chemin, const QString& filtre)
{
    return QFileDialog::getSaveFileName(nullptr, titre, chemin, filtre);
}

bool PlateformeReelle::lance(const QString& programme, const QStringList& arguments)
{
    return QProcess::startDetached(programme, arguments);
}

bool PlateformeReelle::ouvre(const QString& chemin)
{
    // A local file needs an application of the desktop for its type: the desktop's opener
    // would otherwise answer yes and show nothing.
    const QFileInfo fichier(chemin);
    const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
    if (fichier.exists() && !xdgMime.isEmpty()) {
        QProcess p;
        p.start(xdgMime, {"query", "default", QMimeDatabase().mimeTypeForFile(fichier).name()});
        if (p.waitForFinished(5000) && p.exitCode() == 0 && p.readAllStandardOutput().trimmed().isEmpty()) return false;
    }
    return QDesktopServices::openUrl(QUrl::fromUserInput(chemin));
}

Reponse MessagesEnregistres::affiche(const QString& texte, Icone icone, const QString& titre,
                                     Boutons boutons)
{
    vus.push_back({texte, icone, titreOu(titre), boutons});
    if (!reponses.empty()) {
        const Reponse r = reponses.front();
        reponses.pop_front();
        return r;
    }
    return boutons == Boutons::Ok || boutons == Boutons::OkAnnuler ? Reponse::Ok : Reponse::Oui;
}

QString ChoisisseurEnregistre::ouvrir(const QString& titre, const QString&, const QString&)
{
    titres.push_back(titre);
    if (reponses.empty()) return {};
    const QString r = reponses.front();
    reponses.pop_front();
    return r;
}

QString ChoisisseurEnregistre::enregistrer(const QString& titre, const QString& d, const QString& f)
{
    return ouvrir(titre, d, f);
}

bool PlateformeEnregistree::lance(const QString& programme, const QStringList&)
{
    if (rienNeDemarre) return false;
    lances << programme;
    return true;
}

bool PlateformeEnregistree::ouvre(const QString& chemin)
{
    ouverts << chemin;
    return !rienNeDemarre;
}

} // namespace app
