/*
 * Gives the query windows a shared foot row of 打印, 导出 and 退出, buttons that Enter never presses,
 * and common handling of F2 and Enter.
 */
#include "ui/query_kit.h"

#include <QBoxLayout>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace jxc {

QPushButton *kitButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Without auto-default, the focused button does not become the dialog's default, so Enter does
    // not press it.
    b->setAutoDefault(false);
    return b;
}

ListButtons addListButtons(QDialog *window, QBoxLayout *layout, std::initializer_list<QPushButton *> leading)
{
    const ListButtons b{kitButton(QStringLiteral("btnPrin"), QStringLiteral("打印"), window),
                        kitButton(QStringLiteral("btnExport"), QStringLiteral("导出"), window),
                        kitButton(QStringLiteral("btnExit"), QStringLiteral("退出"), window)};
    auto *row = new QHBoxLayout;
    row->addStretch();
    // The window's own buttons come after the stretch, so they sit right-aligned, just before 打印,
    // 导出 and 退出.
    for (QPushButton *p : leading)
        row->addWidget(p);
    for (QPushButton *p : {b.print, b.exportGrid, b.exit})
        row->addWidget(p);
    layout->addLayout(row);
    // 退出 rejects the dialog, which closes it.
    QObject::connect(b.exit, &QPushButton::clicked, window, &QDialog::reject);
    return b;
}

bool takeQueryKey(QKeyEvent *event, const std::function<void()> &search)
{
    if (event->key() == Qt::Key_F2) {
        search();
        return true;
    }
    // Return and Enter are reported as taken without doing anything, so the caller can swallow
    // them. Any other key gives false.
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace jxc
