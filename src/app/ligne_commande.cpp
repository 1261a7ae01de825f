/*
 * Runs the program from the command line, without a window. The word after the program name picks
 * one of seven commands through kCommandes; each Mot entry lists that command's options. analyse
 * reads the arguments into Arguments, and each command then checks its own values before building
 * a Session. The Session opens the drawing through the host and, where a variation is needed,
 * picks the driving dimension and sets the variation on the model. Each command then writes one
 * file. The success message and the written path go to stdout and every other message goes to
 * stderr. Statuses are 0 done, 1 refused or failed, 2 wrong arguments; analyse's -1, meaning the
 * help was shown, becomes 0.
 */
#include "ligne_commande.h"
#include "capture.h"
#include "cinematique.h"
#include "commun.h"
#include "drawing_host.h"
#include "dxf.h"
#include "classeur.h"
#include "fichier_resultats.h"
#include "courbes.h"
#include "csv.h"
#include "film.h"
#include "modele.h"
#include "moteur_courbes.h"
#include "notes.h"
#include "trajectoire.h"
#include "vues_calques.h"
#include "settings_store.h"
#include "sortie.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <optional>

namespace app {

namespace {

// These are message titles, not texts: MessagesConsole matches the title, so any box with one of
// these titles lands on stdout. A new success box needs its title listed here.
const QStringList kSucces = {"Calcul terminé", "Enregistrement OK"};

// Messages go to the standard error, but the success of a command, which goes to the output.
class MessagesConsole : public Messages {
public:
    // Nothing waits for a user. Ok and OkAnnuler boxes answer Ok, and every other button set
    // answers Oui, so a question raised during a run takes its affirmative answer.
    Reponse affiche(const QString& texte, Icone, const QString& titre, Boutons boutons) override
    {
        QTextStream(kSucces.contains(titre) ? stdout : stderr) << texteVisible(texte) << "\n";
        return boutons == Boutons::Ok || boutons == Boutons::OkAnnuler ? Reponse::Ok : Reponse::Oui;
    }
};

// This is set only around the analyse call in verifieArguments and put back to false right after.
// erreur and the help printing in analyse both test it.
bool muet_ = false;  // arguments checked without a word to the user

// Returns the status unchanged, so callers can write "return erreur(...)". With status 0, as in
// export and import, it prints a warning after a success and its result is dropped.
int erreur(const QString& texte, int status)
{
    if (!muet_) QTextStream(stderr) << texteVisible(texte) << "\n";
    return status;
}

// A command word: its options, each taking one value, those it cannot do without, those
// that may come more than once, whether it varies a dimension, and its usage on one line.
struct Mot {
    QString nom;
    // Only names that also appear in options can be parsed. Names in multiples escape the
    // duplicate check in analyse, and requises are checked only after every argument has been
    // read.
    QStringList options, requises, multiples;
    // When true, analyse demands exactly one of --fin and --incr. kExport is false even though it
    // takes them, because commandeExport checks that pair only when --positions is given.
    bool variation = true;
    QString usage;
};

// The usage strings must match the options lists: faux prints this usage line with each
// wrong-argument message.
const Mot kCalcul{"calcul", {"--cote", "--ini", "--fin", "--incr", "--div"}, {"--cote", "--ini", "--div"}, {}, true,
                  "animacalc calcul DESSIN --cote NOM --ini V (--fin V | --incr V) --div N"};
const Mot kFilm{"film",
                {"--cote", "--ini", "--fin", "--incr", "--div", "--taille", "--ips", "--format", "--sortie", "--cadrage"},
                {"--cote", "--ini", "--div"},
                {},
                true,
                "animacalc film DESSIN --cote NOM --ini V (--fin V | --incr V) --div N [--taille LxH] [--ips N] "
                "[--format FORMAT] [--sortie FILM] [--cadrage mecanisme|feuille]"};
const Mot kTableur{"tableur", {"--sortie", "--vitesse"}, {}, {}, false,
                   "animacalc tableur DESSIN [--sortie CLASSEUR.xlsx|SERIES.csv] [--vitesse V]"};
const Mot kTrace{"trace", {"--point", "--style", "--sortie"}, {"--point"}, {}, false,
                 "animacalc trace DESSIN --point NOM [--style 0..4] [--sortie AUTRE.drw]"};
// --serie is the only option declared repeatable. Every value given is kept in Arguments::tous,
// and Arguments::v holds the last one.
const Mot kCourbe{"courbe", {"--serie", "--en-fonction-de", "--sortie", "--taille", "--echelles", "--vitesse"},
                  {"--serie", "--sortie"},
                  {"--serie"},
                  false,
                  "animacalc courbe DESSIN --serie NOM [--serie NOM...] [--en-fonction-de NOM] "
                  "--sortie IMAGE.png|IMAGE.svg [--taille LxH] [--echelles egales|libres] [--vitesse V]"};
const Mot kExport{"export",
                  {"--sortie", "--taille", "--positions", "--cote", "--ini", "--fin", "--incr", "--div"},
                  {"--sortie"},
                  {},
                  false,
                  "animacalc export DESSIN --sortie X.pdf|X.svg|X.png|X.dxf [--taille LxH] [--positions N --cote NOM "
                  "--ini V (--fin V | --incr V) --div N]"};
const Mot kImport{"import", {"--sortie", "--tolerance"}, {"--sortie"}, {}, false,
                  "animacalc import FICHIER.dxf --sortie DESSIN.drw [--tolerance DEG]"};

// Every word, with what runs it.
struct Commande {
    const Mot* mot;
    // Receives the arguments after the command word. It returns the process status, or 0 when the
    // help was asked.
    int (*lance)(const QStringList&);
};
// commande and motNomme both search this table in order. The names are distinct, so the order does
// not change which command runs.
const Commande kCommandes[] = {{&kCalcul, commandeCalcul}, {&kFilm, commandeFilm},     {&kTableur, commandeTableur},
                               {&kCourbe, commandeCourbe}, {&kTrace, commandeTrace},   {&kExport, commandeExport},
                               {&kImport, commandeImport}};
// Returns nullptr for an unknown word and for an empty one; arguments.value(0) on an empty list
// gives an empty string.
const Mot* motNomme(const QString& nom)
{
    for (const auto& c : kCommandes)
        if (c.mot->nom == nom) return c.mot;
    return nullptr;
}

// A wrong argument: what is wrong, the word's usage and where the whole help is; status 2.
int faux(const Mot& mot, const QString& texte)
{
    return erreur(texte + "\n" + usageCourt(mot.nom), 2);
}

struct Arguments {
    QString dessin;
    // Holds the last value of each option given. The drawing name is kept apart in dessin.
    QMap<QString, QString> v;
    QMap<QString, QStringList> tous;  // the options that may come more than once
    // An absent option reads as an empty string (QMap::value), so a["--fin"] is empty when only
    // --incr was given.
    QString operator[](const QString& o) const { return v.value(o); }
    bool a(const QString& o) const { return v.contains(o); }
};

// 0 read; 2 wrong (the usage told); -1 the help was asked (and shown).
int analyse(const Mot& mot, const QStringList& args, Arguments& out)
{
    if (args.contains("--help") || args.contains("-h")) {
        if (!muet_) QTextStream(stdout) << aideLigneCommande();
        return -1;
    }
    // An option takes the next argument as its value whatever it looks like, so "--ini -5" reads
    // -5. The first other argument not starting with "--" is the drawing. A second one, or any
    // unknown "--" word, is refused.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (mot.options.contains(a)) {
            if (i + 1 >= args.size())
                return faux(mot, "L'option « " + a + " » attend une valeur.");
            // Example: "--serie A.x --serie A.y" gives tous["--serie"] = {A.x, A.y} and v = A.y. A
            // second "--cote" is refused here.
            if (out.a(a) && !mot.multiples.contains(a))
                return faux(mot, "L'option « " + a + " » est donnée deux fois.");
            out.v[a] = args[++i];
            out.tous[a] << out.v[a];
        } else if (a.startsWith("--") || !out.dessin.isEmpty()) {
            return faux(mot, "Argument inattendu : « " + a + " ».");
        } else {
            out.dessin = a;
        }
    }
    if (out.dessin.isEmpty()) return faux(mot, "Le dessin n'est pas donné.");
    for (const QString& r : mot.requises)
        if (!out.a(r)) return faux(mot, "L'option « " + r + " » manque.");
    // a("--fin") == a("--incr") holds both when both options are given and when neither is, and
    // both cases are refused.
    if (mot.variation && out.a("--fin") == out.a("--incr"))
        return faux(mot, "Donnez soit « --fin », soit « --incr ».");
    return 0;
}

