/*
 * Builds the report-design dialog with two tabs. One tab has the voucher buttons from kButtons,
 * three to a row. The other lists the built-in list prints from builtinlists::layouts(). Each
 * button or list entry opens ReportDesigner::open with the design context for its voucher kind or
 * list layout. The list rows follow the order of builtinlists::layouts(), and designList looks a
 * row up in a fresh call to that function, so both calls must give the same order.
 */
#include "report_designer/tf_bbsj.h"

#include "report_designer/report_designer.h"
#include "ui/list_layout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {
// The buttons in their order, with the template each opens.
struct TemplateButton {
    const char *object;
    const char *caption;
    VoucherKind kind;
};
// The order here is the order on screen: entry i lands at grid row i / 3, column i % 3, so the
// nine entries fill rows 0 to 2.
constexpr TemplateButton kButtons[] = {
    {"btnCgjh", "采购入库单", VoucherKind::PurchaseReceipt},   {"btnCgth", "采购退货单", VoucherKind::PurchaseReturn},
    {"btnScrkd", "生产入库单", VoucherKind::ProductionReceipt}, {"btnSctkd", "次品返工单", VoucherKind::DefectRework},
    {"btnSpxs", "商品销售单", VoucherKind::Sale},               {"btnXsth", "顾客退货单", VoucherKind::CustomerReturn},
    {"btnBmthd", "部门退回单", VoucherKind::DeptReturn},        {"btnKcpdd", "库存盘点单", VoucherKind::StockTaking},
    {"btnBmlyd", "部门领用单", VoucherKind::DeptRequisition},
};

// What a list print is called: its title without expressions, else its file name.
QString listTitle(const ReportTemplate &layout)
{
    for (const ListLayoutSpec &spec : builtinlists::all()) {
        if (spec.name == layout.name) {
            // Brackets and everything inside them are removed before trimming, so a title
            // "销售单[bTitle]" becomes "销售单" and a title that is only "[bTitle]" becomes empty.
            const QString title = QString(spec.title).remove(QRegularExpression(QStringLiteral("\\[[^\\]]*\\]"))).trimmed();
            // a title the window sets ("[bTitle]") names a list of documents
            return title.isEmpty() ? QStringLiteral("单据列表") : title;
        }
    }
    // Reached only when no spec of builtinlists::all() carries this name; a layout with neither a
    // spec nor this name is shown by its own name.
    if (layout.name == builtinlists::kPriceTagsName)
        return QStringLiteral("商品标价签");
    return layout.name;
}
} // namespace

TF_Bbsj::TF_Bbsj(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Bbsj"));
    setWindowTitle(QStringLiteral("报表设计"));
    auto *root = new QVBoxLayout(this);
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("pageControl"));
    root->addWidget(m_tabs);

    auto *vouchers = new QWidget;
    auto *grid = new QGridLayout(vouchers);
    grid->setSpacing(12);
    int i = 0;
    for (const TemplateButton &b : kButtons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption));
        button->setObjectName(QLatin1String(b.object));
        button->setMinimumSize(150, 44);
        // The kind is copied into the lambda so that each button opens its own voucher's template.
        const VoucherKind kind = b.kind;
        connect(button, &QPushButton::clicked, this, [this, kind] { ReportDesigner::open(voucherDesignContext(kind), this); });
        // For example, i = 4 puts the button at row 1, column 1.
        grid->addWidget(button, i / 3, i % 3);
        ++i;
    }
    auto *hint = new QLabel(QStringLiteral("单击单据名称，打开该单据的打印模板进行设计；保存后，各窗口打印该单据时即按新的格式。"));
    hint->setWordWrap(true);
    // Row 3 lies below the button rows, and the hint spans all three columns.
    grid->addWidget(hint, 3, 0, 1, 3);
    m_tabs->addTab(vouchers, QStringLiteral("单据模板"));

    auto *listsPage = new QWidget;
    auto *listsLayout = new QVBoxLayout(listsPage);
    m_lists = new QListWidget;
    m_lists->setObjectName(QStringLiteral("lstLists"));
    for (const ReportTemplate &layout : builtinlists::layouts()) {
        // The text shows the readable title followed by the layout name in full-width parentheses;
        // the name is also kept under Qt::UserRole.
        auto *item = new QListWidgetItem(QStringLiteral("%1（%2）").arg(listTitle(layout), layout.name), m_lists);
        item->setData(Qt::UserRole, layout.name);
    }
    // A row is selected from the start so the design button has something to open; with an empty
    // list the current row stays -1 and designList ignores it.
    m_lists->setCurrentRow(0);
    auto *design = new QPushButton(QStringLiteral("设计"));
    design->setObjectName(QStringLiteral("btnDesignList"));
    listsLayout->addWidget(m_lists);
    listsLayout->addWidget(design, 0, Qt::AlignRight);
    m_tabs->addTab(listsPage, QStringLiteral("列表格式"));
    connect(design, &QPushButton::clicked, this, [this] { designList(m_lists->currentRow()); });
    // Activating an item (double click or Enter) opens it the same way as the design button.
    connect(m_lists, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { designList(m_lists->row(item)); });

    auto *close = new QPushButton(QStringLiteral("关闭"));
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    root->addLayout(bottom);
    resize(560, 320);
}

void TF_Bbsj::designList(int row)
{
    const QVector<ReportTemplate> layouts = builtinlists::layouts();
    // Guards against a row of -1 (nothing selected) and a row past the end.
    if (row < 0 || row >= layouts.size())
        return;
    ReportDesigner::open(listDesignContext(layouts[row]), this);
}

} // namespace jxc
