#pragma once

#include <QStringList>
#include <QVector>
#include <QWidget>

class QTableView;

namespace jxc {

// The band captions over a grid's column captions ("入库" over 数量, 单价, 金额): one
// framed cell per band spanning its columns, following their widths and the scrolling.
// It sits right above the grid.
class MovementBandBar : public QWidget
{
    Q_OBJECT
public:
    struct Band {
        QString caption;
        int firstColumn;
        int lastColumn;
    };

    MovementBandBar(QTableView *view, QWidget *parent = nullptr);

    // Consecutive columns with the same band name form one band.
    void setColumnBands(const QStringList &bandOfColumn);
    const QVector<Band> &bands() const { return m_bands; }
    // Where a band is drawn, in the bar's coordinates (cut to the visible part of the grid).
    QRect bandRect(int band) const;
    // Whether a band's caption is drawn whole (the look checks find these by name).
    Q_INVOKABLE bool captionFits(int band) const;
    Q_INVOKABLE int bandCount() const { return int(m_bands.size()); }
    Q_INVOKABLE QString bandCaption(int band) const { return m_bands.value(band).caption; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect spanRect(const Band &b) const;

    QTableView *m_view;
    QVector<Band> m_bands;
};

} // namespace jxc
