/*
 * Draws and edits the report layout as a Qt graphics scene. Each band is a BandItem stacked down
 * the page under its caption bar, and each object is an ObjectItem child of its band; sizes are
 * millimetres times designerUnitsPerMm. layoutChanged drives sync, which rebuilds the items when
 * band or object counts differ and otherwise updates them in place. Drags and handle resizes
 * change only the items. On release commitGeometry turns the differences into one document step,
 * whose redo syncs the items back. m_syncing keeps the two selection paths from feeding each
 * other.
 */
#include "report_designer/designer_scene.h"

#include "ui/report_barcode.h"
#include "ui/report_renderer.h"

#include <QCursor>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionGraphicsItem>
#include <algorithm>
#include <cmath>

namespace jxc {

namespace {
constexpr double kHandlePx = 6;   // handle size, scene units
constexpr double kGripPx = 4;     // how near the band's lower edge a press resizes it
constexpr double kBandGapMm = 2;  // between a band and the next caption bar
constexpr double kMinBandMm = 1;

// Rounds to hundredths of a millimetre, for example 3.456 to 3.46.
double round2(double v)
{
    return std::round(v * 100) / 100;
}
} // namespace

double designerUnitsPerMm()
{
    // Uses the primary screen's logical dpi, or 96 with no screen or a reported 0. At 96 dpi one
    // millimetre is about 3.78 units.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96;
    return (dpi > 0 ? dpi : 96) / 25.4;
}

// ---------------------------------------------------------------- bands

BandItem::BandItem(DesignerScene *scene, int index)
    : m_scene(scene)
    , m_index(index)
{
    setAcceptHoverEvents(true);
    // Z −1 keeps bands above the page rectangle (z −2); their objects draw above them as children.
    setZValue(-1);
}

QString BandItem::caption(BandType type)
{
    switch (type) {
    case BandType::PageHeader:
        return QStringLiteral("页眉");
    case BandType::ReportTitle:
        return QStringLiteral("报表标题");
    case BandType::ColumnHeader:
        return QStringLiteral("栏头");
    case BandType::MasterData:
        return QStringLiteral("主项数据");
    case BandType::ColumnFooter:
        return QStringLiteral("栏脚");
    case BandType::Summary:
        return QStringLiteral("报表合计");
    case BandType::PageFooter:
        return QStringLiteral("页脚");
    }
    return QString();
}

// Keeps the band without its objects, which the ObjectItems hold. The height is reset from the
// band, so a sync discards an unfinished resize.
void BandItem::setBand(const ReportBand &band, double widthMm)
{
    prepareGeometryChange();
    m_band = band;
    m_band.objects.clear();
    m_widthMm = widthMm;
    m_heightMm = band.height;
}

QRectF BandItem::boundingRect() const
{
    const double u = designerUnitsPerMm();
    // The rectangle spans the caption bar above y = 0 and the band area. It also reaches kGripPx
    // below the lower edge, so the grip zone receives hover and press events.
    return QRectF(0, -kCaptionMm * u, m_widthMm * u, (kCaptionMm + m_heightMm) * u + kGripPx);
}

void BandItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const double u = designerUnitsPerMm();
    const QRectF bar(0, -kCaptionMm * u, m_widthMm * u, kCaptionMm * u);
    const QRectF area(0, 0, m_widthMm * u, m_heightMm * u);
    // The band a new object would go to is drawn with a stronger bar and a bold caption.
    const bool current = m_scene->document()->targetBand() == m_index;
    painter->fillRect(bar, current ? QColor(0xb8, 0xd4, 0xf0) : QColor(0xdd, 0xe6, 0xf0));
    painter->setPen(QColor(0x33, 0x44, 0x55));
    QFont f = painter->font();
    f.setPointSizeF(8);
    f.setBold(current);
    painter->setFont(f);
    QString text = caption(m_band.type) + QStringLiteral("：") + m_band.name;
    if (!m_band.dataset.isEmpty())
        text += QStringLiteral("（%1）").arg(m_band.dataset);
    if (m_band.columns > 1)
        text += QStringLiteral(" %1 栏").arg(m_band.columns);
    painter->drawText(bar.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, text);