// The drawing opened, its dimension picked and its variation set, on the run model alone:
// no window is built.
struct Session {
    // Each Session has its own host. The members are built in declaration order, so etat and
    // messages exist before modele receives them; moving modele above them would hand it unbuilt
    // objects.
    std::shared_ptr<drawing::DrawingHost> host = drawing::DrawingHost::create();
    Etat etat;
    MessagesConsole messages;
    modele::Modele modele{etat, messages};

    // The drawing opened and read as a run needs it: 0, or 1 refused (told).
    int ouvre(const Arguments& a)
    {
        QString raison;
        if (!host->open(a.dessin, &raison)) return erreur(raison, 1);
        if (const QStringList problemes = host->problems(host->ActiveDoc()); !problemes.isEmpty())
            return erreur("Le dessin « " + a.dessin + " » a des relations contradictoires ou répétées : " +
                              problemes.join(" ; ") + ".",
                          1);
        etat.CheminPlandrix = settings::cheminProduit(settings::SettingsStore());
        switch (modele.ouvre(host)) {
        case modele::Acceptation::Accepte: return 0;
        case modele::Acceptation::PasUnDessin:
            // The document type is read from the state, so it is taken after modele.ouvre.
            // Anything that is not a part is called an assembly.
            return erreur("« " + a.dessin + " » n'est pas un dessin mais " +
                              (etat.swDessin->GetType() == host::docPart ? "une pièce" : "un assemblage") +
                              " : seuls les dessins de mécanisme s'animent.",
                          1);
        // SansDessin and NonPrepare fall out of the switch to share the message just below.
        case modele::Acceptation::SansDessin:
        case modele::Acceptation::NonPrepare: break;
        }
        return erreur("« " + a.dessin + " » n'est pas un dessin de mécanisme préparé (propriété ECHSF absente).", 1);
    }

    // The parameter dimension `nom` made the driving one: 0, or 1 told.
    int choisit(const QString& nom, const QString& absente)
    {
        if (modele.choisit(nom)) return 0;
        if (!absente.isEmpty()) return erreur(absente, 1);
        QStringList noms;
        for (const FicheCote& f : etat.CotesParam) noms << f.nom;
        return erreur("La cote « " + nom + " » n'est pas une cote paramètre du dessin" +
                          (noms.isEmpty() ? QString(", qui n'en a aucune.") : " (cotes paramètres : " + noms.join(", ") + ")."),
                      1);
    }

    // Opened, its dimension picked and its variation set: 0, or 1 refused (told).
    int prepare(const Arguments& a)
    {
        if (const int r = ouvre(a)) return r;
        if (const int r = choisit(a["--cote"], {})) return r;
        const bool increment = a.a("--incr");
        if (!modele.variation.fixe(a["--ini"], increment ? a["--incr"] : a["--fin"], a["--div"],
                                   increment ? modele::Saisie::Increment : modele::Saisie::ValeurFinale))
            return erreur("Paramètres de variation incomplets ou invalides (valeurs « " + a["--ini"] + " », « " +
                              (increment ? a["--incr"] : a["--fin"]) + " », divisions « " + a["--div"] + " »).",
                          1);
        return 0;
    }
};

