/*
 * Registers the six account windows through a caller-supplied adder. Four entry windows, one per
 * EntryKind, and two ledger windows are each added under their spec's window name, with a factory
 * that builds the window on demand.
 */
#include "accounts/ui/accounts_windows.h"

#include "accounts/ui/entry_window.h"
#include "accounts/ui/ledger_window.h"

namespace jxc {

void registerAccountsWindows(const AccountsWindowAdder &add)
{
    for (EntryKind kind : {EntryKind::Receivable, EntryKind::Collection, EntryKind::Payable, EntryKind::Payment})
        add(EntryKindSpec::of(kind).windowName, [kind](QWidget *p) -> QDialog * { return new EntryWindow(kind, p); });
    // The lambdas capture pointers to the static specs, which stay valid after registration
    // returns.
    for (const LedgerViewSpec *spec : {&LedgerViewSpec::customers(), &LedgerViewSpec::suppliers()})
        add(spec->windowName, [spec](QWidget *p) -> QDialog * { return new LedgerWindow(*spec, p); });
}

} // namespace jxc
