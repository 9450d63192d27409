/*
 * Builds the modal about dialog from three widgets stacked top to bottom: a drawn banner picture,
 * the build version and the home-page address as a link. The dialog filters events of its own
 * picture label, so a mouse release on the picture accepts it. Link clicks go through
 * openExternalUrl, not Qt's own opening.
 */
#include "app/tf_about.h"

#include "app/pictures.h"
#include "app/program_files.h"

#include <QEvent>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace jxc {

TF_About::TF_About(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_About"));
    setWindowTitle(QStringLiteral("关于软件"));
    setModal(true);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgAbout"));
    // The banner is painted at 420×180 by bannerPixmap, not loaded from a file.
    picture->setPixmap(bannerPixmap(QSize(420, 180), QStringLiteral("禾衡通用进销存管理系统"),
                                    QStringLiteral("2013R1 · 专注完美 近乎苛求")));
    picture->setCursor(Qt::PointingHandCursor);
    // The dialog itself watches the picture; eventFilter turns a release on it into accept.
    picture->installEventFilter(this);
    m_picture = picture;

    const QString url = homePageUrl();
    // The address is HTML-escaped before it goes into both the href and the shown text, so
    // characters such as & or quotes cannot break the markup.
    auto *link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(url.toHtmlEscaped()), this);
    link->setObjectName(QStringLiteral("homeUrl"));
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Qt's own opening is off, so the linkActivated handler below is the one path that opens the
    // address.
    link->setOpenExternalLinks(false);
    link->setAlignment(Qt::AlignCenter);
    connect(link, &QLabel::linkActivated, this, [](const QString &href) { openExternalUrl(QUrl(href)); });

    // The version the package and jxc-cli --version show: the build's one.
    auto *version = new QLabel(QStringLiteral("版本 %1").arg(QStringLiteral(JXC_VERSION)), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addWidget(version);
    layout->addWidget(link);
}

bool TF_About::eventFilter(QObject *watched, QEvent *event)
{
    // Only the release closes the dialog, not the press; returning true keeps the label from also
    // handling the release.
    if (watched == m_picture && event->type() == QEvent::MouseButtonRelease) {
        accept();
        return true;
    }
    // Every other event, and every other watched object, takes the base path.
    return QDialog::eventFilter(watched, event);
}

} // namespace jxc
