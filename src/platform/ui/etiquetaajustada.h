#pragma once
// A label for text that comes from outside (a record's note, a file's path, a reason): it wraps
// at words like a word-wrapped QLabel and, where one word is wider than the label (a web
// address, a path), breaks inside that word instead of cutting it at the edge. The text is
// shown as written, never read as markup.
#include <QLabel>

class QTextLayout;

namespace ui {

class EtiquetaAjustada : public QLabel {
public:
    explicit EtiquetaAjustada(QWidget* padre = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // The text laid out in lines of at most ancho pixels; the height they take.
    qreal disponer(QTextLayout& l, qreal ancho) const;
    // What the frame and the margin take around the text.
    QSize bordes() const;
};

} // namespace ui
