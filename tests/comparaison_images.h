// Pictures compared as the rendering tests need: the share of pixels whose colour differs
// by more than `seuil` levels (red, green and blue added up); 1 when the sizes differ.
#pragma once

#include <QImage>

#include <cstdlib>

inline double differenceImages(const QImage& a, const QImage& b, int seuil = 48)
{
    if (a.size() != b.size()) return 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    long differents = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > seuil)
                ++differents;
        }
    return double(differents) / (x.width() * x.height());
}
