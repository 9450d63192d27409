#pragma once

#include "report_designer/designer_document.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QImage>
#include <vector>

namespace jxc {

class DesignerScene;

// Scene units per millimetre: the screen's pixels at 100 %, so that fonts in points come
// out at their printed size.
double designerUnitsPerMm();

// A band as a strip: a caption bar above its area; the lower edge drags its height.
class BandItem : public QGraphicsItem
{
public:
    static constexpr double kCaptionMm = 5;

    BandItem(DesignerScene *scene, int index);
    int index() const { return m_index; }
    void setBand(const ReportBand &band, double widthMm);
    double heightMm() const { return m_heightMm; }
    bool isResizing() const { return m_resizing; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    static QString caption(BandType type);

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    bool onGrip(const QPointF &pos) const;

    DesignerScene *m_scene;
    int m_index;
    ReportBand m_band;
    double m_widthMm = 0;
    double m_heightMm = 0;
    bool m_resizing = false;
};

// An object of a band: drawn as printed, its expressions shown as written. Selected, it
// shows handles that resize it.
class ObjectItem : public QGraphicsItem
{
public:
    ObjectItem(DesignerScene *scene, const ObjectRef &ref, BandItem *band);
    const ObjectRef &ref() const { return m_ref; }
    const ReportObject &object() const { return m_object; }
    void setObject(const ReportObject &object);
    // The rectangle as the item shows it now (mm, in its band), after a drag or a resize.
    QRectF currentRectMm() const;
    bool isResizing() const { return m_handle >= 0; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QRectF localRect() const; // the object's rectangle in item units (normalised)
    std::vector<QPointF> handles() const;
    int handleAt(const QPointF &pos) const;
    const QImage &pictureImage();

    DesignerScene *m_scene;
    ObjectRef m_ref;
    ReportObject m_object;
    QSizeF m_sizeMm;  // width and height as shown (a resize changes them before it is applied)
    int m_handle = -1;
    QRectF m_pressRectMm;
    QString m_imageFile;
    QImage m_image;
};

// The layout drawn for editing: the page, its bands one under the other and their objects.
// Moves and resizes are applied to the document when the mouse is released, as one step.
class DesignerScene : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit DesignerScene(DesignerDocument *doc, QObject *parent = nullptr);
    ~DesignerScene() override;

    DesignerDocument *document() const { return m_doc; }
    double gridMm() const { return m_gridMm; }
    void setGridMm(double mm);
    bool snapping() const { return m_snap; }
    void setSnapping(bool on) { m_snap = on; }
    double snap(double mm) const;

    BandItem *bandItem(int index) const;
    ObjectItem *objectItem(const ObjectRef &ref) const;
    // The band whose strip holds the scene point; -1 when none.
    int bandAt(const QPointF &scenePos) const;
    // A scene point as mm in a band.
    QPointF toBandMm(int band, const QPointF &scenePos) const;

    void bandResized(BandItem *band);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void sync();
    void rebuild();
    void placeBands();
    void showSelection();
    void takeSelection();
    void commitGeometry();

    DesignerDocument *m_doc;
    QGraphicsRectItem *m_page = nullptr;
    std::vector<BandItem *> m_bands;
    std::vector<std::vector<ObjectItem *>> m_objects;
    double m_gridMm = 1;
    bool m_snap = true;
    bool m_syncing = false;
    int m_clickBand = -1;
};

} // namespace jxc
