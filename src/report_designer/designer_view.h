#pragma once

#include <QGraphicsView>

namespace jxc {

class DesignerScene;

// The view of the designer: rubber-band selection, arrow keys move the selected objects
// (Shift+arrow resizes them, Ctrl+arrow by a tenth of a millimetre), Ctrl+wheel zooms,
// and variables and fields dropped from the data tree become texts.
class DesignerView : public QGraphicsView
{
    Q_OBJECT
public:
    static inline const QString kTextMime = QStringLiteral("application/x-jxc-report-text");

    explicit DesignerView(DesignerScene *scene, QWidget *parent = nullptr);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);

signals:
    void nudge(double dxMm, double dyMm, bool resize);
    void deleteRequested();
    void textDropped(const QString &text, const QPointF &scenePos);
    void zoomChanged(double zoom);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    DesignerScene *m_scene;
    double m_zoom = 1;
};

} // namespace jxc
