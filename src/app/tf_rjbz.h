#pragma once

#include <QDialog>
#include <functional>

class QTabWidget;
class QTextBrowser;

namespace jxc {

// Help: the local readme.htm, links to the home page, the guide, tips and about.
class TF_Rjbz : public QDialog
{
    Q_OBJECT
public:
    // openWindow opens another window of the program by class name (TF_Guide, TF_Mryt,
    // TF_About); the main window passes its registry.
    explicit TF_Rjbz(std::function<void(const QString &)> openWindow, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showWebTab(int index);
    void openGuide();

    std::function<void(const QString &)> m_openWindow;
    QTabWidget *m_pages;
    QTextBrowser *m_help;
    QTextBrowser *m_online;
    QTextBrowser *m_feedback;
};

} // namespace jxc
