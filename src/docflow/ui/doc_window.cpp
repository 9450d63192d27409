/*
 * A three-tab document dialog over a DocumentFlow. Tab 1 enters lines of a new document under a
 * draft key and saves it. Tab 2 lists pending documents for line edits, deletion and audit, and
 * tab 3 queries audited documents as a document list, a per-goods summary or a line ledger. Layout
 * and SQL come from the DocWindowConfig, every statement runs on the data module's connection, and
 * values are bound by name through the config's parameter lists. Shared state is m_number (the
 * draft key), m_partnerSn and m_partnerName (the booked partner), and m_loading, which mutes the
 * date and tab handlers while activate() resets the form.
 */
#include "docflow/ui/doc_window.h"

#include "common/services.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "db/number_text.h"
#include "db/sql_error.h"
#include "docflow/ui/doc_dialogs.h"
#include "docflow/ui/scan_box.h"
#include "docflow/ui/partner_list.h"
#include "ui/date_input.h"
#include "ui/data_grid.h"
#include "ui/display_formats.h"
#include "ui/date_preset_menu.h"
#include "ui/date_range_edit.h"
#include "ui/grid_exporter.h"
#include "ui/message_service.h"
#include "ui/number_edit.h"
#include "ui/partner_panel.h"
#include "ui/partner_picker.h"
#include "ui/record_table_model.h"
#include "ui/report.h"
#include "ui/report_files.h"
#include "ui/typed_char_filter.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace jxc {

namespace {
Database &books()
{
    // Every statement of the window goes through this one connection of the global data module.
    return F_DataModule->ADOConn;
}

DocWindow::PartnerEditor &partnerEditor()
{
    // A function-local static, so the editor set through setPartnerEditor is shared by all
    // windows. While it is empty, the edit handlers only report that the feature is not offered.
    static DocWindow::PartnerEditor editor;
    return editor;
}

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // With autoDefault off, Enter in a box does not click a button; keyPressEvent also swallows
    // Return and Enter.
    b->setAutoDefault(false);
    return b;
}

DataGrid *grid(const QString &name, const GridColumns &columns, QWidget *parent)
{
    auto *g = new DataGrid(parent);
    g->setObjectName(name);
    g->setColumns(columns);
    return g;
}

QLineEdit *textBox(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    TypedCharFilter::install(e);
    return e;
}

QString like(const QString &key)
{
    // Wraps the key for a LIKE match, so an empty key gives %% and matches any text.
    return QStringLiteral("%") + key + QStringLiteral("%");
}

// The kind's computed line columns, with their leading comma.
QString extraLineColumns(const DocWindowConfig &c)
{
    // Example: a lineExtraSelect of x*y as z gives ",x*y as z", which lands right after the fixed
    // goods columns of the line queries.
    return c.lineExtraSelect.isEmpty() ? QString() : u',' + c.lineExtraSelect;
}

// The values a statement takes, in the order its parameter list names them.
QVariantList bound(const QStringList &order, const QHash<QString, QVariant> &values)
{
    // A name missing from values binds an empty QVariant. A name listed twice binds the same value
    // twice, as key, key does.
    QVariantList params;
    for (const QString &name : order)
        params << values.value(name);
    return params;
}

} // namespace