    painter->fillRect(area, Qt::white);
    // the grid, every 5 mm at most so that it stays light
    const double step = m_scene->gridMm() * std::max(1.0, std::ceil(5 / std::max(0.1, m_scene->gridMm())));
    painter->setPen(QPen(QColor(0xe4, 0xe8, 0xee), 0));
    for (double x = step; x < m_widthMm; x += step)
        painter->drawLine(QPointF(x * u, 0), QPointF(x * u, area.bottom()));
    for (double y = step; y < m_heightMm; y += step)
        painter->drawLine(QPointF(0, y * u), QPointF(area.right(), y * u));
    painter->setPen(QPen(QColor(0x88, 0x99, 0xaa), 0, Qt::DashLine));
    painter->drawRect(area);
}

bool BandItem::onGrip(const QPointF &pos) const
{
    // The grip is a band kGripPx units tall on both sides of the lower edge.
    return std::abs(pos.y() - m_heightMm * designerUnitsPerMm()) <= kGripPx;
}

void BandItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    setCursor(onGrip(event->pos()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
}

void BandItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && onGrip(event->pos())) {
        m_resizing = true;
        event->accept();
        return;
    }
    // Ignoring the press passes it on to the scene and view.
    event->ignore(); // the view selects with a rubber band
}

void BandItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_resizing)
        return;
    prepareGeometryChange();
    // The height follows the pointer in band coordinates, snapped and never below 1 mm. Only the
    // item changes until release.
    m_heightMm = std::max(kMinBandMm, m_scene->snap(event->pos().y() / designerUnitsPerMm()));
    update();
}

void BandItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    if (!m_resizing)
        return;
    m_resizing = false;
    // The scene turns the new height into an undo step.
    m_scene->bandResized(this);
}

// ---------------------------------------------------------------- objects

ObjectItem::ObjectItem(DesignerScene *scene, const ObjectRef &ref, BandItem *band)
    : QGraphicsItem(band)
    , m_scene(scene)
    , m_ref(ref)
{
    // ItemSendsGeometryChanges is needed for itemChange to see ItemPositionChange and snap moves.
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
}

void ObjectItem::setObject(const ReportObject &object)
{
    prepareGeometryChange();
    m_object = object;
    // The size is held apart from m_object so a handle drag can change it before anything is
    // committed.
    m_sizeMm = object.rect.size();
    const double u = designerUnitsPerMm();
    setPos(object.rect.x() * u, object.rect.y() * u);
    update();
}

QRectF ObjectItem::currentRectMm() const
{
    const double u = designerUnitsPerMm();
    // The position goes back to millimetres rounded to hundredths. The size is the live one, which
    // can differ from the stored object during a resize.
    return QRectF(round2(pos().x() / u), round2(pos().y() / u), m_sizeMm.width(), m_sizeMm.height());
}

QRectF ObjectItem::localRect() const
{
    const double u = designerUnitsPerMm();
    // Normalizing gives a positive rectangle even for a line kept with negative width or height.
    return QRectF(0, 0, m_sizeMm.width() * u, m_sizeMm.height() * u).normalized();
}

QRectF ObjectItem::boundingRect() const
{
    return localRect().adjusted(-kHandlePx, -kHandlePx, kHandlePx, kHandlePx);
}

QPainterPath ObjectItem::shape() const
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill); // the handles overlap the rectangle
    // lines and thin objects stay easy to hit
    path.addRect(localRect().adjusted(-3, -3, 3, 3));
    // Handles join the hit shape only while selected, so an unselected item is not grabbed outside
    // its outline.
    if (isSelected()) {
        for (const QPointF &h : handles())
            path.addRect(QRectF(h.x() - kHandlePx / 2, h.y() - kHandlePx / 2, kHandlePx, kHandlePx));
    }
    return path;
}

