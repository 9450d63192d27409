/*
 * The report designer dialog. The constructor merges the file's declared variables and the
 * matching dataset's fields into the context. It then builds one DesignerDocument that the scene,
 * view and property panel all share, and fills the toolbars and the data tree from the merged
 * context. Every edit goes through m_doc->change with a caption and a function applied to the
 * template; some calls also pass a merge key or the selection to set afterwards. The undo stack's
 * signals keep the title and status line current. The static open reads the template, falling back
 * to the built-in layout when asked, and runs the dialog modally; closing with unsaved changes
 * asks whether to save.
 */
#include "report_designer/report_designer.h"

#include "db/recordset.h"
#include "report_designer/designer_document.h"
#include "report_designer/designer_scene.h"
#include "report_designer/designer_view.h"
#include "report_designer/page_setup_dialog.h"
#include "report_designer/property_panel.h"
#include "ui/message_service.h"
#include "ui/report_files.h"
#include "ui/report.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace jxc {

namespace {
// Item data role holding the text a data-tree entry inserts. Group headings never get one, so they
// can neither be dragged nor inserted by double-click.
constexpr int kCodeRole = Qt::UserRole;

// The data tree hands its entries to the view as texts to drop.
class DataTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    // Only the view's own text format is offered, so a drag from the tree reaches the view as
    // textDropped and nothing else accepts it.
    QStringList mimeTypes() const override { return {DesignerView::kTextMime}; }
    // Only the first dragged item counts. An empty list or a heading without code returns null, so
    // no drag starts.
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        if (items.isEmpty() || items.first()->data(0, kCodeRole).toString().isEmpty())
            return nullptr;
        auto *data = new QMimeData;
        // The code travels as UTF-8 bytes under the view's mime type.
        data->setData(DesignerView::kTextMime, items.first()->data(0, kCodeRole).toString().toUtf8());
        return data;
    }
};

// Builds the bracketed expression for a dataset field; dataset Orders and field Qty give
// [Orders."Qty"].
QString fieldCode(const QString &dataset, const QString &field)
{
    return QStringLiteral("[%1.\"%2\"]").arg(dataset, field);
}

// Order of the add-band menu, and the rank addBand uses to slot a new band among the existing
// ones.
constexpr BandType kBandOrder[] = {BandType::PageHeader, BandType::ReportTitle, BandType::ColumnHeader, BandType::MasterData,
                                   BandType::ColumnFooter, BandType::Summary,  BandType::PageFooter};
} // namespace

