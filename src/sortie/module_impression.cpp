// The printing module's engine: PDF, SVG and PNG pages, the print preview and the printer.
#include "modules.h"
#include "moteur_sortie.h"

#include <QAction>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QToolBar>

#include <cmath>

namespace sortie {

namespace {

// Device units a millimetre for the vector pages: fine enough for a hundredth of one.
constexpr int kResolution = 2540;  // dpi: 100 units a millimetre

// The whole device in its own units, from its corner; the PDF's page margins are set to zero
// before this is used, so this rectangle is the whole page.
QRectF pleinePage(QPaintDevice& d) { return QRectF(0, 0, d.width(), d.height()); }

// Where a page of `pageMm` goes on the printer's paper: at its real size, centred, where it
// fits and the user wants it; else the whole paper.
QRectF surPapier(QPrinter& printer, QSizeF pageMm, bool reelle)
{
    // Only the size of the printable area is kept, because painting on a QPrinter starts at that
    // area's corner.
    const QRectF papier = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRectF r(0, 0, papier.width(), papier.height());
    // Device pixels per millimetre. At 1200 dpi this is 1200 / 25.4 ≈ 47.2, so a 210 × 297 mm page
    // needs about 9921 × 14031 pixels.
    const double parMm = printer.resolution() / 25.4;
    const QSizeF taille = pageMm * parMm;
    // The half-pixel tolerance keeps a page that fits exactly, give or take rounding, at its real
    // size. Otherwise, or when real size is not wanted, the whole printable area is the target and
    // the painting fits itself into it.
    if (!reelle || taille.width() > r.width() + 0.5 || taille.height() > r.height() + 0.5) return r;
    // The page is centred: a page 100 mm wide on 190 mm of printable width starts 45 mm in.
    return QRectF(r.center() - QPointF(taille.width(), taille.height()) / 2, taille);
}

class Moteur final : public MoteurSortie {
public:
    bool ecrit(const QString& chemin, QSizeF pageMm, QSize pixels, const Peinture& peinture, QString* erreur) override
    {
        // Fills the caller's message only when a place for it was given, and yields false, so that
        // each check below can simply return it.
        auto refus = [&](const QString& pourquoi) {
            if (erreur) *erreur = pourquoi;
            return false;
        };
        // The format is chosen by the extension alone, with case ignored, so "Plan.PDF" is written
        // as a PDF.
        const QString ext = QFileInfo(chemin).suffix().toLower();
        if (ext != "pdf" && ext != "svg" && ext != "png")
            return refus("« " + QFileInfo(chemin).fileName() + " » n'est ni un PDF, ni un SVG, ni une image PNG.");
        // Written as a negation so that a NaN size is refused too.
        if (!(pageMm.width() > 0 && pageMm.height() > 0)) return refus("Le dessin n'a pas de feuille à exporter.");
        // Written beside, then put in place.
        QSaveFile f(chemin);
        // Nothing replaces the target until commit(); cancelWriting(), or returning without a
        // commit, discards the temporary file.
        if (!f.open(QIODevice::WriteOnly))
            return refus("Le fichier « " + QFileInfo(chemin).absoluteFilePath() + " » ne peut pas être écrit : " +
                         f.errorString() + ".");
        bool peint = false;
        if (ext == "pdf") {
            QPdfWriter pdf(&f);
            // At 2540 dpi one device unit is a hundredth of a millimetre, so a 210 mm page is
            // 21000 units wide.
            pdf.setResolution(kResolution);
            pdf.setPageSize(QPageSize(pageMm, QPageSize::Millimeter));
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
            pdf.setCreator("animacalc");
            QPainter p;
            // peint is false if the painter cannot start. Otherwise it takes end()'s result, which
            // is where the writer finishes the PDF.
            if ((peint = p.begin(&pdf))) {
                peinture(p, pleinePage(pdf));
                peint = p.end();
            }
        } else if (ext == "svg") {
            QSvgGenerator svg;
            svg.setOutputDevice(&f);
            svg.setResolution(kResolution);
            // The SVG uses the same hundredths of a millimetre: 297 mm × 2540 / 25.4 = 29700. A
            // view box equal to the size makes one user unit one device unit.
            const QSize taille(int(std::lround(pageMm.width() * kResolution / 25.4)),
                               int(std::lround(pageMm.height() * kResolution / 25.4)));
            svg.setSize(taille);
            svg.setViewBox(QRect(QPoint(0, 0), taille));
            svg.setTitle(QFileInfo(chemin).completeBaseName());
            QPainter p;
            if ((peint = p.begin(&svg))) {
                peinture(p, QRectF(QPointF(0, 0), QSizeF(taille)));
                peint = p.end();
            }
        } else {
            // This check comes after the file was opened. Returning here drops the QSaveFile
            // uncommitted, so the existing file stays as it was.
            if (pixels.isEmpty() || pixels.width() > 16384 || pixels.height() > 16384)
                return refus("La taille de l'image doit être comprise entre 1 et 16384 pixels de côté.");
            QImage image(pixels, QImage::Format_RGB32);
            // RGB32 has no alpha, so the image is filled white; anything the painting leaves blank
            // comes out white.
            image.fill(Qt::white);
            QPainter p(&image);
            peinture(p, QRectF(QPointF(0, 0), QSizeF(pixels)));
            // The painter is ended before saving, so everything painted is in the image.
            p.end();
            peint = image.save(&f, "PNG");
        }
        if (!peint) {
            f.cancelWriting();
            return refus("Le fichier « " + QFileInfo(chemin).absoluteFilePath() + " » n'a pas pu être écrit.");
        }
        // The commit itself can still fail, for example when the file cannot be renamed into
        // place; the previous file then remains.
        if (!f.commit())
            return refus("Le fichier « " + QFileInfo(chemin).absoluteFilePath() + " » ne peut pas être écrit : " +
                         f.errorString() + ".");
        return true;
    }

