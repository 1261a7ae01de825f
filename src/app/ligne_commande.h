// The program's command-line mode: the same code as the tool window, driven without
// showing any window. Every command word shares one parser, one help and the exit
// statuses 0 success, 1 refused or failed, 2 wrong arguments.
//   animacalc calcul DESSIN --cote NOM --ini V (--fin V | --incr V) --div N
//   animacalc film DESSIN --cote NOM --ini V (--fin V | --incr V) --div N [--taille LxH]
//                  [--ips N] [--format avi|avi-brut|avi-msvideo1|mp4|gif] [--sortie FILM]
//   animacalc tableur DESSIN [--sortie CLASSEUR.xlsx]
//   animacalc courbe DESSIN --serie NOM [--serie NOM...] [--en-fonction-de NOM] --sortie IMAGE
//   animacalc trace DESSIN --point NOM [--style 0..4] [--sortie AUTRE.drw]
//   animacalc import FICHIER.dxf --sortie DESSIN.drw [--tolerance DEG]
#pragma once

#include <QStringList>

namespace app {

// Whether a first argument is a command word.
bool estMotDeCommande(const QString& mot);
// Runs a command: its word first, then its arguments.
int commande(const QStringList& arguments);
// The words without their word (as commande() after it).
int commandeCalcul(const QStringList& arguments);
int commandeFilm(const QStringList& arguments);
int commandeTableur(const QStringList& arguments);
int commandeCourbe(const QStringList& arguments);
int commandeTrace(const QStringList& arguments);
int commandeExport(const QStringList& arguments);
int commandeImport(const QStringList& arguments);
// Whether the arguments (a word first) are ones the program accepts: 0, else 2; nothing
// is run and nothing is told.
int verifieArguments(const QStringList& arguments);
// The help of every word.
QString aideLigneCommande();
// What follows an argument error: the word's usage on one line and where the help is (the
// program's own usage for a word that is none).
QString usageCourt(const QString& mot);
// Only the program's own messages reach the standard error (call before the application).
void silencieux();

} // namespace app
