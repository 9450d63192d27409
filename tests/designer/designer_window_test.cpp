// TF_Bbsj as a user meets it: its buttons open the designer on their templates; the sale's
// voucher edited with the mouse and the property panel, undone, redone and saved, is what
// the sale's window prints next.
#include "designer_fixture.h"
#include "session/test_books.h"
#include "support/widget_lookup.h"

#include "outbound/ui/spxs.h"
#include "report_designer/designer_document.h"
#include "report_designer/designer_scene.h"
#include "report_designer/designer_view.h"
#include "report_designer/tf_bbsj.h"
#include "ui/data_grid.h"
#include "ui/list_layout.h"
#include "ui/report_files.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTest>
#include <QUndoStack>

using namespace jxc;
using jxc::test::child;
using jxc::test::ModalDriver;

namespace {

// The tests below call execSql, read m_settings.programFolder and check msgs, which all come with
// the designer fixture.
class BbsjWindow : public test::DesignerFixture
{
protected:
    // Opens what a click on the button opens and hands the designer to fn.
    void design(QAbstractButton *button, const std::function<void(ReportDesigner *)> &fn)
    {
        // If the cast fails, the ASSERT only leaves the callback, so done() is never reached and
        // the forcedClose() check below reports it.
        ModalDriver driver(QStringLiteral("ReportDesigner"), [&](QWidget *w) {
            auto *d = qobject_cast<ReportDesigner *>(w);
            ASSERT_NE(d, nullptr);
            fn(d);
            d->done(QDialog::Accepted);
        });
        // The designer has to be accepted inside the driver's callback so that this click returns;
        // the two checks after it confirm the callback ran and the window was not forced shut.
        button->click();
        EXPECT_TRUE(driver.ran());
        EXPECT_FALSE(driver.forcedClose());
    }
};

TEST_F(BbsjWindow, EachButtonOpensTheDesignerOnItsTemplate)
{
    TF_Bbsj w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("报表设计"));
    // Each row lists a button's object name, its caption, its template file and one head variable
    // and one line field the data tree must offer.
    const struct {
        const char *button, *caption, *file, *variable, *field;
    } cases[] = {
        {"btnCgjh", "采购入库单", "cgjh.jxr", "ghsName", "jh_zje"},   {"btnCgth", "采购退货单", "cgth.jxr", "ghsLxr", "th_sl"},
        {"btnScrkd", "生产入库单", "scrkd.jxr", "deName", "sc_dj"},   {"btnSctkd", "次品返工单", "sctkd.jxr", "deName", "sc_zje"},
        {"btnSpxs", "商品销售单", "spxs.jxr", "khName", "ls_dzl"},    {"btnXsth", "顾客退货单", "xsth.jxr", "khTele", "g_sptm"},
        {"btnBmthd", "部门退回单", "bmthd.jxr", "deName", "ly_sl"},   {"btnKcpdd", "库存盘点单", "kcpdd.jxr", "jhDate", "cysl"},
        {"btnBmlyd", "部门领用单", "bmlyd.jxr", "Note", "ly_zje"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        auto *b = child<QPushButton>(&w, c.button);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromUtf8(c.caption));
        design(b, [&](ReportDesigner *d) {
            // For btnSpxs, the path expected is programFolder + "/report/spxs.jxr".
            EXPECT_EQ(d->context().path, m_settings.programFolder + QStringLiteral("/report/") + QLatin1String(c.file));
            // The opened document must equal a fresh load of the same file and start unmodified.
            EXPECT_EQ(d->document()->layout(), *ReportTemplate::load(d->context().path));
            EXPECT_FALSE(d->document()->isModified());
            // the kind's variables and line fields are offered in the data tree
            auto *tree = child<QTreeWidget>(d, "treeData");
            // MatchRecursive is needed because the names are searched at any depth of the tree,
            // not only among top-level items.
            EXPECT_FALSE(tree->findItems(QLatin1String(c.variable), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
            EXPECT_FALSE(tree->findItems(QLatin1String(c.field), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
        });
    }
    // Opening all nine templates must raise no message; the last one is printed if any did.
    EXPECT_TRUE(msgs.messages.isEmpty()) << msgs.last().toStdString();
}

TEST_F(BbsjWindow, ListLayoutsOpenInTheSameDesigner)
{
    TF_Bbsj w;
    QListWidget *lists = w.lists();
    QStringList names;
    // Layouts are identified by the name stored under Qt::UserRole, not by the row's displayed
    // text.
    for (int row = 0; row < lists->count(); ++row)
        names << lists->item(row)->data(Qt::UserRole).toString();
    for (const ReportTemplate &layout : builtinlists::layouts())
        EXPECT_TRUE(names.contains(layout.name)) << layout.name.toStdString();
    // The list tab is selected and the price-tag row made current before the shared design button
    // is clicked.
    w.tabs()->setCurrentIndex(1);
    lists->setCurrentRow(names.indexOf(builtinlists::kPriceTagsName));
    design(child<QPushButton>(&w, "btnDesignList"), [&](ReportDesigner *d) {
        EXPECT_EQ(d->context().path, ReportFiles::listPath(builtinlists::kPriceTagsName));
        // The built-in price-tag layout opens with two columns on its master-data band.
        EXPECT_EQ(d->document()->layout().band(BandType::MasterData)->columns, 2);
    });
}

TEST_F(BbsjWindow, SaleVoucherEditedByMouseAndPanelIsWhatTheSaleWindowPrints)
{
    // A stored, audited sale to 东方商场.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Built from the current date, for example XS240310010001 on 2024-03-10.
    const QString number = QStringLiteral("XS") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral("010001");
    // The head has status 1, customer 100002, 20 owed and 20 paid, and an empty note, which is
    // what makes [Note] print as nothing later.
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ls_xsrq,ls_yfje,ls_sfje,ls_note,ls_status,ls_jsfs,a_name,ls_yhje) "
                           "values (?,'100002',?,20,20,'',1,0,'admin',0)"),
            {number, today});
    // The one line is 10 of goods 10010001 at 2, giving the head's 20.
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,a_name,ls_dzl) values (?,'10010001',2,10,20,'admin',1)"),
            {number});

    TF_Bbsj w;
    design(child<QPushButton>(&w, "btnSpxs"), [&](ReportDesigner *d) {
        // The window is sized and exposed first so that viewport coordinates from mapFromScene hit
        // the drawn item.
        d->resize(1300, 720);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        DesignerDocument *doc = d->document();
        // the note's caption: "备注：[Note]"
        ObjectRef note;
        // This scans every object of every band; if several match, the last one wins, and
        // ASSERT_GE then requires that a match was found.
        for (int b = 0; b < int(doc->layout().bands.size()); ++b)
            for (int i = 0; i < int(doc->layout().bands[b].objects.size()); ++i)
                if (doc->layout().bands[b].objects[i].text.contains(QStringLiteral("[Note]")))
                    note = {b, i};
        ASSERT_GE(note.band, 0);
        const QRectF start = doc->object(note)->rect;
        const QString startText = doc->object(note)->text;

        // Drag it 12 mm right and 1 mm down with the mouse.
        ObjectItem *item = d->scene()->objectItem(note);
        d->view()->ensureVisible(item);
        // Object rects are in millimetres and scene positions are in mm × u, so this point is the
        // item's centre in its own coordinates.
        const double u = designerUnitsPerMm();
        QWidget *vp = d->view()->viewport();
        const QPoint from = d->view()->mapFromScene(item->mapToScene(QPointF(start.width() * u / 2, start.height() * u / 2)));
        const QPoint to = from + QPoint(qRound(12 * u), qRound(1 * u));
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        // The intermediate move 6 mm to the right means the press, the moves and the release
        // arrive as separate drag steps.
        QTest::mouseMove(vp, from + QPoint(qRound(6 * u), 0));
        QTest::mouseMove(vp, to);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
        // The model rect must move by exactly 12 mm and 1 mm, and the dragged object must be the
        // only one selected.
        EXPECT_EQ(doc->object(note)->rect, start.translated(12, 1));
        EXPECT_EQ(doc->selection().objects, QVector<ObjectRef>{note});

        // Its text, typed in the property panel.
        auto *text = child<QPlainTextEdit>(d, "editText");
        // The panel shows the selected object's text.
        ASSERT_EQ(text->toPlainText(), startText);
        text->setFocus();
        // Selecting everything makes the typed text replace the whole caption.
        text->selectAll();
        // Chinese comes through the input method, the rest from the keys.
        const auto typeChinese = [text](const QString &s) {
            QInputMethodEvent commit;
            commit.setCommitString(s);
            QApplication::sendEvent(text, &commit);
        };
        typeChinese(QStringLiteral("说明："));
        QTest::keyClicks(text, "[Note]");
        typeChinese(QStringLiteral("（设计器）"));
        // The model text must follow each edit to the panel.
        EXPECT_EQ(doc->object(note)->text, QStringLiteral("说明：[Note]（设计器）"));

        QAction *undo = d->findChild<QAction *>(QStringLiteral("actionUndo"));
        QAction *redo = d->findChild<QAction *>(QStringLiteral("actionRedo"));
        undo->trigger(); // the typing, as one step
        EXPECT_EQ(doc->object(note)->text, startText);
        // Undo must refresh the panel as well as the model, while the earlier move stays in place.
        EXPECT_EQ(text->toPlainText(), startText);
        EXPECT_EQ(doc->object(note)->rect, start.translated(12, 1));
        undo->trigger(); // the move
        EXPECT_EQ(doc->object(note)->rect, start);
        // The scene item must go back too, at start × u, and not only the model rect.
        EXPECT_EQ(item->pos(), QPointF(start.x() * u, start.y() * u));
        // The two redos replay the move and then the typing, in that order.
        redo->trigger();
        redo->trigger();
        EXPECT_EQ(doc->object(note)->rect, start.translated(12, 1));
        EXPECT_EQ(doc->object(note)->text, QStringLiteral("说明：[Note]（设计器）"));
        EXPECT_TRUE(doc->isModified());
        d->findChild<QAction *>(QStringLiteral("actionSave"))->trigger();
        // Saving clears the modified flag.
        EXPECT_FALSE(doc->isModified());
    });
    // The template is reloaded from disk after the designer has closed, so the check reads what
    // was saved.
    const auto saved = ReportTemplate::load(ReportFiles::voucherPath(VoucherKind::Sale));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->name, QStringLiteral("商品销售单"));

    // The sale's window prints the stored sale with the changed template.
    QString printed;
    const QString pdf = m_settings.programFolder + QStringLiteral("/sale.pdf");
    // The handler captures page 0 as newline-joined text and writes a PDF whenever the report is
    // previewed.
    Report::setPreviewHandler([&](const Report &r) {
        printed = r.pageTexts(0).join(u'\n');
        EXPECT_TRUE(r.exportPdf(pdf));
    });
    TF_Spxs sale;
    sale.activate();
    // On the third tab the search must find exactly the one sale inserted above, and btn_Chakan3
    // then previews it.
    sale.tabs()->setCurrentIndex(2);
    child<QPushButton>(&sale, "btnSearch3")->click();
    ASSERT_EQ(child<DataGrid>(&sale, "cxGridDjView")->rowCount(), 1);
    child<QPushButton>(&sale, "btn_Chakan3")->click();
    // [Note] fills with the stored empty note, so "说明：" and "（设计器）" end up adjacent.
    EXPECT_TRUE(printed.contains(QStringLiteral("说明：（设计器）"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(number));
    // The PDF text is checked only when the text extractor is available, including the customer's
    // name and that the old caption is gone.
    if (test::havePdfToText()) {
        const QString text = test::pdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("说明：（设计器）"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("东方商场")));
        EXPECT_FALSE(text.contains(QStringLiteral("备注：")));
    }
    EXPECT_TRUE(msgs.messages.isEmpty()) << msgs.last().toStdString();
}

} // namespace
