/*
 * Recognises Jet files by their first bytes and has a separate program copy them into an SQLite
 * file, turning each failure it detects into an Error.
 */
#include "platform/jet/jet_file.h"

#include "platform/error.h"
#include "platform/jet/jet_header.h"
#include "platform/process_start.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform::jet {

bool IsJetFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // A file shorter than the header yields fewer bytes, and HasJetHeader() then answers false.
    const QByteArray head = f.read(qint64(kJetMagicSize));
    return HasJetHeader(head.constData(), std::size_t(head.size()));
}

QString JetCopyProgram()
{
    const QString name = QStringLiteral("tev_jetcopy");
    // applicationDirPath() needs an application object, so without one the built path is used.
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
        if (QFileInfo(beside).isExecutable())
            return beside;
    }
#ifdef TEV_JETCOPY_BUILT
    return QStringLiteral(TEV_JETCOPY_BUILT);
#else
    return {};
#endif
}

QString UnreadableText(const QString& jetFile)
{
    return QStringLiteral("旧バージョンのファイルを読めません。\n%1").arg(QDir::toNativeSeparators(jetFile));
}

void CopyJetToSqlite(const QString& jetFile, const QString& sqliteFile, const JetCopyRun& run)
{
    // Does not return: it removes a partial copy and throws, so the steps below need no else
    // branch.
    const auto refuse = [&] {
        QFile::remove(sqliteFile);
        throw Error(err::CannotOpen, UnreadableText(jetFile), QStringLiteral("CopyJetToSqlite"));
    };
    // The old copy must go first, as the program creates its output exclusively and fails on an
    // existing file.
    if (QFile::exists(sqliteFile) && !QFile::remove(sqliteFile))
        throw Error(err::CannotOpen, QStringLiteral("ファイル '%1' を作成できません。").arg(sqliteFile),
                    QStringLiteral("CopyJetToSqlite"));
    if (!IsJetFile(jetFile))
        refuse();
    // names the program would take for options never reach it
    const QString in = QFileInfo(jetFile).absoluteFilePath();
    // An absolute path does not begin with "-".
    const QString out = QFileInfo(sqliteFile).absoluteFilePath();
    WaitedProgram program;
    if (!program.start(run.program, {in, out}))
        refuse();
    if (program.wait(run.timeLimitMs) != 0)
        refuse();
    // Exit status 0 alone is not enough; the copy must be there as well.
    if (!QFileInfo(out).isFile())
        refuse();
}

} // namespace platform::jet
