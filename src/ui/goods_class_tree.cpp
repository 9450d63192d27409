/*
 * Builds a class tree from a recordset in two passes: first one item per row keyed by its class
 * id, then each item hung under its parent id. Items carry the class serial and id in user roles.
 * The current item is restyled on every change. A click reports the clicked class, and
 * selectFirstLeaf reports the class it picks. Loading blocks the tree's signals, so rebuilding
 * restyles nothing and reports nothing.
 */
#include "ui/goods_class_tree.h"

#include "db/recordset.h"

#include <QHash>
#include <QHeaderView>

namespace jxc {

namespace {
// Item data roles, both in column 0: one for the class serial and one for the class id.
constexpr int kSnRole = Qt::UserRole;
constexpr int kCidRole = Qt::UserRole + 1;

// Depth-first: a node without children is its own first leaf; otherwise the first leaf is searched
// for in child order.
QTreeWidgetItem *firstLeaf(QTreeWidgetItem *item)
{
    if (item->childCount() == 0)
        return item;
    for (int i = 0; i < item->childCount(); ++i) {
        if (QTreeWidgetItem *leaf = firstLeaf(item->child(i)))
            return leaf;
    }
    return nullptr;
}
} // namespace

GoodsClassTree::GoodsClassTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setColumnCount(1);
    header()->hide();
    connect(this, &QTreeWidget::currentItemChanged, this, &GoodsClassTree::markCurrent);
    // A click is reported even on the node that is already current. Moving with the keyboard
    // changes the current item without emitting classChosen.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        emit classChosen(item->data(0, kSnRole).toString(), item->text(0));
    });
}

void GoodsClassTree::load(const Recordset &classes)
{
    // Signals stay blocked until the function returns, so clearing and rebuilding neither restyles
    // items nor emits currentItemChanged.
    const QSignalBlocker block(this);
    clear();
    const int cid = classes.fieldIndex(QStringLiteral("gc_cid"));
    const int pid = classes.fieldIndex(QStringLiteral("gc_pid"));
    const int sn = classes.fieldIndex(QStringLiteral("gc_sn"));
    const int name = classes.fieldIndex(QStringLiteral("gc_name"));
    // Without the id, parent or name column the tree stays empty; the serial column is optional.
    if (cid < 0 || pid < 0 || name < 0)
        return;
    QHash<qint64, QTreeWidgetItem *> byId;
    std::vector<std::pair<QTreeWidgetItem *, qint64>> parents;
    for (int r = 0; r < classes.recordCount(); ++r) {
        auto *item = new QTreeWidgetItem(QStringList{classes.cellText(r, name).trimmed()});
        if (sn >= 0)
            item->setData(0, kSnRole, classes.cellText(r, sn));
        const qint64 id = classes.cell(r, cid).toLongLong();
        item->setData(0, kCidRole, id);
        // With a repeated id, the map keeps the later row's item, so children attach to that one.
        byId.insert(id, item);
        // Parents are linked only after every row is read, so a child may come before its parent
        // in the recordset.
        parents.emplace_back(item, classes.cell(r, pid).toLongLong());
    }
    for (auto &[item, parentId] : parents) {
        QTreeWidgetItem *parent = byId.value(parentId);
        // An item naming itself as parent, or naming an id that was not loaded, becomes a top
        // node. For example, a row whose gc_pid is 0 goes to the top when no class has id 0.
        if (parent && parent != item)
            parent->addChild(item);
        else
            addTopLevelItem(item);
    }
    expandAll();
}

void GoodsClassTree::selectFirstLeaf()
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (QTreeWidgetItem *leaf = firstLeaf(topLevelItem(i))) {
            setCurrentItem(leaf);
            // Unlike setCurrentItem alone, this also reports the class it picked.
            emit classChosen(currentClassSn(), currentClassName());
            return;
        }
    }
}

void GoodsClassTree::selectClass(const QString &classSn)
{
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        // Stops at the first item in tree order with that serial. With no match the current item
        // stays as it was, and nothing is emitted.
        if ((*it)->data(0, kSnRole).toString() == classSn) {
            setCurrentItem(*it);
            return;
        }
    }
}

QString GoodsClassTree::currentClassSn() const
{
    return currentItem() ? currentItem()->data(0, kSnRole).toString() : QString();
}

QString GoodsClassTree::currentClassName() const
{
    return currentItem() ? currentItem()->text(0) : QString();
}

void GoodsClassTree::markCurrent(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    if (previous) {
        // Clearing both roles returns the previous node to the tree's default colour and font.
        previous->setData(0, Qt::ForegroundRole, QVariant());
        previous->setData(0, Qt::FontRole, QVariant());
    }
    if (current) {
        QFont f = font();
        f.setBold(true);
        current->setData(0, Qt::ForegroundRole, QColor(Qt::red));
        current->setData(0, Qt::FontRole, f);
    }
}

} // namespace jxc
