#include "platform/db/storage_errors.h"

#include "platform/log.h"

namespace platform::db {

namespace {

const QString kNothingSaved = QStringLiteral("変更は保存されていません。");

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
    const QString waited = seconds > 0 ? QStringLiteral("%1秒").arg(seconds) : QStringLiteral("時間内に");
    switch (f) {
    case StorageFailure::DiskFull:
        return QStringLiteral("ディスクの空き容量が足りないため、データベースに書き込めませんでした。") + kNothingSaved;
    case StorageFailure::ReadOnly:
        return QStringLiteral("データベースのファイルが読み取り専用のため、書き込めませんでした。") + kNothingSaved;
    case StorageFailure::IoError:
        return QStringLiteral("ディスクの読み書きでエラーが発生したため、データベースを更新できませんでした。") + kNothingSaved;
    case StorageFailure::Busy:
        return QStringLiteral("タイムアウトに達しました。他のユーザーがデータベースを使用中のため、%1待っても処理できませんでした。")
                   .arg(waited)
            + kNothingSaved;
    case StorageFailure::CommandTimeout:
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

} // namespace platform::db
