/*
 * Copies the take-off tables into backup tables of the same database and back again, one
 * generation per minute key. Backup, deletion and restore all walk the list from CalcBackupTables,
 * so a table added there takes part in all three. A backup registers its key first and then copies
 * table by table; when a copy fails it removes the whole generation through CalcDataDelete, except
 * for the take-off lines, which may be left out. Backup reports its database errors in a box,
 * whereas deletion and restore throw them to the caller.
 */
#include "shell/calc_backup.h"
#include "shell/edition.h"

#include "common/progress.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "shell/table_copy.h"

namespace shell {

using platform::Value;
using platform::db::Connection;
namespace mb = platform::mb;

// Built once, on the first call. The backup name is the source name plus "Backup", so O_木材拾E9 goes
// to O_木材拾E9Backup. The backup's progress steps count on ten entries, and the backup and the
// restore pick out tables by these exact spellings, full-width characters included.
const std::vector<BackupTable>& CalcBackupTables()
{
    static const std::vector<BackupTable> tables = [] {
        std::vector<BackupTable> t;
        auto add = [&t](const char16_t* source, BackupGroup g) {
            const QString s = QString::fromUtf16(source);
            t.push_back({s, s + QStringLiteral("Backup"), g});
        };
        add(u"O_建具拾１", BackupGroup::Fittings);
        add(u"O_建具拾２", BackupGroup::Fittings);
        add(u"O_建具拾３", BackupGroup::Fittings);
        add(u"O_仕上ﾘｽﾄB1", BackupGroup::Finish);
        add(u"O_仕上ﾘｽﾄB2", BackupGroup::Finish);
        add(u"O_仕上拾Ｄ１", BackupGroup::Finish);
        add(u"O_仕上拾Ｄ９", BackupGroup::Finish);
        add(u"O_木材拾E1", BackupGroup::Timber);
        add(u"O_木材拾E9", BackupGroup::Timber);
        add(u"O_木材拾E91", BackupGroup::Timber);
        return t;
    }();
    return tables;
}

// 15 December 2026, 22:14 gives "2612152214". Every part has a fixed width, so sorting keys as
// text sorts them by time within one century; the search for the oldest generation relies on this.
QString GenerationKey(const QDateTime& when) { return when.toString(QStringLiteral("yyMMddHHmm")); }

QString GenerationText(const QString& key)
{
    // A key of any other length is shown as it stands, since the cuts below need exactly ten
    // characters.
    if (key.size() != 10)
        return key;
    return key.mid(0, 2) + QStringLiteral("年") + key.mid(2, 2) + QStringLiteral("月") + key.mid(4, 2) +
           QStringLiteral("日  ") + key.mid(6, 2) + QStringLiteral("時") + key.mid(8, 2) + QStringLiteral("分");
}

namespace {

// In the backup tables this column holds the key. The register Backup情報 has a column of the same
// name that holds the display text, with the key in キー.
const QString kGeneration = QStringLiteral("Backup日付");

bool backupSwitchedOff(Connection& c)
{
    auto rs = c.query(QStringLiteral("SELECT TOP 1 ﾊﾞｯｸｱｯﾌﾟﾓｰﾄﾞ FROM オプションＶ２"));
    // No row, or any value other than "1", leaves the backup on.
    return !rs->eof() && rs->value(0).toDisplayText() == QLatin1String("1");
}

} // namespace

BackupProgress SakJyohoProgress()
{
    BackupProgress p;
    p.show = [](const QString& caption, const QString& message) {
        progress::RunWindow& w = progress::runWindow();
        w.open(caption, false);
        w.setStep(message);
    };
    p.setValue = [](int value) { progress::runWindow().setBar1(value, 100); };
    p.close = [] { progress::runWindow().close(); };
    return p;
}

void CalcDataDelete(Connection& c, const QString& key)
{
    // CalcDataBackup also calls this inside its own register transaction, so transaction() can be
    // entered while another one is open. A key that matches nothing deletes nothing and raises no
    // error.
    shellcopy::transaction(c, [&] {
        c.execute(QStringLiteral("DELETE FROM Backup情報 WHERE キー = ?"), {Value(key)});
        for (const BackupTable& t : CalcBackupTables())
            c.execute(QStringLiteral("DELETE FROM %1 WHERE Backup日付 = ?").arg(shellcopy::quoted(t.backup)),
                      {Value(key)});
    });
}

bool CalcDataBackup(Connection& c, const QDateTime& now, const BackupProgress& progress, const CopyAttempt& attempt)
{
    // Taken once, so that all tables carry the same key even when the copying runs past the
    // minute.
    const QString key = GenerationKey(now);
    try {
        if (backupSwitchedOff(c))
            return false;
    } catch (const platform::Error&) {
        // An unreadable option leaves the backup on, as a missing row does.
    }
    if (progress.show)
        progress.show(QStringLiteral("準備処理"), QStringLiteral("計算準備処理中"));
    if (progress.setValue)
        progress.setValue(0);
    // Closes the progress window before the box appears, and returns false so that callers can end
    // with it. Each callback of progress may be empty and is tested before use.
    const auto fail = [&](const platform::Error& e, const QString& title) {
        if (progress.close)
            progress.close();
        shellcopy::showDbError(e, title);
        return false;
    };

    // The register first, with the room it needs, in one transaction: the same
    // minute again replaces that generation; otherwise the oldest goes when
    // three are kept. A failure removes nothing and copies nothing.
    try {
        shellcopy::transaction(c, [&] {
            if (!c.scalar(QStringLiteral("SELECT キー FROM Backup情報 WHERE キー = ?"), {Value(key)}).isEmpty()) {
                CalcDataDelete(c, key);
            } else {
                auto rs = c.query(QStringLiteral("SELECT キー FROM Backup情報 ORDER BY キー"));
                std::vector<QString> keys;
                for (; !rs->eof(); rs->moveNext())
                    keys.push_back(rs->value(0).toDisplayText());
                // The recordset is released before the DELETE statements run on the same
                // connection.
                rs.reset();
                // The keys come in ascending order, so the front is the oldest. With three kept,
                // one goes and the new one brings the register back to three.
                if (keys.size() >= 3)
                    CalcDataDelete(c, keys.front());
            }
            c.execute(QStringLiteral("INSERT INTO Backup情報 (キー, Backup日付) VALUES (?, ?)"),
                      {Value(key), Value(GenerationText(key))});
        });
    } catch (const platform::Error& e) {
        return fail(e, {});
    }

    // Each table in one statement of its own. The take-off lines, the
    // largest table, are tried again after a time-out (four attempts in all);
    // when they cannot be copied the box says so and the generation goes on
    // without them. Any other table that fails takes its generation with it.
    constexpr int kLineAttempts = 4;
    int n = 0;
    for (const BackupTable& t : CalcBackupTables()) {
        const bool lines = t.source == QStringLiteral("O_仕上拾Ｄ９");
        for (int tries = 1;; ++tries) {
            try {
                // Each attempt has its own transaction, so a failed one leaves no rows behind that
                // the next would duplicate.
                shellcopy::transaction(c, [&] {
                    if (attempt)
                        attempt(t, tries);
                    shellcopy::copyRows(c, t.source, t.backup, {}, {{kGeneration, Value(key)}});
                });
                break;
            } catch (const platform::Error& e) {
                if (!lines) {
                    try {
                        CalcDataDelete(c, key);
                    } catch (const platform::Error&) {
                        // The box shows the first failure.
                    }
                    return fail(e, {});
                }
                // Time-outs on attempts 1 to 3 go round again; the fourth, or any other error,
                // shows the box and moves on to the next table.
                if (e.info().number == platform::err::Timeout && tries < kLineAttempts)
                    continue;
                shellcopy::showDbError(e, QStringLiteral("modDBCommon BackupD9"));
                break;
            }
        }
        if (progress.setValue)
            progress.setValue(++n * 10);
    }
    return true;
}

bool CalcDataRestore(const app::AppState& s, Connection& c, const QString& key, bool fittings, bool finish,
                     bool timber)
{
    bool linesKept = false;
    shellcopy::transaction(c, [&] {
        const auto rows = [&](const QString& table, const QString& where, const std::vector<Value>& args) {
            return c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(shellcopy::quoted(table), where), args).toInt();
        };
        const QString ofKey = QStringLiteral(" WHERE Backup日付 = ?");
        // Counted before the loop, because the last test reads the live table that the loop would
        // empty. With no saved lines, 40 saved rows in the Ｄ１ backup and 1200 live lines, the live
        // lines stay and the result is true; with no live lines there is nothing to keep.
        linesKept = finish && rows(QStringLiteral("O_仕上拾Ｄ９Backup"), ofKey, {Value(key)}) == 0 &&
                    rows(QStringLiteral("O_仕上拾Ｄ１Backup"), ofKey, {Value(key)}) > 0 &&
                    rows(QStringLiteral("O_仕上拾Ｄ９"), {}, {}) > 0;
        for (const BackupTable& t : CalcBackupTables()) {
            const bool chosen = (t.group == BackupGroup::Fittings && fittings) ||
                                (t.group == BackupGroup::Finish && finish) ||
                                (t.group == BackupGroup::Timber && timber);
            if (!chosen || (linesKept && t.source == QStringLiteral("O_仕上拾Ｄ９")))
                continue;
            // The generation stamp belongs to the backup side and is not carried back. The columns
            // added next are left out of the insert, so they take their defaults.
            QStringList except{kGeneration};
            except << shell::RestoreLeavesAtDefault(s.kihonJohoOpt, t.source);
            // The whole table is emptied first, so the restore replaces rows and does not merge
            // them. A chosen table without saved rows for this key ends up empty.
            c.execute(QStringLiteral("DELETE FROM %1").arg(shellcopy::quoted(t.source)));
            shellcopy::copyRows(c, t.backup, t.source, except, {}, QStringLiteral("Backup日付 = ?"), {Value(key)});
        }
    });
    return linesKept;
}

