// The report designer on the shipped templates: what it saves unchanged, what values print,
// and its editing steps (toolbar, keys, mouse, alignment, order, page setup, undo).
#include "designer_fixture.h"
#include "session/test_books.h"

#include "db/recordset.h"
#include "report_designer/designer_document.h"
#include "report_designer/designer_scene.h"
#include "report_designer/designer_view.h"
#include "report_designer/page_setup_dialog.h"
#include "report_designer/property_panel.h"
#include "ui/list_layout.h"
#include "ui/report_files.h"
#include "ui/report_renderer.h"
#include "ui/voucher_layout.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QImage>
#include <QJsonDocument>
#include <QMimeData>
#include <QTreeWidget>
#include <QPainter>
#include <QTest>
#include <QUndoStack>

using namespace jxc;
using jxc::test::ModalDriver;

namespace {

// The helpers open the designer, trigger its actions by object name and find objects by exact
// text. An ObjectRef pairs a band index with an object index inside that band, and rects are in
// millimetres.
class DesignerTest : public test::DesignerFixture
{
protected:
    // The designer on a voucher's template as TF_Bbsj opens it (not shown).
    std::unique_ptr<ReportDesigner> designer(VoucherKind kind)
    {
        const DesignerContext c = voucherDesignContext(kind);
        bool replaced = false;
        // read needs the replaced flag, but it is ignored here. A failed read records a test
        // failure and falls back to the context's built-in layout.
        auto layout = ReportDesigner::read(c, nullptr, &replaced);
        EXPECT_TRUE(layout.has_value());
        return std::make_unique<ReportDesigner>(c, layout.value_or(c.builtIn));
    }
    static void trigger(ReportDesigner &d, const QString &action)
    {
        // Actions are found by QObject name, such as actionAdd_text. A missing one fails the test
        // and skips the trigger.
        auto *a = d.findChild<QAction *>(action);
        ASSERT_NE(a, nullptr) << action.toStdString();
        a->trigger();
    }
    // The first object of a band whose text is exactly text.
    static ObjectRef find(const ReportTemplate &t, const QString &text)
    {
        for (int b = 0; b < int(t.bands.size()); ++b) {
            for (int i = 0; i < int(t.bands[b].objects.size()); ++i) {
                if (t.bands[b].objects[i].text == text)
                    return {b, i};
            }
        }
        // A default-constructed ObjectRef is returned when no object's text matches.
        return {};
    }
    static void select(ReportDesigner &d, QVector<ObjectRef> refs)
    {
        // The selection's band is the first ref's band, or -1 when refs is empty.
        d.document()->setSelection({refs, refs.isEmpty() ? -1 : refs.first().band});
    }
    static QRectF rectOf(ReportDesigner &d, const ObjectRef &r) { return d.document()->object(r)->rect; }
};

TEST_F(DesignerTest, ShippedTemplatesSavedUnchangedGiveTheSameFileAndTheSamePrint)
{
    // The list covers every voucher template and every built-in list layout. Each one is opened,
    // moved and undone, saved, and compared byte for byte with the file that was installed.
    std::vector<DesignerContext> contexts;
    for (VoucherKind kind : allVoucherKinds())
        contexts.push_back(voucherDesignContext(kind));
    for (const ReportTemplate &layout : builtinlists::layouts())
        contexts.push_back(listDesignContext(layout));
    for (const DesignerContext &c : contexts) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray shipped = bytes(c.path);
        ASSERT_FALSE(shipped.isEmpty());
        // The flag starts as true, so the check below proves that read clears it for a readable
        // shipped file.
        bool replaced = true;
        auto layout = ReportDesigner::read(c, nullptr, &replaced);
        ASSERT_TRUE(layout.has_value());
        EXPECT_FALSE(replaced);
        ReportDesigner d(c, *layout);
        // A move undone leaves nothing behind.
        const int band = d.document()->targetBand();
        ASSERT_FALSE(layout->bands[band].objects.empty());
        select(d, {{band, 0}});
        d.nudge(5, 3, false);
        EXPECT_TRUE(d.document()->isModified());
        d.document()->undoStack()->undo();
        EXPECT_FALSE(d.document()->isModified());
        ASSERT_TRUE(d.save());
        EXPECT_EQ(bytes(c.path), shipped);
        EXPECT_TRUE(msgs.messages.isEmpty()) << msgs.last().toStdString();

        // This runs only where PDF text extraction is available. The template from the source tree
        // and the one just saved must print the same text with the context's sample data.
        if (test::havePdfToText()) {
            // The installed path is made relative to the report folder and rooted again in the
            // source tree, so <folder>/lists/x.jxr becomes JXC_REPORT_SOURCE/lists/x.jxr.
            const auto before = ReportTemplate::load(source(QDir(ReportFiles::folder()).relativeFilePath(c.path)));
            const auto after = ReportTemplate::load(c.path);
            ASSERT_TRUE(before && after);
            const QString printed = printedText(*before, c, QStringLiteral("before"));
            EXPECT_FALSE(printed.isEmpty());
            // For the template ending in spxs.jxr, the print must also contain two of the sample
            // values.
            if (c.path.endsWith(QStringLiteral("spxs.jxr")))
                EXPECT_TRUE(printed.contains(QStringLiteral("示例客户")) && printed.contains(QStringLiteral("螺丝刀"))) << printed.toStdString();
            EXPECT_EQ(printedText(*after, c, QStringLiteral("after")), printed);
        }
    }
}

