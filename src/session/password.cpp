/*
 * Cleans, validates, hashes with Argon2id and verifies operator passwords through libsodium.
 * matchPassword is the entry for logins. It verifies the cleaned text against the stored value
 * and, failing that, tries the older cleaned forms. It also tells the caller when the stored value
 * should be replaced by a fresh hash. The hash cost is one process-wide setting that hashPassword
 * reads.
 */
#include "session/password.h"

#include "common/services.h"

#include <sodium.h>

#include <QByteArray>
#include <QStringList>
#include <algorithm>
#include <stdexcept>

namespace jxc {

namespace {

HashStrength g_strength = HashStrength::Interactive;

void initSodium()
{
    // sodium_init runs once per process; if it failed, every later call throws again.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium could not be initialised");
}

bool looksHashed(const QString &stored)
{
    // Argon2 strings made by crypto_pwhash_str_alg start with this prefix; any other non-empty
    // value is taken as plain text.
    return stored.startsWith(QLatin1String("$argon2"));
}

} // namespace

QString cleanPassword(const QString &typed)
{
    return typed.trimmed();
}

bool isRefusedPasswordChar(QChar c)
{
    // Only the control category is refused: tabs and line breaks, not spaces or punctuation.
    return c.category() == QChar::Other_Control;
}

bool hasRefusedPasswordChars(const QString &typed)
{
    const QString cleaned = cleanPassword(typed);
    return std::any_of(cleaned.cbegin(), cleaned.cend(), isRefusedPasswordChar);
}

NewPasswordFault newPasswordFault(const QString &typed)
{
    if (cleanPassword(typed).isEmpty())
        return NewPasswordFault::Empty;
    if (hasRefusedPasswordChars(typed))
        return NewPasswordFault::RefusedCharacters;
    return NewPasswordFault::None;
}

QString hashPassword(const QString &cleaned)
{
    // Keeps "no password set" as an empty stored value instead of a hash of the empty text.
    if (cleaned.isEmpty())
        return {};
    initSodium();
    const QByteArray utf8 = cleaned.toUtf8();
    unsigned long long ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    size_t mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (g_strength == HashStrength::Minimum) {
        ops = crypto_pwhash_OPSLIMIT_MIN;
        mem = crypto_pwhash_MEMLIMIT_MIN;
    }
    // Sized by crypto_pwhash_STRBYTES, which leaves room for the whole encoded string and its
    // terminator.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), ops, mem,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // The encoded hash is ASCII, so Latin-1 keeps it unchanged; verifyPassword reads it back with
    // toLatin1.
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &cleaned, const QString &stored)
{
    if (stored.isEmpty())
        return cleaned.isEmpty();
    if (!looksHashed(stored)) {
        const QByteArray a = cleaned.toUtf8();
        const QByteArray b = stored.toUtf8();
        initSodium();
        // Lengths are compared first because sodium_memcmp compares a fixed count of bytes; equal
        // lengths then go through its constant-time comparison.
        return a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
    }
    initSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = cleaned.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size()))
        == 0;
}

PasswordMatch matchPassword(const QString &typed, const QString &stored)
{
    const QString cleaned = cleanPassword(typed);
    if (verifyPassword(cleaned, stored))
        return isPlainStoredPassword(stored) ? PasswordMatch::NeedsRehash : PasswordMatch::Exact;
    // The old cleaning dropped "/", "^" and "`": a text holding them has no older form
    // that could stand for it alone.
    if (stored.isEmpty() || cleaned.contains(u'/') || cleaned.contains(u'^') || cleaned.contains(u'`'))
        return PasswordMatch::None;
    QStringList older;
    // Both older cleanings may give the same text, or the text unchanged. Only distinct forms that
    // differ from the cleaned text are tried, so when both leave "abc" as it is, nothing more is
    // verified.
    for (const QString &form : {safeText(cleaned), safeValue(cleaned)})
        if (form != cleaned && !older.contains(form))
            older << form;
    for (const QString &form : older)
        if (verifyPassword(form, stored))
            return PasswordMatch::NeedsRehash;
    return PasswordMatch::None;
}

bool isPlainStoredPassword(const QString &stored)
{
    return !stored.isEmpty() && !looksHashed(stored);
}

void setHashStrength(HashStrength strength)
{
    // Takes effect from the next hashPassword call; existing hashes carry their own cost in the
    // encoded string and still verify.
    g_strength = strength;
}

} // namespace jxc
