// Recording: frames of the animation saved by the host, read back by the program's own
// bitmap reader, and the film made of them in every format, decoded back.
#include "../app/form1_fixture.h"
#include "../app/programme_fixture.h"
#include "animation.h"
#include "capture.h"
#include "cdib.h"
#include "dialogues.h"
#include "enregistrement.h"
#include "film.h"
#include "ligne_commande.h"
#include "programme.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QToolButton>
#include <QtEndian>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// --- frames ---------------------------------------------------------------------------

struct Enregistrement : ProgrammeFixture {
    // Per-test folder that holds the copied drawing and its product folder, so results, frames and
    // films land inside it and are deleted with the fixture.
    QTemporaryDir tmp;

    // Copies the example drawing into the test folder, opens it, starts the program with the
    // product folder under it, and sets up the variation of Theta. The defaults give 0 to 40 in 4
    // divisions, so five positions: 0, 10, 20, 30 and 40.
    app::Form1& lance(const char* ini = "0", const char* fin = "40", const char* div = "4")
    {
        const QString dessin = tmp.filePath("bielle-manivelle.drw");
        // The drawing's own path decides where a film goes by default, as TheFilmDialog checks
        // with tmp/bielle-manivelle.avi.
        QFile::copy(example("bielle-manivelle.drw"), dessin);
        open(dessin);
        // The trailing slash matters: the frames folder is this path with "Img/" appended, as
        // TheProductFolderIsReadAgainForEachRecording checks.
        demarreProgramme(tmp.path() + "/produit/");
        return varie("Theta", ini, fin, div);
    }
    // Presses "Camera" and confirms the capture size dialog at that size.
    void demarre(int l, int h)
    {
        ASSERT_TRUE(prog);
        auto& f = prog->form();
        // A second call finds the camera still pressed. Releasing it opens the film dialog, and
        // cancelling that dialog drops the old frames without making a film, so the press below
        // starts a fresh capture.
        if (f.touche("Camera")->isChecked()) {  // an earlier recording: released, no film
            f.touche("Camera")->trigger();
            if (auto* film = prog->enregistrement().enregCamera()) film->Annuler->click();
        }
        // Pressing the camera opens the capture size dialog. Typing both sizes and confirming
        // starts the recording.
        f.touche("Camera")->trigger();
        auto* d = prog->enregistrement().initCamera();
        ASSERT_TRUE(d);
        d->Lfen->setText(QString::number(l));
        d->Hfen->setText(QString::number(h));
        d->Enregistrer->click();
        // A failed ASSERT here ends only this helper, not the test that called it.
        ASSERT_TRUE(etat.EnregEnCours);
    }
    QStringList images() const
    {
        // Sorting by name matches the frame order because NomImage pads numbers to three digits.
        return QDir(etat.RepImages).entryList({"Image_*"}, QDir::Files, QDir::Name);
    }
};

TEST(Images, NamesHaveAtLeastThreeDigits)
{
    // Numbers below 1000 are padded with zeros to three digits. Wider numbers keep all their
    // digits, as the 1000 case shows.
    EXPECT_EQ(recording::NomImage("/r/", 1), "/r/Image_001.bmp");
    EXPECT_EQ(recording::NomImage("/r/", 10), "/r/Image_010.bmp");
    EXPECT_EQ(recording::NomImage("/r/", 100), "/r/Image_100.bmp");
    EXPECT_EQ(recording::NomImage("/r/", 1000), "/r/Image_1000.bmp");
}

TEST_F(Enregistrement, EveryPositionShownIsAFrame)
{
    auto& f = lance();
    demarre(160, 120);
    EXPECT_TRUE(f.touche("Camera")->isChecked());
    // A run from 0 to 4 that ends by itself: 0, 1, 2, 3, 4 and 4 again.
    f.touche("Joue")->trigger();
    EXPECT_EQ(etat.NbImages, 6);
    EXPECT_EQ(images().size(), 6);
    // Every click on the slider's end keys adds one, also where the position stays.
    f.touche("Remb")->trigger();
    // Each press captures a frame even though the slider already stands at its end, so 6 + 2 = 8.
    f.touche("Remb")->trigger();
    EXPECT_EQ(etat.NbImages, 8);
    // The same run stopped after position 2 adds three.
    auto& anim = prog->animation();
    // The wrapper calls the saved capture first, so the frame is counted, and then presses Stop
    // once the counter reaches 11. That is 8 plus three frames, for positions 0, 1 and 2.
    auto capture = anim.EnregImage;
    anim.EnregImage = [&] {
        capture();
        if (etat.NbImages == 11) f.touche("Stop")->setChecked(true);
    };
    f.touche("Joue")->trigger();
    EXPECT_EQ(etat.NbImages, 11);
    recording::cDIB dib;
    // The last frame is read back with the program's own bitmap reader and must have the size
    // chosen in the capture dialog.
    ASSERT_TRUE(dib.CreateFromFile(recording::NomImage(etat.RepImages, 11)));
    EXPECT_EQ(dib.Width(), 160);
    EXPECT_EQ(dib.Height(), 120);
}

// Drawn ink: neither the paper, nor the background around it, nor the paper's grey edge.
bool encre(QRgb c)
{
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    // Two colours are near when the differences of their three channels add up to less than 24.
    // For example, (250, 250, 250) is near white, with 15 in all.
    auto pres = [&](int R, int G, int B) { return std::abs(r - R) + std::abs(g - G) + std::abs(b - B) < 24; };
    // A near-neutral colour brighter than 90 in red counts as the paper's edge. So (128, 128, 128)
    // is not ink, while (40, 40, 40) is dark enough to be ink.
    const bool gris = std::abs(r - g) < 8 && std::abs(g - b) < 8 && r > 90;
    return !pres(255, 255, 255) && !pres(0xE0, 0xE8, 0xF0) && !gris;
}