DocWindow::DocWindow(std::unique_ptr<DocumentFlow> flow, DocWindowConfig config, QWidget *parent)
    : QDialog(parent)
    , m_flow(std::move(flow))
    , m_cfg(std::move(config))
{
    // Builds and wires all three tabs eagerly but loads no data; activate(), run on a
    // non-spontaneous show, fills the form.
    setWindowTitle(m_cfg.caption);
    auto *top = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    top->addWidget(m_tabs, 1);

    // ---- tab 1: entry
    auto *entry = new QWidget(m_tabs);
    auto *el = new QVBoxLayout(entry);
    auto *head = new QHBoxLayout;
    m_jsn = new QLabel(entry);
    m_jsn->setObjectName(m_cfg.numberName);
    m_partnerBox = new QLineEdit(entry);
    m_partnerBox->setObjectName(m_cfg.partnerBox);
    m_partnerBox->setPlaceholderText(m_cfg.partner.hint);
    m_partnerBox->setToolTip(m_cfg.partner.hint);
    auto *pick = new QToolButton(entry);
    m_pick = pick;
    pick->setObjectName(m_cfg.partnerPickButton);
    pick->setText(QStringLiteral("…"));
    m_date = new DateInput(entry);
    m_date->setObjectName(m_cfg.dateName);
    DateRangeEdit::setUpDateEdit(m_date);
    m_jsn->setToolTip(QStringLiteral("保存时确定单据编号"));
    m_saved = new QLabel(entry);
    m_saved->setObjectName(QStringLiteral("lSaved"));
    head->addWidget(new QLabel(QStringLiteral("单据编号："), entry));
    head->addWidget(m_jsn);
    head->addWidget(m_saved);
    auto *partnerLabel = new QLabel(m_cfg.partnerCaption, entry);
    head->addWidget(partnerLabel);
    head->addWidget(m_partnerBox, 1);
    head->addWidget(pick);
    // Without a partner the widgets are hidden, but m_partnerBox still exists, since the checks,
    // the panel and printing refer to it.
    if (!m_flow->kind().hasPartner()) {
        for (QWidget *w : {static_cast<QWidget *>(partnerLabel), static_cast<QWidget *>(m_partnerBox), static_cast<QWidget *>(pick)})
            w->hide();
        head->addStretch(1);
    } else if (m_cfg.partnerList) {
        // The list stands in for box and panel; the box keeps the chosen name for the checks.
        m_partnerList = new PartnerList(m_cfg.partner, {}, m_cfg.partnerListAdd, entry);
        // The list takes the configured object name and the box gives it up, so a lookup by that
        // name finds the list.
        m_partnerList->setObjectName(m_cfg.partnerBox);
        m_partnerBox->setObjectName({});
        m_partnerBox->hide();
        pick->hide();
        partnerLabel->setBuddy(m_partnerList);
        head->addWidget(m_partnerList);
        head->addStretch(1);
    }
    head->addWidget(new QLabel(m_cfg.dateCaption, entry));
    head->addWidget(m_date);
    el->addLayout(head);
    m_panel = new PartnerPanel(m_cfg.partner, entry);
    m_panel->setObjectName(m_cfg.partnerPanel);
    // The panel is attached to the box even when a list replaces it, and it starts hidden.
    m_panel->attachTo(m_partnerBox);
    m_panel->hide();
    el->addWidget(m_panel);
    auto *lineButtons = new QHBoxLayout;
    auto *addOldBtn = button(QStringLiteral("btnAddOld"), m_cfg.addOldCaption, entry);
    auto *addNewBtn = button(QStringLiteral("btnAddNew"), m_cfg.addNewCaption, entry);
    // An empty addNew caption hides this button; addNew() also returns at once in that case, so
    // its key does nothing either.
    addNewBtn->setVisible(!m_cfg.addNewCaption.isEmpty());
    m_addOld = addOldBtn;
    m_addNew = addNewBtn;
    m_btnModi = button(QStringLiteral("btnModi"), QStringLiteral("修改"), entry);
    m_btnDel = button(QStringLiteral("btnDel"), QStringLiteral("删除"), entry);
    m_btnPrin = button(QStringLiteral("btnPrin"), QStringLiteral("打印"), entry);
    for (QPushButton *b : {addOldBtn, addNewBtn, m_btnModi, m_btnDel, m_btnPrin})
        lineButtons->addWidget(b);
    lineButtons->addStretch();
    // The scan box reads the key and partner through lambdas, so it sees the current m_number and
    // m_partnerSn at each scan.
    m_scan = new ScanBox(*m_flow, m_cfg, [this] { return m_number; }, [this] { return m_partnerSn; }, entry);
    lineButtons->addWidget(m_scan, 2);
    el->addLayout(lineButtons);
    m_lines = grid(QStringLiteral("cxGridView"), m_cfg.lineColumns, entry);
    el->addWidget(m_lines, 1);
    auto *foot = new QGridLayout;
    m_flag = new QLabel(QStringLiteral("￥"), entry);
    m_flag->setObjectName(QStringLiteral("lFlag"));
    m_yfje = new QLabel(entry);
    m_yfje->setObjectName(m_cfg.payableName);
    m_paid = new NumberEdit(NumberEdit::Kind::Amount, entry);
    m_paid->setObjectName(m_cfg.paidName);
    const DocKind &kind = m_flow->kind();
    m_mode = new QComboBox(entry);
    m_mode->setObjectName(QStringLiteral("comJsfs"));
    m_mode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_mode->addItems(kind.modes);
    // Example: fixedMode -1 with modes listed shows the combo, while fixedMode 0 hides it and the
    // label below shows the first mode.
    m_mode->setVisible(kind.fixedMode < 0 && !kind.modes.isEmpty());
    // A kind without a choice shows the mode it is saved with.
    m_fixedMode = new QLabel(kind.fixedMode >= 0 && !kind.modes.isEmpty() ? kind.modes.value(0) : QString(), entry);
    m_fixedMode->setObjectName(QStringLiteral("lJsfs"));
    m_fixedMode->setVisible(kind.fixedMode >= 0);
    m_note = textBox(QStringLiteral("tnote"), entry);
    auto *payRow = new QHBoxLayout;
    payRow->addWidget(m_flag);
    payRow->addWidget(m_yfje);
    auto *payableLabel = new QLabel(m_cfg.payableCaption, entry);
    auto *paidLabel = new QLabel(m_cfg.paidCaption, entry);
    foot->addWidget(payableLabel, 0, 0);
    foot->addLayout(payRow, 0, 1);
    foot->addWidget(paidLabel, 0, 2);
    foot->addWidget(m_paid, 0, 3);
    foot->addWidget(m_mode, 0, 4);
    foot->addWidget(m_fixedMode, 0, 5);
    // A kind without money may still show the total of its lines; one without amounts none.
    if (!kind.hasMoney()) {
        for (QWidget *w : {static_cast<QWidget *>(paidLabel), static_cast<QWidget *>(m_paid)})
            w->hide();
    }
    // With no payable column the payable total is hidden too, and updateBottomJe returns early for
    // such a kind.
    if (kind.payableCol.isEmpty()) {
        for (QWidget *w : {static_cast<QWidget *>(payableLabel), static_cast<QWidget *>(m_flag), static_cast<QWidget *>(m_yfje)})
            w->hide();
    }
    foot->addWidget(new QLabel(QStringLiteral("备         注："), entry), 1, 0);
    foot->addWidget(m_note, 1, 1, 1, 5);
    el->addLayout(foot);
    auto *okRow = new QHBoxLayout;
    auto *ok = button(QStringLiteral("btnOK"), QStringLiteral("保存(F5)"), entry);
    auto *cancel = button(QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"), entry);
    okRow->addStretch();
    okRow->addWidget(ok);
    okRow->addWidget(cancel);
    el->addLayout(okRow);
    m_tabs->addTab(entry, m_cfg.entryTab);

    auto *lineMenu = new QMenu(this);
    lineMenu->addAction(QStringLiteral("新增商品(&U)"), this, &DocWindow::addOld);
    QAction *modiAct = lineMenu->addAction(QStringLiteral("修改商品(&V)"), this, &DocWindow::modifyLine);
    QAction *delAct = lineMenu->addAction(QStringLiteral("删除商品(&W)"), this, &DocWindow::deleteLine);
    // Modify and delete are greyed just before the menu opens when there are no lines; add stays
    // enabled.
    connect(lineMenu, &QMenu::aboutToShow, this, [this, modiAct, delAct] {
        modiAct->setEnabled(!m_lines->isEmpty());
        delAct->setEnabled(!m_lines->isEmpty());
    });
    m_lines->setContextMenu(lineMenu);
    connect(m_lines, &DataGrid::rowDoubleClicked, this, &DocWindow::modifyLine);
    connect(addOldBtn, &QPushButton::clicked, this, &DocWindow::addOld);
    connect(addNewBtn, &QPushButton::clicked, this, &DocWindow::addNew);
    connect(m_btnModi, &QPushButton::clicked, this, &DocWindow::modifyLine);
    connect(m_btnDel, &QPushButton::clicked, this, &DocWindow::deleteLine);
    connect(m_btnPrin, &QPushButton::clicked, this, &DocWindow::printEntry);
    // A scanned line changes both the lines and the payable, so both are refreshed, as after the
    // add dialogs.
    connect(m_scan, &ScanBox::lineAdded, this, [this] {
        reloadLines();
        updateBottomJe();
    });
    connect(ok, &QPushButton::clicked, this, &DocWindow::save);
    connect(cancel, &QPushButton::clicked, this, &DocWindow::reject);
    connect(pick, &QToolButton::clicked, m_panel, &PartnerChooser::showChooser);
    // Stores only the booked code and name; this handler does not touch the box text.
    connect(m_panel, &PartnerChooser::chosen, this, [this](const QString &code, const QString &name) {
        m_partnerSn = code;
        m_partnerName = name;
    });
    // The box shows the booked partner: text typed over it without a choice goes back.
    connect(m_partnerBox, &QLineEdit::editingFinished, this, [this] {
        // Skipped while the panel is visible, so text typed into the box is kept while the panel
        // is open.
        if (!m_panel->isVisible())
            settlePartnerBox();
    });
    // Shared by the panel's add request (empty code) and modify request. It runs the editor,
    // reloads the panel, then rereads the booked partner's name by its code.
    const auto editPartner = [this](const QString &code) {
        if (!partnerEditor())
            return showMsg(QStringLiteral("本版本不提供此功能！"), this);
        partnerEditor()(this, m_cfg.partner.codeField, code);
        m_panel->reload();
        // The document is booked on the code: a renamed partner shows (and prints) its new name.
        if (!m_partnerSn.isEmpty()) {
            const QString name = getSqlValue(QStringLiteral("select %1 from %2 where %3=?")
                                                 .arg(m_cfg.partner.nameField, m_flow->kind().partnerTable, m_cfg.partner.codeField),
                                             {m_partnerSn});
            // If no name comes back, the box and m_partnerName keep the old name.
            if (!name.isEmpty()) {
                m_partnerName = name;
                m_partnerBox->setText(name);
            }
        }
    };
    connect(m_panel, &PartnerPanel::addRequested, this, [editPartner] { editPartner({}); });
    if (m_partnerList) {
        // Unlike the panel handler, this one also writes the name into the hidden box, which
        // addOld and save check for emptiness.
        connect(m_partnerList, &PartnerList::chosen, this, [this](const QString &code, const QString &name) {
            m_partnerSn = code;
            m_partnerName = name;
            m_partnerBox->setText(name);
        });
        // The editor's choice comes back selected; leaving it without one leaves the list empty.
        connect(m_partnerList, &PartnerList::addRequested, this, [this] {
            if (!partnerEditor())
                return showMsg(QStringLiteral("本版本不提供此功能！"), this);
            // The editor returns the name it saved, and selectName picks that name in the reloaded
            // list.
            const QString name = partnerEditor()(this, m_cfg.partner.codeField, {});
            m_partnerList->reload();
            m_partnerList->selectName(name);
            m_partnerList->setFocus();
        });
    }
    connect(m_panel, &PartnerPanel::modifyRequested, this, editPartner);
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        // m_loading mutes this while activate() sets today's date, so the reset does not renumber.
        if (m_loading)
            return;
        // The number follows the date; the lines keep their draft key until the save.
        m_number = m_flow->renumber(m_number, d.toString(QStringLiteral("yyyy-MM-dd")));
        showNumber();
        reloadLines();
    });

    // ---- tab 2: pending
    m_pendingPage = new QWidget(m_tabs);
    auto *pl = new QVBoxLayout(m_pendingPage);
    auto *prow = new QHBoxLayout;
    m_pendingPartner = textBox(m_cfg.pendingPartnerBox, m_pendingPage);
    auto *pickPending = new QToolButton(m_pendingPage);
    pickPending->setObjectName(m_cfg.pendingPickButton);
    pickPending->setText(QStringLiteral("…"));
    m_pendingKey = textBox(m_cfg.pendingKeyBox, m_pendingPage);
    auto *search2 = button(QStringLiteral("btnSearch2"), QStringLiteral("查询(F2)"), m_pendingPage);
    auto *pendingPartnerCaption = new QLabel(
        m_cfg.pendingFilterCaption.isEmpty() ? m_cfg.partnerFilterCaption : m_cfg.pendingFilterCaption, m_pendingPage);
    pendingPartnerCaption->setBuddy(m_pendingPartner);
    prow->addWidget(pendingPartnerCaption);
    prow->addWidget(m_pendingPartner);
    prow->addWidget(pickPending);
    // The pending partner filter is hidden when the kind has no partner or the config names no box
    // for it; the key box stays.
    if (!m_flow->kind().hasPartner() || m_cfg.pendingPartnerBox.isEmpty()) {
        for (QWidget *w : {static_cast<QWidget *>(pendingPartnerCaption), static_cast<QWidget *>(m_pendingPartner),
                           static_cast<QWidget *>(pickPending)})
            w->hide();
    }
    prow->addWidget(new QLabel(QStringLiteral("请输入单据相关信息进行查询："), m_pendingPage));
    prow->addWidget(m_pendingKey);
    prow->addWidget(search2);
    pl->addLayout(prow);
    m_pending = grid(QStringLiteral("cxGrid2View"), m_cfg.pendingColumns, m_pendingPage);
    // A document the flow would refuse to audit is greyed, its state red, its refusal over every cell.
    m_pending->setCellRule([unaudited = textColorRule(QStringLiteral("未审核"), Qt::red)](const CellInfo &cell, CellStyle &style) {
        unaudited(cell, style);
        // A negative index means withRefusals added no columns (empty pendingRefusedText), so only
        // the red rule applies.
        const int why = cell.rs.fieldIndex(QStringLiteral("djzt_why"));
        if (why < 0 || cell.rs.cellText(cell.sourceRow, why).isEmpty())
            return;
        style.foreground = cell.field == QLatin1String("djzt") ? QColor(Qt::red) : QColor(Qt::gray);
        style.toolTip = cell.rs.cellText(cell.sourceRow, why);
    });
    pl->addWidget(m_pending, 2);
    m_pendingPartnerLabel = new QLabel(m_pendingPage);
    m_pendingPartnerLabel->setObjectName(m_cfg.pendingPartnerLabel);
    pl->addWidget(m_pendingPartnerLabel);
    m_pendingLines = grid(QStringLiteral("cxGrid3View"), m_cfg.pendingLineColumns, m_pendingPage);
    pl->addWidget(m_pendingLines, 2);
    auto *pb = new QHBoxLayout;
    m_btnAdd = button(QStringLiteral("btnAdd"), QStringLiteral("新增商品"), m_pendingPage);
    m_btnTab2Modi = button(QStringLiteral("btnTab2Modi"), QStringLiteral("修改商品"), m_pendingPage);
    m_btnDele = button(QStringLiteral("btnDele"), QStringLiteral("删除商品"), m_pendingPage);
    auto *chakan = button(QStringLiteral("btn_ChaKan"), QStringLiteral("查看单据"), m_pendingPage);
    auto *dele = button(QStringLiteral("btn_Dele"), QStringLiteral("删除单据"), m_pendingPage);
    auto *check = button(QStringLiteral("btn_Check"), QStringLiteral("审核数据"), m_pendingPage);
    auto *prin = button(QStringLiteral("btn_Prin"), QStringLiteral("打印"), m_pendingPage);
    auto *exp = button(QStringLiteral("btn_Export"), QStringLiteral("导出"), m_pendingPage);
    auto *exit2 = button(QStringLiteral("btn_Exit"), QStringLiteral("退出"), m_pendingPage);
    for (QPushButton *b : {m_btnAdd, m_btnTab2Modi, m_btnDele, chakan, dele, check, prin, exp, exit2})
        pb->addWidget(b);
    pl->addLayout(pb);
    auto *note = new QLabel(m_cfg.pendingNote, m_pendingPage);
    note->setWordWrap(true);
    pl->addWidget(note);
    m_tabs->addTab(m_pendingPage, m_cfg.pendingTab);

    auto *pendingMenu = new QMenu(this);
    pendingMenu->addAction(QStringLiteral("单据审核(&W)"), this, &DocWindow::auditSelected);
    pendingMenu->addAction(QStringLiteral("查看单据(&X)"), this, &DocWindow::viewPending);
    pendingMenu->addAction(QStringLiteral("删除单据(&Y)"), this, &DocWindow::deletePending);
    pendingMenu->addAction(QStringLiteral("导出Excel表(&E)"), this, &DocWindow::exportPending);
    pendingMenu->addAction(QStringLiteral("打印(&Z)"), this, &DocWindow::printPending);
    m_pending->setContextMenu(pendingMenu);
    auto *pendingLineMenu = new QMenu(this);
    QAction *pAdd = pendingLineMenu->addAction(QStringLiteral("增加商品(&X)"), this, &DocWindow::addToPending);
    QAction *pModi = pendingLineMenu->addAction(QStringLiteral("修改商品(&Y)"), this, &DocWindow::modifyPendingLine);
    QAction *pDel = pendingLineMenu->addAction(QStringLiteral("删除商品 (&Z)"), this, &DocWindow::deletePendingLine);
    // All three line actions follow m_btnAdd, which updatePendingButtons enables only while the
    // pending grid has rows.
    connect(pendingLineMenu, &QMenu::aboutToShow, this, [this, pAdd, pModi, pDel] {
        for (QAction *a : {pAdd, pModi, pDel})
            a->setEnabled(m_btnAdd->isEnabled());
    });
    m_pendingLines->setContextMenu(pendingLineMenu);
    connect(m_pending, &DataGrid::currentRowChanged, this, &DocWindow::showPendingLines);
    connect(m_pending, &DataGrid::rowDoubleClicked, this, &DocWindow::viewPending);
    connect(m_pendingLines, &DataGrid::rowDoubleClicked, this, &DocWindow::modifyPendingLine);
    connect(search2, &QPushButton::clicked, this, &DocWindow::searchPending);
    connect(m_btnAdd, &QPushButton::clicked, this, &DocWindow::addToPending);
    connect(m_btnTab2Modi, &QPushButton::clicked, this, &DocWindow::modifyPendingLine);
    connect(m_btnDele, &QPushButton::clicked, this, &DocWindow::deletePendingLine);
    connect(chakan, &QPushButton::clicked, this, &DocWindow::viewPending);
    connect(dele, &QPushButton::clicked, this, &DocWindow::deletePending);
    connect(check, &QPushButton::clicked, this, &DocWindow::auditAll);
    connect(prin, &QPushButton::clicked, this, &DocWindow::printPending);
    connect(exp, &QPushButton::clicked, this, &DocWindow::exportPending);
    connect(exit2, &QPushButton::clicked, this, &DocWindow::reject);

    // ---- tab 3: query
    auto *query = new QWidget(m_tabs);
    auto *ql = new QVBoxLayout(query);
    auto *qrow = new QHBoxLayout;
    m_range = new DateRangeEdit(query);
    m_range->fromEdit()->setObjectName(m_cfg.rangeFromName);
    m_range->toEdit()->setObjectName(m_cfg.rangeToName);
    m_range->presetMenu()->setObjectName(QStringLiteral("PopupMenu_Date"));
    m_queryPartner = textBox(m_cfg.queryPartnerBox, query);
    auto *search3 = button(QStringLiteral("btnSearch3"), QStringLiteral("查询(F2)"), query);
    m_rDjb = new QRadioButton(QStringLiteral("单据表"), query);
    m_rDjb->setObjectName(QStringLiteral("rDjb"));
    m_rHzb = new QRadioButton(QStringLiteral("汇总表"), query);
    m_rHzb->setObjectName(QStringLiteral("rHzb"));
    m_rMxb = new QRadioButton(QStringLiteral("明细表"), query);
    m_rMxb->setObjectName(QStringLiteral("rMxb"));
    m_rDjb->setChecked(true);
    qrow->addWidget(m_range);
    // The query tab's own list, reloaded and reset to its first entry by activate(); its code
    // becomes the partner value of the query statements.
    if (m_cfg.partnerList && m_flow->kind().hasPartner()) {
        m_queryList = new PartnerList(m_cfg.partner, m_cfg.partnerListAll, {}, query);
        m_queryList->setObjectName(m_cfg.queryPartnerList);
        auto *listCaption = new QLabel(m_cfg.queryPartnerListCaption, query);
        listCaption->setBuddy(m_queryList);
        qrow->addWidget(listCaption);
        qrow->addWidget(m_queryList);
    }
    // Until the first search this shows the caption of view 0, or the partner filter caption when
    // no per-view captions are configured.
    m_queryKeyCaption = new QLabel(m_cfg.queryKeyCaptions.isEmpty() ? m_cfg.partnerFilterCaption : m_cfg.queryKeyCaptions.value(0), query);
    m_queryKeyCaption->setObjectName(QStringLiteral("lDisp"));
    m_queryKeyCaption->setBuddy(m_queryPartner);
    qrow->addWidget(m_queryKeyCaption);
    qrow->addWidget(m_queryPartner);
    qrow->addWidget(search3);
    qrow->addWidget(m_rDjb);
    qrow->addWidget(m_rHzb);
    qrow->addWidget(m_rMxb);
    ql->addLayout(qrow);
    m_views = new QStackedWidget(query);
    auto *docsPage = new QSplitter(Qt::Vertical, m_views);
    m_docs = grid(QStringLiteral("cxGridDjView"), m_cfg.docsColumns, docsPage);
    m_docTitle = new QLabel(docsPage);
    m_docTitle->setObjectName(QStringLiteral("lTitle"));
    m_docLedger = grid(QStringLiteral("cxGridDjMxView"), m_cfg.docsLedgerColumns, docsPage);
    docsPage->addWidget(m_docs);
    docsPage->addWidget(m_docTitle);
    docsPage->addWidget(m_docLedger);
    auto *sumPage = new QSplitter(Qt::Vertical, m_views);
    m_summary = grid(QStringLiteral("cxGridHzView"), m_cfg.summaryColumns, sumPage);
    m_goodsTitle = new QLabel(sumPage);
    m_goodsTitle->setObjectName(QStringLiteral("gname"));
    m_summaryLedger = grid(QStringLiteral("cxGridHzMxView"), m_cfg.detailColumns, sumPage);
    sumPage->addWidget(m_summary);
    sumPage->addWidget(m_goodsTitle);
    sumPage->addWidget(m_summaryLedger);
    m_detail = grid(QStringLiteral("cxGridMxView"), m_cfg.detailColumns, m_views);
    m_views->addWidget(docsPage);
    m_views->addWidget(sumPage);
    m_views->addWidget(m_detail);
    ql->addWidget(m_views, 1);
    auto *qb = new QHBoxLayout;
    auto *chakan3 = button(QStringLiteral("btn_Chakan3"), QStringLiteral("查看单据"), query);
    m_btnUnChk = button(QStringLiteral("btn_UnChk"), QStringLiteral("取消审核"), query);
    auto *prin3 = button(QStringLiteral("btn_Prin3"), QStringLiteral("打印"), query);
    auto *exp3 = button(QStringLiteral("btn_Export3"), QStringLiteral("导出"), query);
    auto *exit3 = button(QStringLiteral("btn_Exit3"), QStringLiteral("退出"), query);
    qb->addStretch();
    for (QPushButton *b : {chakan3, m_btnUnChk, prin3, exp3, exit3})
        qb->addWidget(b);
    ql->addLayout(qb);
    m_tabs->addTab(query, m_cfg.queryTab);

    // i runs 0 to 2 over the three grids, so m_unchkAction holds one cancel-audit action each for
    // documents, summary ledger and detail; activate() enables them by right.
    int i = 0;
    for (DataGrid *g : {m_docs, m_summaryLedger, m_detail}) {
        auto *menu = new QMenu(this);
        menu->addAction(QStringLiteral("查看单据(&Y)"), this, &DocWindow::viewQuery);
        m_unchkAction[i++] = menu->addAction(QStringLiteral("取消审核(&Z)"), this, &DocWindow::unauditSelected);
        g->setContextMenu(menu);
        connect(g, &DataGrid::rowDoubleClicked, this, &DocWindow::viewQuery);
    }
    // The summary grid gets no menu. Its double-click goes through queryNumber, which in that view
    // reads the summary ledger's current row.
    connect(m_summary, &DataGrid::rowDoubleClicked, this, &DocWindow::viewQuery);
    connect(m_docs, &DataGrid::currentRowChanged, this, &DocWindow::showDocLedger);
    connect(m_summary, &DataGrid::currentRowChanged, this, &DocWindow::showSummaryLedger);
    // Switching the view reruns the query, because each view has its own statement.
    for (QRadioButton *r : {m_rDjb, m_rHzb, m_rMxb})
        connect(r, &QRadioButton::clicked, this, &DocWindow::searchQuery);
    connect(m_range, &DateRangeEdit::presetChosen, this, &DocWindow::searchQuery);
    connect(search3, &QPushButton::clicked, this, &DocWindow::searchQuery);
    connect(chakan3, &QPushButton::clicked, this, &DocWindow::viewQuery);
    connect(m_btnUnChk, &QPushButton::clicked, this, &DocWindow::unauditAll);
    connect(prin3, &QPushButton::clicked, this, &DocWindow::printQuery);
    connect(exp3, &QPushButton::clicked, this, &DocWindow::exportQuery);
    connect(exit3, &QPushButton::clicked, this, &DocWindow::reject);

    // ---- the partner picker of tabs 2 and 3
    m_picker = new PartnerPicker(m_cfg.partner, this);
    m_picker->setObjectName(m_cfg.partnerPicker);
    // Without a partner the query box takes a number or a goods, typed freely.
    if (m_flow->kind().hasPartner() && !m_cfg.partnerList) {
        m_picker->attachTo(m_pendingPartner);
        m_picker->attachTo(m_queryPartner);
    }
    m_picker->hide();
    top->addWidget(m_picker);
    connect(pickPending, &QToolButton::clicked, this, [this] {
        m_picker->setTarget(m_pendingPartner);
        m_picker->showChooser();
    });
    // The picker reruns the search of whichever tab owns the box it serves.
    connect(m_picker, &PartnerPicker::queryRequested, this, [this](QLineEdit *box) {
        if (box == m_queryPartner)
            searchQuery();
        else
            searchPending();
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // Index 2 is the query tab and 1 the pending tab. Both are ignored while activate()
        // switches back to tab 0, and entering the pending tab clears its filters before
        // searching.
        if (!m_loading && index == 2) { // the query tab shows its documents on entering
            searchQuery();
            return;
        }
        if (m_loading || index != 1)
            return;
        m_picker->hideChooser();
        m_pendingPartner->clear();
        m_pendingKey->clear();
        searchPending();
    });
    resize(1240, 700); // the query tabs' amounts and document numbers whole
}