ReportDesigner::ReportDesigner(DesignerContext context, ReportTemplate layout, QWidget *parent)
    : QDialog(parent)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // What the file declares is offered too.
    for (const ReportVariableInfo &v : layout.variables) {
        // Names match regardless of case. A variable already in the context keeps its caption; a
        // new one takes the file's caption, or variableCaption of its name when that is empty.
        if (std::none_of(m_context.variables.begin(), m_context.variables.end(),
                         [&](const ReportVariableInfo &w) { return w.name.compare(v.name, Qt::CaseInsensitive) == 0; }))
            m_context.variables.push_back({v.name, v.caption.isEmpty() ? variableCaption(v.name) : v.caption});
    }
    // Only the dataset the context names contributes fields, and each field is added once,
    // compared case-insensitively.
    for (const ReportDatasetInfo &d : layout.datasets) {
        if (d.name.compare(m_context.dataset, Qt::CaseInsensitive) != 0)
            continue;
        for (const QString &f : d.fields) {
            if (!m_context.fields.contains(f, Qt::CaseInsensitive))
                m_context.fields << f;
        }
    }

    // The layout is moved only here, after its variables and datasets were read above; moving it
    // earlier would leave those loops reading a moved-from template.
    m_doc = new DesignerDocument(std::move(layout), this);
    m_scene = new DesignerScene(m_doc, this);
    m_view = new DesignerView(m_scene);
    m_panel = new PropertyPanel(m_doc);
    m_tree = new DataTree;
    m_tree->setObjectName(QStringLiteral("treeData"));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(2);
    m_fileBar = new QToolBar;
    m_fileBar->setObjectName(QStringLiteral("tbFile"));
    m_objectBar = new QToolBar;
    m_objectBar->setObjectName(QStringLiteral("tbObjects"));
    root->addWidget(m_fileBar);
    root->addWidget(m_objectBar);
    auto *split = new QSplitter(Qt::Horizontal);
    split->addWidget(m_tree);
    split->addWidget(m_view);
    auto *scroll = new QScrollArea;
    scroll->setWidget(m_panel);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(280);
    split->addWidget(scroll);
    // The view at index 1 takes all extra width; the start sizes are tree 240, view 800, panel
    // 290.
    split->setStretchFactor(1, 1);
    split->setSizes({240, 800, 290});
    root->addWidget(split, 1);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("lblStatus"));
    root->addWidget(m_status);

    // Both builders read m_context, so they must run after the merging above and after the widgets
    // exist.
    buildToolbars();
    buildDataTree();
    connect(m_view, &DesignerView::nudge, this, &ReportDesigner::nudge);
    connect(m_view, &DesignerView::deleteRequested, this, &ReportDesigner::deleteSelection);
    // A drop inside a band places the text at the drop point, converted to that band's
    // millimetres. A drop outside every band goes to the document's target band at the origin.
    connect(m_view, &DesignerView::textDropped, this, [this](const QString &text, const QPointF &at) {
        const int band = m_scene->bandAt(at);
        addText(text, band >= 0 ? band : m_doc->targetBand(), band >= 0 ? m_scene->toBandMm(band, at) : QPointF());
    });
    // cleanChanged covers saving and undoing back to the saved state; indexChanged covers every
    // other step. Both redraw the modified mark.
    connect(m_doc->undoStack(), &QUndoStack::cleanChanged, this, &ReportDesigner::updateTitle);
    connect(m_doc->undoStack(), &QUndoStack::indexChanged, this, &ReportDesigner::updateTitle);
    resize(1340, 720);
    updateTitle();
}

ReportDesigner::~ReportDesigner() = default;

// Three outcomes. An optional file that does not exist yields the built-in layout without asking,
// and a loadable file yields its template. An unreadable file asks the user: Yes gives the
// built-in layout with *replaced set, No gives nullopt. replaced must not be null.
std::optional<ReportTemplate> ReportDesigner::read(const DesignerContext &context, QWidget *parent, bool *replaced)
{
    *replaced = false;
    // Reading uses the path ReportFiles::readable gives for context.path, while save always writes
    // context.path itself.
    const QString path = ReportFiles::readable(context.path);
    if (context.optionalFile && !QFileInfo::exists(path))
        return context.builtIn; // no designed copy yet: the built-in layout is the start
    QString error;
    if (auto loaded = ReportTemplate::load(path, &error))
        return loaded;
    const QString question = QStringLiteral("报表模板“%1”无法读取：%2\r\n是否以系统内置的格式进行设计？保存时将替换该文件。")
                                 .arg(QDir::toNativeSeparators(context.path), error);
    if (!askYesNo(question, parent))
        return std::nullopt;
    *replaced = true;
    return context.builtIn;
}

// Returns false only when read gives nothing, that is when the user declines the built-in layout.
// Otherwise it runs the dialog modally and returns true whether or not anything was saved.
bool ReportDesigner::open(const DesignerContext &context, QWidget *parent)
{
    bool replaced = false;
    std::optional<ReportTemplate> layout = read(context, parent, &replaced);
    if (!layout)
        return false;
    ReportDesigner designer(context, std::move(*layout), parent);
    designer.m_doc->setReplaced(replaced);
    // The constructor already drew the title, but that was before setReplaced, so it is drawn
    // again.
    designer.updateTitle();
    designer.exec();
    return true;
}

