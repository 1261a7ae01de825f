// Recording: the "Camera" key of the player opens the capture size dialog when pressed and
// the film dialog when released; in between, every position shown becomes a frame.
#pragma once

#include <QObject>
#include <QPointer>

#include "dialogues.h"

namespace app {
class Form1;
}

namespace recording {


class Enregistrement : public QObject {
    Q_OBJECT
public:
    explicit Enregistrement(app::Form1& form);
    ~Enregistrement() override;  // closes the dialogs (they have no parent: the tool window is disabled)

    // Called by the player after every position it shows.
    void EnregImage();
    void cameraPressee();
    void cameraRelachee();

    InitCamera* initCamera() const { return init_; }
    EnregCamera* enregCamera() const { return film_; }

private:
    void place(QWidget* dialogue);
    app::Form1& f_;
    QPointer<InitCamera> init_;
    QPointer<EnregCamera> film_;
};

} // namespace recording