// The window hands its values over as quoted strings: what the user typed prints as typed,
// quotes, brackets and line breaks included, in every voucher.
TEST_F(DesignerTest, ValuesWithQuotesBracketsAndLineBreaksPrintAsTypedInEveryVoucher)
{
    for (VoucherKind kind : allVoucherKinds()) {
        const VoucherSpec &spec = voucherSpec(kind);
        SCOPED_TRACE(spec.base.toStdString());
        // The installed template is loaded, and any message raised while loading fails the case
        // before values are set.
        Report r = ReportFiles::voucher(kind);
        ASSERT_TRUE(msgs.messages.isEmpty()) << msgs.last().toStdString();
        // Variables are cleared so that only the typed values below are set.
        r.clearVariables();
        QStringList typed;
        for (int i = 0; i < spec.variables.size(); ++i) {
            // Each value mixes a single quote, brackets, a double quote and a line break, then
            // appends its index so every variable differs. For example, the third value ends in
            // 丁2.
            typed << QStringLiteral("甲'[乙]\"丙\n丁%1").arg(i);
            r.setTextVariable(spec.variables[i], typed.last());
        }
        const QString goods = QStringLiteral("扳'[手]\"\n2号");
        std::vector<FieldInfo> fields;
        std::vector<QVariant> row;
        for (const QString &f : voucherLineFields(spec)) {
            fields.push_back({f, QString(), f, ColumnType::Text});
            // g_name gets the goods value, fields ending in je, sl or dj get the number 2, and
            // every other field gets its own name.
            row.push_back(f == u"g_name" ? QVariant(goods) : f.endsWith(u"je") || f.endsWith(u"sl") || f.endsWith(u"dj") ? QVariant(2) : QVariant(f));
        }
        // A one-row dataset whose fields are all declared as text.
        const Recordset lines(nullptr, fields, {row});
        r.setDataset(kVoucherDataset, &lines);

        // The texts are joined with U+001F, a character none of the values contains, so a value
        // cannot match across two texts.
        const QString texts = r.pageTexts(0).join(QChar(0x1f));
        EXPECT_TRUE(r.errors().isEmpty()) << r.errors().join(u';').toStdString();
        for (const QString &value : typed + QStringList{goods})
            EXPECT_TRUE(texts.contains(value)) << value.toStdString() << "\n" << texts.toStdString();
        if (test::havePdfToText()) {
            const QString pdf = m_settings.programFolder + QStringLiteral("/typed.pdf");
            ASSERT_TRUE(r.exportPdf(pdf));
            const QString text = test::pdfText(pdf);
            // each line of a value as typed (the PDF's text runs across the page line by line)
            for (const QString &value : typed + QStringList{goods}) {
                // The extracted PDF text keeps each line of a value but not the break between
                // them, so each line is checked on its own.
                for (const QString &line : value.split(u'\n'))
                    EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
            }
        }
    }
}