void ReportDesigner::buildToolbars()
{
    // Helper that adds a named action to bar, connects it to slot and returns it. A non-empty
    // shortcut is set and also appended to the tooltip in brackets. The slot may take the checked
    // state, as the snap action's does.
    const auto act = [this](QToolBar *bar, const char *name, const QString &text, const QKeySequence &key, auto slot) {
        QAction *a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setToolTip(text + QStringLiteral("（") + key.toString(QKeySequence::NativeText) + QStringLiteral("）"));
        }
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    act(m_fileBar, "actionSave", QStringLiteral("保存"), QKeySequence::Save, [this] { save(); });
    act(m_fileBar, "actionPreview", QStringLiteral("预览"), QKeySequence(Qt::Key_F9), [this] { preview(); });
    m_fileBar->addSeparator();
    // The undo and redo actions come from the stack and follow its state themselves, so they are
    // added directly instead of through act.
    QAction *undo = m_doc->undoStack()->createUndoAction(this, QStringLiteral("撤销"));
    undo->setObjectName(QStringLiteral("actionUndo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_doc->undoStack()->createRedoAction(this, QStringLiteral("重做"));
    redo->setObjectName(QStringLiteral("actionRedo"));
    redo->setShortcut(QKeySequence::Redo);
    m_fileBar->addAction(undo);
    m_fileBar->addAction(redo);
    m_fileBar->addSeparator();
    act(m_fileBar, "actionPageSetup", QStringLiteral("页面设置"), {}, [this] { pageSetup(); });
    auto *bands = new QMenu(this);
    bands->setObjectName(QStringLiteral("menuBands"));
    // One entry per band kind in kBandOrder, with the kind stored as int data so aboutToShow can
    // look it up.
    for (BandType type : kBandOrder) {
        QAction *a = bands->addAction(BandItem::caption(type));
        a->setData(int(type));
        connect(a, &QAction::triggered, this, [this, type] { addBand(type); });
    }
    // Rebuilt on every show: a kind already present in the layout is disabled, matching the
    // refusal in addBand.
    connect(bands, &QMenu::aboutToShow, this, [this, bands] {
        for (QAction *a : bands->actions())
            a->setEnabled(!m_doc->layout().band(BandType(a->data().toInt())));
    });
    const auto menuButton = [](QToolBar *bar, const char *name, const QString &text, QMenu *menu) {
        auto *button = new QToolButton;
        button->setObjectName(QLatin1String(name));
        button->setText(text);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        bar->addWidget(button);
    };
    menuButton(m_fileBar, "btnAddBand", QStringLiteral("添加报表区"), bands);
    act(m_fileBar, "actionRemoveBand", QStringLiteral("删除报表区"), {}, [this] { removeBand(); });
    m_fileBar->addSeparator();
    QAction *snap = act(m_fileBar, "actionSnap", QStringLiteral("对齐网格"), {}, [this](bool on) { m_scene->setSnapping(on); });
    snap->setCheckable(true);
    snap->setChecked(m_scene->snapping());
    auto *grid = new QDoubleSpinBox;
    grid->setObjectName(QStringLiteral("spinGrid"));
    grid->setRange(0.1, 10);
    grid->setDecimals(1);
    grid->setSingleStep(0.5);
    grid->setPrefix(QStringLiteral("网格 "));
    grid->setSuffix(QStringLiteral(" mm"));
    grid->setValue(m_scene->gridMm());
    // The grid size goes straight to the scene, not through the document, so it is never an undo
    // step or a modification.
    connect(grid, &QDoubleSpinBox::valueChanged, m_scene, &DesignerScene::setGridMm);
    m_fileBar->addWidget(grid);
    m_zoom = new QComboBox;
    m_zoom->setObjectName(QStringLiteral("cbZoom"));
    // Item data is the factor, so 125 becomes 1.25; index 2 is 100 %.
    for (int z : {50, 75, 100, 125, 150, 200})
        m_zoom->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    m_zoom->setCurrentIndex(2);
    // activated fires only on a user choice, so setCurrentText from zoomChanged does not loop back
    // into setZoom. A zoom that is not in the list leaves the shown item unchanged.
    connect(m_zoom, &QComboBox::activated, this, [this](int i) { m_view->setZoom(m_zoom->itemData(i).toDouble()); });
    connect(m_view, &DesignerView::zoomChanged, this, [this](double z) {
        m_zoom->setCurrentText(QStringLiteral("%1%").arg(qRound(z * 100)));
    });
    m_zoom->setEditable(false);
    m_fileBar->addWidget(m_zoom);

    // One button per kind of object the templates know.
    for (const ReportObjectKindInfo &k : reportObjectKinds()) {
        // The kind is copied so the lambda captures a value, not the loop variable.
        const ReportObject::Kind kind = k.kind;
        QAction *a = m_objectBar->addAction(k.caption);
        a->setObjectName(QStringLiteral("actionAdd_") + k.type);
        a->setToolTip(QStringLiteral("添加") + k.caption);
        connect(a, &QAction::triggered, this, [this, kind] { addObject(kind); });
    }
    auto *fields = new QMenu(this);
    fields->setObjectName(QStringLiteral("menuFields"));
    // The menu is built once from the merged fields. Each entry adds a new text with that field's
    // code to the target band at the origin.
    for (const QString &f : m_context.fields) {
        QAction *a = fields->addAction(f);
        connect(a, &QAction::triggered, this, [this, f] { addText(fieldCode(m_context.dataset, f), m_doc->targetBand(), {}); });
    }
    menuButton(m_objectBar, "btnAddField", QStringLiteral("字段"), fields);
    act(m_objectBar, "actionDelete", QStringLiteral("删除"), {}, [this] { deleteSelection(); });
    m_objectBar->addSeparator();
    const struct {
        const char *name;
        const char *text;
        Align how;
    } aligns[] = {{"actionAlignLeft", "左对齐", Align::Left},          {"actionAlignRight", "右对齐", Align::Right},
                  {"actionAlignTop", "顶端对齐", Align::Top},         {"actionAlignBottom", "底端对齐", Align::Bottom},
                  {"actionAlignHCenter", "水平居中", Align::HCenter}, {"actionAlignVCenter", "垂直居中", Align::VCenter},
                  {"actionSameWidth", "同宽", Align::SameWidth},      {"actionSameHeight", "同高", Align::SameHeight}};
    for (const auto &a : aligns) {
        const Align how = a.how;
        // The captions are stored as UTF-8 char arrays and converted here.
        act(m_objectBar, a.name, QString::fromUtf8(a.text), {}, [this, how] { align(how); });
    }
    m_objectBar->addSeparator();
    act(m_objectBar, "actionBringFront", QStringLiteral("置于顶层"), {}, [this] { order(true); });
    act(m_objectBar, "actionSendBack", QStringLiteral("置于底层"), {}, [this] { order(false); });
}

void ReportDesigner::buildDataTree()
{
    m_tree->setHeaderLabels({QStringLiteral("数据"), QStringLiteral("说明")});
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->setDragEnabled(true);
    m_tree->setToolTip(QStringLiteral("双击插入所选文本或添加为新文本，也可拖到报表区中"));
    QList<QPair<QString, QString>> insertables;
    // Creates a child row holding the code in kCodeRole and records an insertable pair. The label
    // is name and caption joined by a space, or just the name without a caption; variable Cust
    // with caption Kunde gives "Cust Kunde" inserting [Cust].
    const auto add = [&](QTreeWidgetItem *parent, const QString &name, const QString &caption, const QString &code) {
        auto *item = new QTreeWidgetItem(parent, {name, caption});
        item->setData(0, kCodeRole, code);
        insertables.append({name + (caption.isEmpty() ? QString() : QStringLiteral(" ") + caption), code});
    };
    auto *vars = new QTreeWidgetItem(m_tree, {QStringLiteral("变量")});
    for (const ReportVariableInfo &v : m_context.variables)
        add(vars, v.name, v.caption, QStringLiteral("[%1]").arg(v.name));
    auto *data = new QTreeWidgetItem(m_tree, {m_context.dataset});
    for (const QString &f : m_context.fields)
        add(data, f, QString(), fieldCode(m_context.dataset, f));
    auto *system = new QTreeWidgetItem(m_tree, {QStringLiteral("系统变量")});
    add(system, QStringLiteral("Line#"), QStringLiteral("行号"), QStringLiteral("[Line#]"));
    add(system, QStringLiteral("Page#"), QStringLiteral("页码"), QStringLiteral("[Page#]"));
    add(system, QStringLiteral("TotalPages#"), QStringLiteral("总页数"), QStringLiteral("[TotalPages#]"));
    add(system, QStringLiteral("Date"), QStringLiteral("打印日期"), QStringLiteral("[Date]"));
    add(system, QStringLiteral("Time"), QStringLiteral("打印时间"), QStringLiteral("[Time]"));
    add(system, QStringLiteral("COUNT"), QStringLiteral("行数"), QStringLiteral("[COUNT(MasterData1)]"));
    m_tree->expandAll();
    // The panel's insert list gets exactly the entries the tree shows, in the same order.
    m_panel->setInsertables(insertables);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QString code = item->data(0, kCodeRole).toString();
        if (!code.isEmpty())
            insertExpression(code);
    });
}

