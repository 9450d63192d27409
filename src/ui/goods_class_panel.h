#pragma once

#include <QWidget>

namespace jxc {

class GoodsClassTree;

// The class panel of the query windows: the goods class tree with 确定 (btnClassOK) and 退出
// (btnClassExit). 确定 or a double click on a node hides the panel and reports the class;
// 退出 only hides it.
class GoodsClassPanel : public QWidget
{
    Q_OBJECT
public:
    explicit GoodsClassPanel(QWidget *parent = nullptr);

    GoodsClassTree *tree() const { return m_tree; }
    // Reads the classes again and selects the root ("所有类别": every class).
    void reload();

signals:
    void chosen(const QString &classSn, const QString &className);

private:
    void choose();

    GoodsClassTree *m_tree;
};

} // namespace jxc