DocWindow::~DocWindow() = default;

// ---------------------------------------------------------------- activation

void DocWindow::showEvent(QShowEvent *event)
{
    // Only a show sent by the program, not a spontaneous one from the window system, resets the
    // form.
    QDialog::showEvent(event);
    if (!event->spontaneous())
        activate();
}

void DocWindow::activate()
{
    // m_loading is held across the resets so the date and tab handlers stay quiet; it is cleared
    // before reloadLines.
    m_loading = true;
    // Without the audit right the pending tab is hidden and disabled, and cancel-audit is off in
    // the button and all three menus.
    const bool auditor = checkRight(m_flow->kind().rightsColumn, m_flow->kind().auditRight);
    m_range->setThisMonth();
    m_paid->setValue(0);
    m_tabs->setCurrentIndex(0);
    m_tabs->setTabVisible(1, auditor);
    m_tabs->setTabEnabled(1, auditor);
    m_btnUnChk->setEnabled(auditor);
    for (QAction *a : m_unchkAction)
        a->setEnabled(auditor);
    m_panel->hideChooser();
    m_picker->hideChooser();
    m_yfje->setText(amountText(0));
    m_note->clear();
    m_flag->hide();
    m_partnerSn = m_cfg.defaultPartnerSn ? m_cfg.defaultPartnerSn() : QString();
    m_partnerName = m_cfg.defaultPartnerName ? m_cfg.defaultPartnerName() : QString();
    m_partnerBox->setText(m_partnerName);
    if (m_partnerList) {
        m_partnerList->reload();
        m_partnerList->selectCode(m_partnerSn);
    }
    if (m_queryList) {
        m_queryList->reload();
        m_queryList->setCurrentIndex(0);
    }
    m_date->setDate(QDate::currentDate());
    // A new key after a save only: lines left by a closing without saving come back here,
    // and nowhere else.
    if (m_number.isEmpty())
        m_number = m_flow->draftKey();
    showNumber();
    m_saved->clear();
    m_mode->setCurrentIndex(0);
    m_loading = false;
    // Lines left under a kept key show again, and updateBottomJe recomputes their payable; with no
    // lines the payable stays at 0 and the flag hidden.
    reloadLines();
    if (!m_lines->isEmpty())
        updateBottomJe();
    m_panel->reload();
    m_picker->reload();
    searchPending();
    m_scan->focusBox(); // keyboard first: a scanner types into the box at once
}