std::vector<QPointF> ObjectItem::handles() const
{
    const QRectF r = localRect();
    const QPointF c = r.center();
    // corners and edge middles, clockwise from the top left
    return {r.topLeft(), QPointF(c.x(), r.top()), r.topRight(), QPointF(r.right(), c.y()),
            r.bottomRight(), QPointF(c.x(), r.bottom()), r.bottomLeft(), QPointF(r.left(), c.y())};
}

int ObjectItem::handleAt(const QPointF &pos) const
{
    if (!isSelected())
        return -1;
    const std::vector<QPointF> hs = handles();
    for (int i = 0; i < int(hs.size()); ++i) {
        // A hit counts within half a handle plus one unit of its centre, which is 4 units either
        // way with 6-unit handles.
        if (std::abs(pos.x() - hs[i].x()) <= kHandlePx / 2 + 1 && std::abs(pos.y() - hs[i].y()) <= kHandlePx / 2 + 1)
            return i;
    }
    return -1;
}

const QImage &ObjectItem::pictureImage()
{
    // A path with expressions is known only when printing.
    const QString file = m_object.picture.contains(u'[') ? QString() : ReportRenderer::pictureFile(m_object.picture);
    if (file != m_imageFile) {
        m_imageFile = file;
        m_image = file.isEmpty() ? QImage() : QImage(file);
    }
    return m_image;
}

void ObjectItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const double u = designerUnitsPerMm();
    const QRectF r(0, 0, m_sizeMm.width() * u, m_sizeMm.height() * u);
    // Pens are at least one unit wide, so thin lines stay visible.
    const auto pen = [u](double mm) { return QPen(Qt::black, std::max(1.0, mm * u)); };
    // shown carries the live size, so text and pictures lay out at the dragged size.
    ReportObject shown = m_object;
    shown.rect.setSize(m_sizeMm);
    switch (m_object.kind) {
    case ReportObject::Kind::Line:
        painter->setPen(pen(m_object.lineWidth));
        // Drawing corner to corner of the unnormalized rectangle keeps the line's direction.
        painter->drawLine(r.topLeft(), r.bottomRight());
        break;
    case ReportObject::Kind::Frame:
        painter->setPen(pen(m_object.lineWidth));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r);
        break;
    case ReportObject::Kind::Text:
        // Text without its own frame gets a dotted outline so its box can be seen in the designer.
        if (!m_object.frame) {
            painter->setPen(QPen(QColor(0xc0, 0xc8, 0xd0), 0, Qt::DotLine));
            painter->drawRect(r.normalized());
        }
        ReportRenderer::paintText(*painter, shown, r.normalized(), u, m_scene->document()->layout().font, m_object.text);
        break;
    case ReportObject::Kind::Picture: {
        const QImage &image = pictureImage();
        if (image.isNull()) {
            painter->fillRect(r.normalized(), QColor(0xf0, 0xf0, 0xf0));
            painter->setPen(QColor(0x66, 0x66, 0x66));
            painter->drawText(r.normalized().adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap,
                              QStringLiteral("图片\n") + m_object.picture);
        }
        ReportRenderer::paintPicture(*painter, shown, r.normalized(), u, image);
        break;
    }
    case ReportObject::Kind::Barcode: {
        // An expression has no value here: a sample code shows the symbol's size.
        const QString code = m_object.text.contains(u'[') ? QStringLiteral("6901234567892") : m_object.text;
        const QString family = m_object.font.family.isEmpty() ? m_scene->document()->layout().font.family : m_object.font.family;
        // When paintBarcode returns false, a dashed outline marks the box instead.
        if (!paintBarcode(*painter, r.normalized(), code, u, family)) {
            painter->setPen(QPen(Qt::gray, 0, Qt::DashLine));
            painter->drawRect(r.normalized());
        }
        break;
    }
    default: // a kind this designer draws as its outline only
        painter->setPen(QPen(Qt::gray, 0, Qt::DashLine));
        painter->drawRect(r.normalized());
        break;
    }
    if (isSelected()) {
        painter->setPen(QPen(QColor(0x1e, 0x6f, 0xd9), 0, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(localRect());
        painter->setPen(QPen(QColor(0x1e, 0x6f, 0xd9), 0));
        painter->setBrush(Qt::white);
        for (const QPointF &h : handles())
            painter->drawRect(QRectF(h.x() - kHandlePx / 2, h.y() - kHandlePx / 2, kHandlePx, kHandlePx));
    }
}

QVariant ObjectItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Snapping runs only while the item sends geometry changes; sync and handle resizes turn that
    // off around their own setPos. With a 2 mm grid, a drop at 7.3 mm lands on 8 mm.
    if (change == ItemPositionChange && m_scene->snapping()) {
        const double u = designerUnitsPerMm();
        const QPointF p = value.toPointF();
        return QPointF(m_scene->snap(p.x() / u) * u, m_scene->snap(p.y() / u) * u);
    }
    if (change == ItemSelectedHasChanged)
        prepareGeometryChange(); // the handles come and go
    return QGraphicsItem::itemChange(change, value);
}

void ObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    const int h = handleAt(event->pos());
    // Indexed like handles(), clockwise from the top left, so opposite corners share a diagonal
    // cursor.
    static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                                             Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    setCursor(h < 0 ? Qt::SizeAllCursor : shapes[h]);
}

void ObjectItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Only a left press on a handle starts a resize; any other press goes to the default select
    // and move.
    m_handle = event->button() == Qt::LeftButton ? handleAt(event->pos()) : -1;
    if (m_handle >= 0) {
        // Each move rebuilds the rectangle from this press-time copy, not from the previous move.
        m_pressRectMm = currentRectMm();
        event->accept();
        return;
    }
    QGraphicsItem::mousePressEvent(event);
}

void ObjectItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_handle < 0) {
        QGraphicsItem::mouseMoveEvent(event);
        return;
    }
    const double u = designerUnitsPerMm();
    // mapToParent gives band coordinates, so the dragged edge is set to an absolute position in
    // the band rather than moved by a delta.
    const QPointF p = mapToParent(event->pos()) / u; // mm in the band
    const double x = m_scene->snap(p.x()), y = m_scene->snap(p.y());
    QRectF r = m_pressRectMm;
    const bool isLine = m_object.kind == ReportObject::Kind::Line;
    // A line is not normalized, so dragging one end past the other flips its direction.
    if (!isLine)
        r = r.normalized();
    // which edges the handle moves: 0 tl, 1 t, 2 tr, 3 r, 4 br, 5 b, 6 bl, 7 l
    const int h = m_handle;
    // Dragging handle 4 to (30, 12) sets the right edge to 30 and the bottom to 12; the left and
    // top stay as at the press.
    if (h == 0 || h == 6 || h == 7)
        r.setLeft(x);
    if (h == 2 || h == 3 || h == 4)
        r.setRight(x);
    if (h == 0 || h == 1 || h == 2)
        r.setTop(y);
    if (h == 4 || h == 5 || h == 6)
        r.setBottom(y);
    if (!isLine) {
        r = r.normalized();
        // Objects other than lines keep at least one grid step in each direction.
        r.setWidth(std::max(r.width(), m_scene->gridMm()));
        r.setHeight(std::max(r.height(), m_scene->gridMm()));
    }
    prepareGeometryChange();
    setFlag(ItemSendsGeometryChanges, false); // no snapping of a position already snapped
    setPos(r.x() * u, r.y() * u);
    setFlag(ItemSendsGeometryChanges, true);
    m_sizeMm = r.size();
    update();
}

void ObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_handle >= 0) {
        m_handle = -1;
        event->accept();
        return; // the scene applies the new rectangle after the release
    }
    QGraphicsItem::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------- the scene

