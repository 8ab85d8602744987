/*
 * Turns the volumes of an older save-format archive into one checked data file in a work folder of
 * its own. Take creates the FddSource before it writes to disk, so the object owns the folder from
 * the start: a refusal destroys both, a success hands both to the caller. The steps depend on
 * their order, since joining, unpacking, the name checks and the renaming each work on what the
 * step before left in the folder. The caller must keep the source alive for as long as the data
 * file is read.
 */
#include "exchange/older/vxm_source.h"

#include "exchange/older/vxm_data_file.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "projects/lha_service.h"
#include "projects/lzh_pieces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace modVer3Conv {

namespace {

const QString kJoinFailed = QStringLiteral("結合処理に異常が発生しました。最初からやり直してください");
const QString kExtractFailed = QStringLiteral("解凍処理に異常が発生しました。最初からやり直してください");

} // namespace

QString firstVolumeExtension(int kind)
{
    // Kinds 2, 3, 4 and 6 share "101", so the extension alone does not tell these masters apart.
    return kind == 0 ? QStringLiteral("001") : kind == 1 ? QStringLiteral("201") : kind == 5 ? QStringLiteral("301")
                                                                                           : QStringLiteral("101");
}

QString seriesPattern(int kind)
{
    // Must stay in step with firstVolumeExtension: Take checks the chosen file against that one
    // and joins the series by this one.
    return kind == 0 ? QStringLiteral("000") : kind == 1 ? QStringLiteral("200") : kind == 5 ? QStringLiteral("300")
                                                                                           : QStringLiteral("100");
}

QString PrefixRefusal(const QString& db, int versionCode)
{
    // Compared in upper case, so "q35_abc" counts as a Ver.3.5 name.
    const QString head = db.left(4).toUpper();
    switch (versionCode) {
    case 30:
        // Ver.3.2 names have no prefix to look for, so they are recognised by exclusion: "Q35_ABC"
        // is refused here, "ABC" passes.
        for (const char* p : {"K30_", "K35_", "K40_", "K50_", "Q35_", "Q40_", "Q50_", "T30_", "T40_"})
            if (head == QLatin1String(p))
                return QStringLiteral("この物件は Ver.3.2 形式のデータではありません。");
        return {};
    case 35: return head == u"Q35_" ? QString() : QStringLiteral("この物件は Ver.3.5 形式のデータではありません。");
    case 40: return head == u"Q40_" ? QString() : QStringLiteral("この物件は Ver.4 形式のデータではありません。");
    default: return QStringLiteral("この物件は旧バージョン形式のデータではありません。");
    }
}

FddSource::~FddSource()
{
    // An empty path means the current directory to QDir. The test keeps a source refused before
    // its folder was named from removing that directory.
    if (!folder_.isEmpty())
        QDir(folder_).removeRecursively();
}

FddSource::Taken FddSource::Take(const QString& firstVolume, int versionCode, int kind, const QString& localTemp, bool quiet)
{
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<FddSource> s(new FddSource);
    const auto refuse = [&](const QString& text, int icon) {
        if (!quiet)
            platform::msgBox(text, icon);
        s.reset(); // the work folder goes with it
        return Taken{nullptr, text};
    };
    const QFileInfo chosen(firstVolume);
    if (!chosen.isFile())
        return refuse(QStringLiteral("選択されたファイルは存在しません。フォルダを確認して下さい。"), 0);
    const QString ext = firstVolumeExtension(kind);
    if (chosen.suffix().toUpper() != ext)
        return refuse(QStringLiteral("拡張子が<.") + ext + QStringLiteral(">のファイルを選択してください。"), 0);
    QDir().mkpath(localTemp);
    s->folder_ = platform::paths::workFolderIn(localTemp, QStringLiteral("older"));
    // Creates the work folder and its subfolder in one call. Members are unpacked apart from the
    // joined archive, so the listing below holds nothing but members.
    if (!QDir().mkpath(s->folder_ + QStringLiteral("/LZH")))
        return refuse(kJoinFailed, 0);
    // 4: the volumes joined (a volume missing from an unfinished archive is
    // asked for by the join)
    if (lzhpieces::File_Joint(firstVolume, s->folder_, seriesPattern(kind)) != 0)
        return refuse(kJoinFailed, 0);
    // completeBaseName drops only the last extension: "A.B.001" is expected as "A.B.lzh".
    const QString archive = s->folder_ + u'/' + chosen.completeBaseName() + QStringLiteral(".lzh");
    if (!QFileInfo::exists(archive) || !lzhpieces::completeArchive(archive))
        return refuse(kJoinFailed, 0);
    // 6: unpacked into the folder's own extraction folder
    const QString lzh = s->folder_ + QStringLiteral("/LZH");
    // A true result means that the extraction failed.
    if (Module1::LzhExtract(nullptr, QStringLiteral("e"), archive, lzh))
        return refuse(kExtractFailed, 0);
    QFile::remove(archive);
    // 7: the first member must be a database's data or log file
    const QFileInfoList members = QDir(lzh).entryInfoList(QDir::Files, QDir::Name);
    if (members.isEmpty())
        return refuse(kExtractFailed, 0);
    // The list is sorted by name, so of "ABC.LDF" and "ABC.MDF" the log comes first. That is why
    // both suffixes are accepted here and the data file is looked up separately below.
    const QFileInfo first = members.first();
    const QString suffix = first.suffix().toUpper();
    if (suffix != u"MDF" && suffix != u"LDF")
        return refuse(QStringLiteral("このファイルは物件形式のデータではありません。.MDF") + first.filePath(), platform::mb::Critical);
    // 8: the version's name prefix
    const QString db = first.completeBaseName();
    if (const QString wrong = PrefixRefusal(db, versionCode); !wrong.isEmpty())
        return refuse(wrong + first.filePath(), platform::mb::Critical);
    // Reached with a blank name only for Ver.3.2, as the other versions have already refused it
    // for its missing prefix.
    if (db.trimmed().isEmpty())
        return refuse(QStringLiteral("このファイルは物件形式のデータではありません。.MDF") + first.filePath(), platform::mb::Critical);
    // 10: WK<db>; the data file must be one this system reads
    const QString mdf = lzh + QStringLiteral("/WK") + db + QStringLiteral(".MDF");
    QString found;
    // The base name must match exactly, while the suffix may be in either case.
    for (const QFileInfo& m : members)
        if (m.completeBaseName() == db && m.suffix().toUpper() == u"MDF")
            found = m.filePath();
    if (found.isEmpty())
        return refuse(QStringLiteral("このファイルは物件形式のデータではありません。.MDF") + lzh + u'/' + db + QStringLiteral(".MDF"),
                      platform::mb::Critical);
    // the refusal names the chosen volume and its member, not the work folder
    if (ForeignDataFileRefusal(found))
        return refuse(ForeignDataFileText(chosen.filePath() + QStringLiteral(" (") + first.fileName() + u')'),
                      platform::mb::Critical);
    if (!QFile::rename(found, mdf))
        return refuse(kExtractFailed, 0);
    // The log is optional: without a matching member the source is still accepted.
    for (const QFileInfo& m : members)
        if (m.completeBaseName() == db && m.suffix().toUpper() == u"LDF")
            QFile::rename(m.filePath(), lzh + QStringLiteral("/WK") + db + QStringLiteral(".LDF"));
    // Set only after every check has passed. db_ keeps the archive's own name, without the "WK"
    // that the file now carries.
    s->db_ = db;
    s->mdf_ = mdf;
    return Taken{std::move(s), {}};
}

} // namespace modVer3Conv