TEST_F(DesignerTest, ToolbarAddsEveryKindAndThePanelShowsWhatItHas)
{
    // Each kind lists, by object name, the property groups that must be visible and those that
    // must be hidden. Groups not listed are not checked.
    const struct {
        const char *type;
        ReportObject::Kind kind;
        QStringList shown, hidden;
    } cases[] = {
        {"text", ReportObject::Kind::Text, {"grpGeometry", "grpText", "grpFont", "grpAlign", "grpFrame", "grpFormat"}, {"grpPicture", "grpBand"}},
        {"line", ReportObject::Kind::Line, {"grpGeometry", "grpFrame"}, {"grpText", "grpFont", "grpAlign", "grpFormat", "grpPicture"}},
        {"frame", ReportObject::Kind::Frame, {"grpGeometry", "grpFrame"}, {"grpText", "grpFont", "grpFormat", "grpPicture"}},
        {"picture", ReportObject::Kind::Picture, {"grpGeometry", "grpPicture", "grpAlign", "grpFrame"}, {"grpText", "grpFont", "grpFormat"}},
    };
    auto d = designer(VoucherKind::Sale);
    // Additions go to targetBand, which must be the master data band for the sale template.
    const int master = d->document()->targetBand();
    ASSERT_EQ(d->document()->layout().bands[master].type, BandType::MasterData);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        const int before = int(d->document()->layout().bands[master].objects.size());
        // Each action appends one object at index before and makes it the only one chosen, both in
        // the document and in the scene's item.
        trigger(*d, QStringLiteral("actionAdd_") + QLatin1String(c.type));
        const auto &objects = d->document()->layout().bands[master].objects;
        ASSERT_EQ(int(objects.size()), before + 1);
        EXPECT_EQ(objects.back().kind, c.kind);
        EXPECT_EQ(d->document()->selection().objects, (QVector<ObjectRef>{{master, before}}));
        EXPECT_TRUE(d->scene()->objectItem({master, before})->isSelected());
        for (const QString &g : c.shown)
            EXPECT_FALSE(d->panel()->findChild<QGroupBox *>(g)->isHidden()) << g.toStdString();
        for (const QString &g : c.hidden)
            EXPECT_TRUE(d->panel()->findChild<QGroupBox *>(g)->isHidden()) << g.toStdString();
    }
    // Each addition is one step.
    for (int i = 0; i < 4; ++i)
        d->document()->undoStack()->undo();
    // Four undos remove the four additions, leaving a layout equal to the installed template file.
    EXPECT_EQ(d->document()->layout(), *ReportTemplate::load(ReportFiles::voucherPath(VoucherKind::Sale)));
}

TEST_F(DesignerTest, ArrowKeysMoveAndResizeOnTheGridAndUndoAsOneStep)
{
    auto d = designer(VoucherKind::Sale);
    // The title object is found by its exact text, and a band below 0 means it was not found.
    const ObjectRef title = find(d->document()->layout(), QStringLiteral("商品销售单"));
    ASSERT_GE(title.band, 0);
    const QRectF start = rectOf(*d, title);
    select(*d, {title});
    QWidget *view = d->view();
    // Three Right presses and one Down move the object by 3 mm and 1 mm. Ctrl+Left then goes 0.1
    // mm back, so x ends at start + 2.9, compared with a tolerance for floating-point error. Shift
    // with an arrow key grows the size by 1 mm.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(rectOf(*d, title), start.translated(3, 1));
    QTest::keyClick(view, Qt::Key_Left, Qt::ControlModifier); // a tenth of a millimetre
    EXPECT_NEAR(rectOf(*d, title).x(), start.x() + 2.9, 1e-9);
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(rectOf(*d, title).size(), start.size() + QSizeF(1, 1));
    // the moves are one step, the resizes another
    EXPECT_EQ(d->document()->undoStack()->count(), 2);
    d->document()->undoStack()->undo();
    d->document()->undoStack()->undo();
    EXPECT_EQ(rectOf(*d, title), start);
    // Undoing both steps restores the rect and leaves the document unmodified.
    EXPECT_FALSE(d->document()->isModified());
}

