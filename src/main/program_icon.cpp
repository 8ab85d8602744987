/*
 * Builds a new QIcon from the embedded resource at each call.
 */
#include "main/program_icon.h"

namespace wiring {

QIcon programIcon() { return QIcon(QStringLiteral(":/tevqz/tevqz.svg")); }

} // namespace wiring
