/*
 * Edits the shared notes file as rich text. On each show the editor is reset to a default format
 * and filled from note.rtf; any way of closing writes it back as RTF through a QSaveFile. The
 * toolbar and the editor mirror each other: a control change merges a char format into the
 * selection and the typing format, and a cursor move reports its format back to the controls.
 * m_updating breaks that loop, because setting a control from code fires the same signals a user
 * does. F5 and the find button search from the start of the document.
 */
#include "app/tf_bqjl.h"

#include "app/program_files.h"
#include "app/rtf.h"
#include "ui/message_service.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace jxc {

namespace {
// The default family is used at reset and is added first to the font list, so index 0 of the font
// box is always this family.
const QString kDefaultFont = QStringLiteral("宋体");
constexpr int kDefaultSize = 12;

// One entry of the colour list: a UTF-8 caption and its 0xRRGGBB value.
struct NamedColour {
    const char *name;
    QRgb rgb;
};
// Index 0 is black, which formActivate relies on when it resets the colour box to index 0.
const NamedColour kColours[] = {
    {"黑色", 0x000000}, {"红色", 0xff0000}, {"绿色", 0x008000}, {"蓝色", 0x0000ff}, {"黄色", 0xffff00},
    {"紫色", 0x800080}, {"灰色", 0x808080}, {"栗色", 0x800000}, {"橄榄色", 0x808000}, {"海军蓝", 0x000080},
    {"青色", 0x008080}, {"银色", 0xc0c0c0}, {"橙色", 0xff8000}, {"白色", 0xffffff},
};

// Makes a checkable one-letter tool button for bold, italic or underline, at least 28 pixels wide.
QToolButton *toggle(const char *name, const char *text, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QLatin1String(text));
    b->setCheckable(true);
    b->setMinimumWidth(28);
    return b;
}
} // namespace

