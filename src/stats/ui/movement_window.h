#pragma once

#include "stats/movement.h"
#include "ui/goods_class_panel.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QWidget;

namespace jxc {

class BackgroundQuery;
class BackgroundSearch;
class DataGrid;
class QueryProgress;
class DateRangeEdit;
class GoodsClassTree;
class MovementBandBar;

// What sets the movement windows apart: the statement they run and the grid that shows it.
struct MovementWindowConfig {
    QString name;  // object name, "TF_Jxcmx"
    QString title; // "进销存明细表"
    QString printName;
    QVector<stats::MovementColumn> columns;
    QStringList printFields; // the columns a printed page has room for
    std::function<stats::MovementStatement(const stats::MovementFilter &)> statement;
};

// The movement detail and summary: the range with its quick dates, the goods class panel,
// the goods key, the banded grid with its totals, print and export.
class MovementWindow : public QDialog
{
    Q_OBJECT
public:
    MovementWindow(MovementWindowConfig config, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    DateRangeEdit *range() const { return m_range; }
    GoodsClassTree *classTree() const { return m_classPanel->tree(); }
    MovementBandBar *bandBar() const { return m_bands; }
    BackgroundQuery *backgroundQuery() const;
    QueryProgress *progress() const;
    QWidget *classPanel() const { return m_classPanel; }
    stats::MovementFilter filter() const;

public slots:
    void search();         // 查询(F2)
    void showClassPanel(); // a click on 商品类别
    void chooseClass(const QString &classSn, const QString &className); // from the class panel
    void print();
    void exportGrid();     // 导出, under the band-qualified captions

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void growFigureColumns();

    MovementWindowConfig m_cfg;
    DateRangeEdit *m_range;
    QLineEdit *m_class;
    QLineEdit *m_key;
    GoodsClassPanel *m_classPanel;
    MovementBandBar *m_bands;
    DataGrid *m_grid;
    BackgroundSearch *m_search;
    BackgroundQuery *m_query;
    QString m_classSn;
};

// 进销存明细表: every receipt and issue of the range with the running stock after it.
class TF_Jxcmx : public MovementWindow
{
    Q_OBJECT
public:
    explicit TF_Jxcmx(QWidget *parent = nullptr);
};

// 进销存汇总表: per goods the opening stock, receipts, issues and closing stock.
class TF_Jxchz : public MovementWindow
{
    Q_OBJECT
public:
    explicit TF_Jxchz(QWidget *parent = nullptr);
};

} // namespace jxc
