#pragma once

#include "db/recordset.h"
#include "master/master_result.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;

namespace jxc {

class ClassTree;
class DataGrid;

// TF_Spxxgl ("配件信息管理"): the class tree, the goods list with its quick search and class
// search, and the add / modify / delete / disable / short-code functions.
class GoodsWindow : public QDialog
{
    Q_OBJECT
public:
    explicit GoodsWindow(QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    ClassTree *tree() const { return m_tree; }
    QMenu *gridMenu() const { return m_menu; }
    QAction *disableAction() const { return m_disable; }
    int shownClassId() const { return m_classId; }

public slots:
    void reload();
    void showClass(int classId);  // a click on a class
    void quickSearch(const QString &text);
    void searchClass();           // the class search button
    void addGoods();
    void modifyGoods();
    void deleteGoods();
    void setCurrentDisabled(bool disabled); // menu 禁用
    void modifyShortCode();
    void showCurrentClass();      // menu 显示该类别商品
    void exportList();
    void printCurrentTag();       // 打印被选择商品的标价签
    void printAllTags();          // 打印所有商品的标价签, disabled goods too
    void printList();             // 打印, 打印商品信息: the rows the grid shows

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool locate(const QString &sn);
    void printTags(const BoundSql &sql);

    Recordset m_rows;
    int m_classId = 1;
    bool m_stale = false; // hidden since the last load
    QString m_search;
    ClassTree *m_tree;
    DataGrid *m_grid;
    QLineEdit *m_key, *m_className;
    QCheckBox *m_withDisabled;
    QMenu *m_menu;
    QAction *m_disable;
};

} // namespace jxc
