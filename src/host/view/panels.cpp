/*
 * Two side panels that mirror the selected drawing and send the user's changes back as edits. Each
 * panel's show() records the document and the edit runner, then refills its boxes with filling_
 * set, so the change signals that filling raises are ignored rather than sent back as edits. Every
 * handler wraps its change in a lambda on Editor and hands it to run_, so show() has to be called
 * before any edit can be sent. The properties panel stacks one page per kind of selection and keys
 * its edits on serial_, the serial of the item shown. The layers panel lists every layer with its
 * visibility and edits the one chosen in the list.
 */
#include "panels.h"
#include "icons.h"
#include "drawing_doc.h"
#include "editor.h"
#include "host.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace drawing {

namespace {

QLocale numbers()
{
    // Group separators are left out, so 1234.5 is shown as 1234.5 and not split into groups, and
    // the same text can be read back.
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

// Reads a number in the user's locale first, then with the comma turned into a point. For example,
// "3.5" fails in a French locale, and the second try reads it as 3.5. Returns false when both
// fail.
bool parseNumber(const QString& text, double* v)
{
    bool ok = false;
    *v = numbers().toDouble(text.trimmed(), &ok);
    if (!ok) *v = QString(text.trimmed()).replace(',', '.').toDouble(&ok);
    return ok;
}

} // namespace

PropertiesPanel::PropertiesPanel(QObject*)
{
    setObjectName("Proprietes");
    auto* layout = new QVBoxLayout(this);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_);
    // The stretch keeps the pages at the top and the spare height below them.
    layout->addStretch();

    nothing_ = new QLabel("Sélectionnez une cote, un point, une note ou des éléments du dessin.");
    nothing_->setWordWrap(true);
    // Page 0; show() returns to it when nothing editable is selected.
    pages_->addWidget(nothing_);

    addDimensionPage();
    addPointPage();
    addNotePage();
    addSelectionPage();
    connectEdits();
}

// The pages, in the order of the stack: nothing selected first (made above), then a
// dimension, a point, a note, several entities.
void PropertiesPanel::addDimensionPage()
{
    // Page 1. Its look boxes (layer, colour, prefix, decimals, shown value) are sent together as
    // one DimensionLook.
    auto* dim = new QWidget;
    auto* df = new QFormLayout(dim);
    dimName_ = new QLineEdit;
    dimName_->setObjectName("coteNom");
    dimValue_ = new QLineEdit;
    dimValue_->setObjectName("coteValeur");
    dimDriving_ = new QCheckBox("Pilotante (impose la géométrie)");
    dimDriving_->setObjectName("cotePilotante");
    dimLayer_ = new QComboBox;
    dimLayer_->setObjectName("coteCalque");
    dimColour_ = new QLineEdit;
    dimColour_->setObjectName("coteCouleur");
    dimPrefix_ = new QLineEdit;
    dimPrefix_->setObjectName("cotePrefixe");
    dimDecimals_ = new QSpinBox;
    dimDecimals_->setObjectName("coteDecimales");
    dimDecimals_->setRange(0, 10);
    dimShow_ = new QCheckBox("Afficher la valeur");
    dimShow_->setObjectName("coteAfficheValeur");
    df->addRow("Nom", dimName_);
    df->addRow("Valeur", dimValue_);
    df->addRow(dimDriving_);
    df->addRow("Calque", dimLayer_);
    df->addRow("Couleur", dimColour_);
    df->addRow("Préfixe", dimPrefix_);
    df->addRow("Décimales", dimDecimals_);
    df->addRow(dimShow_);
    pages_->addWidget(dim);
}

void PropertiesPanel::addPointPage()
{
    auto* pt = new QWidget;
    auto* pf = new QFormLayout(pt);
    pointName_ = new QLabel;
    pointFixed_ = new QCheckBox("Fixe");
    pointFixed_->setObjectName("pointFixe");
    pointLayer_ = new QComboBox;
    pointLayer_->setObjectName("pointCalque");
    pf->addRow("Point", pointName_);
    pf->addRow(pointFixed_);
    pf->addRow("Calque", pointLayer_);
    pages_->addWidget(pt);
}

