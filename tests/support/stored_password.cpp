/*
 * Trims a password's blanks, hashes it with libsodium at its lowest cost limits and puts the
 * program's marker in front.
 */
#include "support/stored_password.h"

#include "app/schema/procedures.h"

#include <sodium.h>

#include <QByteArray>
#include <stdexcept>

namespace testsupport {

QString storedPassword(const QString& password)
{
    // sodium_init gives 1 when the library was already started, so only a negative result is a
    // failure. The static keeps the result for later calls.
    static const int ready = sodium_init();
    if (ready < 0)
        throw std::runtime_error("libsodium did not start");
    QString plain = password;
    while (plain.startsWith(QLatin1Char(' ')))
        plain.remove(0, 1);
    while (plain.endsWith(QLatin1Char(' ')))
        plain.chop(1);
    const QByteArray bytes = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()), crypto_pwhash_OPSLIMIT_MIN,
                          crypto_pwhash_MEMLIMIT_MIN)
        != 0)
        throw std::runtime_error("libsodium could not hash a password");
    return QString::fromUtf16(schema::kPasswordMarker) + QString::fromLatin1(out);
}

} // namespace testsupport
