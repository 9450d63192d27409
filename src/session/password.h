#pragma once

#include <QString>

namespace jxc {

// Passwords of operators. Every place that takes a typed password (login, lock screen,
// password change, operators window) goes through these functions, so all of them agree
// on every character.

// The one cleaning rule: blanks around are trimmed; every other character is kept as
// typed and hashed. Passwords reach SQL only as hashes in bound values, so every printable
// character may be part of one ("a-(b)+/c"). Control characters are refused
// (newPasswordFault), never dropped, so two different passwords never become one.
QString cleanPassword(const QString &typed);

// True for a character a new password may not hold: a control character (a tab or line
// break pasted into the box), which nobody can type at the login again.
bool isRefusedPasswordChar(QChar c);
// True when the typed password holds such a character.
bool hasRefusedPasswordChars(const QString &typed);

enum class NewPasswordFault { None, Empty, RefusedCharacters };
// Why the typed text cannot become a password; None when it can.
NewPasswordFault newPasswordFault(const QString &typed);

// Salted Argon2id hash of a cleaned password; the empty password stays empty ("no
// password set").
QString hashPassword(const QString &cleaned);

// True when the cleaned password matches the stored value exactly: an empty stored value
// only matches the empty password; a stored hash is verified; any other stored value is
// an old plain-text password and is compared as text.
bool verifyPassword(const QString &cleaned, const QString &stored);

// How a typed password meets a stored value. Older books hold passwords that went through
// the search-key cleaning (a full stop stored as "。"), as plain text or hashed; these
// still open the account, and the caller then stores the hash of the text as typed.
enum class PasswordMatch { None, Exact, NeedsRehash };
PasswordMatch matchPassword(const QString &typed, const QString &stored);

// True when the stored value is not a hash made by hashPassword (and not empty).
bool isPlainStoredPassword(const QString &stored);

// Cost of the hash. Interactive is the only strength the program uses; tests may lower it
// to keep thousands of hashes fast.
enum class HashStrength { Interactive, Minimum };
void setHashStrength(HashStrength strength);

} // namespace jxc
