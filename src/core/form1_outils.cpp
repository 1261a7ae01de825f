// The tool window's own commands: always on top, the help and quit pictures, help,
// calculator, focus parking.
#include "bouton_image.h"
#include "form1.h"
#include "icones.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScreen>

#include <algorithm>

#include <QGuiApplication>
#include <QDir>
#include <QTextBrowser>
#include <QUrl>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>

namespace app {

void Form1::parqueFocus() { bid->setFocus(Qt::OtherFocusReason); }

void Form1::fixe(bool dessus)
{
    Boutonfix->setIcon(icone(dessus ? "FIXON" : "FIXOFF"));
    const QRect place = geometry();
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, dessus);
    setGeometry(place);
    show();  // shown again with its new flags, still without taking the focus
    if (visible && dessus && QGuiApplication::platformName() != "offscreen") raise();
}

void Form1::boutonImagePresse(BoutonImage* b)
{
    b->montre(true);
    (b == BoutQuit ? TBQuit : TBHelp)->setText("ON");
}

void Form1::boutonImageBouge(BoutonImage* b, QPoint twips)
{
    QLineEdit* etat = b == BoutQuit ? TBQuit : TBHelp;
    if (etat->text() != "ON") return;
    if (twips.x() < 0 || twips.y() < 0 || twips.x() > 465 || twips.y() > 465) {
        b->montre(false);
        etat->setText("OFF");
    }
}

void Form1::boutonImageRelache(BoutonImage* b)
{
    QLineEdit* etat = b == BoutQuit ? TBQuit : TBHelp;
    if (etat->text() != "ON") {
        b->montre(false);
        etat->setText("OFF");
        return;
    }
    etat->setText("OFF");
    b->montre(false);
    if (b == BoutQuit) close();  // the unload sequence
    else ouvreAide();
}

void Form1::ouvreAide()
{
    // The help pages installed with the program, else those of the source tree.
    const QStringList dossiers = {QCoreApplication::applicationDirPath() + "/../share/animacalc/aide",
                                  QStringLiteral(ANIMACALC_AIDE)};
    for (const QString& d : dossiers) {
        const QString page = QDir(d).filePath("Animacalc.htm");
        if (QFileInfo::exists(page)) {
            // In the browser; without one, or when the desktop cannot show it, in a help
            // window of the program's own.
            const QString chemin = QFileInfo(page).absoluteFilePath();
            s_.plateforme.ouvreSinon(chemin, [fenetre = QPointer<Form1>(this), chemin] {
                if (fenetre) fenetre->montreAide(chemin);
            });
            return;
        }
    }
    s_.messages.affiche("Le fichier d'aide « Animacalc.htm » est introuvable.", Icone::Exclamation);
}

void Form1::montreAide(const QString& page)
{
    if (!aide_) {
        aide_ = new QTextBrowser;
        aide_->setObjectName("FenetreAide");
        aide_->setAttribute(Qt::WA_DeleteOnClose);
        aide_->setWindowTitle("Aide d'Animacalc");
        aide_->setOpenExternalLinks(true);
        placeAide();
    }
    aide_->setSource(QUrl::fromLocalFile(page));
    aide_->show();
    aide_->raise();
}

void Form1::placeAide()
{
    // Beside the tool window, on the side of the screen with more room, as wide as that
    // room allows: the tool window, always on top, never covers it.
    const QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect libre = ecran ? ecran->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect outil = frameGeometry();
    constexpr int ecart = 8, cadreL = 16, cadreH = 40;  // the help window's own frame, roughly
    const int gauche = outil.left() - libre.left() - ecart, droite = libre.right() - outil.right() - ecart;
    const int largeur = std::clamp(std::max(gauche, droite) - cadreL, 320, 760);
    const int hauteur = std::clamp(libre.height() - cadreH - ecart, 200, 640);
    aide_->resize(largeur, hauteur);
    const int x = droite >= gauche ? outil.right() + 1 + ecart : outil.left() - ecart - largeur - cadreL;
    const int y = std::clamp(outil.top(), libre.top(), std::max(libre.top(), libre.bottom() - hauteur - cadreH));
    aide_->move(x, y);
}

void Form1::ExecExt(const QString& fichexe, const QString& commande)
{
    // "Calc.exe" is the desktop's calculator: the first of the usual ones installed.
    QString programme = fichexe;
    if (fichexe.compare("Calc.exe", Qt::CaseInsensitive) == 0) {
        for (const char* c : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
            const QString trouve = QStandardPaths::findExecutable(c);
            if (!trouve.isEmpty()) {
                programme = trouve;
                break;
            }
        }
    }
    if (!s_.plateforme.lance(programme, QProcess::splitCommand(commande)))
        s_.messages.affiche(fichexe.compare("Calc.exe", Qt::CaseInsensitive) == 0
                                ? QString("Lancement de la calculatrice impossible : aucune calculatrice n'est installée.")
                                : "Exécution du programme « " + fichexe + " » impossible.");
}

} // namespace app
