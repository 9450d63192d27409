#pragma once

#include <QTreeWidget>

namespace jxc {

class Recordset;

// The goods class tree of the goods pickers: one node per jxc_goodsclass row, keyed by
// gc_cid under its gc_pid (rows whose parent is not listed become top nodes, so a list
// without the root "所有类别" shows its classes at the top). The selected node is drawn
// red and bold.
class GoodsClassTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit GoodsClassTree(QWidget *parent = nullptr);

    void load(const Recordset &classes);
    // Selects the first node without children (as the add windows open).
    void selectFirstLeaf();
    void selectClass(const QString &classSn);

    QString currentClassSn() const;
    QString currentClassName() const;

signals:
    void classChosen(const QString &classSn, const QString &className);

private:
    void markCurrent(QTreeWidgetItem *current, QTreeWidgetItem *previous);
};

} // namespace jxc
