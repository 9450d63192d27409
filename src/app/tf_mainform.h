#pragma once

#include "app/window_registry.h"

#include <QMainWindow>
#include <functional>

class QLabel;
class QStackedWidget;
class QTimer;

namespace jxc {

class TF_Login;
class TF_PwdModi;
class TF_Xtsd;

// The main window: six groups of picture buttons guarded by rights, the operator's small
// tools, the status bar, the start-up and backup timers and the exit.
class TF_MainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TF_MainForm(QWidget *parent = nullptr);
    ~TF_MainForm() override;

    WindowRegistry &windows() { return m_windows; }

    // First showing: the stored theme, then the login. The window appears after a login.
    void startUp();
    // Activation: session parameters, help pane, caption, backup timer; shows the window.
    void formActivate();
    // Starts, changes or stops the automatic backup timer as the session's settings say.
    void armBackupTimer();

    // What a main-window button does (object name of the button).
    void runButton(const QString &button);
    // Opens a window of the program by class name, or says it is not in this version.
    void openWindow(const QString &name);
    // Shows the windows the buttons open; tests replace the modal loop (nullptr restores it).
    static void setWindowRunner(std::function<void(const QString &name, QDialog *window)> runner);
    // "您没有权限进行" + text.
    void dispMsg(const QString &text);

    void showGroup(int group); // 1..6
    int currentGroup() const;
    void changeOperator();
    void lockScreen();
    void openHelpFile();
    // A second start of the program asked for the window: it comes to the front, out of
    // the task bar, with the dialog the user is in (the login, a modal window) above it.
    void bringToFront();
    // The home-page links, in the colour of the labels under the theme in use.
    void refreshLinks();

    TF_Login *loginWindow();
    QTimer *startTimer() const { return m_timer1; }
    QTimer *backupTimer() const { return m_timerBackUp; }

    // What ends the program (the exit and a cancelled first login); tests replace it.
    void setTerminateHandler(std::function<void()> handler);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showWindow(const QString &name, QDialog *w);
    void buildUi();
    QWidget *buildTopBar();
    QWidget *buildLeftColumn();
    QWidget *buildGroupPanel(int group);
    void buildStatusBar();
    void onLoggedIn();
    void showSessionPanes(); // operator and set in the status bar, as the session has them
    void timer1Timer();
    void timerBackUpTimer();
    void updateClock();

    WindowRegistry m_windows;
    TF_Login *m_login = nullptr;
    TF_PwdModi *m_pwdModi = nullptr;
    TF_Xtsd *m_xtsd = nullptr;
    QStackedWidget *m_groups = nullptr;
    QLabel *m_paneRj = nullptr;
    QLabel *m_paneAdmin = nullptr;
    QLabel *m_paneClock = nullptr;
    QLabel *m_paneBtns = nullptr;
    QLabel *m_paneHelp = nullptr;
    QLabel *m_homeUrl = nullptr;
    QLabel *m_homeUrlLeft = nullptr;
    QTimer *m_timer1 = nullptr;
    QTimer *m_timerBackUp = nullptr;
    QTimer *m_clock = nullptr;
    std::function<void()> m_terminate;
    bool m_closing = false;
    bool m_activating = false;
};

} // namespace jxc
