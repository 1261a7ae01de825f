// A results file beside the example drawing, fed to the words that read one: « trace »
// (whose drawing, when it says it traced, must open again), « tableur » and « courbe ».
// Everything is written in a folder of the fuzzer's own.
#include "drawing_file.h"
#include "fichier_resultats.h"
#include "ligne_commande.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir* dossier = nullptr;
QString dessin;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    app::silencieux();
    std::freopen("/dev/null", "w", stdout);  // the words' success messages
    dossier = new QTemporaryDir;
    dessin = dossier->filePath("bielle-manivelle.drw");
    if (!QFile::copy(QStringLiteral(EXAMPLES_DIR "/bielle-manivelle.drw"), dessin)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray texte(reinterpret_cast<const char*>(data), qsizetype(size));
    app::Etat e;
    if (calculs::litTexteResultats(e, texte, nullptr) != 0) return 0;  // the reader's own fuzzer covers the rest
    QFile pdx(dossier->filePath("bielle-manivelle.pdx"));
    if (!pdx.open(QIODevice::WriteOnly) || pdx.write(texte) != texte.size()) std::abort();
    pdx.close();

    const QString trace = dossier->filePath("trace.drw");
    QFile::remove(trace);
    const QString point = e.ReperesPoints.empty() ? QString("M") : e.ReperesPoints.front().libelle;
    const int r = app::commande({"trace", dessin, "--point", point, "--style", QString::number(size % 5), "--sortie", trace});
    if (r != 0 && r != 1) std::abort();
    if (r == 0) {
        drawing::DrawingFile f;
        if (!f.load(trace)) std::abort();  // what trace says it saved, opens
    }
    const int t = app::commande({"tableur", dessin, "--sortie", dossier->filePath("classeur.xlsx")});
    if (t != 0 && t != 1) std::abort();
    QString serie = "position";
    if (!e.CotesCalcul.empty()) serie = e.CotesCalcul.front().nom;
    else if (!e.ReperesPoints.empty()) serie = e.ReperesPoints.front().libelle + ".x";
    const int c = app::commande({"courbe", dessin, "--serie", serie, "--en-fonction-de", "position", "--sortie",
                                 dossier->filePath(size % 2 ? "courbe.svg" : "courbe.png"), "--taille", "160x120"});
    if (c != 0 && c != 1) std::abort();
    return 0;
}
