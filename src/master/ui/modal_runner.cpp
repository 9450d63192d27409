/*
 * Keeps two replaceable hooks, one that runs modal dialogs and one that asks for a file to open.
 * Each hook is held in a function-local static std::function, and an empty hook falls back to
 * exec() or QFileDialog. Small helpers that fill combo boxes and build named buttons and line
 * edits complete the file.
 */
#include <QLineEdit>
#include <QPushButton>
#include "master/ui/modal_runner.h"

#include "ui/message_service.h"

#include <QComboBox>
#include <QDialog>
#include <QFileDialog>

namespace jxc {

namespace {
ModalRunner &runner()
{
    // The hook is created on first use and lasts for the whole program, and setModalRunner
    // replaces it in place.
    static ModalRunner r;
    return r;
}
OpenFileProvider &fileProvider()
{
    static OpenFileProvider p;
    return p;
}
} // namespace

int runModal(QDialog *dialog)
{
    if (runner())
        return runner()(dialog);
    return dialog->exec();
}

void setModalRunner(ModalRunner r)
{
    runner() = std::move(r);
}

QString askOpenFile(QWidget *parent, const QString &caption, const QString &filter)
{
    if (fileProvider())
        return fileProvider()(parent, caption, filter);
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

void setOpenFileProvider(OpenFileProvider provider)
{
    fileProvider() = std::move(provider);
}

void fillCombo(QComboBox *box, const ComboItems &items)
{
    // The blocker keeps clearing and refilling from emitting index-change signals to connected
    // slots.
    const QSignalBlocker block(box);
    box->clear();
    for (const ComboItem &item : items)
        box->addItem(item.text, item.value);
}

bool selectComboText(QComboBox *box, const QString &text)
{
    // findText matches the whole text exactly and case-sensitively by default, so a partial name
    // finds nothing.
    const int index = box->findText(text);
    if (index < 0)
        return false;
    const QSignalBlocker block(box);
    box->setCurrentIndex(index);
    return true;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // With autoDefault off, pressing Enter in a dialog's line edit does not click this button.
    b->setAutoDefault(false);
    return b;
}

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

} // namespace jxc
