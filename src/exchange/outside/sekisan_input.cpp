#include "exchange/outside/sekisan_input.h"

#include "app/appstate.h"
#include "app/project_state.h"
#include "exchange/outside/conv_code.h"
#include "exchange/outside/sekisan_rows.h"
#include "platform/cp932.h"
#include "platform/db/connection.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "projects/manager.h"
#include "projects/new_project.h"
#include "projects/project_files.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace exchange::outside {

namespace {

// The digits at the start of `s` as a number, nullopt when there are none.
std::optional<int> sekiLeadingNumber(QStringView s)
{
    qsizetype n = 0;
    while (n < s.size() && s[n] >= u'0' && s[n] <= u'9' && n < 9)
        ++n;
    if (n == 0)
        return std::nullopt;
    return s.left(n).toInt();
}

} // namespace

bool StoreLine(SekisanTable& table, ModConvCode::ConvCode& codes, const QStringList& fields, int index)
{
    if (fields.size() < kSekisanReadFields || index < 0)
        return false;
    if (table.lines.size() <= size_t(index))
        table.lines.resize(size_t(index) + 1);
    table.lines[size_t(index)] = fields.mid(0, kSekisanReadFields);
    codes.MCCAddKoshu(fields[39], fields[40], QString(), fields[41]);
    codes.MCCAddBui(fields[16], fields[37]);
    codes.MCCAddTani(fields[45]);
    const QString floor = fields[14].trimmed();
    if (floor.isEmpty())
        return true;
    int* maximum = &table.maxFloor;
    QStringView digits = floor;
    if (floor.startsWith(QLatin1Char('B'))) {
        maximum = &table.maxBasement;
        digits = digits.mid(1);
    } else if (floor.startsWith(QLatin1Char('P'))) {
        maximum = &table.maxPenthouse;
        digits = digits.mid(1);
    }
    if (const std::optional<int> n = sekiLeadingNumber(digits); n && *n >= *maximum)
        *maximum = *n;
    return true;
}

std::optional<SekisanTable> ReadSekisanBytes(const QByteArray& bytes, ModConvCode::ConvCode& codes, SekisanReadError* error)
{
    SekisanTable table;
    auto fail = [&](const QString& what, int line) -> std::optional<SekisanTable> {
        if (error)
            *error = {what + QString::number(line), line};
        return std::nullopt;
    };
    qsizetype at = 0;
    int index = 0;
    while (at < bytes.size()) {
        qsizetype end = at;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        if (end - at > kSekisanMaxLine)
            return fail(QStringLiteral("入力ファイルの行が長すぎます。行:"), index);
        bool valid = false;
        QString text = platform::cp932::decode(QByteArrayView(bytes).sliced(at, end - at), &valid);
        if (!valid)
            return fail(QStringLiteral("入力ファイルにShift-JISでない文字があります。行:"), index);
        text.remove(QLatin1Char('"'));
        if (!text.isEmpty() && !StoreLine(table, codes, text.split(QLatin1Char(',')), index))
            return fail(QStringLiteral("入力ファイルの行の項目数が足りません。行:"), index);
        // CR LF, CR or LF ends the line.
        at = end;
        if (at < bytes.size() && bytes[at] == '\r') {
            ++at;
            if (at < bytes.size() && bytes[at] == '\n')
                ++at;
        } else if (at < bytes.size()) {
            ++at;
        }
        ++index;
    }
    return table;
}

std::optional<SekisanTable> ReadSekisanFile(const QString& path, ModConvCode::ConvCode& codes, SekisanReadError* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = {QStringLiteral("入力ファイルを開けません。") + f.errorString() + QStringLiteral(" 行:0"), 0};
        return std::nullopt;
    }
    return ReadSekisanBytes(f.readAll(), codes, error);
}

QString WorkTypesIniPath() { return QDir(platform::paths::systemFolder()).filePath(QStringLiteral("Vantorix_Koshu.ini")); }

InputOutcome RunSekisanInput(app::AppState& s, const QString& path, const QString& name, int pattern,
                             ModConvCode::ConvCode& codes, platform::Messages& box)
{
    namespace mb = platform::mb;
    if (path.isEmpty())
        return InputOutcome::Nothing;
    if (!QFileInfo(path).isFile()) {
        box.msgBox(kInputNoFile, mb::OKOnly);
        return InputOutcome::Refused;
    }
    if (!QFileInfo(path).fileName().right(4).toUpper().endsWith(QStringLiteral(".CSV"))) {
        box.msgBox(kInputExtension, mb::OKOnly);
        return InputOutcome::Refused;
    }
    if (name.isEmpty())
        return InputOutcome::Nothing;
    // The whole file first: one that cannot be read to its end makes nothing.
    codes.clearLists();
    SekisanReadError error;
    const std::optional<SekisanTable> table = ReadSekisanFile(path, codes, &error);
    if (!table) {
        box.msgBox(error.message, mb::OKOnly);
        return InputOutcome::Refused;
    }
    const QString p = QString::number(pattern < 1 || pattern > 5 ? 1 : pattern);
    if (!codes.MCCIsAllConverted(ModConvCode::kSekisanData, p)) {
        box.msgBox(kInputNotConverted, mb::Critical, QStringLiteral("確認"));
        return InputOutcome::NotConverted;
    }
    const QString db = projects::databaseOf(name);
    if (!func::Chk_NewName(s, db))
        return InputOutcome::Refused;
    bool replace = false;
    if (projects::FindProjectMdf(s, db)) {
        if (box.msgBox(name + QStringLiteral("は既に存在します。上書きしますか？"), mb::YesNo | mb::Exclamation | mb::DefaultButton2,
                       QStringLiteral("ファイル名確認")) != mb::Yes)
            return InputOutcome::Refused;
        replace = true;
    }
    SekisanRowsInput in;
    in.table = &*table;
    in.codes = &codes;
    in.pattern = p;
    in.projectName = name;
    in.workTypesIni = WorkTypesIniPath();
    in.today = QDate::currentDate();
    const auto outcome = projects::CreateFilledProject(
        s, name,
        [&](platform::db::Connection& c) {
            c.beginWriteTrans();
            try {
                WriteSekisanRows(c, in);
                c.commitTrans();
            } catch (...) {
                c.rollbackTrans();
                throw;
            }
        },
        projects::FilledProjectSteps{true, replace});
    switch (outcome) {
    case projects::FilledProjectOutcome::Created:
        projects::AppSaveRecent(name.trimmed().toUpper(), name);
        return InputOutcome::Created;
    case projects::FilledProjectOutcome::Exists:
        // In another folder of the project tree: the name check's message.
        box.msgBox(QStringLiteral("『%1』は既に存在します。別の名前を指定してください。").arg(name), mb::Exclamation,
                   QStringLiteral("ファイル名確認"));
        return InputOutcome::Refused;
    case projects::FilledProjectOutcome::Stopped:
        return InputOutcome::Refused;
    case projects::FilledProjectOutcome::Failed:
        break;
    }
    return InputOutcome::Failed;
}

} // namespace exchange::outside
