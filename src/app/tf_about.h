#pragma once

#include <QDialog>

namespace jxc {

// About the program: a picture, the version and the home-page link. Esc or a click on the picture closes.
class TF_About : public QDialog
{
    Q_OBJECT
public:
    explicit TF_About(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_picture;
};

} // namespace jxc
