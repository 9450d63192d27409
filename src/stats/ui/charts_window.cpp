/*
 * Shows a year-to-date or chosen date range of business figures as a totals line and three charts:
 * monthly sales and gross profit, the ten goods with the most gross profit, and stock value by
 * class. It can also export the chart panel as one PNG. Each non-spontaneous show sets the range
 * and calls search. search reads the figures through stats::businessCharts into m_figures, and
 * draw rebuilds every chart from them. The three chart views are made once in the constructor, and
 * draw refills their charts in place. One static file-name provider, shared by every instance, can
 * stand in for the save dialog.
 */
#include "stats/ui/charts_window.h"

#include "db/sql_error.h"
#include "ui/date_range_edit.h"
#include "ui/display_formats.h"
#include "ui/message_service.h"
#include "ui/query_kit.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QKeyEvent>
#include <QLabel>
#include <QPieSeries>
#include <QPushButton>
#include <QShowEvent>
#include <QValueAxis>
#include <QVBoxLayout>

namespace jxc {

namespace {

// A function-local static, so it is built on first use and shared by every TF_Jytb; while it holds
// an empty function, exportPicture falls back to QFileDialog.
TF_Jytb::FileNameProvider &fileNameProvider()
{
    static TF_Jytb::FileNameProvider provider;
    return provider;
}

// The view takes the new chart as its own; draw never replaces this chart, it only empties and
// refills it, so the object name and size set here last for the window's life.
QChartView *chartView(const char *name, QWidget *parent)
{
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto *view = new QChartView(chart, parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(320, 220);
    return view;
}

// Takes the chart's series and axes away before it is drawn again.
QChart *cleared(QChartView *view, const QString &title)
{
    // removeAllSeries deletes the series; removed axes are released by the chart and would leak,
    // hence the explicit delete; axes() returns a copy, so removing while looping is fine.
    QChart *chart = view->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    chart->setTitle(title);
    return chart;
}

// Bars of one or more sets over categories, with an amount axis that starts at 0 unless a
// bar goes below it.
void drawBars(QChart *chart, QAbstractBarSeries *series, const QList<QBarSet *> &sets, const QStringList &categories,
              Qt::Alignment categorySide, Qt::Alignment valueSide)
{
    // Starting both bounds at 0 keeps 0 inside the range: values 50 and -20 give low -20 and high
    // 50.
    double low = 0, high = 0;
    for (QBarSet *set : sets) {
        for (int i = 0; i < set->count(); ++i) {
            low = std::min(low, set->at(i));
            high = std::max(high, set->at(i));
        }
        // The series takes ownership of each set, so the caller's new QBarSet objects need no
        // freeing.
        series->append(set);
    }
    chart->addSeries(series);
    auto *categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    chart->addAxis(categoryAxis, categorySide);
    series->attachAxis(categoryAxis);
    auto *valueAxis = new QValueAxis;
    // 10% headroom above the tallest bar, e.g. high 200 gives 220; with no positive value (empty
    // data or all zero or below) the top is 1, so the axis never has zero height.
    valueAxis->setRange(low, high > 0 ? high * 1.1 : 1);
    valueAxis->setLabelFormat(QStringLiteral("%.0f"));
    // May widen the range further to round tick values.
    valueAxis->applyNiceNumbers();
    chart->addAxis(valueAxis, valueSide);
    series->attachAxis(valueAxis);
}

} // namespace

TF_Jytb::TF_Jytb(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Jytb"));
    setWindowTitle(QStringLiteral("经营图表"));
    resize(1340, 720); // the pie's labels beside it whole
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_range = new DateRangeEdit(this);
    auto *find = kitButton("btnSearch", "查询(F2)", this);
    auto *exp = kitButton("btnExport", "导出图片", this);
    auto *exit = kitButton("btnExit", "退出", this);
    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("lTotals"));
    top->addWidget(m_range);
    top->addWidget(find);
    top->addSpacing(16);
    top->addWidget(m_totals, 1);
    top->addWidget(exp);
    top->addWidget(exit);
    lay->addLayout(top);

