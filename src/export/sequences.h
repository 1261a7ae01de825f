// The sequence commands of the tool window: the workbook of the results (SauveSeqXL),
// opened in the desktop's spreadsheet (VisuExcel), and a copy of the results file under a
// name of the user's (SauveSeq), also left in the product folder.
#pragma once

#include <QObject>
#include <QString>

namespace app {
class Form1;
}

namespace exportation {

class Sequences : public QObject {
    Q_OBJECT
public:
    explicit Sequences(app::Form1& form);

    bool exporteClasseur();    // SauveSeqXL
    bool montreClasseur();     // VisuExcel
    bool sauveSequence();      // SauveSeq
    const QString& dernierClasseur() const { return classeur_; }

private:
    QString proposition(const QString& extension) const;  // beside the drawing, named after it
    app::Form1& f_;
    QString classeur_;
};

// Copies a file through a temporary one renamed over the target: a copy that fails leaves
// the target as it was. False with *erreur (French) on failure.
bool copieSure(const QString& source, const QString& cible, QString* erreur);

} // namespace exportation
