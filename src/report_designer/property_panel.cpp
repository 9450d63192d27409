/*
 * Shows and edits the properties of a designer document's selection: an object's geometry, text,
 * font, alignment, frame, number format and picture, or a selected band's height, columns and
 * dataset. refresh reloads the widgets whenever the selection or layout changes. It shows only the
 * groups that every selected object's kind supports, and sets m_updating so the widgets' change
 * signals do nothing. User edits go through edit, editGeometry or editBand into
 * DesignerDocument::change, with a caption and, for typed values, a key built from the property
 * and the selected refs.
 */
#include "report_designer/property_panel.h"

#include "report_designer/designer_document.h"
#include "report_designer/designer_scene.h"
#include "ui/report_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace jxc {

namespace {
// Creates a millimetre spin box with range min to 1000, two decimals and half-millimetre steps.
// The default minimum of -1000 lets values go negative.
QDoubleSpinBox *mmBox(const char *name, double min = -1000)
{
    auto *b = new QDoubleSpinBox;
    b->setObjectName(QLatin1String(name));
    b->setRange(min, 1000);
    b->setDecimals(2);
    b->setSingleStep(0.5);
    return b;
}

// Each section sits in its own named group box, so refresh can hide or disable a whole section at
// once.
QGroupBox *group(const QString &title, const char *name, QLayout *layout)
{
    auto *g = new QGroupBox(title);
    g->setObjectName(QLatin1String(name));
    g->setLayout(layout);
    return g;
}

// Builds a text key from the selected refs: band 0 index 2 plus band 1 index 0 gives "0.2,1.0".
// Joined to a property name, the key differs whenever the property or the selected objects differ.
QString refKey(const DesignerSelection &sel)
{
    QStringList parts;
    for (const ObjectRef &r : sel.objects)
        parts << QStringLiteral("%1.%2").arg(r.band).arg(r.index);
    return parts.join(u',');
}

// The index order matches the entries of m_hAlign and m_vAlign: 0 is left or top, 1 is centre, 2
// is right or bottom.
const Qt::Alignment kHorizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
const Qt::Alignment kVertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
} // namespace

