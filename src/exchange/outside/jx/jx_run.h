#pragma once
// The run of a JX-Transfer building-data import (JX-Transfer/仕上ﾃﾞｰﾀ入力):
// the checks of the folder, the file and the new project's name, the
// pre-read with its messages, the file's codes handed to the code
// conversion and the run refused unless every one is converted, then the
// new project made whole from the template by the shared creation
// sequence: the ten data steps written in one transaction on the work file,
// and only then the file journalled, renamed, attached and registered. A
// name that exists anywhere in the project tree is refused, never
// overwritten. A failure or a stop leaves no database, register row or
// file.
#include "exchange/outside/conv_code.h"
#include "exchange/outside/jx/jx_preread.h"
#include "exchange/outside/jx/jx_writer.h"

#include <QString>
#include <functional>

namespace app {
struct AppState;
}
namespace platform {
class Messages;
}

namespace exchange::jx {

// The window's caption, also that of the progress.
inline const QString kJxCaption = QStringLiteral("JX-Transfer/仕上");
inline const QString kJxNoFolder = QStringLiteral("'DATA'フォルダより下層を選択してください。");
inline const QString kJxNoInput = QStringLiteral("入力ファイルを指定してください。");
inline const QString kJxNoName = QStringLiteral("Ver.6.0 ﾌｧｲﾙ名を入力してください。");
inline const QString kJxNameBlank = QStringLiteral("Ver.6.0 ﾌｧｲﾙ名にスペースが含まれています。");

// The pre-read's codes as the code conversion's pending lists (emptied first).
void JxFeedCodes(const JxPreRead& data, ModConvCode::ConvCode& codes);
// The conversions of the codes the pre-read collected in `pattern` ("1" to
// "5") of the system kind "1", and the whole work-type and part tables.
JxCodeConversions JxConversionsFrom(const JxPreRead& data, const ModConvCode::ConvCode& codes, const QString& pattern);

struct JxRunInput {
    QString folder;   // the folder selected in the manager's tree
    QString path;     // the chosen file
    QString name;     // the new project's name
    int pattern = 1;  // 1 to 5
    bool merge = false; // "同一建具は合算する。"
};

enum class JxRunOutcome {
    Refused,      // a check refused, its message shown; the window stays open
    NotConverted, // codes without a conversion row
    NameExists,   // the name exists in the project tree; the window closes
    Created,      // the project stands in the register
    Failed,       // the creation failed or was stopped; nothing of it left
};
// The control a refusal puts the focus on.
enum class JxFocus { None, Cancel, Search, Name, ConvCode };

struct JxRunResult {
    JxRunOutcome outcome = JxRunOutcome::Refused;
    JxFocus focus = JxFocus::None;
};

// The run. `codes` must be loaded; its pending lists are those of the file
// afterwards. `progress` (told 10 … 100; false stops) may be empty.
JxRunResult RunJxImport(app::AppState& s, const JxRunInput& in, ModConvCode::ConvCode& codes, platform::Messages& box,
                        const std::function<bool(int)>& progress = {});

} // namespace exchange::jx
