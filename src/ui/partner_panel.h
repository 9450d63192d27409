#pragma once

#include "ui/partner_chooser.h"

class QLabel;
class QLineEdit;

namespace jxc {

// The partner panel of a document's entry tab (RzPanelGhs, RzPanelKh): a search box
// (tkey) that filters as it changes, 添加(F8), 修改(F9), 确定(F5), 退出(Esc) over the
// partner grid. Adding and modifying are the master-data dialogs' business: the panel
// asks for them (addRequested, modifyRequested) and the window reloads it afterwards.
class PartnerPanel : public PartnerChooser
{
    Q_OBJECT
public:
    explicit PartnerPanel(const PartnerConfig &config, QWidget *parent = nullptr);

    QLineEdit *searchEdit() const { return m_search; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *modifyButton() const { return m_modify; }

    // The document's partner box: typing in it opens the panel filtered by its text,
    // and the partner chosen is written into it.
    void attachTo(QLineEdit *box);

    bool handleKey(int key) override; // adds F2 (search box), F8, F9

signals:
    void addRequested();
    void modifyRequested(const QString &code);

private:
    QLabel *m_label;
    QLineEdit *m_search;
    QPushButton *m_add;
    QPushButton *m_modify;
};

} // namespace jxc
