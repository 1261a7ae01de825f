// The program's own bitmap reader: one uncompressed BMP file at a time, its headers as
// they stand in the file and its pixel bytes, for the film to be made of.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace recording {

class cDIB {
public:
    // Shows a message (text, title); the reader tells why a file was refused through it.
    using Message = std::function<void(const QString& texte, const QString& titre)>;
    explicit cDIB(Message message = {}) : message_(std::move(message)) {}

    // True when the bitmap was read; false after its message was shown, the object then
    // holding what it held before.
    bool CreateFromFile(const QString& path);

    std::uint16_t FileType() const { return fileType_; }
    std::uint32_t SizeFileHeader() const { return sizeFileHeader_; }
    std::uint16_t Reserved1() const { return reserved1_; }
    std::uint16_t Reserved2() const { return reserved2_; }
    std::uint32_t BitOffset() const { return bitOffset_; }
    std::uint32_t SizeInfoHeader() const { return sizeInfoHeader_; }
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    std::uint16_t Planes() const { return planes_; }
    std::uint16_t BitCount() const { return bitCount_; }
    std::uint32_t Compression() const { return compression_; }
    std::uint32_t SizeImage() const { return sizeImage_; }
    std::int32_t XPPM() const { return xppm_; }
    std::int32_t YPPM() const { return yppm_; }
    std::uint32_t ClrUsed() const { return clrUsed_; }
    std::uint32_t ClrImportant() const { return clrImportant_; }

    // Valid until the next read into this object.
    const unsigned char* PointerToBits() const { return reinterpret_cast<const unsigned char*>(bits_.constData()); }
    const unsigned char* PointerToBitmapInfo() const
    {
        return reinterpret_cast<const unsigned char*>(info_.constData());
    }
    std::uint32_t SizeBitmapInfo() const { return std::uint32_t(info_.size()); }

    // Bytes from one pixel row to the next (rows padded to four bytes), and whether the
    // rows run from the bottom up (a positive height).
    int Stride() const { return ((width_ * bitCount_ + 31) / 32) * 4; }
    bool BottomUp() const { return height_ > 0; }

private:
    bool refuse(const QString& texte, const QString& path);

    Message message_;
    std::uint16_t fileType_ = 0, reserved1_ = 0, reserved2_ = 0, planes_ = 0, bitCount_ = 0;
    std::uint32_t sizeFileHeader_ = 0, bitOffset_ = 0, sizeInfoHeader_ = 0, compression_ = 0, sizeImage_ = 0;
    std::uint32_t clrUsed_ = 0, clrImportant_ = 0;
    std::int32_t width_ = 0, height_ = 0, xppm_ = 0, yppm_ = 0;
    QByteArray bits_, info_;
};

} // namespace recording
