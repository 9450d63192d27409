#pragma once

#include <QString>
#include <vector>

namespace jxc::cli {

// One command of jxc-cli: its name, how it is called and what it does. Every command and
// option is described here once; --help, COMMAND --help and the usage message print them.
struct CommandHelp {
    const char *name;     // "doc"
    const char *synopsis; // one or more lines "jxc-cli doc new KIND ..."
    const char *text;     // what it does, its options
};

const std::vector<CommandHelp> &commandHelp();
// The whole help: every command, the exit codes and the engines.
QString helpText();
// One command's help with the exit codes; "" for a name that is no command.
QString commandHelpText(const QString &name);

} // namespace jxc::cli