// Into the one selected text, else as a new text of the chosen band.
void ReportDesigner::insertExpression(const QString &code)
{
    const DesignerSelection &sel = m_doc->selection();
    const ReportObject *o = sel.objects.size() == 1 ? m_doc->object(sel.objects.first()) : nullptr;
    if (o && o->kind == ReportObject::Kind::Text) {
        const ObjectRef r = sel.objects.first();
        // The code is appended to the end of the existing text as one step, and the selection is
        // left as it is.
        m_doc->change(QStringLiteral("插入") + code, [r, code](ReportTemplate &t) { t.bands[r.band].objects[r.index].text += code; });
        return;
    }
    addText(code, m_doc->targetBand(), {});
}

void ReportDesigner::updateTitle()
{
    const QString file = QDir::toNativeSeparators(m_context.path);
    // The title gets " *" while the document is modified; the status line repeats the path with
    // native separators and a note.
    setWindowTitle(QStringLiteral("报表设计 - %1%2").arg(m_context.title, m_doc->isModified() ? QStringLiteral(" *") : QString()));
    m_status->setText(m_doc->isModified() ? QStringLiteral("模板文件：%1（已修改，未保存）").arg(file)
                                          : QStringLiteral("模板文件：%1").arg(file));
}

bool ReportDesigner::save()
{
    // The folder is created first so saving to a new location works; mkpath also succeeds when the
    // folder already exists.
    QDir().mkpath(QFileInfo(m_context.path).path());
    QString error;
    // On failure the error is shown and the document stays modified; the false result keeps reject
    // from closing.
    if (!m_doc->layout().save(m_context.path, &error)) {
        showMsg(error, this);
        return false;
    }
    m_doc->markSaved();
    updateTitle();
    return true;
}