// "--taille LxH", each side from `min` to `max`; false (the usage told) when it is not.
bool lisTaille(const Mot& mot, const Arguments& a, int min, int max, const char* exemple, QSize& taille)
{
    // When --taille is absent, taille keeps the caller's default. In commandeExport that default
    // is an empty QSize, replaced later by the sheet's size.
    if (!a.a("--taille")) return true;
    // Up to five digits per side, with x or X between, and nothing else: "640x480" matches, while
    // " 640x480" and "640*480" do not.
    static const QRegularExpression motif("^(\\d{1,5})[xX](\\d{1,5})$");
    const auto m = motif.match(a["--taille"]);
    // A non-match gives QSize(), whose sides are -1. That fails the lower-bound test for any min
    // of 0 or more, so a malformed value and an out-of-range one get the same message.
    const QSize lue = m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
    if (lue.width() < min || lue.height() < min || lue.width() > max || lue.height() > max) {
        // faux's status is dropped here; the caller returns 2 itself when this function returns
        // false.
        faux(mot, QString("« --taille » attend deux entiers de %1 à %2 sous la forme LxH, par exemple %3.")
                      .arg(min)
                      .arg(max)
                      .arg(exemple));
        return false;
    }
    taille = lue;
    return true;
}

// SIGINT, SIGTERM and SIGHUP while a film is made: noted, and the film stops at its next
// frame, so that its frames and its temporary file go with it.
volatile std::sig_atomic_t signalRecu = 0;
// Only stores the signal number in a sig_atomic_t, the one kind of work the handler does. The film
// loop and the film writer poll the value.
extern "C" void noteSignal(int s) { signalRecu = s; }

// Holds the three handlers for its own lifetime. Construction clears any earlier signal and saves
// the previous actions; destruction puts those actions back. recu() gives the last signal
// received, or 0.
class Interruptions {
public:
    Interruptions()
    {
        signalRecu = 0;
        for (int i = 0; i < 3; ++i) {
            struct sigaction a = {};
            a.sa_handler = noteSignal;
            sigemptyset(&a.sa_mask);
            // The previous action of each signal is kept in anciens_ so the destructor can restore
            // exactly what was there before the film.
            sigaction(kSignaux[i], &a, &anciens_[i]);
        }
    }
    ~Interruptions()
    {
        for (int i = 0; i < 3; ++i) sigaction(kSignaux[i], &anciens_[i], nullptr);
    }
    static int recu() { return signalRecu; }

private:
    static constexpr int kSignaux[3] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction anciens_[3];
};

// A frames folder is named with this prefix, the process id, a dash and six random characters, for
// example "animacalc-film-4321-Ab12Cd". nettoieImagesAbandonnees relies on that layout.
const QString kDossierImages = "animacalc-film-";

// The frames folders of films whose run was killed (their process is gone).
void nettoieImagesAbandonnees()
{
    QDir tmp(QDir::tempPath());
    // Hidden folders are listed too, so a folder is matched only by its name.
    for (const QString& nom : tmp.entryList({kDossierImages + "*"}, QDir::Dirs | QDir::Hidden)) {
        bool ok = false;
        // For "animacalc-film-4321-Ab12Cd", the part after the prefix up to the first dash gives
        // 4321.
        const qint64 pid = nom.mid(kDossierImages.size()).section('-', 0, 0).toLongLong(&ok);
        // A folder is removed only when kill(pid, 0) fails with ESRCH, meaning no process has that
        // id. The current process's folders are kept, and so is a folder whose process exists but
        // cannot be signalled (EPERM).
        if (ok && pid > 0 && pid != QCoreApplication::applicationPid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            QDir(tmp.filePath(nom)).removeRecursively();
    }
}

// These are the accepted --format words. The help text lists the same five.
const QMap<QString, recording::FormatFilm> kFormats = {
    {"avi", recording::FormatFilm::AviDivx},       {"avi-brut", recording::FormatFilm::AviBrut},
    {"avi-msvideo1", recording::FormatFilm::AviMsVideo1}, {"mp4", recording::FormatFilm::Mp4},
    {"gif", recording::FormatFilm::Gif}};

// The film's format: "--format", else the extension of "--sortie" (.avi, .mp4, .gif), else
// avi; a "--sortie" whose extension is not the format's is refused. 0, or 2 told.
int formatDuFilm(const Arguments& a, recording::FormatFilm& format)
{
    // ext carries its leading dot and is lowercased, so "out.MP4" gives ".mp4". A --sortie with no
    // extension gives ".", which no format matches and so is refused below.
    const QString ext = a.a("--sortie") ? "." + QFileInfo(a["--sortie"]).suffix().toLower() : QString();
    if (a.a("--format")) {
        if (!kFormats.contains(a["--format"]))
            return faux(kFilm, "Format inconnu : « " + a["--format"] + " » (avi, avi-brut, avi-msvideo1, mp4 ou gif).");
        format = kFormats[a["--format"]];
        if (!ext.isEmpty() && ext != recording::extensionFilm(format))
            return faux(kFilm, "« --format " + a["--format"] + " » écrit un film " + recording::extensionFilm(format) +
                                   " : « --sortie " + a["--sortie"] + " » n'en a pas l'extension.");
        return 0;
    }
    // Without --format, .mp4 and .gif choose their formats. ".avi", or no --sortie at all, leaves
    // format as the caller set it (AviDivx in commandeFilm).
    if (ext == ".mp4") format = recording::FormatFilm::Mp4;
    else if (ext == ".gif") format = recording::FormatFilm::Gif;
    else if (!ext.isEmpty() && ext != ".avi")
        return faux(kFilm, "« --sortie » attend un film .avi, .mp4 ou .gif (ou donnez « --format »).");
    return 0;
}

} // namespace

void silencieux()
{
    // Debug, info and warning messages from Qt are dropped; only critical and fatal ones reach
    // stderr.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
        if (type == QtCriticalMsg || type == QtFatalMsg) QTextStream(stderr) << m << "\n";
    });
}