// ---------------------------------------------------------------- tab 1

void DocWindow::reloadLines()
{
    const DocKind &k = m_flow->kind();
    // QString::arg fills by marker number, so %1 takes the line table even though %2 comes first
    // in the text.
    m_lines->setRecordset(books().query(
        QStringLiteral("select b.*,a.g_name,a.g_jm,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_kc,a.g_bz "
                       "%2 from jxc_goods a,%1 b where a.g_sn=b.g_sn and b.gl_djh=? order by b.id")
            .arg(k.lineTable, extraLineColumns(m_cfg)),
        {m_number}));
    setButtons();
}

void DocWindow::showNumber()
{
    // Asks the flow what number the chosen date would give; the number drawn at the save may
    // differ.
    m_jsn->setText(m_flow->shownNumber(m_date->date().toString(QStringLiteral("yyyy-MM-dd"))));
}

QString DocWindow::shownNumber() const
{
    return m_jsn->text();
}

void DocWindow::setButtons()
{
    // Modify, delete and print show only when there are lines. With lockPartnerWithLines the
    // partner cannot change once a line exists, and under a partner list the pick button stays
    // hidden anyway.
    const bool any = !m_lines->isEmpty();
    m_btnModi->setVisible(any);
    m_btnDel->setVisible(any);
    m_btnPrin->setVisible(any);
    if (m_cfg.lockPartnerWithLines && m_flow->kind().hasPartner()) {
        m_partnerBox->setEnabled(!any);
        m_pick->setVisible(!any && !m_partnerList);
        if (m_partnerList)
            m_partnerList->setEnabled(!any);
    }
}

