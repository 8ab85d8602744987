/*
 * Two dialog-driven runs turn older data files into current databases: V2DataIn makes a new
 * project and V2MstDataIn converts a master. Both take the same path: v2InputChooseFile yields a
 * file, the reader tells its kind, a database name is settled, a lock row is taken and the reader
 * converts. The project run gives its lock back before converting, because the creation takes
 * another one on the same name; the master run keeps its lock until the conversion has returned. A
 * refusal or a cancelled dialog ends either run by an early return.
 */
#include "projects/v2_input.h"

#include "app/locks.h"
#include "app/rights.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "projects/lha_service.h"
#include "projects/lzh_pieces.h"

#include <QFile>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace projects {

namespace mb = platform::mb;

QString V2InputDoneText() { return QStringLiteral("変換処理が終了しました。再計算してください。"); }

QString V2InputFolder()
{
    const QString folder = platform::paths::dataRoot() + QStringLiteral("/TEV2/QZ/DATA");
    return QFileInfo(folder).isDir() ? folder : platform::paths::dataRoot();
}

namespace {

// The file dialog of an input run until an existing file with one of the
// two extensions is chosen; empty when cancelled.
QString v2InputChooseFile(const platform::FileDialogRequest& request, const QString& first, const QString& second)
{
    // A wrong choice shows its message and opens the dialog again with the same request;
    // cancelling, or an empty path, is the way out without a file.
    for (;;) {
        const std::optional<QString> file = platform::Messages::current().fileDialog(request);
        if (!file || file->isEmpty())
            return {};
        if (!QFileInfo(*file).isFile()) {
            platform::msgBox(QStringLiteral("選択されたファイルは存在しません。フォルダを確認して下さい。"));
            continue;
        }
        // The last four characters are compared in upper case, so "house.ru2" passes as ".RU2".
        // Callers must therefore hand in extensions of four characters, dot included, in upper
        // case.
        const QString ext = file->right(4).toUpper();
        if (ext != first && ext != second) {
            platform::msgBox(QStringLiteral("拡張子が<%1>または<%2>のファイルを選択してください。").arg(first, second));
            continue;
        }
        return *file;
    }
}

} // namespace

void V2DataIn(Manager& m, V2ProjectReader& reader, V2InputQuestions& questions)
{
    app::AppState& s = m.state();
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Ver.2ﾃﾞｰﾀ変換 ﾌｧｲﾙ選択");
    request.folder = V2InputFolder();
    request.filter = QStringLiteral("Ver.2 ﾃﾞｰﾀ形式のﾌｧｲﾙ(*.RU2)|*.RU2|Ver.2 FDD保存形式のﾌｧｲﾙ(*.001)|*.001");
    const QString chosen = v2InputChooseFile(request, QStringLiteral(".RU2"), QStringLiteral(".001"));
    if (chosen.isEmpty())
        return;

    // a volume set is joined and extracted into a folder of the run's own,
    // removed with everything in it when the run ends
    QTemporaryDir work;
    QString source = chosen;
    if (chosen.right(4).toUpper() == u".001") {
        // The folder's validity is tested first, so no joining is tried when the temporary folder
        // could not be made. Both failures share one message.
        if (!work.isValid() || lzhpieces::File_Joint(chosen, work.path() + u'/', QStringLiteral("000")) == -1) {
            platform::msgBox(QStringLiteral("結合処理に異常が発生しました。最初からやり直してください"));
            return;
        }
        // The joined archive is looked for under the chosen file's name with the last suffix
        // replaced: "ABC.001" gives "ABC.lzh" in the work folder.
        const QString archive = work.filePath(QFileInfo(chosen).completeBaseName() + QStringLiteral(".lzh"));
        const QString extracted = work.filePath(QStringLiteral("LZH"));
        QDir().mkpath(extracted);
        // A true result means failure here, the reverse of the usual reading.
        if (Module1::LzhExtract(nullptr, QStringLiteral("e"), archive, extracted)) {
            platform::msgBox(QStringLiteral("解凍処理に異常が発生しました。最初からやり直してください"));
            return;
        }
        QFile::remove(archive);
        const QStringList files = QDir(extracted).entryList(QDir::Files, QDir::Name);
        // The first file by name is taken as the data. With nothing extracted, source becomes
        // empty, its extension matches neither test below, and the run ends with the "not TEV
        // data" message.
        source = files.isEmpty() ? QString() : QDir(extracted).filePath(files.first());
        const QString ext = source.right(4).toUpper();
        if (ext == u".RUV") {
            platform::msgBox(QStringLiteral("この物件は Ver.1形式のデータです。 [Ver.1物件ﾃﾞｰﾀ変換] を実行してください。"),
                             mb::Exclamation);
            return;
        }
        if (ext != u".RU2") {
            platform::msgBox(QStringLiteral("ＴＥＶ/仕上データではありません。"), mb::Critical);
            return;
        }
    }

    // Kind 0 (neither project nor master) and kind 2 (a master) are refused below; the value that
    // passes is handed on to convertProject.
    int kind = 0;
    try {
        kind = reader.fileKind(source);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
        return;
    }
    if (kind == 0 || kind == 2) {
        platform::msgBox(QStringLiteral("この物件は Ver.2の物件データではありません。"), mb::Critical);
        return;
    }

    QString database;
    for (;;) {
        // The proposal is the file name without its four-character extension, "ABC.RU2" giving
        // "ABC". For a volume set it comes from the extracted file, not from the .001 file.
        const QString answer = questions.askName(QFileInfo(source).fileName().chopped(4), NameDialogMode::V2DataIn);
        if (answer.trimmed().isEmpty())
            return;
        database = QStringLiteral("Q80_") + answer;
        try {
            // A free lock leaves the loop with the lock taken. Otherwise the busy message follows
            // and the name is asked again, while an error from the lock table ends the run.
            if (mdlChgSQL::HaitaLock(s, app::LockKind::V2BukkenHenkan, database) == app::LockResult::Free)
                break;
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical, kErrorTitle);
            return;
        }
        busyBox(s);
    }
    // the creation holds the new database's own lock ("53") from here to its
    // registration and refuses a name any other row names, this one's too
    mdlChgSQL::HaitaUnlock(s, app::LockKind::V2BukkenHenkan, database);
    // A result other than 0 stays silent here, since the reader has already shown its own message.
    if (reader.convertProject(s, source, database, std::uint8_t(kind)) == 0)
        platform::msgBox(V2InputDoneText(), mb::Information);
    // The list is refreshed after a failed conversion too; the hook may be null.
    if (m.listRefresh())
        m.listRefresh()->refreshList();
}