void ReportDesigner::preview()
{
    // The preview uses the current layout, saved or not. Each variable gets its sample value or,
    // lacking one, its own name, and the dataset is set only when sample rows exist.
    Report report(m_doc->layout());
    for (const ReportVariableInfo &v : m_context.variables)
        report.setTextVariable(v.name, m_context.sampleValues.value(v.name, v.name));
    if (m_context.sampleRows)
        report.setDataset(m_context.dataset, m_context.sampleRows.get());
    report.preview(this);
}

void ReportDesigner::pageSetup()
{
    PageSetupDialog dialog(m_doc->layout(), this);
    // Cancel changes nothing; an accepted dialog's apply runs inside change, so the whole page
    // setup is one undo step.
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_doc->change(QStringLiteral("页面设置"), [&dialog](ReportTemplate &t) { dialog.apply(t); });
}

// The base is the kind's type name with its first letter uppercased, or "Object" for an unknown
// kind. The result is the smallest n from 1 whose base plus n is unused in any band; with Text1
// and Text2 taken it gives Text3. The comparison is case-sensitive.
QString ReportDesigner::newObjectName(ReportObject::Kind kind) const
{
    const ReportObjectKindInfo *k = reportObjectKind(kind);
    QString base = k ? k->type : QStringLiteral("object");
    base[0] = base[0].toUpper();
    QStringList used;
    for (const ReportBand &b : m_doc->layout().bands) {
        for (const ReportObject &o : b.objects)
            used << o.name;
    }
    for (int n = 1;; ++n) {
        if (!used.contains(base + QString::number(n)))
            return base + QString::number(n);
    }
}