void DocWindow::updateBottomJe()
{
    setButtons();
    if (m_flow->kind().payableCol.isEmpty())
        return;
    // The payable comes from the flow for the key, not from the grid. The paid box is reset to it
    // after every line change, overwriting a typed paid amount.
    const double payable = m_flow->shownPayableOf(m_number);
    m_yfje->setText(amountText(payable));
    m_flag->setVisible(!m_lines->isEmpty());
    m_paid->setValue(payable);
}

bool DocWindow::mayAudit()
{
    if (checkRight(m_flow->kind().rightsColumn, m_flow->kind().auditRight))
        return true;
    showMsg(QStringLiteral("您没有权限进行%1！").arg(m_cfg.auditRightName), this);
    return false;
}

void DocWindow::settlePartnerBox()
{
    // Puts the booked name back over anything typed; an empty booked name empties the box.
    if (m_partnerBox->text() != m_partnerName)
        m_partnerBox->setText(m_partnerName);
}

void DocWindow::setPartnerEditor(PartnerEditor editor)
{
    partnerEditor() = std::move(editor);
}

DocAddGoodsWindow *DocWindow::addWindow()
{
    // Created once and kept. The factories let the add window open line dialogs and create goods
    // through this window's create methods.
    if (!m_add) {
        m_add = createAddWindow();
        m_add->setLineDialogFactory([this] { return createLineDialog(); });
        m_add->setGoodsCreator([this] { return createGoods(); });
    }
    return m_add;
}

DocLineDialog *DocWindow::lineDialog()
{
    if (!m_line)
        m_line = createLineDialog();
    return m_line;
}

DocCheckDialog *DocWindow::checkDialog()
{
    if (!m_check)
        m_check = createCheckDialog();
    return m_check;
}

DocAddGoodsWindow *DocWindow::createAddWindow()
{
    return new DocAddGoodsWindow(*m_flow, m_cfg.add, this);
}

DocLineDialog *DocWindow::createLineDialog()
{
    return new DocLineDialog(*m_flow, m_cfg.line, this);
}

DocCheckDialog *DocWindow::createCheckDialog()
{
    return new DocCheckDialog(*m_flow, m_cfg.check, this);
}

QString DocWindow::createGoods()
{
    // Returns an empty code after the message, so addNew() stops before opening the line dialog.
    showMsg(QStringLiteral("本版本不提供此功能！"), this);
    return {};
}

void DocWindow::addOld()
{
    // The box is settled first, so typed text that was never chosen cannot pass the partner check.
    // The add window then gets the draft key and the booked partner code.
    settlePartnerBox();
    if (m_cfg.partnerBeforeGoods && (m_partnerBox->text().trimmed().isEmpty() || m_partnerSn.isEmpty())) {
        showMsg(m_cfg.noPartnerMsg, this);
        return;
    }
    addWindow()->setTarget(m_number, m_partnerSn);
    addWindow()->run();
    reloadLines();
    updateBottomJe();
}

void DocWindow::addNew()
{
    if (m_cfg.addNewCaption.isEmpty())
        return;
    const QString goods = createGoods();
    if (goods.isEmpty())
        return;
    // New goods go straight into the line dialog as a NewLine on the draft key.
    lineDialog()->setTarget(LineTarget::NewLine, goods, m_number);
    lineDialog()->run();
    reloadLines();
    updateBottomJe();
}

void DocWindow::modifyLine()
{
    if (m_lines->isEmpty())
        return;
    // The line is addressed by its row id together with its goods code and the key.
    lineDialog()->setTarget(LineTarget::EntryLine, m_lines->currentText(QStringLiteral("g_sn")), m_number,
                            m_lines->currentValue(QStringLiteral("id")).toLongLong());
    lineDialog()->run();
    reloadLines();
    updateBottomJe();
}

void DocWindow::deleteLine()
{
    if (m_lines->isEmpty())
        return;
    // With an empty askDeleteLine the line is deleted without asking.
    if (!m_cfg.askDeleteLine.isEmpty() && !askYesNo(m_cfg.askDeleteLine, this))
        return;
    try {
        m_flow->deleteLine(m_number, m_lines->currentValue(QStringLiteral("id")).toLongLong());
    } catch (const SqlError &e) {
        return showMsg(e.message(), this);
    }
    reloadLines();
    updateBottomJe();
}