    bool imprime(QWidget* parent, QSizeF pageMm, const Peinture& peinture, const QString& essaiPdf,
                 bool tailleReelle) override
    {
        QPrinter printer(QPrinter::HighResolution);
        // The orientation follows the page's proportions; a square page goes in portrait.
        printer.setPageOrientation(pageMm.width() > pageMm.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
        printer.setDocName("animacalc");
        // A copy that the preview's check box can change. imprimeSur reads it on every repaint, so
        // toggling it lays the page out again.
        bool reelle = tailleReelle;
        auto imprimeSur = [&](QPrinter* pr) {
            QPainter p;
            if (!p.begin(pr)) return false;
            peinture(p, surPapier(*pr, pageMm, reelle));
            return p.end();
        };
        // With a test PDF the same placement goes straight to the file, with no dialog, and the
        // result is whether painting ended.
        if (!essaiPdf.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(essaiPdf);
            return imprimeSur(&printer);
        }
        QPrintPreviewDialog apercu(&printer, parent);
        apercu.setWindowTitle("Imprimer le dessin");
        // The check box is added to the first tool bar found in the preview. If there is none, the
        // preview has no toggle and the size stays as asked.
        if (auto* barre = apercu.findChild<QToolBar*>()) {
            QAction* a = barre->addAction("Taille réelle");
            a->setCheckable(true);
            a->setChecked(reelle);
            a->setToolTip("Le dessin à sa taille réelle (1:1) quand le papier le contient, sinon ajusté au papier");
            QObject::connect(a, &QAction::toggled, &apercu, [&](bool on) {
                reelle = on;
                // updatePreview asks for painting again, so the page is redrawn with the new
                // setting.
                apercu.findChild<QPrintPreviewWidget*>()->updatePreview();
            });
        }
        // The lambdas capture locals by reference; this is valid only because exec() blocks until
        // the dialog is gone.
        QObject::connect(&apercu, &QPrintPreviewDialog::paintRequested, &apercu, [&](QPrinter* pr) { imprimeSur(pr); });
        // True when the dialog was accepted; whether painting succeeded is not reported.
        return apercu.exec() == QDialog::Accepted;
    }
} moteur;

} // namespace

} // namespace sortie

ANIMACALC_MODULE(impression, static_cast<sortie::MoteurSortie*>(&sortie::moteur))
