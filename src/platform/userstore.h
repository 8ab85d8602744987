#pragma once
// The per-user settings store (window positions, last choices and other
// per-user settings): application, section and key to text. One file per user,
// <config root>/settings.ini (see paths::configRoot), readable and writable
// by the user alone (mode 0600, its folder 0700). Sections are written as
// "[application\section]"; section and key names compare without letter
// case; the keys of a section keep the order in which they were first saved.
// Values are stored exactly (blanks, quotes, line breaks and any character
// survive), in UTF-8. Every write re-reads the file and replaces it
// atomically, so two windows saving in turn do not lose each other's keys.
#include <QList>
#include <QPair>
#include <QString>

namespace platform {

class UserStore {
public:
    // The store of the current user.
    UserStore();
    // A store in a given file (tests, tools).
    explicit UserStore(QString file);

    static QString defaultFile();
    const QString& file() const { return file_; }

    QString getSetting(const QString& app, const QString& section, const QString& key,
                       const QString& defaultValue = {}) const;
    bool saveSetting(const QString& app, const QString& section, const QString& key, const QString& value);
    // Keys and values of a section in saved order; empty when there is none.
    QList<QPair<QString, QString>> getAllSettings(const QString& app, const QString& section) const;
    // Deletes one key; with an empty key the whole section; with an empty
    // section every section of the application. Deleting what is not there
    // is not an error.
    bool deleteSetting(const QString& app, const QString& section = {}, const QString& key = {});

private:
    QString file_;
};

} // namespace platform