void ReportDesigner::addObject(ReportObject::Kind kind)
{
    const int band = m_doc->targetBand();
    const ReportObjectKindInfo *k = reportObjectKind(kind);
    // Both the target band and the kind description are needed: the band to hold the object, the
    // description for its default size and caption.
    if (!m_doc->band(band) || !k) {
        showMsg(QStringLiteral("请先添加报表区！"), this);
        return;
    }
    ReportObject o;
    o.kind = kind;
    o.name = newObjectName(kind);
    // New objects start at the band origin with the kind's default size. A text starts with the
    // kind's caption as its text, and a picture is centred.
    o.rect = QRectF(QPointF(0, 0), k->size);
    if (kind == ReportObject::Kind::Text)
        o.text = k->caption;
    if (kind == ReportObject::Kind::Picture)
        o.align = Qt::AlignCenter;
    // The index equals the current object count, the slot push_back fills, so the new object
    // becomes the only selection.
    const ObjectRef ref{band, int(m_doc->band(band)->objects.size())};
    m_doc->change(QStringLiteral("添加") + k->caption, [band, o](ReportTemplate &t) { t.bands[band].objects.push_back(o); }, {},
                  DesignerSelection{{ref}, band});
    // Focus moves to the view so arrow keys and delete act on the new object at once.
    m_view->setFocus();
}

void ReportDesigner::addText(const QString &text, int band, const QPointF &mm)
{
    if (!m_doc->band(band)) {
        showMsg(QStringLiteral("请先添加报表区！"), this);
        return;
    }
    const ReportObjectKindInfo *k = reportObjectKind(ReportObject::Kind::Text);
    ReportObject o;
    o.name = newObjectName(ReportObject::Kind::Text);
    o.text = text;
    // Negative drop coordinates are clamped to 0, then both are snapped through the scene.
    o.rect = QRectF(QPointF(m_scene->snap(std::max(0.0, mm.x())), m_scene->snap(std::max(0.0, mm.y()))), k->size);
    const ObjectRef ref{band, int(m_doc->band(band)->objects.size())};
    m_doc->change(QStringLiteral("添加文本"), [band, o](ReportTemplate &t) { t.bands[band].objects.push_back(o); }, {},
                  DesignerSelection{{ref}, band});
}

void ReportDesigner::deleteSelection()
{
    DesignerSelection sel = m_doc->selection();
    if (sel.objects.isEmpty())
        return;
    QVector<ObjectRef> refs = sel.objects;
    // Sorted by band, then index, both descending, so each erase leaves the indices still to be
    // erased valid. With indices 2 and 5 in one band, 5 goes first.
    std::sort(refs.begin(), refs.end(), [](const ObjectRef &a, const ObjectRef &b) {
        return a.band != b.band ? a.band > b.band : a.index > b.index;
    });
    // Afterwards nothing is selected, and the first selected object's band stays the chosen band.
    const int band = sel.objects.first().band;
    m_doc->change(QStringLiteral("删除"),
                  [refs](ReportTemplate &t) {
                      for (const ObjectRef &r : refs)
                          t.bands[r.band].objects.erase(t.bands[r.band].objects.begin() + r.index);
                  },
                  {}, DesignerSelection{{}, band});
}

