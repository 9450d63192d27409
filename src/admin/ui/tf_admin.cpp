/*
 * Operator administration: a list window of operators with search, add, modify, delete and
 * copy/paste, plus the entry dialog that adds or modifies one operator. The list builds on
 * RecordListWindow over the shared query Q_Admin keyed by a_sn, and after each change it reloads
 * and selects the operator concerned. The entry dialog gathers name, role, passwords and the 抹零
 * amount into admin::OperatorInput and saves through saveAndClose, so a refusal moves the focus to
 * the field it names. A copied operator is held until the window's next activation, and paste
 * works only while one is held.
 */
#include "admin/ui/tf_admin.h"

#include "admin/ui/admin_widgets.h"
#include "common/services.h"
#include "db/datamodule.h"
#include "db/sql_error.h"
#include "master/ui/modal_runner.h"
#include "ui/data_grid.h"
#include "ui/message_service.h"
#include "ui/number_edit.h"
#include "ui/typed_char_filter.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace jxc {

namespace {

QLineEdit *passwordBox(QWidget *parent, const char *name)
{
    // Passwords are masked and capped at 32 characters, the same cap as the name box.
    QLineEdit *e = lineEdit(parent, name);
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(32);
    return e;
}

} // namespace

TF_Admin_Edit::TF_Admin_Edit(QString sn, QWidget *parent)
    : QDialog(parent)
    , m_sn(std::move(sn))
    , m_name(lineEdit(this, "tname"))
    , m_role(new QComboBox(this))
    , m_pwd(passwordBox(this, "tpwd"))
    , m_pwd1(passwordBox(this, "tpwd1"))
    , m_zreoje(new NumberEdit(NumberEdit::Kind::Amount, this))
{
    // An empty code means adding, and it picks the object name and caption the window is known by.
    const bool adding = m_sn.isEmpty();
    setObjectName(adding ? QStringLiteral("TF_Admin_Add") : QStringLiteral("TF_Admin_Modi"));
    setWindowTitle(adding ? QStringLiteral("增加操作员") : QStringLiteral("修改操作员"));
    m_name->setMaxLength(32);
    m_role->setObjectName(QStringLiteral("comRole"));
    m_zreoje->setObjectName(QStringLiteral("tzreoje"));
    m_zreoje->setAllowNegative(false);
    m_zreoje->setValue(0);
    if (!adding) {
        // The stored password is never shown: empty boxes keep it.
        m_pwd->setPlaceholderText(QStringLiteral("不修改请留空"));
        m_pwd1->setPlaceholderText(QStringLiteral("不修改请留空"));
    }
    try {
        fillCombo(m_role, fillValueComboBox(QStringLiteral("jxc_role"), QStringLiteral("r_name"), QString(),
                                            QStringLiteral("id"), QStringLiteral("r_sn")));
        // When roles exist, the first is preselected, so a new operator starts with a role chosen.
        // With no roles, the combo stays without a selection.
        m_role->setCurrentIndex(m_role->count() > 0 ? 0 : -1);
        if (!adding) {
            // If no record is found for the code, the boxes keep their defaults. A role code
            // missing from the combo leaves it with no selection, because findData gives -1.
            if (const auto op = admin::findOperatorRecord(m_sn)) {
                m_name->setText(op->name);
                m_role->setCurrentIndex(m_role->findData(op->roleSn));
                m_zreoje->setValue(op->zreoje);
            }
        }
    } catch (const SqlError &e) {
        // A database error while filling is shown, but the dialog is still built and can be used.
        showMsg(e.fullText(), this);
    }

    auto *group = new QGroupBox(QStringLiteral("操作员信息"), this);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("用户名称："), m_name);
    form->addRow(QStringLiteral("所属角色："), m_role);
    form->addRow(QStringLiteral("用户密码："), m_pwd);
    form->addRow(QStringLiteral("验证密码："), m_pwd1);
    form->addRow(QStringLiteral("抹零金额："), m_zreoje);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(okCancel(this, "btnCancel", QStringLiteral("取消(Esc)"), [this] { btnOKClick(); }));
    resize(360, 240);
}

void TF_Admin_Edit::btnOKClick()
{
    admin::OperatorInput in;
    in.name = m_name->text();
    in.roleSn = m_role->currentData().toString();
    in.password = m_pwd->text();
    in.confirmation = m_pwd1->text();
    in.zreoje = m_zreoje->value();
    const QString saved = saveAndClose(
        this, [&] { return m_sn.isEmpty() ? admin::addOperator(in) : admin::modifyOperator(m_sn, in); },
        [this](const MasterResult &r) {
            // The refusal's field picks the focus. A password refusal also clears both boxes so
            // the two are typed again together, and any unrecognised field goes to the name.
            if (r.field == u"password") {
                m_pwd->clear();
                m_pwd1->clear();
                m_pwd->setFocus();
            } else if (r.field == u"role") {
                m_role->setFocus();
            } else if (r.field == u"zreoje") {
                m_zreoje->setFocus();
            } else {
                m_name->setFocus();
            }
        });
    // On success the dialog is already accepted. Keeping the returned code lets the caller read
    // the new operator's code through sn().
    if (!saved.isEmpty())
        m_sn = saved;
}

