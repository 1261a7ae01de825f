// The film dialog: the film named after the drawing, its frame rate and format, and the
// film written from the frames of the recording.
#include "capture.h"
#include "dialogues.h"
#include "dialogue.h"
#include "form1.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>

#include <cmath>

namespace recording {

namespace {

// Indexed like the Format box: format() maps indexes 0 to 2 and 4 to 5 to their FormatFilm and any
// other index, 3 included, to AviCodec; the first four also check OpCompr[i].
const char* const kFormats[] = {"AVI non compressé", "AVI compressé Microsoft video 1", "AVI compressé Divx",
                                "AVI, choix d'un autre codec", "MP4 (H.264)", "GIF animé"};

} // namespace

EnregCamera::EnregCamera(app::Form1& form) : QDialog(nullptr), f_(form)
{
    app::prepareDialogue(*this, "EnregCamera", " Enregistrement de l'animation");
    using app::nomme;
    auto* g = new QGridLayout(this);
    Label1 = nomme(new QLabel("Nom du fichier AVI :"), "Label1");
    Nomavi = nomme(new QLineEdit, "Nomavi");
    Modif = nomme(new QToolButton, "Modif");
    Modif->setText("…");
    Modif->setToolTip("Choisir le fichier du film");
    RepAvi = nomme(new QLineEdit, "RepAvi");
    // Shows the folder only. It changes through propose or choisitFichier, and ChemFichAvi is
    // built from it followed by Nomavi.
    RepAvi->setReadOnly(true);
    RepAvi->setStyleSheet("background: #d4d0c8;");
    LabelFormat = nomme(new QLabel("Format :"), "LabelFormat");
    Format = nomme(new QComboBox, "Format");
    for (const char* t : kFormats) Format->addItem(t);
    Label2 = nomme(new QLabel("Images par seconde :"), "Label2");
    txtFPS = nomme(new QLineEdit("24"), "txtFPS");
    txtFPS->setAlignment(Qt::AlignCenter);
    Label3 = nomme(new QLabel("Nombre d'images :"), "Label3");
    Nbimg = nomme(new QLineEdit, "Nbimg");
    // Shows NbImages and cannot be edited; propose fills it.
    Nbimg->setEnabled(false);
    Nbimg->setAlignment(Qt::AlignCenter);
    Progression = nomme(new QProgressBar, "Progression");
    Progression->setTextVisible(false);
    Progression->setValue(0);
    Annuler = nomme(new QPushButton("Annuler"), "Annuler");
    Enregistrer = nomme(new QPushButton("Enregistrer"), "Enregistrer");
    g->addWidget(Label1, 0, 0, 1, 2);
    g->addWidget(Nomavi, 1, 0);
    g->addWidget(Modif, 1, 1);
    g->addWidget(RepAvi, 2, 0, 1, 2);
    g->addWidget(LabelFormat, 3, 0, 1, 2);
    g->addWidget(Format, 4, 0, 1, 2);
    auto* ligne = new QGridLayout;
    ligne->addWidget(Label2, 0, 0);
    ligne->addWidget(txtFPS, 0, 1);
    ligne->addWidget(Label3, 1, 0);
    ligne->addWidget(Nbimg, 1, 1);
    g->addLayout(ligne, 5, 0, 1, 2);
    g->addWidget(Progression, 6, 0, 1, 2);
    auto* boutons = new QGridLayout;
    boutons->addWidget(Annuler, 0, 0);
    boutons->addWidget(Enregistrer, 0, 1);
    g->addLayout(boutons, 7, 0, 1, 2);
    Enregistrer->setDefault(true);  // Enter writes the film
    // Held outside the visible area, as the commands use them.
    ChemFichAvi = nomme(new QLineEdit(this), "ChemFichAvi");
    ChemFichAvi->hide();
    // The hidden radio buttons follow the first four formats; the Format handler checks the one
    // that matches.
    const char* captions[4] = {"non compressé", "compressé Microsoft video 1", "compressé Divx", "choix d'un autre codec"};
    for (int i = 0; i < 4; ++i) {
        OpCompr[i] = new QRadioButton(captions[i], this);
        OpCompr[i]->setObjectName(QString("OpCompr%1").arg(i));
        OpCompr[i]->hide();
    }
    Iml = nomme(new QLabel(this), "Iml");
    Iml->hide();

    // The default chooser lists "name — description", preselects mpeg4 when it is offered and the
    // first entry otherwise, and returns the text before the separator, or an empty string when
    // cancelled.
    choisitCodec = [this](const QList<QPair<QString, QString>>& codecs) {
        QStringList noms;
        int defaut = 0;
        for (const auto& [nom, description] : codecs) {
            if (nom == "mpeg4") defaut = int(noms.size());
            noms << nom + " — " + description;
        }
        bool ok = false;
        const QString choisi =
            QInputDialog::getItem(this, " Compression vidéo", "Codec du film AVI :", noms, defaut, false, &ok);
        return ok ? choisi.section(" — ", 0, 0) : QString();
    };
    // Only typing refreshes the path: setText from propose or metExtension does not emit
    // textEdited, so those two set ChemFichAvi themselves.
    connect(Nomavi, &QLineEdit::textEdited, this, [this](const QString& t) { ChemFichAvi->setText(RepAvi->text() + t); });
    connect(Format, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && i < 4) OpCompr[i]->setChecked(true);
        metExtension();
    });
    connect(Modif, &QToolButton::clicked, this, [this] { choisitFichier(); });
    // While the film is written, Annuler only raises annule_, which the progress callback reads;
    // otherwise it ends the recording and closes the dialog.
    connect(Annuler, &QPushButton::clicked, this, [this] {
        if (enCours_) annule_ = true;
        else ferme();
    });
    connect(Enregistrer, &QPushButton::clicked, this, [this] { enregistre(); });
    // Index 3 is the default format; the change from the first item emits currentIndexChanged, so
    // metExtension runs before propose sets the names.
    Format->setCurrentIndex(3);
    OpCompr[3]->setChecked(true);
    propose();
    elargitPourTitre(*this);
}