bool DocWindow::save()
{
    // Returns whether the document was saved, and reject() relies on that to stay open. Checks run
    // in order: line count (from the flow, not the grid), partner, then the question.
    if (m_flow->lineCount(m_number) == 0) {
        showMsg(m_cfg.noLinesMsg, this);
        return false;
    }
    settlePartnerBox();
    if (m_flow->kind().hasPartner() && (m_partnerBox->text().trimmed().isEmpty() || m_partnerSn.isEmpty())) {
        showMsg(m_cfg.noPartnerMsg, this);
        return false;
    }
    if (!askYesNo(m_cfg.askSave, this))
        return false;
    DocHeaderInput in;
    in.number = m_number;
    in.partner = m_partnerSn;
    in.date = m_date->date().toString(QStringLiteral("yyyy-MM-dd"));
    in.paid = numberText(m_paid->value());
    in.note = m_note->text();
    // qMax turns an empty combo's -1 into mode 0.
    in.mode = qMax(0, m_mode->currentIndex());
    QString saved;
    try {
        // The flow saves the draft key's lines under the number it returns. A SqlError leaves key,
        // lines and form as they were.
        saved = m_flow->save(in);
    } catch (const SqlError &e) {
        showMsg(e.message(), this);
        return false;
    }
    m_savedNumber = saved;
    m_number.clear(); // the next document gets a key of its own
    // activate() clears m_saved, so the saved note is set after it.
    activate();
    // The number drawn at the save may not be the one shown before: say which it got.
    m_saved->setText(QStringLiteral("（已保存为%1）").arg(saved));
    return true;
}

void DocWindow::printEntry()
{
    if (m_lines->isEmpty())
        return;
    settlePartnerBox();
    const DocKind &k = m_flow->kind();
    // Same line join as reloadLines, run separately so the number column can be replaced for
    // printing.
    const Recordset keyed = books().query(QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name%2 from %1 a,jxc_goods b "
                                                         "where a.g_sn=b.g_sn and gl_djh=? order by a.id")
                                              .arg(k.lineTable, extraLineColumns(m_cfg)),
                                          {m_number});
    // The voucher shows the number the window shows, not the draft key of the lines.
    std::vector<std::vector<QVariant>> cells(keyed.recordCount());
    // If gl_djh is absent, fieldIndex gives -1, no column matches and every cell is copied
    // unchanged.
    const int numberCol = keyed.fieldIndex(QStringLiteral("gl_djh"));
    for (int r = 0; r < keyed.recordCount(); ++r) {
        for (int c = 0; c < keyed.fieldCount(); ++c)
            cells[r].push_back(c == numberCol ? QVariant(shownNumber()) : keyed.cell(r, c));
    }
    Recordset rows(nullptr, keyed.fields(), std::move(cells));
    Recordset partner;
    // For kinds without a partner this stays empty, so the contact variables print empty.
    if (k.hasPartner()) {
        partner = books().query(QStringLiteral("select * from %1 where %2=?").arg(k.partnerTable, k.partnerCol), {m_partnerSn});
        partner.first();
    }
    Report r = ReportFiles::voucher(m_cfg.voucher, this);
    const SessionContext &s = session();
    const QString p = m_cfg.partnerVariablePrefix;
    r.setTextVariable(QStringLiteral("comName"), s.companyName);
    r.setTextVariable(QStringLiteral("comTele"), s.companyTele);
    r.setTextVariable(QStringLiteral("comAddress"), s.companyAddress);
    if (k.hasPartner())
        r.setTextVariable(p + QStringLiteral("Name"), m_partnerBox->text());
    // Each contact variable is set only when the config names a column. Example: a prefix P with
    // partnerTele set gives PTele.
    for (const auto &[suffix, col] : {std::pair{QStringLiteral("Lxr"), m_cfg.partnerLxr}, std::pair{QStringLiteral("Tele"), m_cfg.partnerTele},
                                      std::pair{QStringLiteral("Address"), m_cfg.partnerAddress}})
        if (!col.isEmpty())
            r.setTextVariable(p + suffix, partner.isEmpty() ? QString() : partner.text(col));
    r.setTextVariable(m_cfg.dateVariable, m_date->date().toString(QStringLiteral("yyyy-MM-dd")));
    r.setTextVariable(QStringLiteral("Note"), m_note->text());
    if (k.hasMoney()) {
        // yf takes the shown payable label's text, and sf takes the paid box formatted to the
        // session's money decimals.
        r.setTextVariable(QStringLiteral("yf"), getDxJe(m_yfje->text()));
        r.setTextVariable(QStringLiteral("sf"), getDxJe(QString::number(m_paid->value(), 'f', session().moneyDecimals())));
    }
    r.setDataset(kVoucherDataset, &rows);
    r.preview(this);
}

void DocWindow::printStored(const QString &number)
{
    previewStored(m_flow->kind(), m_cfg, number, this);
}

// Works from the kind and config passed in rather than the window's members. A number without the
// kind's prefix is ignored.
void DocWindow::previewStored(const DocKind &k, const DocWindowConfig &cfg, const QString &number, QWidget *parent)
{
    if (!number.startsWith(k.prefix))
        return;
    // Example: a filter x=1 becomes "x=1 and " in front of the goods join. The lines also skip
    // rows with an empty goods code.
    const QString filter = cfg.storedVoucherFilter.isEmpty() ? QString() : cfg.storedVoucherFilter + QStringLiteral(" and ");
    Recordset rows = books().query(QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name%2,b.g_sptm from "
                                                  "%1 a,jxc_goods b where %3a.g_sn=b.g_sn and a.g_sn<>'' and a.gl_djh=? order by a.id")
                                       .arg(k.lineTable, extraLineColumns(cfg), filter),
                                   {number});
    // A left join, so a document whose partner row is gone still prints, with the partner columns
    // empty.
    Recordset head = k.hasPartner()
        ? books().query(QStringLiteral("select a.*,b.* from %1 a left join %2 b on a.%3=b.%3 where a.gl_djh=?")
                            .arg(k.headTable, k.partnerTable, k.partnerCol),
                        {number})
        : books().query(QStringLiteral("select * from %1 where gl_djh=?").arg(k.headTable), {number});
    // An unknown number has no head row and prints nothing.
    if (head.isEmpty())
        return;
    head.first();
    Report r = ReportFiles::voucher(cfg.voucher, parent);
    r.clearVariables();
    const SessionContext &s = session();
    const QString p = cfg.partnerVariablePrefix;
    r.setTextVariable(QStringLiteral("comName"), s.companyName);
    r.setTextVariable(QStringLiteral("comTele"), s.companyTele);
    r.setTextVariable(QStringLiteral("comAddress"), s.companyAddress);
    // Only the partner columns the kind names are printed.
    const auto partnerText = [&head](const QString &col) { return col.isEmpty() ? QString() : head.text(col); };
    if (k.hasPartner())
        r.setTextVariable(p + QStringLiteral("Name"), partnerText(k.partnerNameCol));
    for (const auto &[suffix, col] : {std::pair{QStringLiteral("Lxr"), cfg.partnerLxr}, std::pair{QStringLiteral("Tele"), cfg.partnerTele},
                                      std::pair{QStringLiteral("Address"), cfg.partnerAddress}})
        if (!col.isEmpty())
            r.setTextVariable(p + suffix, partnerText(col));
    r.setTextVariable(cfg.dateVariable, head.text(k.dateCol));
    r.setTextVariable(QStringLiteral("Note"), head.text(k.noteCol));
    // Returns are stored negative; both of their prints show what was returned, positive.
    if (k.hasMoney()) {
        // Example: a return stored with payable -120 and rowSign -1 prints 120.
        r.setTextVariable(QStringLiteral("yf"), getDxJe(numberText(k.rowSign * head.number(k.payableCol))));
        r.setTextVariable(QStringLiteral("sf"), getDxJe(numberText(k.rowSign * head.number(k.paidCol))));
    }
    r.setDataset(kVoucherDataset, &rows);
    r.preview(parent);
}

void DocWindow::printList(const ListLayoutSpec &spec, const DataGrid *g, const QStringList &vars)
{
    std::optional<Report> r = ReportFiles::gridList(spec, *g);
    if (!r)
        return;
    // vars alternates name and value, and an odd trailing name is dropped. Nothing prints when
    // gridList returns no report.
    for (int i = 0; i + 1 < vars.size(); i += 2)
        r->setVariable(vars[i], vars[i + 1]);
    r->preview(this);
}

// ---------------------------------------------------------------- tab 2

void DocWindow::searchPending()
{
    reloadPending({});
}