// Pixels of ink within three pixels of the picture's edges, and inside.
std::pair<int, int> encreAuBord(const QImage& image)
{
    int bord = 0, dedans = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!encre(image.pixel(x, y))) continue;
            // The edge band is three pixels wide on each side. In a 320 x 240 picture, that means
            // x < 3, x >= 317, y < 3 or y >= 237.
            const bool auBord = x < 3 || y < 3 || x >= image.width() - 3 || y >= image.height() - 3;
            ++(auBord ? bord : dedans);
        }
    return {bord, dedans};
}

// The example's frames over a whole turn: framed on the mechanism, nothing drawn touches
// the picture's edges, the crank pin's side at 180 degrees included; framed on the sheet
// or as the window stands, the choice is the user's.
TEST_F(Enregistrement, FramesHoldTheMechanismOverItsWholeMotion)
{
    // 0 to 360 in 4 divisions gives positions 0, 90, 180, 270 and 360, so six frames with the
    // repeated end.
    auto& f = lance("0", "360", "4");
    f.touche("Camera")->trigger();
    auto* d = prog->enregistrement().initCamera();
    ASSERT_TRUE(d);
    // Three framing choices. Index 0 frames the mechanism, and only that choice is checked against
    // the edges.
    ASSERT_EQ(d->Cadrage->count(), 3);
    EXPECT_EQ(d->Cadrage->currentIndex(), 0) << "the mechanism by default";
    d->Lfen->setText("320");
    d->Hfen->setText("240");
    d->Enregistrer->click();
    ASSERT_TRUE(etat.EnregEnCours);
    f.touche("Joue")->trigger();
    ASSERT_EQ(etat.NbImages, 6);
    // Only frames 1 to 5 are checked, because frame 6 repeats the last position.
    for (int n = 1; n <= 5; ++n) {
        const QImage image(recording::NomImage(etat.RepImages, n));
        ASSERT_EQ(image.size(), QSize(320, 240));
        const auto [bord, dedans] = encreAuBord(image);
        EXPECT_EQ(bord, 0) << "frame " << n;
        // A frame whose ink touches the edge is saved as a PNG in the artefacts folder, so it can
        // be looked at after the run.
        if (bord) image.save(QString(ARTEFACTS_DIR) + QString("/cadrage-%1.png").arg(n));
        // More than 500 ink pixels inside shows the mechanism was actually drawn, not merely kept
        // off the edges.
        EXPECT_GT(dedans, 500) << "frame " << n;
    }
}

TEST_F(Enregistrement, TheCaptureSizeDialog)
{
    auto& f = lance();
    f.touche("Camera")->trigger();
    auto* d = prog->enregistrement().initCamera();
    ASSERT_TRUE(d);
    // The main form stays disabled while the capture dialog is open, and is enabled again on
    // cancel or confirm.
    EXPECT_FALSE(f.isEnabled());
    EXPECT_EQ(d->Combo1->count(), 24);
    EXPECT_TRUE(d->Enregistrer->isDefault()) << "Enter confirms, it does not cancel";
    EXPECT_EQ(d->Combo1->currentText(), "80 x 90");
    EXPECT_EQ(d->Combo1->itemText(11), "352 x 288");
    auto vue = host->ActiveDoc()->ActiveView();
    // The width and height fields start at the size of the active view's frame.
    EXPECT_EQ(d->Lfen->text(), QString::number(vue->FrameWidth()));
    EXPECT_EQ(d->Hsol->text(), QString::number(vue->FrameHeight()));
    d->Combo1->setCurrentIndex(15);
    // QComboBox::activated is emitted only on user interaction, not by setCurrentIndex, so the
    // test emits it by hand to fill in the size. Index 15 gives 640 x 480.
    emit d->Combo1->activated(15);
    EXPECT_EQ(d->Lfen->text(), "640");
    EXPECT_EQ(d->Hfen->text(), "480");
    // Sizes a recording cannot take are refused, the dialog staying open.
    for (auto [l, h] : {std::pair{"", "480"}, {"abc", "480"}, {"0", "480"}, {"640", "99999"}}) {
        messages.vus.clear();
        d->Lfen->setText(l);
        d->Hfen->setText(h);
        d->Enregistrer->click();
        ASSERT_EQ(messages.vus.size(), 1u) << l << " " << h;
        EXPECT_FALSE(etat.EnregEnCours);
        EXPECT_TRUE(d->isVisible());
    }
    // Cancelling keeps the frames of an earlier recording; confirming deletes them.
    QDir().mkpath(tmp.path() + "/produit/Img");
    // An empty file stands for a frame left by an earlier recording in the product folder's Img
    // folder.
    QFile old(tmp.path() + "/produit/Img/Image_001.bmp");
    old.open(QIODevice::WriteOnly);
    old.close();
    d->Annuler->click();
    EXPECT_TRUE(f.isEnabled());
    EXPECT_FALSE(f.touche("Camera")->isChecked());
    EXPECT_TRUE(old.exists());
    f.touche("Camera")->trigger();
    d = prog->enregistrement().initCamera();
    // A decimal comma is accepted and rounded, so the width becomes 640, as checked below.
    d->Lfen->setText("640,4");  // rounded
    d->Hfen->setText("480");
    d->Enregistrer->click();
    // Confirming empties the frames folder of the earlier recording, and the counter restarts at
    // 0.
    EXPECT_FALSE(old.exists());
    EXPECT_TRUE(etat.EnregEnCours);
    EXPECT_EQ(etat.LargImage, 640);
    EXPECT_EQ(etat.NbImages, 0);
    EXPECT_TRUE(f.isEnabled());
}