FormatFilm EnregCamera::format() const
{
    switch (Format->currentIndex()) {
    case 0: return FormatFilm::AviBrut;
    case 1: return FormatFilm::AviMsVideo1;
    case 2: return FormatFilm::AviDivx;
    case 4: return FormatFilm::Mp4;
    case 5: return FormatFilm::Gif;
    default: return FormatFilm::AviCodec;
    }
}

void EnregCamera::propose()
{
    auto& e = f_.etat();
    // Only a path ending in .DRW, in any case, gives a base; otherwise the folder is empty and the
    // name is just the extension.
    QString base = e.swDessin ? e.swDessin->GetPathName() : QString();
    if (base.toUpper().endsWith(".DRW")) base.chop(4);
    else base.clear();
    // With separator /, "/d/b" gives coupe 3, folder "/d/" and name "b". Without any separator
    // lastIndexOf returns -1, coupe is 0 and the whole base becomes the name.
    const int coupe = int(base.lastIndexOf(QDir::separator())) + 1;
    RepAvi->setText(base.left(coupe));
    Nomavi->setText(base.mid(coupe) + extensionFilm(format()));
    ChemFichAvi->setText(base + extensionFilm(format()));
    Nbimg->setText(QString::number(e.NbImages));
    // With no frames Enregistrer is disabled and the user told; enregistre also returns at once on
    // zero frames.
    Enregistrer->setEnabled(e.NbImages != 0);
    if (e.NbImages == 0)
        f_.services().messages.affiche("Aucune image enregistrée. Création du fichier animation impossible.",
                                       app::Icone::Information, "Attention");
}

void EnregCamera::metExtension()
{
    // The film's name and its label follow the format chosen.
    const QString ext = extensionFilm(format());
    Label1->setText("Nom du fichier " + ext.mid(1).toUpper() + " :");
    QString nom = Nomavi->text();
    // Only a trailing .avi, .mp4 or .gif is stripped; a name that ends otherwise keeps all its
    // text and gets the new extension appended.
    static const QRegularExpression connue("\\.(avi|mp4|gif)$", QRegularExpression::CaseInsensitiveOption);
    nom.replace(connue, QString());
    Nomavi->setText(nom + ext);
    ChemFichAvi->setText(RepAvi->text() + Nomavi->text());
}

void EnregCamera::choisitFichier()
{
    const QString chemin = f_.services().choisisseur.enregistrer("Enregistrement fichier vidéo", ChemFichAvi->text(),
                                                                  "Fichiers vidéo (*.avi *.mp4 *.gif)");
    // An empty path means the chooser was cancelled, and the three fields stay as they were.
    if (chemin.isEmpty()) return;
    const QFileInfo info(chemin);
    // RepAvi always ends with a separator, so RepAvi followed by Nomavi is the full path.
    RepAvi->setText(QDir::toNativeSeparators(info.absolutePath()) + QDir::separator());
    Nomavi->setText(info.fileName());
    ChemFichAvi->setText(RepAvi->text() + info.fileName());
}

int EnregCamera::ips()
{
    // The number at the start of the box.
    static const QRegularExpression debut("^\\s*([-+]?\\d*(?:[.,]\\d*)?)");
    const QString nombre = debut.match(txtFPS->text()).captured(1).replace(',', '.');
    bool ok = false;
    const double v = nombre.toDouble(&ok);
    if (!ok || v < 1 || v > 30) {
        txtFPS->setText("24");
        return 24;
    }
    return int(std::nearbyint(v));  // a half to the even number
}

