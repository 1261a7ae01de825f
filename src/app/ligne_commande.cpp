#include "ligne_commande.h"
#include "animation.h"
#include "calcul.h"
#include "capture.h"
#include "commun.h"
#include "drawing_host.h"
#include "film.h"
#include "programme.h"
#include "settings_store.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>

#include <optional>

namespace app {

namespace {

const QStringList kSucces = {"Calcul terminé", "Enregistrement OK"};

// Messages go to the standard error, but the success of a command, which goes to the output.
class MessagesConsole : public Messages {
public:
    Reponse affiche(const QString& texte, Icone, const QString& titre, Boutons boutons) override
    {
        QTextStream(kSucces.contains(titre) ? stdout : stderr) << texte << "\n";
        return boutons == Boutons::Ok || boutons == Boutons::OkAnnuler ? Reponse::Ok : Reponse::Oui;
    }
};

int erreur(const QString& texte, int status)
{
    QTextStream(stderr) << texte << "\n";
    return status;
}

// A command word: its options, each taking one value, and those it cannot do without.
struct Mot {
    QString nom;
    QStringList options, requises;
};

const Mot kCalcul{"calcul", {"--cote", "--ini", "--fin", "--incr", "--div"}, {"--cote", "--ini", "--div"}};
const Mot kFilm{"film",
                {"--cote", "--ini", "--fin", "--incr", "--div", "--taille", "--ips", "--format", "--sortie"},
                {"--cote", "--ini", "--div"}};

struct Arguments {
    QString dessin;
    QMap<QString, QString> v;
    QString operator[](const QString& o) const { return v.value(o); }
    bool a(const QString& o) const { return v.contains(o); }
};

// 0 read; 2 wrong (the usage told); -1 the help was asked (and shown).
int analyse(const Mot& mot, const QStringList& args, Arguments& out)
{
    if (args.contains("--help") || args.contains("-h")) {
        QTextStream(stdout) << aideLigneCommande();
        return -1;
    }
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (mot.options.contains(a)) {
            if (i + 1 >= args.size())
                return erreur("L'option « " + a + " » attend une valeur.\n\n" + aideLigneCommande(), 2);
            if (out.a(a)) return erreur("L'option « " + a + " » est donnée deux fois.\n\n" + aideLigneCommande(), 2);
            out.v[a] = args[++i];
        } else if (a.startsWith("--") || !out.dessin.isEmpty()) {
            return erreur("Argument inattendu : « " + a + " ».\n\n" + aideLigneCommande(), 2);
        } else {
            out.dessin = a;
        }
    }
    if (out.dessin.isEmpty()) return erreur("Le dessin n'est pas donné.\n\n" + aideLigneCommande(), 2);
    for (const QString& r : mot.requises)
        if (!out.a(r)) return erreur("L'option « " + r + " » manque.\n\n" + aideLigneCommande(), 2);
    if (out.a("--fin") == out.a("--incr"))
        return erreur("Donnez soit « --fin », soit « --incr ».\n\n" + aideLigneCommande(), 2);
    return 0;
}

// The drawing opened, its dimension picked and its variation set, as the tool window
// would have them; the program's modules with it.
struct Session {
    std::shared_ptr<drawing::DrawingHost> host = drawing::DrawingHost::create();
    Etat etat;
    MessagesConsole messages;
    ChoisisseurEnregistre choisisseur;
    PlateformeEnregistree plateforme;
    std::unique_ptr<Programme> programme;

    // 0 ready, 1 refused (told).
    int prepare(const Arguments& a)
    {
        QString raison;
        if (!host->open(a.dessin, &raison)) return erreur(raison, 1);
        programme = std::make_unique<Programme>(etat, Services{messages, choisisseur, plateforme},
                                                [this] { return host; },
                                                settings::cheminProduit(settings::SettingsStore()));
        Form1& f = programme->form();
        f.demarre(false);
        if (!etat.swCalques || !f.ValIni->isEnabled())
            return erreur("« " + a.dessin + " » n'est pas un dessin de mécanisme préparé (propriété ECHSF absente).", 1);
        const int i = f.ListCotpar->findText(a["--cote"]);
        if (i < 0) return erreur("La cote « " + a["--cote"] + " » n'est pas une cote paramètre du dessin.", 1);
        auto& anim = programme->animation();
        anim.choisitDansListe(i);
        if (f.Nom->text().isEmpty()) return 1;
        if (a.a("--incr")) {
            f.Option4->setChecked(true);
            anim.modeIncrement();
        }
        auto tape = [&](QLineEdit* b, const QString& v) {
            b->setText(ConvDecimal(v));
            anim.valideBoite(b);
        };
        tape(f.ValIni, a["--ini"]);
        if (a.a("--incr")) tape(f.ValIncr, a["--incr"]);
        else tape(f.ValFin, a["--fin"]);
        tape(f.ValNpos, a["--div"]);
        if (!f.LanceCalculs->isEnabled())
            return erreur("Paramètres de variation incomplets ou invalides (valeurs « " + a["--ini"] + " », « " +
                              (a.a("--incr") ? a["--incr"] : a["--fin"]) + " », divisions « " + a["--div"] + " »).",
                          1);
        return 0;
    }
};

const QMap<QString, recording::FormatFilm> kFormats = {
    {"avi", recording::FormatFilm::AviDivx},       {"avi-brut", recording::FormatFilm::AviBrut},
    {"avi-msvideo1", recording::FormatFilm::AviMsVideo1}, {"mp4", recording::FormatFilm::Mp4},
    {"gif", recording::FormatFilm::Gif}};

} // namespace

