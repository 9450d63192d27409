/*
 * Declares a list of SharedQueryDef records, each pairing a name and UTF-8 text with a Conn value.
 */
#pragma once

#include <vector>

namespace jxc {

enum class Conn { Books, Registry, Spreadsheet };

struct SharedQueryDef {
    const char *name;
    Conn conn;
    const char *stored; // UTF-8
};

const std::vector<SharedQueryDef> &sharedQueryDefs();

} // namespace jxc
