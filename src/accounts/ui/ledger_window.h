#pragma once

#include "accounts/account_views.h"

#include <QDialog>

class QRadioButton;
class QStackedWidget;

namespace jxc {

class BackgroundQuery;
class BackgroundSearch;
class DataGrid;
class QueryProgress;
class RangePartnerBar;

// TF_Yskgl ("应收款管理") and TF_Yfkgl ("应付款管理"): one read-only window, two configurations.
// 明细表 lists an opening line per partner and every row of the range, 汇总表 one line per
// partner with what was brought in, owed, paid and the closing balance. The detail of every
// date runs beside the window (rows read as the grid scrolls, the footer's sums from the
// engine, 取消 stops it); the summary, a line per partner, is read whole.
class LedgerWindow : public QDialog
{
    Q_OBJECT
public:
    explicit LedgerWindow(const LedgerViewSpec &spec, QWidget *parent = nullptr);

    const LedgerViewSpec &spec() const { return m_views.spec(); }
    RangePartnerBar *bar() const { return m_bar; }
    DataGrid *detailGrid() const { return m_detail; }
    DataGrid *summaryGrid() const { return m_summary; }
    bool showingSummary() const;
    BackgroundQuery *detailQuery() const;
    QueryProgress *progress() const;

public slots:
    void activate();
    void search(); // 查询(F2): the view selected
    void printView();
    void exportView();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    DataGrid *shownGrid() const;

    LedgerViews m_views;
    RangePartnerBar *m_bar;
    QRadioButton *m_rMxb, *m_rHzb;
    QStackedWidget *m_pages;
    DataGrid *m_detail, *m_summary;
    BackgroundSearch *m_search;
    Recordset m_summaryRows;
};

} // namespace jxc
