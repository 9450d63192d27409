#pragma once

#include "docflow/document_flow.h"
#include "docflow/entry_terms.h"
#include "ui/grid_column.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class DataGrid;
class GoodsPicker;
class NumberEdit;

// What the line dialog of a kind shows and checks.
struct LineDialogConfig {
    QString objectName;                       // "TF_Cgjh_Sele"
    QString title;                            // "商品信息(采购进货)"
    QString priceCaption;                     // "参考进价："
    QString priceBox = QStringLiteral("tgpjjj");
    QString qtyCaption = QStringLiteral("数量：");
    QString historyDateCaption;               // "供货日期"
    QString historyPriceCaption;              // "采购单价"
    // Whose lines the history grid shows (the kind itself when its tables are empty).
    DocKind history;
    // The default unit price of a goods; newLine: a line being added, not changed.
    std::function<double(const QString &goods, bool newLine)> defaultPrice;
    std::function<bool()> priceEditable; // empty: always
    // Refusal when the quantity exceeds the stock and going below zero is not allowed;
    // empty: no such test here.
    QString overStockMsg;
};

// What the add-goods window of a kind offers.
struct AddGoodsConfig {
    QString objectName;                        // "TF_Cgjh_Add"
    QString title;                             // "增加商品(采购进货)"
    QString closeQuestion = QStringLiteral("当前单据还未保存，是否保存？");
    QString frequencyColumn;     // the goods lists are sorted by it, most used first ("g_cgpl")
    QString sortCaption;         // the command that switches that sort; empty: none
    // The check boxes (and menu commands) that show only the goods of the document's partner
    // and of the chosen store; empty: not offered.
    QString partnerFilterCaption, storeFilterCaption;
    bool newGoods = false;       // 添加新商品
    GridColumns scratchColumns;
    // Goods that may not be taken out at this stock are refused with this text; empty: no test.
    QString zeroStockMsg;
    GoodsOffer offer; // the goods offered (GoodsOffer: every goods unless it narrows them)
};

// What the audit dialog of a kind shows.
struct CheckDialogConfig {
    QString objectName;     // "TF_Cgjh_Check"
    QString partnerCaption; // "供  货  商："
    QString payableCaption; // "应付金额："
    QString paidCaption;    // "实付金额："
    QString paidBox = QStringLiteral("tsfje");
};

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

// The line dialog (TF_Cgjh_Sele, ...): one goods, its unit price and quantity.
class DocLineDialog : public DocDialog
{
    Q_OBJECT
public:
    DocLineDialog(const DocumentFlow &flow, LineDialogConfig config, QWidget *parent = nullptr);

    // goods: the goods; number: the document of NewLine, EntryLine and PendingLine; lineId:
    // row of the line table or of the scratch table for the targets that change a line.
    void setTarget(LineTarget target, const QString &goods, const QString &number = {}, qint64 lineId = 0);
    void activate() override;

    NumberEdit *priceEdit() const { return m_price; }
    NumberEdit *qtyEdit() const { return m_qty; }
    double stockShown() const { return m_stock; }

public slots:
    bool save(); // 确定(F5); false when the dialog stays

protected:
    QPushButton *okButton() const override { return m_ok; }
    // What the operator entered; a kind with a rate adds it.
    virtual LineValues values() const;
    // The kind's checks before the line is written; false keeps the dialog open.
    virtual bool acceptLine(const LineValues &v);
    QFormLayout *form() const { return m_form; }
    bool isNewLine() const { return m_target == LineTarget::NewScratch || m_target == LineTarget::NewLine; }

    const DocumentFlow &m_flow;
    LineDialogConfig m_cfg;
    LineTarget m_target = LineTarget::NewScratch;
    QString m_goods, m_number;
    qint64 m_lineId = 0;
    double m_stock = 0;
    QLabel *m_info;
    QFormLayout *m_form;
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
    DocAddGoodsWindow(const DocumentFlow &flow, AddGoodsConfig config, QWidget *parent = nullptr);

    // The document receiving the lines and the partner of the goods filters.
    void setTarget(const QString &number, const QString &partner);
    void setLineDialogFactory(std::function<DocLineDialog *()> f) { m_lineFactory = std::move(f); }
    // Creates a goods; returns its code ("" when none was made). Empty: not available.
    void setGoodsCreator(std::function<QString()> f) { m_goodsCreator = std::move(f); }
    void activate() override;

    GoodsPicker *picker() const { return m_picker; }
    DataGrid *scratchGrid() const { return m_scratch; }
    bool moved() const { return m_moved; }

public slots:
    void addSelected();   // 加入所选商品(F8)
    void addNewGoods();   // 添加新商品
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
    AddGoodsConfig m_cfg;
    QString m_number, m_partner;
    bool m_moved = false;
    bool m_byFrequency = true;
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
    DocCheckDialog(const DocumentFlow &flow, CheckDialogConfig config, QWidget *parent = nullptr);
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
    CheckDialogConfig m_cfg;
    QString m_number;
    bool m_audited = false;
    QLabel *m_info;
    NumberEdit *m_paid;
    QComboBox *m_mode;
    QLineEdit *m_note;
    QPushButton *m_ok;
};

} // namespace jxc
