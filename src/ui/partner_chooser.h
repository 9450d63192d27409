#pragma once

#include "ui/partner_config.h"

#include <QFrame>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace jxc {

class DataGrid;
class Query;

// What the partner panel and the partner picker share: the partner grid over the
// configured shared query, the in-memory filter, 确定(F5) and 退出(Esc).
class PartnerChooser : public QFrame
{
    Q_OBJECT
public:
    const PartnerConfig &config() const { return m_config; }
    DataGrid *grid() const { return m_grid; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *exitButton() const { return m_exit; }
    Query &query() const;

    void reload();       // opens the query with the configured statement and shows it
    void ensureLoaded(); // reload() when the query is closed
    void showChooser();
    void hideChooser();
    // Filters the rows by a typed text; the picker's two words filter nothing.
    void filterBy(const QString &text);

    QString currentCode() const;
    QString currentName() const;

    // The chooser's keys when it is open: F5 takes the row, Esc hides; true when handled.
    virtual bool handleKey(int key);

public slots:
    // Takes the selected partner (nothing when the list is empty).
    virtual void accept();

signals:
    void chosen(const QString &code, const QString &name);

protected:
    PartnerChooser(const PartnerConfig &config, const GridColumns &columns, QWidget *parent);

    QVBoxLayout *m_layout;
    QHBoxLayout *m_buttons;

private:
    PartnerConfig m_config;
    DataGrid *m_grid;
    QPushButton *m_ok;
    QPushButton *m_exit;
};

} // namespace jxc
