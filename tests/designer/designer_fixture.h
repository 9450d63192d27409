/*
 * A gtest fixture built on DocFixture for designer tests. SetUp runs the base setup, routes
 * MessageService to the recording msgs and copies the shipped .jxr templates from the source tree
 * into the program folder's report/ and report/lists/. TearDown clears the preview handler and the
 * message service before the base teardown. The helpers read a file's bytes, build source-tree
 * paths and print a layout to PDF text for comparison.
 */
#pragma once

#include "docflow/doc_fixture.h"
#include "support/pdf_text.h"

#include "common/services.h"
#include "report_designer/design_context.h"
#include "report_designer/report_designer.h"
#include "ui/message_service.h"
#include "ui/report.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace jxc::test {

// Books with the shipped templates in the program folder's report/, messages recorded.
class DesignerFixture : public DocFixture
{
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        // The recorder is registered after the base setup and unregistered in TearDown before msgs
        // is destroyed.
        MessageService::setInstance(&msgs);
        installShippedTemplates();
    }
    void TearDown() override
    {
        // This is cleared so that a handler a test installed, which may refer to that test's
        // locals, does not outlive the test.
        Report::setPreviewHandler({});
        MessageService::setInstance(nullptr);
        DocFixture::TearDown();
    }

    static QString source(const QString &relative) { return QStringLiteral(JXC_REPORT_SOURCE "/") + relative; }

    void installShippedTemplates()
    {
        const QDir from(QStringLiteral(JXC_REPORT_SOURCE));
        const QDir to(m_settings.programFolder + QStringLiteral("/report"));
        QDir().mkpath(to.filePath(QStringLiteral("lists")));
        // The empty string copies the top folder's templates and "lists/" copies the subfolder's.
        // QFile::copy refuses an existing target, so any failed copy aborts the setup and names
        // the file.
        for (const QString &dir : {QString(), QStringLiteral("lists/")}) {
            for (const QString &f : QDir(from.filePath(dir)).entryList({QStringLiteral("*.jxr")}, QDir::Files))
                ASSERT_TRUE(QFile::copy(from.filePath(dir + f), to.filePath(dir + f))) << f.toStdString();
        }
    }

    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        // A missing or unreadable file gives an empty array, which callers check for.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A layout printed with a context's sample data, as PDF text; the print time removed
    // (two prints a second apart differ there).
    QString printedText(const ReportTemplate &layout, const DesignerContext &c, const QString &name)
    {
        Report r(layout);
        for (const ReportVariableInfo &v : c.variables)
            r.setTextVariable(v.name, c.sampleValues.value(v.name));
        r.setDataset(c.dataset, c.sampleRows.get());
        const QString pdf = m_settings.programFolder + u'/' + name + QStringLiteral(".pdf");
        QString error;
        EXPECT_TRUE(r.exportPdf(pdf, &error)) << error.toStdString();
        // Every hh:mm:ss-like run, such as 10:42:07, is removed so that prints made seconds apart
        // compare equal.
        return pdfText(pdf).remove(QRegularExpression(QStringLiteral("\\d\\d:\\d\\d:\\d\\d")));
    }

    RecordingMessageService msgs;
};

} // namespace jxc::test