TF_Bqjl::TF_Bqjl(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Bqjl"));
    setWindowTitle(QStringLiteral("便签记录"));
    setModal(true);
    resize(760, 540);

    m_comFont = new QComboBox(this);
    m_comFont->setObjectName(QStringLiteral("comFont"));
    // Editable, so a family typed in by hand can also be applied through textActivated.
    m_comFont->setEditable(true);
    m_comFont->addItem(kDefaultFont);
    // The default family is skipped here so it appears only once, at the top.
    for (const QString &family : QFontDatabase::families())
        if (family != kDefaultFont)
            m_comFont->addItem(family);
    m_comFont->setMinimumWidth(160);

    m_comSize = new QComboBox(this);
    m_comSize->setObjectName(QStringLiteral("comSize"));
    // Each item carries its point size as data; findData looks sizes up by that value, not by
    // position.
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        m_comSize->addItem(QString::number(s), s);

    m_comColor = new QComboBox(this);
    m_comColor->setObjectName(QStringLiteral("comColor"));
    for (const NamedColour &c : kColours) {
        QPixmap swatch(14, 14);
        swatch.fill(QColor::fromRgb(c.rgb));
        // Each colour gets a 14×14 swatch icon, and the QColor is stored as item data for the
        // colour handler to read back.
        m_comColor->addItem(QIcon(swatch), QString::fromUtf8(c.name), QColor::fromRgb(c.rgb));
    }

    m_btnBold = toggle("btnBold", "B", this);
    QFont bf = m_btnBold->font();
    bf.setBold(true);
    m_btnBold->setFont(bf);
    m_btnItalic = toggle("btnItalic", "I", this);
    QFont itf = m_btnItalic->font();
    itf.setItalic(true);
    m_btnItalic->setFont(itf);
    m_btnUnderline = toggle("btnUnderline", "U", this);
    QFont uf = m_btnUnderline->font();
    uf.setUnderline(true);
    m_btnUnderline->setFont(uf);

    m_btnTime = new QPushButton(QStringLiteral("插入时间"), this);
    m_btnTime->setObjectName(QStringLiteral("btnTime"));
    // Not auto-default, so pressing Enter in the find box does not insert a time stamp.
    m_btnTime->setAutoDefault(false);

    m_bqNote = new QTextEdit(this);
    m_bqNote->setObjectName(QStringLiteral("bqNote"));
    m_bqNote->setAcceptRichText(true);

    m_tFind = new QLineEdit(this);
    m_tFind->setObjectName(QStringLiteral("tFind"));
    m_btnFind = new QPushButton(QStringLiteral("查找(F5)"), this);
    m_btnFind->setObjectName(QStringLiteral("btnFind"));
    // Likewise not auto-default; a search comes from a click or from F5.
    m_btnFind->setAutoDefault(false);

    auto *tools = new QHBoxLayout;
    tools->addWidget(new QLabel(QStringLiteral("字体："), this));
    tools->addWidget(m_comFont);
    tools->addWidget(new QLabel(QStringLiteral("字号："), this));
    tools->addWidget(m_comSize);
    tools->addWidget(new QLabel(QStringLiteral("颜色："), this));
    tools->addWidget(m_comColor);
    tools->addWidget(m_btnBold);
    tools->addWidget(m_btnItalic);
    tools->addWidget(m_btnUnderline);
    tools->addWidget(m_btnTime);
    tools->addStretch();

    auto *find = new QHBoxLayout;
    find->addWidget(new QLabel(QStringLiteral("请输入要查找的文字信息："), this));
    find->addWidget(m_tFind, 1);
    find->addWidget(m_btnFind);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_bqNote, 1);
    layout->addLayout(find);

    // This handler needs no m_updating guard, because textActivated fires only on a user's choice,
    // not on setCurrentIndex or setCurrentText.
    connect(m_comFont, &QComboBox::textActivated, this, [this](const QString &family) {
        QTextCharFormat f;
        f.setFontFamilies({family});
        mergeFormat(f);
    });
    // currentIndexChanged also fires on changes made from code, hence the guard. The size comes
    // from the item data: choosing "14" gives 14 points.
    connect(m_comSize, &QComboBox::currentIndexChanged, this, [this](int) {
        if (m_updating)
            return;
        QTextCharFormat f;
        f.setFontPointSize(m_comSize->currentData().toInt());
        mergeFormat(f);
    });
    connect(m_comColor, &QComboBox::currentIndexChanged, this, [this](int) {
        if (m_updating)
            return;
        QTextCharFormat f;
        f.setForeground(m_comColor->currentData().value<QColor>());
        mergeFormat(f);
    });
    // setChecked from showFormat or formActivate fires toggled too; the guard keeps those calls
    // from being written back into the text.
    connect(m_btnBold, &QToolButton::toggled, this, [this](bool on) {
        if (m_updating)
            return;
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeFormat(f);
    });
    connect(m_btnItalic, &QToolButton::toggled, this, [this](bool on) {
        if (m_updating)
            return;
        QTextCharFormat f;
        f.setFontItalic(on);
        mergeFormat(f);
    });
    connect(m_btnUnderline, &QToolButton::toggled, this, [this](bool on) {
        if (m_updating)
            return;
        QTextCharFormat f;
        f.setFontUnderline(on);
        mergeFormat(f);
    });
    // When the caret moves into text with another format, showFormat brings the controls in line
    // with it.
    connect(m_bqNote, &QTextEdit::currentCharFormatChanged, this, &TF_Bqjl::showFormat);
    connect(m_btnTime, &QPushButton::clicked, this, &TF_Bqjl::insertTimeStamp);
    connect(m_btnFind, &QPushButton::clicked, this, &TF_Bqjl::search);
}

// Built from programFolder on each call, so it follows wherever that folder is.
QString TF_Bqjl::noteFile()
{
    return programFolder() + QStringLiteral("/note.rtf");
}

// The editor is reloaded on every show, not only the first, so each opening starts from what is on
// disk.
void TF_Bqjl::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    formActivate();
}

void TF_Bqjl::formActivate()
{
    // The reset below calls setCurrentIndex and setChecked, which fire the handlers; the flag
    // stops them from merging formats into the emptied editor.
    m_updating = true;
    m_bqNote->clear();
    QFont base(kDefaultFont);
    base.setPointSize(kDefaultSize);
    // Both the document's default font and the current char format are set, so newly typed text
    // and text without its own font come out in the default.
    m_bqNote->document()->setDefaultFont(base);
    QTextCharFormat f;
    f.setFontFamilies({kDefaultFont});
    f.setFontPointSize(kDefaultSize);
    f.setForeground(QColor(Qt::black));
    m_bqNote->setCurrentCharFormat(f);
    m_comFont->setCurrentIndex(0);
    // The index is found by the stored size; 12 is in the list, so this lands on the "12" item.
    m_comSize->setCurrentIndex(m_comSize->findData(kDefaultSize));
    m_comColor->setCurrentIndex(0);
    m_btnBold->setChecked(false);
    m_btnItalic->setChecked(false);
    m_btnUnderline->setChecked(false);
    m_updating = false;

    // A missing notes file is not reported: the editor stays empty.
    QFile file(noteFile());
    if (file.open(QIODevice::ReadOnly))
        rtfToDocument(file.readAll(), m_bqNote->document());
    // The caret goes to the top so the start of the notes is in view.
    m_bqNote->moveCursor(QTextCursor::Start);
    m_tFind->clear();
}