// Restates the defaults and ranges that the commands check (for example 1 to 30 for --ips, 0 to 4
// for --style, 0 to 10 for --tolerance, 1 to 360 for --positions). A change to one of those checks
// should change this text too.
QString aideLigneCommande()
{
    return "Usage : animacalc calcul DESSIN --cote NOM --ini V (--fin V | --incr V) --div N\n"
           "        animacalc film DESSIN --cote NOM --ini V (--fin V | --incr V) --div N\n"
           "                       [--taille LxH] [--ips N] [--format FORMAT] [--sortie FILM]\n"
           "                       [--cadrage mecanisme|feuille]\n"
           "        animacalc tableur DESSIN [--sortie CLASSEUR.xlsx|SERIES.csv] [--vitesse V]\n"
           "        animacalc courbe DESSIN --serie NOM [--serie NOM...] [--en-fonction-de NOM]\n"
           "                       --sortie IMAGE.png|IMAGE.svg [--taille LxH] [--echelles egales|libres]\n"
           "                       [--vitesse V]\n"
           "        animacalc trace DESSIN --point NOM [--style 0..4] [--sortie AUTRE.drw]\n"
           "        animacalc export DESSIN --sortie X.pdf|X.svg|X.png|X.dxf [--taille LxH]\n"
           "                       [--positions N --cote NOM --ini V (--fin V | --incr V) --div N]\n"
           "        animacalc import FICHIER.dxf --sortie DESSIN.drw [--tolerance DEG]\n"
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
           "dessin, du nom du dessin). Sans « --format », le format est celui de l'extension de FILM\n"
           "(.avi : avi, .mp4 : mp4, .gif : gif) ; une extension qui n'est pas celle du format est refusée.\n"
           "Les images sont cadrées sur le mécanisme dans tout son mouvement (« mecanisme », par\n"
           "défaut) ou sur la feuille entière (« feuille »).\n"
           "\n"
           "tableur : écrit le classeur (feuilles « Cotes », « Points », « Pièces » et « Cinématique »,\n"
           "avec « --vitesse » aussi « Vitesses » et « Accélérations ») du fichier de résultats à côté\n"
           "du dessin, dans CLASSEUR (.xlsx ; par défaut à côté du dessin, de son nom), ou toutes ses\n"
           "séries dans un fichier SERIES.csv (UTF-8, une ligne d'en-tête, « . » décimal).\n"
           "\n"
           "courbe : trace les séries NOM du fichier de résultats (une cote : VB ; un repère de\n"
           "point : A.x ou A.y ; un repère de pièce : 2.angle) en fonction d'une autre série ou du\n"
           "numéro de position (« position » ; par défaut la cote pilote), dans une image PNG ou\n"
           "SVG de L x H pixels (800x500 par défaut). Quand toutes les séries ont l'unité de\n"
           "l'abscisse (A.y en fonction de A.x), une unité a la même longueur sur les deux axes,\n"
           "sauf avec « --echelles libres ».\n"
           "\n"
           "--vitesse V : la vitesse de la cote pilote, constante (60tr/min, 90°/s ou 2rad/s pour\n"
           "une cote angulaire, 100mm/s ou 0.1m/s réels pour une cote linéaire). Les vitesses et\n"
           "accélérations des repères sont alors calculées à partir des équations du dessin : séries\n"
           "A.vx, A.vy, A.v (m/s), A.ax, A.ay, A.a (m/s²) d'un repère de point, 2.omega (rad/s) et\n"
           "2.alpha (rad/s²) d'un repère de pièce ; feuilles « Vitesses » et « Accélérations » du\n"
           "classeur. Elles suivent le sens de la variation (de la valeur initiale vers la finale).\n"
           "\n"
           "trace : trace dans la vue « Trajectoires » du dessin, sur le calque « Traject_NOM », la\n"
           "trajectoire du repère de point NOM lue dans le fichier de résultats, avec des points (0),\n"
           "des segments (1, par défaut), des segments fermés (2), une spline (3) ou une spline\n"
           "fermée (4), puis enregistre le dessin (ou sa copie AUTRE.drw).\n"
           "\n"
           "export : écrit le dessin tel que la fenêtre de dessin le montre (calques visibles), en PDF\n"
           "ou en SVG à sa taille réelle (la feuille du dessin), ou en image PNG de L x H pixels (la\n"
           "feuille à 150 points par pouce par défaut). Avec « --positions N », la planche des\n"
           "positions : le mécanisme à N positions de la variation donnée, réparties de la valeur\n"
           "initiale à la finale, la première en couleur, les autres en gris clair. En DXF (2000),\n"
           "le dessin seul : lignes, cercles, arcs, splines, points, textes, cotes et calques.\n"
           "import : crée le dessin préparé DESSIN.drw (comme « Nouveau dessin ») avec les lignes,\n"
           "polylignes, cercles, arcs et points du fichier DXF, sur ses calques (le calque « 0 »\n"
           "devient « Schema ») : les extrémités qui se rejoignent deviennent un même point, les\n"
           "lignes à moins de DEG degrés (0 à 10 ; 0,5 par défaut) de l'horizontale ou de la\n"
           "verticale sont rendues horizontales ou verticales. Ce qui n'est pas importé est compté\n"
           "sur la sortie d'erreur. Un dessin qui existe déjà n'est pas remplacé.\n"
           "\n"
           "Hors « trace », le dessin lui-même n'est pas enregistré. Les valeurs acceptent « . » ou\n"
           "« , » comme séparateur décimal. Le message de réussite et le chemin du fichier écrit\n"
           "vont sur la sortie standard, tout autre message sur la sortie d'erreur.\n"
           "Code de sortie : 0 réussite, 1 commande refusée ou échouée, 2 arguments incorrects.\n";
}

QString usageCourt(const QString& mot)
{
    // This general line is used when the word names no command, as commande does for an unknown
    // word. A known word gets its own usage line instead.
    QString usage = "animacalc [DESSIN.drw ...] | animacalc calcul|film|tableur|courbe|trace|export DESSIN OPTIONS... | "
                    "animacalc import FICHIER.dxf OPTIONS...";
    if (const Mot* m = motNomme(mot)) usage = m->usage;
    return "Usage : " + usage + "\nAide complète : animacalc --help";
}

// True only for the seven words of kCommandes, "import" included.
bool estMotDeCommande(const QString& mot) { return motNomme(mot) != nullptr; }

