// A picture box that reports its presses, moves and releases to the tool window, with the
// pointer position in twips from its corner.
#pragma once

#include <QLabel>

namespace app {

class Form1;

class BoutonImage : public QLabel {
    Q_OBJECT
public:
    BoutonImage(Form1* form, QString prefixe, QWidget* parent);
    const QString& prefixe() const { return prefixe_; }  // "QUIT" or "HELP"
    void montre(bool enfonce);                           // shows "<prefixe>ON" or "<prefixe>OFF"
    QString image() const { return image_; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    Form1* form_;
    QString prefixe_, image_;
};

} // namespace app