// QSaveFile writes to a temporary file and replaces note.rtf only on commit, so a failed save
// leaves the old notes on disk.
QString TF_Bqjl::saveNote()
{
    QSaveFile file(noteFile());
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray rtf = documentToRtf(*m_bqNote->document());
    // A short write also counts as failure; the || then skips commit, and the uncommitted
    // temporary file is dropped.
    if (file.write(rtf) != rtf.size() || !file.commit())
        return file.errorString();
    return {};
}

// The notes are saved on every way of closing. When the file cannot be written the
// window says so and stays open unless the user lets the changes go.
void TF_Bqjl::done(int result)
{
    const QString error = saveNote();
    // A No answer returns before QDialog::done, so the dialog stays open with the edits; Yes
    // closes it and the edits are lost.
    if (!error.isEmpty()
        && !askYesNo(QStringLiteral("便签记录没有保存，文件“%1”无法写入：%2\r\n\r\n仍要关闭吗？关闭后本次修改将丢失。")
                         .arg(QDir::toNativeSeparators(noteFile()), error),
                     this))
        return;
    QDialog::done(result);
}

void TF_Bqjl::mergeFormat(const QTextCharFormat &format)
{
    // The selected text is reformatted through the cursor, and mergeCurrentCharFormat sets the
    // format for what is typed next, so a change reaches both the selection and later typing.
    QTextCursor cursor = m_bqNote->textCursor();
    cursor.mergeCharFormat(format);
    m_bqNote->mergeCurrentCharFormat(format);
    // Focus goes back to the editor so typing can go on right after using a control.
    m_bqNote->setFocus();
}

void TF_Bqjl::showFormat(const QTextCharFormat &format)
{
    // Guarded, because each setChecked and setCurrentIndex below emits signals whose handlers
    // would otherwise merge the format back.
    m_updating = true;
    // Any weight from DemiBold up counts as bold, so semi-bold text also lights the B button.
    m_btnBold->setChecked(format.fontWeight() >= QFont::DemiBold);
    m_btnItalic->setChecked(format.fontItalic());
    m_btnUnderline->setChecked(format.fontUnderline());
    // The point size is cut to an int. A size not in the list, such as 13, leaves the size box as
    // it was.
    const int size = int(format.fontPointSize());
    const int sizeIndex = m_comSize->findData(size);
    if (sizeIndex >= 0)
        m_comSize->setCurrentIndex(sizeIndex);
    // Only the first family of the format is shown; an empty family list leaves the font box
    // unchanged.
    const QString family = format.fontFamilies().toStringList().value(0);
    if (!family.isEmpty())
        m_comFont->setCurrentText(family);
    m_updating = false;
}

void TF_Bqjl::insertTimeStamp()
{
    // A new cursor at position 0 is used rather than the caret, so the stamp always goes at the
    // head of the notes, whatever is selected.
    QTextCursor cursor(m_bqNote->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

void TF_Bqjl::search()
{
    // Leading and trailing spaces are dropped, and a blank box does nothing.
    const QString text = m_tFind->text().trimmed();
    if (text.isEmpty())
        return;
    // Each search starts at position 0 with the default flags, which ignore case, so pressing it
    // again finds the same first match.
    const QTextCursor found = m_bqNote->document()->find(text, 0);
    // With no match, the selection and focus stay as they were and no message appears.
    if (!found.isNull()) {
        m_bqNote->setTextCursor(found);
        m_bqNote->setFocus();
    }
}

void TF_Bqjl::keyPressEvent(QKeyEvent *event)
{
    // F5 is handled before the base class. Every other key goes the dialog's way, including Esc,
    // whose reject ends in done and so saves.
    if (event->key() == Qt::Key_F5) {
        search();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace jxc
