#include "projects/ocr_input.h"

#include "app/locks.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "projects/v2_input.h"

#include <QFileInfo>

namespace projects {

QString OcrInputFolder()
{
    const QString folder = platform::paths::dataRoot() + QStringLiteral("/ZELWIN/SIAGE");
    return QFileInfo::exists(folder + QStringLiteral("/OCRDATA.TXT")) ? folder : platform::paths::dataRoot();
}

void OcrDataIn(Manager& m, OcrProjectReader& reader, V2InputQuestions& questions)
{
    namespace mb = platform::mb;
    app::AppState& s = m.state();
    QString chosen;
    for (;;) {
        platform::FileDialogRequest request;
        request.title = QStringLiteral("OCRﾃﾞｰﾀ名の入力");
        request.folder = OcrInputFolder();
        request.filter = QStringLiteral("仕上OCRﾃﾞｰﾀ(OCRDATA*.TXT)|OCRDATA*.TXT");
        const std::optional<QString> file = platform::Messages::current().fileDialog(request);
        if (!file || file->isEmpty())
            return;
        chosen = *file;
        if (!QFileInfo(chosen).isFile()) {
            platform::msgBox(QStringLiteral("選択されたファイルは存在しません。フォルダを確認して下さい。"));
            continue;
        }
        break;
    }

    QString name;
    for (;;) {
        const QString fileName = QFileInfo(chosen).fileName();
        name = questions.askName(fileName.size() > 4 ? fileName.chopped(4) : QString(), 4).trimmed();
        if (name.isEmpty())
            return;
        const QString database = QStringLiteral("Q80_") + name;
        try {
            if (!mdlChgSQL::HaitaLock(s, QStringLiteral("40"), database)) {
                // the creation holds the new database's own lock from here
                // to its registration and refuses a name another row names
                mdlChgSQL::HaitaUnlock(s, QStringLiteral("40"), database);
                break;
            }
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical, kErrorTitle);
            return;
        }
        busyBox(s);
    }
    if (!reader.convertProject(s, chosen, name))
        platform::msgBox(V2InputDoneText(), mb::Information);
    if (m.listRefresh())
        m.listRefresh()->refreshList();
}

} // namespace projects