std::vector<Generation> CalcGenerations(Connection& c)
{
    std::vector<Generation> r;
    // Sorting by the display text gives the same order as the key, because its two-digit parts
    // stand in the same places, from year to minute.
    auto rs = c.query(QStringLiteral("SELECT Backup日付, キー FROM Backup情報 ORDER BY Backup日付 DESC"));
    for (; !rs->eof(); rs->moveNext())
        r.push_back({rs->value(0).toDisplayText(), rs->value(1).toDisplayText()});
    return r;
}

} // namespace shell

namespace shell {

using platform::Value;

QString OtherProjectUser(app::AppState& s, const QString& projectDb)
{
    // Without a system connection the lock table cannot be read, and the answer is the same as
    // when nobody else is found.
    if (!s.cnSystem)
        return {};
    auto rs = s.cnSystem->query(QStringLiteral("SELECT ユーザー名 FROM 排他制御 WHERE 工事名称 = ? ORDER BY 登録順"),
                                {Value(projectDb)});
    for (; !rs->eof(); rs->moveNext()) {
        const QString user = rs->value(0).toDisplayText().trimmed();
        // The signed-in user's own rows are passed over; the name is trimmed first, so padding
        // blanks do not make it look like someone else.
        if (!app::sameLogin(user, s.loginName))
            return user;
    }
    return {};
}

} // namespace shell
