#pragma once
// The cost-data import (Vantorix CSV変換入力) without its screens: the file
// checks, the reading of the whole file, the name check and the overwrite
// question, then the project built whole from the empty template, filled in
// one transaction and only then registered; a project of that name in the
// current folder is given up only once the new one stands.
#include "exchange/outside/vantorix/vantorix_rows.h"

#include <QString>

namespace app {
struct AppState;
}
namespace platform {
class Messages;
}

namespace exchange::outside::vantorix {

inline const QString kVxTitle = QStringLiteral("Vantorix CSV変換入力");
inline const QString kVxNoFile = QStringLiteral("選択されたファイルは存在しません。フォルダを確認して下さい。");
inline const QString kVxExtension = QStringLiteral("拡張子が<.vx1>のファイルを選択してください。");

// The file checks before the name is asked: true when `path` names an
// existing ".VX1" file; otherwise its message is shown.
bool VantorixFileCheck(const QString& path, platform::Messages& box);

enum class VxOutcome {
    Nothing, // no file or no name
    Refused, // the file or the name refused, its message shown; nothing made
    Created, // the new project stands in the register
    Failed,  // the creation failed, its message shown; nothing of it left
};

// The unit master's codes and names, in its order ("" when it cannot be read).
std::vector<std::pair<QString, QString>> VantorixUnits(app::AppState& s);

// The part names (分類3, 分類名称) of the name master a new project uses.
std::vector<std::pair<QString, QString>> VantorixMasterParts(app::AppState& s);

VxOutcome RunVantorixInput(app::AppState& s, const QString& path, const QString& name, platform::Messages& box,
                           VxRowsWritten* written = nullptr);

// The closing warning for rooms sized as a square (empty: none).
QString SquaredRoomsWarning(const VxRowsWritten& written);

} // namespace exchange::outside::vantorix