// keep names a document number to reselect after the reload; if several rows carry it, the last
// one ends up selected.
void DocWindow::reloadPending(const QString &keep)
{
    // searchKey runs on the partner text before the LIKE wrapping. Both values are then bound as
    // name and key in pendingParams' order.
    const QString name = like(m_cfg.partner.searchKey(m_pendingPartner->text().trimmed()));
    const QString key = like(m_pendingKey->text().trimmed());
    m_pending->setRecordset(withRefusals(books().query(m_cfg.pendingSql, bound(m_cfg.pendingParams, {{QStringLiteral("name"), name},
                                                                                                      {QStringLiteral("key"), key}}))));
    if (!keep.isEmpty()) {
        const Recordset *rs = m_pending->model()->recordset();
        for (int row = 0; rs && row < rs->recordCount(); ++row)
            if (rs->cellText(row, rs->fieldIndex(QStringLiteral("gl_djh"))) == keep)
                m_pending->selectSourceRow(row);
    }
    showPendingLines();
    updatePendingButtons();
}

Recordset DocWindow::withRefusals(Recordset rs) const
{
    // Appends djzt and djzt_why to every row, asking the flow per document why it would refuse the
    // audit. An empty pendingRefusedText returns the rows unchanged, without the two columns.
    if (m_cfg.pendingRefusedText.isEmpty())
        return rs;
    std::vector<FieldInfo> fields = rs.fields();
    fields.push_back({QStringLiteral("djzt"), {}, {}, ColumnType::Text});
    fields.push_back({QStringLiteral("djzt_why"), {}, {}, ColumnType::Text});
    const int number = rs.fieldIndex(QStringLiteral("gl_djh"));
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(rs.recordCount());
    for (int r = 0; r < rs.recordCount(); ++r) {
        std::vector<QVariant> row;
        row.reserve(fields.size());
        for (int c = 0; c < rs.fieldCount(); ++c)
            row.push_back(rs.cell(r, c));
        const QString why = m_flow->auditRefusal(rs.cellText(r, number)).trimmed();
        // Example: a row with no refusal reads 待审核, and one with a refusal reads
        // pendingRefusedText with the reason beside it.
        row.push_back(why.isEmpty() ? QStringLiteral("待审核") : m_cfg.pendingRefusedText);
        row.push_back(why);
        rows.push_back(std::move(row));
    }
    return Recordset(nullptr, std::move(fields), std::move(rows));
}

void DocWindow::updatePendingButtons()
{
    const bool any = !m_pending->isEmpty();
    for (QPushButton *b : {m_btnAdd, m_btnTab2Modi, m_btnDele})
        b->setEnabled(any);
}

void DocWindow::showPendingLines()
{
    const DocKind &k = m_flow->kind();
    // The partner label and line grid follow the current pending row; with no rows both are
    // emptied.
    if (m_pending->isEmpty()) {
        m_pendingPartnerLabel->clear();
        m_pendingLines->setRecordset(Recordset());
        return;
    }
    m_pendingPartnerLabel->setText(m_pending->currentText(k.partnerNameCol));
    m_pendingLines->setRecordset(books().query(
        QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz "
                       "from %1 a,jxc_goods b where a.g_sn=b.g_sn and gl_djh=? order by a.id ")
            .arg(k.lineTable),
        {m_pending->currentText(QStringLiteral("gl_djh"))}));
}

void DocWindow::addToPending()
{
    if (m_pending->isEmpty())
        return;
    const QString number = m_pending->currentText(QStringLiteral("gl_djh"));
    // The add window books onto the pending document's number, with the partner code read from
    // that row.
    addWindow()->setTarget(number, m_pending->currentText(m_flow->kind().partnerCol));
    addWindow()->run();
    // Reloading with the number keeps the same document selected after its lines change.
    reloadPending(number);
}

void DocWindow::modifyPendingLine()
{
    if (m_pending->isEmpty() || m_pendingLines->isEmpty())
        return;
    const QString number = m_pending->currentText(QStringLiteral("gl_djh"));
    lineDialog()->setTarget(LineTarget::PendingLine, m_pendingLines->currentText(QStringLiteral("g_sn")), number,
                            m_pendingLines->currentValue(QStringLiteral("id")).toLongLong());
    lineDialog()->run();
    reloadPending(number);
}

void DocWindow::deletePendingLine()
{
    if (m_pending->isEmpty() || m_pendingLines->isEmpty() || !askYesNo(QStringLiteral("您确定要删除当前选中的商品吗！"), this))
        return;
    const QString number = m_pending->currentText(QStringLiteral("gl_djh"));
    try {
        m_flow->deleteLine(number, m_pendingLines->currentValue(QStringLiteral("id")).toLongLong());
    } catch (const SqlError &e) {
        return showMsg(e.message(), this);
    }
    reloadPending(number);
}

void DocWindow::viewPending()
{
    if (!m_pending->isEmpty())
        printStored(m_pending->currentText(QStringLiteral("gl_djh")));
}

void DocWindow::deletePending()
{
    if (m_pending->isEmpty() || !askYesNo(QStringLiteral("您确定要删除“待审核”单据吗！"), this))
        return;
    try {
        m_flow->deleteDocument(m_pending->currentText(QStringLiteral("gl_djh")));
    } catch (const SqlError &e) {
        // A failed delete shows its message and the list is still refreshed.
        showMsg(e.message(), this);
    }
    searchPending();
}

void DocWindow::auditAll()
{
    // Audits every listed document in one call. The flow returns its refusals as text, shown after
    // the list reloads; after a SqlError the list is still reloaded.
    if (m_pending->isEmpty() || !mayAudit() || !askYesNo(m_cfg.askAuditAll, this))
        return;
    QStringList numbers;
    const Recordset *rs = m_pending->model()->recordset();
    const int f = rs->fieldIndex(QStringLiteral("gl_djh"));
    for (int row = 0; row < rs->recordCount(); ++row)
        numbers << rs->cellText(row, f);
    QString refused;
    try {
        refused = m_flow->checkAll(numbers);
    } catch (const SqlError &e) {
        showMsg(e.message(), this);
    }
    searchPending();
    if (!refused.isEmpty())
        showMsg(refused.trimmed(), this);
}

void DocWindow::auditSelected()
{
    if (m_pending->isEmpty() || !mayAudit())
        return;
    const QString number = m_pending->currentText(QStringLiteral("gl_djh"));
    // With auditDialog the check dialog handles the audit; otherwise a yes/no question comes
    // before checkDj.
    if (m_cfg.auditDialog) {
        checkDialog()->setDocument(number);
        checkDialog()->run();
    } else {
        if (!askYesNo(QStringLiteral("您确定要审核当前选中的单据吗！"), this))
            return;
        try {
            m_flow->checkDj(number);
        } catch (const SqlError &e) {
            showMsg(e.message(), this);
        }
    }
    searchPending();
}

void DocWindow::printPending()
{
    if (!m_pending->isEmpty())
        printList(m_cfg.pendingList, m_pending, {});
}

void DocWindow::exportPending()
{
    if (!m_pending->isEmpty())
        GridExporter::exportGrid(m_pending, this, m_cfg.pendingTab);
}

// ---------------------------------------------------------------- tab 3

int DocWindow::queryView() const
{
    // 0 is the document list, 1 the summary and 2 the detail, matching the order of the stacked
    // pages.
    return m_rHzb->isChecked() ? 1 : m_rMxb->isChecked() ? 2 : 0;
}