// A frame that cannot be written ends the capture with one message; the frames already
// written stay, numbered without a gap. So does the counter's limit.
TEST_F(Enregistrement, AFrameThatCannotBeWrittenEndsTheCapture)
{
    auto& f = lance();
    demarre(64, 48);
    f.touche("Remb")->trigger();
    // Checking the path before removeRecursively keeps the test from ever deleting anything
    // outside its own folder.
    ASSERT_TRUE(etat.RepImages.startsWith(tmp.path() + "/produit/")) << etat.RepImages.toStdString();
    // With the frames folder gone, the next frame cannot be written.
    QDir(etat.RepImages).removeRecursively();
    messages.vus.clear();
    f.touche("Joue")->trigger();
    // The run's later positions add no further messages once the first write has failed. The
    // counter stays at the one frame written before.
    EXPECT_EQ(messages.vus.size(), 1u);
    EXPECT_EQ(etat.NbImages, 1);
    EXPECT_TRUE(etat.CaptureArretee);
    demarre(64, 48);
    // Starting at the limit, the first press ends the capture with one message and the second
    // press says nothing more. The counter never goes past the limit.
    etat.NbImages = recording::kImagesMax;
    messages.vus.clear();
    f.touche("Remb")->trigger();
    f.touche("Remb")->trigger();
    EXPECT_EQ(messages.vus.size(), 1u);
    EXPECT_EQ(etat.NbImages, recording::kImagesMax);
}

// --- the bitmap reader ------------------------------------------------------------------

// The product folder changed in the system settings after start-up: the next recording's
// frames go to the new one.
TEST_F(Enregistrement, TheProductFolderIsReadAgainForEachRecording)
{
    auto& f = lance();
    QString produit = tmp.path() + "/autre/";
    // The lambda captures produit by reference, so changing the variable between recordings stands
    // in for a change in the system settings.
    f.lisCheminProduit = [&produit] { return produit; };
    demarre(64, 48);
    EXPECT_EQ(etat.RepImages, produit + "Img/");
    produit = tmp.path() + "/encore/";
    demarre(64, 48);
    EXPECT_EQ(etat.RepImages, produit + "Img/");
    // The new product folder's Img folder is created when the recording starts.
    EXPECT_TRUE(QDir(produit + "Img").exists());
}

TEST_F(Enregistrement, HostBitmapsReadBack)
{
    lance();
    auto doc = host->ActiveDoc();
    // At 24 bits, widths 1 to 4 leave 3, 2, 1 and 0 padding bytes per row, because 3 x w rows are
    // rounded up to a multiple of 4. A width of 641 leaves 3 padding bytes on a long row.
    for (int w : {1, 2, 3, 4, 641}) {
        const QString path = tmp.filePath(QString("b%1.bmp").arg(w));
        ASSERT_TRUE(doc->saveBMP(path, w, 5));
        recording::cDIB dib;
        ASSERT_TRUE(dib.CreateFromFile(path)) << w;
        EXPECT_EQ(dib.FileType(), 19778);
        EXPECT_EQ(dib.Width(), w);
        EXPECT_EQ(dib.Height(), 5);
        EXPECT_EQ(dib.BitCount(), 24);
        EXPECT_EQ(dib.SizeBitmapInfo(), 40u);
        EXPECT_EQ(dib.SizeImage(), std::uint32_t(dib.Stride() * 5));
        EXPECT_EQ(dib.Stride() % 4, 0);
        const QImage q(path);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < w; ++x) {
                // BMP rows are stored bottom-up, so picture row y is stored row 4 - y of 5. Each
                // pixel's bytes run blue, green, red.
                const unsigned char* px = dib.PointerToBits() + (4 - y) * dib.Stride() + 3 * x;
                // qRgb sets alpha to 0xFF, so QImage's pixel gets its alpha forced to 0xFF before
                // the two are compared.
                ASSERT_EQ(qRgb(px[2], px[1], px[0]), (q.pixel(x, y) & 0xFFFFFF) | 0xFF000000) << w << " " << x << "," << y;
            }
    }
}

// Builds a BMP in memory: the 14-byte file header, the 40-byte info header, then pixel bytes
// filled with 0x7f. cut >= 0 keeps only that many leading bytes, and a nonzero sizeImage is
// written into the image-size field.
QByteArray bitmap(int w, int h, int bits, int compression, qint64 cut = -1, quint32 sizeImage = 0)
{
    // Rows are rounded up to whole 32-bit words. For example, w = 3 at 24 bits gives (72 + 31) /
    // 32 = 3 words, so a 12-byte row for 9 bytes of pixels.
    const int stride = ((w * bits + 31) / 32) * 4;
    QByteArray b(54 + std::abs(stride * h), '\x7f');
    auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, b.data() + at); };
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, b.data() + at); };
    b[0] = 'B', b[1] = 'M';
    // The file size is written before any cut, so a truncated file still declares its full length.
    put32(2, quint32(b.size()));
    // The header fields follow the BMP layout: pixel data offset 54 at byte 10, header size 40 at
    // 14, width at 18, height at 22, one plane at 26, bits per pixel at 28, compression at 30 and
    // image size at 34.
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(w));
    put32(22, quint32(h));
    put16(26, 1);
    put16(28, quint16(bits));
    put32(30, quint32(compression));
    put32(34, sizeImage);
    return cut >= 0 ? b.left(cut) : b;
}