QString V2MasterFolder(int version)
{
    // Version 1 selects TEV1 and every other value TEV2. When that folder is missing the dialog
    // starts in the data root.
    const QString folder = platform::paths::dataRoot() + (version == 1 ? QStringLiteral("/TEV1/MST") : QStringLiteral("/TEV2/MST"));
    return QFileInfo(folder).isDir() ? folder : platform::paths::dataRoot();
}

QString NotV2MasterText(int version)
{
    return QStringLiteral("このﾌｧｲﾙは Ver.%1のﾏｽﾀｰﾃﾞｰﾀではありません。").arg(version);
}

namespace {

// The lock code of a master kind's database.
app::LockKind v2MasterLockCode(int kind)
{
    // Kinds 1 and 2, whose databases the user names, share the default code; the database name
    // then tells their lock rows apart.
    switch (kind) {
    case 3: return app::LockKind::TaniMst;
    case 4: return app::LockKind::YotoMst;
    case 5: return app::LockKind::KozoMst;
    case 6: return app::LockKind::KamokuSet;
    default: return app::LockKind::Ver3MstIn;
    }
}

} // namespace

void V2MstDataIn(Manager& m, V2MasterReader& reader, V2InputQuestions& questions, int version)
{
    // It overwrites the shared masters: the master management right.
    if (!app::rights::check(m.state(), app::rights::Need::Master))
        return;
    // version 1: .RUV or .QDB files; version 2: .RU2 or .QD2
    const QString v = QString::number(version);
    const QString first = version == 1 ? QStringLiteral(".RUV") : QStringLiteral(".RU2");
    const QString second = version == 1 ? QStringLiteral(".QDB") : QStringLiteral(".QD2");
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Ver.%1ﾏｽﾀｰ変換 ﾌｧｲﾙ選択").arg(v);
    request.folder = V2MasterFolder(version);
    // All three places are filled by one arg call. For version 2 the first half reads "Ver.2
    // ﾏｽﾀｰﾌｧｲﾙ(*.RU2)|*.RU2" and the second half the same with .QD2.
    request.filter = QStringLiteral("Ver.%1 ﾏｽﾀｰﾌｧｲﾙ(*%2)|*%2|Ver.%1 ﾏｽﾀｰﾌｧｲﾙ(*%3)|*%3").arg(v, first, second);
    const QString chosen = v2InputChooseFile(request, first, second);
    if (chosen.isEmpty())
        return;
    int kind = 0;
    try {
        // masterKind is asked only of a file recognised as a master. For anything else kind stays
        // 0 and is refused below, as are the cost-item settings (6) of version 1.
        if (reader.fileKind(chosen) == 2)
            kind = reader.masterKind(chosen);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
        return;
    }
    if (kind == 0 || (version == 1 && kind == 6)) {
        platform::msgBox(NotV2MasterText(version), mb::Critical);
        return;
    }
    // For kinds 1 and 2 this name is replaced below by the user's; for the others it is the
    // database that gets converted and locked.
    QString database = reader.masterDatabase(kind);
    if (kind == 1 || kind == 2) {
        // a name master or finish-list file is named by the user
        const QString answer =
            questions.askMasterName(QFileInfo(chosen).completeBaseName(), masterSubject(kind), version);
        if (answer.trimmed().isEmpty())
            return;
        // Blanks around the name are cut before the prefix is added: " A " becomes "Q80_A".
        database = QStringLiteral("Q80_") + answer.trimmed();
    }
    if (database.isEmpty()) {
        // refused by the reader with its own message
        reader.convertMaster(m.state(), chosen, database, kind, version);
        return;
    }
    const app::LockKind code = v2MasterLockCode(kind);
    // Nothing has been locked when this fails, so the return must stay ahead of the release object
    // below.
    if (!TakeMasterLock(m, code, database))
        return;
    // Unlocks on leaving the function, also when convertMaster throws. It refers to the local
    // database string, which is declared earlier and so outlives it; that string must not change
    // once the lock is taken.
    struct Release {
        app::AppState& s;
        const app::LockKind code;
        const QString& database;
        ~Release() { mdlChgSQL::HaitaUnlock(s, code, database); }
    } release{m.state(), code, database};
    if (reader.convertMaster(m.state(), chosen, database, kind, version) == 0)
        platform::msgBox(QStringLiteral("変換処理が終了しました。"), mb::Information);
}

} // namespace projects