void DocWindow::searchQuery()
{
    m_picker->hideChooser();
    const QString d1 = m_range->fromText();
    const QString d2 = m_range->toEndText();
    const QString key = like(m_cfg.partner.searchKey(m_queryPartner->text().trimmed()));
    // One value table serves every statement of the tab; each parameter list picks the names it
    // needs and the rest go unbound.
    const QHash<QString, QVariant> values{{QStringLiteral("d1"), d1},
                                          {QStringLiteral("d2"), d2},
                                          {QStringLiteral("key"), key},
                                          {QStringLiteral("partner"), queryPartnerPattern()}};
    const int view = queryView();
    // When given, queryKeyCaptions holds one caption per view index.
    if (!m_cfg.queryKeyCaptions.isEmpty())
        m_queryKeyCaption->setText(m_cfg.queryKeyCaptions.value(view));
    m_views->setCurrentIndex(view);
    m_docTitle->clear();
    m_docs->setFilterText({});
    if (view == 0) {
        m_docs->setRecordset(books().query(m_cfg.docsSql, bound(m_cfg.docsParams, values)));
        showDocLedger();
    } else if (view == 1) {
        m_summary->setRecordset(books().query(m_cfg.summarySql, bound(m_cfg.summaryParams, values)));
        showSummaryLedger();
    } else {
        m_detail->setRecordset(books().query(m_cfg.detailSql, bound(m_cfg.detailParams, values)));
    }
}

void DocWindow::showDocLedger()
{
    if (m_docs->isEmpty()) {
        m_docTitle->clear();
        m_docLedger->setRecordset(Recordset());
        return;
    }
    const QString number = m_docs->currentText(QStringLiteral("djh"));
    m_docTitle->setText(number + QStringLiteral(" ") + m_docs->currentText(m_flow->kind().partnerNameCol));
    // Ledger rows show quantities and amounts positive whatever their stored sign.
    m_docLedger->setRecordset(books().query(
        QStringLiteral("select *,iif(gl_sl<0,-1*gl_sl,gl_sl) as sl,iif(gl_zje<0,-1*gl_zje,gl_zje) as zje "
                       "from jxc_goodslist where gl_djh=? order by id"),
        {number}));
}

void DocWindow::showSummaryLedger()
{
    if (m_summary->isEmpty()) {
        m_goodsTitle->clear();
        m_summaryLedger->setRecordset(Recordset());
        return;
    }
    const QString goods = m_summary->currentText(QStringLiteral("g_sn"));
    const QString key = like(m_cfg.partner.searchKey(m_queryPartner->text().trimmed()));
    m_goodsTitle->setText(m_summary->currentText(QStringLiteral("g_name")));
    // Offers every value a summary ledger statement may name; the one from useKindStatements binds
    // only goods.
    m_summaryLedger->setRecordset(books().query(
        m_cfg.summaryLedgerSql, bound(m_cfg.summaryLedgerParams, {{QStringLiteral("goods"), goods},
                                                                  {QStringLiteral("rowPartner"), m_summary->currentText(m_flow->kind().partnerCol)},
                                                                  {QStringLiteral("partner"), queryPartnerPattern()},
                                                                  {QStringLiteral("key"), key},
                                                                  {QStringLiteral("d1"), m_range->fromText()},
                                                                  {QStringLiteral("d2"), m_range->toEndText()}})));
}

QString DocWindow::queryPartnerPattern() const
{
    const QString code = m_queryList ? m_queryList->code() : QString();
    // With no list, or a list entry without a code, the pattern % matches any code.
    return code.isEmpty() ? QStringLiteral("%") : code;
}

QString DocWindow::queryNumber() const
{
    // The summary view has no number of its own, so its number comes from the ledger grid under
    // it.
    switch (queryView()) {
    case 0:
        return m_docs->currentText(QStringLiteral("djh"));
    case 1:
        return m_summaryLedger->currentText(QStringLiteral("gl_djh"));
    default:
        return m_detail->currentText(QStringLiteral("gl_djh"));
    }
}

void DocWindow::viewQuery()
{
    const QString number = queryNumber();
    if (!number.isEmpty())
        printStored(number);
}

void DocWindow::unauditAll()
{
    if (!mayAudit())
        return;
    // Bulk cancel works only in the documents view, and listed numbers of another kind (other
    // prefix) are skipped.
    if (queryView() != 0)
        return showMsg(m_cfg.unauditOnlyInDocs, this);
    if (m_docs->isEmpty() || !askYesNo(m_cfg.askUnauditAll, this))
        return;
    QStringList numbers;
    const Recordset *rs = m_docs->model()->recordset();
    const int f = rs->fieldIndex(QStringLiteral("djh"));
    for (int row = 0; row < rs->recordCount(); ++row)
        if (rs->cellText(row, f).startsWith(m_flow->kind().prefix))
            numbers << rs->cellText(row, f);
    QString refused;
    try {
        refused = m_flow->unCheckAll(numbers);
    } catch (const SqlError &e) {
        showMsg(e.message(), this);
    }
    searchQuery();
    if (!refused.isEmpty())
        showMsg(refused.trimmed(), this);
}

void DocWindow::unauditSelected()
{
    if (!mayAudit())
        return;
    const QString number = queryNumber();
    // Same prefix rule as unauditAll, applied to the current row of whichever view is shown.
    if (number.isEmpty() || !number.startsWith(m_flow->kind().prefix))
        return;
    if (!askYesNo(QStringLiteral("您确定要取消审核当前选中的单据吗！"), this))
        return;
    try {
        m_flow->unCheck(number);
    } catch (const SqlError &e) {
        showMsg(e.message(), this);
    }
    searchQuery();
}

void DocWindow::printQuery()
{
    // Dates go to the report quoted, using toText where the search used toEndText.
    const QStringList dates{QStringLiteral("date1"), Report::quoted(m_range->fromText()), QStringLiteral("date2"),
                            Report::quoted(m_range->toText())};
    switch (queryView()) {
    case 0:
        if (!m_docs->isEmpty()) {
            QString title = m_cfg.docsTitle;
            // Example: with docsTitleAllPartners set and an empty filter, the title is
            // docsTitleAllPartners followed by docsTitle.
            if (!m_cfg.docsTitleAllPartners.isEmpty()) {
                const QString partner = m_queryPartner->text().trimmed();
                title.prepend(partner.isEmpty() ? m_cfg.docsTitleAllPartners : partner);
            }
            printList(m_cfg.docsList, m_docs, QStringList{QStringLiteral("bTitle"), Report::quoted(title)} + dates);
        }
        break;
    case 1:
        printList(m_cfg.summaryList, m_summary, dates);
        break;
    default:
        printList(m_cfg.detailList, m_detail, dates);
    }
}

void DocWindow::exportQuery()
{
    const DataGrid *g = queryView() == 0 ? m_docs : queryView() == 1 ? m_summary : m_detail;
    if (!g->isEmpty())
        GridExporter::exportGrid(g, this, m_cfg.queryTab);
}

// ---------------------------------------------------------------- keys and closing

void DocWindow::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const int tab = m_tabs->currentIndex();
    // An open panel or picker gets the key first. addNewKey is checked before the fixed keys, so
    // if it equals F2, F5 or Delete it takes that key over.
    if (m_panel->isVisible() && m_panel->handleKey(key))
        return;
    if (m_picker->isVisible() && m_picker->handleKey(key))
        return;
    if (key == m_cfg.addNewKey) {
        if (tab == 0)
            addNew();
        return;
    }
    switch (key) {
    case Qt::Key_F2:
        if (tab == 0)
            addOld();
        else if (tab == 1)
            searchPending();
        else
            searchQuery();
        return;
    case Qt::Key_F5:
        if (tab == 0)
            save();
        return;
    case Qt::Key_Delete:
        if (tab == 0)
            deleteLine();
        else if (tab == 1)
            deletePendingLine();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
    // Return and Enter are swallowed, so they neither close the dialog nor press a button.
    case Qt::Key_Enter:
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void DocWindow::reject()
{
    // Asks only when the key has lines but no saved head; after a save the key is cleared, so this
    // does not fire. Yes saves and stays open if that fails, No discards the draft lines, and
    // Cancel keeps the window.
    if (m_flow->lineCount(m_number) > 0 && !m_flow->headerExists(m_number)) {
        switch (askYesNoCancel(QStringLiteral("当前单据还未保存，是否保存？"), this)) {
            case MsgAnswer::Yes:
            // A save that fails or is declined keeps the window and its lines.
            if (!save())
                return;
            break;
        case MsgAnswer::No:
            m_flow->discardLines(m_number);
            break;
        default:
            return;
        }
    }
    QDialog::reject();
}

} // namespace jxc