TEST(cDIB, MalformedBitmapsAreRefusedWithAMessage)
{
    QTemporaryDir tmp;
    const struct {
        const char* what;
        QByteArray bytes;
        const char* said;
    } cases[] = {
        {"not a bitmap", QByteArray("GIF89a........................................................"), "pas une image BMP"},
        {"cut header", bitmap(4, 4, 24, 0, 20), "tronqué"},
        {"cut pixels", bitmap(4, 4, 24, 0, 60), "tronqué"},
        {"no width", bitmap(0, 4, 24, 0), "impossibles"},
        {"absurd width", bitmap(100000, 1, 24, 0, 54), "impossibles"},
        {"absurd height", bitmap(4, 0, 24, 0), "impossibles"},
        {"8 bits", bitmap(4, 4, 8, 0), "non pris en charge"},
        {"compressed", bitmap(4, 4, 24, 1), "non pris en charge"},
        {"image size too small", bitmap(4, 4, 24, 0, -1, 3), "ne correspond pas"},
    };
    QString said;
    // The reader reports through this callback. Only the message text is kept, the second argument
    // being ignored.
    recording::cDIB dib([&](const QString& t, const QString&) { said = t; });
    const QString good = tmp.filePath("good.bmp");
    QFile g(good);
    g.open(QIODevice::WriteOnly);
    g.write(bitmap(3, 2, 24, 0));
    g.close();
    // A valid 3 x 2 bitmap is loaded first, so each refusal can be seen to leave the earlier
    // bitmap in place.
    ASSERT_TRUE(dib.CreateFromFile(good));
    for (const auto& c : cases) {
        const QString path = tmp.filePath(QString(c.what) + ".bmp");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(c.bytes);
        f.close();
        said.clear();
        EXPECT_FALSE(dib.CreateFromFile(path)) << c.what;
        EXPECT_TRUE(said.contains(c.said)) << c.what << ": " << said.toStdString();
        // Each message must name the refused file's path as well as the reason.
        EXPECT_TRUE(said.contains(path)) << c.what;
        EXPECT_EQ(dib.Width(), 3) << "the earlier bitmap is kept";
    }
    said.clear();
    // A missing file is refused with its own message.
    EXPECT_FALSE(dib.CreateFromFile(tmp.filePath("none.bmp")));
    EXPECT_TRUE(said.contains("n'existe pas"));
}

// --- films ------------------------------------------------------------------------------

struct Decode {
    int frames = 0, width = 0, height = 0;
    // packets counts the video stream's packets, and keys counts those the container flags as key
    // frames.
    int packets = 0, keys = 0;  // of the stream, and those its index marks as key frames
    // Frames per second, from the stream's average rate.
    double rate = 0;
    QImage first, last;
};

