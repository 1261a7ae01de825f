/*
 * Builds a modal form that lets the user edit a DrawingProperties value and then reads it back.
 * The constructor fills four scale rows of two line edits each, a combo of the document's layer
 * names and a two-column table of dimension descriptions. properties() assembles a new
 * DrawingProperties from whatever the widgets hold at that moment. The caller runs exec() and
 * calls properties() after acceptance. Nothing is checked here, so every field comes back exactly
 * as typed.
 */
#include "drawing_properties_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace drawing {

DrawingPropertiesDialog::DrawingPropertiesDialog(const DrawingProperties& p, const Document& doc, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("ProprietesDessin");
    setWindowTitle("Propriétés du dessin");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Builds one row reading "drawn mm pour real unit". The two new edits are stored through the
    // member pointers passed as a and b, which is where properties() later reads them. Object
    // names add a suffix to the given base: "echelleSchema" gives "echelleSchemaDessin" and
    // "echelleSchemaReel".
    auto pair = [&](const char* label, const QString& drawn, const QString& real, const char* unit,
                    QLineEdit** a, QLineEdit** b, const char* name) {
        auto* row = new QHBoxLayout;
        *a = new QLineEdit(drawn);
        *b = new QLineEdit(real);
        (*a)->setObjectName(QString(name) + "Dessin");
        (*b)->setObjectName(QString(name) + "Reel");
        row->addWidget(*a);
        row->addWidget(new QLabel("mm pour"));
        row->addWidget(*b);
        row->addWidget(new QLabel(unit));
        form->addRow(label, row);
    };
    pair("Échelle du schéma", p.schemaDrawn, p.schemaReal, "mm", &schemaDrawn_, &schemaReal_, "echelleSchema");
    pair("Échelle des efforts", p.forceDrawn, p.forceReal, "N", &forceDrawn_, &forceReal_, "echelleEfforts");
    pair("Échelle des vitesses", p.speedDrawn, p.speedReal, "m/s", &speedDrawn_, &speedReal_, "echelleVitesses");
    pair("Échelle des accélérations", p.accelDrawn, p.accelReal, "m/s²", &accelDrawn_, &accelReal_,
         "echelleAccelerations");
    defaultLayer_ = new QComboBox;
    defaultLayer_->setObjectName("calqueParDefaut");
    for (const auto& l : doc.layers) defaultLayer_->addItem(l.name);
    // If p.defaultLayer matches no layer, this non-editable combo stays on its first item, so
    // properties() returns that layer's name instead. With no layers at all it returns an empty
    // name.
    defaultLayer_->setCurrentText(p.defaultLayer);
    form->addRow("Calque du schéma", defaultLayer_);
    layout->addLayout(form);
    layout->addWidget(new QLabel("Descriptions des cotes paramètres :"));
    // There is one row per description, in the order of p.descriptions. Column 0 holds the
    // dimension's name and is made read-only below; column 1 holds the editable description.
    descriptions_ = new QTableWidget(int(p.descriptions.size()), 2);
    descriptions_->setObjectName("descriptionsCotes");
    descriptions_->setHorizontalHeaderLabels({"Cote", "Description"});
    descriptions_->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < int(p.descriptions.size()); ++i) {
        auto* name = new QTableWidgetItem(p.descriptions[i].first);
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        descriptions_->setItem(i, 0, name);
        descriptions_->setItem(i, 1, new QTableWidgetItem(p.descriptions[i].second));
    }
    layout->addWidget(descriptions_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(480, 420);
}

DrawingProperties DrawingPropertiesDialog::properties() const
{
    DrawingProperties p;
    p.schemaDrawn = schemaDrawn_->text();
    p.schemaReal = schemaReal_->text();
    p.forceDrawn = forceDrawn_->text();
    p.forceReal = forceReal_->text();
    p.speedDrawn = speedDrawn_->text();
    p.speedReal = speedReal_->text();
    p.accelDrawn = accelDrawn_->text();
    p.accelReal = accelReal_->text();
    p.defaultLayer = defaultLayer_->currentText();
    // Rows are read back in table order, so the result lists the descriptions in the order they
    // arrived. A missing description cell yields an empty string.
    for (int i = 0; i < descriptions_->rowCount(); ++i)
        p.descriptions.emplace_back(descriptions_->item(i, 0)->text(),
                                    descriptions_->item(i, 1) ? descriptions_->item(i, 1)->text() : QString());
    return p;
}

} // namespace drawing