DesignerScene::DesignerScene(DesignerDocument *doc, QObject *parent)
    : QGraphicsScene(parent)
    , m_doc(doc)
{
    setBackgroundBrush(QColor(0x9a, 0xa4, 0xb0));
    connect(doc, &DesignerDocument::layoutChanged, this, &DesignerScene::sync);
    connect(doc, &DesignerDocument::selectionChanged, this, &DesignerScene::showSelection);
    // Selection made on the scene flows back to the document through takeSelection.
    connect(this, &QGraphicsScene::selectionChanged, this, &DesignerScene::takeSelection);
    rebuild();
}

DesignerScene::~DesignerScene()
{
    // The items go before the lists that name them.
    m_syncing = true;
    // With m_syncing set, takeSelection ignores the selection changes that clearing selected items
    // emits.
    clear();
}

void DesignerScene::setGridMm(double mm)
{
    // The lower bound keeps snap from dividing by zero.
    m_gridMm = std::max(0.1, mm);
    update();
}

double DesignerScene::snap(double mm) const
{
    // Without snapping, values are still rounded to hundredths. With snapping they go to the
    // nearest grid multiple: grid 2.5 takes 6.4 to 7.5.
    if (!m_snap)
        return round2(mm);
    return round2(std::round(mm / m_gridMm) * m_gridMm);
}

BandItem *DesignerScene::bandItem(int index) const
{
    return index >= 0 && index < int(m_bands.size()) ? m_bands[index] : nullptr;
}

ObjectItem *DesignerScene::objectItem(const ObjectRef &ref) const
{
    if (ref.band < 0 || ref.band >= int(m_objects.size()))
        return nullptr;
    const auto &objects = m_objects[ref.band];
    return ref.index >= 0 && ref.index < int(objects.size()) ? objects[ref.index] : nullptr;
}

int DesignerScene::bandAt(const QPointF &scenePos) const
{
    const double u = designerUnitsPerMm();
    for (int i = 0; i < int(m_bands.size()); ++i) {
        // A band's hit zone runs from the top of its caption bar to the end of the gap below it,
        // so a point in the gap belongs to the band above.
        const double top = m_bands[i]->pos().y() - BandItem::kCaptionMm * u;
        const double bottom = m_bands[i]->pos().y() + (m_bands[i]->heightMm() + kBandGapMm) * u;
        if (scenePos.y() >= top && scenePos.y() < bottom)
            return i;
    }
    return -1;
}

QPointF DesignerScene::toBandMm(int band, const QPointF &scenePos) const
{
    const BandItem *b = bandItem(band);
    return b ? b->mapFromScene(scenePos) / designerUnitsPerMm() : QPointF();
}

void DesignerScene::rebuild()
{
    // m_syncing keeps the selection changes from clear and from item creation away from the
    // document.
    m_syncing = true;
    clear();
    m_bands.clear();
    m_objects.clear();
    const ReportTemplate &t = m_doc->layout();
    // The page starts empty; placeBands sizes it once the band heights are known.
    m_page = addRect(QRectF(), QPen(QColor(0x70, 0x78, 0x80)), Qt::white);
    m_page->setZValue(-2);
    for (int b = 0; b < int(t.bands.size()); ++b) {
        auto *band = new BandItem(this, b);
        addItem(band);
        m_bands.push_back(band);
        m_objects.emplace_back();
        for (int i = 0; i < int(t.bands[b].objects.size()); ++i)
            m_objects[b].push_back(new ObjectItem(this, {b, i}, band));
    }
    m_syncing = false;
    sync();
}

