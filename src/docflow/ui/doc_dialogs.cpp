/*
 * Provides the modal dialogs that document windows open: a line dialog for one goods' price and
 * quantity, an add-goods window, and an audit dialog. Every dialog goes through DocDialog::run(),
 * which first calls activate() to reload its state and then uses either the modal loop or a runner
 * installed for tests. The add-goods window collects lines in the scratch table jxc_tempspxf,
 * filtered by the session's admin name, and adds or changes them through one shared line dialog.
 * 确定 then passes the scratch lines to DocumentFlow::takeScratchLines for the target document. Each
 * dialog reads the target set by setTarget or setDocument only in activate(), so the target must
 * be set before run().
 */
#include "docflow/ui/doc_dialogs.h"

#include "common/services.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "db/number_text.h"
#include "db/sql_error.h"
#include "ui/data_grid.h"
#include "ui/display_formats.h"
#include "ui/goods_class_tree.h"
#include "ui/goods_picker.h"
#include "ui/message_service.h"
#include "ui/number_edit.h"
#include "ui/typed_char_filter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {
// The runner is a function-local static shared by every DocDialog; while it is empty, run() falls
// back to exec().
DocDialog::Runner &runner()
{
    static DocDialog::Runner r;
    return r;
}

// autoDefault is off so that a focused button does not become the dialog's default button for
// Enter; keyPressEvent swallows Enter as well.
QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Every query in this file goes through the data module's single ADOConn connection.
Database &books()
{
    return F_DataModule->ADOConn;
}

} // namespace

// ---------------------------------------------------------------- DocDialog

DocDialog::DocDialog(QWidget *parent)
    : QDialog(parent)
{
}

int DocDialog::run()
{
    // activate() runs before both paths, so a test runner acts on the same loaded state an
    // operator would see; the result is the runner's return value or exec()'s result code.
    activate();
    if (runner())
        return runner()(this);
    return exec();
}

void DocDialog::setRunner(Runner r)
{
    runner() = std::move(r);
}

