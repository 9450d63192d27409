#pragma once

#include "ui/partner_config.h"

#include <QComboBox>

namespace jxc {

// The partners of a kind as a drop-down list (by id), for kinds whose partners are few and
// chosen rather than searched: optionally headed by an entry standing for all of them and
// ended by one that adds a new partner. The arrow keys of the closed list stop at the last
// partner, so that the adding entry is reached only on purpose (from the open list).
class PartnerList : public QComboBox
{
    Q_OBJECT
public:
    // allText: "所有部门" (code ""), empty for none; addText: "添加新部门...", empty for none.
    PartnerList(PartnerConfig config, QString allText, QString addText, QWidget *parent = nullptr);

    void reload();                         // keeps the chosen partner where it still exists
    QString code() const;                  // "" for none and for the entry of all
    bool selectCode(const QString &code);  // false (and nothing chosen) when not listed
    bool selectName(const QString &name);

signals:
    void chosen(const QString &code, const QString &name); // also "" "" when cleared
    void addRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int lastPartner() const; // index of the last partner row, -1 without partners
    void choose(int index);

    PartnerConfig m_cfg;
    QString m_all, m_add;
};

} // namespace jxc