namespace {

// The results file beside the drawing, read: 0, or 1 told.
int litResultats(const QString& dessin, Etat& e)
{
    // The results path is derived from the drawing's absolute path. It is stored in the state
    // before the file is checked, so the "missing" message can name it.
    e.FichierCalculs = cheminResultats(QFileInfo(dessin).absoluteFilePath());
    if (!QFileInfo::exists(e.FichierCalculs))
        return erreur("Le fichier de résultats « " + QDir::toNativeSeparators(e.FichierCalculs) +
                          " » n'existe pas : lancez d'abord « animacalc calcul » sur ce dessin.",
                      1);
    QString pourquoi;
    // A non-zero return is a failure, and pourquoi holds the reason.
    if (calculs::LitFichierCalculs(e, &pourquoi) != 0) return erreur(pourquoi, 1);
    // The results fix the number of positions, whatever the state held before.
    e.NbPos = e.NbDivCalcul;
    e.ResultatsEnMemoire = true;
    return 0;
}

// The results file read into the session's state and, given --vitesse, the kinematics of its
// markers worked out in the drawing (opened, its driving dimension picked): 0, or 1 told.
int resultatsEtCinematique(Session& s, const Arguments& a)
{
    // Without --vitesse, only the results file is read; the drawing itself is never opened.
    if (!a.a("--vitesse")) return litResultats(a.dessin, s.etat);
    {
        // This scratch state is read only to learn which dimension drove the run. It ends with the
        // block, and the file is read again into the session's state after the drawing is opened
        // and that dimension picked.
        Etat lu;  // which dimension drove the run
        if (const int r = litResultats(a.dessin, lu)) return r;
        if (const int r = s.ouvre(a)) return r;
        if (const int r = s.choisit(lu.NomCourtPilote, "La cote pilote « " + lu.NomCourtPilote +
                                                           " » du fichier de résultats n'est plus une cote paramètre "
                                                           "du dessin : relancez le calcul."))
            return r;
    }
    if (const int r = litResultats(a.dessin, s.etat)) return r;
    QString pourquoi;
    auto& entrainement = s.modele.entrainement;
    // The callback lets the kinematics set the driving dimension to a value through the model's
    // drive. The speed text is passed on unparsed, so its units are checked there.
    if (!calculs::cinematiqueDesResultats(s.etat, a["--vitesse"],
                                          [&entrainement](double v) { return entrainement.remetValeur(v); }, &pourquoi))
        return erreur(pourquoi, 1);
    return 0;
}

} // namespace

int commandeTableur(const QStringList& args)
{
    Arguments a;
    // The status for help (-1) becomes 0; the status for wrong arguments (2) is kept.
    if (const int r = analyse(kTableur, args, a)) return r < 0 ? 0 : r;
    // The extension is checked before any file is read, so a bad --sortie gives 2 without touching
    // the drawing. Without --sortie the workbook is xlsx, beside the drawing.
    const QString ext = a.a("--sortie") ? QFileInfo(a["--sortie"]).suffix().toLower() : QString("xlsx");
    if (ext != "xlsx" && ext != "csv")
        return faux(kTableur, "« --sortie » attend un classeur .xlsx ou un fichier .csv : « " + a["--sortie"] +
                                  " » n'est ni l'un ni l'autre.");
    Session s;
    if (const int r = resultatsEtCinematique(s, a)) return r;
    const QString sortie = a.a("--sortie") ? a["--sortie"] : cheminVoisin(a.dessin, ".xlsx");
    QString pourquoi;
    // A .csv output writes the series alone, through courbes rather than the workbook writer.
    if (ext == "csv") {
        if (!courbes::ecritCSV(s.etat, sortie, &pourquoi)) return erreur(pourquoi, 1);
        QTextStream(stdout) << "Séries enregistrées.\n" << texteVisible(QFileInfo(sortie).absoluteFilePath()) << "\n";
        return 0;
    }
    if (!exportation::ecritClasseur(s.etat, sortie, &pourquoi)) return erreur(pourquoi, 1);
    QTextStream(stdout) << "Classeur enregistré.\n" << texteVisible(QFileInfo(sortie).absoluteFilePath()) << "\n";
    return 0;
}

int commandeCourbe(const QStringList& args)
{
    Arguments a;
    if (const int r = analyse(kCourbe, args, a)) return r < 0 ? 0 : r;
    // The image is 800x500 unless --taille gives sides from 100 to 8192.
    QSize taille(800, 500);
    if (!lisTaille(kCourbe, a, 100, 8192, "800x500", taille)) return 2;
    const QString ext = QFileInfo(a["--sortie"]).suffix().toLower();
    if (ext != "png" && ext != "svg") return faux(kCourbe, "« --sortie » attend une image .png ou .svg.");
    const QString echelles = a.a("--echelles") ? a["--echelles"] : QString("egales");
    // "egales" and "égales" are both accepted. Only "libres" changes the call, as its boolean
    // argument.
    if (echelles != "egales" && echelles != "égales" && echelles != "libres")
        return faux(kCourbe, "« --echelles » attend « egales » (une même échelle sur les deux axes quand ils ont la "
                             "même unité) ou « libres ».");
    Session s;
    if (const int r = resultatsEtCinematique(s, a)) return r;
    const Etat& e = s.etat;
    const auto series = courbes::seriesDe(e);
    // A velocity or an acceleration asked without the speed that gives it.
    if (!a.a("--vitesse")) {
        static const QStringList cinematiques = {"vx", "vy", "v", "ax", "ay", "a"};
        // The --en-fonction-de value is checked with the series. When it is absent its value is
        // empty, has no dot and is skipped.
        for (const QString& cle : a.tous["--serie"] + QStringList{a["--en-fonction-de"]}) {
            // The key is split at its last dot, so "A.vx" gives the marker "A" and the quantity
            // "vx". A key already among the series is not checked.
            const int point = cle.lastIndexOf('.');
            if (point < 0 || courbes::trouve(series, cle)) continue;
            const QString repere = cle.left(point), grandeur = cle.mid(point + 1);
            bool connu = false;
            // "A.vx" is refused here only when A is a point marker, and "2.omega" only when 2 is a
            // part marker. Every other unknown key is left for the drawing engine, which reports
            // it as SerieInconnue.
            for (const auto& p : e.ReperesPoints) connu |= p.libelle == repere && cinematiques.contains(grandeur);
            for (const auto& p : e.ReperesPieces) connu |= p.libelle == repere && (grandeur == "omega" || grandeur == "alpha");
            if (connu)
                return erreur("La série « " + cle + " » demande la vitesse de la cote pilote : ajoutez « --vitesse » "
                                                    "(par exemple 60tr/min pour une cote angulaire, 100mm/s pour une "
                                                    "cote linéaire).",
                              1);
        }
    }
    QString abscisse = a["--en-fonction-de"];
    // The default abscissa is the driving dimension when it is a series of the file, else the
    // position number.
    if (abscisse.isEmpty()) abscisse = courbes::trouve(series, e.NomCourtPilote) ? e.NomCourtPilote : courbes::kPosition;
    QString pourquoi;
    // The engine may be unavailable, in which case it returns null with a reason and the command
    // stops with status 1.
    courbes::MoteurCourbes* moteur = courbes::moteurCourbes(&pourquoi);
    if (!moteur) return erreur(pourquoi, 1);
    switch (moteur->ecrit(series, a.tous["--serie"], abscisse, echelles == "libres", a["--sortie"], taille, &pourquoi)) {
    case courbes::Trace::Ecrite: break;
    case courbes::Trace::SerieInconnue: {
        // An unknown series is answered with every key of the file, so the user can pick a valid
        // name.
        QStringList noms;
        for (const auto& s : series) noms << s.cle;
        return erreur(pourquoi + " Séries du fichier : " + noms.join(", ") + ", ou « position ».", 1);
    }
    case courbes::Trace::NonEcrite: return erreur(pourquoi, 1);
    }
    QTextStream(stdout) << "Courbe enregistrée.\n" << texteVisible(QFileInfo(a["--sortie"]).absoluteFilePath()) << "\n";
    return 0;
}