// Where an item of the scene is in the view's viewport.
QPoint onViewport(ReportDesigner &d, const QPointF &scenePos)
{
    // Maps scene coordinates to viewport pixels, which is where QTest delivers mouse events.
    return d.view()->mapFromScene(scenePos);
}

TEST_F(DesignerTest, MouseResizesAnObjectByItsHandleAndABandByItsLowerEdge)
{
    auto d = designer(VoucherKind::Sale);
    // The window is shown at a fixed size so items have real positions on screen for the mouse
    // events.
    d->resize(1300, 720);
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    // Layout values are in millimetres and the scene uses u units per millimetre. The drags below
    // add qRound(n * u) viewport pixels, which treats scene units and pixels as the same scale.
    const double u = designerUnitsPerMm();
    const ObjectRef title = find(d->document()->layout(), QStringLiteral("商品销售单"));
    const QRectF start = rectOf(*d, title);
    select(*d, {title});
    ObjectItem *item = d->scene()->objectItem(title);
    d->view()->ensureVisible(item);
    QWidget *vp = d->view()->viewport();
    // the lower right handle, 6 mm right and 2 mm down
    const QPoint corner = onViewport(*d, item->mapToScene(QPointF(start.width() * u, start.height() * u)));
    QTest::mousePress(vp, Qt::LeftButton, {}, corner);
    // The drag passes an intermediate point before the release, as a user's drag would.
    QTest::mouseMove(vp, corner + QPoint(qRound(3 * u), qRound(1 * u)));
    QTest::mouseMove(vp, corner + QPoint(qRound(6 * u), qRound(2 * u)));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, corner + QPoint(qRound(6 * u), qRound(2 * u)));
    // The top left stays fixed while the size grows by 6 x 2 mm, recorded as one step with the
    // text 改变大小.
    EXPECT_EQ(rectOf(*d, title), QRectF(start.topLeft(), start.size() + QSizeF(6, 2)));
    EXPECT_EQ(d->document()->undoStack()->undoText(), QStringLiteral("改变大小"));

    // The title band's lower edge, 4 mm down.
    const int band = title.band;
    const double height = d->document()->layout().bands[band].height;
    BandItem *strip = d->scene()->bandItem(band);
    // The point lies 20 mm in from the left on the band's bottom edge, at height * u in the
    // strip's coordinates.
    const QPoint edge = onViewport(*d, strip->mapToScene(QPointF(20 * u, height * u)));
    QTest::mousePress(vp, Qt::LeftButton, {}, edge);
    QTest::mouseMove(vp, edge + QPoint(0, qRound(2 * u)));
    QTest::mouseMove(vp, edge + QPoint(0, qRound(4 * u)));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, edge + QPoint(0, qRound(4 * u)));
    EXPECT_DOUBLE_EQ(d->document()->layout().bands[band].height, height + 4);
    // The band's height is undone first, then the object resize, because undo runs in reverse
    // order of the changes.
    d->document()->undoStack()->undo();
    EXPECT_DOUBLE_EQ(d->document()->layout().bands[band].height, height);
    d->document()->undoStack()->undo();
    EXPECT_EQ(rectOf(*d, title), start);
    // Marked saved so that close does not ask about the changes made during the test.
    d->document()->markSaved();
    d->close();
}

