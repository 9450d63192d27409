#include "admin/ui/admin_widgets.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QRadioButton>

namespace jxc {

QRadioButton *radio(QWidget *parent, const char *name, const QString &text)
{
    auto *r = new QRadioButton(text, parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

admin::CopyProgress followOnBar(QProgressBar *bar)
{
    return [bar](qint64 done, qint64 total) {
        bar->setValue(total > 0 ? int(done * 100 / total) : 100);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

} // namespace jxc