PropertyPanel::PropertyPanel(DesignerDocument *doc, QWidget *parent)
    : QWidget(parent)
    , m_doc(doc)
{
    setObjectName(QStringLiteral("propertyPanel"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    m_kind = new QLabel;
    m_kind->setObjectName(QStringLiteral("lblKind"));
    m_kind->setWordWrap(true);
    root->addWidget(m_kind);

    auto *geo = new QGridLayout;
    m_x = mmBox("editX");
    m_y = mmBox("editY");
    m_width = mmBox("editWidth");
    m_height = mmBox("editHeight");
    geo->addWidget(new QLabel(QStringLiteral("左")), 0, 0);
    geo->addWidget(m_x, 0, 1);
    geo->addWidget(new QLabel(QStringLiteral("上")), 0, 2);
    geo->addWidget(m_y, 0, 3);
    geo->addWidget(new QLabel(QStringLiteral("宽")), 1, 0);
    geo->addWidget(m_width, 1, 1);
    geo->addWidget(new QLabel(QStringLiteral("高")), 1, 2);
    geo->addWidget(m_height, 1, 3);
    root->addWidget(m_geometry = group(QStringLiteral("位置和大小（mm）"), "grpGeometry", geo));
    // All four boxes go to editGeometry, which reads the four values together.
    for (QDoubleSpinBox *b : {m_x, m_y, m_width, m_height})
        connect(b, &QDoubleSpinBox::valueChanged, this, &PropertyPanel::editGeometry);

    auto *text = new QVBoxLayout;
    m_textEdit = new QPlainTextEdit;
    m_textEdit->setObjectName(QStringLiteral("editText"));
    m_textEdit->setFixedHeight(64);
    m_textEdit->setToolTip(QStringLiteral("方括号中是变量、字段或表达式，如 [comName]、[frxDBDataset1.\"g_name\"]、[Page#]"));
    m_insert = new QComboBox;
    m_insert->setObjectName(QStringLiteral("cbInsert"));
    text->addWidget(m_textEdit);
    text->addWidget(m_insert);
    root->addWidget(m_text = group(QStringLiteral("文本"), "grpText", text));
    // Every keystroke becomes an edit. The key, "text:" plus the refs, stays the same while one
    // selection is typed into.
    connect(m_textEdit, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = m_textEdit->toPlainText();
        edit(QStringLiteral("修改文本"), QStringLiteral("text"), PropText, [t](ReportObject &o) { o.text = t; });
    });
    // Item 0 is the prompt, with empty data. The box returns to it after each pick, so the same
    // entry can be picked again. Nothing is inserted while the text box is disabled, which refresh
    // does for a multiple selection. An insertion reaches the document through textChanged.
    connect(m_insert, &QComboBox::activated, this, [this](int index) {
        const QString code = m_insert->itemData(index).toString();
        m_insert->setCurrentIndex(0);
        if (!code.isEmpty() && m_textEdit->isEnabled()) {
            m_textEdit->insertPlainText(code);
            m_textEdit->setFocus();
        }
    });

    auto *font = new QVBoxLayout;
    m_family = new QComboBox;
    m_family->setObjectName(QStringLiteral("cbFontFamily"));
    // The empty data stands for the template's font. refresh falls back to this entry when the
    // object's family is not in the list.
    m_family->addItem(QStringLiteral("（模板字体）"), QString());
    for (const QString &f : QFontDatabase::families())
        m_family->addItem(f, f);
    m_size = new QDoubleSpinBox;
    m_size->setObjectName(QStringLiteral("spinFontSize"));
    // The minimum value 0 is shown as the special text and means the template's size.
    m_size->setRange(0, 72);
    m_size->setDecimals(1);
    m_size->setSpecialValueText(QStringLiteral("默认"));
    m_size->setSuffix(QStringLiteral(" 磅"));
    m_size->setToolTip(QStringLiteral("字号，默认：模板的字号"));
    auto *styles = new QHBoxLayout;
    m_bold = new QCheckBox(QStringLiteral("粗"));
    m_bold->setObjectName(QStringLiteral("chkBold"));
    m_italic = new QCheckBox(QStringLiteral("斜"));
    m_italic->setObjectName(QStringLiteral("chkItalic"));
    m_underline = new QCheckBox(QStringLiteral("下划线"));
    m_underline->setObjectName(QStringLiteral("chkUnderline"));
    styles->addWidget(m_bold);
    styles->addWidget(m_italic);
    styles->addWidget(m_underline);
    styles->insertWidget(0, m_size);
    font->addWidget(m_family);
    font->addLayout(styles);
    root->addWidget(m_font = group(QStringLiteral("字体"), "grpFont", font));
    // activated fires only on a user's choice, not on setCurrentIndex from refresh.
    connect(m_family, &QComboBox::activated, this, [this](int i) {
        const QString f = m_family->itemData(i).toString();
        edit(QStringLiteral("字体"), QStringLiteral("family"), PropFont, [f](ReportObject &o) { o.font.family = f; });
    });
    connect(m_size, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        edit(QStringLiteral("字号"), QStringLiteral("size"), PropFont, [v](ReportObject &o) { o.font.size = v; });
    });
    // Connects a check box to the ReportFont bool member it points to. These toggles pass an empty
    // key.
    const auto style = [this](QCheckBox *box, const QString &caption, bool ReportFont::*member) {
        connect(box, &QCheckBox::toggled, this, [this, caption, member](bool on) {
            edit(caption, {}, PropFont, [member, on](ReportObject &o) { o.font.*member = on; });
        });
    };
    style(m_bold, QStringLiteral("粗体"), &ReportFont::bold);
    style(m_italic, QStringLiteral("斜体"), &ReportFont::italic);
    style(m_underline, QStringLiteral("下划线"), &ReportFont::underline);

    auto *align = new QHBoxLayout;
    m_hAlign = new QComboBox;
    m_hAlign->setObjectName(QStringLiteral("cbAlign"));
    m_hAlign->setToolTip(QStringLiteral("水平对齐"));
    m_hAlign->addItems({QStringLiteral("居左"), QStringLiteral("水平居中"), QStringLiteral("居右")});
    m_vAlign = new QComboBox;
    m_vAlign->setObjectName(QStringLiteral("cbVAlign"));
    m_vAlign->setToolTip(QStringLiteral("垂直对齐"));
    m_vAlign->addItems({QStringLiteral("靠上"), QStringLiteral("垂直居中"), QStringLiteral("靠下")});
    m_wrap = new QCheckBox(QStringLiteral("换行"));
    m_wrap->setObjectName(QStringLiteral("chkWordWrap"));
    m_wrap->setToolTip(QStringLiteral("文字过长时自动换行"));
    align->addWidget(m_hAlign);
    align->addWidget(m_vAlign);
    align->addWidget(m_wrap);
    root->addWidget(m_align = group(QStringLiteral("对齐"), "grpAlign", align));
    const auto setAlign = [this] {
        // Both combos are read together, so changing one keeps the other's value; an index of -1
        // counts as 0.
        const Qt::Alignment a = kHorizontal[std::max(0, m_hAlign->currentIndex())] | kVertical[std::max(0, m_vAlign->currentIndex())];
        edit(QStringLiteral("对齐"), {}, PropAlign, [a](ReportObject &o) { o.align = a; });
    };
    connect(m_hAlign, &QComboBox::activated, this, setAlign);
    connect(m_vAlign, &QComboBox::activated, this, setAlign);
    connect(m_wrap, &QCheckBox::toggled, this, [this](bool on) {
        edit(QStringLiteral("自动换行"), {}, PropWordWrap, [on](ReportObject &o) { o.wordWrap = on; });
    });

    auto *sides = new QHBoxLayout;
    const char *sideNames[] = {"chkFrameLeft", "chkFrameTop", "chkFrameRight", "chkFrameBottom"};
    const QString sideCaptions[] = {QStringLiteral("左"), QStringLiteral("上"), QStringLiteral("右"), QStringLiteral("下")};
    const int sideFlags[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
    for (int i = 0; i < 4; ++i) {
        m_sides[i] = new QCheckBox(sideCaptions[i]);
        m_sides[i]->setObjectName(QLatin1String(sideNames[i]));
        sides->addWidget(m_sides[i]);
        // Each box sets or clears only its own bit: with frame FrameLeft|FrameTop, unticking top
        // leaves FrameLeft.
        const int flag = sideFlags[i];
        connect(m_sides[i], &QCheckBox::toggled, this, [this, flag](bool on) {
            edit(QStringLiteral("边框"), {}, PropFrame, [flag, on](ReportObject &o) { o.frame = on ? o.frame | flag : o.frame & ~flag; });
        });
    }
    m_lineWidth = mmBox("spinLineWidth", 0);
    m_lineWidth->setSingleStep(0.1);
    m_lineWidth->setToolTip(QStringLiteral("线宽（mm）"));
    sides->addWidget(m_lineWidth);
    root->addWidget(m_frame = group(QStringLiteral("边框和线宽（mm）"), "grpFrame", sides));
    connect(m_lineWidth, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        edit(QStringLiteral("线宽"), QStringLiteral("lineWidth"), PropLineWidth, [v](ReportObject &o) { o.lineWidth = v; });
    });

    auto *format = new QVBoxLayout;
    m_formatBox = new QComboBox;
    m_formatBox->setObjectName(QStringLiteral("cbFormat"));
    // Editable, so any format string can be typed. The first entry is empty, and
    // currentTextChanged fires on each typed character as well as on picks.
    m_formatBox->setEditable(true);
    m_formatBox->addItems({QString(), QStringLiteral("amount"), QStringLiteral("quantity"), QStringLiteral("0.00"),
                           QStringLiteral(",0.00"), QStringLiteral("0.##")});
    m_formatBox->setToolTip(QStringLiteral("amount：金额小数位；quantity：数量小数位；或格式如 ,0.00"));
    format->addWidget(m_formatBox);
    root->addWidget(m_format = group(QStringLiteral("数字格式"), "grpFormat", format));
    connect(m_formatBox, &QComboBox::currentTextChanged, this, [this](const QString &f) {
        edit(QStringLiteral("数字格式"), QStringLiteral("format"), PropFormat, [f](ReportObject &o) { o.format = f; });
    });

    auto *picture = new QHBoxLayout;
    m_pictureEdit = new QLineEdit;
    m_pictureEdit->setObjectName(QStringLiteral("editPicture"));
    m_pictureEdit->setToolTip(QStringLiteral("图片文件，相对于程序目录；可含字段，如 picture/[frxDBDataset1.\"g_sn\"].jpg"));
    auto *browse = new QPushButton(QStringLiteral("选择…"));
    browse->setObjectName(QStringLiteral("btnPicture"));
    picture->addWidget(m_pictureEdit);
    picture->addWidget(browse);
    root->addWidget(m_picture = group(QStringLiteral("图片"), "grpPicture", picture));
    // textEdited fires only on typing, not on setText, so choosePicture calls edit itself.
    connect(m_pictureEdit, &QLineEdit::textEdited, this, [this](const QString &p) {
        edit(QStringLiteral("图片"), QStringLiteral("picture"), PropPicture, [p](ReportObject &o) { o.picture = p; });
    });
    connect(browse, &QPushButton::clicked, this, &PropertyPanel::choosePicture);

    auto *band = new QFormLayout;
    // A band's height is at least 1 mm.
    m_bandHeight = mmBox("editBandHeight", 1);
    m_columns = new QSpinBox;
    m_columns->setObjectName(QStringLiteral("spinColumns"));
    m_columns->setRange(1, 20);
    m_dataset = new QLineEdit;
    m_dataset->setObjectName(QStringLiteral("editDataset"));
    band->addRow(QStringLiteral("高："), m_bandHeight);
    band->addRow(QStringLiteral("分栏："), m_columns);
    band->addRow(QStringLiteral("数据集："), m_dataset);
    root->addWidget(m_band = group(QStringLiteral("报表区"), "grpBand", band));
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, &PropertyPanel::editBand);
    connect(m_columns, &QSpinBox::valueChanged, this, &PropertyPanel::editBand);
    connect(m_dataset, &QLineEdit::textEdited, this, &PropertyPanel::editBand);
    root->addStretch();

    // refresh rereads the document after every selection or layout change, including changes this
    // panel made.
    connect(doc, &DesignerDocument::selectionChanged, this, &PropertyPanel::refresh);
    connect(doc, &DesignerDocument::layoutChanged, this, &PropertyPanel::refresh);
    refresh();
}

