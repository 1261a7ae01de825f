/*
 * Implements the message, chooser and platform services twice. The Qt versions show dialogs and
 * start processes. The recording versions append each call to public lists and answer from queues
 * that a script fills beforehand. ouvreSinon differs from ouvre in that failure may be reported
 * after it returns, once the desktop opener has ended.
 */
#include "services.h"
#include "commun.h"

#include <QDesktopServices>

#include <memory>

#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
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
    // The array is indexed by the enum's value, so its order must stay that of Icone: Aucune,
    // Information, Exclamation, Critique, Question.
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
    // Any button other than Yes, No and Cancel maps to Reponse::Ok.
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
        // An exit of 0 with empty output means the type has no default application, so the call
        // fails without asking the desktop. A timeout after 5 s, or any other outcome, falls
        // through to openUrl.
        if (p.waitForFinished(5000) && p.exitCode() == 0 && p.readAllStandardOutput().trimmed().isEmpty()) return false;
    }
    // fromUserInput turns a local path into a file URL and leaves a page address as a URL.
    return QDesktopServices::openUrl(QUrl::fromUserInput(chemin));
}

void PlateformeReelle::ouvreSinon(const QString& chemin, std::function<void()> echec)
{
    // The desktop's opener answers only once it has tried: its failure (no application
    // it can start, a broken one) is known when it ends.
    const QString xdgOpen = QStandardPaths::findExecutable("xdg-open");
    // With no xdg-open, or for a path that is not an existing file (a page address, for example),
    // the base version is used: echec then runs only if ouvre returns false.
    if (xdgOpen.isEmpty() || !QFileInfo::exists(chemin)) return Plateforme::ouvreSinon(chemin, std::move(echec));
    const QFileInfo fichier(chemin);
    const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
    if (!xdgMime.isEmpty()) {
        QProcess p;
        p.start(xdgMime, {"query", "default", QMimeDatabase().mimeTypeForFile(fichier).name()});
        // When no application is known for the type, echec is called at once, before returning.
        if (p.waitForFinished(5000) && p.exitCode() == 0 && p.readAllStandardOutput().trimmed().isEmpty())
            return echec();
    }
    // The process lives on the heap past this call and is freed by termine through deleteLater.
    auto* ouvreur = new QProcess;
    // The shared flag makes termine act once, so echec runs at most once.
    auto fin = std::make_shared<bool>(false);
    auto termine = [ouvreur, fin, echec](bool rate) {
        if (*fin) return;
        *fin = true;
        if (rate) echec();
        ouvreur->deleteLater();
    };
    QObject::connect(ouvreur, &QProcess::finished, ouvreur, [termine](int code, QProcess::ExitStatus statut) {
        // A non-zero exit code or an abnormal exit counts as failure; exit 0 only frees the
        // process.
        termine(code != 0 || statut != QProcess::NormalExit);
    });
    QObject::connect(ouvreur, &QProcess::errorOccurred, ouvreur, [termine](QProcess::ProcessError e) {
        // Only a failure to start ends it here; other errors are left to the finished signal.
        if (e == QProcess::FailedToStart) termine(true);
    });
    ouvreur->start(xdgOpen, {fichier.absoluteFilePath()});
}

Reponse MessagesEnregistres::affiche(const QString& texte, Icone icone, const QString& titre,
                                     Boutons boutons)
{
    // The title is recorded after the program's title has been filled in for an empty one.
    vus.push_back({texte, icone, titreOu(titre), boutons});
    if (!reponses.empty()) {
        const Reponse r = reponses.front();
        reponses.pop_front();
        return r;
    }
    // With the queue empty, Ok and OkAnnuler boxes answer Ok, and OuiNon and OuiNonAnnuler boxes
    // answer Oui.
    return boutons == Boutons::Ok || boutons == Boutons::OkAnnuler ? Reponse::Ok : Reponse::Oui;
}

QString ChoisisseurEnregistre::ouvrir(const QString& titre, const QString&, const QString&)
{
    titres.push_back(titre);
    // The title is recorded even when no path is queued, in which case the answer is an empty
    // path, meaning cancel.
    if (reponses.empty()) return {};
    const QString r = reponses.front();
    reponses.pop_front();
    return r;
}

QString ChoisisseurEnregistre::enregistrer(const QString& titre, const QString& d, const QString& f)
{
    // Shares ouvrir's queue and title list, so one script serves both kinds of chooser in call
    // order.
    return ouvrir(titre, d, f);
}

bool PlateformeEnregistree::lance(const QString& programme, const QStringList&)
{
    // A launch that fails is not recorded, whereas ouvre records every path.
    if (rienNeDemarre) return false;
    lances << programme;
    return true;
}

bool PlateformeEnregistree::ouvre(const QString& chemin)
{
    ouverts << chemin;
    return !rienNeDemarre;
}

void PlateformeEnregistree::ouvreSinon(const QString& chemin, std::function<void()> echec)
{
    if (!ouvre(chemin)) return echec();
    // The later failure is delivered through the event loop, so echec runs only once the loop
    // turns, after this returns.
    if (ouvreurEchoue) QTimer::singleShot(0, [echec] { echec(); });
}

} // namespace app
