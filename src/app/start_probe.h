#pragma once

namespace jxc {

// With $JXC_EXIT_AT_LOGIN set, the program prints each message it shows and the login
// window's title to standard output, closes the messages and ends with 0 once the login
// window is up: an installed copy can be started unattended to see that it gets that far.
void installStartProbe();

} // namespace jxc
