#pragma once

#include "common/services.h"
#include "common/session_context.h"

namespace jxc::test {

// The seeded operator "admin" (role 100001 holds every right); with loadParams the
// parameters as a login reads them.
inline void signInAsAdmin(bool loadParams = true)
{
    session() = SessionContext{};
    session().adminName = QStringLiteral("admin");
    session().roleSn = QStringLiteral("100001");
    if (loadParams)
        loadSessionParams();
}

} // namespace jxc::test
