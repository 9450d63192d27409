#pragma once

#include "master/goods_import.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTableWidgetItem;

namespace jxc {

class ClassTree;

// TF_Spxxgl_Import ("导入商品信息"): a four-page wizard - instructions, the class, the
// spreadsheet's columns mapped to goods columns, and the rows with their import results.
class GoodsImportWindow : public QDialog
{
    Q_OBJECT
public:
    enum Page { Instructions, ClassPage, ColumnsPage, RowsPage };

    explicit GoodsImportWindow(QWidget *parent = nullptr);

    int page() const;
    GoodsImport &work() { return m_import; }
    ClassTree *tree() const { return m_tree; }
    QTableWidget *columnGrid() const { return m_columns; }
    QTableWidget *rowGrid() const { return m_rows; }

    // The icon number a row of the list shows (GoodsImport::LineImage), for the tests.
    static constexpr int kImageRole = Qt::UserRole + 1;
    // An import that takes longer than this shows its progress dialog ("dlgProgress");
    // tests show it at once.
    static constexpr int kProgressDelayMs = 800;
    void setProgressDelay(int ms) { m_progressDelayMs = ms; }

public slots:
    void start();       // 准备开始
    void previous();    // 上一步
    void next();        // 下一步
    void openFile();    // 打开文件
    void importRows();  // 导入
    void chooseClass(int classId);
    void openTemplate(); // the link 软件提供的Excel模板

protected:
    void done(int result) override;

private:
    void showPage(int page);
    void loadColumns();
    void loadRows();
    void updateImportButton();
    void columnItemChanged(QTableWidgetItem *item);
    void rowItemChanged(QTableWidgetItem *item);

    GoodsImport m_import;
    QStackedWidget *m_pages;
    ClassTree *m_tree;
    QLabel *m_classLabel, *m_columnsTitle, *m_rowsTitle;
    QTableWidget *m_columns, *m_rows;
    QCheckBox *m_autoCode, *m_selectAll, *m_uniqueNames;
    QPushButton *m_start, *m_prev, *m_next, *m_open, *m_importButton, *m_cancel;
    ComboItems m_fieldChoices;
    bool m_loading = false;
    int m_progressDelayMs = kProgressDelayMs;
};

} // namespace jxc
