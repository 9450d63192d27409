#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

namespace jxc {

// Choice of the look: applied at once, stored with "确定更换".
class TF_Skin : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Skin(QWidget *parent = nullptr);

    // The stored theme name of the open account set.
    static QString storedSkin();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void comSkinChange();
    void btnOKClick();

    QComboBox *m_comSkin;
    QPushButton *m_btnOK;
    bool m_loading = false;
};

} // namespace jxc
