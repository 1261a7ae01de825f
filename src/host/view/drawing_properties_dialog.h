// "Propriétés du dessin": the scales of the schema, the forces and the velocities, the
// default layer, and the descriptions of the parameter dimensions.
#pragma once

#include "editor.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace drawing {

class DrawingPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    DrawingPropertiesDialog(const DrawingProperties& p, const Document& doc, QWidget* parent = nullptr);
    DrawingProperties properties() const;

private:
    QLineEdit *schemaDrawn_, *schemaReal_, *forceDrawn_, *forceReal_, *speedDrawn_, *speedReal_, *accelDrawn_,
        *accelReal_;
    QComboBox* defaultLayer_;
    QTableWidget* descriptions_;
};

} // namespace drawing
