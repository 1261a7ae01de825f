// The sheet renders to an image and to a 24-bit BMP.
#include "../comparaison_images.h"
#include "fixture.h"
#include "render.h"

#include <QImage>
#include <QProcessEnvironment>

#include <cmath>

namespace {

QString reference(const char* name) { return QString(FIXTURES_DIR) + "/host/fixtures/" + name; }

double difference(const QImage& a, const QImage& b) { return differenceImages(a, b); }

struct Render : HostFixture {};

TEST_F(Render, SliderCrankMatchesItsReferenceImage)
{
    auto doc = open(example("bielle-manivelle.drw"));
    QDir().mkpath(ARTEFACTS_DIR);
    const QString bmp = QString(ARTEFACTS_DIR) + "/bielle-manivelle.bmp";
    ASSERT_TRUE(doc->saveBMP(bmp, 840, 600));
    QImage shot(bmp);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(840, 600));
    shot.save(QString(ARTEFACTS_DIR) + "/bielle-manivelle.png");
    const QImage expected = imageDeReference(shot, reference("bielle-manivelle.png"));
    ASSERT_FALSE(expected.isNull());
    EXPECT_LT(difference(shot, expected), 0.005);

    // Moving the crank changes the picture where the mechanism is.
    ASSERT_EQ(drive(dim(doc, "Theta"), 2.5), host::setValueOk);
    doc->EditRebuild();
    ASSERT_TRUE(doc->saveBMP(bmp, 840, 600));
    EXPECT_GT(difference(QImage(bmp), expected), 0.001);
}

TEST_F(Render, BitmapIs24BitsBottomUp)
{
    auto doc = open(example("quatre-barres.drw"));
    QTemporaryDir tmp;
    const QString path = tmp.filePath("image.bmp");
    ASSERT_TRUE(doc->saveBMP(path, 101, 50));  // a width whose rows need padding
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    ASSERT_GE(b.size(), 54);
    auto u16 = [&](int at) { return quint8(b[at]) | quint8(b[at + 1]) << 8; };
    auto u32 = [&](int at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    EXPECT_EQ(b.left(2), "BM");
    EXPECT_EQ(u16(28), 24);
    EXPECT_EQ(u32(18), 101u);
    EXPECT_EQ(u32(22), 50u);
    EXPECT_EQ(u32(30), 0u);  // uncompressed
    EXPECT_EQ(b.size(), 54 + 304 * 50);
    EXPECT_FALSE(doc->saveBMP(tmp.filePath("absent/image.bmp"), 10, 10));
}

TEST_F(Render, HiddenLayersAndViewsAreLeftOut)
{
    auto doc = open(example("bielle-manivelle.drw"));
    QTemporaryDir tmp;
    const QString a = tmp.filePath("a.bmp"), b = tmp.filePath("b.bmp");
    ASSERT_TRUE(doc->saveBMP(a, 420, 300));
    doc->GetLayerManager()->GetLayer("Schema")->SetVisible(false);
    ASSERT_TRUE(doc->saveBMP(b, 420, 300));
    EXPECT_GT(difference(QImage(a), QImage(b)), 0.001);
    doc->GetLayerManager()->GetLayer("Schema")->SetVisible(true);
    ASSERT_TRUE(doc->saveBMP(b, 420, 300));
    EXPECT_EQ(difference(QImage(a), QImage(b)), 0);
}

TEST_F(Render, WhatIsShownIsBoxedAndFramed)
{
    auto doc = open(example("bielle-manivelle.drw"));
    auto d = host->internal(doc);
    const auto box = doc->GetVisibleBox();
    ASSERT_EQ(box.size(), 4u);
    const QRectF mm(QPointF(box[0], box[1]) * 1000, QPointF(box[2], box[3]) * 1000);
    // Every point on a visible layer lies in it; the paper is not part of it.
    const auto& m = d->model();
    for (const auto& p : m.sheet.points) {
        const int l = m.layerIndex(p.layer);
        if (l >= 0 && !m.layers[l].visible) continue;
        EXPECT_TRUE(mm.adjusted(-0.2, -0.2, 0.2, 0.2).contains(d->sketchToSheet(-1, {p.x, p.y}))) << p.id.toStdString();
    }
    EXPECT_LT(mm.width() * mm.height(), 0.8 * m.sheetSize.width() * m.sheetSize.height());

    // Framed on it without a window, the images show that box and a margin; an empty box
    // gives the whole sheet back.
    doc->ZoomToBox(box);
    EXPECT_TRUE(d->visibleArea().contains(mm));
    EXPECT_LT(d->visibleArea().width(), 1.2 * mm.width() + 5);
    doc->ZoomToBox({});
    EXPECT_TRUE(d->visibleArea().isEmpty());
    doc->ZoomToBox({0, std::nan(""), 1, 1});  // refused as a box: the whole sheet
    EXPECT_TRUE(d->visibleArea().isEmpty());

    // Hidden layers leave the box; nothing shown, no box.
    auto layers = doc->GetLayerManager();
    layers->GetLayer("Cotes_param")->SetVisible(false);
    const auto sans = doc->GetVisibleBox();
    ASSERT_EQ(sans.size(), 4u);
    EXPECT_LE(sans[2] - sans[0], box[2] - box[0] + 1e-9);
    for (const QString& nom : layers->GetLayerList()) layers->GetLayer(nom)->SetVisible(false);
    EXPECT_TRUE(doc->GetVisibleBox().empty());
}

} // namespace