void PropertiesPanel::addNotePage()
{
    auto* note = new QWidget;
    auto* nf = new QFormLayout(note);
    noteText_ = new QLineEdit;
    noteText_->setObjectName("noteTexte");
    noteLayer_ = new QComboBox;
    noteLayer_->setObjectName("noteCalque");
    nf->addRow("Texte", noteText_);
    nf->addRow("Calque", noteLayer_);
    pages_->addWidget(note);
}

void PropertiesPanel::addSelectionPage()
{
    auto* many = new QWidget;
    auto* mf = new QFormLayout(many);
    manyLabel_ = new QLabel;
    manyLayer_ = new QComboBox;
    manyLayer_->setObjectName("selectionCalque");
    mf->addRow(manyLabel_);
    mf->addRow("Calque", manyLayer_);
    pages_->addWidget(many);
}

// Each box's edit goes to the editor; none while the boxes are being filled.
void PropertiesPanel::connectEdits()
{
    // Rebuilds the whole look from all five boxes, so a change to any one box sends them all,
    // keyed on the dimension shown.
    auto look = [this] {
        if (filling_) return;
        DimensionLook l;
        l.layer = dimLayer_->currentText();
        l.colour = dimColour_->text().trimmed();
        l.prefix = dimPrefix_->text();
        l.decimals = dimDecimals_->value();
        l.showValue = dimShow_->isChecked();
        run_([s = serial_, l](Editor& e) { return e.setLook(s, l); });
    };
    connect(dimName_, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also fires when focus leaves the box; the comparison with the stored
        // name sends a rename only when the text actually differs.
        if (filling_ || !doc_) return;
        const Located* l = doc_->find(serial_);
        if (l && l->dimension() && l->dimension()->name != dimName_->text())
            run_([s = serial_, n = dimName_->text()](Editor& e) { return e.rename(s, n); });
    });
    // Only Return applies a value, so leaving the box does not drive the geometry. Text that
    // cannot be read is still sent, as NaN, and the edit reports false.
    connect(dimValue_, &QLineEdit::returnPressed, this, [this] {
        if (filling_ || !doc_) return;
        double v = 0;
        const QString text = dimValue_->text();
        run_([s = serial_, text, &v](Editor& e) {
            if (!parseNumber(text, &v)) {
                e.setValue(s, qQNaN());
                return false;
            }
            return e.setValue(s, v);
        });
    });
    connect(dimDriving_, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_) run_([s = serial_, on](Editor& e) { return e.setDriving(s, on); });
    });
    connect(dimLayer_, &QComboBox::activated, this, look);
    connect(dimColour_, &QLineEdit::editingFinished, this, look);
    connect(dimPrefix_, &QLineEdit::editingFinished, this, look);
    connect(dimDecimals_, &QSpinBox::valueChanged, this, look);
    connect(dimShow_, &QCheckBox::toggled, this, look);
    connect(pointFixed_, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_) run_([s = serial_, on](Editor& e) { return e.setFixed(s, on); });
    });
    connect(noteText_, &QLineEdit::editingFinished, this, [this] {
        if (filling_ || !doc_) return;
        const Located* l = doc_->find(serial_);
        if (l && l->note() && l->note()->text != noteText_->text())
            run_([s = serial_, t = noteText_->text()](Editor& e) { return e.setNoteText(s, t); });
    });
    // Returns a handler bound to one combo box. The page selects only which box is read: every
    // selected item that has a serial and is not a relation moves to the layer chosen.
    auto toLayer = [this](QComboBox* box) {
        return [this, box] {
            if (filling_ || !doc_) return;
            std::vector<std::uint64_t> sel;
            for (const auto& s : doc_->selection())
                if (s.serial && s.type != selRelationType) sel.push_back(s.serial);
            run_([sel, layer = box->currentText()](Editor& e) { return e.moveToLayer(sel, layer); });
        };
    };
    connect(pointLayer_, &QComboBox::activated, this, toLayer(pointLayer_));
    connect(noteLayer_, &QComboBox::activated, this, toLayer(noteLayer_));
    connect(manyLayer_, &QComboBox::activated, this, toLayer(manyLayer_));
}

void PropertiesPanel::fillLayers(QComboBox* box, const QString& current)
{
    // The list is rebuilt from the model's layers, each with its colour swatch. A name missing
    // from the model, such as one shared by no layer when items differ, is appended so the box can
    // still show it.
    box->clear();
    for (const auto& l : doc_->model().layers) box->addItem(swatchIcon(l.colour), l.name);
    if (box->findText(current) < 0) box->addItem(current);
    box->setCurrentText(current);
}