TEST_F(DesignerTest, AlignsToTheFirstChosenAndOrdersWithinTheBand)
{
    auto d = designer(VoucherKind::Sale);
    const ReportTemplate original = d->document()->layout();
    const int master = d->document()->targetBand();
    // The first object is chosen so the added frame lands in the master band at the end. Its index
    // then equals the original object count.
    select(*d, {{master, 0}});
    trigger(*d, QStringLiteral("actionAdd_frame"));
    const ObjectRef frame{master, int(original.bands[master].objects.size())};
    // Object 1 is chosen first, so the frame aligns to it while object 1 stays where it is.
    const QRectF first = rectOf(*d, {master, 1});
    select(*d, {{master, 1}, frame});
    trigger(*d, QStringLiteral("actionAlignLeft"));
    trigger(*d, QStringLiteral("actionSameHeight"));
    EXPECT_EQ(rectOf(*d, frame).left(), first.left());
    EXPECT_EQ(rectOf(*d, frame).height(), first.height());
    EXPECT_EQ(rectOf(*d, {master, 1}), first); // the first chosen stays
    // One object aligns in its band: right edge on the printable width.
    select(*d, {frame});
    trigger(*d, QStringLiteral("actionAlignRight"));
    // With only one object chosen, alignment uses the band. The right edge goes to 190 mm, which
    // is this layout's printable width.
    EXPECT_DOUBLE_EQ(rectOf(*d, frame).right(), 190);
    // Sending back moves the frame to index 0 of the band, updates the selection to that index and
    // gives its scene item a z value of 0.
    trigger(*d, QStringLiteral("actionSendBack"));
    EXPECT_EQ(d->document()->layout().bands[master].objects.front().kind, ReportObject::Kind::Frame);
    EXPECT_EQ(d->document()->selection().objects, (QVector<ObjectRef>{{master, 0}}));
    EXPECT_EQ(d->scene()->objectItem({master, 0})->zValue(), 0);
    trigger(*d, QStringLiteral("actionBringFront"));
    EXPECT_EQ(d->document()->layout().bands[master].objects.back().kind, ReportObject::Kind::Frame);
    // Undoing everything on the stack must give back the layout copied before any change.
    while (d->document()->undoStack()->canUndo())
        d->document()->undoStack()->undo();
    EXPECT_EQ(d->document()->layout(), original);
}

TEST_F(DesignerTest, PageSetupSetsPaperOrientationAndMargins)
{
    auto d = designer(VoucherKind::PurchaseReceipt);
    // ModalDriver works the dialog named PageSetupDialog when it opens. It picks the first A5
    // entry, the second orientation entry, a left margin of 15 and a bottom margin of 8, then
    // accepts.
    ModalDriver driver(QStringLiteral("PageSetupDialog"), [](QWidget *w) {
        auto *paper = w->findChild<QComboBox *>(QStringLiteral("cbPaper"));
        paper->setCurrentIndex(paper->findText(QStringLiteral("A5"), Qt::MatchStartsWith));
        w->findChild<QComboBox *>(QStringLiteral("cbOrientation"))->setCurrentIndex(1);
        w->findChild<QDoubleSpinBox *>(QStringLiteral("spinMarginLeft"))->setValue(15);
        w->findChild<QDoubleSpinBox *>(QStringLiteral("spinMarginBottom"))->setValue(8);
        static_cast<QDialog *>(w)->accept();
    });
    trigger(*d, QStringLiteral("actionPageSetup"));
    ASSERT_TRUE(driver.ran());
    const ReportTemplate &t = d->document()->layout();
    EXPECT_TRUE(t.pageSize.isEquivalentTo(QPageSize(QPageSize::A5)));
    EXPECT_EQ(t.orientation, QPageLayout::Landscape);
    // The top and right margins keep their 10 mm. In landscape A5 the printable width is 210 mm
    // minus 15 and 10, which is 185.
    EXPECT_EQ(t.margins, QMarginsF(15, 10, 10, 8));
    EXPECT_DOUBLE_EQ(t.printableWidth(), 210 - 25);
    // One undo restores A4, so the whole setup is a single step.
    d->document()->undoStack()->undo();
    EXPECT_TRUE(d->document()->layout().pageSize.isEquivalentTo(QPageSize(QPageSize::A4)));
}

