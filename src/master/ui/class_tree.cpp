/*
 * Shows goods classes as a tree widget whose items carry their class id in user-role data. Every
 * menu action and drop is routed to the class routines, and afterChange then rebuilds the whole
 * tree, reselects a class and emits classesChanged. Menu entries are enabled per selected class
 * through classMenu. Renaming happens in place: renameClass makes the item editable and records
 * m_renaming, and the itemChanged handler writes the new name once. Drops are checked with
 * canDropClass and carried out on a zero-delay timer, after the view's own drag handling has
 * returned.
 */
#include "master/ui/class_tree.h"

#include "master/goods_class.h"
#include "ui/message_service.h"

#include <QDropEvent>
#include <QFont>
#include <QHash>
#include <QMenu>
#include <QTimer>
#include <QTreeWidgetItemIterator>

namespace jxc {

namespace {
constexpr int kCidRole = Qt::UserRole;

// A null item gives 0, which callers read as "nothing selected".
int cidOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kCidRole).toInt() : 0;
}
} // namespace

ClassTree::ClassTree(QWidget *parent)
    : QTreeWidget(parent)
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("classTree"));
    setHeaderHidden(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    m_create = m_menu->addAction(QStringLiteral("创建类别(&X)"), this, &ClassTree::createClass);
    m_rename = m_menu->addAction(QStringLiteral("重命名(&Y)"), this, &ClassTree::renameClass);
    m_remove = m_menu->addAction(QStringLiteral("删除类别(&Z)"), this, &ClassTree::deleteClass);
    m_up = m_menu->addAction(QStringLiteral("移到上级栏目(&U)"), this, &ClassTree::moveUp);
    m_down = m_menu->addAction(QStringLiteral("移到下级栏目(&D)"), this, &ClassTree::moveDown);
    m_drag = m_menu->addAction(QStringLiteral("拖动栏目(&M)"));
    m_drag->setCheckable(true);
    connect(m_drag, &QAction::toggled, this, &ClassTree::setDragMode);
    // A right click first makes the item under the cursor current, so updateMenu judges the node
    // the menu is shown for. A click on empty space keeps the old selection.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (QTreeWidgetItem *item = itemAt(pos))
            setCurrentItem(item);
        updateMenu();
        m_menu->popup(viewport()->mapToGlobal(pos));
    });
    // The highlight moves from the previous node to the new one. classSelected fires only when a
    // node is current, never with 0.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
        // The selected node is drawn red and bold.
        if (previous) {
            previous->setForeground(0, palette().text());
            QFont f = previous->font(0);
            f.setBold(false);
            previous->setFont(0, f);
        }
        if (current) {
            current->setForeground(0, Qt::red);
            QFont f = current->font(0);
            f.setBold(true);
            current->setFont(0, f);
            emit classSelected(cidOf(current));
        }
    });
    // itemChanged also fires for the font and colour changes made above. The m_renaming guard lets
    // through only the item being renamed. It is cleared before the write so that later item
    // changes are ignored.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        if (!m_renaming || cidOf(item) != m_renaming)
            return;
        const int cid = m_renaming;
        m_renaming = 0;
        const MasterResult r = jxc::renameClass(cid, item->text(0));
        if (!r)
            showMsg(r.message, this);
        // The tree is reloaded even when the rename failed, so the item shows the stored name
        // again.
        afterChange(cid);
    });
    reload();
}

void ClassTree::reload()
{
    // Signals are blocked so that clearing and rebuilding emit no currentItemChanged or
    // itemChanged for each item.
    const QSignalBlocker block(this);
    clear();
    QHash<int, QTreeWidgetItem *> items;
    const QVector<ClassNode> nodes = loadClasses();
    // The first pass creates every item, so the second pass can attach a child whether its parent
    // was loaded before or after it.
    for (const ClassNode &n : nodes) {
        auto *item = new QTreeWidgetItem(QStringList{n.name});
        item->setData(0, kCidRole, n.cid);
        items.insert(n.cid, item);
    }
    for (const ClassNode &n : nodes) {
        QTreeWidgetItem *item = items.value(n.cid);
        // A node whose parent is missing, or whose pid equals its own cid, becomes top-level.
        // Example: a node with cid 1 and pid 1 sits at the top.
        if (QTreeWidgetItem *parent = items.value(n.pid); parent && n.pid != n.cid)
            parent->addChild(item);
        else
            addTopLevelItem(item);
    }
    expandAll();
}

int ClassTree::currentClassId() const
{
    return cidOf(currentItem());
}

QString ClassTree::currentClassName() const
{
    return currentItem() ? currentItem()->text(0) : QString();
}

bool ClassTree::selectClass(int classId)
{
    // The walk is pre-order, and the first item with the id wins.
    for (QTreeWidgetItemIterator it(const_cast<ClassTree *>(this)); *it; ++it) {
        if (cidOf(*it) == classId) {
            setCurrentItem(*it);
            (*it)->setExpanded(true);
            scrollToItem(*it);
            return true;
        }
    }
    return false;
}

void ClassTree::selectRoot()
{
    selectClass(kRootClassId);
}

void ClassTree::selectFirstClass()
{
    selectClass(firstClassId());
}

bool ClassTree::selectByName(const QString &name)
{
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if ((*it)->text(0) == name) {
            setCurrentItem(*it);
            (*it)->setExpanded(true);
            scrollToItem(*it);
            return true;
        }
    }
    return false;
}

