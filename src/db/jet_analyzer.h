#pragma once

#include "db/jet_ast.h"
#include "db/schema_info.h"

namespace jxc::jet {

// Rewrites a parsed statement so it keeps Jet's meaning on any target:
// - an alias of the select list used by a later item is replaced by its expression;
// - values written to money and bit columns are marked for conversion to their storage form;
// - a bit column compared with a value compares with that value's yes/no form.
// Refuses (SqlError naming `sql`) a tree nested deeper than kMaxNesting, or one that alias
// replacement would blow up past a size any real statement has.
void analyze(Statement &st, const SchemaInfo &schema, const QString &sql = {});

} // namespace jxc::jet