void PropertyPanel::setInsertables(const QList<QPair<QString, QString>> &items)
{
    m_insert->clear();
    m_insert->addItem(QStringLiteral("插入变量或字段…"), QString());
    for (const auto &[shown, code] : items)
        m_insert->addItem(shown, code);
}

// ANDs together the property masks of all selected kinds, so only properties every object supports
// remain. A ref with no object, or with an unknown kind, makes the mask 0, and an empty selection
// gives 0.
int PropertyPanel::commonProperties() const
{
    const DesignerSelection &sel = m_doc->selection();
    if (sel.objects.isEmpty())
        return 0;
    int props = ~0;
    for (const ObjectRef &r : sel.objects) {
        const ReportObject *o = m_doc->object(r);
        const ReportObjectKindInfo *k = o ? reportObjectKind(o->kind) : nullptr;
        props &= k ? k->properties : 0;
    }
    return props;
}

void PropertyPanel::refresh()
{
    m_updating = true;
    const DesignerSelection &sel = m_doc->selection();
    const int props = commonProperties();
    // Only the first selected object's values are loaded. The band is looked up only when there is
    // no such object.
    const ReportObject *o = sel.objects.isEmpty() ? nullptr : m_doc->object(sel.objects.first());
    const ReportBand *band = o ? nullptr : m_doc->band(sel.band);
    const bool one = sel.objects.size() == 1;

    if (o) {
        const ReportObjectKindInfo *k = reportObjectKind(o->kind);
        m_kind->setText(one ? QStringLiteral("%1 %2").arg(k ? k->caption : QString(), o->name)
                            : QStringLiteral("已选 %1 个对象").arg(sel.objects.size()));
    } else if (band) {
        m_kind->setText(BandItem::caption(band->type) + QStringLiteral("：") + band->name);
    } else {
        m_kind->setText(QStringLiteral("请选择对象或报表区"));
    }
    // Geometry shows for any object selection but is editable only for exactly one, since
    // editGeometry writes a single rect.
    m_geometry->setVisible(o);
    m_geometry->setEnabled(one);
    m_text->setVisible(o && (props & PropText));
    m_textEdit->setEnabled(one);
    m_font->setVisible(o && (props & PropFont));
    m_align->setVisible(o && (props & PropAlign));
    // m_wrap and the side boxes sit in groups that are already hidden without an object, so they
    // test only their own bit. A mask with PropLineWidth but not PropFrame shows the frame group
    // with only the line width.
    m_wrap->setVisible(props & PropWordWrap);
    m_frame->setVisible(o && (props & (PropFrame | PropLineWidth)));
    for (QCheckBox *c : m_sides)
        c->setVisible(props & PropFrame);
    m_format->setVisible(o && (props & PropFormat));
    m_picture->setVisible(o && (props & PropPicture));
    m_picture->setEnabled(one);
    m_band->setVisible(band);

    if (o) {
        // Signals are blocked while values are loaded, in addition to m_updating, so loading never
        // reaches edit.
        const QSignalBlocker b1(m_x), b2(m_y), b3(m_width), b4(m_height), b5(m_textEdit), b6(m_family), b7(m_size),
            b8(m_bold), b9(m_italic), b10(m_underline), b11(m_hAlign), b12(m_vAlign), b13(m_wrap), b14(m_lineWidth),
            b15(m_formatBox), b16(m_pictureEdit);
        m_x->setValue(o->rect.x());
        m_y->setValue(o->rect.y());
        m_width->setValue(o->rect.width());
        m_height->setValue(o->rect.height());
        if (m_textEdit->toPlainText() != o->text) // not while typing: the cursor stays
            m_textEdit->setPlainText(o->text);
        const int family = m_family->findData(o->font.family);
        m_family->setCurrentIndex(family < 0 ? 0 : family);
        m_size->setValue(o->font.size);
        m_bold->setChecked(o->font.bold);
        m_italic->setChecked(o->font.italic);
        m_underline->setChecked(o->font.underline);
        // AlignHCenter is tested first, and left or no horizontal flag shows as left. With no
        // vertical flag the centre entry is shown, so AlignLeft alone maps to indices 0 and 1.
        m_hAlign->setCurrentIndex(o->align & Qt::AlignHCenter ? 1 : o->align & Qt::AlignRight ? 2 : 0);
        m_vAlign->setCurrentIndex(o->align & Qt::AlignTop ? 0 : o->align & Qt::AlignBottom ? 2 : 1);
        m_wrap->setChecked(o->wordWrap);
        const int flags[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
        for (int i = 0; i < 4; ++i) {
            // The side boxes are not in the blocker list above, so each is blocked here.
            const QSignalBlocker b(m_sides[i]);
            m_sides[i]->setChecked(o->frame & flags[i]);
        }
        m_lineWidth->setValue(o->lineWidth);
        m_formatBox->setCurrentText(o->format);
        // As with the text, the line edit is reset only when the stored path differs, so typing
        // keeps its cursor.
        if (m_pictureEdit->text() != o->picture)
            m_pictureEdit->setText(o->picture);
    }
    if (band) {
        const QSignalBlocker b1(m_bandHeight), b2(m_columns), b3(m_dataset);
        m_bandHeight->setValue(band->height);
        m_columns->setValue(band->columns);
        // Columns and dataset apply only to master data bands; editBand also writes them only for
        // that type.
        m_columns->setEnabled(band->type == BandType::MasterData);
        m_dataset->setText(band->dataset);
        m_dataset->setEnabled(band->type == BandType::MasterData);
    }
    m_updating = false;
}

void PropertyPanel::edit(const QString &caption, const QString &key, int property,
                         const std::function<void(ReportObject &)> &fn)
{
    // Signals raised while refresh loads values are ignored.
    if (m_updating)
        return;
    // A copy of the selection gives the lambda a fixed list of refs to visit.
    const DesignerSelection sel = m_doc->selection();
    if (sel.objects.isEmpty())
        return;
    // Objects whose kind lacks the property are skipped, so a mixed selection changes only those
    // that have it. An empty key stays empty; otherwise it becomes key:refs, such as "text:0.2".
    m_doc->change(caption,
                  [&](ReportTemplate &t) {
                      for (const ObjectRef &r : sel.objects) {
                          ReportObject &o = t.bands[r.band].objects[r.index];
                          const ReportObjectKindInfo *k = reportObjectKind(o.kind);
                          if (k && (k->properties & property))
                              fn(o);
                      }
                  },
                  key.isEmpty() ? QString() : key + u':' + refKey(sel));
}

void PropertyPanel::editGeometry()
{
    // Only a single object's geometry is written.
    if (m_updating || m_doc->selection().objects.size() != 1)
        return;
    const ObjectRef r = m_doc->selection().objects.first();
    const QRectF rect(m_x->value(), m_y->value(), m_width->value(), m_height->value());
    // The whole rect is replaced at once, with a key such as "geometry:1.3" for band 1, object 3.
    m_doc->change(QStringLiteral("位置和大小"), [r, rect](ReportTemplate &t) { t.bands[r.band].objects[r.index].rect = rect; },
                  QStringLiteral("geometry:") + refKey(m_doc->selection()));
}

void PropertyPanel::editBand()
{
    const int index = m_doc->selection().band;
    // A null band means the selection holds no valid band index, so nothing is written.
    if (m_updating || !m_doc->band(index))
        return;
    const double height = m_bandHeight->value();
    const int columns = m_columns->value();
    const QString dataset = m_dataset->text().trimmed();
    // The values are captured by value. Height is written for any band, columns and dataset only
    // for master data, and the key is per band, such as "band:2".
    m_doc->change(QStringLiteral("报表区"),
                  [=](ReportTemplate &t) {
                      ReportBand &b = t.bands[index];
                      b.height = height;
                      if (b.type == BandType::MasterData) {
                          b.columns = columns;
                          b.dataset = dataset;
                      }
                  },
                  QStringLiteral("band:%1").arg(index));
}

void PropertyPanel::choosePicture()
{
    // The file dialog starts in the directory that contains ReportFiles::folder().
    const QString program = QFileInfo(ReportFiles::folder()).path();
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择图片"), program,
                                                      QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (file.isEmpty())
        return;
    // Inside the program folder the path is kept relative, so the template moves with it.
    const QString relative = QDir(program).relativeFilePath(file);
    // A relative path starting with ".." lies outside that directory, so the absolute path is kept
    // instead. With program /app, /app/picture/a.png is stored as picture/a.png, while /data/a.png
    // stays as it is.
    const QString stored = relative.startsWith(QLatin1String("..")) ? file : relative;
    // setText does not emit textEdited, so the document is changed by the explicit edit below,
    // with an empty key.
    m_pictureEdit->setText(stored);
    edit(QStringLiteral("图片"), {}, PropPicture, [stored](ReportObject &o) { o.picture = stored; });
}

} // namespace jxc
