#pragma once

#include <QString>

namespace jxc {

// Passwords of operators. Every place that takes a typed password (login, lock screen,
// password change, operators window) cleans it with cleanPassword and compares or stores
// it only through these functions, so all of them agree on every character.

// The one cleaning rule: blanks trimmed, then safeText.
QString cleanPassword(const QString &typed);

// Salted Argon2id hash of an already cleaned password; the empty password stays empty
// ("no password set").
QString hashPassword(const QString &cleaned);

// True when the cleaned password matches the stored value: an empty stored value only
// matches the empty password; a stored hash is verified; any other stored value is an
// old plain-text password and is compared as text.
bool verifyPassword(const QString &cleaned, const QString &stored);

// True when the stored value is not a hash made by hashPassword (and not empty).
bool isPlainStoredPassword(const QString &stored);

// Cost of the hash. Interactive is the only strength the program uses; tests may lower it
// to keep thousands of hashes fast.
enum class HashStrength { Interactive, Minimum };
void setHashStrength(HashStrength strength);

} // namespace jxc