    m_charts = new QWidget(this);
    m_charts->setObjectName(QStringLiteral("pnlCharts"));
    auto *grid = new QGridLayout(m_charts);
    grid->setContentsMargins(0, 0, 0, 0);
    m_months = chartView("chartMonths", m_charts);
    m_goods = chartView("chartGoods", m_charts);
    m_stock = chartView("chartStock", m_charts);
    // The top ten take the whole height: ten names one under another need the rows, or
    // the chart cuts every one of them to "…".
    grid->addWidget(m_months, 0, 0);
    grid->addWidget(m_stock, 1, 0);
    // The goods chart spans both rows of the second column; equal stretches split the space into
    // halves both ways.
    grid->addWidget(m_goods, 0, 1, 2, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    lay->addWidget(m_charts, 1);

    // Choosing a quick date queries at once, like 查询.
    connect(m_range, &DateRangeEdit::presetChosen, this, &TF_Jytb::search);
    connect(find, &QPushButton::clicked, this, &TF_Jytb::search);
    connect(exp, &QPushButton::clicked, this, &TF_Jytb::exportPicture);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Jytb::setFileNameProvider(FileNameProvider provider)
{
    // Assigns into the shared static, so it changes export for every window, open or not.
    fileNameProvider() = std::move(provider);
}

void TF_Jytb::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows coming from the window system, such as restoring a minimised window, keep the user's
    // range and result; only a show from the program resets and queries.
    if (event->spontaneous())
        return;
    // A year of months, the usual view of a business.
    const QDate today = QDate::currentDate();
    m_range->setRange(QDate(today.year(), 1, 1), today);
    search();
}

void TF_Jytb::search()
{
    // A refused range changes nothing: the last figures and charts stay.
    if (!m_range->checkOrder())
        return;
    try {
        stats::RowsFilter range;
        range.from = m_range->fromText();
        range.to = m_range->toText();
        m_figures = stats::businessCharts(range);
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
        // On a failed query the figures are reset to their defaults, so the charts and totals show
        // empty rather than the last result; draw runs in both cases.
        m_figures = {};
    }
    draw();
}

void TF_Jytb::draw()
{
    const stats::BusinessCharts &f = m_figures;
    // Guards the division: sales 2000 and profit 500 give 25.0, and zero sales give 0.0.
    const double rate = f.sales != 0 ? f.profit / f.sales * 100 : 0;
    m_totals->setText(QStringLiteral("销售额合计：%1    毛利合计：%2    毛利率：%3%")
                          .arg(amountText(f.sales), amountText(f.profit), QString::number(rate, 'f', 1)));

    // monthly sales and gross profit
    auto *sales = new QBarSet(QStringLiteral("销售额"));
    auto *profit = new QBarSet(QStringLiteral("毛利"));
    QStringList months;
    for (const stats::MonthFigures &m : f.months) {
        *sales << m.sales;
        *profit << m.profit;
        months << m.month.mid(2); // "26-01": a whole year of "2026-01" is cut to "20…"
    }
    QChart *monthly = cleared(m_months, QStringLiteral("月销售额与毛利"));
    // Both sets share one category per month, so each month shows a sales bar beside a profit bar.
    drawBars(monthly, new QBarSeries, {sales, profit}, months, Qt::AlignBottom, Qt::AlignLeft);
    // Standing labels: a year of months side by side leaves each too narrow for "26-01".
    for (QAbstractAxis *axis : monthly->axes(Qt::Horizontal))
        axis->setLabelsAngle(-90);

    // the ten goods with the most gross profit, the most on top
    auto *goodsProfit = new QBarSet(QStringLiteral("毛利"));
    QStringList names;
    // A horizontal bar chart draws its first category at the bottom, so walking topGoods backwards
    // puts its first entry at the top.
    for (auto it = f.topGoods.rbegin(); it != f.topGoods.rend(); ++it) {
        *goodsProfit << it->profit;
        names << it->name;
    }
    QChart *goods = cleared(m_goods, QStringLiteral("毛利前十商品"));
    drawBars(goods, new QHorizontalBarSeries, {goodsProfit}, names, Qt::AlignLeft, Qt::AlignBottom);
    // One set needs no legend.
    goods->legend()->hide();

    // stock value by top-level class; a pie shows only what is above 0
    QChart *stock = cleared(m_stock, QStringLiteral("期末库存金额（按大类）"));
    auto *pie = new QPieSeries;
    for (const stats::ClassStock &c : f.stockByClass)
        if (c.value > 0)
            pie->append(QStringLiteral("%1 %2").arg(c.name, amountText(c.value)), c.value);
    pie->setLabelsVisible(true);
    pie->setPieSize(0.5); // room beside the pie for the labels drawn outside it
    stock->addSeries(pie);
    stock->legend()->setAlignment(Qt::AlignRight);
}

QImage TF_Jytb::picture() const
{
    // Grabs only the chart panel, so the filter bar and the totals line are not in the picture.
    return m_charts->grab().toImage();
}

QString TF_Jytb::exportPicture()
{
    // A set provider decides the path; otherwise the save dialog suggests the window title plus
    // ".png".
    const QString path = fileNameProvider()
        ? fileNameProvider()(this)
        : QFileDialog::getSaveFileName(this, QStringLiteral("导出图片"), windowTitle() + QStringLiteral(".png"),
                                       QStringLiteral("PNG 图片 (*.png)"));
    // A cancelled dialog, or a provider returning "", writes nothing and returns "".
    if (path.isEmpty())
        return {};
    // On a failed write the user is told, and "" is returned as if nothing was chosen.
    if (!picture().save(path, "PNG")) {
        showMsg(QStringLiteral("无法写入文件“%1”！").arg(path), this);
        return {};
    }
    return path;
}

void TF_Jytb::keyPressEvent(QKeyEvent *event)
{
    // takeQueryKey is given search to run; keys it takes do not reach QDialog.
    if (takeQueryKey(event, [this] { search(); }))
        return;
    QDialog::keyPressEvent(event);
}

} // namespace jxc