bool EnregCamera::admet(ParametresFilm& p)
{
    // What the format asks of the frames is told before any question; a size it cannot
    // take whole is offered cut to the nearest one it can.
    auto& messages = f_.services().messages;
    const auto& e = f_.etat();
    const int l = e.LargImage, h = e.HautImage, n = int(p.images.size());
    // filmImpossible returns an empty reason when the format takes the frames as they are.
    const QString pourquoi = filmImpossible(p, l, h, n);
    if (pourquoi.isEmpty()) return true;
    ParametresFilm recadre = p;
    recadre.recadre = true;
    // Trying the cut version separates a size problem from any other: a reason still left after
    // cutting is shown as an error, with no offer to cut.
    if (const QString autre = filmImpossible(recadre, l, h, n); !autre.isEmpty()) {
        messages.affiche(autre, app::Icone::Critique, "Attention");  // not the size alone
        return false;
    }
    const QSize t = tailleRecadree(p, l, h);
    if (messages.affiche(pourquoi + QString("\n\nFaire le film en %1 x %2 pixels, sans les dernières colonnes et "
                                            "lignes des images ?")
                                        .arg(t.width())
                                        .arg(t.height()),
                         app::Icone::Question, "Attention", app::Boutons::OuiNon) != app::Reponse::Oui)
        return false;
    // p changes only when the user accepts the cut size; a "No" leaves it untouched.
    p.recadre = true;
    return true;
}

bool EnregCamera::enregistre()
{
    // processEvents in the progress callback lets clicks through during the writing, so a second
    // call returns here at once.
    if (enCours_) return false;
    auto& messages = f_.services().messages;
    auto& e = f_.etat();
    if (e.NbImages == 0) return false;
    const QString chemin = ChemFichAvi->text();
    ParametresFilm p;
    p.images = imagesEnregistrees(e);
    p.chemin = chemin;
    p.ips = ips();
    p.format = format();
    if (p.format == FormatFilm::AviCodec) {
        // Only the encoders that write these frames, each tried on the first one.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The wait cursor covers probing the encoders on the first frame; p.images is not empty
        // because NbImages is not zero.
        const auto codecs = encodeursAvi(p.images.first(), p.ips);
        QApplication::restoreOverrideCursor();
        // Without a chooser, mpeg4 is used.
        p.codec = choisitCodec ? choisitCodec(codecs) : QString("mpeg4");
        if (p.codec.isEmpty()) return false;  // the codec choice cancelled: nothing said
    }
    if (!admet(p)) return false;
    // The overwrite question comes after the format checks, so the user is never asked about a
    // film that cannot be written.
    if (QFileInfo::exists(chemin) &&
        messages.affiche("Ce fichier existe déjà. Voulez-vous le remplacer ?", app::Icone::Question, "Attention",
                         app::Boutons::OuiNon) != app::Reponse::Oui)
        return false;
    // Until ecritFilm returns, enCours_ makes Annuler and closing the dialog ask for a stop
    // instead of closing.
    enCours_ = true;
    annule_ = false;
    Enregistrer->setEnabled(false);
    Progression->setRange(0, int(p.images.size()));
    QString erreur;
    const bool ok = ecritFilm(
        p,
        [this](int fait, int) {
            Progression->setValue(fait);
            // The first pass handles pending events other than user input.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QApplication::processEvents();  // "Annuler" may stop the writing
            // Once Annuler has been pressed, the callback returns false.
            return !annule_;
        },
        &erreur);
    enCours_ = false;
    Enregistrer->setEnabled(true);
    Progression->setValue(0);
    if (!ok) {
        // A failure with no error text shows nothing.
        if (!erreur.isEmpty()) messages.affiche(erreur, app::Icone::Critique, "Attention");
        return false;
    }
    messages.affiche("Enregistrement effectué avec succès.", app::Icone::Information, "Enregistrement OK");
    // The dialog stays on the same frames: another film, in another format, needs no new
    // recording. Closing it ends the recording.
    Annuler->setText("Fermer");
    return true;
}

void EnregCamera::ferme()
{
    termine();
    close();
}

void EnregCamera::termine()
{
    // fini_ keeps closeEvent from running termine a second time when ferme calls close.
    fini_ = true;
    auto& e = f_.etat();
    e.EnregEnCours = false;
    e.CaptureArretee = false;
    // The tool window's Camera key is unchecked, and the window is enabled and shown again.
    f_.touche("Camera")->setChecked(false);
    f_.setEnabled(true);
    f_.show();
}

void EnregCamera::closeEvent(QCloseEvent* ev)
{
    if (enCours_) {  // the film is being written: "Annuler" stops it first
        annule_ = true;
        // Ignoring the event keeps the dialog open, with annule_ raised for the progress callback
        // to read.
        ev->ignore();
        return;
    }
    if (!fini_) termine();  // closed by its frame: as "Annuler"
    QDialog::closeEvent(ev);
}

} // namespace recording
