#pragma once
// Which backend a server name stands for on this machine.
//
// By default "(local)" (any letter case or character width) is the embedded
// SQLite backend and any other name is a PostgreSQL server written `host` or
// `host:port` (`[v6 address]:port` too). The machine setting file
// (paths::machineSettingsFile(), servers.ini) may map any name, "(local)"
// included, in a section named after the server (matched by the width fold):
//
//   [(local)]
//   Backend=PostgreSQL        ; or SQLite
//   Host=dbserver             ; host name or socket folder; "host:port" allowed
//   Port=5432                 ; overrides a port written in Host
//   Database=tevqz            ; the server's one database
//   User=tev
//   SslMode=verify-full       ; require, verify-ca, verify-full or prefer (see below)
//   SslRootCert=/etc/tevqz/office-ca.crt ; the authority the server's certificate is checked against
//   ShareRoot=/mnt/dbserver   ; see paths.h
//
// A server reached over TCP never gets a password before it has proven
// itself: without SslMode it is connected with verify-full when the entry
// names SslRootCert, and otherwise with TLS required and channel binding
// required (SCRAM bound to the TLS channel, so no clear-text or MD5 password
// is ever sent); SslMode=require also requires channel binding. Only an
// entry that names SslMode=prefer keeps the plain connection to a server
// that declines TLS (ConnectionSettings::plainFallbackNamed). A socket folder
// (a Host beginning with "/" or "@", or none: libpq's socket) and
// "localhost" stay on this machine and keep the mode named, prefer when none.
//
// Passwords are never kept there; they come from the user's own store, and
// they go only to a server this file registers (a section of its name, or
// "(local)"): a name typed at sign-in that the file does not hold is
// refused before anything is sent to it.
#include "platform/db/connection.h"

#include <QString>

namespace platform::db {

struct ServerMapping {
    Backend backend = Backend::Postgres;
    QString host;                 // empty: libpq's default
    int port = 5432;
    QString serverDatabase = QStringLiteral("tevqz");
    QString user;                 // empty: libpq's default (the login name)
    QString sslMode = {};         // empty: not named (see above)
    QString sslRootCert = {};     // empty: libpq's default
};

// The TLS modes a server entry may name; anything else is refused.
bool isKnownSslMode(const QString& mode);

// Connection settings template for `server`: backend, and for PostgreSQL
// host, port, server database, user and the TLS settings above; database,
// file and password are for the caller to fill. Throws Error(err::CannotOpen) for an empty name, a bad
// port or an unknown backend in the setting file.
ConnectionSettings serverSettings(const QString& server);
// True when `server` is "(local)" or the setting file has a section for it:
// the servers a password may be sent to.
bool hasServerMapping(const QString& server);

// Writes or removes the mapping of a server name in the machine setting file
// (other keys of its section, such as ShareRoot, stay; an empty SslMode or
// SslRootCert is left out). False when the file cannot be written or the
// mode is not one an entry may name.
bool setServerMapping(const QString& server, const ServerMapping& mapping);
bool removeServerMapping(const QString& server);

} // namespace platform::db
