// TF_Bbsj and the designer as a user sees them at 1366×768: nothing cut off, every text
// readable; the renderings are kept under artefacts/look.
#include "designer_fixture.h"
#include "support/look_checks.h"

#include "report_designer/designer_document.h"
#include "report_designer/tf_bbsj.h"

#include <QApplication>
#include <QDir>
#include <QTest>

using namespace jxc;

namespace {

// The screen size that every grabbed window must fit within.
const QSize kScreen(1366, 768);

class DesignerLook : public test::DesignerFixture
{
protected:
    // The widget is shown and the method waits until it is exposed, so sizes and painting are
    // final. It then checks the window against kScreen, saves a PNG named after it and expects no
    // clipped or low-contrast text, with the faults listed per name.
    void look(QWidget *w, const QString &name)
    {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QApplication::processEvents();
        EXPECT_LE(w->width(), kScreen.width()) << name.toStdString();
        EXPECT_LE(w->height(), kScreen.height()) << name.toStdString();
        QDir().mkpath(QStringLiteral(JXC_LOOK_ARTEFACTS));
        EXPECT_TRUE(w->grab().save(QStringLiteral(JXC_LOOK_ARTEFACTS "/") + name + QStringLiteral(".png")));
        const QList<test::LookFault> clipped = test::clippedTexts(w);
        EXPECT_TRUE(clipped.isEmpty()) << name.toStdString() << ": " << test::faultText(clipped).toStdString();
        const QList<test::LookFault> faint = test::lowContrastTexts(w);
        EXPECT_TRUE(faint.isEmpty()) << name.toStdString() << ": " << test::faultText(faint).toStdString();
    }
};

TEST_F(DesignerLook, WindowsFitTheScreenAndShowTheirTexts)
{
    TF_Bbsj w;
    look(&w, QStringLiteral("tf_bbsj"));
    // The second tab is grabbed separately as tf_bbsj_lists.
    w.tabs()->setCurrentIndex(1);
    look(&w, QStringLiteral("tf_bbsj_lists"));

    const DesignerContext sale = voucherDesignContext(VoucherKind::Sale);
    ReportDesigner d(sale, *ReportTemplate::load(sale.path));
    // The height is 720 and the width 1366, so the window must fit what remains above a 48-pixel
    // bar.
    d.resize(kScreen - QSize(0, 48)); // the screen less a task bar
    // a text chosen, as when the user edits one
    const ReportTemplate &t = d.document()->layout();
    // Every object whose text contains [khName] is set as the selection in band order, so the last
    // match stays chosen.
    for (int b = 0; b < int(t.bands.size()); ++b)
        for (int i = 0; i < int(t.bands[b].objects.size()); ++i)
            if (t.bands[b].objects[i].text.contains(QStringLiteral("[khName]")))
                d.document()->setSelection({{{b, i}}, b});
    look(&d, QStringLiteral("report_designer"));
    // No objects are chosen, only band 0, and the window is grabbed again in that state.
    d.document()->setSelection({{}, 0});
    look(&d, QStringLiteral("report_designer_band"));
}

} // namespace