int verifieArguments(const QStringList& arguments)
{
    const Mot* m = motNomme(arguments.value(0));
    if (!m) return 2;
    Arguments a;
    muet_ = true;
    const int r = analyse(*m, arguments.mid(1), a);
    muet_ = false;
    return r < 0 ? 0 : r;
}

int commande(const QStringList& arguments)
{
    const QString mot = arguments.value(0);
    for (const auto& c : kCommandes)
        if (c.mot->nom == mot) return c.lance(arguments.mid(1));
    // The word is unknown, so usageCourt gives the general usage line.
    return erreur("Commande inconnue : « " + mot + " ».\n" + usageCourt(mot), 2);
}

int commandeCalcul(const QStringList& args)
{
    Arguments a;
    if (const int r = analyse(kCalcul, args, a)) return r < 0 ? 0 : r;
    Session s;
    // prepare opens the drawing, picks --cote and sets the variation, and reports each refusal
    // itself.
    if (const int r = s.prepare(a)) return r;
    // Any outcome other than Terminee gives 1, with no message added here. If the run shows a box
    // titled "Calcul terminé", MessagesConsole sends it to stdout.
    if (s.modele.course.lance() != modele::Issue::Terminee) return 1;
    // Only the results file's path is printed, on stdout.
    QTextStream(stdout) << texteVisible(s.etat.FichierCalculs) << "\n";
    return 0;
}

