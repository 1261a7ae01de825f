/*
 * Reads one uncompressed 24- or 32-bit BMP into memory after checking its headers against the
 * file's size. CreateFromFile checks everything in local variables and assigns the members only at
 * the end, so a refused file leaves the object as it was. Each refusal goes through refuse, which
 * passes the reason and the path to the message callback and returns false.
 */
#include "cdib.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstdlib>

namespace recording {

namespace {

constexpr std::uint16_t kBM = 19778;            // "BM" read as a little-endian number
constexpr std::int64_t kLargestImage = 1 << 30;  // bytes of pixels; a film frame is far less

} // namespace

bool cDIB::refuse(const QString& texte, const QString& path)
{
    // Without a callback the refusal is silent; the title passed is always empty.
    if (message_) message_(texte + "\r\n" + path, QString());
    return false;
}

bool cDIB::CreateFromFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return refuse("Le fichier image n'existe pas :", path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (f.error() == QFileDevice::PermissionsError)
            return refuse("Le fichier image est verrouillé, accès impossible :", path);
        return refuse("Lecture du fichier image impossible (" + f.errorString() + ") :", path);
    }
    const qint64 length = f.size();
    // The 14-byte file header followed by the 40-byte info header. u16(0) is read only once at
    // least 2 bytes are there, and every other field only after the 54-byte check.
    const QByteArray head = f.read(54);
    auto u16 = [&](int at) { return qFromLittleEndian<quint16>(head.constData() + at); };
    auto u32 = [&](int at) { return qFromLittleEndian<quint32>(head.constData() + at); };
    auto i32 = [&](int at) { return qFromLittleEndian<qint32>(head.constData() + at); };
    if (head.size() < 2 || u16(0) != kBM) return refuse("Le fichier n'est pas une image BMP lisible :", path);
    if (head.size() < 54) return refuse("Le fichier image est tronqué (en-tête incomplet) :", path);

    const std::uint32_t bitOffset = u32(10), sizeInfo = u32(14);
    const std::int32_t width = i32(18), height = i32(22);
    const std::uint16_t bitCount = u16(28);
    const std::uint32_t compression = u32(30);
    // The pixels must start after both headers and no later than the end of the file.
    if (sizeInfo < 40 || bitOffset < 14 + sizeInfo || bitOffset > length)
        return refuse("Le fichier image a un en-tête incohérent :", path);
    // A negative height means the rows run from the top down; INT32_MIN is excluded because
    // std::abs cannot negate it.
    if (width <= 0 || height == 0 || height == INT32_MIN || width > 32767 || std::abs(height) > 32767)
        return refuse(QString("Les dimensions de l'image (%1 x %2 pixels) sont impossibles :").arg(width).arg(height), path);
    if ((bitCount != 24 && bitCount != 32) || compression != 0)
        return refuse(QString("Format d'image non pris en charge (%1 bits par pixel, compression %2) ; seules les "
                              "images de 24 ou 32 bits non compressées sont lues :")
                          .arg(bitCount)
                          .arg(compression),
                      path);
    // Rows are padded to 4 bytes: a width of 101 at 24 bits gives (2424 + 31) / 32 * 4 = 304 bytes
    // per row.
    const std::int64_t needed = std::int64_t(((width * bitCount + 31) / 32) * 4) * std::abs(height);
    std::int64_t sizeImage = u32(34);
    if (sizeImage == 0) sizeImage = needed;  // as the format defines it for uncompressed rows
    if (sizeImage < needed || sizeImage > kLargestImage)
        return refuse("La taille des pixels de l'image ne correspond pas à ses dimensions :", path);
    if (bitOffset + sizeImage > length) return refuse("Le fichier image est tronqué (pixels incomplets) :", path);

    f.seek(14);
    // Everything between the file header and the pixels is kept as the bitmap info, including any
    // bytes past the 40-byte info header.
    QByteArray infoBytes = f.read(bitOffset - 14);
    f.seek(bitOffset);
    QByteArray bits = f.read(sizeImage);
    if (infoBytes.size() != qsizetype(bitOffset - 14) || bits.size() != sizeImage)
        return refuse("Le fichier image est tronqué :", path);

    fileType_ = u16(0);
    sizeFileHeader_ = u32(2);
    reserved1_ = u16(6);
    reserved2_ = u16(8);
    bitOffset_ = bitOffset;
    sizeInfoHeader_ = sizeInfo;
    width_ = width;
    height_ = height;
    planes_ = u16(26);
    bitCount_ = bitCount;
    compression_ = compression;
    sizeImage_ = std::uint32_t(sizeImage);
    xppm_ = i32(38);
    yppm_ = i32(42);
    clrUsed_ = u32(46);
    clrImportant_ = u32(50);
    info_ = std::move(infoBytes);
    bits_ = std::move(bits);
    return true;
}

} // namespace recording