void ReportDesigner::nudge(double dx, double dy, bool resize)
{
    const DesignerSelection sel = m_doc->selection();
    if (sel.objects.isEmpty())
        return;
    // Resizing never makes a non-line object smaller than one grid step; lines may shrink to zero
    // or below.
    const double minimum = m_scene->gridMm();
    // The key holds the mode and every selected reference; objects 3 and 5 of band 0 moved give
    // "move:0.3,0.5,". Repeated presses on the same selection therefore share a key, while another
    // selection or mode gets a new one.
    QString key = resize ? QStringLiteral("size:") : QStringLiteral("move:");
    for (const ObjectRef &r : sel.objects)
        key += QStringLiteral("%1.%2,").arg(r.band).arg(r.index);
    m_doc->change(resize ? QStringLiteral("改变大小") : QStringLiteral("移动"),
                  [&](ReportTemplate &t) {
                      for (const ObjectRef &r : sel.objects) {
                          QRectF &rect = t.bands[r.band].objects[r.index].rect;
                          const bool line = t.bands[r.band].objects[r.index].kind == ReportObject::Kind::Line;
                          if (resize) {
                              // With a grid of 2.5, width 10 and dx -9, the width becomes max(2.5,
                              // 1) = 2.5.
                              rect.setWidth(line ? rect.width() + dx : std::max(minimum, rect.width() + dx));
                              rect.setHeight(line ? rect.height() + dy : std::max(minimum, rect.height() + dy));
                          } else {
                              rect.translate(dx, dy);
                          }
                          // All four values are rounded to 0.01 mm, so 3.14159 becomes 3.14 and
                          // repeated steps do not pile up float error.
                          rect = QRectF(std::round(rect.x() * 100) / 100, std::round(rect.y() * 100) / 100,
                                        std::round(rect.width() * 100) / 100, std::round(rect.height() * 100) / 100);
                      }
                  },
                  key);
}

void ReportDesigner::align(Align how)
{
    const DesignerSelection sel = m_doc->selection();
    if (sel.objects.isEmpty())
        return;
    const ReportTemplate &layout = m_doc->layout();
    // One object aligns in its band; several to the first chosen.
    QRectF ref;
    // A single object aligns to its band's area: one column's share of the printable width, with
    // the band's height. Same width and same height have nothing to copy from and return.
    if (sel.objects.size() == 1) {
        const ReportBand &b = layout.bands[sel.objects.first().band];
        // With a printable width of 190 and 2 columns the area is 95 wide; Right on a 20 wide
        // object sets its left to 75, and HCenter sets it to 37.5.
        ref = QRectF(0, 0, layout.printableWidth() / std::max(1, b.columns), b.height);
        if (how == Align::SameWidth || how == Align::SameHeight)
            return;
    } else {
        // With several objects the first selected is the reference and keeps its place. Objects in
        // other bands take the same numbers in their own band.
        ref = m_doc->object(sel.objects.first())->rect.normalized();
    }
    m_doc->change(QStringLiteral("对齐"), [&](ReportTemplate &t) {
        for (const ObjectRef &r : sel.objects) {
            QRectF &rect = t.bands[r.band].objects[r.index].rect;
            switch (how) {
            case Align::Left:
                rect.moveLeft(ref.left());
                break;
            case Align::Right:
                rect.moveLeft(ref.right() - rect.width());
                break;
            case Align::Top:
                rect.moveTop(ref.top());
                break;
            case Align::Bottom:
                rect.moveTop(ref.bottom() - rect.height());
                break;
            case Align::HCenter:
                rect.moveLeft(ref.center().x() - rect.width() / 2);
                break;
            case Align::VCenter:
                rect.moveTop(ref.center().y() - rect.height() / 2);
                break;
            case Align::SameWidth:
                rect.setWidth(ref.width());
                break;
            case Align::SameHeight:
                rect.setHeight(ref.height());
                break;
            }
        }
    });
}