// The film read back with FFmpeg: every frame decoded, the first and last as pictures.
Decode decode(const QString& path)
{
    Decode d;
    AVFormatContext* fc = nullptr;
    // If the file cannot be opened, the result is all zeros, so the frame-count checks fail
    // instead of crashing.
    if (avformat_open_input(&fc, QFile::encodeName(path).constData(), nullptr, nullptr) < 0) return d;
    avformat_find_stream_info(fc, nullptr);
    const int s = av_find_best_stream(fc, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVStream* st = fc->streams[s];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(c, st->codecpar);
    avcodec_open2(c, codec, nullptr);
    d.width = c->width, d.height = c->height;
    // The average frame rate is used when the container sets one; otherwise the stream's base rate
    // is used.
    d.rate = av_q2d(st->avg_frame_rate.num ? st->avg_frame_rate : st->r_frame_rate);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* fr = av_frame_alloc();
    // Converts the decoded frame to packed RGB at its own size, with point sampling so no
    // filtering blurs the comparison. Keeps the first and last frames, and counts each one.
    auto take = [&] {
        QImage img(fr->width, fr->height, QImage::Format_RGB888);
        SwsContext* sws = sws_getContext(fr->width, fr->height, AVPixelFormat(fr->format), fr->width, fr->height,
                                         AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
        // Packed RGB24 has a single plane, so only the first destination pointer and stride are
        // set.
        uint8_t* dst[4] = {img.bits(), nullptr, nullptr, nullptr};
        int dstStride[4] = {int(img.bytesPerLine()), 0, 0, 0};
        sws_scale(sws, fr->data, fr->linesize, 0, fr->height, dst, dstStride);
        sws_freeContext(sws);
        if (d.frames == 0) d.first = img;
        d.last = img;
        ++d.frames;
    };
    // Takes every frame the decoder has ready. A packet may yield none, or several.
    auto drain = [&] {
        while (avcodec_receive_frame(c, fr) == 0) take();
    };
    while (av_read_frame(fc, pkt) >= 0) {
        // Only packets of the chosen video stream are counted and decoded; those of other streams
        // are skipped.
        if (pkt->stream_index == s) {
            ++d.packets;
            if (pkt->flags & AV_PKT_FLAG_KEY) ++d.keys;
        }
        if (pkt->stream_index == s && avcodec_send_packet(c, pkt) >= 0) drain();
        // Each packet is unreferenced before it is reused by the next read.
        av_packet_unref(pkt);
    }
    // A null packet puts the decoder into draining mode, so frames it still holds are returned.
    // Without this, delayed frames would go uncounted.
    avcodec_send_packet(c, nullptr);
    drain();
    av_frame_free(&fr);
    av_packet_free(&pkt);
    avcodec_free_context(&c);
    avformat_close_input(&fc);
    return d;
}

double meanGap(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    // Different sizes give an infinite gap, so any tolerance fails.
    if (x.size() != y.size()) return HUGE_VAL;
    double sum = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int i = 0; i < 3 * x.width(); ++i) sum += std::abs(int(x.constScanLine(r)[i]) - int(y.constScanLine(r)[i]));
    return sum / (3.0 * x.width() * x.height());
}

TEST_F(Enregistrement, EveryFormatDecodesBackFrameForFrame)
{
    auto& f = lance("0", "90", "5");
    demarre(160, 120);
    // 0 to 90 in 5 divisions gives six positions plus the repeated end, so 7 frames.
    f.touche("Joue")->trigger();  // 7 frames
    const QStringList frames = recording::imagesEnregistrees(etat);
    ASSERT_EQ(frames.size(), 7);
    const QImage first(frames.first()), last(frames.last());
    const struct {
        recording::FormatFilm format;
        const char* codec;
        // A tolerance of 0 requires an exact copy of the frames, for the raw AVI and the ffv1
        // codec.
        double tolerance;  // mean difference per channel, of 255
    } cases[] = {
        {recording::FormatFilm::AviBrut, "", 0},
        {recording::FormatFilm::AviMsVideo1, "", 12},
        {recording::FormatFilm::AviDivx, "", 6},
        {recording::FormatFilm::AviCodec, "ffv1", 0},
        {recording::FormatFilm::Mp4, "", 8},
        {recording::FormatFilm::Gif, "", 3},
    };
    for (const auto& c : cases) {
        recording::ParametresFilm p;
        p.images = frames;
        // The format's number is in the file name, so the six films do not overwrite each other.
        p.chemin = tmp.filePath(QString("film-%1%2").arg(int(c.format)).arg(recording::extensionFilm(c.format)));
        p.ips = 25;
        p.format = c.format;
        p.codec = c.codec;
        int told = 0;
        QString why;
        // The progress callback returns true only while it is called with 1, 2, ... in order and a
        // total of 7. The film must still be written, and told must end at 7.
        ASSERT_TRUE(recording::ecritFilm(p, [&](int done, int total) { return ++told == done && total == 7; }, &why))
            << why.toStdString();
        EXPECT_EQ(told, 7);
        const Decode d = decode(p.chemin);
        EXPECT_EQ(d.frames, 7) << int(c.format);
        EXPECT_EQ(d.width, 160);
        EXPECT_EQ(d.height, 120);
        EXPECT_NEAR(d.rate, 25, 1e-9) << int(c.format);
        EXPECT_LE(meanGap(d.first, first), c.tolerance) << int(c.format);
        EXPECT_LE(meanGap(d.last, last), c.tolerance) << int(c.format);
        // Checks that the first and last frames differ, so matching both is not satisfied by a
        // still picture.
        EXPECT_GT(meanGap(first, last), 0.1) << "the mechanism moved";
        // In an AVI every frame is a key frame: players step back and seek to any.
        if (recording::extensionFilm(c.format) == ".avi") {
            EXPECT_EQ(d.packets, 7) << int(c.format);
            EXPECT_EQ(d.keys, 7) << int(c.format);
        }
    }
}

TEST_F(Enregistrement, AFailedFilmLeavesTheOldOne)
{
    lance();
    // Remb records a single frame, of a width the format at index 1 refuses, as the comment says.
    demarre(162, 120);  // not a multiple of 4: Microsoft Video 1 cannot take it
    prog->form().touche("Remb")->trigger();
    const QString film = tmp.filePath("film.avi");
    QFile old(film);
    old.open(QIODevice::WriteOnly);
    old.write("ancien film");
    old.close();
    recording::ParametresFilm p;
    p.images = recording::imagesEnregistrees(etat);
    p.chemin = film;
    p.format = recording::FormatFilm::AviMsVideo1;
    QString why;
    // With no progress callback, the film still fails on the frame size, and the reason names the
    // multiples of 4.
    EXPECT_FALSE(recording::ecritFilm(p, {}, &why));
    EXPECT_TRUE(why.contains("multiples de 4"));
    old.open(QIODevice::ReadOnly);
    EXPECT_EQ(old.readAll(), "ancien film");
    // Hidden files are included, so a leftover temporary film would be found.
    EXPECT_EQ(QDir(tmp.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(Enregistrement, TheFilmDialog)
{
    auto& f = lance();
    demarre(160, 120);
    // Releasing the camera before any frame still opens the film dialog, with one message and the
    // confirm button disabled.
    f.touche("Camera")->trigger();  // released with no frame
    auto* d = prog->enregistrement().enregCamera();
    ASSERT_TRUE(d);
    ASSERT_FALSE(messages.vus.empty());
    EXPECT_EQ(messages.vus.back().texte, "Aucune image enregistrée. Création du fichier animation impossible.");
    EXPECT_FALSE(d->Enregistrer->isEnabled());
    EXPECT_EQ(d->Nbimg->text(), "0");
    EXPECT_EQ(d->Nomavi->text(), "bielle-manivelle.avi");
    // The film's default name and folder come from the drawing: its base name with .avi, in the
    // drawing's folder.
    EXPECT_EQ(d->ChemFichAvi->text(), tmp.filePath("bielle-manivelle.avi"));
    d->Annuler->click();
    EXPECT_FALSE(etat.EnregEnCours);
    EXPECT_FALSE(f.touche("Camera")->isChecked());
    EXPECT_TRUE(f.isEnabled());

    demarre(160, 120);
    f.touche("Joue")->trigger();
    f.touche("Camera")->trigger();
    d = prog->enregistrement().enregCamera();
    EXPECT_EQ(d->Nbimg->text(), "6");
    // Releasing the camera only opens the film dialog. The recording stays on until the dialog is
    // closed.
    EXPECT_TRUE(f.touche("Camera")->isChecked()) << "recording until the film is made";
    // Frame rates out of 1 to 30 become 24; halves go to the even number.
    const struct {
        const char* typed;
        int rate;
        const char* shown;
    } rates[] = {{"0", 24, "24"}, {"31", 24, "24"}, {"abc", 24, "24"}, {"", 24, "24"},
                 {"30", 30, "30"}, {"12.5", 12, "12.5"}, {"13.5", 14, "13.5"}, {"15 ips", 15, "15 ips"}};
    for (const auto& r : rates) {
        d->txtFPS->setText(r.typed);
        EXPECT_EQ(d->ips(), r.rate) << r.typed;
        EXPECT_EQ(d->txtFPS->text(), r.shown) << r.typed;
    }
    // The format names the film and its label; an existing film is kept unless the user agrees.
    const struct {
        int index;
        const char *nom, *libelle;
    } formats[] = {{0, "bielle-manivelle.avi", "Nom du fichier AVI :"},
                   {5, "bielle-manivelle.gif", "Nom du fichier GIF :"},
                   {4, "bielle-manivelle.mp4", "Nom du fichier MP4 :"}};
    // Format indexes 0, 5 and 4 give AVI, GIF and MP4. The extension of the name and the label
    // follow the choice.
    for (const auto& fo : formats) {
        d->Format->setCurrentIndex(fo.index);
        EXPECT_EQ(d->Nomavi->text(), fo.nom);
        EXPECT_EQ(d->Label1->text(), fo.libelle);
    }
    QFile old(tmp.filePath("bielle-manivelle.mp4"));
    old.open(QIODevice::WriteOnly);
    old.write("ancien");
    old.close();
    // Answering no to the overwrite question makes enregistre return false and leaves the 6-byte
    // old film as it was.
    messages.reponses = {app::Reponse::Non};
    EXPECT_FALSE(d->enregistre());
    EXPECT_EQ(QFileInfo(old).size(), 6);
    // Choice 3 asks for the encoder among those that write these frames (H.261 takes
    // only 176 x 144 and 352 x 288); cancelling it writes nothing and says nothing.
    d->Format->setCurrentIndex(3);
    QStringList offered;
    // Stands in for the codec chooser. It records the names offered, and the empty answer acts as
    // a cancel.
    d->choisitCodec = [&](const QList<QPair<QString, QString>>& codecs) {
        for (const auto& c : codecs) offered << c.first;
        return QString();
    };
    const size_t said = messages.vus.size();
    EXPECT_FALSE(d->enregistre());
    EXPECT_EQ(messages.vus.size(), said);
    for (const char* offert : {"mpeg4", "rawvideo", "ffv1", "msvideo1"})
        EXPECT_TRUE(offered.contains(offert)) << offert << ": " << offered.join(" ").toStdString();
    EXPECT_FALSE(offered.contains("h261"));
    // Why one is left out is said in French.
    QStringList refuses;
    // Run on the first frame at 24 frames per second, encodeursAvi fills refuses with "name :
    // reason" lines for the encoders it leaves out.
    recording::encodeursAvi(recording::imagesEnregistrees(etat).first(), 24, &refuses);
    const QStringList h261 = refuses.filter(QRegularExpression("^h261 : "));
    ASSERT_EQ(h261.size(), 1) << refuses.join('\n').toStdString();
    EXPECT_TRUE(h261[0].startsWith("h261 : Codec incompatible avec le format de l'image (réglages refusés par le codec"))
        << h261[0].toStdString();
    d->choisitCodec = [](const QList<QPair<QString, QString>>&) { return QString("mpeg4"); };
    // The next file chooser answer, used by Modif to move the film into another folder.
    choisisseur.reponses = {tmp.filePath("autre/film.avi")};
    QDir().mkpath(tmp.filePath("autre"));
    d->Modif->click();
    EXPECT_EQ(d->Nomavi->text(), "film.avi");
    EXPECT_EQ(d->ChemFichAvi->text(), tmp.filePath("autre/film.avi"));
    d->txtFPS->setText("10");
    ASSERT_TRUE(d->enregistre());
    EXPECT_EQ(messages.vus.back().texte, "Enregistrement effectué avec succès.");
    const Decode film = decode(tmp.filePath("autre/film.avi"));
    EXPECT_EQ(film.frames, 6);
    EXPECT_NEAR(film.rate, 10, 1e-9);
    // The dialog stays on the same frames: another film, in another format, without a
    // new recording; closing it ends the recording.
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(etat.EnregEnCours);
    // After a film is made, the cancel button reads Fermer, and the dialog stays on the same
    // frames.
    EXPECT_EQ(d->Annuler->text(), "Fermer");
    d->Format->setCurrentIndex(5);
    // Switching to GIF keeps the chosen folder and name and changes only the extension.
    EXPECT_EQ(d->ChemFichAvi->text(), tmp.filePath("autre/film.gif"));
    ASSERT_TRUE(d->enregistre());
    EXPECT_EQ(decode(tmp.filePath("autre/film.gif")).frames, 6);
    d->Annuler->click();
    EXPECT_FALSE(etat.EnregEnCours);
    EXPECT_FALSE(f.touche("Camera")->isChecked());
    EXPECT_TRUE(f.isEnabled());
}

// What a format asks of the frames comes before any question: Microsoft Video 1 and
// frames 162 pixels wide are offered the nearest size it takes, before the old film is
// put at stake; a failure is told under "Attention", in French.
TEST_F(Enregistrement, TheFilmDialogChecksTheFormatBeforeAsking)
{
    auto& f = lance();
    // 162 x 121 is not a multiple of 4 in either dimension. Rounding both down to multiples of 4
    // gives the 160 x 120 offered.
    demarre(162, 121);
    f.touche("Joue")->trigger();
    f.touche("Camera")->trigger();
    auto* d = prog->enregistrement().enregCamera();
    ASSERT_TRUE(d);
    d->Format->setCurrentIndex(1);
    QFile old(d->ChemFichAvi->text());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("ancien");
    old.close();
    messages.vus.clear();
    // Declining the size offer ends the attempt at once, so the overwrite question is never asked.
    messages.reponses = {app::Reponse::Non};
    EXPECT_FALSE(d->enregistre());
    ASSERT_EQ(messages.vus.size(), 1u);
    EXPECT_TRUE(messages.vus[0].texte.contains("multiples de 4 (ici 162 x 121 pixels)")) << messages.vus[0].texte.toStdString();
    EXPECT_TRUE(messages.vus[0].texte.contains("Faire le film en 160 x 120 pixels"));
    EXPECT_EQ(messages.vus[0].titre, "Attention");
    EXPECT_EQ(messages.vus[0].boutons, app::Boutons::OuiNon);
    EXPECT_EQ(QFileInfo(old).size(), 6) << "the old film kept, not even asked about";
    // Accepted: the film at that size, once the old one may go.
    messages.vus.clear();
    // The first yes accepts the new size and the second allows the old film to be replaced. That
    // makes three messages, the replace question second.
    messages.reponses = {app::Reponse::Oui, app::Reponse::Oui};
    ASSERT_TRUE(d->enregistre());
    ASSERT_EQ(messages.vus.size(), 3u);
    EXPECT_EQ(messages.vus[1].texte, "Ce fichier existe déjà. Voulez-vous le remplacer ?");
    const Decode film = decode(old.fileName());
    EXPECT_EQ(film.frames, 6);
    EXPECT_EQ(QSize(film.width, film.height), QSize(160, 120));
    // All six frames of this AVI are key frames too.
    EXPECT_EQ(film.keys, 6);
    // A film that cannot be written is told under "Attention", in French.
    choisisseur.reponses = {tmp.filePath("absent/film.avi")};
    d->Modif->click();
    messages.vus.clear();
    EXPECT_FALSE(d->enregistre());
    ASSERT_EQ(messages.vus.size(), 1u);
    EXPECT_EQ(messages.vus[0].titre, "Attention");
    EXPECT_TRUE(messages.vus[0].texte.contains("n'existe pas")) << messages.vus[0].texte.toStdString();
}

// The recording dialogs are wide enough for their titles: no window manager elides them.
TEST_F(Enregistrement, TheDialogsShowTheirWholeTitle)
{
    // The window title is measured in a bold version of the dialog's font. The dialog's minimum
    // width must exceed it by at least 80 pixels.
    auto titreEntier = [](const QDialog& d) {
        QFont gras = d.font();
        gras.setBold(true);
        const int titre = QFontMetrics(gras).horizontalAdvance(d.windowTitle().trimmed());
        EXPECT_GE(d.minimumWidth(), titre + 80) << d.objectName().toStdString();
    };
    auto& f = lance();
    f.touche("Camera")->trigger();
    auto* capture = prog->enregistrement().initCamera();
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->Label6->text(), "Tailles standard (DivX)");
    titreEntier(*capture);
    // Confirming at the default size, one Remb frame, and a release are what it takes to reach the
    // film dialog.
    capture->Enregistrer->click();
    f.touche("Remb")->trigger();
    f.touche("Camera")->trigger();
    auto* film = prog->enregistrement().enregCamera();
    ASSERT_TRUE(film);
    titreEntier(*film);
}

TEST_F(Enregistrement, CommandLineFilm)
{
    const QString dessin = tmp.filePath("bielle-manivelle.drw");
    QFile::copy(example("bielle-manivelle.drw"), dessin);
    // The command returns 0 on success, 2 for arguments it refuses, and 1 for a run that fails.
    EXPECT_EQ(app::commande({"film", dessin, "--cote", "Theta", "--ini", "0", "--fin", "360", "--div", "12",
                             "--taille", "200x100", "--ips", "12", "--format", "gif"}),
              0);
    const Decode d = decode(tmp.filePath("bielle-manivelle.gif"));
    // 0 to 360 in 12 divisions gives 13 positions. The command's film has no repeated end frame.
    EXPECT_EQ(d.frames, 13);
    EXPECT_EQ(d.width, 200);
    // The wrong cases are an unknown format, a zero height, a rate of 0, and no start or end
    // value. Each is refused with 2.
    for (const QStringList& wrong : {QStringList{"film", dessin, "--cote", "Theta", "--ini", "0", "--fin", "1", "--div",
                                                 "2", "--format", "mov"},
                                     {"film", dessin, "--cote", "Theta", "--ini", "0", "--fin", "1", "--div", "2",
                                      "--taille", "10x0"},
                                     {"film", dessin, "--cote", "Theta", "--ini", "0", "--fin", "1", "--div", "2",
                                      "--ips", "0"},
                                     {"film", dessin, "--cote", "Theta", "--div", "2"}})
        EXPECT_EQ(app::commande(wrong), 2) << wrong.join(' ').toStdString();
    // Xc from 285 to 325 cannot reach every position, as the model test shows, so the run fails
    // with 1 and leaves no film.
    EXPECT_EQ(app::commande({"film", dessin, "--cote", "Xc", "--ini", "285", "--fin", "325", "--div", "4",
                             "--sortie", tmp.filePath("loin.avi")}),
              1);
    EXPECT_FALSE(QFile::exists(tmp.filePath("loin.avi")));
    // Framed on the mechanism over its motion by default: at 180 degrees the crank, its pin
    // and its velocity lie inside the picture, which the mechanism fills better than the
    // whole sheet does.
    int encreFeuille = 0;
    for (const char* cadrage : {"mecanisme", "feuille"}) {
        const QString film = tmp.filePath(QString("cadrage-%1.avi").arg(cadrage));
        // Going from 180 to 0 in one division makes the first frame the 180-degree position.
        ASSERT_EQ(app::commande({"film", dessin, "--cote", "Theta", "--ini", "180", "--fin", "0", "--div", "1",
                                 "--format", "avi-brut", "--cadrage", cadrage, "--sortie", film}),
                  0);
        const auto [bord, dedans] = encreAuBord(decode(film).first.convertToFormat(QImage::Format_RGB32));
        if (std::string(cadrage) == "mecanisme") {
            EXPECT_EQ(bord, 0);
            EXPECT_GT(dedans, 0);
            // encreFeuille ends as the sheet frame's inner ink minus the mechanism frame's, so a
            // negative value means the mechanism framing shows more ink.
            encreFeuille = -dedans;
        } else {
            encreFeuille += dedans;
        }
    }
    EXPECT_LT(encreFeuille, 0) << "the sheet's frame shows the mechanism smaller";
    // Framing on the window is refused on the command line with 2.
    EXPECT_EQ(app::commande({"film", dessin, "--cote", "Theta", "--ini", "0", "--fin", "1", "--div", "1", "--cadrage",
                             "fenetre"}),
              2);
}

// The temporary files of the process in a folder of the test's own, for as long as it lives.
struct Temporaires {
    QString chemin;
    // Taken before the constructor changes TMPDIR. A null QByteArray means the variable was unset,
    // so the destructor unsets it instead of setting it to an empty value.
    QByteArray avant = qgetenv("TMPDIR");
    explicit Temporaires(const QString& dossier) : chemin(dossier)
    {
        QDir().mkpath(chemin);
        // Sets TMPDIR so the process's temporary folders land in the test's folder, where the test
        // can look for leftovers.
        qputenv("TMPDIR", QFile::encodeName(chemin));
    }
    ~Temporaires() { avant.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", avant); }
};

// A process that is gone: a run killed before it could clean up.
qint64 processusDisparu()
{
    // The child exits at once and is reaped, so the pid returned belongs to a process that has
    // ended.
    const pid_t p = fork();
    if (p == 0) _exit(0);
    waitpid(p, nullptr, 0);
    return p;
}

// What would make a film fail is told before its first frame (these would take minutes
// to record), in the command line's words; a killed film's leftovers go with the next one.
TEST_F(Enregistrement, CommandLineFilmRefusesBeforeRecording)
{
    const QString dessin = tmp.filePath("bielle-manivelle.drw");
    QFile::copy(example("bielle-manivelle.drw"), dessin);
    const Temporaires dossier(tmp.filePath("temporaires"));
    const QString& temporaires = dossier.chemin;
    // Named like a killed film's frame folder, with a dead process's pid, and given one frame.
    const QString abandon = temporaires + QString("/animacalc-film-%1-abcdef").arg(processusDisparu());
    QDir().mkpath(abandon);
    QFile(abandon + "/Image_001.bmp").open(QIODevice::WriteOnly);
    // A hidden temporary film next to the output, named with another dead pid, like a killed run's
    // leftover.
    const QString tmpAbandonne = tmp.filePath(QString(".bielle-manivelle.avi-%1-abcdefgh.tmp").arg(processusDisparu()));
    QFile(tmpAbandonne).open(QIODevice::WriteOnly);
    // A folder named like the output film, so writing to that path must be refused.
    QDir(tmp.path()).mkdir("dossier.avi");
    const QStringList base = {"film", dessin, "--cote", "Theta", "--ini", "0", "--fin", "360"};
    // Each case is refused with 1 before recording: a huge frame count and size, a width the
    // format at index 1 refuses, a frame too large for MPEG-4, a missing output folder, and an
    // output that is a folder.
    for (const QStringList& refuse :
         {base + QStringList{"--div", "32767", "--taille", "8192x8192"},
          base + QStringList{"--div", "4000", "--taille", "642x480", "--format", "avi-msvideo1"},
          base + QStringList{"--div", "4000", "--taille", "8192x8192"},  // past MPEG-4's largest frame
          base + QStringList{"--div", "4000", "--sortie", tmp.filePath("absent/film.avi")},
          base + QStringList{"--div", "4000", "--sortie", tmp.filePath("dossier.avi")}})
        EXPECT_EQ(app::commande(refuse), 1) << refuse.join(' ').toStdString();
    // A successful small run removes both leftovers of dead processes and leaves the temporary
    // folder empty.
    EXPECT_EQ(app::commande(base + QStringList{"--div", "2", "--taille", "64x48", "--format", "avi-brut"}), 0);
    EXPECT_FALSE(QFileInfo::exists(abandon)) << "the frames of a killed film";
    EXPECT_FALSE(QFileInfo::exists(tmpAbandonne)) << "the temporary film of a killed run";
    EXPECT_TRUE(QDir(temporaires).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// SIGINT, SIGTERM or SIGHUP during a film: it stops, its frames and its temporary file go,
// the old film stays, and the status tells the signal.
TEST_F(Enregistrement, AnInterruptedFilmLeavesNothingBehind)
{
    const QString dessin = tmp.filePath("bielle-manivelle.drw");
    QFile::copy(example("bielle-manivelle.drw"), dessin);
    const Temporaires dossier(tmp.filePath("temporaires"));
    const QString& temporaires = dossier.chemin;
    const QString film = tmp.filePath("bielle-manivelle.avi");
    QFile ancien(film);
    ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
    ancien.write("ancien");
    ancien.close();
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // Sent once the first frames are on disk.
        std::atomic<bool> fini = false;
        // Polls every 5 ms for a film frame folder holding at least one frame, then sends the
        // signal once to this process.
        std::thread envoi([&] {
            while (!fini) {
                for (const QString& d : QDir(temporaires).entryList({"animacalc-film-*"}, QDir::Dirs))
                    if (!QDir(temporaires + "/" + d + "/Img").entryList({"Image_*"}).isEmpty()) {
                        ::kill(::getpid(), signal);
                        return;
                    }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        // 3000 divisions keep the run going long enough for the signal to arrive during recording.
        const int r = app::commande({"film", dessin, "--cote", "Theta", "--ini", "0", "--fin", "360", "--div", "3000",
                                     "--taille", "64x48", "--format", "avi-brut"});
        // Stops the polling thread, in case the command ended before any frame was seen.
        fini = true;
        envoi.join();
        // The status is 128 plus the signal number, following the shell's convention for a process
        // ended by a signal.
        EXPECT_EQ(r, 128 + signal);
        EXPECT_TRUE(QDir(temporaires).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        // No hidden temporary film may remain next to the output, and the old film keeps its
        // content.
        EXPECT_EQ(QDir(tmp.path()).entryList({".*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
        ASSERT_TRUE(ancien.open(QIODevice::ReadOnly));
        EXPECT_EQ(ancien.readAll(), "ancien");
        ancien.close();
    }
}

} // namespace
