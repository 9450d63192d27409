/*
 * Implements the goods add/modify dialog and three small dialogs it opens: ingredient quantity,
 * goods picture and short-code edit. GoodsDialog builds a form plus a hidden class panel with its
 * own ClassTree, and an ingredient group with a hidden goods picker. The unit, colour and shelf
 * lists come from GoodsCatalog, and activating a list's first entry opens that dictionary's
 * CodeListWindow, which hands the new name back. Saving collects the form into a GoodsInput for
 * GoodsCatalog::save: a failure focuses the field it names, a modify closes the dialog, and an add
 * resets the form but keeps the class.
 */
#include "master/ui/goods_dialogs.h"

#include "common/session_context.h"
#include "db/datamodule.h"
#include "master/goods_class.h"
#include "master/ui/class_tree.h"
#include "master/ui/modal_runner.h"
#include "ui/data_grid.h"
#include "ui/message_service.h"
#include "ui/number_edit.h"
#include "ui/typed_char_filter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

namespace jxc {

namespace {

QComboBox *comboBox(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

NumberEdit *numberEdit(QWidget *parent, const char *name, NumberEdit::Kind kind)
{
    auto *e = new NumberEdit(kind, parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// The list text, "" while the list shows its "增加新..." entry or nothing.
QString listText(const QComboBox *box)
{
    // Both index 0 and index -1 give "". Example: index 3 gives that entry's text.
    return box->currentIndex() > 0 ? box->currentText() : QString();
}

Database &books()
{
    return F_DataModule->ADOConn;
}

// Shows a stored value in its list. A value the dictionary no longer (or never) held is
// shown as it is, so that saving the goods unchanged keeps it.
void showStoredValue(QComboBox *box, const QString &value)
{
    // An empty stored value leaves the list with no selection.
    if (value.isEmpty()) {
        box->setCurrentIndex(-1);
        return;
    }
    if (selectComboText(box, value))
        return;
    // The missing value is appended under a signal blocker, so the change of index triggers no
    // list handlers.
    const QSignalBlocker block(box);
    box->addItem(value);
    box->setCurrentIndex(box->count() - 1);
}

} // namespace

bool GoodsDialog::readyToAdd(QWidget *parent)
{
    // Adding goods needs at least one class and a unit list with more than its first entry.
    if (!GoodsCatalog::classesExist()) {
        showMsg(GoodsCatalog::kNoClassYet, parent);
        return false;
    }
    if (GoodsCatalog::unitChoices().size() <= 1) {
        showMsg(GoodsCatalog::kNoUnitYet, parent);
        // Units are made in the unit window: open it, so that the add can go on.
        CodeListWindow window(DictionaryKind::Unit, QStringLiteral("spxxgl_add"), {}, parent);
        // Whether the add may go on is decided by counting the units again after the unit window
        // closes.
        runModal(&window);
        return GoodsCatalog::unitChoices().size() > 1;
    }
    return true;
}

// ---------------------------------------------------------------- goods dialog

GoodsDialog::GoodsDialog(GoodsMode mode, const QString &goodsSn, QWidget *parent)
    : QDialog(parent)
    , m_mode(mode)
    , m_sn(goodsSn)
{
    const bool adding = mode == GoodsMode::Add;
    setObjectName(adding ? QStringLiteral("TF_Spxxgl_Add") : QStringLiteral("TF_Spxxgl_Modi"));
    setWindowTitle(adding ? QStringLiteral("增加商品") : QStringLiteral("修改配件"));
    buildForm();
    fillLists();
    // This only selects the tree node. m_classId stays 0 until chooseClass runs, so an add starts
    // with no proposed code.
    m_tree->selectFirstClass();
    if (adding) {
        resetInputs();
        // A new goods starts on the first shelf.
        m_shelf->setCurrentIndex(m_shelf->findText(GoodsCatalog::firstShelf()));
    } else {
        loadGoods(goodsSn);
    }
    reloadIngredients();
    // The picker rows are loaded once here and again after each successful add.
    m_pickRows = books().query(GoodsCatalog::pickerSql());
    m_picker->setRecordset(&m_pickRows);
    m_picker->refresh();
}

QString GoodsDialog::identity() const
{
    return m_mode == GoodsMode::Add ? QStringLiteral("spxxgl_add") : QStringLiteral("spxxgl_modi");
}

QString GoodsDialog::composedSn() const
{
    // While adding, ingredient lines are read and written under kNewGoodsSn, because the goods has
    // no code of its own yet.
    return m_mode == GoodsMode::Add ? GoodsCatalog::kNewGoodsSn : m_sn;
}

void GoodsDialog::buildForm()
{
    m_class = lineEdit(this, "tclass");
    m_class->setReadOnly(true);
    // The class box is read-only. The event filter lets a click on it open the class panel.
    m_class->installEventFilter(this);
    auto *classButton = button(this, "btnClass", QStringLiteral("..."));
    classButton->setStyleSheet(QStringLiteral("color: red"));
    m_code = lineEdit(this, "tsn");
    m_name = lineEdit(this, "tspname");
    // A scanner types the code and Enter into this box.
    m_barcode = lineEdit(this, "tsptm");
    m_barcode->setMaxLength(GoodsCatalog::kBarcodeWidth);
    m_barcode->setPlaceholderText(QStringLiteral("可用扫描枪录入"));
    m_model = lineEdit(this, "tgg");
    m_origin = lineEdit(this, "tsccs");
    m_note = lineEdit(this, "tbz");
    m_unit = comboBox(this, "cbUnit");
    m_color = comboBox(this, "cbColor");
    m_shelf = comboBox(this, "cbShelf");
    m_jj = numberEdit(this, "tjj", NumberEdit::Kind::Amount);
    m_sj = numberEdit(this, "tsj", NumberEdit::Kind::Amount);
    m_kc = numberEdit(this, "tkc", NumberEdit::Kind::Quantity);
    m_minStock = new QSpinBox(this);
    m_minStock->setObjectName(QStringLiteral("tzdkc"));
    // The minimum stock is a whole number from 0 up to 99999999.
    m_minStock->setRange(0, 99999999);
    m_composed = new QCheckBox(QStringLiteral("该商品由其他配料组成"), this);
    m_composed->setObjectName(QStringLiteral("chkTssp"));

    auto *classRow = new QHBoxLayout;
    classRow->addWidget(m_class);
    classRow->addWidget(classButton);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("商品类别："), classRow);
    form->addRow(QStringLiteral("商品编号："), m_code);
    form->addRow(QStringLiteral("商品名称："), m_name);
    form->addRow(QStringLiteral("商品条码："), m_barcode);
    form->addRow(QStringLiteral("单位："), m_unit);
    form->addRow(QStringLiteral("规格型号："), m_model);
    form->addRow(QStringLiteral("颜色："), m_color);
    form->addRow(QStringLiteral("所在货架："), m_shelf);
    form->addRow(QStringLiteral("预设进价："), m_jj);
    form->addRow(QStringLiteral("预设售价："), m_sj);
    form->addRow(m_mode == GoodsMode::Add ? QStringLiteral("期初库存：") : QStringLiteral("当前库存："), m_kc);
    form->addRow(QStringLiteral("最低库存："), m_minStock);
    form->addRow(QStringLiteral("产品产地："), m_origin);
    form->addRow(QStringLiteral("备注："), m_note);
    form->addRow(QString(), m_composed);

    // The class panel: the dialog's own class tree.
    m_classPanel = new QWidget(this);
    m_classPanel->setObjectName(QStringLiteral("classPanel"));
    m_tree = new ClassTree(m_classPanel);
    auto *classOk = button(m_classPanel, "btnClassOK", QStringLiteral("确认"));
    auto *classExit = button(m_classPanel, "btnClassExit", QStringLiteral("退出"));
    auto *classOp = button(m_classPanel, "btnClassMenu", QStringLiteral("操作"));
    auto *panelButtons = new QHBoxLayout;
    panelButtons->addWidget(classOp);
    panelButtons->addStretch();
    panelButtons->addWidget(classOk);
    panelButtons->addWidget(classExit);
    auto *panelLayout = new QVBoxLayout(m_classPanel);
    panelLayout->addWidget(m_tree);
    panelLayout->addLayout(panelButtons);
    m_classPanel->hide();

    // The ingredient panel with its goods picker.
    m_ingredients = new QGroupBox(QStringLiteral("配料信息"), this);
    m_ingredients->setObjectName(QStringLiteral("gbIngredients"));
    m_goodsKey = lineEdit(m_ingredients, "tspbh");
    m_lines = new DataGrid(m_ingredients);
    m_lines->setObjectName(QStringLiteral("ingredientGrid"));
    m_lines->setColumns({GridColumn::text(QStringLiteral("pl_gsn"), QStringLiteral("配料编号")),
                         GridColumn::text(QStringLiteral("g_name"), QStringLiteral("配料名称")),
                         GridColumn::text(QStringLiteral("dw_name"), QStringLiteral("单位")),
                         GridColumn::text(QStringLiteral("gg_name"), QStringLiteral("规格型号")),
                         GridColumn::quantity(QStringLiteral("pl_sl"), QStringLiteral("数量"))});
    auto *ingAdd = button(m_ingredients, "btnIngAdd", QStringLiteral("添加"));
    auto *ingModify = button(m_ingredients, "btnIngModify", QStringLiteral("修改"));
    auto *ingDelete = button(m_ingredients, "btnIngDelete", QStringLiteral("删除"));
    m_pickerPanel = new QWidget(m_ingredients);
    m_pickerPanel->setObjectName(QStringLiteral("pickerPanel"));
    m_picker = new DataGrid(m_pickerPanel);
    m_picker->setObjectName(QStringLiteral("pickerGrid"));
    m_picker->setColumns({GridColumn::text(QStringLiteral("g_sn"), QStringLiteral("商品编号")),
                          GridColumn::text(QStringLiteral("g_name"), QStringLiteral("商品名称")),
                          GridColumn::text(QStringLiteral("dw_name"), QStringLiteral("单位")),
                          GridColumn::text(QStringLiteral("gg_name"), QStringLiteral("规格型号"))});
    m_picker->setFilterFields({QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn")});
    auto *pickOk = button(m_pickerPanel, "btnPickOK", QStringLiteral("确定(F5)"));
    auto *pickExit = button(m_pickerPanel, "btnPickExit", QStringLiteral("退出(Esc)"));
    auto *pickButtons = new QHBoxLayout;
    pickButtons->addStretch();
    pickButtons->addWidget(pickOk);
    pickButtons->addWidget(pickExit);
    auto *pickLayout = new QVBoxLayout(m_pickerPanel);
    pickLayout->addWidget(m_picker);
    pickLayout->addLayout(pickButtons);
    m_pickerPanel->hide();
    auto *ingTop = new QHBoxLayout;
    ingTop->addWidget(new QLabel(QStringLiteral("配料编号："), m_ingredients));
    ingTop->addWidget(m_goodsKey);
    ingTop->addWidget(ingAdd);
    ingTop->addWidget(ingModify);
    ingTop->addWidget(ingDelete);
    auto *ingLayout = new QVBoxLayout(m_ingredients);
    ingLayout->addLayout(ingTop);
    ingLayout->addWidget(m_pickerPanel);
    ingLayout->addWidget(m_lines);
    ingLayout->addWidget(new QLabel(GoodsCatalog::kIngredientNote, m_ingredients));
    // The ingredient group stays disabled until the composed checkbox is ticked, through the
    // toggled connection made below.
    m_ingredients->setEnabled(false);

    auto *picture = button(this, "btnPic", QStringLiteral("点击查看或上传照片"));
    auto *save = button(this, "btnSave", QStringLiteral("保存(F5)"));
    auto *exit = button(this, "btnExit", QStringLiteral("退出(Esc)"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(picture);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(exit);

    auto *left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(m_classPanel);
    auto *body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(m_ingredients, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);
    resize(900, 560);

    connect(classButton, &QPushButton::clicked, m_classPanel, &QWidget::show);
    // Confirming or double-clicking a node chooses it. chooseClass ignores the root and anything
    // not found.
    connect(classOk, &QPushButton::clicked, this, [this] { chooseClass(m_tree->currentClassId()); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { chooseClass(m_tree->currentClassId()); });
    connect(classExit, &QPushButton::clicked, m_classPanel, &QWidget::hide);
    connect(classOp, &QPushButton::clicked, this, [this, classOp] {
        m_tree->menu()->popup(classOp->mapToGlobal(QPoint(0, classOp->height())));
    });
    connect(m_composed, &QCheckBox::toggled, m_ingredients, &QWidget::setEnabled);
    // The scanner's Enter goes on to the next field instead of doing nothing.
    connect(m_barcode, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    // Only unit, colour and shelf get this. Activating index 0 opens that dictionary's list
    // window.
    for (auto kind : {DictionaryKind::Unit, DictionaryKind::Colour, DictionaryKind::Shelf}) {
        connect(listOf(kind), &QComboBox::activated, this, [this, kind](int index) {
            if (index == 0)
                openDictionary(kind);
        });
    }
    // Typing an ingredient key opens the picker filtered by the trimmed text, matched on name,
    // short code and code.
    connect(m_goodsKey, &QLineEdit::textEdited, this, [this](const QString &text) { showPicker(text.trimmed()); });
    connect(ingAdd, &QPushButton::clicked, this, [this] { showPicker(); });
    connect(ingModify, &QPushButton::clicked, this, &GoodsDialog::modifyIngredient);
    connect(ingDelete, &QPushButton::clicked, this, &GoodsDialog::deleteIngredient);
    connect(pickOk, &QPushButton::clicked, this, &GoodsDialog::pickIngredient);
    connect(m_picker, &DataGrid::rowDoubleClicked, this, &GoodsDialog::pickIngredient);
    connect(pickExit, &QPushButton::clicked, m_pickerPanel, &QWidget::hide);
    connect(picture, &QPushButton::clicked, this, &GoodsDialog::openPicture);
    connect(save, &QPushButton::clicked, this, &GoodsDialog::save);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // F5 confirms the picker while it is open and saves the goods otherwise.
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, [this] {
        if (m_pickerPanel->isVisible())
            pickIngredient();
        else
            this->save();
    });
}

bool GoodsDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The click is still passed on to QDialog's filter, so the class box behaves as usual.
    if (watched == m_class && event->type() == QEvent::MouseButtonPress)
        m_classPanel->show();
    return QDialog::eventFilter(watched, event);
}

QComboBox *GoodsDialog::listOf(DictionaryKind kind) const
{
    switch (kind) {
    case DictionaryKind::Unit:
        return m_unit;
    case DictionaryKind::Colour:
        return m_color;
    case DictionaryKind::Shelf:
        return m_shelf;
    case DictionaryKind::Department:
        break;
    }
    // Department has no list in this dialog, and openDictionary returns early on the null.
    return nullptr;
}

void GoodsDialog::fillLists()
{
    fillCombo(m_unit, GoodsCatalog::unitChoices());
    fillCombo(m_color, GoodsCatalog::colorChoices());
    fillCombo(m_shelf, GoodsCatalog::shelfChoices());
    // The lists are filled but left with no selection. The constructor then picks the first shelf
    // for an add.
    for (QComboBox *box : {m_unit, m_color, m_shelf})
        box->setCurrentIndex(-1);
}

void GoodsDialog::resetInputs()
{
    m_code->clear();
    m_name->clear();
    m_barcode->clear();
    m_model->clear();
    m_minStock->setValue(0);
    m_jj->setValue(0);
    m_sj->setValue(0);
    m_kc->setValue(0);
    m_origin->clear();
    m_note->clear();
    m_composed->setChecked(false);
    m_proposed.clear();
    // A proposal is drawn only when adding with a class already chosen. Otherwise m_proposed stays
    // empty, so save will not mark the code automatic.
    if (m_classId > 0 && m_mode == GoodsMode::Add) {
        m_proposed = GoodsCatalog::proposeCode(m_classId);
        m_code->setText(m_proposed);
    }
}

void GoodsDialog::loadGoods(const QString &sn)
{
    const std::optional<GoodsRecord> g = GoodsCatalog::find(sn);
    // An unknown code leaves the form as built, with empty fields.
    if (!g)
        return;
    m_classId = g->classCid;
    m_class->setText(g->className);
    m_code->setText(g->sn);
    // The code cannot be changed when modifying.
    m_code->setEnabled(false);
    m_name->setText(g->name);
    m_barcode->setText(g->barcode.value_or(QString()));
    m_model->setText(g->model);
    showStoredValue(m_unit, g->unit);
    showStoredValue(m_color, g->color);
    showStoredValue(m_shelf, g->shelf);
    m_jj->setValue(g->purchasePrice);
    m_sj->setValue(g->salePrice);
    m_kc->setValue(g->stock);
    // GoodsCatalog::stockEditable decides whether the current stock may still be edited.
    m_kc->setEnabled(GoodsCatalog::stockEditable(sn));
    m_minStock->setValue(g->minStock);
    m_origin->setText(g->origin);
    m_note->setText(g->note);
    m_composed->setChecked(g->composed);
    m_ingredients->setEnabled(g->composed);
}

void GoodsDialog::chooseClass(int classId)
{
    const std::optional<ClassNode> cls = findClass(classId);
    // The root is refused, and so is an id no longer found.
    if (!cls || cls->isRoot())
        return; // no goods can be put in the root
    m_classId = classId;
    m_class->setText(cls->name);
    if (m_mode == GoodsMode::Add) {
        const QString code = GoodsCatalog::proposeCode(classId);
        // An empty proposal keeps both the typed code and the previous m_proposed.
        if (!code.isEmpty()) {
            m_proposed = code;
            m_code->setText(code);
        }
    }
    m_classPanel->hide();
}

void GoodsDialog::openDictionary(DictionaryKind kind)
{
    QComboBox *box = listOf(kind);
    if (!box)
        return;
    // The selection is cleared first. If the window is closed without a hand-back, the first entry
    // therefore does not stay selected.
    box->setCurrentIndex(-1);
    auto handBack = [this, kind, box](const QString &name) {
        // The list is refilled because the dictionary may have gained or lost entries. The
        // handed-back name is then selected, or nothing is when it is not in the list.
        fillCombo(box, kind == DictionaryKind::Unit     ? GoodsCatalog::unitChoices()
                       : kind == DictionaryKind::Colour ? GoodsCatalog::colorChoices()
                                                        : GoodsCatalog::shelfChoices());
        if (!selectComboText(box, name))
            box->setCurrentIndex(-1);
    };
    // identity() gives a non-empty opener, which the list window needs before it uses the
    // hand-back.
    CodeListWindow window(kind, identity(), handBack, this);
    runModal(&window);
}

void GoodsDialog::focusField(const QString &field)
{
    // The field name comes from the failed MasterResult. An unknown name moves no focus.
    if (field == u"class")
        m_classPanel->show();
    else if (field == u"code")
        m_code->setFocus();
    else if (field == u"name")
        m_name->setFocus();
    else if (field == u"unit")
        m_unit->setFocus();
    else if (field == u"barcode") {
        m_barcode->setFocus();
        m_barcode->selectAll();
    }
}

bool GoodsDialog::save()
{
    GoodsInput in;
    in.sn = m_code->text();
    // The proposal left as it was is drawn again at the save when another desk took it.
    in.autoCode = !m_proposed.isEmpty() && in.sn.trimmed() == m_proposed;
    in.name = m_name->text();
    in.barcode = m_barcode->text().trimmed();
    // A blank class box sends 0 as the class, whatever m_classId holds.
    in.classCid = m_class->text().isEmpty() ? 0 : m_classId;
    in.unit = listText(m_unit);
    in.model = m_model->text().trimmed();
    in.color = listText(m_color);
    in.shelf = listText(m_shelf);
    in.purchasePrice = m_jj->value();
    in.salePrice = m_sj->value();
    in.stock = m_kc->value();
    in.minStock = m_minStock->value();
    in.origin = m_origin->text().trimmed();
    in.note = m_note->text().trimmed();
    in.composed = m_composed->isChecked();
    const MasterResult r = GoodsCatalog::save(m_mode, in);
    if (!r) {
        showMsg(r.message, this);
        focusField(r.field);
        return false;
    }
    m_lastSaved = r.value;
    emit goodsSaved(r.value);
    // A modify closes on success. An add stays open for the next goods.
    if (m_mode == GoodsMode::Modify) {
        accept();
        return true;
    }
    // m_classId survives the reset, so resetInputs proposes the next code in the same class.
    resetInputs(); // the chosen class stays for the next goods
    // The ingredient lines and the picker are reloaded so they match the database after the save,
    // and the new goods becomes pickable.
    reloadIngredients();
    m_pickRows = books().query(GoodsCatalog::pickerSql());
    m_picker->setRecordset(&m_pickRows);
    m_picker->refresh();
    m_name->setFocus();
    return true;
}

void GoodsDialog::openPicture()
{
    // The code in the box is used even before an add is saved, and a blank code refuses to open
    // the picture dialog.
    const QString sn = m_code->text().trimmed();
    if (sn.isEmpty()) {
        showMsg(GoodsCatalog::kPictureNeedsCode, this);
        return;
    }
    PictureDialog dialog(sn, this);
    runModal(&dialog);
}

void GoodsDialog::reloadIngredients()
{
    const BoundSql q = GoodsCatalog::ingredientLinesSql(composedSn());
    m_lineRows = books().query(q.sql, q.params);
    m_lines->setRecordset(&m_lineRows);
    m_lines->refresh();
}

void GoodsDialog::showPicker(const QString &filter)
{
    m_picker->setFilterText(filter);
    m_pickerPanel->show();
}

void GoodsDialog::pickIngredient()
{
    if (m_picker->isEmpty())
        return;
    const QString ingredient = m_picker->currentText(QStringLiteral("g_sn"));
    // The unique_ptr deletes the dialog when this method returns. Lines are reloaded only on
    // accept.
    std::unique_ptr<IngredientDialog> dialog(IngredientDialog::forAdd(composedSn(), ingredient, this));
    if (runModal(dialog.get()) == QDialog::Accepted)
        reloadIngredients();
}

void GoodsDialog::modifyIngredient()
{
    if (m_lines->isEmpty())
        return;
    // The current line's id, ingredient code and quantity seed the modify dialog.
    std::unique_ptr<IngredientDialog> dialog(IngredientDialog::forModify(
        m_lines->currentValue(QStringLiteral("id")).toLongLong(), m_lines->currentText(QStringLiteral("pl_gsn")),
        m_lines->currentValue(QStringLiteral("pl_sl")).toDouble(), this));
    if (runModal(dialog.get()) == QDialog::Accepted)
        reloadIngredients();
}

void GoodsDialog::deleteIngredient()
{
    if (m_lines->isEmpty())
        return;
    // After confirmation, the result of removeIngredient is not inspected, and the lines are
    // reloaded either way.
    if (!askYesNo(GoodsCatalog::kIngredientQuestion, this))
        return;
    GoodsCatalog::removeIngredient(m_lines->currentValue(QStringLiteral("id")).toLongLong());
    reloadIngredients();
}

// ---------------------------------------------------------------- ingredient dialog

IngredientDialog::IngredientDialog(const QString &ingredientSn, QWidget *parent)
    : QDialog(parent)
    , m_ingredientSn(ingredientSn)
    , m_qty(new NumberEdit(NumberEdit::Kind::Quantity, this))
{
    setObjectName(QStringLiteral("TF_Spxxgl_Sele"));
    m_qty->setObjectName(QStringLiteral("tsl"));
    // An unknown code leaves every label below blank except the code itself.
    const std::optional<GoodsRecord> g = GoodsCatalog::find(ingredientSn);
    auto *form = new QFormLayout;
    const auto shown = [&](const QString &caption, const QString &text) {
        auto *label = new QLabel(text, this);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(caption, label);
    };
    shown(QStringLiteral("商品编号："), ingredientSn);
    shown(QStringLiteral("商品名称："), g ? g->name : QString());
    shown(QStringLiteral("规格型号："), g ? g->model : QString());
    shown(QStringLiteral("单位："), g ? g->unit : QString());
    shown(QStringLiteral("颜色："), g ? g->color : QString());
    shown(QStringLiteral("生产厂商："), g ? g->origin : QString());
    shown(QStringLiteral("当前库存："), g ? QString::number(g->stock) : QString());
    shown(QStringLiteral("备注："), g ? g->note : QString());
    form->addRow(QStringLiteral("数量："), m_qty);

    auto *ok = button(this, "btnOK", QStringLiteral("确定(F5)"));
    auto *exit = button(this, "btnExit", QStringLiteral("退出(Esc)"));
    connect(ok, &QPushButton::clicked, this, &IngredientDialog::save);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, &IngredientDialog::save);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

IngredientDialog *IngredientDialog::forAdd(const QString &composedSn, const QString &ingredientSn, QWidget *parent)
{
    auto *d = new IngredientDialog(ingredientSn, parent);
    d->setWindowTitle(QStringLiteral("添加配料"));
    d->m_composedSn = composedSn;
    // A new line starts at quantity 1.
    d->m_qty->setValue(1);
    return d;
}

IngredientDialog *IngredientDialog::forModify(qint64 lineId, const QString &ingredientSn, double qty, QWidget *parent)
{
    auto *d = new IngredientDialog(ingredientSn, parent);
    d->setWindowTitle(QStringLiteral("修改配料"));
    // A positive m_lineId is what makes save modify this line. m_composedSn is left unset, because
    // modifying never reads it.
    d->m_lineId = lineId;
    d->m_qty->setValue(qty);
    return d;
}

void IngredientDialog::save()
{
    const double qty = m_qty->value();
    // A refused quantity keeps the dialog open with focus on the box.
    const MasterResult r = m_lineId > 0 ? GoodsCatalog::modifyIngredient(m_lineId, qty)
                                        : GoodsCatalog::addIngredient(m_composedSn, m_ingredientSn, qty);
    if (!r) {
        showMsg(r.message, this);
        m_qty->setFocus();
        return;
    }
    accept();
}

// ---------------------------------------------------------------- picture dialog

PictureDialog::PictureDialog(const QString &goodsSn, QWidget *parent)
    : QDialog(parent)
    , m_sn(goodsSn)
    , m_view(new QLabel(this))
    , m_stretch(new QCheckBox(QStringLiteral("平铺"), this))
{
    setObjectName(QStringLiteral("TF_Spxxgl_Pic"));
    setWindowTitle(QStringLiteral("采集照片"));
    m_view->setObjectName(QStringLiteral("image"));
    m_view->setMinimumSize(320, 240);
    m_view->setAlignment(Qt::AlignCenter);
    m_view->setFrameShape(QFrame::Box);
    m_stretch->setObjectName(QStringLiteral("chkStretch"));
    m_stretch->setChecked(true);
    connect(m_stretch, &QCheckBox::toggled, this, &PictureDialog::showImage);

    auto *choose = button(this, "btnChoose", QStringLiteral("选择"));
    auto *save = button(this, "btnSave", QStringLiteral("保存"));
    auto *clear = button(this, "btnClear", QStringLiteral("清除照片"));
    auto *exit = button(this, "btnExit", QStringLiteral("退出"));
    connect(choose, &QPushButton::clicked, this, &PictureDialog::chooseFile);
    connect(save, &QPushButton::clicked, this, &PictureDialog::save);
    connect(clear, &QPushButton::clicked, this, &PictureDialog::clearPicture);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_stretch);
    buttons->addStretch();
    for (QPushButton *b : {choose, save, clear, exit})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);

    // An existing picture file for this code is loaded and shown. If there is none, the view
    // starts empty.
    if (QFile::exists(picturePath()))
        m_image.load(picturePath());
    showImage();
}

QString PictureDialog::picturePath() const
{
    return GoodsCatalog::picturePath(F_DataModule->settings().programFolder, m_sn);
}

bool PictureDialog::hasImage() const
{
    return !m_image.isNull();
}

void PictureDialog::showImage()
{
    if (m_image.isNull()) {
        m_view->clear();
        return;
    }
    const QPixmap pixmap = QPixmap::fromImage(m_image);
    // Ticking 平铺 stretches the picture over the label. Unticked, it is shown at its own size.
    m_view->setScaledContents(m_stretch->isChecked());
    m_view->setPixmap(pixmap);
}

void PictureDialog::chooseFile()
{
    const QString file = askOpenFile(this, QStringLiteral("选择照片"), QStringLiteral("图片 (*.bmp *.jpg *.gif)"));
    if (file.isEmpty())
        return;
    QImage image;
    // A file that QImage cannot read leaves the current picture and source unchanged.
    if (!image.load(file)) {
        showMsg(QStringLiteral("无法读取该图片文件！"), this);
        return;
    }
    m_image = image;
    m_source = file;
    // The suffix is stored lower-case with a dot. Example: "Photo.JPG" gives ".jpg".
    m_extension = u'.' + QFileInfo(file).suffix().toLower();
    showImage();
}

void PictureDialog::save()
{
    // With no newly chosen file, saving writes nothing and just closes.
    if (!m_source.isEmpty()) {
        const QString target = picturePath();
        QDir().mkpath(QFileInfo(target).absolutePath());
        // The old file is removed first, because QFile::copy does not overwrite an existing
        // target.
        QFile::remove(target);
        // A JPEG is kept as it is; any other picture is converted.
        const bool ok = m_extension == u".jpg" ? QFile::copy(m_source, target)
                                                : m_image.save(target, "JPG", 75);
        if (!ok) {
            showMsg(QStringLiteral("照片保存失败！"), this);
            return;
        }
    }
    accept();
}

void PictureDialog::clearPicture()
{
    m_image = QImage();
    m_source.clear();
    // Clearing deletes the stored file at once, without waiting for 保存.
    QFile::remove(picturePath());
    showImage();
}

// ---------------------------------------------------------------- short code

ShortCodeDialog::ShortCodeDialog(qint64 goodsId, const QString &name, const QString &shortCode, QWidget *parent)
    : QDialog(parent)
    , m_id(goodsId)
    , m_jm(lineEdit(this, "tjm"))
{
    setObjectName(QStringLiteral("TF_Spxxgl_JmModi"));
    setWindowTitle(QStringLiteral("简码修改"));
    m_jm->setText(shortCode);
    TypedCharFilter::install(m_jm);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("商品名称："), new QLabel(name, this));
    form->addRow(QStringLiteral("名称简码："), m_jm);
    auto *save = button(this, "btnSave", QStringLiteral("保存(F5)"));
    auto *exit = button(this, "btnExit", QStringLiteral("退出(Esc)"));
    connect(save, &QPushButton::clicked, this, &ShortCodeDialog::save);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, &ShortCodeDialog::save);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void ShortCodeDialog::save()
{
    // The text is passed to setShortCode as typed. A refusal keeps the dialog open.
    const MasterResult r = GoodsCatalog::setShortCode(m_id, m_jm->text());
    if (!r) {
        showMsg(r.message, this);
        return;
    }
    accept();
}

} // namespace jxc
