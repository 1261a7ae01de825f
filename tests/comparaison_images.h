// Pictures compared as the rendering tests need: the share of pixels whose colour differs
// by more than `seuil` levels (red, green and blue added up); 1 when the sizes differ.
// The reference pictures are updated by running the tests with ANIMACALC_UPDATE_REFERENCES
// set: each test then writes its picture as the reference and fails, so that an update is
// never taken for a passing comparison; the next run without it compares.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cstdlib>

// The reference picture at `chemin`, or, in update mode, `image` written there and a null
// picture after a failure that says so.
inline QImage imageDeReference(const QImage& image, const QString& chemin)
{
    if (qEnvironmentVariableIsSet("ANIMACALC_UPDATE_REFERENCES")) {
        if (image.save(chemin))
            ADD_FAILURE() << "reference written, not compared: " << chemin.toStdString()
                          << " (run again without ANIMACALC_UPDATE_REFERENCES to compare)";
        else
            ADD_FAILURE() << "reference not written: " << chemin.toStdString();
        return {};
    }
    const QImage reference(chemin);
    if (reference.isNull()) ADD_FAILURE() << "missing reference " << chemin.toStdString();
    return reference;
}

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
