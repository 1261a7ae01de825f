// animacalc: the drawing host's window with the drawings named on the command line, and
// the tool window " Animation et calculs" floating above it.
#include "drawing_host.h"
#include "ligne_commande.h"
#include "animation.h"
#include "calcul.h"
#include "programme.h"
#include "sortie.h"
#include "host_window.h"
#include "services.h"
#include "preferences.h"
#include "settings_store.h"
#include "vector_state.h"

#include <QApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QLibraryInfo>
#include <QTranslator>
#include <QTextStream>

int main(int argc, char** argv)
{
    // The command-line mode, the version and the help show no window: they need no display.
    const QByteArray premier = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const bool ligne = app::estMotDeCommande(QString::fromLocal8Bit(premier)) || premier == "--version" ||
                       premier == "--help" || premier == "-h";
    // A word that is neither a command nor a file (a mistyped command) is refused, not
    // opened as a drawing.
    const QString mot = QString::fromLocal8Bit(premier);
    if (!premier.isEmpty() && !ligne && !mot.startsWith('-') && !QFileInfo::exists(mot) && !mot.contains('.') &&
        !mot.contains('/')) {
        QTextStream(stderr) << "Commande inconnue : « " << mot << " ».\n" << app::usageCourt(mot) << "\n";
        return 2;
    }
    if (ligne && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (ligne) app::silencieux();
    // A command word's arguments are its own: Qt would take some of them for itself
    // ("--style", "-platform"...), so it is given none of them.
    QStringList brut;
    for (int i = 1; i < argc; ++i) brut << QString::fromLocal8Bit(argv[i]);
    int argcQt = ligne ? 1 : argc;
    QApplication qapp(argcQt, argv);
    drawing::clearVectorState();
    QApplication::setApplicationName("animacalc");
    QApplication::setApplicationVersion(ANIMACALC_VERSION);
    // The program speaks French: Qt's own buttons and dialogs too.
    QTranslator qtFrancais;
    if (qtFrancais.load("qtbase_fr", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtFrancais);
    const QStringList args = ligne ? brut : QApplication::arguments().mid(1);
    if (ligne && app::estMotDeCommande(args.value(0))) return app::commande(args);
    if (args.contains("--version")) {
        QTextStream(stdout) << "animacalc " << ANIMACALC_VERSION << "\n";
        return 0;
    }
    if (args.contains("--help") || args.contains("-h")) {
        QTextStream(stdout) << "Usage : animacalc [DESSIN.drw ...]\n"
                               "Ouvre les dessins dans la fenêtre de dessin, le dernier actif, "
                               "et la fenêtre « Animation et calculs » au-dessus.\n\n"
                            << app::aideLigneCommande();
        return 0;
    }
    // What Qt did not take for itself and is no file: a mistyped option, refused.
    for (const QString& a : args)
        if (a.startsWith('-') && !QFileInfo::exists(a)) {
            QTextStream(stderr) << "Option inconnue : « " << a << " ».\n" << app::usageCourt({}) << "\n";
            return 2;
        }

    app::MessagesQt messagesQt;
    app::Messages& messages = messagesQt;
    app::ChoisisseurQt choisisseur;
    app::PlateformeReelle plateforme;
    auto host = drawing::DrawingHost::create();

    drawing::HostWindow::Dialogs dialogs;
    dialogs.question = [&](const QString& q) {
        switch (messages.affiche(q, app::Icone::Question, "Dessin", app::Boutons::OuiNonAnnuler)) {
        case app::Reponse::Oui: return 0;
        case app::Reponse::Non: return 1;
        default: return 2;
        }
    };
    dialogs.message = [&](const QString& m) { messages.affiche(m, app::Icone::Exclamation, "Dessin"); };
    dialogs.openFile = [&] { return choisisseur.ouvrir("Ouvrir un dessin", {}, "Dessins (*.drw)"); };
    dialogs.saveFile = [&](const QString& courant) {
        return choisisseur.enregistrer("Enregistrer le dessin sous", courant, "Dessins (*.drw)");
    };
    dialogs.openDxf = [&] { return choisisseur.ouvrir("Importer un DXF", {}, "Fichiers DXF (*.dxf *.DXF)"); };
    dialogs.saveDxf = [&](const QString& propose) {
        return choisisseur.enregistrer("Exporter en DXF", propose, "Fichiers DXF (*.dxf)");
    };
    dialogs.dxfTolerance = [] { return settings::toleranceImportDxf(); };
    dialogs.setDxfTolerance = [](double degres) { settings::setToleranceImportDxf(degres); };
    dialogs.text = [&](const QString& question, const QString& propose) {
        bool ok = false;
        const QString t = QInputDialog::getText(nullptr, "Dessin", question, QLineEdit::Normal, propose, &ok);
        return ok ? t : QString();
    };
    drawing::HostWindow fenetreHote(host, dialogs);
    fenetreHote.show();
    for (const QString& a : args)
        if (!a.startsWith("--")) fenetreHote.openFile(a);

    app::Etat etat;
    const settings::SettingsStore reglages;
    app::Programme programme(etat, {messages, choisisseur, plateforme}, [&] { return host; },
                             settings::cheminProduit(reglages));
    app::Form1& outils = programme.form();
    programme.sortie().demandeNombre = [](int propose) {
        bool ok = false;
        const int n = QInputDialog::getInt(nullptr, "Planche des positions", "Nombre de positions sur la planche :",
                                           propose, 1, 360, 1, &ok);
        return ok ? n : 0;
    };
    fenetreHote.setOutputs({[&] { programme.sortie().imprime(); }, [&] { programme.sortie().exporte(); },
                            [&] { programme.sortie().planche(); }});
    outils.lisCheminProduit = [&reglages] { return settings::cheminProduit(reglages); };
    outils.fenetreDessin = &fenetreHote;
    // The drawing stays as it is while the program plays, runs or records it.
    fenetreHote.setEditingLock([&] {
        return programme.animation().enLecture() || programme.calcul().enCours() || etat.EnregEnCours;
    });
    // Quitting from the tool window asks about the unsaved drawings first; cancelled, both
    // windows stay.
    outils.avantFermeture = [&] { return fenetreHote.closeAll(); };
    QObject::connect(&outils, &app::Form1::programmeTermine, &qapp, &QApplication::quit, Qt::QueuedConnection);
    outils.demarre();
    if (outils.termine()) return 1;
    return qapp.exec();
}
