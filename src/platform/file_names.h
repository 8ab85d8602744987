#pragma once
// Names that no file may carry wherever the system's files travel: the
// device names (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, also with an
// extension or in full-width letters), which a workstation that reads an
// archive or a project folder made here would take for a device.
#include <QString>

namespace platform {

bool isReservedDeviceName(const QString& name);
// The refusal of a typed or archived name that is one:
// "「<name>」は名前として使用できません。"
QString unusableNameText(const QString& name);

} // namespace platform