TF_Admin::TF_Admin(QWidget *parent)
    : RecordListWindow(QStringLiteral("TF_Admin"), QStringLiteral("操作员设置"), QStringLiteral("Q_Admin"), QStringLiteral("a_sn"),
                       &admin::operatorListSql, parent)
    , m_key(lineEdit(this, "tkey"))
{
    // Names of copies are long ("复制 admin100002"): the columns do not follow the first rows.
    const auto sized = [](GridColumn c, int width) {
        c.width = width;
        return c;
    };
    // The three text columns get fixed widths; id and r_sn are loaded but hidden.
    m_grid->setColumns({sized(GridColumn::text(QStringLiteral("a_sn"), QStringLiteral("编号")), 90),
                        sized(GridColumn::text(QStringLiteral("a_name"), QStringLiteral("用户名称")), 240),
                        sized(GridColumn::text(QStringLiteral("r_name"), QStringLiteral("所属角色")), 200),
                        {QStringLiteral("a_zreoje"), QStringLiteral("最多抹零金额"), ColumnKind::Amount, false},
                        GridColumn::hidden(QStringLiteral("id")), GridColumn::hidden(QStringLiteral("r_sn"))});
    // Filtering and the footer count work on the rows already loaded, without running another
    // query.
    m_grid->setFilterFields({QStringLiteral("a_name"), QStringLiteral("a_sn")});
    m_grid->setFooterText(QStringLiteral("a_sn"), QStringLiteral("数量："));
    m_grid->setFooterCountField(QStringLiteral("a_name"));

    auto *menu = new QMenu(this);
    const auto item = [menu, this](const char *name, const QString &text, void (TF_Admin::*slot)()) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    item("miAdd", QStringLiteral("增加(&V)"), &TF_Admin::btnAddClick);
    item("miModi", QStringLiteral("修改(&W)"), &TF_Admin::btnModiClick);
    item("miDelete", QStringLiteral("删除(&X)"), &TF_Admin::btnDeleteClick);
    menu->addSeparator();
    item("miCopy", QStringLiteral("复制操作员(&Y)"), &TF_Admin::copyClick);
    m_paste = item("miPaste", QStringLiteral("粘贴操作员(&Z)"), &TF_Admin::pasteClick);
    // Paste stays disabled until a copy succeeds.
    m_paste->setEnabled(false);
    m_grid->setContextMenu(menu);

    TypedCharFilter::install(m_key);
    m_key->setMaxLength(32);
    auto *search = button(this, "btnSearch", QStringLiteral("查询(F2)"));
    connect(search, &QPushButton::clicked, this, &TF_Admin::btnSearchClick);
    connect(m_key, &QLineEdit::returnPressed, this, &TF_Admin::btnSearchClick);
    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this, &TF_Admin::btnSearchClick);

    // Enter in the search box searches; it does not press a button.
    for (QPushButton *b : {search, m_btnAdd, m_btnModi, m_btnDelete, m_btnExit})
        b->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("用户名称/编号："), this));
    top->addWidget(m_key, 1);
    top->addWidget(search);
    top->addSpacing(24);
    for (QPushButton *b : {m_btnAdd, m_btnModi, m_btnDelete})
        top->addWidget(b);
    top->addStretch();
    top->addWidget(m_btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    resize(720, 440);
}

void TF_Admin::FormActivate()
{
    // The copied operator is dropped and paste disabled on every activation, so a copy is not
    // carried across closing and reopening the window.
    m_copied.reset();
    m_paste->setEnabled(false);
    RecordListWindow::FormActivate();
}

void TF_Admin::btnSearchClick()
{
    // Filters the loaded rows in place: name or code containing the text.
    m_grid->setFilterText(m_key->text().trimmed());
    // The first row still visible is selected, so the current row is one the filter kept.
    m_grid->selectViewRow(0);
}

void TF_Admin::btnAddClick()
{
    TF_Admin_Edit d(QString(), this);
    if (runModal(&d) == QDialog::Accepted)
        reload(d.sn());
}

void TF_Admin::btnModiClick()
{
    const QString sn = currentKey();
    if (sn.isEmpty())
        return;
    // The check uses the name shown in the grid, and a protected operator is refused before any
    // dialog opens.
    if (admin::isProtectedOperator(m_grid->currentText(QStringLiteral("a_name")))) {
        showMsg(QStringLiteral("系统管理员不能修改！"), this);
        return;
    }
    TF_Admin_Edit d(sn, this);
    if (runModal(&d) == QDialog::Accepted)
        reload(sn);
}

void TF_Admin::btnDeleteClick()
{
    // The remove step runs only after the check passes and the user confirms its question.
    deleteCurrent(&admin::checkRemoveOperator, &admin::removeOperator);
}

void TF_Admin::copyClick()
{
    const QString sn = currentKey();
    if (sn.isEmpty())
        return;
    try {
        // On a database error, m_copied keeps whatever it held before, and paste is enabled or
        // disabled from that.
        m_copied = admin::copyOperator(sn);
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
    m_paste->setEnabled(m_copied.has_value());
}

void TF_Admin::pasteClick()
{
    if (!m_copied)
        return;
    try {
        const MasterResult r = admin::pasteOperator(*m_copied);
        if (!r) {
            showMsg(r.message, this);
            return;
        }
        // The result's value is the pasted operator's code, which is selected after the reload.
        // The copy is kept, so the same operator can be pasted again.
        reload(r.value);
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
}

} // namespace jxc
