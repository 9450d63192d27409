#pragma once

#include "docflow/document_flow.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class DataGrid;
class GoodsPicker;
class NumberEdit;

// A dialog of a document window: its activation steps run each time it is opened.
// run() opens it modally; tests replace the modal loop with setRunner and act on the
// dialog through its buttons.
class DocDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DocDialog(QWidget *parent = nullptr);
    virtual void activate() {}
    int run();

    using Runner = std::function<int(DocDialog *)>;
    static void setRunner(Runner runner);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // F5 presses okButton(); Esc closes.
    virtual QPushButton *okButton() const = 0;
};

// What the line dialog writes to.
enum class LineTarget {
    NewLine,      // a new line of the document being entered
    EntryLine,    // an existing line of the document being entered
    NewScratch,   // a new scratch line of the add-goods window
    Scratch,      // an existing scratch line
    PendingLine,  // an existing line of a pending document
};

// The line dialog (TF_Cgjh_Sele, ...): one goods, its unit price and quantity.
class DocLineDialog : public DocDialog
{
    Q_OBJECT
public:
    DocLineDialog(const DocumentFlow &flow, QWidget *parent = nullptr);

    // goods: the goods; number: document of NewLine; lineId: row of the line table or of
    // the scratch table for the modes that change a line.
    void setTarget(LineTarget target, const QString &goods, const QString &number = {}, qint64 lineId = 0);
    void activate() override;

    NumberEdit *priceEdit() const { return m_price; }
    NumberEdit *qtyEdit() const { return m_qty; }

public slots:
    bool save(); // 确定(F5); false when the dialog stays

protected:
    QPushButton *okButton() const override { return m_ok; }
    // The default unit price of a goods record (the kind's price setting).
    virtual double defaultPrice(const QString &goods) const;
    const DocumentFlow &m_flow;
    LineTarget m_target = LineTarget::NewScratch;
    QString m_goods, m_number;
    qint64 m_lineId = 0;
    QLabel *m_info;
    NumberEdit *m_price;
    NumberEdit *m_qty;
    DataGrid *m_history;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

// The add-goods window (TF_Cgjh_Add, ...): goods lists, a scratch list, and 确定(F5) moving
// the scratch lines onto the target document.
class DocAddGoodsWindow : public DocDialog
{
    Q_OBJECT
public:
    DocAddGoodsWindow(const DocumentFlow &flow, QWidget *parent = nullptr);

    // The document receiving the lines and the partner of 只显示当前…的商品信息.
    void setTarget(const QString &number, const QString &partner);
    void setLineDialogFactory(std::function<DocLineDialog *()> f) { m_lineFactory = std::move(f); }
    // Creates a goods; returns its code ("" when none was made). Empty: not available.
    void setGoodsCreator(std::function<QString()> f) { m_goodsCreator = std::move(f); }
    // The question asked when the window closes with scratch lines.
    void setCloseQuestion(const QString &text) { m_closeQuestion = text; }
    // The frequency the goods lists are sorted by when 按…频率排序 is on ("g_cgpl", "g_xspl").
    void setFrequencyColumn(const QString &column) { m_frequencyColumn = column; }
    void activate() override;

    GoodsPicker *picker() const { return m_picker; }
    DataGrid *scratchGrid() const { return m_scratch; }
    bool moved() const { return m_moved; }

public slots:
    virtual void addSelected(); // 加入所选商品(F8); a kind may refuse the goods first
    void addNewGoods();  // 添加新商品
    void modifyScratch(); // 修改(F9)
    void deleteScratch(); // 删除(Del)
    void deleteAll();     // 删除全部(&Z)
    void takeLines();     // 确定(F5)
    void reloadGoods();
    void reject() override;

protected:
    QPushButton *okButton() const override { return m_ok; }
    void keyPressEvent(QKeyEvent *event) override;
    void reloadScratch();
    DocLineDialog *lineDialog();

    const DocumentFlow &m_flow;
    QString m_closeQuestion = QStringLiteral("当前单据还未保存，是否保存？");
    QString m_number, m_partner;
    bool m_moved = false;
    bool m_byFrequency = true;
    QString m_frequencyColumn = QStringLiteral("g_cgpl");
    GoodsPicker *m_picker;
    QCheckBox *m_chkPartner;
    QCheckBox *m_chkStore;
    DataGrid *m_scratch;
    QPushButton *m_ok;
    std::function<DocLineDialog *()> m_lineFactory;
    std::function<QString()> m_goodsCreator;
    DocLineDialog *m_line = nullptr;
};

// The audit dialog (TF_Cgjh_Check, ...): audits one pending document with the paid amount,
// settlement mode and note entered here.
class DocCheckDialog : public DocDialog
{
    Q_OBJECT
public:
    DocCheckDialog(const DocumentFlow &flow, const QString &jsfsKind, QWidget *parent = nullptr);
    void setDocument(const QString &number) { m_number = number; }
    void activate() override;
    bool audited() const { return m_audited; }

    NumberEdit *paidEdit() const { return m_paid; }
    QComboBox *modeBox() const { return m_mode; }
    QLineEdit *noteEdit() const { return m_note; }

public slots:
    void audit(); // 审核通过(F5)

protected:
    QPushButton *okButton() const override { return m_ok; }
    const DocumentFlow &m_flow;
    QString m_jsfsKind, m_number;
    bool m_audited = false;
    QLabel *m_info;
    NumberEdit *m_paid;
    QComboBox *m_mode;
    QLineEdit *m_note;
    QPushButton *m_ok;
};

} // namespace jxc
