#pragma once

#include "docflow/document_flow.h"
#include "docflow/entry_terms.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace jxc::cli {

// The nine stock document kinds as the command line reaches them: by the window's code
// ("cgjh"), with the flow the window drives and the terms it enters a document on.
struct CliDocKind {
    QString code;
    EntryTerms terms;
    std::function<std::unique_ptr<DocumentFlow>()> make;
};

const std::vector<CliDocKind> &docKinds();
const CliDocKind *findDocKind(const QString &code);
// The kind whose numbers start with the number's prefix.
const CliDocKind *kindOfNumber(const QString &number);
QStringList docKindCodes();

} // namespace jxc::cli
