#include "ligne_commande.h"
#include "animation.h"
#include "calcul.h"
#include "commun.h"
#include "drawing_host.h"
#include "programme.h"
#include "settings_store.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextStream>
#include <QToolButton>

namespace app {

namespace {

// Messages go to the standard error, but the success of a run, which goes to the output.
class MessagesConsole : public Messages {
public:
    Reponse affiche(const QString& texte, Icone, const QString& titre, Boutons boutons) override
    {
        QTextStream(titre == "Calcul terminé" ? stdout : stderr) << texte << "\n";
        return boutons == Boutons::Ok || boutons == Boutons::OkAnnuler ? Reponse::Ok : Reponse::Oui;
    }
};

int erreur(const QString& texte, int status)
{
    QTextStream(stderr) << texte << "\n";
    return status;
}

} // namespace

void silencieux()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
        if (type == QtCriticalMsg || type == QtFatalMsg) QTextStream(stderr) << m << "\n";
    });
}

QString aideCalcul()
{
    return "Usage : animacalc calcul DESSIN --cote NOM --ini V (--fin V | --incr V) --div N\n"
           "\n"
           "Ouvre le dessin, choisit la cote paramètre NOM comme cote pilote, la fait varier de la\n"
           "valeur initiale V à la valeur finale (ou par pas de l'incrément) en N divisions, lance\n"
           "le calcul et laisse le fichier de résultats (.pdx) à côté du dessin. Le dessin lui-même\n"
           "n'est pas enregistré. Les valeurs acceptent « . » ou « , » comme séparateur décimal.\n"
           "\n"
           "Le message de réussite et le chemin du fichier de résultats vont sur la sortie standard,\n"
           "tout autre message sur la sortie d'erreur.\n"
           "Code de sortie : 0 réussite, 1 calcul refusé ou échoué, 2 arguments incorrects.\n";
}

int commandeCalcul(const QStringList& args)
{

    if (args.contains("--help") || args.contains("-h")) {
        QTextStream(stdout) << aideCalcul();
        return 0;
    }
    QString dessin, cote, ini, fin, incr, div;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        QString* cible = a == "--cote" ? &cote : a == "--ini" ? &ini : a == "--fin" ? &fin : a == "--incr" ? &incr
                       : a == "--div" ? &div : nullptr;
        if (cible) {
            if (i + 1 >= args.size() || !cible->isEmpty()) return erreur(aideCalcul(), 2);
            *cible = args[++i];
        } else if (a.startsWith("--") || !dessin.isEmpty()) {
            return erreur("Argument inattendu : « " + a + " ».\n\n" + aideCalcul(), 2);
        } else {
            dessin = a;
        }
    }
    if (dessin.isEmpty() || cote.isEmpty() || ini.isEmpty() || div.isEmpty() || fin.isEmpty() == incr.isEmpty())
        return erreur(aideCalcul(), 2);

    auto host = drawing::DrawingHost::create();
    QString raison;
    if (!host->open(dessin, &raison)) return erreur(raison, 1);
    Etat etat;
    MessagesConsole messages;
    ChoisisseurEnregistre choisisseur;
    PlateformeEnregistree plateforme;
    Programme programme(etat, {messages, choisisseur, plateforme}, [&] { return host; },
                        settings::cheminProduit(settings::SettingsStore()));
    Form1& f = programme.form();
    f.demarre(false);
    if (!etat.swCalques || !f.ValIni->isEnabled())
        return erreur("« " + dessin + " » n'est pas un dessin de mécanisme préparé (propriété ECHSF absente).", 1);
    const int i = f.ListCotpar->findText(cote);
    if (i < 0) return erreur("La cote « " + cote + " » n'est pas une cote paramètre du dessin.", 1);
    auto& a = programme.animation();
    a.choisitDansListe(i);
    if (f.Nom->text().isEmpty()) return 1;
    if (!incr.isEmpty()) {
        f.Option4->setChecked(true);
        a.modeIncrement();
    }
    auto tape = [&](QLineEdit* b, const QString& v) {
        b->setText(ConvDecimal(v));
        a.valideBoite(b);
    };
    tape(f.ValIni, ini);
    if (incr.isEmpty()) tape(f.ValFin, fin);
    else tape(f.ValIncr, incr);
    tape(f.ValNpos, div);
    if (!f.LanceCalculs->isEnabled())
        return erreur("Paramètres de variation incomplets ou invalides (valeurs « " + ini + " », « " +
                          (incr.isEmpty() ? fin : incr) + " », divisions « " + div + " »).",
                      1);
    f.LanceCalculs->setChecked(true);
    if (!programme.calcul().lance()) return 1;
    QTextStream(stdout) << etat.FichierCalculs << "\n";
    return 0;
}

} // namespace app
