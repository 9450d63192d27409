#pragma once

#include "docflow/document_flow.h"
#include "docflow/ui/doc_window_config.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;

namespace jxc {

class DataGrid;
class DateRangeEdit;
class DocAddGoodsWindow;
class DocCheckDialog;
class DocLineDialog;
class NumberEdit;
class PartnerList;
class PartnerPanel;
class PartnerPicker;
class ScanBox;

// The window of a stock document kind: tab 1 enters a document, tab 2 keeps the pending
// ones (change, delete, audit), tab 3 queries the audited ones (documents, summary by
// goods, ledger detail; un-audit). Everything it does to the books goes through the
// kind's DocumentFlow; what differs between kinds is the DocWindowConfig and the four
// factories below, which a kind's window overrides to give its own dialogs.
class DocWindow : public QDialog
{
    Q_OBJECT
public:
    DocWindow(std::unique_ptr<DocumentFlow> flow, DocWindowConfig config, QWidget *parent = nullptr);
    ~DocWindow() override;

    const DocumentFlow &flow() const { return *m_flow; }
    const DocWindowConfig &config() const { return m_cfg; }
    // The document being entered keeps its lines under a draft key until it is saved; the
    // label shows the number it would get now, the save draws it (DocumentFlow::save).
    QString entryKey() const { return m_number; }
    QString shownNumber() const;
    QString savedNumber() const { return m_savedNumber; } // of the last save, "" before one
    QString partnerSn() const { return m_partnerSn; } // its booked partner
    QTabWidget *tabs() const { return m_tabs; }

    // The partner module's add (code empty) or modify dialog for the partner kind whose code
    // column is codeField ("ghs_sn", "kh_sn"); set once by the program.
    // Returns the name of the partner chosen in it, "" when none was.
    using PartnerEditor = std::function<QString(QWidget *parent, const QString &codeField, const QString &code)>;
    static void setPartnerEditor(PartnerEditor editor);

    // The print preview of a stored document of the kind (nothing when the number is not of
    // the kind or no such document exists); the statistics windows preview through it too.
    static void previewStored(const DocKind &kind, const DocWindowConfig &config, const QString &number, QWidget *parent);

public slots:
    void activate(); // runs on each opening and after each save

    // tab 1
    void addOld();
    virtual void addNew(); // the second entry button: a new goods (the sale: the kit issue)
    void modifyLine();
    void deleteLine();
    void printEntry();
    bool save();
    // tab 2
    void searchPending();
    void addToPending();
    void modifyPendingLine();
    void deletePendingLine();
    void viewPending();
    void deletePending();
    void auditAll();
    void auditSelected();
    void printPending();
    void exportPending();
    // tab 3
    void searchQuery();
    void viewQuery();
    void unauditAll();
    void unauditSelected();
    void printQuery();
    void exportQuery();

    void reject() override;

protected:
    virtual DocAddGoodsWindow *createAddWindow();
    virtual DocLineDialog *createLineDialog();
    virtual DocCheckDialog *createCheckDialog();
    // Creates a goods on the fly; its code, "" when none was made or the function is missing.
    virtual QString createGoods();

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    DocAddGoodsWindow *addWindow();
    DocLineDialog *lineDialog();
    DocCheckDialog *checkDialog();

    void reloadLines();
    void showNumber(); // the number the document being entered would get now
    void setButtons(); // what the entry tab shows with and without lines
    void updateBottomJe();
    bool mayAudit(); // tests the audit right where an audit runs
    void settlePartnerBox();
    void showPendingLines();
    void updatePendingButtons();
    void reloadPending(const QString &keep);
    Recordset withRefusals(Recordset rs) const; // the pending rows with their state (pendingRefusedText)
    void showDocLedger();
    void showSummaryLedger();
    int queryView() const;
    QString queryNumber() const;
    QString queryPartnerPattern() const; // the query list's choice as "partner"
    void printStored(const QString &number);
    void printList(const ListLayoutSpec &spec, const DataGrid *grid, const QStringList &vars);

    std::unique_ptr<DocumentFlow> m_flow;
    DocWindowConfig m_cfg;
    QString m_number; // draft key of the document being entered
    QString m_savedNumber, m_partnerSn, m_partnerName;
    bool m_loading = false;

    QTabWidget *m_tabs;
    // tab 1
    QLabel *m_jsn, *m_saved;
    QLineEdit *m_partnerBox;
    QDateEdit *m_date;
    QPushButton *m_btnModi, *m_btnDel, *m_btnPrin;
    DataGrid *m_lines;
    QLabel *m_flag, *m_yfje;
    NumberEdit *m_paid;
    QComboBox *m_mode;
    QLabel *m_fixedMode;
    QWidget *m_pick;
    QPushButton *m_addOld, *m_addNew;
    QLineEdit *m_note;
    PartnerPanel *m_panel;
    ScanBox *m_scan;
    PartnerList *m_partnerList = nullptr;
    // tab 2
    QWidget *m_pendingPage;
    QLineEdit *m_pendingPartner, *m_pendingKey;
    DataGrid *m_pending, *m_pendingLines;
    QLabel *m_pendingPartnerLabel;
    QPushButton *m_btnAdd, *m_btnTab2Modi, *m_btnDele;
    // tab 3
    DateRangeEdit *m_range;
    QLineEdit *m_queryPartner;
    PartnerList *m_queryList = nullptr;
    QLabel *m_queryKeyCaption;
    QRadioButton *m_rDjb, *m_rHzb, *m_rMxb;
    QStackedWidget *m_views;
    DataGrid *m_docs, *m_docLedger, *m_summary, *m_summaryLedger, *m_detail;
    QLabel *m_docTitle, *m_goodsTitle;
    QPushButton *m_btnUnChk;
    QAction *m_unchkAction[3] = {};
    PartnerPicker *m_picker;

    DocAddGoodsWindow *m_add = nullptr;
    DocLineDialog *m_line = nullptr;
    DocCheckDialog *m_check = nullptr;
};

} // namespace jxc
