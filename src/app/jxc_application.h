#pragma once

#include <QApplication>

namespace jxc {

// The application object. An error that escapes a window's event handler is shown in an
// information box and ends only the action that caused it.
class JxcApplication : public QApplication
{
public:
    JxcApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace jxc
