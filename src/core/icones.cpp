#include "icones.h"

#include <QIconEngine>
#include <QPainter>

namespace app {

namespace {

// Stands for the icon of an SVG file, which it reads at its first use.
class IconeDifferee final : public QIconEngine {
public:
    explicit IconeDifferee(QString chemin) : chemin_(std::move(chemin)) {}
    void paint(QPainter* p, const QRect& r, QIcon::Mode mode, QIcon::State etat) override
    {
        vraie().paint(p, r, Qt::AlignCenter, mode, etat);
    }
    // Sizes in device pixels, as QIcon asks its engine: the icon read is asked at ratio 1.
    QPixmap pixmap(const QSize& taille, QIcon::Mode mode, QIcon::State etat) override
    {
        return vraie().pixmap(taille, 1.0, mode, etat);
    }
    QSize actualSize(const QSize& taille, QIcon::Mode mode, QIcon::State etat) override
    {
        return vraie().actualSize(taille, mode, etat);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State etat) override
    {
        return vraie().availableSizes(mode, etat);
    }
    QIconEngine* clone() const override { return new IconeDifferee(chemin_); }
    QString key() const override { return QStringLiteral("IconeDifferee"); }
    bool isNull() override { return false; }

private:
    QIcon& vraie()
    {
        if (vraie_.isNull()) vraie_ = QIcon(chemin_);
        return vraie_;
    }
    QString chemin_;
    QIcon vraie_;
};

} // namespace

QIcon icone(const QString& nom) { return QIcon(new IconeDifferee(":/icones/" + nom + ".svg")); }

} // namespace app
