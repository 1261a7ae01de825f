/*
 * Connects the three sequence buttons to exporting the workbook, opening it and saving a copy of
 * the results file. exporteClasseur checks the results, asks for a path and writes the workbook.
 * On success it remembers the path in classeur_, which montreClasseur needs and which enables the
 * open button. sauveSequence copies the drawing's results file first into the product folder, then
 * to the user's path, through copieSure. copieSure reads the whole source and writes it in one
 * safe write. Every refusal or failure is shown to the user and answers false.
 */
#include "sequences.h"
#include "classeur.h"
#include "commun.h"
#include "form1.h"

#include <QDir>
#include <QFileInfo>
#include "ecriture_sure.h"
#include <QToolButton>

namespace exportation {

namespace {

QString avecExtension(QString chemin, const QString& extension)
{
    // The extension is added only when the name has no suffix at all. For example, "seq" becomes
    // "seq.xlsx", while "seq.old" stays as it is.
    if (QFileInfo(chemin).suffix().isEmpty()) chemin += extension;
    return chemin;
}

bool memeFichier(const QString& a, const QString& b)
{
    const QFileInfo x(a), y(b);
    // When both files exist, canonical paths resolve links and "..". Otherwise the cleaned
    // absolute paths are compared as text, so a target that does not exist yet still matches its
    // own spelling.
    if (x.exists() && y.exists()) return x.canonicalFilePath() == y.canonicalFilePath();
    return QDir::cleanPath(x.absoluteFilePath()) == QDir::cleanPath(y.absoluteFilePath());
}

} // namespace

bool copieSure(const QString& source, const QString& cible, QString* erreur)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (erreur) *erreur = "Le fichier « " + QDir::toNativeSeparators(source) + " » ne peut pas être lu.";
        return false;
    }
    const QByteArray contenu = in.readAll();
    QString pourquoi;
    // A short read is a failure before ecrit is ever called. In that case pourquoi stays empty and
    // the message says the source was read incompletely.
    if (contenu.size() != in.size() || !ecriture::ecrit(cible, contenu, &pourquoi)) {
        if (erreur)
            *erreur = "Le fichier « " + QDir::toNativeSeparators(cible) + " » ne peut pas être écrit : " +
                      (pourquoi.isEmpty() ? QString("lecture incomplète de la source") : pourquoi) + ".";
        return false;
    }
    return true;
}

Sequences::Sequences(app::Form1& form) : QObject(&form), f_(form)
{
    f_.modules.exportBranche = true;
    f_.VisuExcel->setToolTip("Ouvrir le classeur dans le tableur");
    // After each command the focus is parked, whatever the command answered.
    connect(f_.SauveSeqXL, &QToolButton::clicked, this, [this] {
        exporteClasseur();
        f_.parqueFocus();
    });
    connect(f_.VisuExcel, &QToolButton::clicked, this, [this] {
        montreClasseur();
        f_.parqueFocus();
    });
    connect(f_.SauveSeq, &QToolButton::clicked, this, [this] {
        sauveSequence();
        f_.parqueFocus();
    });
}

QString Sequences::proposition(const QString& extension) const
{
    const auto& e = f_.etat();
    const QString dessin = e.swDessin ? e.swDessin->GetPathName() : QString();
    // With no drawing, or one never saved (an empty path), the chooser gets no proposed name.
    return dessin.isEmpty() ? QString() : app::cheminVoisin(dessin, extension);
}

bool Sequences::exporteClasseur()
{
    auto& messages = f_.services().messages;
    const auto& e = f_.etat();
    // Checked before the chooser opens, so the user is not asked for a name that could not be
    // used.
    if (const QString pourquoi = resultatsInexportables(e); !pourquoi.isEmpty()) {
        messages.affiche(pourquoi, app::Icone::Exclamation, "Annulation");
        return false;
    }
    QString chemin = f_.services().choisisseur.enregistrer("Enregistrer la séquence", proposition(".xlsx"),
                                                           "Classeurs (*.xlsx)");
    // An empty path means the dialog was cancelled.
    if (chemin.isEmpty()) return false;
    chemin = avecExtension(chemin, ".xlsx");
    QString erreur;
    if (!ecritClasseur(e, chemin, &erreur)) {
        messages.affiche(erreur, app::Icone::Critique, "Enregistrement impossible");
        return false;
    }
    // The path is remembered, and VisuExcel enabled, only after a successful write.
    classeur_ = chemin;
    f_.VisuExcel->setEnabled(true);
    return true;
}

bool Sequences::montreClasseur()
{
    // Nothing has been exported yet, so there is nothing to open.
    if (classeur_.isEmpty()) return false;
    if (f_.services().plateforme.ouvre(classeur_)) return true;
    f_.services().messages.affiche("Aucun tableur ne peut ouvrir le classeur « " +
                                       QDir::toNativeSeparators(classeur_) +
                                       " » : installez un tableur (LibreOffice Calc, Gnumeric…) pour le voir.",
                                   app::Icone::Exclamation, "Tableur");
    return false;
}

bool Sequences::sauveSequence()
{
    auto& messages = f_.services().messages;
    const auto& e = f_.etat();
    if (e.FichierCalculs.isEmpty() || !QFileInfo::exists(e.FichierCalculs)) {
        messages.affiche("Le fichier de résultats du dessin n'existe plus (la variation a changé depuis le dernier "
                         "calcul) : relancez le calcul avant d'enregistrer la séquence.",
                         app::Icone::Exclamation, "Annulation");
        return false;
    }
    QString chemin = f_.services().choisisseur.enregistrer("Enregistrer la séquence sous", proposition("-sequence.pdx"),
                                                           "Fichiers de résultats (*.pdx)");
    if (chemin.isEmpty()) return false;
    chemin = avecExtension(chemin, ".pdx");
    // Copying the results file onto itself is refused.
    if (memeFichier(chemin, e.FichierCalculs)) {
        messages.affiche("La séquence ne peut pas être enregistrée sur le fichier de résultats du dessin lui-même "
                         "(« " + QDir::toNativeSeparators(chemin) + " ») : choisissez un autre nom.",
                         app::Icone::Exclamation, "Annulation");
        return false;
    }
    // A copy in the product folder under the same name, then the user's.
    f_.relitCheminProduit();
    // CheminPlandrix is joined to the file name as it is, with no separator added. It is read only
    // after relitCheminProduit.
    const QString produit = e.CheminPlandrix + QFileInfo(chemin).fileName();
    // The result of mkpath is not checked; a folder that could not be made shows up as the copy's
    // failure.
    QDir().mkpath(e.CheminPlandrix);
    QString erreur;
    bool ok = true;
    // Each copy is skipped when its target is the file it would copy from. The user's copy is also
    // skipped when it is the product copy itself, and it runs only if the first copy succeeded.
    if (!memeFichier(produit, e.FichierCalculs)) ok = copieSure(e.FichierCalculs, produit, &erreur);
    if (ok && !memeFichier(chemin, produit)) ok = copieSure(e.FichierCalculs, chemin, &erreur);
    if (!ok) messages.affiche(erreur, app::Icone::Critique, "Enregistrement impossible");
    return ok;
}

} // namespace exportation