void ClassTree::updateMenu()
{
    const ClassMenu m = classMenu(currentClassId());
    m_create->setEnabled(m.create);
    m_rename->setEnabled(m.rename);
    m_remove->setEnabled(m.remove);
    m_up->setEnabled(m.moveUp);
    m_down->setEnabled(m.moveDown);
    m_drag->setEnabled(m.drag);
}

bool ClassTree::dragMode() const
{
    return m_drag->isChecked();
}

// Called from code with a value that differs from the action, it only flips the action. The
// toggled signal then calls back here with matching values and applies the view settings, so the
// checkbox and the view never disagree.
void ClassTree::setDragMode(bool on)
{
    if (m_drag->isChecked() != on) {
        m_drag->setChecked(on); // comes back here through toggled
        return;
    }
    setDragEnabled(on);
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
    setDropIndicatorShown(on);
    setDragDropMode(on ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
}

bool ClassTree::dropOn(int draggedId, int targetId)
{
    // The rule is checked again here because dropOn is a public slot and runs later than the drop
    // event that queued it.
    if (!dragMode() || !canDropClass(draggedId, targetId))
        return false;
    const MasterResult r = dropClass(draggedId, targetId);
    if (!r) {
        if (!r.message.isEmpty())
            showMsg(r.message, this);
        return false;
    }
    afterChange(draggedId);
    return true;
}

bool ClassTree::acceptsDropAt(const QPoint &pos) const
{
    const QTreeWidgetItem *target = itemAt(pos);
    // The dragged class is taken to be the current item, since a drag starts from the selected
    // node.
    return dragMode() && target && canDropClass(currentClassId(), cidOf(target));
}

void ClassTree::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags that start in this tree, and only in drag mode, are considered.
    if (event->source() == this && dragMode())
        QTreeWidget::dragEnterEvent(event);
    else
        event->ignore();
}

void ClassTree::dragMoveEvent(QDragMoveEvent *event)
{
    // The view's own handling scrolls and draws the indicator; the rule decides.
    QTreeWidget::dragMoveEvent(event);
    // The base handler runs first for scrolling and the indicator, and its accept or ignore is
    // then overridden by the rule.
    if (event->source() == this && acceptsDropAt(event->position().toPoint())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ClassTree::dropEvent(QDropEvent *event)
{
    // The items are never moved by the view: the move is stored, then the tree reloads,
    // after the drag has ended. A copy action keeps the view from removing the source.
    const QPoint pos = event->position().toPoint();
    const bool accepted = event->source() == this && acceptsDropAt(pos);
    if (accepted) {
        const int dragged = currentClassId();
        const int target = cidOf(itemAt(pos));
        event->setDropAction(Qt::CopyAction);
        event->accept();
        // Deferring the move lets the view finish its drag before reload deletes every item. The
        // ids are captured by value because the items will no longer exist.
        QTimer::singleShot(0, this, [this, dragged, target] { dropOn(dragged, target); });
    } else {
        event->ignore();
    }
    // The base dropEvent is never called, so the view's auto-scroll and drag state are reset here
    // by hand.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

void ClassTree::afterChange(int selectId)
{
    reload();
    // If the class no longer exists, for example after a failed or reverted change, the root is
    // selected instead.
    if (!selectClass(selectId))
        selectRoot();
    emit classesChanged();
}

void ClassTree::createClass()
{
    const int parent = currentClassId();
    // With nothing selected there is no parent for the new class.
    if (parent == 0)
        return;
    const MasterResult r = jxc::createClass(parent);
    if (!r) {
        showMsg(r.message, this);
        return;
    }
    // The new class id from r.value becomes the selection.
    afterChange(r.value.toInt());
}

void ClassTree::renameClass()
{
    QTreeWidgetItem *item = currentItem();
    if (!item || !classMenu(cidOf(item)).rename)
        return;
    {
        // The flag change is made with signals blocked, so listeners see no itemChanged for it.
        const QSignalBlocker block(this);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    // m_renaming must be set before editItem, because committing the editor emits the itemChanged
    // that performs the write.
    m_renaming = cidOf(item);
    editItem(item, 0);
}

void ClassTree::deleteClass()
{
    const int cid = currentClassId();
    if (cid == 0 || !classMenu(cid).remove)
        return;
    // The check can refuse outright (message) or allow after confirmation (question).
    const MasterResult check = checkDeleteClass(cid);
    if (!check) {
        showMsg(check.message, this);
        return;
    }
    if (!check.question.isEmpty() && !askYesNo(check.question, this))
        return;
    const MasterResult r = jxc::deleteClass(cid);
    if (!r)
        showMsg(r.message, this);
    // Afterwards the root is selected, whether or not the delete succeeded.
    afterChange(kRootClassId);
}

void ClassTree::moveUp()
{
    const int cid = currentClassId();
    if (cid == 0 || !classMenu(cid).moveUp)
        return;
    const MasterResult r = moveClassUp(cid);
    if (!r)
        showMsg(r.message, this);
    // The moved class stays selected in its new place.
    afterChange(cid);
}

void ClassTree::moveDown()
{
    const int cid = currentClassId();
    if (cid == 0 || !classMenu(cid).moveDown)
        return;
    const MasterResult r = moveClassDown(cid);
    if (!r)
        showMsg(r.message, this);
    afterChange(cid);
}

} // namespace jxc
