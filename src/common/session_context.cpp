/*
 * Keeps one SessionContext for the program, made on first call.
 */
#include "common/session_context.h"

namespace jxc {

SessionContext &session()
{
    static SessionContext s;
    return s;
}

} // namespace jxc
