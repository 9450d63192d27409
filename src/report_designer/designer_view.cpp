/*
 * Turns input on the designer's graphics view into signals and a zoom transform. Arrow keys and
 * Delete become nudge and deleteRequested, and Ctrl+wheel steps the zoom. Drops carrying the
 * report-text MIME type become textDropped, with the drop point mapped to scene coordinates. The
 * view changes no document itself; the receivers of these signals do the editing.
 */
#include "report_designer/designer_view.h"

#include "report_designer/designer_scene.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QWheelEvent>

namespace jxc {

DesignerView::DesignerView(DesignerScene *scene, QWidget *parent)
    : QGraphicsView(scene, parent)
    , m_scene(scene)
{
    setObjectName(QStringLiteral("designerView"));
    setDragMode(QGraphicsView::RubberBandDrag);
    setRubberBandSelectionMode(Qt::IntersectsItemShape);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
}

void DesignerView::setZoom(double zoom)
{
    // The zoom is kept within 0.25 to 4. Setting the same value again returns early, so
    // zoomChanged fires only on a real change.
    zoom = std::clamp(zoom, 0.25, 4.0);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    m_zoom = zoom;
    setTransform(QTransform::fromScale(zoom, zoom));
    emit zoomChanged(zoom);
}

void DesignerView::keyPressEvent(QKeyEvent *event)
{
    // Ctrl moves by 0.1 mm, otherwise the step is one grid step of the scene. Shift turns the move
    // into a resize.
    const double step = event->modifiers() & Qt::ControlModifier ? 0.1 : m_scene->gridMm();
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        emit nudge(-step, 0, resize);
        return;
    case Qt::Key_Right:
        emit nudge(step, 0, resize);
        return;
    case Qt::Key_Up:
        emit nudge(0, -step, resize);
        return;
    case Qt::Key_Down:
        emit nudge(0, step, resize);
        return;
    case Qt::Key_Delete:
        emit deleteRequested();
        return;
    default:
        QGraphicsView::keyPressEvent(event);
    }
}

void DesignerView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Each notch multiplies by 1.25 or 0.8, which cancel each other out: from 1.0, two notches
        // in give 1.5625. setZoom then clamps the result.
        setZoom(m_zoom * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

void DesignerView::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt allows the drop only if it is accepted both here and on every move; other data goes to
    // the base view.
    if (event->mimeData()->hasFormat(kTextMime))
        event->acceptProposedAction();
    else
        QGraphicsView::dragEnterEvent(event);
}

void DesignerView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(kTextMime))
        event->acceptProposedAction();
    else
        QGraphicsView::dragMoveEvent(event);
}

void DesignerView::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(kTextMime)) {
        QGraphicsView::dropEvent(event);
        return;
    }
    // The payload is read as UTF-8 text, and the drop position in view pixels is mapped into scene
    // coordinates.
    emit textDropped(QString::fromUtf8(event->mimeData()->data(kTextMime)), mapToScene(event->position().toPoint()));
    event->acceptProposedAction();
}

} // namespace jxc