TEST_F(DesignerTest, UnreadableTemplateIsReportedAndTheBuiltInLayoutOffered)
{
    const DesignerContext sale = voucherDesignContext(VoucherKind::Sale);
    QFile broken(sale.path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // A JSON text cut off inside the bands array, so the file cannot be parsed.
    broken.write("{\"format\": \"jxc-report\", \"bands\": [");
    broken.close();
    bool replaced = false;
    // The recorder answers the single question with No. read then returns nothing, reports the
    // path and leaves the broken file's bytes as they are.
    msgs.answers = {MsgAnswer::No};
    EXPECT_FALSE(ReportDesigner::read(sale, nullptr, &replaced).has_value());
    ASSERT_EQ(msgs.messages.size(), 1);
    EXPECT_TRUE(msgs.last().contains(QDir::toNativeSeparators(sale.path))) << msgs.last().toStdString();
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("无法读取")));
    EXPECT_EQ(bytes(sale.path), QByteArray("{\"format\": \"jxc-report\", \"bands\": [")); // nothing written

    // Answering Yes returns the built-in sale layout and sets replaced.
    msgs.answers = {MsgAnswer::Yes};
    const auto offered = ReportDesigner::read(sale, nullptr, &replaced);
    ASSERT_TRUE(offered.has_value());
    EXPECT_TRUE(replaced);
    EXPECT_EQ(*offered, VoucherLayout::build(VoucherKind::Sale));

    // A list print without a designed copy starts from its built-in layout, unasked.
    msgs.messages.clear();
    const ReportTemplate tags = builtinlists::priceTags();
    // With the installed copy removed, read returns the built-in layout without asking a question
    // or setting replaced.
    QFile::remove(ReportFiles::listPath(tags.name));
    EXPECT_EQ(ReportDesigner::read(listDesignContext(tags), nullptr, &replaced), tags);
    EXPECT_FALSE(replaced);
    EXPECT_TRUE(msgs.messages.isEmpty());
}

TEST_F(DesignerTest, ClosingAChangedLayoutAsksToSave)
{
    auto d = designer(VoucherKind::StockTaking);
    const QByteArray shipped = bytes(ReportFiles::voucherPath(VoucherKind::StockTaking));
    select(*d, {{d->document()->targetBand(), 0}});
    d->nudge(1, 0, false);
    // Answering Cancel to the save question writes nothing, so the file keeps its shipped bytes.
    msgs.answers = {MsgAnswer::Cancel};
    d->reject();
    EXPECT_EQ(msgs.last(), QStringLiteral("报表模板已修改，是否保存？"));
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(bytes(ReportFiles::voucherPath(VoucherKind::StockTaking)), shipped);
    // Answering Yes saves the layout. The file then loads equal to the document, which is no
    // longer marked modified.
    msgs.answers = {MsgAnswer::Yes};
    d->reject();
    const auto saved = ReportTemplate::load(ReportFiles::voucherPath(VoucherKind::StockTaking));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(*saved, d->document()->layout());
    EXPECT_FALSE(d->document()->isModified());
}