int commandeFilm(const QStringList& args)
{
    Arguments a;
    if (const int r = analyse(kFilm, args, a)) return r < 0 ? 0 : r;
    int largeur = 640, hauteur = 480, ips = 24;
    QSize taille(largeur, hauteur);
    // Sides may run from 1 to recording::kTailleMax; the default is 640x480.
    if (!lisTaille(kFilm, a, 1, recording::kTailleMax, "640x480", taille)) return 2;
    largeur = taille.width(), hauteur = taille.height();
    if (a.a("--ips")) {
        bool ok = false;
        ips = a["--ips"].toInt(&ok);
        if (!ok || ips < 1 || ips > 30)
            return faux(kFilm, "« --ips » attend un nombre entier d'images par seconde de 1 à 30.");
    }
    recording::FormatFilm format = recording::FormatFilm::AviDivx;
    // Every argument check, each returning 2, comes before the module check (1) and before
    // anything on disk is touched.
    if (const int r = formatDuFilm(a, format)) return r;
    const QString cadrage = a.a("--cadrage") ? a["--cadrage"] : QString("mecanisme");
    if (cadrage != "mecanisme" && cadrage != "mécanisme" && cadrage != "feuille")
        return faux(kFilm, "« --cadrage » attend « mecanisme » (le mécanisme dans tout son mouvement) ou « feuille » "
                           "(la feuille entière).");
    // No film without its module: said before anything is touched.
    if (const QString pourquoi = recording::moduleFilmAbsent(); !pourquoi.isEmpty()) return erreur(pourquoi, 1);

    // Folders left by killed films are swept before this film makes its own.
    nettoieImagesAbandonnees();
    Session s;
    if (const int r = s.prepare(a)) return r;
    QString sortie = a["--sortie"];
    // The default output sits beside the drawing, with the extension of the chosen format.
    if (sortie.isEmpty()) sortie = cheminVoisin(a.dessin, recording::extensionFilm(format));
    Etat& e = s.etat;
    recording::ParametresFilm p;
    p.chemin = sortie;
    p.ips = ips;
    p.format = format;
    // Everything that would make the film fail is told before the first frame.
    if (const QString pourquoi = recording::filmImpossible(p, largeur, hauteur, e.NbPos + 1); !pourquoi.isEmpty()) {
        // When the frame count is over kImagesMax, the message names the --div limit, kImagesMax -
        // 1; any other refusal is given as filmImpossible worded it.
        const bool trop = e.NbPos + 1 > recording::kImagesMax;
        return erreur(trop ? QString("« --div %1 » donne %2 positions, donc %2 images : un film en compte au plus %3 "
                                     "(« --div » au plus %4).")
                                 .arg(e.NbPos)
                                 .arg(e.NbPos + 1)
                                 .arg(recording::kImagesMax)
                                 .arg(recording::kImagesMax - 1)
                           : pourquoi,
                      1);
    }
    // The frames in a folder of their own, gone with the command, and with an interrupted
    // one (the signals are watched before the folder exists); a killed one's is removed by
    // the next film.
    Interruptions interruptions;
    // The process id sits in the folder name for nettoieImagesAbandonnees. QTemporaryDir replaces
    // the XXXXXX and removes the folder when the command returns.
    QTemporaryDir images(QDir::tempPath() + "/" + kDossierImages +
                         QString::number(QCoreApplication::applicationPid()) + "-XXXXXX");
    if (!images.isValid()) return erreur("Aucun dossier temporaire pour les images du film.", 1);
    // Returns 0 when no signal came. Otherwise it prints the message and returns 128 plus the
    // signal number, so SIGINT (2) gives 130.
    auto interrompu = [&] {
        if (!Interruptions::recu()) return 0;
        erreur("Film interrompu : rien n'est enregistré.", 1);
        return 128 + Interruptions::recu();
    };
    // The product folder in the state is repointed to the frames folder, keeping the trailing
    // separator that the field's comment requires.
    e.CheminPlandrix = images.path() + "/";
    QString pourquoi;
    if (!recording::demarreEnregistrement(e, largeur, hauteur, &pourquoi)) return erreur(pourquoi, 1);
    // With "mecanisme" (or "mécanisme") the view is zoomed to the box of the whole motion; an
    // empty box leaves the view as it is.
    if (cadrage != "feuille") {  // nothing shown: the whole sheet
        const std::vector<double> boite = s.modele.entrainement.boiteMouvement();
        if (!boite.empty()) e.swDessin->ZoomToBox(boite);
    }
    // Each position driven, its markers following, and its frame taken.
    for (int k = 0; k <= e.NbPos; ++k) {
        // The signal is polled before each position, so an interruption stops at the next frame.
        if (const int r = interrompu()) return r;
        if (!s.modele.entrainement.amene(k)) return 1;  // the drive named the position
        calculs::RegenNotesTempo(e, true);
        // A capture problem is shown under a title not in kSucces, so it goes to stderr.
        recording::EnregImage(e, [&s](const QString& texte) {
            static_cast<Messages&>(s.messages).affiche(texte, Icone::Exclamation, "Enregistrement interrompu");
        });
    }
    // The capture may have stopped itself during the loop; then nothing is written.
    if (e.CaptureArretee) return 1;
    p.images = recording::imagesEnregistrees(e);
    // The progress callback returns false once a signal has come, which asks the writer to stop.
    const bool ecrit = recording::ecritFilm(p, [](int, int) { return !Interruptions::recu(); }, &pourquoi);
    // The signal is checked before the result of the write, so an interrupted write returns 128
    // plus the signal rather than 1.
    if (const int r = interrompu()) return r;
    if (!ecrit) return erreur(pourquoi, 1);
    // The title is in kSucces, so this success message goes to stdout, followed by the film's
    // path.
    static_cast<Messages&>(s.messages).affiche("Enregistrement effectué avec succès.", Icone::Information, "Enregistrement OK");
    QTextStream(stdout) << texteVisible(QFileInfo(sortie).absoluteFilePath()) << "\n";
    return 0;
}

int commandeTrace(const QStringList& args)
{
    Arguments a;
    if (const int r = analyse(kTrace, args, a)) return r < 0 ? 0 : r;
    // Segments (1) is the default style; --style must be an integer from 0 to 4.
    int style = tracing::Segments;
    if (a.a("--style")) {
        bool ok = false;
        style = a["--style"].toInt(&ok);
        if (!ok || style < 0 || style > 4)
            return faux(kTrace, "« --style » attend un entier de 0 à 4 : 0 points, 1 segments, 2 segments fermés, "
                                "3 spline, 4 spline fermée.");
    }
    Session s;
    // Only opened: the trace reads the results file and needs no driving dimension or variation.
    if (const int r = s.ouvre(a)) return r;
    Etat& e = s.etat;
    if (const int r = litResultats(a.dessin, e)) return r;
    // The results are checked against the drawing before any marker is looked up.
    if (const QString pourquoi = tracing::resultatsInadaptes(e, {}, -1); !pourquoi.isEmpty()) return erreur(pourquoi, 1);
    const QString point = a["--point"];
    QStringList noms;
    for (const auto& p : e.ReperesPoints) noms << p.libelle;
    // The point must be a point marker of the results file. Otherwise the known markers are
    // listed, or the message says there are none.
    if (!noms.contains(point))
        return erreur("Le repère de point « " + point + " » n'est pas dans le fichier de résultats" +
                          (noms.isEmpty() ? QString(", qui n'en a aucun.") : " (repères : " + noms.join(", ") + ")."),
                      1);
    // Drawn on the marker's own layer or not at all.
    const QString calque = tracing::kPrefixeTrajectoire + point;
    // A missing layer manager counts as a missing layer, and the command stops before anything is
    // drawn.
    if (!e.swCalques || !e.swCalques->GetLayer(calque))
        return erreur("Le dessin n'a pas de calque « " + calque + " » pour la trajectoire du repère « " + point +
                          " » : ajoutez ce calque au dessin, puis relancez « animacalc trace ». Rien n'est tracé.",
                      1);
    if (!tracing::traceTrajectoire(e, s.messages, calque, point, style)) return 1;
    // This is the only command that saves the drawing, over itself unless --sortie names a copy.
    const QString sortie = a.a("--sortie") ? a["--sortie"] : a.dessin;
    QString pourquoi;
    if (!s.host->save(s.host->ActiveDoc(), sortie, &pourquoi)) return erreur(pourquoi, 1);
    QTextStream(stdout) << "Trajectoire tracée.\n" << texteVisible(QFileInfo(sortie).absoluteFilePath()) << "\n";
    return 0;
}

