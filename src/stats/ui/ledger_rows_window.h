#pragma once

#include "stats/ledger_rows.h"

#include <QDialog>

class QActionGroup;
class QLineEdit;
class QToolButton;
class QWidget;

namespace jxc {

class BackgroundQuery;
class BackgroundSearch;
class DataGrid;
class DateRangeEdit;
class GoodsClassPanel;
class GoodsClassTree;
class PartnerPicker;
class QueryProgress;

// The read-only windows over posted stock-ledger rows, one class in the configurations of
// stats::LedgerRows: TF_Rktj, TF_Rkthtj, TF_Cktj, TF_Cktktj, TF_Shdzd, TF_Fhdzd (under
// "发货对帐单" or "发货成本统计") and TF_Xsmltj. Filter bar (dates with quick dates, partner
// or department, goods class with its sub-classes, goods key), the rows with net sums under
// them, 数据过滤 by kind, 查看单据, 打印, 导出. The statement runs beside the window (a year of
// the ledger takes a while): the rows are read as the grid scrolls, the footer is the
// engine's over every row, and 取消 stops it.
class LedgerRowsWindow : public QDialog
{
    Q_OBJECT
public:
    explicit LedgerRowsWindow(stats::LedgerRows id, QWidget *parent = nullptr);

    const stats::LedgerRowsConfig &config() const { return m_cfg; }
    DataGrid *grid() const { return m_grid; }
    DateRangeEdit *range() const { return m_range; }
    QLineEdit *partnerBox() const { return m_partnerBox; }
    PartnerPicker *picker() const { return m_picker; }
    GoodsClassTree *classTree() const;
    QString partnerCode() const { return m_partnerSn; }
    QString classSn() const { return m_classSn; }
    QString kind() const { return m_kind; }
    // The filter of the last query, its kind included.
    stats::RowsFilter filter() const { return m_shown; }
    BackgroundQuery *backgroundQuery() const;
    QueryProgress *progress() const;

public slots:
    void search();                                        // 查询(F2)
    void setKind(const QString &flag);                    // 数据过滤: a gl_flag, "" for every kind; queries again
    void choosePartner(const QString &code, const QString &name);
    void chooseClass(const QString &classSn, const QString &className); // 确定 of the class panel
    void viewDocument();                                  // 查看单据
    void print();
    void exportGrid();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void activate();
    void run();
    void tickKind();

    const stats::LedgerRowsConfig &m_cfg;
    DateRangeEdit *m_range;
    QLineEdit *m_partnerBox;
    PartnerPicker *m_picker;
    QLineEdit *m_class;
    GoodsClassPanel *m_classPanel;
    QLineEdit *m_key;
    QToolButton *m_filter;
    QActionGroup *m_kinds;
    DataGrid *m_grid;
    BackgroundSearch *m_search;
    stats::RowsFilter m_shown;
    QString m_partnerSn;
    QString m_classSn;
    QString m_kind;
};

} // namespace jxc