void DesignerScene::sync()
{
    const ReportTemplate &t = m_doc->layout();
    // Matching counts mean the item lists still line up with the layout by index, so items are
    // updated in place. Any count difference rebuilds everything.
    bool same = t.bands.size() == m_bands.size();
    for (int b = 0; same && b < int(t.bands.size()); ++b)
        same = t.bands[b].objects.size() == m_objects[b].size();
    if (!same) {
        rebuild();
        return;
    }
    m_syncing = true;
    for (int b = 0; b < int(t.bands.size()); ++b) {
        // A band item is one column wide: 190 mm printable over 2 columns gives 95 mm.
        m_bands[b]->setBand(t.bands[b], t.printableWidth() / std::max(1, t.bands[b].columns));
        for (int i = 0; i < int(t.bands[b].objects.size()); ++i) {
            ObjectItem *item = m_objects[b][i];
            item->setFlag(QGraphicsItem::ItemSendsGeometryChanges, false); // stored positions are not snapped again
            item->setObject(t.bands[b].objects[i]);
            // Z follows the object's index, so later objects draw on top, as in the layout's
            // drawing order.
            item->setZValue(i);
            item->setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
        }
    }
    placeBands();
    m_syncing = false;
    // Called after m_syncing is cleared, since showSelection returns at once while it is set.
    showSelection();
}

void DesignerScene::placeBands()
{
    const ReportTemplate &t = m_doc->layout();
    const double u = designerUnitsPerMm();
    // Bands stack down from the top margin, each under its caption bar and followed by a 2 mm gap.
    // The page height grows to fit them and is not the paper height.
    double y = t.margins.top();
    for (BandItem *band : m_bands) {
        y += BandItem::kCaptionMm;
        band->setPos(t.margins.left() * u, y * u);
        y += band->heightMm() + kBandGapMm;
    }
    const QRectF page(0, 0, t.paperSize().width() * u, (y + t.margins.bottom()) * u);
    m_page->setRect(page);
    // A 20-unit margin surrounds the page in the scene.
    setSceneRect(page.adjusted(-20, -20, 20, 20));
    update();
}

void DesignerScene::showSelection()
{
    if (m_syncing)
        return;
    m_syncing = true;
    // setSelected emits the scene's selectionChanged; m_syncing keeps takeSelection from writing
    // it back to the document.
    const DesignerSelection &sel = m_doc->selection();
    for (const auto &band : m_objects) {
        for (ObjectItem *item : band)
            item->setSelected(sel.objects.contains(item->ref()));
    }
    m_syncing = false;
    update();
}

void DesignerScene::takeSelection()
{
    if (m_syncing)
        return;
    DesignerSelection sel;
    // kept in the order they were chosen: the first is what others align to
    for (const ObjectRef &r : m_doc->selection().objects) {
        if (ObjectItem *item = objectItem(r); item && item->isSelected())
            sel.objects << r;
    }
    // Objects newly selected are appended in band and index order.
    for (const auto &band : m_objects) {
        for (ObjectItem *item : band) {
            if (item->isSelected() && !sel.objects.contains(item->ref()))
                sel.objects << item->ref();
        }
    }
    // With no object selected, the target band is the one last clicked, or −1 outside all bands.
    sel.band = sel.objects.isEmpty() ? m_clickBand : sel.objects.first().band;
    m_doc->setSelection(sel);
}

void DesignerScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Recorded before the base handler, because the selection change it triggers calls
    // takeSelection, which reads m_clickBand.
    m_clickBand = bandAt(event->scenePos());
    QGraphicsScene::mousePressEvent(event);
    // A click on empty space clears the object selection and makes the clicked band the target.
    if (selectedItems().isEmpty()) {
        DesignerSelection sel;
        sel.band = m_clickBand;
        m_doc->setSelection(sel);
        update();
    }
}

void DesignerScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseReleaseEvent(event);
    // Committed after the base handler, so any drag of the items has finished.
    commitGeometry();
}

void DesignerScene::bandResized(BandItem *band)
{
    const int index = band->index();
    const double height = band->heightMm();
    // The step's redo restores the layout, and the document's signal then resyncs the items.
    m_doc->change(QStringLiteral("改变报表区高度"), [index, height](ReportTemplate &t) { t.bands[index].height = height; });
    sync(); // back to the stored height when nothing changed
}