void DocDialog::keyPressEvent(QKeyEvent *event)
{
    // F5 returns even when a subclass has no OK button, so it never reaches QDialog.
    if (event->key() == Qt::Key_F5) {
        if (QPushButton *ok = okButton())
            ok->click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // Enter does not close the dialog behind the operator's back
    // Remaining keys, Esc included, go to QDialog, which rejects on Esc; DocAddGoodsWindow's
    // reject() override therefore also handles Esc.
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- DocLineDialog

DocLineDialog::DocLineDialog(const DocumentFlow &flow, LineDialogConfig config, QWidget *parent)
    : DocDialog(parent)
    , m_flow(flow)
    , m_cfg(std::move(config))
{
    // An empty history lineTable means the config left the history kind unset, so the history grid
    // falls back to the flow's own kind and its query always has tables to read.
    if (m_cfg.history.lineTable.isEmpty())
        m_cfg.history = flow.kind();
    setObjectName(m_cfg.objectName);
    setWindowTitle(m_cfg.title);
    auto *lay = new QVBoxLayout(this);
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("lInfo"));
    lay->addWidget(m_info);
    m_form = new QFormLayout;
    m_price = new NumberEdit(NumberEdit::Kind::Amount, this);
    m_price->setObjectName(m_cfg.priceBox);
    m_price->setMaxLength(9);
    m_qty = new NumberEdit(NumberEdit::Kind::Quantity, this);
    m_qty->setObjectName(QStringLiteral("tsl"));
    m_qty->setMaxLength(9);
    m_qty->setAllowNegative(false);
    m_qty->setValue(1);
    // Lines without a price (a count) take the quantity only.
    const bool priced = !flow.kind().priceCol.isEmpty();
    // The price edit is only hidden, not removed; values() still reads it, and activate() sets it
    // to the default price, 0, or the stored "0 as dj".
    if (priced)
        m_form->addRow(m_cfg.priceCaption, m_price);
    else
        m_price->hide();
    m_form->addRow(m_cfg.qtyCaption, m_qty);
    lay->addLayout(m_form);
    const DocKind &h = m_cfg.history;
    m_history = new DataGrid(this);
    m_history->setObjectName(QStringLiteral("cxGrid1View"));
    GridColumns historyColumns{GridColumn::date(QStringLiteral("rq"), m_cfg.historyDateCaption),
                               GridColumn::text(QStringLiteral("gl_djh"), QStringLiteral("单据号"))};
    // The date and document-number columns are always shown; price, amount and book-quantity
    // columns appear only when the history kind names them, so a kind without a price column shows
    // date, number and quantity.
    if (!h.priceCol.isEmpty())
        historyColumns << GridColumn::amount(h.priceCol, m_cfg.historyPriceCaption);
    historyColumns << GridColumn::quantity(h.qtyCol, QStringLiteral("数量"));
    if (!h.amountCol.isEmpty())
        historyColumns << GridColumn::amount(h.amountCol, QStringLiteral("总金额"));
    if (!h.bookQtyCol.isEmpty())
        historyColumns << GridColumn::quantity(h.bookQtyCol, QStringLiteral("库存数量"));
    m_history->setColumns(historyColumns);
    lay->addWidget(m_history);
    auto *buttons = new QHBoxLayout;
    m_ok = button(QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), this);
    m_cancel = button(QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"), this);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    lay->addLayout(buttons);
    // save() returns whether the line was written, but the button connection ignores that result.
    connect(m_ok, &QPushButton::clicked, this, &DocLineDialog::save);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void DocLineDialog::setTarget(LineTarget target, const QString &goods, const QString &number, qint64 lineId)
{
    // Only stored here; activate() reads these values, so setTarget must come before run().
    m_target = target;
    m_goods = goods;
    m_number = number;
    m_lineId = lineId;
}

void DocLineDialog::activate()
{
    const DocKind &k = m_flow.kind();
    const DocKind &h = m_cfg.history;
    Recordset g = books().query(QStringLiteral("select * from jxc_goods where g_sn=?"), {m_goods});
    // Stock is reset first so that a goods code not found in jxc_goods gives a stock of 0; in that
    // case the info label keeps the text it already had.
    m_stock = 0;
    if (!g.isEmpty()) {
        g.first();
        m_stock = g.number(QStringLiteral("g_kc"));
        m_info->setText(QStringLiteral("商品编号：%1\n商品名称：%2\n规格型号：%3\n单        位：%4\n颜        色：%5\n"
                                       "备        注：%6\n生产厂商：%7\n当前库存：%8")
                            .arg(g.text(QStringLiteral("g_sn")), g.text(QStringLiteral("g_name")),
                                 g.text(QStringLiteral("gg_name")), g.text(QStringLiteral("dw_name")),
                                 g.text(QStringLiteral("color_name")), g.text(QStringLiteral("g_bz")),
                                 g.text(QStringLiteral("g_sccs")), g.text(QStringLiteral("g_kc"))));
    }
    // The default price receives the new-line flag; with no callback the price is 0. For targets
    // that change a stored line, the value is overwritten below.
    m_price->setValue(m_cfg.defaultPrice ? m_cfg.defaultPrice(m_goods, isNewLine()) : 0);
    // With no priceEditable callback the price stays editable; otherwise the callback decides each
    // time the dialog opens.
    m_price->setEnabled(!m_cfg.priceEditable || m_cfg.priceEditable());
    // Shows the ten most recent lines of this goods in the history kind's line table, taking the
    // date from the joined head row (aliased rq), newest id first.
    m_history->setRecordset(books().query(
        QStringLiteral("select top 10 b.%1 as rq,a.* from %2 a,%3 b where a.gl_djh=b.gl_djh and a.g_sn=? order by a.id desc")
            .arg(h.dateCol, h.lineTable, h.headTable),
        {m_goods}));
    // Changing a line starts from its stored price and quantity.
    Recordset line;
    if (isNewLine())
        m_qty->setValue(k.bookQtyCol.isEmpty() ? 1 : m_stock); // a count proposes the books' figure
    // Stored lines come from the kind's line table, selecting a literal 0 as price for unpriced
    // kinds, and scratch rows come from jxc_tempspxf. New targets leave the recordset empty, and
    // so does an id that matches nothing; either way the defaults above stay.
    if (m_target == LineTarget::EntryLine || m_target == LineTarget::PendingLine) {
        const QString price = k.priceCol.isEmpty() ? QStringLiteral("0") : k.priceCol;
        line = books().query(QStringLiteral("select %1 as dj,%2 as sl from %3 where id=?").arg(price, k.qtyCol, k.lineTable),
                             {m_lineId});
    } else if (m_target == LineTarget::Scratch) {
        line = books().query(QStringLiteral("select ts_dj as dj,ts_sl as sl from jxc_tempspxf where id=?"), {m_lineId});
    }
    if (!line.isEmpty()) {
        line.first();
        m_price->setValue(line.number(QStringLiteral("dj")));
        m_qty->setValue(line.number(QStringLiteral("sl")));
    }
    // Selecting all lets the first keystroke replace the proposed quantity.
    m_qty->setFocus();
    m_qty->selectAll();
}

LineValues DocLineDialog::values() const
{
    LineValues v;
    // Only price and quantity; subclasses add their own fields.
    v.price = m_price->value();
    v.qty = m_qty->value();
    return v;
}

bool DocLineDialog::acceptLine(const LineValues &v)
{
    // Zero is refused unless the kind allows it; a zero quantity that is allowed still passes the
    // later checks.
    if (v.qty == 0 && !m_flow.kind().zeroQtyAllowed) {
        showMsg(QStringLiteral("数量不能为0！"), this);
        return false;
    }
    if (v.qty < 0) {
        showMsg(QStringLiteral("数量不能为负数！"), this);
        return false;
    }
    // Compares with the stock read in activate(). Example: stock 5, quantity 6, overStockMsg set
    // and negative stock disallowed, so the line is refused and the dialog stays open.
    if (!m_cfg.overStockMsg.isEmpty() && v.qty > m_stock && !DocumentFlow::negativeStockAllowed()) {
        showMsg(m_cfg.overStockMsg, this);
        return false;
    }
    return true;
}

bool DocLineDialog::save()
{
    const LineValues v = values();
    // The checks run inside the try so that an SqlError from them is also shown as a message.
    try {
        if (!acceptLine(v))
            return false;
        // putLine writes according to the target. On SqlError the dialog stays open, and accept()
        // is reached only after a successful write.
        m_flow.putLine(m_target, m_number, m_lineId, m_goods, v);
    } catch (const SqlError &e) {
        showMsg(e.message(), this);
        return false;
    }
    accept();
    return true;
}

// ---------------------------------------------------------------- DocAddGoodsWindow

DocAddGoodsWindow::DocAddGoodsWindow(const DocumentFlow &flow, AddGoodsConfig config, QWidget *parent)
    : DocDialog(parent)
    , m_flow(flow)
    , m_cfg(std::move(config))
{
    setObjectName(m_cfg.objectName);
    setWindowTitle(m_cfg.title);
    auto *lay = new QVBoxLayout(this);
    m_picker = new GoodsPicker(this);
    m_picker->searchEdit()->setObjectName(QStringLiteral("tkey"));
    m_picker->searchEdit()->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    m_picker->listGrid()->setObjectName(QStringLiteral("cxTab1"));
    m_picker->classGrid()->setObjectName(QStringLiteral("cxTab2"));
    lay->addWidget(m_picker, 3);
    auto *checks = new QHBoxLayout;
    m_chkPartner = new QCheckBox(m_cfg.partnerFilterCaption, this);
    m_chkPartner->setObjectName(QStringLiteral("chkPartner"));
    m_chkStore = new QCheckBox(m_cfg.storeFilterCaption, this);
    m_chkStore->setObjectName(QStringLiteral("chkCk"));
    auto *sele = button(QStringLiteral("btnSele"), QStringLiteral("加入所选商品"), this);
    auto *addNew = button(QStringLiteral("btnAdd"), QStringLiteral("添加新商品"), this);
    checks->addWidget(m_chkStore);
    checks->addWidget(m_chkPartner);
    checks->addStretch();
    checks->addWidget(sele);
    checks->addWidget(addNew);
    // Hidden check boxes still exist and are read by reloadGoods; activate() unchecks them, so a
    // hidden filter stays off.
    m_chkStore->setVisible(!m_cfg.storeFilterCaption.isEmpty());
    m_chkPartner->setVisible(!m_cfg.partnerFilterCaption.isEmpty());
    addNew->setVisible(m_cfg.newGoods);
    lay->addLayout(checks);
    lay->addWidget(new QLabel(QStringLiteral("所选商品"), this));
    m_scratch = new DataGrid(this);
    m_scratch->setObjectName(QStringLiteral("cxGrid1View"));
    m_scratch->setColumns(m_cfg.scratchColumns);
    lay->addWidget(m_scratch, 2);
    auto *buttons = new QHBoxLayout;
    auto *modi = button(QStringLiteral("btnModi"), QStringLiteral("修改(F9)"), this);
    auto *del = button(QStringLiteral("btnDel"), QStringLiteral("删除(Del)"), this);
    m_ok = button(QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), this);
    auto *cancel = button(QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"), this);
    buttons->addWidget(modi);
    buttons->addWidget(del);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    lay->addLayout(buttons);

    connect(sele, &QPushButton::clicked, this, &DocAddGoodsWindow::addSelected);
    connect(addNew, &QPushButton::clicked, this, &DocAddGoodsWindow::addNewGoods);
    connect(modi, &QPushButton::clicked, this, &DocAddGoodsWindow::modifyScratch);
    connect(del, &QPushButton::clicked, this, &DocAddGoodsWindow::deleteScratch);
    connect(m_ok, &QPushButton::clicked, this, &DocAddGoodsWindow::takeLines);
    connect(cancel, &QPushButton::clicked, this, &DocAddGoodsWindow::reject);
    connect(m_chkPartner, &QCheckBox::clicked, this, &DocAddGoodsWindow::reloadGoods);
    connect(m_chkStore, &QCheckBox::clicked, this, &DocAddGoodsWindow::reloadGoods);
    // A page switch, a class choice or a check-box click each reload the grid of the current page.
    connect(m_picker, &GoodsPicker::pageChanged, this, &DocAddGoodsWindow::reloadGoods);
    connect(m_picker, &GoodsPicker::classChosen, this, &DocAddGoodsWindow::reloadGoods);
    connect(m_picker, &GoodsPicker::goodsChosen, this, &DocAddGoodsWindow::addSelected);
    connect(m_scratch, &DataGrid::rowDoubleClicked, this, &DocAddGoodsWindow::modifyScratch);

    auto *goodsMenu = new QMenu(this);
    goodsMenu->addAction(QStringLiteral("选中此商品(&V)"), this, &DocAddGoodsWindow::addSelected);
    if (m_cfg.newGoods)
        goodsMenu->addAction(QStringLiteral("添加新商品(&W)"), this, &DocAddGoodsWindow::addNewGoods);
    if (!m_cfg.sortCaption.isEmpty()) {
        // Starts checked to match m_byFrequency's initial true; toggling it flips the sort and
        // reloads.
        QAction *freq = goodsMenu->addAction(m_cfg.sortCaption);
        freq->setCheckable(true);
        freq->setChecked(true);
        connect(freq, &QAction::toggled, this, [this](bool on) {
            m_byFrequency = on;
            reloadGoods();
        });
    }
    if (!m_cfg.storeFilterCaption.isEmpty())
        goodsMenu->addAction(m_cfg.storeFilterCaption + QStringLiteral("(&Y)"), this, [this] {
            m_chkStore->setChecked(true);
            reloadGoods();
        });
    if (!m_cfg.partnerFilterCaption.isEmpty())
        goodsMenu->addAction(m_cfg.partnerFilterCaption + QStringLiteral("(&Z)"), this, [this] {
            m_chkPartner->setChecked(true);
            reloadGoods();
        });
    // Both goods grids share one context menu, and its commands act on whichever grid is current.
    m_picker->listGrid()->setContextMenu(goodsMenu);
    m_picker->classGrid()->setContextMenu(goodsMenu);
    auto *scratchMenu = new QMenu(this);
    scratchMenu->addAction(QStringLiteral("修改(&X)"), this, &DocAddGoodsWindow::modifyScratch);
    scratchMenu->addAction(QStringLiteral("删除(&Y)"), this, &DocAddGoodsWindow::deleteScratch);
    scratchMenu->addAction(QStringLiteral("删除全部(&Z)"), this, &DocAddGoodsWindow::deleteAll);
    m_scratch->setContextMenu(scratchMenu);
}

void DocAddGoodsWindow::setTarget(const QString &number, const QString &partner)
{
    // m_partner feeds the partner filters in reloadGoods; m_number is the document that takeLines
    // fills.
    m_number = number;
    m_partner = partner;
}

void DocAddGoodsWindow::activate()
{
    // Each opening starts from an empty scratch list with the filters off and the first page
    // shown.
    m_moved = false;
    clearTempSp();
    m_chkPartner->setChecked(false);
    m_chkStore->setChecked(false);
    m_picker->setCurrentPage(0);
    // The class tree is loaded from jxc_goodsclass rows whose gc_pid is not 0, and a leaf is
    // selected before the reload, so the class page has a current class when the operator turns to
    // it.
    m_picker->classTree()->load(books().query(QStringLiteral("select * from jxc_goodsclass where gc_pid<>0 order by id")));
    m_picker->classTree()->selectFirstLeaf();
    reloadGoods();
    reloadScratch();
}

void DocAddGoodsWindow::reloadGoods()
{
    const bool page0 = m_picker->currentPage() == 0;
    const QString order = m_byFrequency && !m_cfg.frequencyColumn.isEmpty() ? m_cfg.frequencyColumn + QStringLiteral(" desc")
                                                                             : QStringLiteral("g_sn");
    // Leaves out goods whose g_jy is not 0 and the code '00000000'; kc_sl repeats g_kc under
    // another name.
    QString sql = QStringLiteral("select a.*,a.g_kc as kc_sl from jxc_goods a where a.g_jy=0 and a.g_sn<>'00000000'");
    // Parameters are appended in the order of their placeholders: class, list partner, then offer
    // partner. Example: the class page with the partner box checked and a by-partner offer binds
    // three values.
    QVariantList params;
    if (!page0) {
        sql += QStringLiteral(" and a.gc_sn=?");
        params << m_picker->classTree()->currentClassSn();
    }
    if (m_chkPartner->isChecked()) {
        sql += QStringLiteral(" and a.ghs_sn=?");
        params << m_partner;
    }
    // A narrowing offer keeps only goods that appear in lines of the offer's source kind,
    // optionally only on heads whose partner column equals m_partner.
    if (m_cfg.offer.narrowed()) {
        const DocKind &from = m_cfg.offer.from;
        sql += QStringLiteral(" and a.g_sn in (select b.g_sn from %1 b,%2 c where b.gl_djh=c.gl_djh").arg(from.lineTable, from.headTable);
        if (m_cfg.offer.byPartner()) {
            sql += QStringLiteral(" and c.%1=?").arg(from.partnerCol);
            params << m_partner;
        }
        sql += u')';
    }
    // Only the grid of the current page is refreshed; the other keeps its last result.
    DataGrid *grid = page0 ? m_picker->listGrid() : m_picker->classGrid();
    grid->setRecordset(books().query(sql + QStringLiteral(" order by a.") + order, params));
}

void DocAddGoodsWindow::reloadScratch()
{
    // Lists the scratch rows of the session's admin name, newest first, joined to jxc_goods for
    // name and unit; g_sj is ts_dj times ts_dzl.
    m_scratch->setRecordset(books().query(
        QStringLiteral("select b.g_name,b.dw_name,a.*,a.ts_dj*a.ts_dzl as g_sj from jxc_tempspxf a,jxc_goods b "
                       "where a.g_sn=b.g_sn and a.a_name=? order by a.id desc"),
        {session().adminName}));
}

DocLineDialog *DocAddGoodsWindow::lineDialog()
{
    // Built once and reused for every add or change, from the factory when one is set, otherwise
    // with an empty config whose history falls back to the flow's kind; a factory set after the
    // first call is not used.
    if (!m_line)
        m_line = m_lineFactory ? m_lineFactory() : new DocLineDialog(m_flow, {}, this);
    return m_line;
}

void DocAddGoodsWindow::addSelected()
{
    const QString goods = m_picker->currentGoodsSn();
    // With no goods under the cursor nothing happens.
    if (goods.isEmpty())
        return;
    // The stock tested is g_kc of the current grid row as shown, not re-read from the database.
    if (!m_cfg.zeroStockMsg.isEmpty() && !DocumentFlow::mayIssue(m_picker->currentGrid()->currentValue(QStringLiteral("g_kc")).toDouble())) {
        showMsg(m_cfg.zeroStockMsg, this);
        return;
    }
    lineDialog()->setTarget(LineTarget::NewScratch, goods);
    // The scratch list is reloaded whatever the line dialog returned.
    lineDialog()->run();
    reloadScratch();
}

void DocAddGoodsWindow::addNewGoods()
{
    if (!m_goodsCreator) {
        showMsg(QStringLiteral("本版本不提供此功能！"), this);
        return;
    }
    // The creator returns the new goods' code, or an empty string when none was made.
    const QString goods = m_goodsCreator();
    if (!goods.isEmpty()) {
        lineDialog()->setTarget(LineTarget::NewScratch, goods);
        lineDialog()->run();
        reloadScratch();
    }
    // The class tree and goods list are reloaded even when nothing was created, and the view
    // returns to the first page.
    m_picker->classTree()->load(books().query(QStringLiteral("select * from jxc_goodsclass where gc_pid<>0 order by id")));
    m_picker->setCurrentPage(0);
    reloadGoods();
}

void DocAddGoodsWindow::modifyScratch()
{
    if (m_scratch->isEmpty())
        return;
    // Scratch rows are changed by their id; no document number is needed.
    lineDialog()->setTarget(LineTarget::Scratch, m_scratch->currentText(QStringLiteral("g_sn")), {},
                            m_scratch->currentValue(QStringLiteral("id")).toLongLong());
    lineDialog()->run();
    reloadScratch();
}

void DocAddGoodsWindow::deleteScratch()
{
    if (m_scratch->isEmpty() || !askYesNo(QStringLiteral("您确定要删除当前选中的商品吗！"), this))
        return;
    // Deletes the current scratch row by id after confirmation.
    execSql(QStringLiteral("delete from jxc_tempspxf where id=?"), {m_scratch->currentValue(QStringLiteral("id"))});
    reloadScratch();
}

void DocAddGoodsWindow::deleteAll()
{
    if (m_scratch->isEmpty() || !askYesNo(QStringLiteral("您确定要删除当前全部商品吗！"), this))
        return;
    clearTempSp();
    reloadScratch();
}

void DocAddGoodsWindow::takeLines()
{
    try {
        // On SqlError the window stays open with the scratch lines kept, and m_moved stays false.
        m_flow.takeScratchLines(m_number);
    } catch (const SqlError &e) {
        showMsg(e.message(), this);
        return;
    }
    m_moved = true;
    reloadScratch();
    // Closes through QDialog::accept after the scratch list has been reloaded.
    QDialog::accept();
}

void DocAddGoodsWindow::reject()
{
    // An empty scratch list closes at once. Otherwise, Yes takes the lines (closing only if that
    // succeeds), No clears the scratch table and closes, and any other answer keeps the window
    // open.
    if (!m_scratch->isEmpty()) {
        switch (askYesNoCancel(m_cfg.closeQuestion, this)) {
        case MsgAnswer::Yes:
            takeLines();
            return;
        case MsgAnswer::No:
            clearTempSp();
            reloadScratch();
            break;
        default:
            return;
        }
    }
    QDialog::reject();
}

void DocAddGoodsWindow::keyPressEvent(QKeyEvent *event)
{
    // F8, F9 and Del are handled here; F5, Enter and Esc pass to DocDialog.
    switch (event->key()) {
    case Qt::Key_F8:
        addSelected();
        return;
    case Qt::Key_F9:
        modifyScratch();
        return;
    case Qt::Key_Delete:
        deleteScratch();
        return;
    default:
        DocDialog::keyPressEvent(event);
    }
}

// ---------------------------------------------------------------- DocCheckDialog

DocCheckDialog::DocCheckDialog(const DocumentFlow &flow, CheckDialogConfig config, QWidget *parent)
    : DocDialog(parent)
    , m_flow(flow)
    , m_cfg(std::move(config))
{
    setObjectName(m_cfg.objectName);
    setWindowTitle(QStringLiteral("单据审核确认"));
    auto *lay = new QVBoxLayout(this);
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("lInfo"));
    lay->addWidget(m_info);
    auto *form = new QFormLayout;
    m_paid = new NumberEdit(NumberEdit::Kind::Amount, this);
    m_paid->setObjectName(m_cfg.paidBox);
    m_mode = new QComboBox(this);
    m_mode->setObjectName(QStringLiteral("comJsfs"));
    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("tnote"));
    TypedCharFilter::install(m_note);
    form->addRow(m_cfg.paidCaption, m_paid);
    form->addRow(QStringLiteral("结算方式："), m_mode);
    form->addRow(QStringLiteral("单据备注："), m_note);
    lay->addLayout(form);
    auto *buttons = new QHBoxLayout;
    m_ok = button(QStringLiteral("btnOK"), QStringLiteral("审核通过(F5)"), this);
    auto *cancel = button(QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"), this);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    lay->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &DocCheckDialog::audit);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void DocCheckDialog::activate()
{
    const DocKind &k = m_flow.kind();
    m_audited = false;
    m_note->clear();
    m_mode->clear();
    // The mode list is refilled from the kind on every opening, so the stored mode index below
    // refers to this order.
    m_mode->addItems(k.modes);
    // The partner table is left-joined so that a head without a matching partner still loads with
    // an empty partner name.
    QString partnerSql = QStringLiteral("select a.*,b.%1 as partner_name from %2 a left join %3 b on a.%4=b.%4 where a.gl_djh=?")
                             .arg(k.partnerNameCol, k.headTable, k.partnerTable, k.partnerCol);
    Recordset head = books().query(partnerSql, {m_number});
    // When the document is not found, the info text and paid amount keep their previous values.
    if (head.isEmpty())
        return;
    head.first();
    m_info->setText(QStringLiteral("待审核单据信息\n单据编号：%1\n%2%3\n开单日期：%4\n操  作  员：%5\n%6%7")
                        .arg(m_number, m_cfg.partnerCaption, head.text(QStringLiteral("partner_name")), head.text(k.dateCol),
                             head.text(QStringLiteral("a_name")), m_cfg.payableCaption,
                             amountText(k.rowSign * head.number(k.payableCol))));
    m_paid->setValue(k.rowSign * head.number(k.paidCol));
    m_note->setText(head.text(k.noteCol));
    if (!k.modeCol.isEmpty())
        m_mode->setCurrentIndex(int(head.integer(k.modeCol)));
}

void DocCheckDialog::audit()
{
    // The right is tested where the audit runs, not only where its tab is shown.
    if (!checkRight(m_flow.kind().rightsColumn, m_flow.kind().auditRight)) {
        showMsg(QStringLiteral("您没有权限进行单据审核！"), this);
        return;
    }
    AuditInput in;
    in.paid = numberText(m_paid->value());
    // An empty combo has index -1, which is clamped to 0.
    in.mode = qMax(0, m_mode->currentIndex());
    in.note = m_note->text();
    try {
        // On SqlError the dialog stays open and audited() stays false; it becomes true only after
        // the audit succeeds.
        m_flow.checkWithDialog(m_number, in);
    } catch (const SqlError &e) {
        showMsg(e.message(), this);
        return;
    }
    m_audited = true;
    accept();
}

} // namespace jxc
