// The film module: film.h's functions written with FFmpeg.
#include "moteur_film.h"
#include "capture.h"
#include "cdib.h"
#include "ecriture_sure.h"
#include "modules.h"
#include "palette.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <cstdio>
#include <future>
#include <memory>
#include <string_view>

namespace recording::ffmpeg {

namespace {

// What each format asks of FFmpeg.
struct Choix {
    const char* conteneur;
    QString encodeur;
    AVPixelFormat pixels;
    unsigned tag = 0;
};

Choix choix(const ParametresFilm& p)
{
    switch (p.format) {
    case FormatFilm::AviBrut: return {"avi", "rawvideo", AV_PIX_FMT_BGR24};
    case FormatFilm::AviMsVideo1: return {"avi", "msvideo1", AV_PIX_FMT_RGB555LE};
    case FormatFilm::AviDivx: return {"avi", "mpeg4", AV_PIX_FMT_YUV420P, MKTAG('D', 'I', 'V', 'X')};
    case FormatFilm::AviCodec: return {"avi", p.codec, AV_PIX_FMT_NONE};
    case FormatFilm::Mp4: return {"mp4", "libx264", AV_PIX_FMT_YUV420P};
    case FormatFilm::Gif: return {"gif", "gif", AV_PIX_FMT_PAL8};
    }
    return {"avi", "mpeg4", AV_PIX_FMT_YUV420P};
}

// What FFmpeg's error code means, in French.
QString texteErreur(int code)
{
    switch (code) {
    case AVERROR(EINVAL): return "réglages refusés par le codec : taille ou pixels des images qu'il ne prend pas";
    case AVERROR(ENOMEM): return "mémoire insuffisante";
    case AVERROR(ENOSPC): return "plus de place sur le disque";
    case AVERROR(EACCES): return "accès refusé";
    case -1: return "images refusées par le codec";  // the code of many encoders' refusals
    case AVERROR(EIO): return "erreur d'écriture sur le disque";
    case AVERROR(ENOSYS):
    case AVERROR_PATCHWELCOME: return "fonction que ce codec ne prend pas en charge";
    case AVERROR_EXPERIMENTAL: return "codec expérimental";
    case AVERROR_ENCODER_NOT_FOUND: return "codec absent";
    case AVERROR_INVALIDDATA: return "données refusées par le codec";
    case AVERROR_EXTERNAL: return "échec de la bibliothèque du codec";
    case AVERROR_BUG:
    case AVERROR_BUG2: return "erreur interne de FFmpeg";
    default: return QString("erreur %1 de FFmpeg").arg(code);
    }
}

struct Liberation {
    AVFormatContext* oc = nullptr;
    AVCodecContext* c = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* pkt = nullptr;
    SwsContext* sws = nullptr;
    ~Liberation()
    {
        sws_freeContext(sws);
        av_packet_free(&pkt);
        av_frame_free(&frame);
        avcodec_free_context(&c);
        if (oc && oc->pb) avio_closep(&oc->pb);
        avformat_free_context(oc);
    }
};

// The encoder, its pixels and the film's size for frames of largeur x hauteur; `erreur`
// set when the format cannot take them.
struct Reglage {
    const AVCodec* codec = nullptr;
    AVPixelFormat pixels = AV_PIX_FMT_NONE;
    int w = 0, h = 0, ips = 24;
    QString erreur;
};

Reglage reglage(const ParametresFilm& p, int largeur, int hauteur)
{
    Reglage r;
    const Choix ch = choix(p);
    r.codec = avcodec_find_encoder_by_name(ch.encodeur.toLatin1().constData());
    if (!r.codec) {
        r.erreur = "Le codec vidéo « " + ch.encodeur + " » n'est pas installé.";
        return r;
    }
    r.pixels = ch.pixels;
    if (r.pixels == AV_PIX_FMT_NONE && r.codec->pix_fmts) {
        r.pixels = avcodec_find_best_pix_fmt_of_list(r.codec->pix_fmts, AV_PIX_FMT_BGR24, 0, nullptr);
        if (r.pixels == AV_PIX_FMT_NONE) r.pixels = r.codec->pix_fmts[0];
    }
    if (r.pixels == AV_PIX_FMT_NONE) r.pixels = AV_PIX_FMT_BGR24;  // an encoder that takes any
    // Sizes the encoders can take: Microsoft Video 1 works on blocks of 4 by 4; the
    // sub-sampled colours of MPEG-4 and H.264 on 2 by 2 (a last odd row or column is left).
    r.w = largeur, r.h = hauteur;
    r.ips = std::clamp(p.ips, 1, 1000);
    if (p.format == FormatFilm::AviMsVideo1 && (r.w % 4 || r.h % 4)) {
        if (!p.recadre) {
            r.erreur = QString("Le codec Microsoft Video 1 demande des images dont la largeur et la hauteur sont des "
                               "multiples de 4 (ici %1 x %2 pixels).")
                           .arg(r.w)
                           .arg(r.h);
            return r;
        }
        r.w &= ~3, r.h &= ~3;  // the last rows and columns left
        if (r.w == 0 || r.h == 0) {
            r.erreur = QString("Images trop petites pour ce codec (%1 x %2 pixels).").arg(largeur).arg(hauteur);
            return r;
        }
    }
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(r.pixels);
    if (desc && (desc->log2_chroma_w || desc->log2_chroma_h)) {
        r.w &= ~((1 << desc->log2_chroma_w) - 1);
        r.h &= ~((1 << desc->log2_chroma_h) - 1);
        if (r.w == 0 || r.h == 0)
            r.erreur = QString("Images trop petites pour ce codec (%1 x %2 pixels).").arg(largeur).arg(hauteur);
    }
    return r;
}

// The encoder's context set for the film (not opened).
AVCodecContext* contexte(const ParametresFilm& p, const Reglage& r, bool entete)
{
    AVCodecContext* c = avcodec_alloc_context3(r.codec);
    if (!c) return nullptr;
    c->width = r.w;
    c->height = r.h;
    c->pix_fmt = r.pixels;
    c->time_base = {1, r.ips};
    c->framerate = {r.ips, 1};
    c->thread_count = 0;  // as many threads as the encoder can use
    if (choix(p).conteneur == std::string_view("avi")) {
        // Every frame a key frame: players step back and seek to any of them.
        c->gop_size = 1;
        c->keyint_min = 0;  // Microsoft Video 1 counts by this one: a key frame after every other
        c->max_b_frames = 0;
    }
    if (const unsigned tag = choix(p).tag) c->codec_tag = tag;
    if (p.format == FormatFilm::AviDivx) {
        // A fixed, fine quantiser: thin lines and small texts stay readable.
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = FF_QP2LAMBDA * 3;
    }
    if (entete) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return c;
}

} // namespace

QString filmImpossible(const ParametresFilm& p, int largeur, int hauteur, int images)
{
    if (images > kImagesMax)
        return QString("Le film aurait %1 images : il en compte au plus %2.").arg(images).arg(kImagesMax);
    av_log_set_level(AV_LOG_QUIET);
    const Reglage r = reglage(p, largeur, hauteur);
    if (!r.erreur.isEmpty()) return r.erreur;
    // The encoder tried at that size: a size the format cannot take is told now.
    AVCodecContext* c = contexte(p, r, false);
    const int ouvert = c ? avcodec_open2(c, r.codec, nullptr) : AVERROR(ENOMEM);
    avcodec_free_context(&c);
    if (ouvert < 0)
        return QString("Le format de film choisi ne peut pas prendre des images de %1 x %2 pixels : choisissez une "
                       "taille plus petite ou un autre format.")
            .arg(largeur)
            .arg(hauteur);
    const QFileInfo cible(p.chemin);
    if (!QDir(cible.absolutePath()).exists())
        return "Le dossier « " + QDir::toNativeSeparators(cible.absolutePath()) + " » du film n'existe pas.";
    ecriture::EcritureSure essai(p.chemin);
    if (!essai.prete())
        return "Le film « " + QDir::toNativeSeparators(cible.absoluteFilePath()) + " » ne peut pas être écrit : " +
               essai.pourquoi() + ".";
    return {};
}

QSize tailleRecadree(const ParametresFilm& p, int largeur, int hauteur)
{
    ParametresFilm q = p;
    q.recadre = true;
    const Reglage r = reglage(q, largeur, hauteur);
    return r.erreur.isEmpty() ? QSize(r.w, r.h) : QSize();
}

namespace {

// The encoders an AVI can hold, that need no graphics card nor helper of their own. AV1
// is left out: its encoders take seconds for each frame of a drawing.
QList<const AVCodec*> candidatsAvi()
{
    QList<const AVCodec*> out;
    const AVOutputFormat* avi = av_guess_format("avi", nullptr, nullptr);
    void* it = nullptr;
    while (const AVCodec* c = av_codec_iterate(&it)) {
        if (!av_codec_is_encoder(c) || c->type != AVMEDIA_TYPE_VIDEO) continue;
        if (c->capabilities & (AV_CODEC_CAP_EXPERIMENTAL | AV_CODEC_CAP_HARDWARE | AV_CODEC_CAP_HYBRID)) continue;
        if (QByteArray(c->name).contains('_')) continue;  // h264_vaapi, mjpeg_qsv...
        if (c->id == AV_CODEC_ID_AV1) continue;
        if (avformat_query_codec(avi, c->id, FF_COMPLIANCE_NORMAL) != 1) continue;
        out.append(c);
    }
    return out;
}

// The usual encoders described in French; the others by FFmpeg's own name.
QString description(const AVCodec* c)
{
    static const QMap<QString, QString> kFrancais = {
        {"rawvideo", "non compressé"},
        {"mpeg4", "MPEG-4 partie 2 (DivX)"},
        {"libxvid", "MPEG-4 partie 2 (Xvid)"},
        {"msvideo1", "Microsoft Video 1"},
        {"msmpeg4", "Microsoft MPEG-4 version 3"},
        {"msmpeg4v2", "Microsoft MPEG-4 version 2"},
        {"wmv1", "WMV 7"},
        {"wmv2", "WMV 8"},
        {"mjpeg", "Motion JPEG (une image JPEG par image)"},
        {"ffv1", "FFV1, sans perte"},
        {"ffvhuff", "Huffyuv FFmpeg, sans perte"},
        {"huffyuv", "Huffyuv, sans perte"},
        {"utvideo", "Ut Video, sans perte"},
        {"magicyuv", "MagicYUV, sans perte"},
        {"zmbv", "Zip Motion Blocks, sans perte"},
        {"png", "PNG, sans perte"},
        {"libx264", "H.264"},
        {"libx264rgb", "H.264 en RVB"},
        {"libx265", "H.265 (HEVC)"},
        {"libvpx", "VP8"},
        {"libvpx-vp9", "VP9"},
        {"mpeg1video", "MPEG-1"},
        {"mpeg2video", "MPEG-2"},
        {"h263p", "H.263+"},
        {"h263", "H.263"},
        {"h261", "H.261"},
        {"cinepak", "Cinepak"},
        {"dvvideo", "DV"},
        {"jpeg2000", "JPEG 2000"},
        {"ljpeg", "JPEG sans perte"},
        {"jpegls", "JPEG-LS, sans perte"},
        {"flv", "Flash Video"},
        {"prores_ks", "Apple ProRes"},
        {"dnxhd", "Avid DNxHD"},
        {"snow", "Snow"},
    };
    const QString nom = QString::fromLatin1(c->name);
    return kFrancais.value(nom, QString::fromUtf8(c->long_name ? c->long_name : c->name));
}

} // namespace

QList<QPair<QString, QString>> encodeursAvi(const QString& image, int ips, QStringList* refuses)
{
    // Each one tried on the frame, as the film would be written: those that fail are left.
    QList<QPair<QString, QString>> out;
    QTemporaryDir essais;
    for (const AVCodec* c : candidatsAvi()) {
        ParametresFilm p;
        p.images = {image};
        p.chemin = essais.filePath(QString::fromLatin1(c->name) + ".avi");
        p.format = FormatFilm::AviCodec;
        p.codec = QString::fromLatin1(c->name);
        p.ips = ips;  // MPEG-1 and MPEG-2 take only a few rates
        QString pourquoi;
        if (essais.isValid() && ecritFilm(p, {}, &pourquoi)) out.append({p.codec, description(c)});
        else if (refuses) refuses->append(p.codec + " : " + pourquoi);
        QFile::remove(p.chemin);
    }
    return out;
}

namespace {

// Opens the film in `temporaire`: its container and stream, the encoder, the header
// written. The reason in French when it cannot.
QString ouvreFilm(Liberation& l, AVStream*& st, const ParametresFilm& p, const Reglage& rg,
                  const QByteArray& temporaire)
{
    const Choix ch = choix(p);
    int r = avformat_alloc_output_context2(&l.oc, nullptr, ch.conteneur, temporaire.constData());
    if (r < 0 || !l.oc) return "Problème création vidéo (" + texteErreur(r) + ").";
    st = avformat_new_stream(l.oc, nullptr);
    l.c = contexte(p, rg, l.oc->oformat->flags & AVFMT_GLOBALHEADER);
    if (!st || !l.c) return "Problème création vidéo.";
    AVDictionary* options = nullptr;
    r = avcodec_open2(l.c, rg.codec, &options);
    av_dict_free(&options);
    if (r < 0) return "Codec incompatible avec le format de l'image (" + texteErreur(r) + ").";
    avcodec_parameters_from_context(st->codecpar, l.c);
    if (ch.tag) st->codecpar->codec_tag = ch.tag;
    st->time_base = l.c->time_base;
    st->avg_frame_rate = {rg.ips, 1};
    r = avio_open(&l.oc->pb, temporaire.constData(), AVIO_FLAG_WRITE);
    if (r < 0) return "Ouverture du fichier '" + QDir::toNativeSeparators(p.chemin) + "' impossible.";
    AVDictionary* muxeur = nullptr;
    if (p.format == FormatFilm::AviBrut) av_dict_set(&muxeur, "flipped_raw_rgb", "1", 0);  // rows bottom-up, as DIBs
    r = avformat_write_header(l.oc, &muxeur);
    av_dict_free(&muxeur);
    if (r < 0) return "Problème création vidéo (" + texteErreur(r) + ").";
    return {};
}

// The frame the images are brought into, and the conversion from their `bits` per pixel
// to the encoder's pixels (none for a palette: indexePalette does it).
QString prepareImage(Liberation& l, const Reglage& rg, int bits)
{
    l.frame = av_frame_alloc();
    l.pkt = av_packet_alloc();
    l.frame->format = rg.pixels;
    l.frame->width = rg.w;
    l.frame->height = rg.h;
    if (av_frame_get_buffer(l.frame, 0) < 0) return "Mémoire insuffisante pour les images du film.";
    const AVPixelFormat source = bits == 32 ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24;
    if (rg.pixels != AV_PIX_FMT_PAL8) {
        l.sws = sws_getContext(rg.w, rg.h, source, rg.w, rg.h, rg.pixels, SWS_POINT, nullptr, nullptr, nullptr);
        if (!l.sws) return "Conversion des images impossible pour ce codec.";
    }
    return {};
}

// One image into the frame, in the encoder's pixels.
void versImage(Liberation& l, const cDIB& dib, const ParametresFilm& p, const Reglage& rg,
               const std::vector<std::uint32_t>& palette)
{
    // Rows from the top: a bottom-up bitmap is read from its last row backwards. An
    // uncompressed AVI keeps them bottom-up, as bitmaps are.
    const int stride = dib.Stride();
    const bool monte = dib.BottomUp() != (p.format == FormatFilm::AviBrut);
    const int hauteur = std::abs(dib.Height());
    const unsigned char* haut = dib.PointerToBits() + (monte ? std::ptrdiff_t(stride) * (hauteur - 1) : 0);
    const int pas = monte ? -stride : stride;
    if (rg.pixels == AV_PIX_FMT_PAL8) {
        indexePalette(haut, pas, dib.BitCount() / 8, rg.w, rg.h, palette, l.frame->data[0], l.frame->linesize[0]);
        std::memcpy(l.frame->data[1], palette.data(), 256 * 4);
    } else {
        const uint8_t* src[4] = {haut, nullptr, nullptr, nullptr};
        const int srcStride[4] = {pas, 0, 0, 0};
        sws_scale(l.sws, src, srcStride, 0, rg.h, l.frame->data, l.frame->linesize);
    }
}

// Writes the packets the encoder has ready; FFmpeg's error code, 0 when all went.
int ecritPaquets(Liberation& l, AVStream* st)
{
    while (true) {
        int e = avcodec_receive_packet(l.c, l.pkt);
        if (e == AVERROR(EAGAIN) || e == AVERROR_EOF) return 0;
        if (e < 0) return e;
        av_packet_rescale_ts(l.pkt, l.c->time_base, st->time_base);
        l.pkt->stream_index = st->index;
        e = av_interleaved_write_frame(l.oc, l.pkt);
        if (e < 0) return e;
    }
}

} // namespace

bool ecritFilm(const ParametresFilm& p, const std::function<bool(int, int)>& avance, QString* erreur)
{
    auto echec = [&](const QString& texte) {
        if (erreur) *erreur = texte;
        return false;
    };
    if (p.images.isEmpty()) return echec("Aucune image enregistrée. Création du fichier animation impossible.");
    av_log_set_level(AV_LOG_QUIET);  // what goes wrong is told in French, once
    QString lu;
    cDIB premiere([&](const QString& t, const QString&) { lu = t; });
    if (!premiere.CreateFromFile(p.images.first())) return echec(lu + "\r\nImpossible de charger l'image !");
    const int largeur = premiere.Width(), hauteur = std::abs(premiere.Height());
    const Reglage rg = reglage(p, largeur, hauteur);
    if (!rg.erreur.isEmpty()) return echec(rg.erreur);

    // The film goes to a temporary file beside its place.
    const QFileInfo cible(p.chemin);
    if (!QDir(cible.absolutePath()).exists())
        return echec("Le dossier « " + QDir::toNativeSeparators(cible.absolutePath()) + " » n'existe pas.");
    ecriture::EcritureSure ecriture(p.chemin);
    if (!ecriture.prete())
        return echec("Ouverture du fichier '" + QDir::toNativeSeparators(p.chemin) + "' impossible : " +
                     ecriture.pourquoi() + ".");
    const QByteArray& nomTemporaire = ecriture.temporaire();

    Liberation l;
    AVStream* st = nullptr;
    if (const QString pourquoi = ouvreFilm(l, st, p, rg, nomTemporaire); !pourquoi.isEmpty())
        return echec(pourquoi);
    std::vector<std::uint32_t> palette;
    if (rg.pixels == AV_PIX_FMT_PAL8) palette = paletteDuFilm(p.images, 256);
    const int bits = premiere.BitCount();
    if (const QString pourquoi = prepareImage(l, rg, bits); !pourquoi.isEmpty()) return echec(pourquoi);

    // The next frame is read while this one is encoded.
    const int total = int(p.images.size());
    QString luSuivant;
    cDIB autre([&](const QString& t, const QString&) { luSuivant = t; });
    cDIB* courant = &premiere;
    cDIB* suivant = &autre;
    std::future<bool> lecture;
    auto lit = [&](int i) {
        lecture = std::async(std::launch::async, [suivant, chemin = p.images[i]] { return suivant->CreateFromFile(chemin); });
    };
    if (total > 1) lit(1);
    for (int i = 0; i < total; ++i) {
        if (i > 0) {
            if (!lecture.get())
                return echec(luSuivant +
                             QString("\r\nL'image %1 n'a pas pu être lue : le film n'est pas enregistré.").arg(i + 1));
            std::swap(courant, suivant);
            if (i + 1 < total) lit(i + 1);
        }
        const cDIB& dib = *courant;
        if (dib.Width() != largeur || std::abs(dib.Height()) != hauteur || dib.BitCount() != bits)
            return echec(QString("L'image %1 n'a pas la taille des précédentes : le film n'est pas enregistré.").arg(i + 1));
        if (av_frame_make_writable(l.frame) < 0) return echec("Mémoire insuffisante pour les images du film.");
        versImage(l, dib, p, rg, palette);
        l.frame->pts = i;
        int r = avcodec_send_frame(l.c, l.frame);
        if (r >= 0) r = ecritPaquets(l, st);
        if (r < 0) {
            const QString systeme = ecriture.raisonDuDossier();
            return echec(QString("Écriture de l'image %1 du film impossible (%2).")
                             .arg(i + 1)
                             .arg(systeme.isEmpty() ? texteErreur(r) : systeme));
        }
        if (avance && !avance(i + 1, total)) return echec(QString());  // cancelled: nothing to tell
    }
    int r = avcodec_send_frame(l.c, nullptr);
    if (r >= 0) r = ecritPaquets(l, st);
    if (r >= 0) r = av_write_trailer(l.oc);
    if (r >= 0) r = avio_closep(&l.oc->pb);
    if (r < 0) {
        const QString systeme = ecriture.raisonDuDossier();
        return echec("Écriture du film impossible (" + (systeme.isEmpty() ? texteErreur(r) : systeme) + ").");
    }
    // Complete: it takes the film's place.
    if (!ecriture.remplace())
        return echec("Le film « " + QDir::toNativeSeparators(p.chemin) + " » ne peut pas remplacer l'ancien : " +
                     ecriture.pourquoi() + ".");
    return true;
}

namespace {

class Moteur final : public MoteurFilm {
public:
    QString filmImpossible(const ParametresFilm& p, int largeur, int hauteur, int images) override
    {
        return ffmpeg::filmImpossible(p, largeur, hauteur, images);
    }
    QSize tailleRecadree(const ParametresFilm& p, int largeur, int hauteur) override
    {
        return ffmpeg::tailleRecadree(p, largeur, hauteur);
    }
    QList<QPair<QString, QString>> encodeursAvi(const QString& image, int ips, QStringList* refuses) override
    {
        return ffmpeg::encodeursAvi(image, ips, refuses);
    }
    bool ecritFilm(const ParametresFilm& p, const std::function<bool(int, int)>& avance, QString* erreur) override
    {
        return ffmpeg::ecritFilm(p, avance, erreur);
    }
} moteur;

} // namespace

} // namespace recording::ffmpeg

ANIMACALC_MODULE(film, static_cast<recording::MoteurFilm*>(&recording::ffmpeg::moteur))
