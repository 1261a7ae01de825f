/*
 * Writes numbered frame files for a recording and lists them back. demarreEnregistrement prepares
 * the folder and resets the recording's counters in the state. EnregImage then adds one frame per
 * call and raises NbImages only after the host wrote the file, so imagesEnregistrees can rebuild
 * the names 1 to NbImages without a gap.
 */
#include "capture.h"

#include <QDir>

namespace recording {

QString NomImage(const QString& rep, int n)
{
    // n = 7 gives Image_007.bmp, while 1234 keeps its four digits.
    return rep + QString("Image_%1.bmp").arg(n, 3, 10, QChar('0'));
}

QStringList imagesEnregistrees(const app::Etat& e)
{
    QStringList out;
    for (int i = 1; i <= e.NbImages; ++i) out << NomImage(e.RepImages, i);
    return out;
}

void EnregImage(app::Etat& e, const std::function<void(const QString&)>& informe)
{
    // Once CaptureArretee is set, every later call does nothing until a new recording clears it.
    if (!e.EnregEnCours || e.CaptureArretee || !e.swDessin) return;
    if (e.NbImages >= kImagesMax) {
        e.CaptureArretee = true;
        if (informe)
            informe(QString("L'enregistrement a atteint %1 images, le plus qu'il puisse contenir : les positions "
                            "suivantes ne sont plus enregistrées. Relâchez la touche « Caméra » pour faire le film.")
                        .arg(kImagesMax));
        return;
    }
    const int n = e.NbImages + 1;
    if (e.swDessin->saveBMP(NomImage(e.RepImages, n), e.LargImage, e.HautImage)) {
        e.NbImages = n;
        return;
    }
    e.CaptureArretee = true;
    if (informe)
        informe(QString("L'image %1 n'a pas pu être écrite dans le dossier « %2 » : l'enregistrement s'arrête. "
                        "Les %3 images déjà enregistrées sont conservées ; relâchez la touche « Caméra » pour en "
                        "faire le film.")
                    .arg(n)
                    .arg(QDir::toNativeSeparators(e.RepImages))
                    .arg(e.NbImages));
}

bool demarreEnregistrement(app::Etat& e, int largeur, int hauteur, QString* erreur)
{
    const QString rep = e.CheminPlandrix + "Img" + QDir::separator();
    QDir dossier(rep);
    if (!dossier.exists() && !QDir().mkpath(rep)) {
        if (erreur)
            *erreur = "Le dossier des images « " + QDir::toNativeSeparators(rep) + " » ne peut pas être créé.";
        return false;
    }
    // Every file matching Image_*, hidden and system ones included, is removed before the counters
    // are reset.
    for (const QString& vieille : dossier.entryList({"Image_*"}, QDir::Files | QDir::Hidden | QDir::System))
        dossier.remove(vieille);
    e.RepImages = rep;
    e.EnregEnCours = true;
    e.CaptureArretee = false;
    e.NbImages = 0;
    e.LargImage = largeur;
    e.HautImage = hauteur;
    return true;
}

} // namespace recording
