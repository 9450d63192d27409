/*
 * Builds the common body of a partner chooser: a DataGrid over a query that the data module holds
 * by name, with 确定 and 退出 at the right end of a button row that subclasses extend through m_layout
 * and m_buttons. reload() always reopens the query with this chooser's statement. ensureLoaded()
 * reuses the query only when it is still active on that same statement. Every way of taking a row
 * (the 确定 button, F5 or a double click) ends in accept(), which reads the code and name, hides the
 * chooser and then emits chosen().
 */
#include "ui/partner_chooser.h"

#include "db/datamodule.h"
#include "ui/data_grid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

PartnerChooser::PartnerChooser(const PartnerConfig &config, const GridColumns &columns, QWidget *parent)
    : QFrame(parent)
    , m_layout(new QVBoxLayout(this))
    , m_buttons(new QHBoxLayout)
    , m_config(config)
    , m_grid(new DataGrid(this))
    , m_ok(new QPushButton(QStringLiteral("确定(F5)"), this))
    , m_exit(new QPushButton(QStringLiteral("退出(Esc)"), this))
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setColumns(columns);
    m_grid->setFilterFields(config.filterFields);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_exit->setObjectName(QStringLiteral("btnExit"));
    // Stretch factor 1 gives the grid all the spare height, and the button row added after it
    // keeps its natural height.
    m_layout->addWidget(m_grid, 1);
    // The stretch comes first, so 确定 and 退出 sit at the right. Buttons that subclasses insert at
    // index 0 go in front of the stretch, at the left.
    m_buttons->addStretch(1);
    m_buttons->addWidget(m_ok);
    m_buttons->addWidget(m_exit);
    m_layout->addLayout(m_buttons);
    connect(m_ok, &QPushButton::clicked, this, &PartnerChooser::accept);
    connect(m_exit, &QPushButton::clicked, this, &PartnerChooser::hideChooser);
    connect(m_grid, &DataGrid::rowDoubleClicked, this, [this](int row) {
        // A negative row (a double click that hit no row) is ignored.
        if (row >= 0)
            accept();
    });
}

Query &PartnerChooser::query() const
{
    // The query is looked up by name on each call rather than kept, so the chooser always uses
    // whatever the data module currently holds under that name.
    return F_DataModule->query(m_config.queryName);
}

void PartnerChooser::reload()
{
    Query &q = query();
    // The statement is set before open(), so the query runs this chooser's statement even if
    // another window left a different one on it.
    q.setSql(m_config.sql);
    q.open();
    // The grid is rebound after open(), so it picks up the fresh rows and fields.
    m_grid->setQuery(&q);
}

void PartnerChooser::ensureLoaded()
{
    // The shared query may be open on another window's statement (without the departments
    // or the columns this one shows).
    if (!query().isActive() || query().sql() != m_config.sql)
        reload();
    else
        m_grid->setQuery(&query());
}

void PartnerChooser::showChooser()
{
    // Read again each time: the balances move with every audit and payment, and the
    // query is shared with other windows.
    reload();
    show();
    // raise() puts the chooser above sibling widgets it may overlap.
    raise();
}

void PartnerChooser::hideChooser()
{
    hide();
}

void PartnerChooser::filterBy(const QString &text)
{
    // searchKey() trims the text and turns blank text or either picker word into an empty key.
    m_grid->setFilterText(m_config.searchKey(text));
}

QString PartnerChooser::currentCode() const
{
    return m_grid->currentText(m_config.codeField);
}

QString PartnerChooser::currentName() const
{
    return m_grid->currentText(m_config.nameField);
}

bool PartnerChooser::handleKey(int key)
{
    // While the chooser is hidden, every key is left to the window.
    if (!isVisible())
        return false;
    switch (key) {
    case Qt::Key_F5:
        accept();
        return true;
    case Qt::Key_Escape:
        hideChooser();
        return true;
    default:
        return false;
    }
}

void PartnerChooser::accept()
{
    // A negative source row means no row is current, so nothing is hidden or emitted.
    if (m_grid->currentSourceRow() < 0)
        return;
    // The code and name are read before hiding, and chosen() is emitted last, so its receivers see
    // the chooser already hidden.
    const QString code = currentCode();
    const QString name = currentName();
    hideChooser();
    emit chosen(code, name);
}

} // namespace jxc