void silencieux()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
        if (type == QtCriticalMsg || type == QtFatalMsg) QTextStream(stderr) << m << "\n";
    });
}

QString aideLigneCommande()
{
    return "Usage : animacalc calcul DESSIN --cote NOM --ini V (--fin V | --incr V) --div N\n"
           "        animacalc film DESSIN --cote NOM --ini V (--fin V | --incr V) --div N\n"
           "                       [--taille LxH] [--ips N] [--format FORMAT] [--sortie FILM]\n"
           "\n"
           "calcul : ouvre le dessin, choisit la cote paramètre NOM comme cote pilote, la fait varier\n"
           "de la valeur initiale V à la valeur finale (ou par pas de l'incrément) en N divisions,\n"
           "lance le calcul et laisse le fichier de résultats (.pdx) à côté du dessin.\n"
           "\n"
           "film : fait varier la cote de même, une fois de la valeur initiale à la valeur finale,\n"
           "en enregistrant chaque position, puis écrit le film : images de L x H pixels (640x480\n"
           "par défaut), N images par seconde (1 à 30, 24 par défaut), au format avi (MPEG-4 DivX,\n"
           "par défaut), avi-brut (non compressé), avi-msvideo1 (Microsoft Video 1, tailles\n"
           "multiples de 4), mp4 (H.264) ou gif (GIF animé), dans FILM (par défaut à côté du\n"
           "dessin, du nom du dessin).\n"
           "\n"
           "Le dessin lui-même n'est pas enregistré. Les valeurs acceptent « . » ou « , » comme\n"
           "séparateur décimal. Le message de réussite et le chemin du fichier écrit vont sur la\n"
           "sortie standard, tout autre message sur la sortie d'erreur.\n"
           "Code de sortie : 0 réussite, 1 commande refusée ou échouée, 2 arguments incorrects.\n";
}

bool estMotDeCommande(const QString& mot) { return mot == kCalcul.nom || mot == kFilm.nom; }

int commande(const QStringList& arguments)
{
    const QString mot = arguments.value(0);
    if (mot == kCalcul.nom) return commandeCalcul(arguments.mid(1));
    if (mot == kFilm.nom) return commandeFilm(arguments.mid(1));
    return erreur("Commande inconnue : « " + mot + " ».\n\n" + aideLigneCommande(), 2);
}

int commandeCalcul(const QStringList& args)
{
    Arguments a;
    if (const int r = analyse(kCalcul, args, a)) return r < 0 ? 0 : r;
    Session s;
    if (const int r = s.prepare(a)) return r;
    s.programme->form().LanceCalculs->setChecked(true);
    if (!s.programme->calcul().lance()) return 1;
    QTextStream(stdout) << s.etat.FichierCalculs << "\n";
    return 0;
}

int commandeFilm(const QStringList& args)
{
    Arguments a;
    if (const int r = analyse(kFilm, args, a)) return r < 0 ? 0 : r;
    int largeur = 640, hauteur = 480, ips = 24;
    if (a.a("--taille")) {
        static const QRegularExpression taille("^(\\d{1,5})[xX](\\d{1,5})$");
        const auto m = taille.match(a["--taille"]);
        largeur = m.hasMatch() ? m.captured(1).toInt() : 0;
        hauteur = m.hasMatch() ? m.captured(2).toInt() : 0;
        if (largeur < 1 || hauteur < 1 || largeur > recording::kTailleMax || hauteur > recording::kTailleMax)
            return erreur(QString("« --taille » attend deux entiers de 1 à %1 sous la forme LxH, par exemple 640x480.")
                              .arg(recording::kTailleMax),
                          2);
    }
    if (a.a("--ips")) {
        bool ok = false;
        ips = a["--ips"].toInt(&ok);
        if (!ok || ips < 1 || ips > 30) return erreur("« --ips » attend un nombre entier d'images par seconde de 1 à 30.", 2);
    }
    const QString nomFormat = a.a("--format") ? a["--format"] : QString("avi");
    if (!kFormats.contains(nomFormat))
        return erreur("Format inconnu : « " + nomFormat + " » (avi, avi-brut, avi-msvideo1, mp4 ou gif).", 2);
    const recording::FormatFilm format = kFormats[nomFormat];

    Session s;
    if (const int r = s.prepare(a)) return r;
    QString sortie = a["--sortie"];
    if (sortie.isEmpty()) {
        const QFileInfo d(a.dessin);
        sortie = d.absolutePath() + "/" + d.completeBaseName() + recording::extensionFilm(format);
    }
    // The frames in a folder of their own, gone with the command.
    QTemporaryDir images;
    if (!images.isValid()) return erreur("Aucun dossier temporaire pour les images du film.", 1);
    Etat& e = s.etat;
    e.CheminPlandrix = images.path() + "/";
    QString pourquoi;
    if (!recording::demarreEnregistrement(e, largeur, hauteur, &pourquoi)) return erreur(pourquoi, 1);
    auto& anim = s.programme->animation();
    for (int k = 0; k <= e.NbPos; ++k)
        if (!anim.pasAPas(k)) return 1;  // the drive named the position
    if (e.CaptureArretee) return 1;
    recording::ParametresFilm p;
    p.images = recording::imagesEnregistrees(e);
    p.chemin = sortie;
    p.ips = ips;
    p.format = format;
    if (!recording::ecritFilm(p, {}, &pourquoi)) return erreur(pourquoi, 1);
    static_cast<Messages&>(s.messages).affiche("Enregistrement effectué avec succès.", Icone::Information, "Enregistrement OK");
    QTextStream(stdout) << QFileInfo(sortie).absoluteFilePath() << "\n";
    return 0;
}

} // namespace app
