// The graphics area of the host window: paints the active sheet.
#pragma once

#include <QWidget>

#include <memory>

namespace drawing {

class DrawingDoc;

class SheetView : public QWidget {
    Q_OBJECT
public:
    explicit SheetView(QWidget* parent = nullptr);
    ~SheetView() override;
    void setDocument(std::shared_ptr<DrawingDoc> doc);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::shared_ptr<DrawingDoc> doc_;
    int redrawToken_ = 0;
};

} // namespace drawing
