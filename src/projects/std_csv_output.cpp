/*
 * Exports the selected project as an exchange archive, imports such an archive as a new project,
 * and supplies the texts and name rules of the save dialog. The export locks the project, asks for
 * a folder, opens the database, passes it through projectOutRefusal and then the writer's own
 * check, and writes only after the user agrees. The import leaves the reading and its messages to
 * the same writer interface and then refreshes the manager's list. Lock and wait cursor are tied
 * to local objects, so early returns and exceptions release them too.
 */
#include "projects/std_csv_output.h"

#include "app/editflags.h"
#include "app/locks.h"
#include "common/path_parts.h"
#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QCursor>
#include <QGuiApplication>

namespace mb = platform::mb;

namespace projects {

namespace {

constexpr app::LockKind kOutLock = app::LockKind::V2BukkenOut;

// Create it only after HaitaLock has succeeded: its destructor unlocks unconditionally, so on a
// Busy answer it would call HaitaUnlock for a lock this run did not get.
struct StdCsvLockRelease {
    app::AppState& s;
    QString database;
    ~StdCsvLockRelease() { mdlChgSQL::HaitaUnlock(s, kOutLock, database); }
};

// Qt stacks override cursors, so each set needs exactly one restore. The narrow scopes around the
// writer calls end before the next message box, which therefore shows the normal cursor, also
// after an exception.
struct StdCsvHourglass {
    StdCsvHourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~StdCsvHourglass() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

// The order of the tests decides: 60 gives V70 whatever ver5Run says, the flag only chooses
// between V55 and V60 for 55, and any other code, 50 included, gives V5.
SaveFormat saveFormatOf(int format, bool ver5Run)
{
    if (format == 60)
        return SaveFormat::V70;
    if (format == 55)
        return ver5Run ? SaveFormat::V55 : SaveFormat::V60;
    return SaveFormat::V5;
}

namespace {

// The archive extension and the layout's name of each save format.
struct SaveFormatTexts {
    SaveFormat format;
    const char16_t* extension;
    const char16_t* version;
};
constexpr SaveFormatTexts kSaveFormats[] = {{SaveFormat::V5, u"Q20", u"Ver.5"},
                                            {SaveFormat::V55, u"Q10", u"Ver.5.5"},
                                            {SaveFormat::V60, u"Q30", u"Ver.6.0"},
                                            {SaveFormat::V70, u"Q40", u"Ver.8.0"}};

const SaveFormatTexts& textsOf(SaveFormat f)
{
    for (const SaveFormatTexts& t : kSaveFormats)
        if (t.format == f)
            return t;
    // Reached only by a value without a row in the table. The index relies on the V70 row being
    // the fourth, so keep that in mind when adding or moving rows.
    return kSaveFormats[3];
}

} // namespace

QString saveFilter(SaveFormat f)
{
    return QStringLiteral("保存ﾌｧｲﾙ (*.%1)").arg(QString::fromUtf16(textsOf(f).extension));
}

QString saveCaption(SaveFormat f)
{
    return QStringLiteral("TEV/QZ %1 物件データ出力").arg(QString::fromUtf16(textsOf(f).version));
}

QString proposedSaveName(SaveFormat f, const QString& database)
{
    // mid(4) drops the four characters of "Q80_", so "Q80_ABC" is proposed as "Q70_ABC" for V60.
    // The cut comes last, so the prefix counts towards the 44 bytes.
    return cutSaveName(f == SaveFormat::V60 ? QStringLiteral("Q70_") + database.mid(4) : database);
}

QString removeExtension(const QString& file)
{
    return kyotu::Path_Split(file).base;
}

QString cutSaveName(const QString& name)
{
    return func::SjisCutB(name, 44);
}

bool forbiddenInSaveName(QChar c)
{
    return QStringView(u"\\/:,;*?\"<>|").contains(c);
}

QString saveNameRefusal(const QString& name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("保存物件名を入力してください");
    for (const QChar c : name)
        if (forbiddenInSaveName(c))
            return QStringLiteral("保存物件名には次の文字は使えません。\n            \\ / : , ; * ? \" < > |");
    return {};
}

QString projectOutRefusal(platform::db::Connection& project, const QString& database)
{
    const QString cannot = database + QStringLiteral("を出力することができません。");
    auto rs = project.query(QStringLiteral("SELECT チェック計算フラグ FROM バージョン"));
    if (rs->eof())
        return cannot;
    const platform::Value v = rs->value(0);
    // A null or empty flag counts as 0 and is reported as not calculated; a value such as 2 is
    // reported as a calculation that did not end normally.
    const int flag = v.isNull() || v.isEmpty() ? 0 : int(v.toInt());
    if (flag != 1 && flag != 99)
        return (flag == 0 ? QStringLiteral("計算処理が実行されていないので､") : QStringLiteral("計算処理が正常終了していないので､")) +
               cannot;
    // Without a row in this table the project is refused before AnyInputEdited is asked, so a
    // missing record is not taken for "not edited".
    if (project.query(QStringLiteral("SELECT 1 FROM 入力編集ﾁｪｯｸ"))->eof())
        return cannot;
    if (mdlChgSQL::AnyInputEdited(project))
        return QStringLiteral("計算後にﾃﾞｰﾀ編集しているため､") + cannot;
    if (project.query(QStringLiteral("SELECT 1 FROM O_共通概要A11"))->eof())
        return cannot;
    return {};
}

void StdCsvProjectOut(Manager& m, StdCsvWriter& writer, const SaveDialog& dialog, int format, bool ver5Run)
{
    app::AppState& s = m.state();
    const QString name = m.txtName.trimmed();
    if (name.isEmpty())
        return;
    const QString db = databaseOf(name);
    try {
        if (mdlChgSQL::HaitaLock(s, kOutLock, db) == app::LockResult::Busy) {
            busyBox(s);
            return;
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, kErrorTitle);
        return;
    }
    StdCsvLockRelease release{s, db};
    const std::optional<QString> folder = dialog(saveFormatOf(format, ver5Run), db);
    // Cancelling (nullopt) ends silently, while an empty folder text goes on and gets its own
    // message after the project checks.
    if (!folder)
        return;
    std::unique_ptr<platform::db::Connection> project;
    try {
        project = s.openDatabase(db);
    } catch (const platform::Error&) {
        platform::msgBox(QStringLiteral("データベース接続に失敗しました。"), mb::Exclamation);
        return;
    }
    try {
        if (const QString refused = projectOutRefusal(*project, db); !refused.isEmpty()) {
            platform::msgBox(refused, mb::Critical);
            return;
        }
        // For a Ver.5 run the check is asked with 50, but writeProject below receives the format
        // unchanged together with the flag.
        if (const QString refused = writer.refusal(*project, ver5Run ? 50 : format); !refused.isEmpty()) {
            platform::msgBox(refused, mb::OKOnly);
            return;
        }
        if (folder->isEmpty()) {
            platform::msgBox(QStringLiteral("保存先フォルダを指定してください。"), mb::Exclamation, QStringLiteral("サンプル"));
            return;
        }
        if (platform::msgBox(QStringLiteral("物件データを圧縮出力しますか"), mb::YesNo | mb::Question | mb::DefaultButton2,
                             kConfirmTitle) != mb::Yes)
            return;
        {
            StdCsvHourglass wait;
            writer.writeProject(*project, db, *folder, format, ver5Run);
        }
        platform::msgBox(QStringLiteral("物件データ圧縮出力処理が終了しました。"), mb::Information);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description() + QStringLiteral("\r変換を中止します。"), mb::Exclamation);
    }
}

void StdCsvProjectIn(Manager& m, StdCsvWriter& writer)
{
    platform::FileDialogRequest req;
    req.title = QStringLiteral("読込先ﾌｫﾙﾀﾞの選択");
    req.folder = platform::paths::dataRoot();
    req.filter = QStringLiteral("Ver.7.0標準CSV (Q70*.Q50)|Q70*.Q50");
    const std::optional<QString> file = platform::Messages::current().fileDialog(req);
    if (!file || file->isEmpty())
        return;
    if (platform::msgBox(QStringLiteral("チェックされた物件データを読み込みますか"), mb::YesNo | mb::Question | mb::DefaultButton2,
                         kConfirmTitle) != mb::Yes)
        return;
    bool made = false;
    {
        StdCsvHourglass wait;
        made = writer.readProject(m.state(), *file);
    }
    // A manager may have no list refresher set, hence the test before the call.
    if (made && m.listRefresh())
        m.listRefresh()->refreshList();
}

} // namespace projects
