#pragma once

#include "docflow/ui/doc_dialogs.h"

#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class DataGrid;
class Sale;

// 商品套料选择: choose a kit goods and the number of kits to issue.
class TF_Spxs_Clsele : public DocDialog
{
    Q_OBJECT
public:
    explicit TF_Spxs_Clsele(QWidget *parent = nullptr);
    void activate() override; // lists the kits, the first one chosen, count 1

    DataGrid *kitGrid() const { return m_kits; }
    DataGrid *partsGrid() const { return m_parts; }
    QString kitSn() const;
    QString kitName() const;
    QString count() const; // 出库套数 as typed, trimmed

public slots:
    void setPlxx();     // components of the current kit
    void btnOKClick();  // 确定(F5): kit stock and count checks, then closes confirmed

protected:
    QPushButton *okButton() const override { return m_ok; }

private:
    QLineEdit *m_key;
    DataGrid *m_kits;
    DataGrid *m_parts;
    QLabel *m_name;
    QLabel *m_sn;
    QLineEdit *m_count;
    QPushButton *m_ok;
};

// The rest of a kit issue once the dialog was confirmed: the shortage question, then
// `issue` replaces the document's lines by the kit's components and returns the new note.
// Returns a null string when the operator said No (nothing written).
QString issueKitLines(const std::function<QString()> &issue, const QString &kitSn, const QString &count,
                      QWidget *parent = nullptr);

// The whole kit command (F3): the kit dialog, then issueKitLines with issue(kit, count).
// Returns the new note; a null string when nothing was written (cancelled, declined, or
// refused with the refusal shown).
QString runKitIssue(QWidget *parent, const std::function<QString(const QString &kit, const QString &count)> &issue);

} // namespace jxc
