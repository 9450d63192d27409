#pragma once

#include "stats/business_charts.h"

#include <QDialog>
#include <functional>

class QChartView;
class QLabel;
class QWidget;

namespace jxc {

class DateRangeEdit;

// 经营图表: monthly sales and gross profit, the ten goods with the most gross profit and the
// stock value by top-level class over a date range, from the gross-profit window's rows;
// exported as one PNG picture.
class TF_Jytb : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Jytb(QWidget *parent = nullptr);

    DateRangeEdit *range() const { return m_range; }
    const stats::BusinessCharts &figures() const { return m_figures; }
    QChartView *monthsView() const { return m_months; }
    QChartView *goodsView() const { return m_goods; }
    QChartView *stockView() const { return m_stock; }
    QLabel *totalsLabel() const { return m_totals; }
    // The three charts as one picture.
    QImage picture() const;

    // Replaces the save dialog of 导出图片 (tests); an empty function restores it.
    using FileNameProvider = std::function<QString(QWidget *parent)>;
    static void setFileNameProvider(FileNameProvider provider);

public slots:
    void search();
    // Asks for a file and writes the picture; the file written, "" when none.
    QString exportPicture();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void draw();

    DateRangeEdit *m_range;
    QLabel *m_totals;
    QWidget *m_charts;
    QChartView *m_months;
    QChartView *m_goods;
    QChartView *m_stock;
    stats::BusinessCharts m_figures;
};

} // namespace jxc
