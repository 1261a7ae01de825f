// The sheet renders to an image and to a 24-bit BMP.
#include "../comparaison_images.h"
#include "fixture.h"
#include "render.h"

#include <QImage>
#include <QProcessEnvironment>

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

} // namespace