TEST_F(DesignerTest, PreviewPrintsTheLayoutWithSampleData)
{
    auto d = designer(VoucherKind::Sale);
    QString texts;
    QStringList errors;
    // The handler stands in for the preview window and captures the first page's texts and the
    // report's errors. The fixture clears it in TearDown because it refers to these locals.
    Report::setPreviewHandler([&](const Report &r) {
        texts = r.pageTexts(0).join(u'\n');
        errors = r.errors();
    });
    trigger(*d, QStringLiteral("actionPreview"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
    // Texts that must come from the layout and its sample data, including customer and goods
    // names, a voucher number and amounts.
    for (const char *expected : {"商品销售单", "示例客户", "螺丝刀", "电钻", "XS130521010001", "8.00", "7.20"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << "\n" << texts.toStdString();
}

// The data tree puts a variable into the chosen text (double-click) or, dropped on a band,
// makes a text of it there.
TEST_F(DesignerTest, DataTreeInsertsIntoTheChosenTextOrDropsANewText)
{
    auto d = designer(VoucherKind::Sale);
    d->resize(1300, 720);
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    const ObjectRef title = find(d->document()->layout(), QStringLiteral("商品销售单"));
    select(*d, {title});
    auto *tree = d->findChild<QTreeWidget *>(QStringLiteral("treeData"));
    const QList<QTreeWidgetItem *> found = tree->findItems(QStringLiteral("khName"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    tree->scrollToItem(found.first());
    const QPoint at = tree->visualItemRect(found.first()).center();
    // The click selects the item first, then the double-click appends its variable to the chosen
    // text.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(d->document()->object(title)->text, QStringLiteral("商品销售单[khName]"));

    // Dropped 30 mm right and 4 mm down in the master band.
    int master = 0;
    // Finds the index of the first master data band.
    while (d->document()->layout().bands[master].type != BandType::MasterData)
        ++master;
    const double u = designerUnitsPerMm();
    BandItem *band = d->scene()->bandItem(master);
    d->view()->ensureVisible(band);
    const QPoint drop = d->view()->mapFromScene(band->mapToScene(QPointF(30 * u, 4 * u)));
    QMimeData data;
    // The drop carries the designer's own text MIME type with a dataset field expression as its
    // text.
    data.setData(DesignerView::kTextMime, QByteArray("[frxDBDataset1.\"g_sptm\"]"));
    // The enter event is sent before the drop so the viewport accepts the drag, as it would during
    // a real one.
    QDragEnterEvent enter(drop, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(d->view()->viewport(), &enter);
    QDropEvent dropped(drop, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(d->view()->viewport(), &dropped);
    const ReportObject &made = d->document()->layout().bands[master].objects.back();
    EXPECT_EQ(made.text, QStringLiteral("[frxDBDataset1.\"g_sptm\"]"));
    // The new text's top left is the drop point in band millimetres, 30 by 4, and it becomes the
    // only chosen object.
    EXPECT_EQ(made.rect.topLeft(), QPointF(30, 4));
    EXPECT_EQ(d->document()->selection().objects, (QVector<ObjectRef>{{master, int(d->document()->layout().bands[master].objects.size()) - 1}}));
    d->document()->markSaved();
    d->close();
}

// A picture object shows the goods picture of each line, in proportion; one that cannot be
// read is reported.
TEST_F(DesignerTest, PictureObjectsDrawTheirFileAndSurviveTheFile)
{
    QDir().mkpath(m_settings.programFolder + QStringLiteral("/picture"));
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    // A 40 x 20 red image named after the first row's g_sn. No file exists for the second row.
    ASSERT_TRUE(red.save(m_settings.programFolder + QStringLiteral("/picture/10010001.png")));

    ReportTemplate t;
    t.name = QStringLiteral("图片");
    ReportBand &band = t.addBand(BandType::MasterData, 30, kVoucherDataset);
    ReportObject picture;
    picture.kind = ReportObject::Kind::Picture;
    picture.rect = QRectF(10, 5, 40, 20);
    // The file name comes from each row's g_sn, so the first row gives picture/10010001.png.
    picture.picture = QStringLiteral("picture/[frxDBDataset1.\"g_sn\"].png");
    picture.align = Qt::AlignLeft | Qt::AlignTop;
    picture.frame = FrameAll;
    band.objects.push_back(picture);
    const QString file = m_settings.programFolder + QStringLiteral("/picture.jxr");
    ASSERT_TRUE(t.save(file));
    const auto loaded = ReportTemplate::load(file);
    ASSERT_TRUE(loaded.has_value());
    // Saving and then loading must give back an equal template, including the picture fields.
    EXPECT_EQ(*loaded, t);

    const Recordset rows(nullptr, {{QStringLiteral("g_sn"), QString(), QStringLiteral("g_sn"), ColumnType::Text}},
                         {{QStringLiteral("10010001")}, {QStringLiteral("10010002")}});
    // Two rows print the 30 mm master band twice, one below the other.
    ReportRenderer r(*loaded, {}, {{kVoucherDataset, ReportDataset::allRows(&rows, 2)}});
    r.layout(loaded->paperSize());
    // The page is drawn at 2 pixels per millimetre, so 210 x 297 mm becomes 420 x 594 pixels.
    QImage page(210 * 2, 297 * 2, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    r.paintPage(painter, 0, 2);
    painter.end();
    // first row, 2 dots a mm: the picture fills 40 x 20 mm from (10 + 10, 10 + 5)
    EXPECT_EQ(page.pixelColor(2 * 30, 2 * 25), QColor(Qt::red));
    // 55 mm is 30 mm lower, inside the second band's picture rect.
    EXPECT_EQ(page.pixelColor(2 * 30, 2 * 55), QColor(Qt::white)); // the second row's is missing
    // The missing file produces exactly one error, and the error names that file.
    ASSERT_EQ(r.errors().size(), 1);
    EXPECT_TRUE(r.errors().first().contains(QStringLiteral("10010002.png"))) << r.errors().first().toStdString();
}

} // namespace
