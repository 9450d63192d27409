/*
 * Lets the user pick the program's theme from skinNames. Each change of the selection applies that
 * theme at once. When shown, the list selects the theme in use: the applied one, or the stored one
 * if none is applied. m_loading keeps that selection from applying the theme again. "确定更换" makes
 * sure the selection is applied, stores it in jxc_skin and closes the dialog only if the store
 * succeeds.
 */
#include "app/tf_skin.h"

#include "app/skin.h"
#include "db/datamodule.h"
#include "db/sql_error.h"
#include "ui/message_service.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

TF_Skin::TF_Skin(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Skin"));
    setWindowTitle(QStringLiteral("更换皮肤"));
    setModal(true);

    m_comSkin = new QComboBox(this);
    m_comSkin->setObjectName(QStringLiteral("comSkin"));
    m_comSkin->addItems(skinNames());
    m_comSkin->setMinimumWidth(180);
    m_btnOK = new QPushButton(QStringLiteral("确定更换"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setAutoDefault(false);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("请选择皮肤："), this));
    row->addWidget(m_comSkin, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);

    connect(m_comSkin, &QComboBox::currentIndexChanged, this, &TF_Skin::comSkinChange);
    connect(m_btnOK, &QPushButton::clicked, this, &TF_Skin::btnOKClick);
}

QString TF_Skin::storedSkin()
{
    // The query has no where clause. Trimming keeps stray spaces from stopping findText in
    // showEvent from matching.
    return getSqlValue(QStringLiteral("select skin_name from jxc_skin ")).trimmed();
}

void TF_Skin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The list shows the theme in use: one tried and left with Esc stays applied for the
    // run, so it is the one shown, not the stored one.
    m_loading = true;
    try {
        const QString inUse = appliedSkin().isEmpty() ? storedSkin() : appliedSkin();
        const int i = m_comSkin->findText(inUse);
        // If the name is not in the list, the earlier selection stays.
        if (i >= 0)
            m_comSkin->setCurrentIndex(i);
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
    }
    // Reset after the catch, so later selection changes apply the theme even when the lookup
    // failed.
    m_loading = false;
}

void TF_Skin::comSkinChange()
{
    if (!m_loading)
        applySkin(m_comSkin->currentText());
}

void TF_Skin::btnOKClick()
{
    // What is stored is what the program shows.
    if (appliedSkin() != m_comSkin->currentText())
        applySkin(m_comSkin->currentText());
    try {
        execSql(QStringLiteral("update jxc_skin set skin_name=?"), {m_comSkin->currentText()});
    } catch (const SqlError &e) {
        showMsg(e.fullText(), this);
        // If the store fails, the dialog stays open and the chosen theme remains applied for the
        // run.
        return;
    }
    accept();
}

} // namespace jxc