int commandeExport(const QStringList& args)
{
    Arguments a;
    if (const int r = analyse(kExport, args, a)) return r < 0 ? 0 : r;
    // The extension decides the writer: pdf, svg, png or dxf, in any case of letters.
    const QString ext = QFileInfo(a["--sortie"]).suffix().toLower();
    if (ext != "pdf" && ext != "svg" && ext != "png" && ext != "dxf")
        return faux(kExport, "« --sortie » attend un fichier .pdf, .svg, .png ou .dxf : « " + a["--sortie"] + " ».");
    if (ext == "dxf" && (a.a("--positions") || a.a("--taille")))
        return faux(kExport, "Un fichier DXF reçoit le dessin seul, sans « --positions » ni « --taille ».");
    QSize taille;
    // Sides may run from 16 to 16384. When --taille is absent, taille stays empty until the
    // sheet's default size fills it.
    if (!lisTaille(kExport, a, 16, 16384, "1754x1240", taille)) return 2;
    int n = 0;
    const QStringList variation = {"--cote", "--ini", "--fin", "--incr", "--div"};
    // kExport does not demand the variation, so its options are checked here. With --positions
    // they are required, exactly as analyse would for a varying command.
    if (a.a("--positions")) {
        bool ok = false;
        n = a["--positions"].toInt(&ok);
        if (!ok || n < 1 || n > 360) return faux(kExport, "« --positions » attend un nombre de positions de 1 à 360.");
        for (const char* o : {"--cote", "--ini", "--div"})
            if (!a.a(o)) return faux(kExport, QString("L'option « ") + o + " » manque : la planche montre des positions de la variation.");
        if (a.a("--fin") == a.a("--incr")) return faux(kExport, "Donnez soit « --fin », soit « --incr ».");
    } else {
        // Without --positions, any variation option is refused rather than ignored.
        for (const QString& o : variation)
            if (a.a(o)) return faux(kExport, "L'option « " + o + " » ne sert qu'avec « --positions ».");
    }
    // Any drawing exports; a sheet of positions needs the mechanism prepared and driven.
    Session s;
    QString pourquoi;
    // A position sheet needs the full prepare. A plain export only opens the file: no
    // contradictory-relations check and no model.
    if (n) {
        if (const int r = s.prepare(a)) return r;
    } else if (!s.host->open(a.dessin, &pourquoi)) {
        return erreur(pourquoi, 1);
    }
    auto doc = s.host->ActiveDoc();
    if (!doc || doc->GetType() != host::docDrawing)
        return erreur("« " + a.dessin + " » n'est pas un dessin : seule la feuille d'un dessin s'exporte.", 1);
    if (taille.isEmpty()) taille = sortie::pixelsParDefaut(doc->SheetSize());
    // Brings the mechanism to position k for each picture of the sheet.
    auto amene = [&s](int k) { return s.modele.amenePourImage(k); };
    if (ext == "dxf") {
        // The DXF is written from the host's internal drawing and ignores taille.
        if (!drawing::exportDxf(*s.host->internal(doc), a["--sortie"], &pourquoi)) return erreur(pourquoi, 1);
        QTextStream(stdout) << "Dessin exporté.\n" << texteVisible(QFileInfo(a["--sortie"]).absoluteFilePath()) << "\n";
        return 0;
    }
    const bool ecrit =
        n ? sortie::exportePlanche(*doc, a["--sortie"], taille, sortie::positionsPlanche(s.etat.NbPos, n), 0, amene,
                                   &pourquoi)
          : sortie::exporteDessin(*doc, a["--sortie"], taille, &pourquoi);
    if (!ecrit) return erreur(pourquoi, 1);
    // A reason left after a success is printed as a warning; the status stays 0.
    if (!pourquoi.isEmpty()) erreur(pourquoi, 0);
    QTextStream(stdout) << (n ? "Planche des positions enregistrée.\n" : "Dessin exporté.\n")
                        << texteVisible(QFileInfo(a["--sortie"]).absoluteFilePath()) << "\n";
    return 0;
}

int commandeImport(const QStringList& args)
{
    // Its file is a DXF, not a drawing: said so when it is missing.
    bool fichier = false;
    // The value after each option is skipped, so any other argument not starting with "-" counts
    // as the DXF file.
    for (int i = 0; i < args.size(); ++i) {
        if (kImport.options.contains(args[i])) ++i;
        else if (!args[i].startsWith('-')) fichier = true;
    }
    // A missing DXF gets its own message instead of analyse's message about the drawing; the help
    // is still allowed without a file.
    if (!fichier && !args.contains("--help") && !args.contains("-h"))
        return faux(kImport, "Le fichier DXF n'est pas donné.");
    Arguments a;
    if (const int r = analyse(kImport, args, a)) return r < 0 ? 0 : r;
    drawing::DxfImportOptions options;
    if (a.a("--tolerance")) {
        bool ok = false;
        // A comma is accepted as the decimal sign, so "0,5" reads 0.5.
        const double v = QString(a["--tolerance"]).replace(',', '.').trimmed().toDouble(&ok);
        // The negated test also refuses a NaN, since NaN fails both comparisons.
        if (!ok || !(v >= 0 && v <= 10)) return faux(kImport, "« --tolerance » attend un écart de 0 à 10 degrés.");
        options.axisDegrees = v;
    }
    const QString sortie = a["--sortie"];
    // The output must end in .drw, in any letter case.
    if (QFileInfo(sortie).suffix().compare("drw", Qt::CaseInsensitive) != 0)
        return faux(kImport, "« --sortie » attend le nom d'un dessin (.drw).");
    // Never in place of a drawing: an import makes a new one.
    if (QFileInfo::exists(sortie) || QFileInfo(sortie).isSymLink())
        return erreur("« " + sortie + " » existe déjà : l'import ne remplace pas un fichier. Donnez un autre nom à "
                      "« --sortie ».",
                      1);
    QString laisse, pourquoi;
    if (!drawing::importDxfAsDrawing(a.dessin, options, sortie, &laisse, &pourquoi)) return erreur(pourquoi, 1);
    // laisse counts what was not imported. It goes to stderr as a warning, and the status stays 0.
    if (!laisse.isEmpty()) erreur(laisse + ".", 0);
    QTextStream(stdout) << "Dessin importé.\n" << texteVisible(QFileInfo(sortie).absoluteFilePath()) << "\n";
    return 0;
}

} // namespace app