// Objects dragged or resized: their new rectangles, and a new band for those dropped on one.
void DesignerScene::commitGeometry()
{
    struct Moved {
        ObjectRef from;
        int toBand;
        QRectF rect;
    };
    std::vector<Moved> moved;
    const double u = designerUnitsPerMm();
    for (const auto &band : m_objects) {
        for (ObjectItem *item : band) {
            const QRectF now = item->currentRectMm();
            const QRectF stored = item->object().rect;
            // An object counts as moved when its position differs by 0.005 mm or more, or when its
            // size differs at all.
            if (std::abs(now.x() - stored.x()) < 0.005 && std::abs(now.y() - stored.y()) < 0.005
                && now.size() == stored.size())
                continue;
            int to = item->ref().band;
            // The band is judged by the object's top edge in scene coordinates. For a negative
            // height, such as a line drawn upward, that edge lies at the height, hence the min.
            const QPointF top = item->mapToScene(QPointF(0, std::min(0.0, now.height() * u)));
            const int over = bandAt(top);
            QRectF rect = now;
            // Dropped over another band, the object keeps its scene position, re-expressed in that
            // band's millimetres and snapped.
            if (over >= 0 && over != to) {
                const QPointF inBand = toBandMm(over, item->scenePos());
                rect.moveTopLeft(QPointF(snap(inBand.x()), snap(inBand.y())));
                to = over;
            }
            moved.push_back({item->ref(), to, rect});
        }
    }
    if (moved.empty())
        return;
    // The step is named a resize only when one object changed and its size differs; any drag of
    // several objects is a move.
    const bool resized = moved.size() == 1 && moved.front().rect.size() != m_doc->object(moved.front().from)->rect.size();
    // Objects that change band are appended to it; the selection follows them.
    DesignerSelection sel = m_doc->selection();
    const ReportTemplate &t = m_doc->layout();
    std::vector<int> appended(t.bands.size(), 0);
    std::vector<std::vector<int>> removed(t.bands.size());
    for (const Moved &m : moved) {
        if (m.toBand == m.from.band)
            continue;
        // Each object leaving its band takes the next index after the target band's objects and
        // those appended before it, the same order the edit appends them in.
        const ObjectRef to{m.toBand, int(t.bands[m.toBand].objects.size()) + appended[m.toBand]++};
        const int at = int(sel.objects.indexOf(m.from));
        if (at >= 0)
            sel.objects[at] = to;
        // Recorded per source band so the selection indexes can be shifted down for each removal
        // before them.
        removed[m.from.band].push_back(m.from.index);
    }
    // indexes after the removals
    for (ObjectRef &r : sel.objects) {
        int shift = 0;
        for (int i : removed[r.band])
            shift += i < r.index ? 1 : 0;
        r.index -= shift;
    }
    if (!sel.objects.isEmpty())
        sel.band = sel.objects.first().band;
    // There is no merge key, so every drag or resize is its own undo step.
    m_doc->change(resized ? QStringLiteral("改变大小") : QStringLiteral("移动"),
                  [moved](ReportTemplate &t) {
                      // Rectangles and appends use the original indexes first. Removals come
                      // afterwards, highest index first in each band, so one erase never shifts an
                      // index still to be erased.
                      std::vector<std::vector<int>> gone(t.bands.size());
                      for (const Moved &m : moved) {
                          ReportObject &o = t.bands[m.from.band].objects[m.from.index];
                          o.rect = m.rect;
                          if (m.toBand != m.from.band) {
                              t.bands[m.toBand].objects.push_back(o);
                              gone[m.from.band].push_back(m.from.index);
                          }
                      }
                      for (int b = 0; b < int(gone.size()); ++b) {
                          std::sort(gone[b].rbegin(), gone[b].rend());
                          for (int i : gone[b])
                              t.bands[b].objects.erase(t.bands[b].objects.begin() + i);
                      }
                  },
                  {}, sel);
}

} // namespace jxc
