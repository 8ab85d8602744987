/*
 * Turns an optical-reader text file or a Ver.1 project file into a new project through one shared
 * routine. OcrDataIn and V1DataIn each fill in a file dialog request and pass it on with their
 * name dialog mode, lock kind and a lambda around their reader. The routine then settles the file,
 * settles a name whose lock is free, and calls the reader; the project itself is made by the
 * reader, not here.
 */
#include "projects/ocr_input.h"

#include "app/locks.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "projects/v2_input.h"

#include <QFileInfo>
#include <functional>

namespace projects {

QString OcrInputFolder()
{
    const QString folder = platform::paths::dataRoot() + QStringLiteral("/ZELWIN/SIAGE");
    return QFileInfo::exists(folder + QStringLiteral("/OCRDATA.TXT")) ? folder : platform::paths::dataRoot();
}

namespace {

// The shared road of the older project inputs: the file (until one that
// exists is chosen, or none), the name under the name dialog's `mode` and
// the lock `lock` checked, then `convert`; the end told and the list
// refreshed.
void oldProjectIn(Manager& m, V2InputQuestions& questions, const platform::FileDialogRequest& request,
                  NameDialogMode mode, app::LockKind lock,
                  const std::function<bool(app::AppState&, const QString&, const QString&)>& convert)
{
    namespace mb = platform::mb;
    app::AppState& s = m.state();
    QString chosen;
    for (;;) {
        // Cancelling the dialog or returning an empty path ends the command before anything is
        // touched.
        const std::optional<QString> file = platform::Messages::current().fileDialog(request);
        if (!file || file->isEmpty())
            return;
        chosen = *file;
        // A path that is no regular file, such as a folder, brings the dialog up again after the
        // message.
        if (!QFileInfo(chosen).isFile()) {
            platform::msgBox(QStringLiteral("選択されたファイルは存在しません。フォルダを確認して下さい。"));
            continue;
        }
        break;
    }

    QString name;
    for (;;) {
        const QString fileName = QFileInfo(chosen).fileName();
        // The proposed name is the file name without its last four characters, so OCRDATA1.TXT
        // proposes OCRDATA1; a name of four characters or fewer proposes nothing. Trimming makes
        // an answer of blanks count as a cancel.
        name = questions.askName(fileName.size() > 4 ? fileName.chopped(4) : QString(), mode).trimmed();
        if (name.isEmpty())
            return;
        const QString database = QStringLiteral("Q80_") + name;
        try {
            // The lock is keyed by the database name, so the name ABC is tested as Q80_ABC.
            if (mdlChgSQL::HaitaLock(s, lock, database) == app::LockResult::Free) {
                // the creation holds the new database's own lock from here
                // to its registration and refuses a name another row names
                mdlChgSQL::HaitaUnlock(s, lock, database);
                break;
            }
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical, kErrorTitle);
            return;
        }
        // Someone else holds the name: the file choice is kept and the name is asked for again,
        // proposed afresh from the file name.
        busyBox(s);
    }
    // The reader returns true when it stopped after its own message, so the completion message
    // belongs to false. The list is refreshed in both cases.
    if (!convert(s, chosen, name))
        platform::msgBox(V2InputDoneText(), mb::Information);
    if (m.listRefresh())
        m.listRefresh()->refreshList();
}

} // namespace

void OcrDataIn(Manager& m, OcrProjectReader& reader, V2InputQuestions& questions)
{
    platform::FileDialogRequest request;
    request.title = QStringLiteral("OCRﾃﾞｰﾀ名の入力");
    request.folder = OcrInputFolder();
    request.filter = QStringLiteral("仕上OCRﾃﾞｰﾀ(OCRDATA*.TXT)|OCRDATA*.TXT");
    // The lambda may hold the reader by reference because the conversion runs before this call
    // returns.
    oldProjectIn(m, questions, request, NameDialogMode::OcrDataIn, app::LockKind::OcrNyuryoku,
                 [&reader](app::AppState& s, const QString& file, const QString& name) {
                     return reader.convertProject(s, file, name);
                 });
}

void V1DataIn(Manager& m, V1ProjectReader& reader, V2InputQuestions& questions)
{
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Ver.1物件ﾃﾞｰﾀ名の入力");
    request.folder = platform::paths::dataRoot();
    request.filter = QStringLiteral("Ver.1物件ﾃﾞｰﾀ(*.QDB)|*.QDB");
    oldProjectIn(m, questions, request, NameDialogMode::V2DataIn, app::LockKind::V2BukkenHenkan,
                 [&reader](app::AppState& s, const QString& file, const QString& name) {
                     return reader.convertV1Project(s, file, name);
                 });
}

} // namespace projects
