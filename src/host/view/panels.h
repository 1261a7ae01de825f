// The editor's panels: the properties of the selection, and the layers.
#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QStackedWidget;

namespace drawing {

class DrawingDoc;
class Editor;
using RunEdit = std::function<void(const std::function<bool(Editor&)>&)>;

// Shows and edits the selection: a dimension's name, value, driving flag, layer, colour
// and text; a point's fixed flag; a note's text; the common layer of several items.
class PropertiesPanel : public QWidget {
    Q_OBJECT
public:
    explicit PropertiesPanel(QObject* owner);
    void show(DrawingDoc* doc, RunEdit run);

private:
    void addDimensionPage();
    void addPointPage();
    void addNotePage();
    void addSelectionPage();
    void connectEdits();
    void fillLayers(QComboBox* box, const QString& current);
    DrawingDoc* doc_ = nullptr;
    RunEdit run_;
    bool filling_ = false;
    std::uint64_t serial_ = 0;
    QStackedWidget* pages_ = nullptr;
    QLabel* nothing_ = nullptr;
    // Dimension.
    QLineEdit *dimName_ = nullptr, *dimValue_ = nullptr, *dimColour_ = nullptr, *dimPrefix_ = nullptr;
    QCheckBox *dimDriving_ = nullptr, *dimShow_ = nullptr;
    QComboBox* dimLayer_ = nullptr;
    QSpinBox* dimDecimals_ = nullptr;
    // Point.
    QLabel* pointName_ = nullptr;
    QCheckBox* pointFixed_ = nullptr;
    QComboBox* pointLayer_ = nullptr;
    // Note.
    QLineEdit* noteText_ = nullptr;
    QComboBox* noteLayer_ = nullptr;
    // Several items, or a segment.
    QLabel* manyLabel_ = nullptr;
    QComboBox* manyLayer_ = nullptr;
};

// The layers: create, rename, delete when empty, colour, style, show or hide, make current.
class LayersPanel : public QWidget {
    Q_OBJECT
public:
    explicit LayersPanel(QObject* owner);
    void show(DrawingDoc* doc, RunEdit run);
    QListWidget* list() const { return list_; }

private:
    QString selected() const;
    DrawingDoc* doc_ = nullptr;
    RunEdit run_;
    bool filling_ = false;
    QListWidget* list_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* colour_ = nullptr;
    QComboBox* style_ = nullptr;
    QSpinBox* thickness_ = nullptr;
};

} // namespace drawing
