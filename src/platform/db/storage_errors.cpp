/*
 * Turns a failure of the disk or of a database file into an Error that carries a Japanese sentence
 * for the user. For a database, storageError logs the native text, then builds the Error from
 * three lookups on the same StorageFailure: number, sentence and SQL state. fileError does the
 * same job for plain files from an errno value, with its own numbers and no SQL state.
 */
#include "platform/db/storage_errors.h"

#include "platform/log.h"
#include "platform/paths.h"

#include <cerrno>
#include <cstring>

namespace platform::db {

namespace {

const QString kNothingSaved = QStringLiteral("変更は保存されていません。");

// Several failures share a number: Busy and CommandTimeout both give err::Timeout, while DiskFull,
// ReadOnly and IoError all fall to the default and differ only by SQL state and text.
long numberOf(StorageFailure f)
{
    switch (f) {
    case StorageFailure::Busy:
    case StorageFailure::CommandTimeout:
        return err::Timeout;
    case StorageFailure::Damaged:
        return err::CannotOpen;
    default:
        return err::ErrorsInCommand;
    }
}

} // namespace

QString storageSqlState(StorageFailure f)
{
    // No default here, so a compiler that checks enum switches can point out an enumerator added
    // without a state; a value matching no case gives an empty string.
    switch (f) {
    case StorageFailure::DiskFull: return QStringLiteral("53100");
    case StorageFailure::ReadOnly: return QStringLiteral("25006");
    case StorageFailure::IoError: return QStringLiteral("58030");
    case StorageFailure::Busy:
    case StorageFailure::CommandTimeout: return QStringLiteral("HYT00");
    case StorageFailure::Damaged: return QStringLiteral("08001");
    }
    return {};
}

QString storageFailureText(StorageFailure f, int seconds, const QString& file)
{
    // 30 seconds gives "30秒"; 0 or less gives a phrase that already ends in its particle, to fit
    // before "待っても".
    const QString waited = seconds > 0 ? QStringLiteral("%1秒").arg(seconds) : QStringLiteral("時間内に");
    const QString named = file.isEmpty() ? QString() : QStringLiteral(" '%1' ").arg(file);
    switch (f) {
    case StorageFailure::DiskFull:
        return QStringLiteral("ディスクの空き容量が足りないため、データベース%1に書き込めませんでした。").arg(named) + kNothingSaved;
    case StorageFailure::ReadOnly:
        return (file.isEmpty() ? QStringLiteral("データベースのファイルが読み取り専用のため、書き込めませんでした。")
                               : QStringLiteral("データベースのファイル '%1' が読み取り専用のため、書き込めませんでした。").arg(file))
            + kNothingSaved;
    case StorageFailure::IoError:
        return QStringLiteral("ディスクの読み書きでエラーが発生したため、データベース%1を更新できませんでした。").arg(named) + kNothingSaved;
    case StorageFailure::Busy:
        return QStringLiteral("タイムアウトに達しました。他のユーザーがデータベースを使用中のため、%1待っても処理できませんでした。")
                   .arg(waited)
            + kNothingSaved;
    case StorageFailure::CommandTimeout:
        // The sentence puts "で" right after the time, so the fallback here must be the form
        // without "に".
        return QStringLiteral("タイムアウトに達しました。処理が%1で終わりませんでした。")
                   .arg(seconds > 0 ? waited : QStringLiteral("時間内"))
            + kNothingSaved;
    case StorageFailure::Damaged:
        return QStringLiteral("データベースのファイル '%1' は空か、壊れています。").arg(file) + kNothingSaved;
    }
    return {};
}

Error storageError(StorageFailure f, const QString& nativeText, const QString& source, long nativeCode, const QString& where,
                   int seconds, const QString& file)
{
    log::error(QStringLiteral("%1: %2 (%3, %4)").arg(source, nativeText, where).arg(nativeCode));
    return Error(ErrorInfo{numberOf(f), storageFailureText(f, seconds, file), source, storageSqlState(f), nativeCode});
}

Error fileError(const QString& shownFile, int errnum)
{
    // (a work copy or work folder named by what the user knows)
    const QString file = paths::userPathOf(shownFile);
    QString text;
    // 75 stands unless a case replaces it: EACCES and unlisted codes such as ENOENT keep it,
    // EDQUOT gives 61.
    long number = 75;
    switch (errnum) {
    case ENOSPC:
    case EDQUOT:
        number = 61;
        text = QStringLiteral("ディスクの空き容量が足りないため、ファイル '%1' を書き込めませんでした。").arg(file);
        break;
    case EROFS:
    case EACCES:
    case EPERM:
        text = QStringLiteral("ファイル '%1' の場所が読み取り専用のため、書き込めませんでした。").arg(file);
        break;
    case EIO:
        number = 57;
        text = QStringLiteral("ディスクの読み書きでエラーが発生したため、ファイル '%1' を読み書きできませんでした。").arg(file);
        break;
    default:
        // With errnum 0 there is no system reason to quote, so the bracketed part is left out.
        text = errnum == 0 ? QStringLiteral("ファイル '%1' を読み書きできませんでした。").arg(file)
                           : QStringLiteral("ファイル '%1' を読み書きできませんでした。(%2)").arg(file, QString::fromLocal8Bit(std::strerror(errnum)));
        break;
    }
    log::error(QStringLiteral("%1: %2").arg(file, QString::fromLocal8Bit(std::strerror(errnum))));
    return Error(number, text, QStringLiteral("file"));
}

} // namespace platform::db
