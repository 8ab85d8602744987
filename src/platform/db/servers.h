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
//   ShareRoot=/mnt/dbserver   ; see paths.h
//
// Passwords are never kept there; they come from the user's own store.
#include "platform/db/connection.h"

#include <QString>

namespace platform::db {

struct ServerMapping {
    Backend backend = Backend::Postgres;
    QString host;                 // empty: libpq's default
    int port = 5432;
    QString serverDatabase = QStringLiteral("tevqz");
    QString user;                 // empty: libpq's default (the login name)
};

// Connection settings template for `server`: backend, and for PostgreSQL
// host, port, server database and user; database, file and password are for
// the caller to fill. Throws Error(err::CannotOpen) for an empty name, a bad
// port or an unknown backend in the setting file.
ConnectionSettings serverSettings(const QString& server);
// True when `server` is "(local)" or the setting file has a section for it.
bool hasServerMapping(const QString& server);

// Writes or removes the mapping of a server name in the machine setting file
// (other keys of its section, such as ShareRoot, stay). False when the file
// cannot be written.
bool setServerMapping(const QString& server, const ServerMapping& mapping);
bool removeServerMapping(const QString& server);

} // namespace platform::db
