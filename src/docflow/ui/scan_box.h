#pragma once

#include "docflow/ui/doc_window_config.h"

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;

namespace jxc {

// What one scan did.
struct ScanResult {
    bool added = false;
    QString message;   // the refusal shown to the operator; "" when added or nothing to do
    QString goods;     // the goods code
    QString goodsName;
    double qty = 0;    // the line's quantity after the scan
};

// A barcode typed or scanned into the entry tab of a document: the goods whose g_sptm it is
// goes on the document with quantity 1 at the kind's usual price, or its line there gets 1
// more. The add-goods window's rules hold: the window's rights, disabled goods not offered,
// the partner first where the kind wants it, only the goods it offers, the zero-stock test
// of goods that leave stock and the line dialog's stock limit. The line is written through
// DocumentFlow::putLine, so a pending document's amounts follow and an audited one refuses.
class BarcodeScan
{
public:
    BarcodeScan(const DocumentFlow &flow, const DocWindowConfig &config);

    // number: the document being entered; partner: its booked partner code.
    ScanResult scan(const QString &code, const QString &number, const QString &partner) const;

    static QString unknownCode(const QString &code); // 没有条码为“…”的商品！

private:
    const DocumentFlow &m_flow;
    const DocWindowConfig &m_cfg;
};

// The scan box of a document's entry tab ("扫描条码："): Enter scans what it holds. A goods
// added shows beside it; a refusal comes as a message and leaves the code selected, so the
// next scan replaces it.
class ScanBox : public QWidget
{
    Q_OBJECT
public:
    // number and partner give the document being entered when a code arrives.
    ScanBox(const DocumentFlow &flow, const DocWindowConfig &config, std::function<QString()> number,
            std::function<QString()> partner, QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    void focusBox(); // the focus in the box, ready for the next code

public slots:
    void scanTyped();

signals:
    void lineAdded(const ScanResult &result);

private:
    BarcodeScan m_scan;
    std::function<QString()> m_number, m_partner;
    QLineEdit *m_edit;
    QLabel *m_last;
};

} // namespace jxc
