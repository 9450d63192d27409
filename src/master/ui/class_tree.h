#pragma once

#include <QTreeWidget>

class QAction;
class QMenu;

namespace jxc {

// The goods class tree of the goods window and the goods dialogs, keyed by gc_cid, with
// the menu 创建类别 / 重命名 / 删除类别 / 移到上级栏目 / 移到下级栏目 / 拖动栏目. Every change
// goes through the class routines of the master logic; the tree then reloads. In drag mode
// a class dropped on a node nearer the root moves under it; other drops are refused.
class ClassTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ClassTree(QWidget *parent = nullptr);

    void reload();
    int currentClassId() const; // 0 when nothing is selected
    QString currentClassName() const;
    bool selectClass(int classId);
    void selectRoot();
    void selectFirstClass(); // the first class below the root, else the root
    // Selects the first node whose text is the name, expanded; false when there is none.
    bool selectByName(const QString &name);

    QMenu *menu() const { return m_menu; }
    QAction *dragAction() const { return m_drag; }
    bool dragMode() const;

public slots:
    void createClass();
    void renameClass();
    void deleteClass();
    void moveUp();
    void moveDown();
    void setDragMode(bool on); // menu 拖动栏目
    // A drop of one class on another; false (nothing moved) outside drag mode or when the
    // rule refuses it.
    bool dropOn(int draggedId, int targetId);

signals:
    void classSelected(int classId);
    void classesChanged();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool acceptsDropAt(const QPoint &pos) const;
    void updateMenu();
    void afterChange(int selectId);

    QMenu *m_menu;
    QAction *m_create, *m_rename, *m_remove, *m_up, *m_down, *m_drag;
    int m_renaming = 0;
};

} // namespace jxc