void PropertiesPanel::show(DrawingDoc* doc, RunEdit run)
{
    doc_ = doc;
    run_ = std::move(run);
    // Stays set until the end, so every setText, setChecked and setValue below is ignored by the
    // handlers in connectEdits.
    filling_ = true;
    // Reset so that no stale serial is kept when the page shown has no single item.
    serial_ = 0;
    std::vector<Selected> sel;
    if (doc)
        for (const auto& s : doc->selection())
            if (s.serial && s.type != selRelationType && doc->find(s.serial)) sel.push_back(s);
    const Located* one = sel.size() == 1 ? doc->find(sel[0].serial) : nullptr;
    if (sel.empty()) {
        pages_->setCurrentIndex(0);
    } else if (one && one->dimension()) {
        const Dimension& d = *one->dimension();
        serial_ = d.serial;
        // A box that has focus is left as it is, so a refresh does not overwrite what the user is
        // typing.
        if (!dimName_->hasFocus()) dimName_->setText(d.name);
        // The value comes from the document, rounded to the dimension's decimals: 12.3456 with 2
        // decimals shows as 12.35.
        if (!dimValue_->hasFocus()) dimValue_->setText(numbers().toString(doc->value(*one), 'f', d.decimals));
        dimDriving_->setChecked(d.driving);
        fillLayers(dimLayer_, d.layer);
        if (!dimColour_->hasFocus()) dimColour_->setText(d.colour);
        if (!dimPrefix_->hasFocus()) dimPrefix_->setText(d.prefix);
        dimDecimals_->setValue(d.decimals);
        dimShow_->setChecked(d.showValue);
        pages_->setCurrentIndex(1);
    } else if (one && one->point()) {
        const Point& p = *one->point();
        serial_ = p.serial;
        QString name = p.id;
        for (const auto& n : one->sketch->notes)
            if (n.attachedTo == p.id) name = n.text + " (" + p.id + ")";
        pointName_->setText(name);
        pointFixed_->setChecked(p.fixed);
        fillLayers(pointLayer_, p.layer);
        pages_->setCurrentIndex(2);
    } else if (one && one->note()) {
        serial_ = one->note()->serial;
        if (!noteText_->hasFocus()) noteText_->setText(one->note()->text);
        fillLayers(noteLayer_, one->note()->layer);
        pages_->setCurrentIndex(3);
    } else {
        // Several items (or a segment): their layer when they share one.
        QString common;
        bool same = true;
        for (const auto& s : sel) {
            const Located* l = doc->find(s.serial);
            const QString layer = l->point()       ? l->point()->layer
                                  : l->segment()   ? l->segment()->layer
                                  : l->dimension() ? l->dimension()->layer
                                                   : l->note()->layer;
            // The first layer met becomes the reference, and one difference clears same, so the
            // box then shows no layer.
            if (common.isEmpty()) common = layer;
            same &= layer == common;
        }
        manyLabel_->setText(sel.size() == 1 ? QString("Un élément sélectionné")
                                            : QString("%1 éléments sélectionnés").arg(sel.size()));
        fillLayers(manyLayer_, same ? common : QString());
        pages_->setCurrentIndex(4);
    }
    filling_ = false;
}