void ReportDesigner::order(bool toFront)
{
    const DesignerSelection sel = m_doc->selection();
    if (sel.objects.isEmpty())
        return;
    // The new places of the selected objects, each band on its own.
    DesignerSelection after = sel;
    // Works on a copy of the whole template and hands it to change as one replacement.
    ReportTemplate t = m_doc->layout();
    for (int b = 0; b < int(t.bands.size()); ++b) {
        std::vector<ReportObject> &objects = t.bands[b].objects;
        std::vector<int> order(objects.size());
        std::iota(order.begin(), order.end(), 0);
        // For front, the predicate is true for unselected objects, so they stay first and the
        // selected ones move to the end; for back it is the reverse. Relative order is kept inside
        // each group, so objects 0 to 3 with 1 selected become 0, 2, 3, 1 for front.
        std::stable_partition(order.begin(), order.end(), [&](int i) { return sel.objects.contains(ObjectRef{b, i}) != toFront; });
        std::vector<ReportObject> sorted;
        for (int i : order)
            sorted.push_back(objects[i]);
        objects = std::move(sorted);
        for (ObjectRef &r : after.objects) {
            if (r.band == b && sel.objects.contains(r))
                r.index = int(std::find(order.begin(), order.end(), r.index) - order.begin());
        }
    }
    m_doc->change(toFront ? QStringLiteral("置于顶层") : QStringLiteral("置于底层"), [&t](ReportTemplate &l) { l = t; }, {}, after);
}

void ReportDesigner::addBand(BandType type)
{
    if (m_doc->layout().band(type))
        return; // one band of each kind prints
    // Rank is the position in kBandOrder; a kind missing from it ranks 7, after every listed kind.
    const auto rank = [](BandType t) { return int(std::find(std::begin(kBandOrder), std::end(kBandOrder), t) - std::begin(kBandOrder)); };
    const std::vector<ReportBand> &bands = m_doc->layout().bands;
    int at = 0;
    // at is the first band whose rank is not lower than the new one's. For bands PageHeader,
    // MasterData, PageFooter and a new Summary, at stops at PageFooter, giving 2.
    while (at < int(bands.size()) && rank(bands[at].type) < rank(type))
        ++at;
    // Only a master data band is tied to the context's dataset; other new bands get none.
    const QString dataset = type == BandType::MasterData ? m_context.dataset : QString();
    m_doc->change(QStringLiteral("添加报表区"),
                  [type, at, dataset](ReportTemplate &t) {
                      t.addBand(type, 10, dataset);
                      // Moves the band at the end into slot at and shifts later bands back, giving
                      // PageHeader, MasterData, Summary, PageFooter in the example. The new band
                      // becomes the chosen band.
                      std::rotate(t.bands.begin() + at, t.bands.end() - 1, t.bands.end());
                  },
                  {}, DesignerSelection{{}, at});
}

void ReportDesigner::removeBand()
{
    // Only a clicked band with no objects selected counts; with objects selected the index is -1,
    // standing for no band.
    const int band = m_doc->selection().objects.isEmpty() ? m_doc->selection().band : -1;
    if (!m_doc->band(band)) {
        showMsg(QStringLiteral("请先单击要删除的报表区！"), this);
        return;
    }
    // Removes the band with all its objects as one undo step and clears the selection.
    m_doc->change(QStringLiteral("删除报表区"), [band](ReportTemplate &t) { t.bands.erase(t.bands.begin() + band); }, {},
                  DesignerSelection{});
}

void ReportDesigner::reject()
{
    // Yes closes only if saving succeeds, No discards the changes, and Cancel or any other answer
    // keeps the dialog open.
    if (m_doc->isModified()) {
        switch (askYesNoCancel(QStringLiteral("报表模板已修改，是否保存？"), this)) {
        case MsgAnswer::Yes:
            if (!save())
                return;
            break;
        case MsgAnswer::No:
            break;
        default:
            return;
        }
    }
    QDialog::reject();
}

} // namespace jxc