LayersPanel::LayersPanel(QObject*)
{
    setObjectName("Calques");
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget;
    list_->setObjectName("listeCalques");
    layout->addWidget(list_);
    auto* form = new QFormLayout;
    name_ = new QLineEdit;
    name_->setObjectName("calqueNom");
    name_->setPlaceholderText("Nom du calque");
    colour_ = new QLineEdit;
    colour_->setObjectName("calqueCouleur");
    style_ = new QComboBox;
    style_->setObjectName("calqueStyle");
    style_->addItems({"Continu", "Tirets", "Pointillés", "Tiret-point", "Tiret-point-point"});
    thickness_ = new QSpinBox;
    thickness_->setObjectName("calqueEpaisseur");
    thickness_->setRange(0, 10);
    form->addRow("Nom", name_);
    form->addRow("Couleur", colour_);
    form->addRow("Style", style_);
    form->addRow("Épaisseur", thickness_);
    layout->addLayout(form);
    auto* buttons = new QGridLayout;
    int placed = 0;
    // Places the buttons two per row in creation order: Nouveau and Renommer on the first row,
    // Supprimer and Courant on the second.
    auto button = [&](const char* text, const char* name, const char* tip) {
        auto* b = new QPushButton(text);
        b->setObjectName(name);
        b->setToolTip(tip);
        buttons->addWidget(b, placed / 2, placed % 2);
        ++placed;
        return b;
    };
    QPushButton* add = button("Nouveau", "calqueNouveau", "Créer un calque du nom tapé");
    QPushButton* rename = button("Renommer", "calqueRenommer", "Donner le nom tapé au calque choisi");
    QPushButton* remove = button("Supprimer", "calqueSupprimer", "Supprimer le calque choisi, s'il est vide");
    QPushButton* current = button("Courant", "calqueCourant", "Dessiner désormais sur le calque choisi");
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, [this] {
        // A blank colour box gives a new layer in black, "#000000".
        const QString colour = colour_->text().trimmed().isEmpty() ? QString("#000000") : colour_->text().trimmed();
        run_([n = name_->text(), colour](Editor& e) { return e.addLayer(n, colour); });
    });
    connect(rename, &QPushButton::clicked, this, [this] {
        // Renames the layer chosen in the list to the typed name, both read when the button is
        // clicked.
        run_([from = selected(), to = name_->text()](Editor& e) { return e.renameLayer(from, to); });
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        run_([n = selected()](Editor& e) { return e.removeLayer(n); });
    });
    connect(current, &QPushButton::clicked, this, [this] {
        run_([n = selected()](Editor& e) { return e.setCurrentLayer(n); });
    });
    // Colour, style index and thickness are sent together for the chosen layer; nothing is sent
    // without a chosen layer.
    auto look = [this] {
        if (filling_ || selected().isEmpty()) return;
        run_([n = selected(), c = colour_->text().trimmed(), s = style_->currentIndex(), t = thickness_->value()](Editor& e) {
            return e.setLayerLook(n, c, s, t);
        });
    };
    connect(colour_, &QLineEdit::editingFinished, this, look);
    connect(style_, &QComboBox::activated, this, look);
    connect(thickness_, &QSpinBox::valueChanged, this, look);
    // Choosing another row refills the boxes with that layer's look; show() keeps the chosen row
    // across its rebuild.
    connect(list_, &QListWidget::currentRowChanged, this, [this] {
        if (filling_ || !doc_) return;
        show(doc_, run_);
    });
    // Fires when a check box is toggled; the item's text names the layer and its check state gives
    // the visibility.
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (filling_) return;
        run_([n = item->text(), on = item->checkState() == Qt::Checked](Editor& e) { return e.setLayerVisible(n, on); });
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        run_([n = item->text()](Editor& e) { return e.setCurrentLayer(n); });
    });
}

QString LayersPanel::selected() const { return list_->currentItem() ? list_->currentItem()->text() : QString(); }

void LayersPanel::show(DrawingDoc* doc, RunEdit run)
{
    doc_ = doc;
    run_ = std::move(run);
    filling_ = true;
    // The chosen layer's name is kept before the list is cleared, so the same layer is chosen
    // again after the rebuild.
    const QString keep = selected();
    list_->clear();
    // Without a document the panel is disabled and the list stays empty.
    setEnabled(doc != nullptr);
    if (doc) {
        const Document& m = doc->model();
        for (const auto& l : m.layers) {
            auto* item = new QListWidgetItem(swatchIcon(l.colour), l.name, list_);
            // Checkable items carry each layer's visibility; the current layer is drawn in bold.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(l.visible ? Qt::Checked : Qt::Unchecked);
            item->setToolTip(l.description);
            if (l.name == m.currentLayer) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
        }
        // The row is the kept layer, else the current layer, else row 0. setCurrentRow's signal is
        // ignored here because filling_ is set.
        const int at = m.layerIndex(keep.isEmpty() ? m.currentLayer : keep);
        list_->setCurrentRow(at >= 0 ? at : 0);
        const int i = m.layerIndex(selected());
        if (i >= 0) {
            if (!colour_->hasFocus()) colour_->setText(m.layers[i].colour);
            // Clamped to 0..4, the five entries of the style box.
            style_->setCurrentIndex(std::clamp(m.layers[i].style, 0, 4));
            thickness_->setValue(m.layers[i].thickness);
        }
    }
    filling_ = false;
}

} // namespace drawing
